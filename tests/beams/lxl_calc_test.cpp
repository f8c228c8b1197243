// The continuous-beam calculation entry: length limit, calculation-book content and the sketch.
#include "beams/lxl_draw.h"

#include "corekit.h"
#include "winapi.h"
#include "../support/dxf_audit.h"
#include "../support/work_dir.h"

#include <gtest/gtest.h>

#include <fstream>


namespace {
std::string TempDir() { return KvTestTempDir("lxlcalc"); }

Box_LXL_STRUCT TwoSpans(float beta) {
    Box_LXL_STRUCT r;
    r.m_strName = "一层连续梁";
    r.spanCount = 2;
    r.redistribution = beta;
    for (int k = 0; k < 2; ++k) {
        r.spans[k].length = 6.0f;
        r.spans[k].width = 250;
        r.spans[k].height = 600;
        r.spans[k].loadCount = 2;
        r.spans[k].loads[0] = LxlLoad{1, 1, 3, 25.0f, 0, 0, 0};
        r.spans[k].loads[1] = LxlLoad{2, 2, 1, 40.0f, 0, 2.0f, 0};
    }
    return r;
}

std::string Report(Box_LXL_STRUCT &r, int *result, CBase_SGT *pen = nullptr) {
    const std::string path = TempDir() + "lxl.txt";
    FILE *fp = KvFopen(path, "wt");
    *result = CalcContinuousBeam(&r, fp, pen);
    std::fclose(fp);
    std::string text;
    KvReadTextFile(path, text);
    return text;
}
} // namespace

TEST(LxlCalc, TotalLengthLimitIs160m) {
    KvScriptedResponder responder;
    Box_LXL_STRUCT r;
    r.spanCount = 3;
    r.spans[0].length = 60.0f;
    r.spans[1].length = 60.0f;
    r.spans[2].length = 40.0f;
    EXPECT_EQ(CheckTotalLength(&r), 1);
    EXPECT_TRUE(responder.questions.empty());
    r.spans[2].length = 40.1f;
    EXPECT_EQ(CheckTotalLength(&r), 0);
    ASSERT_EQ(responder.questions.size(), 1u);
    EXPECT_EQ(responder.questions[0].text, "梁全长不能超过 160米 !");
    EXPECT_EQ(CalcContinuousBeam(&r, nullptr, nullptr), 0);
}

TEST(LxlCalc, ReportHoldsConditionsSketchItemAndDesign) {
    Box_LXL_STRUCT r = TwoSpans(15.0f);
    r.SetFileName("&KV_0007");
    int result = 0;
    const std::string text = Report(r, &result);
    ASSERT_EQ(result, 1);
    for (const char *needle :
         {"计算项目: 一层连续梁", "[ 计算条件 ]", "    支座弯矩调幅幅度: 15.000 %",
          "检查最小相对受压区高度", "    左支座简支       右支座简支\n",
          "%%%[VornkaiScript%%%InsertDxf=&KV_0007_LXL.DXF%%%VornkaiScript]%%%", "[ 计算结果 ]",
          "跨号:   2", "上部纵筋(mm2):", "抗剪箍筋(mm2):"})
        EXPECT_NE(text.find(needle), std::string::npos) << needle;
    // Interior support under dead load: −qL²/8 × 0.85 = −95.63 plus the live point
    // loads where unfavourable; the end support of a simple span stays 0.
    EXPECT_NE(text.find("弯矩(-)(kN.m):          -0.00"), std::string::npos);
}

TEST(LxlCalc, NoRedistributionLineWithoutRedistribution) {
    Box_LXL_STRUCT r = TwoSpans(0.0f);
    int result = 0;
    const std::string text = Report(r, &result);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(text.find("最小相对受压区高度"), std::string::npos);
    EXPECT_EQ(text.find("调幅后相对受压区高度"), std::string::npos);
    // Both spans pass with a generous section.
    size_t n = 0;
    for (size_t p = text.find("本跨计算通过"); p != std::string::npos; p = text.find("本跨计算通过", p + 1))
        ++n;
    EXPECT_EQ(n, 2u);
}

TEST(LxlCalc, OverloadedSpanIsNotPassed) {
    Box_LXL_STRUCT r = TwoSpans(0.0f);
    r.spans[0].width = 150;
    r.spans[0].height = 200;
    r.spans[0].loads[0].q1 = 400.0f;
    int result = 0;
    const std::string text = Report(r, &result);
    ASSERT_EQ(result, 1);
    EXPECT_NE(text.find("**"), std::string::npos);
    const size_t span2 = text.find("跨号:   2");
    ASSERT_NE(span2, std::string::npos);
    EXPECT_EQ(text.substr(0, span2).find("本跨计算通过"), std::string::npos);
}

TEST(LxlCalc, SketchHasRowsTitleAndPassesAudit) {
    Box_LXL_STRUCT r = TwoSpans(15.0f);
    CBase_SGT pen;
    pen.New_MemDxf();
    pen.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    int result = 0;
    Report(r, &result, &pen);
    ASSERT_EQ(result, 1);
    int titles = 0;
    bool title = false;
    for (const auto &e : pen.Entities()) {
        if (e.kind != DxfKind::Text) continue;
        if (e.text == "荷载" || e.text == "尺寸" || e.text == "弯矩" || e.text == "剪力" ||
            e.text == "配筋")
            ++titles;
        title |= e.text == "连续梁计算简图";
    }
    EXPECT_EQ(titles, 5);
    EXPECT_TRUE(title);
    const std::string python = PythonWithEzdxf();
    if (python.empty())
        GTEST_SKIP() << "python3 with ezdxf is not installed";
    const std::string path = TempDir() + "lxl.dxf";
    ASSERT_EQ(pen.Write_MemDxf_To_File(path.c_str()), 1);
    EXPECT_TRUE(EzdxfAuditClean(python, path, "len(msp) == " + std::to_string(pen.EntityCount())));
}

TEST(LxlDraw, DeadLoadsStackBelowLiveLoads) {
    // Two dead loads and one live load on a span: rows at 700 and 2100; the live load
    // starts 1.5 rows above the most dead rows of any span: (1.5 + 2) × 1400.
    Box_LXL_STRUCT r = TwoSpans(0.0f);
    r.spans[0].loadCount = 3;
    r.spans[0].loads[1] = LxlLoad{2, 1, 3, 10.0f, 0, 0, 0};
    r.spans[0].loads[2] = LxlLoad{3, 2, 3, 10.0f, 0, 0, 0};
    CBase_SGT pen;
    pen.New_MemDxf();
    r.previewFlag = 0;
    CLxlDrawer d(&r, &pen);
    const float expected[3] = {700, 2100, 4900};
    for (int i = 0; i < 3; ++i) {
        r.drawSpan = 0;
        r.drawLoad = i;
        r.drawCase = r.spans[0].loads[i].loadCase;
        EXPECT_FLOAT_EQ(d.LoadRowOffset(), expected[i]) << i;
    }
}

TEST(LxlCalc, FailedSectionDashesFillTheirColumnsOnDisk) {
    // A 30 mm deep span has no effective depth: every section fails and prints "——".
    // The report is GBK on disk, where each of the three columns is 15 bytes wide.
    Box_LXL_STRUCT r = TwoSpans(0.0f);
    r.spans[1].height = 30;
    int result = 0;
    Report(r, &result);
    ASSERT_EQ(result, 1);
    std::ifstream f(TempDir() + "lxl.txt", std::ios::binary);
    std::string line;
    int rows = 0;
    for (const std::string label : {"上部纵筋(mm2):", "下部纵筋(mm2):"}) {
        const std::string gbkLabel = Utf8ToGbk(label), dashes = Utf8ToGbk("——");
        f.clear();
        f.seekg(0);
        while (std::getline(f, line)) {
            if (line.rfind(gbkLabel, 0) != 0 || line.find(dashes) == std::string::npos)
                continue;
            ++rows;
            EXPECT_EQ(line.size(), gbkLabel.size() + 45) << GbkToUtf8(line);
            EXPECT_EQ(line.substr(gbkLabel.size(), 15), std::string(11, ' ') + dashes);
        }
    }
    EXPECT_EQ(rows, 2);
}

TEST(LxlCalc, RedistributedSupportXiCheck) {
    // Two 6 m spans, 250×600, C30, β = 15 %: support moment 0.85·qL²/8. Hand values with
    // the dynamic concrete strength fcd = 1.5 × 14.3 (GB50038-2005 table 4.2.3), h0 = 565:
    // q = 40: M = 153.0, αs = M/(fcd·b·h0²) = 0.0894, ξ = 1 − √(1 − 2αs) = 0.094 < 0.10, and
    //         M0.1 = fcd·b·0.1h0·0.95h0 = 162.6 < M/0.85 = 180.0, so the check applies;
    // q = 30: M/0.85 = 135.0 < M0.1: not checked.
    struct Case { const char *name; float q; int year; int minXi; bool warned; } cases[] = {
        {"xi below 0.10", 40.0f, 2010, 1, true},
        {"moment below the 0.1h0 moment", 30.0f, 2010, 1, false},
        {"minimum check off", 40.0f, 2010, 0, false},
        {"other code year", 40.0f, 2002, 1, false},
    };
    const int savedYear = G_guifan;
    for (const auto &c : cases) {
        G_guifan = c.year;
        Box_LXL_STRUCT r = TwoSpans(15.0f);
        r.checkMinXi = c.minXi;
        for (int k = 0; k < 2; ++k) {
            r.spans[k].loadCount = 1;
            r.spans[k].loads[0].q1 = c.q;
        }
        int result = 0;
        const std::string text = Report(r, &result);
        ASSERT_EQ(result, 1) << c.name;
        const bool warned = text.find("调幅后相对受压区高度: ξ=0.094 < 0.10") != std::string::npos;
        EXPECT_EQ(warned, c.warned) << c.name;
        EXPECT_EQ(text.find("本跨计算通过") == std::string::npos, c.warned) << c.name;
    }
    G_guifan = savedYear;
}

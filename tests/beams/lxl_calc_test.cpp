// The continuous-beam calculation entry: length limit, calculation-book content and the sketch.
#include "beams/lxl_draw.h"

#include "../support/dxf_audit.h"
#include "../support/messages.h"
#include "../support/work_dir.h"
#include "corekit.h"
#include "winapi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>

namespace {
std::string TempDir() {
    return KvTestTempDir("lxlcalc");
}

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
    // loads where unfavourable; the end support of a simple span stays 0 (no "-0.00").
    EXPECT_NE(text.find("弯矩(-)(kN.m):           0.00"), std::string::npos);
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
    for (size_t p = text.find("本跨计算通过"); p != std::string::npos;
         p = text.find("本跨计算通过", p + 1))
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
        if (e.kind != DxfKind::Text)
            continue;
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
    // A 150 × 200 span under 400 kN/m needs more bars than it can hold: its
    // sections fail and print "——". The report is GBK on disk, where each of
    // the three columns is 15 bytes wide.
    Box_LXL_STRUCT r = TwoSpans(0.0f);
    r.spans[1].width = 150;
    r.spans[1].height = 200;
    r.spans[1].loads[0].q1 = 400.0f;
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
            for (size_t c = 0; c < 3; ++c) {
                const std::string column = line.substr(gbkLabel.size() + 15 * c, 15);
                if (column.find(dashes) != std::string::npos)
                    EXPECT_EQ(column, std::string(11, ' ') + dashes);
                else
                    EXPECT_TRUE(column[0] == ' ' &&
                                std::isdigit(static_cast<unsigned char>(column.back())))
                        << column;
            }
        }
    }
    EXPECT_GE(rows, 2);
}

// A cover at or beyond half a span's depth refuses that span's design, naming
// the span, before any of its design rows (as = 250 on h = 500 printed "受压钢筋
// 无法布置" in every section yet stirrups); the other spans design as before.
TEST(LxlCalc, CoverAtHalfASpanDepthRefusesThatSpan) {
    struct Case {
        const char *name;
        int as, h1;
        const char *says; // empty: both spans designed
    } cases[] = {
        {"as 250 on h 500", 250, 500, "第1跨截面高度h = 500(mm)"},
        {"as 250 on h 501", 250, 501, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KvMessageRecorder msgs;
        Box_LXL_STRUCT r = TwoSpans(0.0f);
        r.as = c.as;
        r.spans[0].height = c.h1; // span 2 keeps h = 600
        int result = 0;
        const std::string text = Report(r, &result);
        ASSERT_EQ(result, 1);
        const size_t span2 = text.find("跨号:   2");
        ASSERT_NE(span2, std::string::npos);
        const std::string first = text.substr(0, span2), second = text.substr(span2);
        for (const std::string &span : {first, second})
            EXPECT_NE(span.find("弯矩(+)(kN.m):"), std::string::npos) << span;
        EXPECT_NE(second.find("抗剪箍筋(mm2):"), std::string::npos) << second;
        if (!*c.says) {
            EXPECT_NE(first.find("抗剪箍筋(mm2):"), std::string::npos) << first;
            EXPECT_TRUE(msgs.lines.empty());
            continue;
        }
        ASSERT_EQ(msgs.lines.size(), 1u);
        EXPECT_EQ(msgs.lines[0].first, 210);
        EXPECT_NE(msgs.lines[0].second.find(c.says), std::string::npos) << msgs.lines[0].second;
        EXPECT_NE(msgs.lines[0].second.find("as = 250(mm)"), std::string::npos);
        EXPECT_NE(first.find(msgs.lines[0].second), std::string::npos) << first;
        for (const char *row : {"上部纵筋", "下部纵筋", "抗剪箍筋", "**", "本跨计算通过"})
            EXPECT_EQ(first.find(row), std::string::npos) << row << "\n" << first;
    }
}

// A span of width or depth 0 has no stiffness: the beam is refused before it
// is solved, by the shared section rule naming the span (not by the solver's
// "梁单元截面高,宽为零!" over an empty book), and the book says why.
TEST(LxlCalc, SpanWithoutASectionIsRefusedNamingIt) {
    struct Case {
        const char *name;
        int span, width, height;
        const char *says;
    } cases[] = {
        {"width 0 on span 2", 1, 0, 600, "第2跨截面宽度b = 0(mm) 不大于0"},
        {"depth 0 on span 1", 0, 250, 0, "第1跨截面高度h = 0(mm) 不大于0"},
        {"negative width on span 1", 0, -250, 600, "第1跨截面宽度b = -250(mm) 不大于0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KvMessageRecorder msgs;
        Box_LXL_STRUCT r = TwoSpans(0.0f);
        r.spans[c.span].width = c.width;
        r.spans[c.span].height = c.height;
        int result = 1;
        const std::string text = Report(r, &result);
        EXPECT_EQ(result, 0);
        ASSERT_EQ(msgs.lines.size(), 1u);
        EXPECT_EQ(msgs.lines[0].first, 210);
        EXPECT_NE(msgs.lines[0].second.find(c.says), std::string::npos) << msgs.lines[0].second;
        EXPECT_NE(text.find(msgs.lines[0].second), std::string::npos) << text;
        EXPECT_EQ(text.find("跨号:"), std::string::npos) << text;
    }
}

TEST(LxlCalc, RedistributedSupportXiCheck) {
    // Two 6 m spans, 250×600, C30, β = 15 %: support moment 0.85·qL²/8. Hand values with
    // the dynamic concrete strength fcd = 1.5 × 14.3 (GB50038-2005 table 4.2.3), h0 = 565:
    // q = 40: M = 153.0, αs = M/(fcd·b·h0²) = 0.0894, ξ = 1 − √(1 − 2αs) = 0.094 < 0.10, and
    //         M0.1 = fcd·b·0.1h0·0.95h0 = 162.6 < M/0.85 = 180.0, so the check applies;
    // q = 30: M/0.85 = 135.0 < M0.1: not checked.
    struct Case {
        const char *name;
        float q;
        int year;
        int minXi;
        bool warned;
    } cases[] = {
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

namespace {
// Three spans of `l` m, 250×600, a dead uniform load q on each.
Box_LXL_STRUCT ThreeSpans(float l, float q, float beta) {
    Box_LXL_STRUCT r;
    r.spanCount = 3;
    r.redistribution = beta;
    for (int k = 0; k < 3; ++k) {
        r.spans[k].length = l;
        r.spans[k].width = 250;
        r.spans[k].height = 600;
        r.spans[k].loadCount = 1;
        r.spans[k].loads[0] = LxlLoad{1, 1, 3, q, 0, 0, 0};
    }
    return r;
}
} // namespace

// Hand calculation: three 6 m spans, q = 10 kN/m dead, β = 15 %: M_B = −0.1qL²·0.85
// = −30.6 kN·m; end span V_A = 30 − 5.1 = 24.9, midspan 24.9 − 30 = −5.1, V_B = −35.1 kN.
TEST(LxlCalc, ReportShearsAreTheStaticsOfTheRedistributedMoments) {
    Box_LXL_STRUCT r = ThreeSpans(6.0f, 10.0f, 15.0f);
    int result = 0;
    const std::string text = Report(r, &result);
    ASSERT_EQ(result, 1);
    EXPECT_NE(text.find("弯矩(-)(kN.m):           0.00           0.00         -30.60\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("剪    力(kN):            24.90          -5.10         -35.10\n"),
              std::string::npos)
        << text;
}

// Three spans of 5.1 m: a force at a = L of the third span used to stop the run with
// "Load error in cal_eload_beam" (the span measured as 15.3 − 10.2 in floats).
TEST(LxlCalc, ALoadAtTheEndOfTheThirdOfThreeSpansComputes) {
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        Box_LXL_STRUCT r = ThreeSpans(5.1f, 20.0f, 15.0f);
        r.spans[2].loadCount = 2;
        r.spans[2].loads[1] = LxlLoad{2, 1, type, 50.0f, 0, 5.1f, 0};
        KvScriptedResponder responder;
        KvMessageRecorder messages;
        int result = 0;
        const std::string text = Report(r, &result);
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(responder.questions.empty());
        EXPECT_TRUE(messages.lines.empty());
        EXPECT_NE(text.find("跨号:   3"), std::string::npos);
    }
}

// Positions read from a file are checked when the calculation starts: the message
// names the span and the load, nothing is computed or written.
TEST(LxlCalc, LoadsOutsideTheirSpanAreRefusedNamingSpanAndLoad) {
    struct Case {
        const char *name;
        int span, load;
        LxlLoad ld;
        const char *text;
    } cases[] = {
        {"negative force position", 2, 1, LxlLoad{1, 1, 1, 50.0f, 0, -0.5f, 0},
         "第2跨 1号荷载的几何数据有误 !  a < 0 ,请仔细检查数据!"},
        {"negative couple position", 3, 2, LxlLoad{2, 2, 2, 10.0f, 0, -0.01f, 0},
         "第3跨 2号荷载的几何数据有误 !  a < 0 ,请仔细检查数据!"},
        {"negative ramp", 1, 2, LxlLoad{2, 1, 5, 10.0f, 0, -1.0f, 0},
         "第1跨 2号荷载的几何数据有误 !  a < 0 ,请仔细检查数据!"},
        {"partial load of no length", 1, 2, LxlLoad{2, 1, 6, 10.0f, 10.0f, 1.0f, 0.0f},
         "第1跨 2号荷载的几何数据有误 !  c <= 0 ,请仔细检查数据!"},
        {"partial load of negative length", 2, 2, LxlLoad{2, 1, 6, 10.0f, 10.0f, 3.0f, -1.0f},
         "第2跨 2号荷载的几何数据有误 !  c <= 0 ,请仔细检查数据!"},
        {"force beyond the span", 3, 2, LxlLoad{2, 1, 1, 50.0f, 0, 5.11f, 0},
         "第3跨跨长与该跨2号荷载的几何数据有矛盾!  a > 跨长 ,请仔细检查数据!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Box_LXL_STRUCT r = ThreeSpans(5.1f, 20.0f, 15.0f);
        LxlSpan &sp = r.spans[c.span - 1];
        sp.loadCount = std::max(sp.loadCount, c.load);
        sp.loads[c.load - 1] = c.ld;
        int span = 0, load = 0;
        std::string why;
        EXPECT_EQ(CheckLxlLoadGeometry(&r, &span, &load, &why), 0);
        EXPECT_EQ(span, c.span);
        EXPECT_EQ(load, c.load);
        EXPECT_EQ(why, c.text);
        KvScriptedResponder responder;
        int result = 0;
        EXPECT_EQ(Report(r, &result), "");
        EXPECT_EQ(result, 0);
        ASSERT_EQ(responder.questions.size(), 1u);
        EXPECT_EQ(responder.questions[0].text, c.text);
    }
}

namespace {
struct Sketch {
    Box_LXL_STRUCT r;
    CBase_SGT pen;
    explicit Sketch(Box_LXL_STRUCT rec) : r(rec) {
        pen.New_MemDxf();
        pen.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
        int result = 0;
        Report(r, &result, &pen);
        EXPECT_EQ(result, 1);
    }
    // Texts whose base line lies between y0 and y1.
    std::vector<const DxfEntity *> Texts(float y0, float y1) const {
        std::vector<const DxfEntity *> out;
        for (const auto &e : pen.Entities())
            if (e.kind == DxfKind::Text && e.y1 > y0 && e.y1 < y1)
                out.push_back(&e);
        return out;
    }
};
} // namespace

// At the interior support (x = 6000 mm) the left span's right value and the right
// span's left value of each bar row read apart: a clear gap of a text height.
TEST(LxlDraw, BarAreasAtAnInteriorSupportReadApart) {
    Sketch s(TwoSpans(15.0f));
    std::map<float, std::vector<const DxfEntity *>> rows; // bar rows below y = −17000
    for (const DxfEntity *e : s.Texts(-21000, -17000))
        if (e->x1 >= 0 && !e->text.empty() &&
            (std::isdigit((unsigned char)e->text[0]) || e->text[0] == '-'))
            rows[e->y1].push_back(e); // the values, not the row title or the drawing's name
    ASSERT_EQ(rows.size(), 3u);
    for (auto &[y, texts] : rows) {
        SCOPED_TRACE(y);
        const DxfEntity *left = nullptr, *right = nullptr;
        for (const DxfEntity *e : texts) {
            const float w = s.pen.GetTextWidth(e->text.c_str(), e->height, e->wfactor);
            if (e->x1 + w <= 6000.0f + 1 && (!left || e->x1 > left->x1))
                left = e;
            if (e->x1 >= 6000.0f - 1 && (!right || e->x1 < right->x1))
                right = e;
        }
        ASSERT_TRUE(left && right);
        const float leftEnd =
            left->x1 + s.pen.GetTextWidth(left->text.c_str(), left->height, left->wfactor);
        EXPECT_GE(right->x1 - leftEnd, 0.9f * left->height) << left->text << " | " << right->text;
    }
}

// The shear diagram labels the support value the report prints (middle span of three
// 6 m spans, q = 10, β = 15: 30.0 kN), not the value 0.01 m inside the span (29.9).
TEST(LxlDraw, ShearLabelsShowTheSupportValue) {
    Sketch s(ThreeSpans(6.0f, 10.0f, 15.0f));
    bool atSupport = false;
    for (const DxfEntity *e : s.Texts(-13000, -9000)) {
        EXPECT_NE(e->text, "29.9");
        atSupport |= e->text == "30.0" && std::fabs(e->x1 - 6000.0f) < 1.0f;
    }
    EXPECT_TRUE(atSupport);
}

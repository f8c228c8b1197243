// The slab report states the inputs, loads and results it should, the drawing holds both plans, and
// RTF parts join the report.
#include "app/report_convert.h"
#include "members/slab.h"
#include "services/messagebox.h"

#include "corekit.h"
#include "tests/support/dxf_audit.h"
#include "tests/support/mem_file.h"
#include "tests/support/messages.h"
#include "tests/support/work_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Report(BAN_JS_STRUCT &r) {
    KvMemFile f;
    WriteSlabReport(r, f.fp);
    return f.Text();
}

BAN_JS_STRUCT Slab(int kind) {
    BAN_JS_STRUCT r;
    r.m_nKind = kind;
    r.m_strName = "顶板 1";
    r.SetFileName("&KV_0001");
    r.m_fA = 6.0f;
    r.m_fB = 4.0f;
    r.m_nT = 300;
    r.m_fQ = 80.0f;
    for (int k = 0; k < 4; ++k)
        r.m_nEdge[k] = 1;
    return r;
}

bool Has(const std::string &s, const std::string &what) {
    return s.find(what) != std::string::npos;
}

class SlabFiles : public KvWorkDirTest {
  protected:
    SlabFiles() : KvWorkDirTest("kv_slabs_rep_") {}
};

TEST(SlabReport, ConditionsResultsAndDrawingItem) {
    BAN_JS_STRUCT r = Slab(0);
    const std::string t = Report(r);
    EXPECT_TRUE(Has(t, "计算项目: 顶板 1\n"));
    EXPECT_TRUE(Has(t, "\t板长 = 6.00(m)          板宽  = 4.00 (m)     板厚  = 300 (mm)\n"));
    EXPECT_TRUE(Has(t, "\t均布荷载: 80.00 (kN/m2)\n"));
    EXPECT_TRUE(Has(t, "             固定             固定             固定             固定\n"));
    EXPECT_TRUE(Has(t, std::string(kScriptBegin) + "InsertDxf=&KV_0001_BAN.DXF" + kScriptEnd));
    EXPECT_TRUE(Has(t, "[ 内力配筋 ]\n"));
    EXPECT_TRUE(Has(t, "跨中弯矩(kN.m/m)"));
    EXPECT_TRUE(Has(t, "[ 冲切验算 ]\n"));
    EXPECT_FALSE(Has(t, "[ 顶板荷载 ]")); // load-derivation flag 0
    EXPECT_FALSE(Has(t, "\t板边弯矩(kN.m/m)"));
    EXPECT_FALSE(Has(t, "弹性支座嵌固率"));
    // The printed support moment is the stored one.
    char line[64];
    std::snprintf(line, sizeof line, "%10.2f", r.m_fMEdge[0]);
    EXPECT_TRUE(Has(t, line));
}

TEST(SlabReport, EdgeWordsFixityAndEnteredEdgeMoments) {
    BAN_JS_STRUCT r = Slab(0);
    r.m_nEdge[1] = 2;
    r.m_fFixity = 0.65f;
    std::string t = Report(r);
    EXPECT_TRUE(Has(t, "\t弹性支座嵌固率=0.65\n"));
    EXPECT_TRUE(Has(t, "             弹性"));

    BAN_JS_STRUCT p = Slab(0); // plastic, all fixed: no edge-moment line
    p.m_nMethod = 1;
    EXPECT_FALSE(Has(Report(p), "\t板边弯矩"));
    p.m_nEdge[3] = 0; // one hinged edge: its entered moment, "——" elsewhere
    p.m_fMEdgeIn[3] = 12.5f;
    t = Report(p);
    EXPECT_TRUE(Has(t, "\t板边弯矩(kN.m/m):\n  "));
    EXPECT_TRUE(Has(t, "      12.50"));
    EXPECT_TRUE(Has(t, "——"));
    EXPECT_TRUE(Has(t, "简支"));
}

// Display columns of a report line, tabs at every eighth column and a Chinese character two wide:
// where each word starts.
std::vector<std::pair<std::string, int>> Words(const std::string &line) {
    std::vector<std::pair<std::string, int>> words;
    int col = 0;
    bool inWord = false;
    for (std::size_t i = 0; i < line.size();) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        const std::string ch = line.substr(i, len);
        i += len;
        if (ch == "\t" || ch == " ") {
            col = ch == "\t" ? (col / 8 + 1) * 8 : col + 1;
            inWord = false;
            continue;
        }
        if (!inWord)
            words.emplace_back("", col);
        words.back().first += ch;
        inWord = true;
        col += len > 1 ? 2 : 1;
    }
    return words;
}

TEST(SlabReport, SupportHeadingStandsOverTheSupportRowAndItsWords) {
    BAN_JS_STRUCT r = Slab(0);
    r.m_nEdge[0] = -1; // 自由, 简支, 固定, 弹性
    r.m_nEdge[1] = 0;
    r.m_nEdge[3] = 2;
    const std::string t = Report(r);
    const std::size_t label = t.find("\t支撑条件:\n");
    ASSERT_NE(label, std::string::npos);
    const std::size_t headStart = t.rfind('\n', label - 2) + 1; // the line before
    const auto head = Words(t.substr(headStart, label - headStart - 1));
    const auto support = Words("\t支撑条件:");
    const std::size_t valueStart = label + std::string("\t支撑条件:\n").size();
    const auto values = Words(t.substr(valueStart, t.find('\n', valueStart) - valueStart));
    ASSERT_EQ(head.size(), 5u);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(head[0].first, "****");
    EXPECT_EQ(head[0].second, support[0].second);
    const char *edges[] = {"下边", "右边", "上边", "左边"},
               *words[] = {"自由", "简支", "固定", "弹性"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(head[k + 1].first, edges[k]);
        EXPECT_EQ(values[k].first, words[k]);
        EXPECT_EQ(head[k + 1].second, values[k].second) << edges[k];
    }
}

TEST(SlabReport, LoadDerivationOfRoofAndFloor) {
    BAN_JS_STRUCT roof = Slab(0);
    roof.m_nLoadDerive = 1;
    roof.m_fSelfWeight = 7.5f;
    roof.m_fFinishT = 50;
    roof.m_fFinishGamma = 20;
    roof.m_fSoilGamma = 18;
    roof.m_fSoilT = 1.0f;
    roof.m_fOtherStatic = 1.0f;
    roof.m_fQe = 55;
    roof.m_fRoofDesign = RoofSlabDesignLoad(roof);
    std::string t = Report(roof);
    EXPECT_TRUE(Has(t, "[ 顶板荷载 ]\n"));
    EXPECT_TRUE(Has(t, "\t= 1.2 * (7.5 + 50.0/1000 *20.0 + 18.000 *1.000 + 1.0) + 55.0\n"));
    EXPECT_TRUE(Has(t, "\t= 88.0(kN/m2)\n\n"));

    BAN_JS_STRUCT floor = Slab(1);
    floor.m_nLoadDerive = 1;
    floor.m_fBuildingW = 0; // no weight: the short formula
    floor.m_fQe = 50;
    floor.m_fBuoyancy = 20;
    floor.m_fFloorDesign = 70;
    t = Report(floor);
    EXPECT_TRUE(Has(t, "[ 底板荷载 ]\n"));
    EXPECT_TRUE(Has(t, "\t底板荷载 = 底板等效静荷载 + 地下水浮力\n"));
    EXPECT_TRUE(Has(t, "\t= 50.0 + 20.0\n"));
    EXPECT_TRUE(Has(t, "[注意:荷载作用在板底,方向向上]"));

    // Class 5 masonry: half the weight is shown in the formula.
    floor.m_nClass = 2;
    floor.m_nBuildForm = 0;
    floor.m_fBuildingW = 8000;
    floor.m_fFoundationA = 100;
    t = Report(floor);
    EXPECT_TRUE(Has(t, "\t= 4000.0/100.0 + 50.0 + 20.0"));
    EXPECT_TRUE(Has(t, "取标准值之半"));
    // Class 4: the stated rule is the one computed (half for rc bearing walls).
    floor.m_nClass = 4;
    floor.m_nBuildForm = 1;
    t = Report(floor);
    EXPECT_TRUE(Has(t, "钢筋混凝土承重墙结构时，上部建筑物自重取标准值之半"));
    EXPECT_TRUE(Has(t, "\t= 4000.0/100.0"));
    // A negative weight is shown in the formula the load was computed with.
    floor.m_nClass = 1;
    floor.m_fBuildingW = -2000;
    t = Report(floor);
    EXPECT_TRUE(Has(t, "\t= -2000.0/100.0 + 50.0 + 20.0"));
    EXPECT_FALSE(Has(t, "\t底板荷载 = 底板等效静荷载 + 地下水浮力\n"));
}

TEST(SlabReport, FailedCalculationSaysSo) {
    BAN_JS_STRUCT r = Slab(0);
    r.m_nEdge[0] = -1;
    const std::string t = Report(r);
    EXPECT_TRUE(Has(t, "计算出错"));
    EXPECT_FALSE(Has(t, "冲切验算满足"));
}

// A cover at or beyond half the thickness refuses the design before any area
// row, and no punching check follows (as = 200 on t = 300 gave areas of −1 and
// a punching check "满足" on h0 = 100 mm); the largest whole mm below designs.
TEST(SlabReport, CoverAtHalfTheThicknessRefusesTheDesign) {
    struct Case {
        const char *name;
        int as, t;
        bool designed;
    } cases[] = {
        {"as 200 on t 300", 200, 300, false},
        {"as 150 on t 300: exactly t/2", 150, 300, false},
        {"as 149 on t 300", 149, 300, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KvMessageRecorder msgs;
        BAN_JS_STRUCT r = Slab(0);
        r.m_nAs = c.as;
        r.m_nT = c.t;
        const std::string t = Report(r);
        EXPECT_TRUE(Has(t, "跨中弯矩(kN.m/m)")) << t;
        EXPECT_EQ(Has(t, "跨中配筋(mm^2/m)"), c.designed) << t;
        EXPECT_EQ(Has(t, "冲切验算"), c.designed) << t;
        if (c.designed) {
            EXPECT_TRUE(msgs.lines.empty());
            EXPECT_GT(r.m_fAs[0], 0.0f);
            continue;
        }
        ASSERT_EQ(msgs.lines.size(), 1u);
        EXPECT_EQ(msgs.lines[0].first, 210);
        const std::string says = KvFormat("as = %d(mm) 不小于板厚t = %d(mm)", c.as, c.t);
        EXPECT_TRUE(Has(msgs.lines[0].second, says)) << msgs.lines[0].second;
        EXPECT_TRUE(Has(t, msgs.lines[0].second)) << t;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(r.m_fAs[i], 0.0f);
    }
}

TEST(SlabDrawing, TwoPlansSupportsAndLabels) {
    EXPECT_EQ(EdgeSupportSteps(400), 2);
    EXPECT_EQ(EdgeSupportSteps(100), 2);
    EXPECT_EQ(EdgeSupportSteps(6000), 24);

    BAN_JS_STRUCT r = Slab(0);
    ComputeSlab(r, nullptr);
    CBase_SGT pen;
    pen.New_MemDxf();
    const float dimDist = pen.m_fDimDist;
    DrawSlab(r, pen);
    CFRect box;
    ASSERT_EQ(pen.GetFRect(&box), 1);
    const float ly = 4000, lx = 6000;
    // The lower plan's bottom edge lies ly + dimension distance below the upper one;
    // its fixed-edge ticks reach 150 mm further.
    EXPECT_NEAR(box.MinY(), -ly - dimDist - 150, 1.0);
    EXPECT_GE(box.MaxY(), ly + 150 - 1.0);
    // Fixed edges: n + 1 ticks of 150 mm on each edge, in both plans.
    int ticks = 0;
    for (const DxfEntity &e : pen.Entities())
        if (e.kind == DxfKind::Line && std::fabs(std::hypot(e.x2 - e.x1, e.y2 - e.y1) - 150) < 0.5f)
            ++ticks;
    const int perPlan = 2 * (EdgeSupportSteps(lx) + 1) + 2 * (EdgeSupportSteps(ly) + 1);
    EXPECT_EQ(ticks, 2 * perPlan);
    // Moment and area labels.
    char mx[32], as[32];
    std::snprintf(mx, sizeof mx, "%.1f", r.m_fMx);
    std::snprintf(as, sizeof as, "%.0f", r.m_fAs[2]);
    bool hasMx = false, hasAs = false, hasLoad = false;
    for (const DxfEntity &e : pen.Entities()) {
        if (e.kind != DxfKind::Text)
            continue;
        hasMx = hasMx || e.text == mx;
        hasAs = hasAs || e.text == as;
        hasLoad = hasLoad || e.text == "80.0";
    }
    EXPECT_TRUE(hasMx);
    EXPECT_TRUE(hasAs);
    EXPECT_TRUE(hasLoad);
}

TEST(SlabDrawing, HingedAndElasticEdgesOfAShortEdge) {
    // A 400 mm edge has 2 steps: hinged draws one dashed piece, elastic a zigzag of two lines.
    CBase_SGT pen;
    pen.New_MemDxf();
    DrawEdgeSupport(pen, 1, 0, 0, 400, 0);
    ASSERT_EQ(pen.EntityCount(), 1);
    EXPECT_NEAR(pen.Entities()[0].y1, -100, 1e-3); // outside the slab (below the bottom edge)
    pen.ClearAllEntity();
    DrawEdgeSupport(pen, 3, 0, 0, 400, 0);
    EXPECT_EQ(pen.EntityCount(), 2);
    pen.ClearAllEntity();
    DrawEdgeSupport(pen, 0, 0, 0, 400, 0); // free edge: nothing
    EXPECT_EQ(pen.EntityCount(), 0);
}

TEST_F(SlabFiles, ReportAndDrawingFilesThroughWriteSlabResults) {
    BAN_JS_STRUCT r = Slab(1);
    const std::string rep = G_strWorkPath + r.GetRtfFileName(0);
    FILE *fp = KvFopen(rep, "wt");
    ASSERT_NE(fp, nullptr);
    CBase_SGT pen;
    pen.New_MemDxf();
    pen.Add_STyle("HZ", "txt", "hztxt", 0.0f, 0.75f);
    pen.Write_Tables();
    EXPECT_EQ(WriteSlabResults(r, fp, &pen), 1);
    ASSERT_EQ(std::fclose(fp), 0);
    const std::string dxf = G_strWorkPath + r.GetDxfFileName(0);
    ASSERT_EQ(pen.Write_MemDxf_To_File(dxf.c_str(), 1), 1);
    std::string text;
    ASSERT_TRUE(KvReadTextFile(rep, text));
    EXPECT_TRUE(Has(text, "[ 冲切验算 ]"));
    std::string raw;
    ASSERT_TRUE(KvReadBinaryFile(rep, raw));
    EXPECT_FALSE(Has(raw, "计算项目")); // GBK on disk, not UTF-8
    const std::string py = PythonWithEzdxf();
    if (py.empty())
        GTEST_SKIP() << "python3-ezdxf not installed";
    EXPECT_TRUE(EzdxfAuditClean(py, dxf, "len(msp.query('TEXT')) > 10"));
}

TEST_F(SlabFiles, AnRtfPartClosesTheReportsEnd) {
    std::string joined = "{\\rtf1\\ansi report text\\par\n}\n";
    const std::string part = "{\\rtf1\\ansi{\\fonttbl{\\f0 x;}} part text\\par\n}";
    ASSERT_TRUE(KvJoinRtfPart(joined, part));
    EXPECT_LT(joined.find("report text"), joined.find("part text"));
    EXPECT_EQ(joined.find("{\\rtf"), 0u);
    EXPECT_EQ(joined.find("{\\rtf", 1), std::string::npos);
    // Braces balance: the part's closing brace closes the report.
    int depth = 0;
    for (char c : joined)
        depth += c == '{' ? 1 : c == '}' ? -1 : 0;
    EXPECT_EQ(depth, 0);
    // A report without a closing brace near its end, or a part that is no RTF: left alone.
    const struct {
        const char *name;
        std::string report, part;
    } refused[] = {{"no brace near the report's end",
                    "{\\rtf1 " + std::string(20000, 'x') + "}" + std::string(10001, 'x'), part},
                   {"a part that is no RTF", "{\\rtf1 r}", "part text"}};
    for (const auto &r : refused) {
        SCOPED_TRACE(r.name);
        std::string report = r.report;
        EXPECT_FALSE(KvJoinRtfPart(report, r.part));
        EXPECT_EQ(report, r.report);
    }
}

} // namespace

namespace {

TEST_F(SlabFiles, EdgeShearPartJoinsAReadableReport) {
    BAN_JS_STRUCT r = Slab(0);
    ASSERT_EQ(ComputeSlab(r, nullptr), 1);
    ASSERT_EQ(WriteSlabShearCheck(r), 1);
    const std::string rep = G_strWorkPath + r.GetRtfFileName(0);
    // The part lies in this process's own folder, never beside the book.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(rep + "_tmp")));
    std::string part;
    ASSERT_TRUE(KvReadBinaryFile(BookPartPath(r), part));
    std::filesystem::remove(BookPartPath(r));
    CRTF book;
    book.InsertText("计算项目: 顶板 1\n");
    std::string joined = book.GetRtf();
    ASSERT_TRUE(KvJoinRtfPart(joined, part));
    const std::string text = RtfParse(joined).PlainText();
    EXPECT_NE(text.find("计算项目: 顶板 1"), std::string::npos);
    EXPECT_NE(text.find("[ 抗剪验算 ]"), std::string::npos);
    EXPECT_LT(text.find("计算项目"), text.find("[ 抗剪验算 ]"));
    char shears[96];
    std::snprintf(shears, sizeof shears, "板边剪力: 左右边V=%.2fkN, 上下边V=%.2fkN", r.m_fV[1],
                  r.m_fV[0]);
    EXPECT_NE(text.find(shears), std::string::npos);
    EXPECT_EQ(text.find("宋体"), std::string::npos) << text; // no header text of the part
}

} // namespace

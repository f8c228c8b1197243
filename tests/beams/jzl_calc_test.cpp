// Cross-beam grid: model counts and numbering, the solver input written byte for
// byte, panel load shapes, redistribution, refusals, and a whole run.
#include "app/report_convert.h"
#include "beams/jzl_calc.h"
#include "beams/ui/beam_dlg.h"

#include "../support/code_year.h"
#include "../support/dxf_audit.h"
#include "../support/file_seam.h"
#include "../support/work_dir.h"
#include "femcore.h"
#include "folderkit/scratch_file.h"
#include "services/itemdata.h"
#include "winapi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {
class JzlCalc : public KvWorkDirTest {
  protected:
    JzlCalc() : KvWorkDirTest("kv_jzl_") {}
    std::string Work(const char *name) {
        std::string t;
        KvReadTextFile(G_strWorkPath + name, t);
        return t;
    }
    // A file of the run's own ("YXY_JS.DAT"), in its private folder.
    std::string Own(const char *name) {
        std::string t;
        KvReadTextFile(KvRunScratchPath(name), t);
        return t;
    }
    // The beam-load lines of load case c (0-based) of "YXY_JS.DAT".
    std::vector<std::string> BeamLoadLines(int c) {
        std::istringstream in(Own("YXY_JS.DAT"));
        std::string line;
        while (std::getline(in, line) && line != "##  荷载") {
        }
        std::getline(in, line);
        std::vector<std::string> out;
        for (int k = 0; k <= c; ++k) {
            long nn = 0, nb = 0;
            std::getline(in, line);
            std::sscanf(line.c_str(), "%ld,%ld", &nn, &nb);
            out.clear();
            for (long i = 0; i < nn + nb; ++i) {
                std::getline(in, line);
                if (i >= nn)
                    out.push_back(line);
            }
        }
        return out;
    }
};

JZL_BOX_STRUCT_KV OnePanel() {
    JZL_BOX_STRUCT_KV r; // one 6 m × 3 m panel with edge beams on all sides
    r.spansX = "6";
    r.spansY = "3";
    r.q1 = 10;
    for (int s = 0; s < 4; ++s)
        r.edgeBeam[s] = 1;
    return r;
}
} // namespace

TEST_F(JzlCalc, DefaultRecordGivesTheDocumentedModel) {
    KvCodeYear year(2010);
    JZL_BOX_STRUCT_KV r;
    CJzlJiSuan c;
    ASSERT_EQ(c.BuildGrid(&r), 1);
    ASSERT_EQ(c.NumberAndSupport(), 1);
    EXPECT_EQ(c.m_nodeCount, 15);
    EXPECT_EQ(c.m_beamCount, 22);
    EXPECT_EQ(c.m_modelled, 10);
    EXPECT_EQ(c.m_panelCount, 8);
    for (int corner : {0, 4, 10, 14}) {
        EXPECT_EQ(c.m_nodes[corner].isolated, 1) << corner;
        EXPECT_EQ(c.m_nodes[corner].support, 2) << corner;
    }
    EXPECT_EQ(c.m_nodes[6].support, 1); // inner main crossing: a column
    ASSERT_EQ(c.WriteSupportFile(), 1);
    const std::string ys = Own("YS.FB");
    EXPECT_EQ(ys.rfind("00000023\n", 0), 0u);
    EXPECT_EQ(std::count(ys.begin(), ys.end(), '\n'), 24);
}

TEST_F(JzlCalc, SecondaryBeamsHalveTheSpans) {
    JZL_BOX_STRUCT_KV r;
    r.spansX = "6";
    r.spansY = "6";
    r.sX = r.sY = 1;
    CJzlJiSuan c;
    ASSERT_EQ(c.BuildGrid(&r), 1);
    ASSERT_EQ(c.NumberAndSupport(), 1);
    EXPECT_EQ(c.m_nodeCount, 9);
    EXPECT_FLOAT_EQ(c.m_nodes[1].x, 3.0f);
    EXPECT_FLOAT_EQ(c.m_nodes[4].x, 3.0f);
    EXPECT_FLOAT_EQ(c.m_nodes[4].y, 3.0f);
    EXPECT_EQ(c.m_nodes[4].support, 0);   // the middle: neither column nor edge
    EXPECT_EQ(c.m_nodes[1].support, 1);   // on the supported bottom side
    EXPECT_EQ(c.m_beams[2].secondary, 1); // x-beam of row 1
    EXPECT_FLOAT_EQ(c.m_beams[2].h, 400.0f);
}

TEST_F(JzlCalc, SolverInputOfOnePanelByteForByte) {
    JZL_BOX_STRUCT_KV r = OnePanel();
    CJzlJiSuan c;
    ASSERT_EQ(c.BuildGrid(&r), 1);
    ASSERT_EQ(c.NumberAndSupport(), 1);
    ASSERT_EQ(c.WriteYxyJsDat(), 1);
    // Walk: bottom 1 (+), right 4 (+), top 2 (−), left 3 (−). 6 m edges: trapezoids with
    // 1.5 m ramps up to q·3/2 = 15 kN/m; 3 m edges: triangles. Edges walked against their
    // beam are written from the beam's own left node.
    const std::string q1Lines =
        "1,1,1,0.00,15.00,0.00,1.50\n2,1,1,15.00,15.00,1.50,4.50\n3,1,1,15.00,0.00,4.50,6.00\n"
        "4,4,1,0.00,15.00,0.00,1.50\n5,4,1,15.00,0.00,1.50,3.00\n"
        "6,2,1,15.00,0.00,4.50,6.00\n7,2,1,15.00,15.00,1.50,4.50\n8,2,1,0.00,15.00,0.00,1.50\n"
        "9,3,1,15.00,0.00,1.50,3.00\n10,3,1,0.00,15.00,0.00,1.50\n";
    std::string q2Lines;
    const char *zeros[10][2] = {{"1", "1"}, {"2", "1"}, {"3", "1"}, {"4", "4"}, {"5", "4"},
                                {"6", "2"}, {"7", "2"}, {"8", "2"}, {"9", "3"}, {"10", "3"}};
    const char *pos[10] = {"0.00,1.50", "1.50,4.50", "4.50,6.00", "0.00,1.50", "1.50,3.00",
                           "4.50,6.00", "1.50,4.50", "0.00,1.50", "1.50,3.00", "0.00,1.50"};
    auto zeroLines = [&](int from) {
        std::string s;
        for (int i = 0; i < 10; ++i)
            s += std::to_string(from + i) + "," + zeros[i][1] + ",1,0.00,0.00," + pos[i] + "\n";
        return s;
    };
    q2Lines = zeroLines(1);
    std::string both = q1Lines;
    both += zeroLines(11);
    const std::string expected =
        "##  有限元计算数据文件    Ver. 1.0\n##  "
        "结点\n4\n1,0.000,0.000,1\n2,6.000,0.000,1\n3,0.000,3.000,1\n"
        "4,6.000,3.000,1\n##  梁\n4,20\n1,1,1,1,2,250,600,0.000,0,0.000,0.000,0,0,0\n"
        "2,2,1,3,4,250,600,0.000,0,0.000,0.000,0,0,0\n3,3,1,1,3,250,600,0.000,0,0.000,0.000,0,0,0\n"
        "4,4,1,2,4,250,600,0.000,0,0.000,0.000,0,0,0\n##  板\n0,0\n##  支撑\n0,0\n##  荷载\n3\n"
        "00000000,00000010,00000000\n" +
        q1Lines + "00000000,00000010,00000000\n" + q2Lines + "00000000,00000020,00000000\n" + both +
        "##  土层信息\n0\n";
    EXPECT_EQ(Own("YXY_JS.DAT"), expected);
}

// Golden copies written by the earlier snprintf writer: the solver files stay
// the same bytes on disk (GBK titles, rounding, signs, zero pads) for each
// load mode, sides without edge beam, negative loads and secondary beams.
TEST_F(JzlCalc, SolverFilesMatchTheirGoldenCopies) {
    struct Case {
        const char *name, *spansX, *spansY;
        int sX, sY, mode;
        float q1, q2, gamma;
        int edgeBeam[4], support[4];
    } cases[] = {
        {"two_way", "3 4.5", "2.25 2.7", 0, 0, 0, 12.5f, -7.3f, 25, {1, 1, 0, 0}, {1, 2, 1, 2}},
        {"perimeter", "5", "4", 2, 1, 1, 8, 3, 25, {1, 1, 1, 1}, {1, 1, 1, 1}},
        {"concentrated", "4*2", "6", 0, 0, 2, 10, 2.5f, 0, {1, 0, 1, 1}, {0, 1, 0, 0}},
    };
    for (const Case &k : cases) {
        JZL_BOX_STRUCT_KV r;
        r.spansX = k.spansX, r.spansY = k.spansY;
        r.sX = k.sX, r.sY = k.sY, r.mode = k.mode;
        r.q1 = k.q1, r.q2 = k.q2, r.gamma = k.gamma;
        for (int s = 0; s < 4; ++s)
            r.edgeBeam[s] = k.edgeBeam[s], r.support[s] = k.support[s];
        CJzlJiSuan c;
        ASSERT_EQ(c.BuildGrid(&r), 1) << k.name;
        ASSERT_EQ(c.NumberAndSupport(), 1) << k.name;
        ASSERT_EQ(c.WriteYxyJsDat(), 1) << k.name;
        ASSERT_EQ(c.WriteSupportFile(), 1) << k.name;
        for (const char *file : {"YXY_JS.DAT", "YS.FB"}) {
            std::string written, golden;
            ASSERT_TRUE(KvReadBinaryFile(KvRunScratchPath(file), written));
            const std::string path = std::string(KV_GOLDEN_DIR) + "jzl_" + k.name + "_" + file;
            ASSERT_TRUE(KvReadBinaryFile(path, golden)) << path;
            EXPECT_TRUE(written == golden) << k.name << " " << file;
        }
    }
}

TEST_F(JzlCalc, ConcentratedModeLoadsTheCornersAndSelfWeightOnlyWithLoadOne) {
    JZL_BOX_STRUCT_KV r = OnePanel();
    r.mode = 2;
    r.gamma = 25;
    CJzlJiSuan c;
    ASSERT_EQ(c.BuildGrid(&r), 1);
    ASSERT_EQ(c.NumberAndSupport(), 1);
    ASSERT_EQ(c.WriteYxyJsDat(), 1);
    const std::string t = Own("YXY_JS.DAT");
    // Four corners of 6 × 3 × 10 / 4 = 45 kN; self-weight 0.25·0.6·25·1.2 = 4.5 kN/m on 4 beams.
    EXPECT_NE(t.find("3\n00000004,00000004,00000000\n1,1,45.00,0.00,0.00\n2,2,45.00"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("1,1,1,4.50,4.50,0.00,6.00\n"), std::string::npos);
    EXPECT_TRUE(BeamLoadLines(1).empty()); // the second case holds only load 2 (nothing here)
}

TEST_F(JzlCalc, RedistributionOfALineOfTwoBeams) {
    JZL_BOX_STRUCT_KV r;
    r.spansX = "6";
    r.spansY = "6";
    r.sY = 1; // two segments per x-span
    CJzlJiSuan c;
    ASSERT_EQ(c.BuildGrid(&r), 1);
    c.NumberAndSupport();
    // Row 1 is an inner main row? With sX = 0 rows 0 and 1 are both edges: make them modelled.
    for (JzlBeam &b : c.m_beams)
        b.notModelled = 0;
    JzlBeam &a = c.m_beams[0], &b = c.m_beams[1];
    const float ma[3] = {-100, 40, -60}, mb[3] = {-60, 30, -100};
    std::copy(ma, ma + 3, a.M[2]);
    std::copy(mb, mb + 3, b.M[2]);
    c.RedistributeLine(0, 1, 2);
    EXPECT_FLOAT_EQ(a.M[2][0], -85); // (1 − 0.15)·(−100)
    EXPECT_FLOAT_EQ(a.M[2][1], 55);  // +15 everywhere inside (ΔL = ΔR = 15)
    EXPECT_FLOAT_EQ(a.M[2][2], -45);
    EXPECT_FLOAT_EQ(b.M[2][0], -45);
    EXPECT_FLOAT_EQ(b.M[2][1], 45);
    EXPECT_FLOAT_EQ(b.M[2][2], -85);
    // A sagging end keeps its moment and passes nothing.
    const float mc[3] = {20, 40, -60}, md[3] = {-60, 30, -100};
    std::copy(mc, mc + 3, a.M[2]);
    std::copy(md, md + 3, b.M[2]);
    c.RedistributeLine(0, 1, 2);
    EXPECT_FLOAT_EQ(a.M[2][0], 20);
    EXPECT_FLOAT_EQ(a.M[2][1], 40 + 15 * 0.25f);
    EXPECT_FLOAT_EQ(b.M[2][2], -85);
}

TEST_F(JzlCalc, LoadedSideWithoutBeamOrSupportIsRefusedByName) {
    KvMessageRecorder rec;
    JZL_BOX_STRUCT_KV r;
    r.support[2] = 0; // top: no edge beam, no support
    EXPECT_EQ(CalcCrossBeams(&r), 0);
    ASSERT_FALSE(rec.lines.empty());
    EXPECT_EQ(rec.lines.back().first, 301);
    EXPECT_NE(rec.lines.back().second.find("上边"), std::string::npos) << rec.lines.back().second;
}

TEST_F(JzlCalc, WholeRunWritesReportAndDrawingsAndLeavesNoError) {
    KvCodeYear year(2010);
    KvMessageRecorder rec;
    JZL_BOX_STRUCT_KV r;
    r.SetFileName("J1");
    r.m_strName = "井字梁测试";
    r.sX = r.sY = 1;
    r.edgeBeam[0] = r.edgeBeam[1] = 1;
    r.gamma = 25;
    ASSERT_EQ(CalcCrossBeams(&r), 1);
    EXPECT_EQ(JS_ERROR_CODE, 0);
    EXPECT_EQ(rec.lines.back().second, "计算结束!");
    const std::string rpt = Work("J1_JZL.RTF");
    EXPECT_NE(rpt.find("计算项目: 井字梁测试\n"), std::string::npos);
    EXPECT_NE(rpt.find("InsertDxf=J1JT_JZL.DXF"), std::string::npos);
    EXPECT_NE(rpt.find("InsertDxf=J1PJ_JZL.DXF"), std::string::npos);
    EXPECT_NE(rpt.find("上部纵筋(mm2):"), std::string::npos);
    EXPECT_NE(rpt.find("  荷载分配模式:  (双向) \n"), std::string::npos);
    for (const char *scratch : {"YXY_JS.DAT", "YS.FB", "FORCE.FB"}) {
        EXPECT_FALSE(if_file_exist((G_strWorkPath + scratch).c_str())) << scratch;
        EXPECT_FALSE(if_file_exist(KvRunScratchPath(scratch).c_str())) << scratch;
    }
    const std::string py = PythonWithEzdxf();
    if (!py.empty()) {
        std::string failed;
        EXPECT_TRUE(
            EzdxfAuditAllClean(py,
                               {G_strWorkPath + "J1JT_JZL.DXF", G_strWorkPath + "J1NL_JZL.DXF",
                                G_strWorkPath + "J1PJ_JZL.DXF"},
                               &failed))
            << failed;
    }

    // A failing run's end leaves none of the earlier report and drawings.
    r.spansX = "6*";
    KvRunFiles run(r, ItemDataPath(r.m_strFileName));
    KvRunBook failedBook(r);
    EXPECT_EQ(CalcCrossBeams(&r, &run), 0);
    EXPECT_TRUE(FinishBeamRun(&r, run, failedBook));
    EXPECT_FALSE(if_file_exist((G_strWorkPath + "J1_JZL.RTF").c_str()));
    EXPECT_FALSE(if_file_exist((G_strWorkPath + "J1NL_JZL.DXF").c_str()));
}

// The first drawing's write failed and the earlier run's one can be neither removed nor emptied
// (another user's in a sticky folder): the run's book holds no picture of it, and the end box
// names it as an earlier run's.
TEST_F(JzlCalc, ABookNeverEmbedsAnEarlierRunsDrawingLeftInPlace) {
    KvCodeYear year(2010);
    KvMessageRecorder rec;
    JZL_BOX_STRUCT_KV r;
    r.SetFileName("J1");
    r.edgeBeam[0] = r.edgeBeam[1] = 1;
    const std::string book = G_strWorkPath + r.GetRtfFileName(0);
    const std::string drawing = G_strWorkPath + r.GetDxfFileName(0);
    const auto pictures = [&book] {
        const std::string rtf = ReadRaw(book);
        int n = 0;
        for (size_t at = rtf.find("{\\pict"); at != std::string::npos;
             at = rtf.find("{\\pict", at + 1))
            ++n;
        return n;
    };
    {
        KvRunFiles first(r, ItemDataPath(r.m_strFileName));
        KvRunBook firstBook(r);
        ASSERT_EQ(CalcCrossBeams(&r, &first), 1);
        KvScriptedResponder quiet;
        ASSERT_TRUE(FinishBeamRun(&r, first, firstBook));
    }
    const int all = pictures();
    ASSERT_GT(all, 1);
    const std::string earlier = ReadRaw(drawing);

    r.q1 = 20;
    kv_seam::Scope seam;
    KvScriptedResponder person;
    const auto calc = [&](KvRunFiles &run) {
        EXPECT_EQ(CalcCrossBeams(&r, &run), 1);
        WriteRaw(drawing, earlier); // its write failed: the earlier one stands
        run.Written(drawing, false);
        kv_seam::FailUnlink(drawing);
        kv_seam::DenyWrite(drawing);
        return true;
    };
    EXPECT_FALSE(RunBeamItem(&r, calc, false));
    kv_seam::Reset();
    EXPECT_EQ(ReadRaw(drawing), earlier);
    EXPECT_EQ(pictures(), all - 1);
    ASSERT_EQ(person.questions.size(), 1u);
    const std::string &text = person.questions[0].text;
    const size_t old = text.find("以前计算的结果");
    ASSERT_NE(old, std::string::npos) << text;
    EXPECT_NE(text.find(drawing, old), std::string::npos) << text;
}

TEST_F(JzlCalc, ForcesOfASymmetricGridThroughTheWholeRoad) {
    KvCodeYear year(2010);
    KvMessageRecorder rec;
    // 2 × 2 spans of 6 m, fixed sides, column in the middle: the four panels are alike,
    // so the two middle lines carry equal moments, and the redistributed hogging moment
    // over the column is 0.85 of the elastic one.
    JZL_BOX_STRUCT_KV r;
    r.spansX = "6*2";
    r.spansY = "6*2";
    for (int s = 0; s < 4; ++s)
        r.edgeBeam[s] = 1;
    CJzlJiSuan c;
    ASSERT_EQ(c.BuildGrid(&r), 1);
    ASSERT_EQ(c.NumberAndSupport(), 1);
    ASSERT_EQ(c.Solve(), 1);
    // x-beams of the middle row 1: indices 2, 3; y-beams of the middle column: 6 + 1, 6 + 4.
    const JzlBeam &x0 = c.m_beams[2], &y0 = c.m_beams[7];
    EXPECT_NEAR(x0.M[2][1], y0.M[2][1], 0.01);
    EXPECT_NEAR(x0.M[2][2], c.m_beams[3].M[2][0], 0.01);
    EXPECT_LT(x0.M[2][2], 0); // hogging over the column
    EXPECT_NEAR(x0.M[0][2] * 0.85f, x0.M[2][2],
                0.01); // case 1 = case 3 here (q2 = 0, no self-weight)
}

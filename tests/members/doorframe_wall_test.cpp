// The door-frame wall cantilever against cantilever statics and a GB50010-2010
// rectangular-section design by hand with the GB50038-2005 dynamic strengths;
// V = 0, the cantilever question, the corbel crack check, failures and the sketch.
#include "members/doorframe_wall.h"
#include "services/messagebox.h"
#include "tests/support/code_year.h"
#include "tests/support/mem_file.h"
#include "tests/support/messages.h"
#include "tests/support/work_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The Part's example: L = 900, L1 = 866, L2 = 800 mm, qe = 150 kN/m², qi = 1000 kN/m;
// h = 600, as = 20, C30, HRB400 bars, HPB300 stirrups at 200.
MKQ_JS_STRUCT Example() {
    MKQ_JS_STRUCT r;
    r.m_strName = "门框墙 M-1";
    r.m_nType = 1;
    r.m_nHaunch = 200;
    r.m_nH = 600;
    r.m_nL = 900;
    r.m_nL1 = 866;
    r.m_nL2 = 800;
    r.m_fQe = 150;
    r.m_fQi = 1000;
    r.m_fLa = 2.2f;
    r.m_nCon = 30;
    r.m_nRein = 3;
    r.m_nStirrup = 1;
    r.m_nStirrupS = 200;
    r.m_nAs = 20;
    r.m_nCrack = 1;
    return r;
}

// GB50038-2005 4.2.3 dynamic strengths (N/mm²) of C30, HRB400 and HPB300 (GB50010-2010
// table 4.1.4 / 4.2.3 static values): fcd = 1.5·14.3, ftd = 1.5·1.43, fyd = 1.2·360,
// fyvd = 1.4·270 (HPB300 between HPB235's 1.5 and HRB335's 1.35). ftk = 2.01 static.
constexpr double kFcd = 1.5 * 14.3, kFtd = 1.5 * 1.43, kFyd = 1.2 * 360, kFyvd = 1.4 * 270;
constexpr double kFtk = 2.01;

// Singly reinforced rectangle 1000 wide, GB50010-2010 6.2.10: αs = M/(α1·fc·b·h0²),
// ξ = 1 − √(1 − 2αs), As = α1·fc·b·ξ·h0/fy; at least 0.25 % of b·h (GB50038 table 4.11.7).
double HandAs(double M_kNm, double h, double h0) {
    const double as = M_kNm * 1e6 / (kFcd * 1000 * h0 * h0);
    const double xi = 1 - std::sqrt(1 - 2 * as);
    return std::max(kFcd * 1000 * xi * h0 / kFyd, 0.0025 * 1000 * h);
}

class DoorFrame : public KvWorkDirTest {
  protected:
    DoorFrame() : KvWorkDirTest("kv_mkq_") {}
    KvCodeYear year_{2010};
    KvMessageRecorder msgs_;
};

} // namespace

TEST_F(DoorFrame, CantileverAgainstHandCalculation) {
    const MKQ_JS_STRUCT r = Example();
    // Statics of a cantilever: M = qe·L2²/2 + qi·L1, V = qe·L2 + qi.
    const DoorFrameWallForces f = DoorFrameWallLoads(r);
    EXPECT_NEAR(f.M, 0.5 * 150 * 0.8 * 0.8 + 1000 * 0.866, 1e-3); // 914.0
    EXPECT_NEAR(f.V, 150 * 0.8 + 1000, 1e-3);                     // 1120.0

    KvMemFile out;
    DoorFrameWallResult res;
    G_CantileverAsked = 0;
    ASSERT_EQ(ComputeDoorFrameWall(r, out.fp, {}, &res), 1);
    EXPECT_EQ(JS_ERROR_CODE, 0);
    EXPECT_EQ(res.asked, 0); // La/L = 2.44
    EXPECT_FLOAT_EQ(res.h0, 580.0f);
    // Bending: As = 3913.8 mm²/m (ρ = 0.67 %, below 1.5 %: no ductility rule).
    EXPECT_NEAR(res.As, HandAs(914.0, 600, 580), 0.5);
    EXPECT_NEAR(res.As, 3913.8, 1.0);
    // Shear, GB50010-2010 6.3.4 with the 0.8 shear adjustment on ft and ψ1 = 1 (l/h0 < 8):
    // Vc = 0.7·0.8·ftd·b·h0 = 696.7 kN; Asv/s = (V − Vc)/(fyvd·h0); times s = 200.
    const double Vc = 0.7 * 0.8 * kFtd * 1000 * 580;
    EXPECT_NEAR(res.Av, (1120e3 - Vc) / (kFyvd * 580) * 200, 0.5); // 386.2
    // c = M/V = 0.816 m, c/h0 = 1.41 > 1: no crack check.
    EXPECT_EQ(res.crack, 2);
    const std::string text = out.Text();
    for (const char *line :
         {"    弯矩(kN.m/m)： M = 914.000\n", "    剪力(kN/m)：   V = 1120.000\n",
          "     *****按悬臂构件计算*****\n", "    抗弯受拉筋:        As   =    3914(mm^2/m)\n",
          "    抗剪箍筋:          Av   =    386(mm^2/m)", "------  c/h0 > 1, 不需要验算抗裂."})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

// Type 2 designs the depth h + a at the root; type 1 ignores a.
TEST_F(DoorFrame, HaunchCountsOnlyForSectionType2) {
    MKQ_JS_STRUCT r = Example();
    DoorFrameWallResult t1, t1b, t2;
    ASSERT_EQ(ComputeDoorFrameWall(r, nullptr, {}, &t1), 1);
    r.m_nHaunch = 0;
    ASSERT_EQ(ComputeDoorFrameWall(r, nullptr, {}, &t1b), 1);
    EXPECT_FLOAT_EQ(t1.As, t1b.As);
    r.m_nHaunch = 200;
    r.m_nType = 2;
    ASSERT_EQ(ComputeDoorFrameWall(r, nullptr, {}, &t2), 1);
    EXPECT_FLOAT_EQ(t2.h, 800.0f);
    EXPECT_NEAR(t2.As, HandAs(914.0, 800, 780), 0.5);
    EXPECT_LT(t2.As, t1.As); // a deeper root needs fewer bars
}

// Corbel crack check (GB50010-2010 9.3.10, β = 0.8): Fcr = 0.8·ftk·b·h0/(0.5 + a/h0) with
// a = L1. qi alone at L1 = 500 with h0 = 500 gives c/h0 = 1 exactly: the check is made,
// Fcr = 0.8·2.01·1000·500/1.5 = 536 kN/m.
TEST_F(DoorFrame, CrackCheckAtCOverH0OfOne) {
    struct Case {
        const char *name;
        float qi;
        int crack;
        const char *line;
    } cases[] = {
        {"V below Fcr", 500, 1, "c/h0 ≤ 1时, 截面抗裂验算满足!"},
        {"V above Fcr", 600, -1, "c/h0 ≤ 1时, 截面抗裂验算不足!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MKQ_JS_STRUCT r = Example();
        r.m_fQe = 0;
        r.m_fQi = c.qi;
        r.m_nL = 600;
        r.m_nL1 = 500;
        r.m_nL2 = 400;
        r.m_nH = 520;
        KvMemFile out;
        DoorFrameWallResult res;
        ASSERT_EQ(ComputeDoorFrameWall(r, out.fp, {}, &res), 1);
        EXPECT_NEAR(res.Fcr, 0.8 * kFtk * 1000 * 500 / 1.5 / 1000, 0.01);
        EXPECT_EQ(res.crack, c.crack);
        const std::string text = out.Text();
        EXPECT_NE(text.find("抗裂验算:        Fvk="), std::string::npos) << text;
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
    }
}

// V = 0 (qi pulling back what qe pushes): the bending is designed, the shear and the crack
// check are not, no error is raised and a note says so.
TEST_F(DoorFrame, ZeroShearDesignsBendingOnly) {
    MKQ_JS_STRUCT r = Example();
    r.m_fQe = 100;
    r.m_fQi = -80; // V = 100·0.8 − 80 = 0, M = 32 − 69.28 = −37.28
    KvMemFile out;
    DoorFrameWallResult res;
    ASSERT_EQ(ComputeDoorFrameWall(r, out.fp, {}, &res), 1);
    EXPECT_EQ(JS_ERROR_CODE, 0);
    EXPECT_TRUE(msgs_.lines.empty());
    EXPECT_NEAR(res.f.M, -37.28, 1e-3);
    EXPECT_EQ(res.shear, 0);
    EXPECT_EQ(res.crack, 0);
    EXPECT_NEAR(res.As, 0.0025 * 1000 * 600, 0.5); // the minimum governs
    const std::string text = out.Text();
    EXPECT_NE(text.find("剪力为零, 不作抗剪计算和抗裂验算"), std::string::npos) << text;
    EXPECT_EQ(text.find("抗剪箍筋"), std::string::npos);
}

TEST_F(DoorFrame, OverReinforcedShowsMinusOneAndTheNote) {
    MKQ_JS_STRUCT r = Example();
    r.m_fQi = 5000; // M = 4378 kN·m/m: αs = 0.61 > 0.5
    KvMemFile out;
    DoorFrameWallResult res;
    ASSERT_EQ(ComputeDoorFrameWall(r, out.fp, {}, &res), 1);
    EXPECT_EQ(res.over, 1);
    EXPECT_EQ(res.As, -1.0f);
    const std::string text = out.Text();
    EXPECT_NE(text.find("相对受压区高度ξ > ξb, 请重新设计截面 !"), std::string::npos);
    EXPECT_EQ(text.find("抗弯受拉筋"), std::string::npos);
}

// La < 2L asks in the message pass; the report pass follows the answer without asking.
TEST_F(DoorFrame, CantileverQuestionAndItsAnswer) {
    struct Case {
        const char *name;
        float La;
        bool answer;
        int questions;
        bool designed;
    } cases[] = {
        {"La = 1.5 m, No", 1.5f, false, 1, false},
        {"La = 1.5 m, Yes", 1.5f, true, 1, true},
        {"La = 1.8 m = 2L", 1.8f, false, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MKQ_JS_STRUCT r = Example();
        r.m_fLa = c.La;
        r.SetFileName("&KV_0001");
        std::vector<std::string> asked;
        int completed = 0;
        ASSERT_EQ(CalcDoorFrameWall(
                      r,
                      [&](const std::string &q) {
                          asked.push_back(q);
                          return c.answer;
                      },
                      &completed),
                  1);
        EXPECT_EQ(completed, 1);
        ASSERT_EQ(int(asked.size()), c.questions);
        if (c.questions) {
            EXPECT_NE(asked[0].find("不宜按悬臂构件计算"), std::string::npos);
        }
        const std::string box = ReadRaw(MessageBoxPath());
        EXPECT_EQ(box.empty(), !c.designed) << box;
        KvMemFile report;
        WriteDoorFrameWallResults(r, report.fp, nullptr);
        const std::string text = report.Text();
        const size_t head = text.find("[ 计算结果 ]\n");
        ASSERT_NE(head, std::string::npos);
        EXPECT_EQ(text.size() == head + std::string("[ 计算结果 ]\n").size(), !c.designed);
        EXPECT_EQ(int(asked.size()), c.questions); // not asked again
    }
}

// Bad input stops the run, leaves JS_ERROR_CODE set and the report says so.
TEST_F(DoorFrame, FailedDesignIsReportedAsFailed) {
    struct Case {
        const char *name;
        int as, con, spacing;
    } cases[] = {{"as above h", 700, 30, 200},
                 {"concrete grade C7", 20, 7, 200},
                 {"stirrup spacing 0", 20, 30, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MKQ_JS_STRUCT r = Example();
        r.m_nAs = c.as;
        r.m_nCon = c.con;
        r.m_nStirrupS = c.spacing;
        EXPECT_EQ(ComputeDoorFrameWall(r, nullptr), 0);
        EXPECT_NE(JS_ERROR_CODE, 0);
        KvMemFile report;
        WriteDoorFrameWallResults(r, report.fp, nullptr);
        EXPECT_NE(report.Text().find("计算出错, 没有计算结果"), std::string::npos);
        JS_ERROR_CODE = 0;
    }
}

// A cover at or beyond half the root depth (h, or h + a for section type 2)
// refuses the strip before any design row (as = 300 on h = 600 printed
// "Av = 1340" under a refused bending); the largest whole mm below designs.
TEST_F(DoorFrame, CoverAtHalfTheRootDepthIsRefused) {
    struct Case {
        const char *name;
        int type, h, haunch, as;
        const char *says; // empty: designed
    } cases[] = {
        {"type 1, as 300 on h 600", 1, 600, 200, 300, "as = 300(mm) 不小于截面高度h = 600(mm)"},
        {"type 1, as 299 on h 600", 1, 600, 200, 299, ""},
        {"type 2, as 300 on h + a = 400 + 200", 2, 400, 200, 300,
         "as = 300(mm) 不小于截面高度h+a = 600(mm)"},
        {"type 2, as 299 on h + a = 400 + 200", 2, 400, 200, 299, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MKQ_JS_STRUCT r = Example();
        r.m_nType = c.type;
        r.m_nH = c.h;
        r.m_nHaunch = c.haunch;
        r.m_nAs = c.as;
        msgs_.lines.clear();
        KvMemFile out;
        DoorFrameWallResult res;
        const int done = ComputeDoorFrameWall(r, out.fp, {}, &res);
        const std::string text = out.Text();
        if (!*c.says) {
            EXPECT_EQ(done, 1);
            EXPECT_EQ(res.designed, 1);
            EXPECT_NE(text.find("抗剪箍筋"), std::string::npos) << text;
            continue;
        }
        EXPECT_EQ(done, 0);
        EXPECT_EQ(JS_ERROR_CODE, 210);
        EXPECT_EQ(res.designed, 0);
        ASSERT_EQ(msgs_.lines.size(), 1u);
        EXPECT_EQ(msgs_.lines[0].first, 210);
        EXPECT_NE(msgs_.lines[0].second.find(c.says), std::string::npos) << msgs_.lines[0].second;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        for (const char *row : {"抗弯受拉筋", "抗剪箍筋", "抗裂验算", "按悬臂构件计算"})
            EXPECT_EQ(text.find(row), std::string::npos) << row << "\n" << text;
        JS_ERROR_CODE = 0;
    }
}

TEST_F(DoorFrame, ReportConditionsAndSketch) {
    MKQ_JS_STRUCT r = Example();
    r.m_nType = 2;
    r.m_nSteam = 1;
    r.SetFileName("&KV_0004");
    KvMemFile report;
    CBase_SGT pen;
    pen.New_MemDxf();
    WriteDoorFrameWallResults(r, report.fp, &pen);
    const std::string text = report.Text();
    for (const char *line :
         {"计算项目: 门框墙 M-1\n",
          "    L = 900.00(mm)            L1  = 866.00 (mm)      L2  = 800.00 (mm)\n",
          "    h  = 600.00 (mm)   a = 200.00(mm)\n", "    qe =  150.00 (kN/m^2)\n",
          "    考虑蒸气养护或掺早强剂", "InsertDxf=&KV_0004_MKCJ.DXF", "[ 计算结果 ]\n",
          "    弯矩(kN.m/m)： M = 914.000\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // Sketch: the dimensions give the mm of L, a, h, L2 and L1; ten load arrows.
    std::vector<std::string> labels;
    for (const DxfEntity &e : pen.Entities())
        if (e.kind == DxfKind::Text)
            labels.push_back(e.text);
    for (const char *want : {"900", "200", "600", "800", "866"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), want), labels.end()) << want;
    // Type 1 draws no haunch and no dimension of a.
    r.m_nType = 1;
    CBase_SGT pen1;
    pen1.New_MemDxf();
    DrawDoorFrameWall(r, pen1);
    labels.clear();
    for (const DxfEntity &e : pen1.Entities())
        if (e.kind == DxfKind::Text)
            labels.push_back(e.text);
    EXPECT_EQ(std::find(labels.begin(), labels.end(), "200"), labels.end());
    EXPECT_LT(pen1.EntityCount(), pen.EntityCount());
}

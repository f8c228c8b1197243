// Beam section design against hand calculations (GB50010-2010 with the dynamic
// strengths of GB50038-2005 4.2.3), the report lines and failures.
#include "members/beam_section.h"
#include "members/column_section.h"
#include "tests/support/code_year.h"
#include "tests/support/mem_file.h"

#include "corekit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// C30, HRB400 bars, HPB300 stirrups at 200, 250 × 500, as = 35, span 6 m.
// Dynamic strengths: fc = 1.5·14.3, ft = 1.5·1.43, fy = fy' = 1.2·360, fyv = 1.4·270.
constexpr double fc = 1.5 * 14.3, ft = 1.5 * 1.43, fy = 1.2 * 360, fyv = 1.4 * 270;
constexpr double b = 250, h = 500, as = 35, h0 = h - as, s = 200;
constexpr double adj = 0.8; // concrete shear-strength adjustment factor

BEAM_JS_STRUCT Beam(float M, float V, float T, int mode) {
    BEAM_JS_STRUCT r;
    r.m_nType = 1;
    r.m_nB = 250;
    r.m_nH = 500;
    r.m_nCon = 30;
    r.m_nAs = 35;
    r.m_nRein = 3;
    r.m_nStirrup = 1;
    r.m_nStirrupS = 200;
    r.m_nMode = mode;
    r.m_fM = M;
    r.m_fV = V;
    r.m_fT = T;
    r.m_fZeta = 1.2f;
    r.m_fSpan = 6.0f;
    r.m_fShearAdj = 0.8f;
    return r;
}

double XiOf(double M, double width) {
    return 1 - std::sqrt(1 - 2 * M / (fc * width * h0 * h0));
}

} // namespace

TEST(BeamSection, BendingAgainstHandCalculation) {
    KvCodeYear year(2010);
    // Single bars, M = 150 kN·m: αs = M/(fc·b·h0²), ξ = 1 − √(1 − 2αs), As = fc·b·ξ·h0/fy.
    {
        BEAM_JS_STRUCT r = Beam(150, 0, 0, 1);
        ASSERT_EQ(ComputeBeamSection(r, nullptr), 1);
        EXPECT_NEAR(r.m_fAsRes, fc * b * XiOf(150e6, b) * h0 / fy, 2.0);
        EXPECT_EQ(r.m_fAs1Res, 0.0f);
    }
    // Double bars, M = 400 kN·m: As > 1.5 % of b·h0, so the compression zone is
    // held at x/h0 = 0.5/[β] = 1/6 (GB50038-2005 4.10), ξ = 0.8/6.
    {
        BEAM_JS_STRUCT r = Beam(400, 0, 0, 2);
        ASSERT_EQ(ComputeBeamSection(r, nullptr), 1);
        const double xi = 0.8 / 6;
        const double As1 = (400e6 - fc * b * h0 * h0 * xi * (1 - 0.5 * xi)) / (fy * (h0 - as));
        const double As = (fc * b * xi * h0 + fy * As1) / fy;
        EXPECT_NEAR(r.m_fAs1Res, As1, 0.005 * As1);
        EXPECT_NEAR(r.m_fAsRes, As, 0.005 * As);
    }
    // T-section with the neutral axis in a 600 × 100 flange: a 600 wide rectangle.
    {
        BEAM_JS_STRUCT r = Beam(150, 0, 0, 1);
        r.m_nType = 2;
        r.m_nBf1 = 600;
        r.m_nHf1 = 100;
        ASSERT_EQ(ComputeBeamSection(r, nullptr), 1);
        EXPECT_NEAR(r.m_fAsRes, fc * 600 * XiOf(150e6, 600) * h0 / fy, 2.0);
    }
    // A small moment takes the minimum of GB50038-2005 table 4.11.7: 0.25 % of b·h.
    {
        BEAM_JS_STRUCT r = Beam(10, 0, 0, 1);
        ASSERT_EQ(ComputeBeamSection(r, nullptr), 1);
        EXPECT_NEAR(r.m_fAsRes, 0.0025 * b * h, 0.5);
    }
}

TEST(BeamSection, ShearAgainstHandCalculation) {
    KvCodeYear year(2010);
    // Uniform load on a 6 m span: ψ1 = 1 − (l/h0 − 8)/15 (GB50038-2005 4.10),
    // Vc = 0.7·ψ1·(0.8 ft)·b·h0, Asv/s = (V − Vc)/(fyv·h0).
    BEAM_JS_STRUCT r = Beam(150, 200, 0, 1);
    KvMemFile out;
    ASSERT_EQ(ComputeBeamSection(r, out.fp), 1);
    const double psi = 1 - (6000 / h0 - 8) / 15;
    const double Vc = 0.7 * psi * adj * ft * b * h0;
    const double Av = (200e3 - Vc) / (fyv * h0);
    EXPECT_NEAR(r.m_fStirrupRes, Av * s, 0.005 * Av * s);
    const std::string text = out.Text();
    EXPECT_NE(text.find("抗剪箍筋:          Av   ="), std::string::npos) << text;
    EXPECT_EQ(text.find("Ast"), std::string::npos) << text;
    EXPECT_EQ(text.find("As'"), std::string::npos) << text;
}

TEST(BeamSection, ShearWithTorsionAgainstHandCalculation) {
    KvCodeYear year(2010);
    // V = 100 kN, T = 15 kN·m (GB50010-2010 6.4): Wt = b²(3h − b)/6; stirrup core
    // 25 mm inside (as − 10): Acor = 200·450, ucor = 2(200 + 450).
    BEAM_JS_STRUCT r = Beam(150, 100, 15, 1);
    KvMemFile out;
    ASSERT_EQ(ComputeBeamSection(r, out.fp), 1);
    const double ftS = adj * ft, V = 100e3, T = 15e6, zeta = 1.2;
    const double Wt = b * b * (3 * h - b) / 6, Acor = 200.0 * 450, ucor = 2 * (200.0 + 450);
    const double bt = std::min(1.0, 1.5 / (1 + 0.5 * V * Wt / (T * b * h0))); // 6.4.8-2
    const double Avt = (T - 0.35 * bt * ftS * Wt) / (1.2 * std::sqrt(zeta) * fyv * Acor);
    const double AstCalc = zeta * fyv * Avt * ucor / fy;
    const double AstMin = 0.6 * std::sqrt(T / (V * b)) * ft / fy * b * h; // 9.2.5
    // Shear stirrups: the larger of the torsion-reduced shear design and the
    // plain shear design, which here is the minimum 0.24 ft/fyv (9.2.9).
    const double AsvTwist = (V - 0.7 * (1.5 - bt) * ftS * b * h0) / (fyv * h0);
    const double Asv = std::max(AsvTwist, 0.24 * ft / fyv * b);
    EXPECT_NEAR(r.m_fStirrupRes, (2 * Avt + Asv) * s, 0.005 * (2 * Avt + Asv) * s);
    const std::string text = out.Text();
    char line[128];
    std::snprintf(line, sizeof line, "抗扭纵筋:          Ast  =    %.0f(mm^2)",
                  std::max(AstCalc, AstMin));
    EXPECT_NE(text.find(line), std::string::npos) << text;
    std::snprintf(line, sizeof line, "抗扭箍筋:          Avt  =    %.0f(mm^2)(单肢)", Avt * s);
    EXPECT_NE(text.find(line), std::string::npos) << text;

    // Torsion without shear still designs the torsion: βt = 1 (6.4.12), stirrups
    // of the torsion alone, at least 0.28 ft/fyv (9.2.10).
    BEAM_JS_STRUCT t = Beam(150, 0, 20, 1);
    ASSERT_EQ(ComputeBeamSection(t, nullptr), 1);
    const double Avt20 = (20e6 - 0.35 * ftS * Wt) / (1.2 * std::sqrt(zeta) * fyv * Acor);
    const double want = std::max(2 * Avt20, 0.28 * ft / fyv * b) * s;
    EXPECT_NEAR(t.m_fStirrupRes, want, 0.005 * want);

    // A torsion below 0.7 ft together with the shear needs detailing bars only.
    BEAM_JS_STRUCT d = Beam(150, 0, 15, 1);
    KvMemFile small;
    ASSERT_EQ(ComputeBeamSection(d, small.fp), 1);
    EXPECT_EQ(d.m_fStirrupRes, 0.0f);
    EXPECT_NE(small.Text().find("按构造配置剪扭钢筋"), std::string::npos) << small.Text();
}

TEST(BeamSection, FailuresLeaveNoBars) {
    KvCodeYear year(2010);
    // Single bars under 600 kN·m: 2αs > 1, over-reinforced.
    BEAM_JS_STRUCT r = Beam(600, 100, 0, 1);
    KvMemFile out;
    ASSERT_EQ(ComputeBeamSection(r, out.fp), 1);
    EXPECT_EQ(r.m_fAsRes, -1.0f);
    const std::string text = out.Text();
    EXPECT_EQ(text.find("抗弯受拉筋"), std::string::npos) << text;
    EXPECT_NE(text.find("超筋"), std::string::npos) << text;
    EXPECT_GT(r.m_fStirrupRes, 0.0f);

    // Shear above 0.25βc·fc·b·h0: the stirrups are not given.
    BEAM_JS_STRUCT v = Beam(100, 900, 0, 1);
    ASSERT_EQ(ComputeBeamSection(v, nullptr), 1);
    EXPECT_EQ(v.m_fStirrupRes, -1.0f);
    EXPECT_GT(v.m_fAsRes, 0.0f);

    // A bad section type or grade stops the run with no results.
    BEAM_JS_STRUCT bad = Beam(100, 100, 0, 1);
    bad.m_nType = 4;
    EXPECT_EQ(ComputeBeamSection(bad, nullptr), 0);
    EXPECT_EQ(JS_ERROR_CODE, 201);
    EXPECT_EQ(bad.m_bResults, 0);
    BEAM_JS_STRUCT grade = Beam(100, 100, 0, 1);
    grade.m_nCon = 17;
    EXPECT_EQ(ComputeBeamSection(grade, nullptr), 0);
    EXPECT_NE(JS_ERROR_CODE, 0);
    EXPECT_EQ(grade.m_fAsRes, 0.0f);
}

TEST(BeamSection, ReportLevels) {
    KvCodeYear year(2010);
    BEAM_JS_STRUCT r = Beam(150, 200, 0, 2);
    r.m_nType = 3;
    r.m_strName = "KL-1";
    r.m_nJoint = 1;
    r.SetFileName("KL1");
    {
        r.m_nReport = 0;
        KvMemFile out;
        WriteBeamReport(r, out.fp);
        const std::string text = out.Text();
        EXPECT_EQ(text.find("计算条件"), std::string::npos) << text;
        EXPECT_NE(text.find("[ 计算结果 ]"), std::string::npos) << text;
        EXPECT_NE(text.find("抗弯受压筋:        As'  ="), std::string::npos) << text;
    }
    {
        r.m_nReport = 2;
        KvMemFile out;
        WriteBeamReport(r, out.fp);
        const std::string text = out.Text();
        EXPECT_NE(text.find("计算项目: KL-1"), std::string::npos) << text;
        EXPECT_NE(text.find("工字形截面"), std::string::npos) << text;
        EXPECT_NE(text.find("翼缘bf宽(mm):     400"), std::string::npos) << text;
        EXPECT_NE(text.find("位置：连续梁支座或框架节点"), std::string::npos) << text;
        EXPECT_LT(text.find("[ 计算条件 ]"), text.find("[ 计算结果 ]"));
    }
}

// A size or a stirrup spacing that is not positive and a cover at or beyond
// half a depth refuse the whole section with one message naming the value: no design row,
// no area (a spacing or a width of 0 gave "Av = 0" under a shear that needs
// stirrups; a cover of 300 in 500 designed the shear on h0 = 200).
TEST(BeamSection, SpacingAndCoverThatLeaveNoSectionAreRefused) {
    KvCodeYear year(2010);
    struct Case {
        const char *name;
        bool column;
        int spacing, as, b, h;
        const char *says; // empty: designed
    } cases[] = {
        {"beam, spacing 0 under V = 300 kN", false, 0, 35, 250, 500, "箍筋间距 s = 0(mm)"},
        {"beam, spacing -100", false, -100, 35, 250, 500, "箍筋间距 s = -100(mm)"},
        {"beam, as 300 in h 500", false, 200, 300, 250, 500,
         "as = 300(mm) 不小于截面高度h = 500(mm)"},
        {"beam, as exactly h/2", false, 200, 250, 250, 500,
         "as = 250(mm) 不小于截面高度h = 500(mm)"},
        {"beam, as just below h/2", false, 200, 249, 250, 500, ""},
        {"beam, width 0 (designed Av = 0 before)", false, 200, 35, 0, 500,
         "截面宽度b = 0(mm) 不大于0"},
        {"beam, width 0 is named before the cover", false, 200, 300, 0, 500,
         "截面宽度b = 0(mm) 不大于0"},
        {"beam, depth -500", false, 200, 35, 250, -500, "截面高度h = -500(mm) 不大于0"},
        {"column, spacing 0 under Vx = Vy = 600 kN", true, 0, 35, 500, 500, "箍筋间距 s = 0(mm)"},
        {"column, as 300 in h 500", true, 200, 300, 800, 500,
         "as = 300(mm) 不小于截面高度h = 500(mm)"},
        {"column, as 200 in b 400", true, 200, 200, 400, 600,
         "as = 200(mm) 不小于截面宽度b = 400(mm)"},
        {"column, spacing 1", true, 1, 35, 500, 500, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KvMemFile out;
        KvMessageRecorder msgs;
        int results = 0;
        if (c.column) {
            ZHU_PJ_STRUCT r;
            r.m_nStirrupS = c.spacing;
            r.m_nAs = c.as;
            r.m_nB = c.b;
            r.m_nH = c.h;
            r.m_fVx = r.m_fVy = 600;
            r.m_nReport = 0;
            WriteColumnReport(r, out.fp);
            results = r.m_bResults;
        } else {
            BEAM_JS_STRUCT r = Beam(100, 300, 0, 2);
            r.m_nStirrupS = c.spacing;
            r.m_nAs = c.as;
            r.m_nB = c.b;
            r.m_nH = c.h;
            r.m_nReport = 0;
            WriteBeamReport(r, out.fp);
            results = r.m_bResults;
        }
        const std::string text = out.Text();
        if (!*c.says) {
            EXPECT_EQ(results, 1);
            EXPECT_NE(text.find("=    "), std::string::npos) << text;
            continue;
        }
        EXPECT_EQ(results, 0);
        EXPECT_EQ(JS_ERROR_CODE, 210);
        ASSERT_EQ(msgs.lines.size(), 1u);
        EXPECT_EQ(msgs.lines[0].first, 210);
        EXPECT_NE(msgs.lines[0].second.find(c.says), std::string::npos) << msgs.lines[0].second;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        EXPECT_NE(text.find("计算出错, 没有计算结果 !"), std::string::npos) << text;
        for (const char *row : {"As   =", "Av   =", "Avx  =", "Asx  =", "轴压比"})
            EXPECT_EQ(text.find(row), std::string::npos) << row << "\n" << text;
    }
}

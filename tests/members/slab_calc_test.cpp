// Slab moments, reinforcement, punching and design loads against hand calculations and plate-theory
// series.
#include "members/slab.h"

#include "corekit.h"
#include "folderkit/write_kind.h"
#include "matcodes.h"
#include "services/messagebox.h"
#include "tests/support/file_seam.h"
#include "tests/support/mem_file.h"
#include "tests/support/messages.h"
#include "tests/support/planted_entry.h"
#include "tests/support/work_dir.h"
#include "winapi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// A roof slab 6 m × 6 m, 300 mm, C30, HRB400, as 30 mm, q 100 kPa, all edges fixed.
BAN_JS_STRUCT Slab(int kind = 0) {
    BAN_JS_STRUCT r;
    r.m_nKind = kind;
    r.m_fA = r.m_fB = 6.0f;
    r.m_nT = 300;
    r.m_nAs = 30;
    r.m_nCon = 30;
    r.m_nRein = 3;
    r.m_fQ = 100.0f;
    for (int k = 0; k < 4; ++k)
        r.m_nEdge[k] = 1;
    r.m_nMethod = 0;
    r.m_fKMid = r.m_fKSup = 1.0f;
    r.m_fTw = 300;
    r.m_fFixity = 0.8f;
    r.m_fBeta = 1.5f;
    r.m_nSteam = 0;
    return r;
}

// Lévy series (Timoshenko & Woinowsky-Krieger §31) of a plate hinged at x = 0, a
// and clamped at y = ±b/2 under a uniform load q: centre moments Mx, My and the
// moment My at the middle of a clamped edge (kN·m/m for q in kPa, a, b in m).
void LevyHingedClamped(double a, double b, double q, double nu, double &mx, double &my,
                       double &myEdge) {
    mx = my = myEdge = 0;
    const double pi = std::acos(-1.0);
    for (int m = 1; m <= 99; m += 2) {
        const double lam = m * pi / a;
        const double al = lam * b / 2;
        // 1 + A cosh α + B α sinh α = 0 ;  A sinh α + B (sinh α + α cosh α) = 0
        const double ch = std::cosh(al), sh = std::sinh(al);
        const double det = ch * (sh + al * ch) - al * sh * sh;
        const double A = -(sh + al * ch) / det;
        const double B = sh / det;
        const double c = 4.0 * q * std::pow(a, 4) / (std::pow(pi, 5) * std::pow(m, 5)); // ×1/D
        const double s = (((m - 1) / 2) % 2 == 0) ? 1.0 : -1.0; // sin(mπ/2)
        const double f0 = c * (1 + A), f0yy = c * lam * lam * (A + 2 * B);
        // M = −D(w_xx + ν w_yy) with w_xx = −λ² f: D cancels against c's 1/D.
        mx += -(-lam * lam * f0 + nu * f0yy) * s;
        my += -(f0yy - nu * lam * lam * f0) * s;
        const double fbyy = c * lam * lam * (A * ch + B * (2 * ch + al * sh));
        myEdge += -fbyy * s;
    }
}

// Bending design of a 1 m strip by hand (GB50010-2010 6.2.10 with the dynamic
// strengths of GB50038-2005 4.2.3: C30 fcd = 1.5·14.3, HRB400 fyd = 1.2·360) and
// the minimum ratio of GB50038-2005 table 4.11.7 (0.25 % for C25–C35).
double HandAs(double M_kNm, double t, double as) {
    const double fcd = 1.5 * 14.3, fyd = 1.2 * 360.0, b = 1000.0, h0 = t - as;
    const double alphaS = std::fabs(M_kNm) * 1e6 / (fcd * b * h0 * h0);
    const double xi = 1.0 - std::sqrt(1.0 - 2.0 * alphaS);
    const double As = fcd * b * xi * h0 / fyd;
    return std::max(As, 0.0025 * b * t);
}

TEST(SlabCalc, SquareFixedSlabMatchesTheClassicalTable) {
    // Clamped square plate, ν = 0: centre 0.0176·ql², mid-edge −0.0513·ql²
    // (Timoshenko table 35); with ν = 0.2 the centre moment is 1.2 × 0.0176.
    BAN_JS_STRUCT r = Slab(0);
    KvMemFile f;
    ASSERT_EQ(ComputeSlab(r, f.fp), 1);
    const double ql2 = 100.0 * 36.0;
    EXPECT_NEAR(r.m_fMx, 1.2 * 0.0176 * ql2, 0.01 * 1.2 * 0.0176 * ql2);
    EXPECT_NEAR(r.m_fMy, r.m_fMx, 1e-3);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(r.m_fMEdge[k], -0.0513 * ql2, 0.01 * 0.0513 * ql2) << "edge " << k;
    // Reinforcement of each section by hand from the moment it was designed for.
    const float M[6] = {r.m_fMx,       r.m_fMy,       r.m_fMEdge[0],
                        r.m_fMEdge[1], r.m_fMEdge[2], r.m_fMEdge[3]};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(r.m_fAs[i], HandAs(M[i], 300, 30), 0.002 * HandAs(M[i], 300, 30)) << i;
        EXPECT_NEAR(r.m_fAs1[i], 0.002 * 1000 * 300, 0.5) << i; // one face 0.20 %
    }
    EXPECT_GT(r.m_fAs[2], 1500.0f);        // supports: bending governs (about 1690)
    EXPECT_NEAR(r.m_fAs[0], 750.0f, 0.5f); // mid-span: the minimum ratio governs
    const std::string text = f.Text();
    EXPECT_NE(text.find("\t内力按弹性理论计算:\n"), std::string::npos);
    EXPECT_NE(text.find("配筋面积小于0表示超筋"), std::string::npos);
    EXPECT_NE(text.find("\t下:    水平 ="), std::string::npos);
}

TEST(SlabCalc, MixedEdgesMatchTheLevySeriesWithFactors) {
    // a = 4 m between hinged left and right edges, b = 6 m between fixed bottom and
    // top edges; amplification factors 1.1 (mid-span) and 1.3 (supports).
    BAN_JS_STRUCT r = Slab(0);
    r.m_fA = 4.0f;
    r.m_fB = 6.0f;
    r.m_nEdge[0] = r.m_nEdge[2] = 1; // bottom, top fixed
    r.m_nEdge[1] = r.m_nEdge[3] = 0; // right, left hinged
    r.m_fKMid = 1.1f;
    r.m_fKSup = 1.3f;
    ASSERT_EQ(ComputeSlab(r, nullptr), 1);
    double mx, my, myEdge;
    LevyHingedClamped(4.0, 6.0, 100.0, 0.2, mx, my, myEdge);
    EXPECT_NEAR(r.m_fMx, 1.1 * mx, 0.01 * 1.1 * mx);
    EXPECT_NEAR(r.m_fMy, 1.1 * my, 0.02 * 1.1 * std::fabs(mx));
    EXPECT_NEAR(r.m_fMEdge[0], 1.3 * myEdge, 0.01 * 1.3 * std::fabs(myEdge)); // negative (hogging)
    EXPECT_NEAR(r.m_fMEdge[2], r.m_fMEdge[0], 1e-3);
    EXPECT_LT(r.m_fMEdge[0], 0.0f);
    EXPECT_NEAR(r.m_fMEdge[1], 0.0f, 1e-3); // hinged edges carry no moment
    EXPECT_NEAR(r.m_fMEdge[3], 0.0f, 1e-3);
}

TEST(SlabCalc, PlasticMethodFollowsTheYieldLineEquation) {
    // Two-way slab yield-line equation (short span lx, long span ly, α = (lx/ly)²):
    //   (2 + β + β)·mx·ly + α·(2 + β + β)·mx·lx = q·lx²·(3ly − lx)/12, all edges fixed.
    struct Case {
        const char *name;
        float a, b, beta;
    } cases[] = {{"square beta 1", 6, 6, 1.0f},
                 {"square beta 2", 6, 6, 2.0f},
                 {"4 x 6 beta 2", 4, 6, 2.0f},
                 {"6 x 4 beta 1", 6, 4, 1.0f}};
    for (const Case &c : cases) {
        BAN_JS_STRUCT r = Slab(0);
        r.m_nMethod = 1;
        r.m_fA = c.a;
        r.m_fB = c.b;
        r.m_fBeta = c.beta;
        KvMemFile f;
        ASSERT_EQ(ComputeSlab(r, f.fp), 1) << c.name;
        const double lx = std::min(c.a, c.b), ly = std::max(c.a, c.b);
        const double al = (lx / ly) * (lx / ly);
        const double mShort = 100.0 * lx * lx * (3 * ly - lx) / 12 /
                              ((2 + 2 * c.beta) * ly + al * (2 + 2 * c.beta) * lx);
        const double mLong = al * mShort;
        const bool shortAlongX = c.a <= c.b;
        const double mx = shortAlongX ? mShort : mLong, my = shortAlongX ? mLong : mShort;
        EXPECT_NEAR(r.m_fMx, mx, 1e-3 * mx) << c.name;
        EXPECT_NEAR(r.m_fMy, my, 1e-3 * my) << c.name;
        // Roof: supports hog; right/left edges take β·Mx, bottom/top β·My.
        EXPECT_NEAR(r.m_fMEdge[1], -c.beta * mx, 1e-3 * mx) << c.name;
        EXPECT_NEAR(r.m_fMEdge[3], -c.beta * mx, 1e-3 * mx) << c.name;
        EXPECT_NEAR(r.m_fMEdge[0], -c.beta * my, 1e-3 * my) << c.name;
        EXPECT_NEAR(r.m_fMEdge[2], -c.beta * my, 1e-3 * my) << c.name;
        EXPECT_NE(f.Text().find("\t内力按塑性理论计算:\n"), std::string::npos);
    }
    // Square, β = 1: the classical m = q·L²/48 (m + m' = q·L²/24).
    BAN_JS_STRUCT r = Slab(0);
    r.m_nMethod = 1;
    r.m_fBeta = 1.0f;
    ComputeSlab(r, nullptr);
    EXPECT_NEAR(r.m_fMx, 100.0 * 36 / 48, 1e-3);
}

TEST(SlabCalc, FloorSlabHasTheOppositeSignsAndFaces) {
    for (int method = 0; method < 2; ++method) {
        BAN_JS_STRUCT roof = Slab(0), floor = Slab(1);
        roof.m_fA = floor.m_fA = 5.0f;
        roof.m_nEdge[1] = floor.m_nEdge[1] = 0;
        roof.m_nMethod = floor.m_nMethod = method;
        KvMemFile fr, ff;
        ASSERT_EQ(ComputeSlab(roof, fr.fp), 1);
        ASSERT_EQ(ComputeSlab(floor, ff.fp), 1);
        EXPECT_GT(roof.m_fMx, 0.0f);
        EXPECT_NEAR(floor.m_fMx, -roof.m_fMx, 1e-4);
        EXPECT_NEAR(floor.m_fMy, -roof.m_fMy, 1e-4);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(floor.m_fMEdge[k], -roof.m_fMEdge[k], 1e-4);
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(floor.m_fAs[i], roof.m_fAs[i], 1e-3); // same magnitudes, other faces
        const std::string tr = fr.Text(), tf = ff.Text();
        EXPECT_NE(tr.find("\t下:    水平 ="), std::string::npos);
        EXPECT_NE(tr.find("\t上:    "), std::string::npos);
        EXPECT_NE(tf.find("\t上:    水平 ="), std::string::npos);
        EXPECT_NE(tf.find("\t下:    "), std::string::npos);
        EXPECT_EQ(tf.find("[注意:荷载作用在板底,方向向上]"), tf.find("[注意"));
        EXPECT_NE(tf.find("[注意:荷载作用在板底,方向向上]"), std::string::npos);
        EXPECT_EQ(tr.find("[注意:"), std::string::npos);
    }
}

TEST(SlabCalc, ElasticEdgeInterpolatesBetweenHingedAndFixed) {
    BAN_JS_STRUCT hinged = Slab(0), fixed = Slab(0);
    hinged.m_fA = fixed.m_fA = 4.5f;
    hinged.m_nEdge[2] = 0;
    fixed.m_nEdge[2] = 1;
    ComputeSlab(hinged, nullptr);
    ComputeSlab(fixed, nullptr);
    for (float ratio : {0.0f, 0.25f, 1.0f}) {
        BAN_JS_STRUCT e = Slab(0);
        e.m_fA = 4.5f;
        e.m_nEdge[2] = 2;
        e.m_fFixity = ratio;
        e.m_nMethod = 1; // an elastic edge takes the elastic table whatever the method
        KvMemFile f;
        ASSERT_EQ(ComputeSlab(e, f.fp), 1);
        const float got[6] = {e.m_fMx,       e.m_fMy,       e.m_fMEdge[0],
                              e.m_fMEdge[1], e.m_fMEdge[2], e.m_fMEdge[3]};
        const float h[6] = {hinged.m_fMx,       hinged.m_fMy,       hinged.m_fMEdge[0],
                            hinged.m_fMEdge[1], hinged.m_fMEdge[2], hinged.m_fMEdge[3]};
        const float x[6] = {fixed.m_fMx,       fixed.m_fMy,       fixed.m_fMEdge[0],
                            fixed.m_fMEdge[1], fixed.m_fMEdge[2], fixed.m_fMEdge[3]};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(got[i], h[i] + ratio * (x[i] - h[i]), 1e-3)
                << "ratio " << ratio << " i " << i;
        EXPECT_EQ(f.Text().find("理论计算"), std::string::npos); // no method line
    }
}

TEST(SlabCalc, OverReinforcedSectionsGiveMinusOne) {
    BAN_JS_STRUCT r = Slab(0);
    r.m_nT = 120;
    r.m_fQ = 5000.0f;
    ASSERT_EQ(ComputeSlab(r, nullptr), 1); // over-reinforcement is no failure
    EXPECT_EQ(r.m_fAs[2], -1.0f);
    EXPECT_EQ(r.m_fAs1[2], -1.0f);
}

TEST(SlabCalc, FailedRunClearsThePreviousResults) {
    BAN_JS_STRUCT r = Slab(0);
    ASSERT_EQ(ComputeSlab(r, nullptr), 1);
    ASSERT_GT(r.m_fAs[2], 0.0f);
    KvMessageRecorder log;
    r.m_nEdge[1] = -1; // no edge condition chosen
    KvMemFile f;
    EXPECT_EQ(ComputeSlab(r, f.fp), 0);
    EXPECT_NE(JS_ERROR_CODE, 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r.m_fAs[i], 0.0f);
    EXPECT_EQ(r.m_fMx, 0.0f);
    EXPECT_EQ(f.Text().find("跨中弯矩"), std::string::npos);
    EXPECT_FALSE(log.lines.empty());

    // A thickness not larger than as cannot be designed: a failure, not "超筋".
    BAN_JS_STRUCT t = Slab(0);
    t.m_nT = 30;
    KvMemFile ft;
    EXPECT_EQ(ComputeSlab(t, ft.fp), 0);
    EXPECT_EQ(t.m_fAs[2], 0.0f);
    EXPECT_EQ(ft.Text().find("配筋面积小于0表示超筋"), std::string::npos);
}

class SlabCalcFiles : public KvWorkDirTest {
  protected:
    SlabCalcFiles() : KvWorkDirTest("kv_slabs_calc_") {}
};

TEST_F(SlabCalcFiles, CalcSlabWritesMessageBox) {
    BAN_JS_STRUCT r = Slab(1);
    int completed = -1;
    const int files = JS_OpenFileNum;
    EXPECT_EQ(CalcSlab(r, &completed), 1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(JS_OpenFileNum, files);
    std::string text;
    ASSERT_TRUE(KvReadTextFile(MessageBoxPath(), text));
    EXPECT_NE(text.find("跨中弯矩(kN.m/m)"), std::string::npos);
    EXPECT_NE(text.find("[注意:荷载作用在板底,方向向上]"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(G_strWorkPath + "Message.Box"));
}

// Another user's Message.Box in a project this user cannot write: the run goes on and its steps
// are its own (in the private folder), the project's file as it was. The run's own file that
// cannot be written (a directory in its place) is named in a box (the data not blamed).
TEST_F(SlabCalcFiles, MessageBoxOfAnotherUser) {
    kv_seam::Scope seam;
    KvScriptedResponder person;
    const std::string box = G_strWorkPath + "Message.Box";
    WriteRaw(box, "another user's slab\n");
    kv_seam::MakeForeign(box);
    kv_seam::DenyWrite(G_strWorkPath);
    const std::string before = ReadRaw(box);
    BAN_JS_STRUCT r = Slab(1);
    int completed = -1;
    EXPECT_EQ(CalcSlab(r, &completed), 1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(JS_ERROR_CODE, 0);
    EXPECT_TRUE(person.questions.empty());
    std::string text;
    ASSERT_TRUE(kvmembers::ReadMessageBox(text));
    EXPECT_NE(text.find("跨中弯矩(kN.m/m)"), std::string::npos);
    EXPECT_EQ(ReadRaw(box), before);

    const std::string own = MessageBoxPath();
    std::optional<KvPlantedEntry> blocked(std::in_place, own, true, "");
    const int files = JS_OpenFileNum;
    EXPECT_EQ(CalcSlab(r, &completed), 0);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(JS_ERROR_CODE, 301);
    EXPECT_EQ(JS_OpenFileNum, files);
    ASSERT_EQ(person.questions.size(), 1u);
    EXPECT_EQ(person.questions[0].text,
              "文件不能写入:\n" + KvNotWritableText(own) + "本次计算未进行。");
    EXPECT_FALSE(kvmembers::ReadMessageBox(text));
    blocked.reset();
    EXPECT_EQ(ReadRaw(box), before);
    JS_ERROR_CODE = 0;
}

// Message.Box whose bytes do not reach the disk at its close (a full disk, a
// replacement that fails): the run's steps are not listed and the file is told.
TEST_F(SlabCalcFiles, MessageBoxThatFailsAtItsCloseIsTold) {
    kv_seam::Scope seam;
    KvScriptedResponder person;
    BAN_JS_STRUCT r = Slab(1);
    int completed = -1;
    kv_seam::FailWriteFrom(1);
    EXPECT_EQ(CalcSlab(r, &completed), 1);
    kv_seam::Reset();
    ASSERT_EQ(person.questions.size(), 1u);
    EXPECT_EQ(person.questions[0].text, "文件不能写入:\n" + MessageBoxPath() +
                                            "\n磁盘已满，写入没有完成。请腾出磁盘空间后再试。\n"
                                            "本次计算的步骤没有保存。");
    std::string text;
    EXPECT_FALSE(kvmembers::ReadMessageBox(text));
}

TEST(SlabPunching, DepthFactor) {
    // GB50010-2010 6.5.1: βh 1.0 up to 800 mm, 0.9 from 2000 mm, linear between.
    struct {
        float t, beta;
    } cases[] = {{300, 1.0f}, {800, 1.0f}, {1400, 0.95f}, {2000, 0.9f}, {2600, 0.9f}};
    for (auto c : cases)
        EXPECT_NEAR(PunchingDepthFactor(c.t), c.beta, 1e-6) << c.t;
}

TEST(SlabPunching, AtAboveAndBelowTheLimit) {
    // 6 m × 6 m, t 300, tw 300, as 30, C30 (ft 1.43): area (6 − 0.6 − 0.3)² = 26.01 m²,
    // h0 0.27 m, Um 4 × (6 − 0.3 − 0.27) = 21.72 m, KL = 0.7·1.0·2.145·21.72·0.27·1000.
    const double KL = 0.7 * 1.0 * 1.5 * 1.43 * 21.72 * 0.27 * 1000.0;
    const double qLimit = KL / 26.01;
    BAN_JS_STRUCT r = Slab(0);
    r.m_fQ = static_cast<float>(qLimit);
    const SlabPunching p = SlabPunchingValues(r);
    EXPECT_TRUE(p.applies);
    EXPECT_NEAR(p.area, 26.01, 1e-3);
    EXPECT_NEAR(p.Um, 21.72, 1e-4);
    EXPECT_NEAR(p.h0, 0.27, 1e-6);
    EXPECT_NEAR(p.KL, KL, 1e-4 * KL);
    struct {
        const char *name;
        double factor;
        bool ok;
    } cases[] = {{"below", 0.999, true}, {"above", 1.001, false}};
    for (auto c : cases) {
        r.m_fQ = static_cast<float>(qLimit * c.factor);
        KvMemFile f;
        EXPECT_EQ(CheckSlabPunching(f.fp, r), 1);
        const std::string t = f.Text();
        EXPECT_EQ(t.find("冲切验算满足 !") != std::string::npos, c.ok) << c.name;
        EXPECT_EQ(t.find("冲切验算不满足 !") != std::string::npos, !c.ok) << c.name;
    }
    // Q equal to KL is satisfied: the load set so that Q reproduces KL exactly.
    BAN_JS_STRUCT e = Slab(0);
    const SlabPunching p0 = SlabPunchingValues(e);
    e.m_fQ = p0.KL / p0.area;
    const SlabPunching pe = SlabPunchingValues(e);
    if (pe.Q == pe.KL) {
        EXPECT_TRUE(pe.ok);
    }
    EXPECT_EQ(pe.ok, pe.Q <= pe.KL);
}

TEST(SlabPunching, DynamicTensileStrengthByGradeAndCuring) {
    // ftd = γd·ft of GB50038-2005 table 4.2.3: γd 1.5 up to C55, 1.4 above, ×0.9 for
    // steam-cured concrete (its note). KL = 0.7·βh·ftd·Um·h0 with the 6 m slab above.
    struct {
        int con, steam;
        double ftd;
    } cases[] = {{30, 0, 1.5 * 1.43},
                 {30, 1, 1.5 * 0.9 * 1.43},
                 {60, 0, 1.4 * 2.04},
                 {60, 1, 1.4 * 0.9 * 2.04}};
    for (auto c : cases) {
        BAN_JS_STRUCT r = Slab(0);
        r.m_nCon = c.con;
        r.m_nSteam = c.steam;
        const SlabPunching p = SlabPunchingValues(r);
        EXPECT_NEAR(p.ftd, c.ftd, 1e-5) << "C" << c.con << " steam " << c.steam;
        EXPECT_NEAR(p.KL, 0.7 * c.ftd * 21.72 * 0.27 * 1000.0, 1e-4 * p.KL);
    }
}

TEST(SlabPunching, ThinCoverAndInapplicableArea) {
    BAN_JS_STRUCT r = Slab(0);
    r.m_nT = 30; // not larger than as
    EXPECT_NEAR(SlabPunchingValues(r).h0, 0.001, 1e-9);

    BAN_JS_STRUCT s = Slab(0);
    s.m_fA = 0.8f; // 0.8 − 0.6 − 0.3 < 0: no loaded area
    s.m_fQ = 1e4f;
    KvMemFile f;
    CheckSlabPunching(f.fp, s);
    const std::string t = f.Text();
    EXPECT_FALSE(SlabPunchingValues(s).applies);
    EXPECT_NE(t.find("不需进行冲切验算"), std::string::npos);
    EXPECT_EQ(t.find("冲切验算满足"), std::string::npos);
    EXPECT_EQ(t.find("不满足"), std::string::npos);

    // Both factors negative give a positive product, still no loaded area.
    BAN_JS_STRUCT n = Slab(0);
    n.m_fA = n.m_fB = 0.5f;
    EXPECT_GT((0.5 - 0.9) * (0.5 - 0.9), 0.0);
    EXPECT_FALSE(SlabPunchingValues(n).applies);
}

TEST(SlabEdgeShear, TributaryAreas) {
    BAN_JS_STRUCT r = Slab(0);
    r.m_fA = 6.0f; // bottom and top are the long edges
    r.m_fB = 4.0f;
    r.m_fQ = 10.0f;
    SlabEdgeShears(r);
    EXPECT_NEAR(r.m_fV[0], 10.0 * (16.0 / 4 + 4.0 * 2.0 / 2), 1e-4); // trapezoid 8 m² → 80 kN
    EXPECT_NEAR(r.m_fV[1], 10.0 * 4.0, 1e-4);                        // triangle 4 m²
    EXPECT_EQ(r.m_fV[0], r.m_fV[2]);
    EXPECT_EQ(r.m_fV[1], r.m_fV[3]);
    // The four areas make up the whole slab.
    EXPECT_NEAR(2 * r.m_fV[0] + 2 * r.m_fV[1], 10.0 * 24.0, 1e-3);
}

TEST(SlabLoads, RoofDesignLoad) {
    BAN_JS_STRUCT r;
    r.m_fSelfWeight = 7.5f;
    r.m_fFinishT = 50;
    r.m_fFinishGamma = 20;
    r.m_fSoilGamma = 18;
    r.m_fSoilT = 1.0f;
    r.m_fOtherStatic = 1.0f;
    r.m_fQe = 55;
    EXPECT_NEAR(RoofSlabDesignLoad(r), 1.2 * 27.5 + 55, 1e-4); // 88.0
    EXPECT_NEAR(SlabSelfWeight(300), 7.5, 1e-6);
}

TEST(SlabLoads, FloorDesignLoadByClassAndForm) {
    // W 10000 kN on A 100 m², pw 20, qe 50, hs 1.0 m of γs 18, gb 7.5:
    // q = W'/100 + 20 + 50 − 18 − 7.5, or pw + qe when W' = 0 (GB50038-2005 4.9.3).
    struct Case {
        const char *name;
        int cls, form;
        double share;
    } cases[] = {{"6B masonry", 0, 0, 1.0}, {"6 other", 1, 2, 1.0},    {"5 masonry", 2, 0, 0.5},
                 {"5 rc walls", 2, 1, 1.0}, {"4B masonry", 3, 0, 0.0}, {"4B rc walls", 3, 1, 1.0},
                 {"4B other", 3, 2, 0.5},   {"4 rc walls", 4, 1, 0.5}, {"4 other", 4, 2, 0.0}};
    for (const Case &c : cases) {
        BAN_JS_STRUCT r;
        r.m_fBuildingW = 10000;
        r.m_fFoundationA = 100;
        r.m_fBuoyancy = 20;
        r.m_fQe = 50;
        r.m_fSoilT = 1.0f;
        r.m_fSoilGamma = 18;
        r.m_fBaseWeight = 7.5f;
        r.m_nClass = c.cls;
        r.m_nBuildForm = c.form;
        float q = -1;
        ASSERT_EQ(FloorSlabDesignLoad(r, &q, nullptr), 1) << c.name;
        const double expect = c.share > 0 ? c.share * 100.0 + 20 + 50 - 18 - 7.5 : 20.0 + 50.0;
        EXPECT_NEAR(q, expect, 1e-3) << c.name;
    }
}

TEST(SlabLoads, NegativeBuildingWeightFollowsTheFormulaNotTheIndexCheck) {
    // W = −2000 kN (class 核6级, full share) on 100 m²: q = −20 + 10 + 40 − 0 − 5 = 25,
    // by the same formula as any W' ≠ 0; the class and form are valid.
    BAN_JS_STRUCT r;
    r.m_fBuildingW = -2000;
    r.m_fFoundationA = 100;
    r.m_fBuoyancy = 10;
    r.m_fQe = 40;
    r.m_fSoilT = 0;
    r.m_fBaseWeight = 5;
    r.m_nClass = 1;
    r.m_nBuildForm = 0;
    float q = 0;
    std::string why;
    ASSERT_EQ(FloorSlabDesignLoad(r, &q, &why), 1) << why;
    EXPECT_NEAR(q, 25.0, 1e-4);
    // W = −2 at half share gives W' = −1 exactly: still the formula.
    r.m_fBuildingW = -2;
    r.m_nClass = 2;
    ASSERT_EQ(FloorSlabDesignLoad(r, &q, &why), 1) << why;
    EXPECT_NEAR(q, -0.01 + 10 + 40 - 5, 1e-4);
    // A weight that is no number is refused as load data, not as a class or form.
    r.m_fBuildingW = std::nanf("");
    EXPECT_EQ(FloorSlabDesignLoad(r, &q, &why), 0);
    EXPECT_EQ(why, "荷载数据不对!");
}

TEST(SlabLoads, FloorLoadRefusesZeroAreaAndBadIndices) {
    BAN_JS_STRUCT r;
    r.m_fBuildingW = 5000;
    r.m_fFoundationA = 0;
    r.m_nClass = 1;
    r.m_nBuildForm = 0;
    float q = 123;
    std::string why;
    EXPECT_EQ(FloorSlabDesignLoad(r, &q, &why), 0);
    EXPECT_EQ(q, 123); // untouched
    EXPECT_FALSE(why.empty());
    // With nothing of W taken the area does not matter.
    r.m_nClass = 3;
    r.m_fBuoyancy = 10;
    r.m_fQe = 40;
    EXPECT_EQ(FloorSlabDesignLoad(r, &q, &why), 1);
    EXPECT_NEAR(q, 50, 1e-5);
    r.m_nClass = 5;
    EXPECT_EQ(FloorSlabDesignLoad(r, &q, &why), 0);
    r.m_nClass = 0;
    r.m_nBuildForm = -1;
    EXPECT_EQ(FloorSlabDesignLoad(r, &q, &why), 0);
}

} // namespace

// I-section and circular columns: hand calculations by GB50010-2010, the rectangle as the
// I-section's limit, and the designed bars carrying the forces by strain compatibility.
#include "corekit.h"
#include "memberkit.h"

#include "../support/code_year.h"
#include "../support/fibre_section.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;
// C30, HRB400 bars, HRB335 stirrups under blast (GB50038-2005 4.2.3), the compressive
// strength ×0.8 in normal sections of columns (4.10.3).
const double fc = 1.5 * 14.3 * 0.8; // 17.16
const double fcA = 1.5 * 14.3;      // shear limit and the axial term of shear
const double ft = 1.5 * 1.43;
const double fy = 1.2 * 360; // fy = fy' = 432
const double fyv = 1.35 * 300;
const double xib = 0.8 / (1 + fy / (2e5 * 0.0033)); // 6.2.7: 0.4835

// I-section: web 120, depth 800, both flanges 400 × 120, as = as' = 40.
const double b = 120, h = 800, bfl = 400, hfl = 120, as = 40, h0 = h - as, z = h0 - as;
const double F = (bfl - b) * hfl; // one flange's overhang, 33 600 mm²
const double A_I = 2 * bfl * hfl + b * (h - 2 * hfl);
const double ea = h / 30; // 6.2.5: max(20, h/30) = 26.7

std::unique_ptr<PJ_COLUMN_KV> Column(bool symmetric) {
    if (symmetric) {
        auto c = std::make_unique<PJ_COLUMN_KV>();
        c->Ini(30, 3, 2, 0, 40, 0.8f, 0, 1, 1, 1, 0, COLUMN_KV_MEMBER, 1.0f);
        return c;
    }
    auto c = std::make_unique<PJ_COLUMN_FDC_KV>();
    c->Ini(30, 3, 2, 0, 40, 0.8f, 0, 0, COLUMN_KV_WALL, 1.0f);
    return c;
}

// Designs the I-section (or the b × h rectangle when rect) for Mx (N·mm) and N (N,
// compression > 0), l0 (mm).
std::unique_ptr<PJ_COLUMN_KV> DesignI(double M, double N, bool symmetric, double bc = bfl,
                                      double hc = hfl, double bt = bfl, double ht = hfl,
                                      bool rect = false, float l0 = 3000) {
    auto c = Column(symmetric);
    c->set_value(static_cast<float>(M), 0, 0, 0, static_cast<float>(-N), static_cast<float>(b),
                 static_cast<float>(h), l0, COLUMN_RECT, 0, 2, 0);
    if (!rect)
        c->set_I(static_cast<float>(bc), static_cast<float>(hc), static_cast<float>(bt),
                 static_cast<float>(ht));
    c->PianLaYa();
    return c;
}

// ---------------------------------------------------------------- strain compatibility
// The section by strain compatibility (tests/support/fibre_section.h), the flange bc × hc
// and the bars As1 at the compression face.
KvFibreSection ISection(double As, double As1, double bc = bfl, double hc = hfl, double bt = bfl,
                        double ht = hfl) {
    return KvFibreI(fc, fy, b, h, as, As, As1, bc, hc, bt, ht);
}

} // namespace

TEST(MemberColumnI, EccentricCompressionAgainstHandCalculation) {
    KvCodeYearMessages y(2010);
    // GB50010-2010 6.2.17 with the flange terms of 6.2.18, e = ei + h/2 − as,
    // z = h0 − as'. Each reference written out below; 1 mm² covers float round-off.
    struct Case {
        const char *name;
        double M, N; // kN·m, kN (compression)
        bool symmetric;
        double As, As1; // mm²
    };
    std::vector<Case> cases;
    {
        // zone in the flange: x = N/(fc·bf) = 87.4 ≤ hf, ≥ 2as';
        // As = (N·e − fc·bf·x·(h0 − x/2))/(fy'·z) ≈ 650
        const double N = 600e3, e = 400e6 / N + ea + h / 2 - as, x = N / (fc * bfl);
        ASSERT_TRUE(x <= hfl && x >= 2 * as);
        const double As = (N * e - fc * bfl * x * (h0 - x / 2)) / (fy * z);
        cases.push_back({"symmetric, zone in the flange", 400, 600, true, As, As});
    }
    {
        // zone in the web: x = (N − fc·(bf − b)·hf)/(fc·b) = 205.6, hf < x ≤ ξb·h0;
        // As = (N·e − fc·(b·x·(h0 − x/2) + (bf − b)·hf·(h0 − hf/2)))/(fy'·z) ≈ 658
        const double N = 1000e3, e = 500e6 / N + ea + h / 2 - as;
        const double x = (N - fc * F) / (fc * b);
        ASSERT_TRUE(x > hfl && x <= xib * h0);
        const double As = (N * e - fc * (b * x * (h0 - x / 2) + F * (h0 - hfl / 2))) / (fy * z);
        cases.push_back({"symmetric, zone in the web", 500, 1000, true, As, As});
    }
    {
        // small eccentricity (x of the large form 934 > ξb·h0), the I-section's form of
        // 6.2.17-8: ξ = (N − fc·F − ξb·fc·b·h0)/((N·e − fc·F·(h0 − hf/2) − 0.43fc·b·h0²)
        // /((β1 − ξb)·z) + fc·b·h0) + ξb = 0.859, x = 652.8 < h − hf'; As ≈ 901
        const double N = 2500e3, e = 300e6 / N + ea + h / 2 - as;
        ASSERT_GT((N - fc * F) / (fc * b), xib * h0);
        const double xi =
            (N - fc * F - xib * fc * b * h0) /
                ((N * e - fc * F * (h0 - hfl / 2) - 0.43 * fc * b * h0 * h0) / ((0.8 - xib) * z) +
                 fc * b * h0) +
            xib;
        const double x = xi * h0;
        ASSERT_LT(x, h - hfl);
        const double As = (N * e - fc * (b * x * (h0 - x / 2) + F * (h0 - hfl / 2))) / (fy * z);
        cases.push_back({"symmetric, small eccentricity", 300, 2500, true, As, As});
    }
    {
        // the same at 3000 kN, 250 kN·m: x = 706.4 reaches the far flange, its compressed
        // part (bf' − b)·(x − (h − hf')) enters the moment about As; As ≈ 1306
        const double N = 3000e3, e = 250e6 / N + ea + h / 2 - as;
        const double xi =
            (N - fc * F - xib * fc * b * h0) /
                ((N * e - fc * F * (h0 - hfl / 2) - 0.43 * fc * b * h0 * h0) / ((0.8 - xib) * z) +
                 fc * b * h0) +
            xib;
        const double x = xi * h0, u = x - (h - hfl);
        ASSERT_GT(u, 0);
        const double As = (N * e - fc * (b * x * (h0 - x / 2) + F * (h0 - hfl / 2) +
                                         (bfl - b) * u * (h0 - (h - hfl) - u / 2))) /
                          (fy * z);
        cases.push_back({"symmetric, zone in the far flange", 250, 3000, true, As, As});
    }
    {
        // unsymmetric, large eccentricity (η·ei = 1027 > 0.3h0): x = ξb·h0 gives
        // As' = (N·e − fc·(b·ξb·h0·(h0 − ξb·h0/2) + F·(h0 − hf/2)))/(fy'·z) ≈ 867,
        // As = (fc·(b·ξb·h0 + F) + fy'·As' − N)/fy ≈ 2101
        const double N = 800e3, e = 800e6 / N + ea + h / 2 - as, x = xib * h0;
        const double As1 = (N * e - fc * (b * x * (h0 - x / 2) + F * (h0 - hfl / 2))) / (fy * z);
        ASSERT_GT(As1, 0.002 * A_I);
        const double As = (fc * (b * x + F) + fy * As1 - N) / fy;
        cases.push_back({"unsymmetric, large eccentricity", 800, 800, false, As, As1});
    }
    {
        // the same at 600 kN·m: As' of x = ξb·h0 (224) is below 0.2 %·A, so As' = 326;
        // x from fc·(b·x·(h0 − x/2) + F·(h0 − hf/2)) = N·e − fy'·As'·z (x = 329.9, in
        // the web), As = (fc·(b·x + F) + fy'·As' − N)/fy ≈ 1381
        const double N = 800e3, e = 600e6 / N + ea + h / 2 - as;
        const double As1 = 0.002 * A_I;
        const double m = (N * e - fy * As1 * z) / fc - F * (h0 - hfl / 2);
        const double x = h0 * (1 - std::sqrt(1 - 2 * m / (b * h0 * h0)));
        ASSERT_TRUE(x > hfl && x < xib * h0);
        const double As = (fc * (b * x + F) + fy * As1 - N) / fy;
        cases.push_back(
            {"unsymmetric, compression bars at their minimum", 600, 800, false, As, As1});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto col = DesignI(c.M * 1e6, c.N * 1e3, c.symmetric);
        EXPECT_EQ(col->bFail, 0) << col->MsgCJCX;
        EXPECT_NEAR(col->Asx, c.As, 1.0);
        EXPECT_NEAR(col->Asx1, c.As1, 1.0);
        EXPECT_EQ(col->Asy, 0.0f); // nothing designed about y
        EXPECT_EQ(col->Asy1, 0.0f);
    }
}

TEST(MemberColumnI, AxialRatioAndShearOnTheWeb) {
    KvCodeYearMessages y(2010);
    // Axial-load ratio on the real area A = 2·400·120 + 120·560 = 163 200 mm², static fc.
    const double N = 1000e3, V = 420e3, M = 400e6;
    auto col = Column(true);
    col->set_value(static_cast<float>(M), static_cast<float>(V), 0, 0, static_cast<float>(-N),
                   static_cast<float>(b), static_cast<float>(h), 3000, COLUMN_RECT, 0, 2, 0);
    col->set_I(static_cast<float>(bfl), static_cast<float>(hfl), static_cast<float>(bfl),
               static_cast<float>(hfl));
    col->ZhouYaBi();
    EXPECT_NEAR(col->ZYB, N / (14.3 * A_I), 1e-4);
    // 6.3.12 on the web: λ = M/(V·h0) = 1.253, Vc = 1.75/(λ+1)·ft·b·h0 + 0.07N.
    // The limit 0.25βc·fc·b·h0 falls to 0.233 at hw/b = (800 − 240)/120 = 4.67 (6.3.1):
    // 456 kN, so 420 kN passes (with hw = h0 it would be 0.2: 391 kN).
    col->LaYaJian_x();
    EXPECT_EQ(col->bShearFail, 0) << col->MsgShear;
    const double lam = M / (V * h0);
    const double Vc = 1.75 / (lam + 1) * ft * b * h0 + 0.07 * N;
    EXPECT_NEAR(col->Avx, (V - Vc) / (fyv * h0), 1e-4);
    col->LaYaJian_y();
    EXPECT_EQ(col->Avy, 0.0f);
    // 6.3.14 with tension: Vc = 1.75/(λ+1)·ft·b·h0 − 0.2N
    col->set_value(static_cast<float>(M), static_cast<float>(V), 0, 0, 200e3f,
                   static_cast<float>(b), static_cast<float>(h), 3000, COLUMN_RECT, 0, 2, 0);
    col->LaYaJian_x();
    EXPECT_NEAR(col->Avx, (V - (1.75 / (lam + 1) * ft * b * h0 - 0.2 * 200e3)) / (fyv * h0), 1e-4);
    // the limit itself: 0.233·βc·fc·b·h0
    const double lim = (0.25 - 0.025 * (560.0 / 120 - 4)) * fcA * b * h0;
    col->set_value(static_cast<float>(M), static_cast<float>(lim * 1.01), 0, 0,
                   static_cast<float>(-N), static_cast<float>(b), static_cast<float>(h), 3000,
                   COLUMN_RECT, 0, 2, 0);
    col->LaYaJian_x();
    EXPECT_EQ(col->bShearFail, 1);
}

TEST(MemberColumnI, WithoutFlangesItIsTheRectangle) {
    KvCodeYearMessages y(2010);
    // bf = bf' = b and hf = hf' = 0: the same faces' bars as the b × h rectangle bent
    // over h, in every branch. Forces where the eccentric design governs: the
    // rectangle spreads a shortfall of all its bars over four faces, the I-section
    // over its two.
    const struct {
        const char *name;
        double M, N; // kN·m, kN; N < 0 tension
        bool symmetric;
    } cases[] = {{"large, symmetric", 300, 500, true},
                 {"small, symmetric", 300, 1000, true},
                 {"large, unsymmetric", 300, 500, false},
                 {"small, unsymmetric", 300, 1600, false},
                 {"bending alone, unsymmetric", 200, 0, false},
                 {"large tension, unsymmetric", 200, -300, false},
                 {"small tension, symmetric", 20, -800, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // l0 = 1 m: no slenderness (l0/b = 8.3)
        auto rect = DesignI(c.M * 1e6, c.N * 1e3, c.symmetric, 0, 0, 0, 0, true, 1000);
        auto web = DesignI(c.M * 1e6, c.N * 1e3, c.symmetric, b, 0, b, 0, false, 1000);
        ASSERT_EQ(rect->bFail, 0);
        // the eccentric design governs: above the minimum, no shortfall added to the sides
        EXPECT_GT(std::max(rect->Asx, rect->Asx1), 0.0025 * b * h + 1);
        if (c.N > 0) {
            EXPECT_NEAR(rect->Asy, 0.002 * b * h, 0.5);
        }
        EXPECT_NEAR(web->Asx, rect->Asx, 1e-4 * rect->Asx + 0.01);
        EXPECT_NEAR(web->Asx1, rect->Asx1, 1e-4 * rect->Asx1 + 0.01);
    }
}

TEST(MemberColumnI, DesignedBarsCarryTheForces) {
    KvCodeYearMessages y(2010);
    // The bars designed, put back into the section, carry the axial force at a moment
    // at least N·ei (N·e0 + N·ea). Tolerance 1 %: the symmetric small-eccentricity ξ
    // of 6.2.17-8 and σs of 6.2.8 are the code's approximations of this equilibrium
    // (on the safe side in these cases), and the strips round off by about 0.1 %.
    // Mx < 0 compresses the face of bf' × hf' (its bars Asx1), Mx ≥ 0 that of bf × hf.
    const struct {
        double M, N;
        bool symmetric;
        double bc, hc, bt, ht;
    } cases[] = {{400, 600, true, bfl, hfl, bfl, hfl},    {500, 1000, true, bfl, hfl, bfl, hfl},
                 {300, 2500, true, bfl, hfl, bfl, hfl},   {150, 2500, true, bfl, hfl, bfl, hfl},
                 {800, 800, false, bfl, hfl, bfl, hfl},   {600, 800, false, bfl, hfl, bfl, hfl},
                 {100, 3000, false, bfl, hfl, bfl, hfl},  {500, 1200, false, 600, 150, 300, 100},
                 {250, 2000, true, 600, 150, 300, 100},   {700, 300, true, 500, 100, 200, 200},
                 {-500, 1200, false, 600, 150, 300, 100}, {-250, 2000, true, 600, 150, 300, 100},
                 {-700, 300, true, 500, 100, 200, 200},   {-700, 300, false, 500, 100, 200, 200},
                 {-800, 800, false, 300, 100, 600, 150}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.M << " kN·m, " << c.N << " kN, bf " << c.bc << ", bf' " << c.bt);
        auto col = DesignI(c.M * 1e6, c.N * 1e3, c.symmetric, c.bc, c.hc, c.bt, c.ht);
        ASSERT_EQ(col->bFail, 0) << col->MsgCJCX;
        const bool neg = c.M < 0;
        const KvFibreSection s = neg ? ISection(col->Asx, col->Asx1, c.bt, c.ht, c.bc, c.hc)
                                     : ISection(col->Asx, col->Asx1, c.bc, c.hc, c.bt, c.ht);
        const double N = c.N * 1e3, demand = std::fabs(c.M) * 1e6 + N * ea;
        EXPECT_GE(s.MomentAt(N), 0.99 * demand);
    }
}

// ---------------------------------------------------------------- circle
namespace {

// D = 600, as = 40: r = 300, rs = 260, A = π·300².
const double D = 600, r = 300, rs = 260, A_C = kPi * r * r;

std::unique_ptr<PJ_COLUMN_KV> DesignCircle(double Mx, double My, double N, bool symmetric = true) {
    auto c = Column(symmetric);
    c->set_value(static_cast<float>(Mx), 0, static_cast<float>(My), 0, static_cast<float>(-N), 0, 0,
                 3000, COLUMN_RECT, 0, 2, 0);
    c->set_circle(static_cast<float>(D));
    c->PianLaYa();
    return c;
}

// E.0.4 at the compressed share α for the bars Ast: N and M (hand formulas); fc of
// the compression zone.
void E04(double a, double Ast, double fc, double &N, double &M) {
    const double at = std::max(0.0, 1.25 - 2 * a);
    N = a * fc * A_C * (1 - std::sin(2 * kPi * a) / (2 * kPi * a)) + (a - at) * fy * Ast;
    M = 2.0 / 3 * fc * A_C * r * std::pow(std::sin(kPi * a), 3) / kPi +
        fy * Ast * rs * (std::sin(kPi * a) + std::sin(kPi * at)) / kPi;
}

} // namespace

TEST(MemberColumnCircle, BarsRoundThePerimeterAgainstE04) {
    KvCodeYearMessages y(2010);
    // Hand calculation backwards: at a chosen α and Ast, E.0.4-1 and -2 give N and
    // N·ei; designing for that N and M = N·ei − N·ea (ea = 20) must return Ast.
    // α = 0.5: sin 2πα = 0, αt = 0.25; α = 0.35: αt = 0.55; α = 0.3 with
    // Ast = 0.1486·fc·A/(0.35·fy) makes N = 0 (bending alone, no ea; the 0.8 of
    // GB50038-2005 4.10.3 is for compressed members, so fc = 1.5·14.3 there).
    const double n0 = 0.3 * fcA * A_C * (1 - std::sin(0.6 * kPi) / (0.6 * kPi)) / (0.35 * fy);
    const struct {
        const char *name;
        double alpha, Ast;
    } cases[] = {{"moderate eccentricity", 0.5, 3000},
                 {"large eccentricity", 0.35, 2500},
                 {"no axial force", 0.3, n0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        double N, M;
        E04(c.alpha, c.Ast, c.alpha == 0.3 ? fcA : fc, N, M);
        const double Md = N > 1 ? M - N * 20 : M;
        if (N <= 1) {
            EXPECT_NEAR(N, 0, 1.0);
        }
        // the resultant of Mx and My: split 3 : 4
        auto col = DesignCircle(0.6 * Md, 0.8 * Md, std::max(N, 0.0));
        ASSERT_EQ(col->bFail, 0) << col->MsgCJCX;
        EXPECT_EQ(col->bFullSection, 1);
        EXPECT_NEAR(col->Ast, c.Ast, 1e-3 * c.Ast);
        EXPECT_NEAR(col->Alpha, c.alpha, 1e-3);
        // the reinforcement mode has no meaning for a circle
        auto other = DesignCircle(0.6 * Md, 0.8 * Md, std::max(N, 0.0), false);
        EXPECT_FLOAT_EQ(other->Ast, col->Ast);
    }
}

TEST(MemberColumnCircle, MinimumAxialRatioShearAndTension) {
    KvCodeYearMessages y(2010);
    // Little moment: all bars at their minimum 0.55 %·A (GB50010-2010 8.5.1, HRB400).
    auto col = DesignCircle(10e6, 0, 1000e3);
    EXPECT_NEAR(col->Ast, 0.0055 * A_C, 0.5);
    // axial-load ratio on πD²/4
    col->ZhouYaBi();
    EXPECT_NEAR(col->ZYB, 1000e3 / (14.3 * A_C), 1e-4);
    // resultant shear on b = 1.76r, h0 = 1.6r (6.3.15): V = 500 kN, M = 500 kN·m,
    // λ = M/(V·h0) = 2.083, Vc = 1.75/(λ+1)·ft·b·h0 + 0.07N
    col->set_value(300e6f, 300e3f, 400e6f, 400e3f, -1000e3f, 0, 0, 3000, COLUMN_RECT, 0, 2, 0);
    col->LaYaJian_x();
    const double bw = 1.76 * r, d0 = 1.6 * r, lam = 500e6 / (500e3 * d0);
    const double Vc = 1.75 / (lam + 1) * ft * bw * d0 + 0.07 * 1000e3;
    EXPECT_EQ(col->bShearFail, 0);
    EXPECT_NEAR(col->Avx, (500e3 - Vc) / (fyv * d0), 1e-4);
    col->LaYaJian_y();
    EXPECT_EQ(col->Avy, 0.0f);
    // a circle in tension is refused
    col->set_value(100e6f, 0, 0, 0, 100e3f, 0, 0, 3000, COLUMN_RECT, 0, 2, 0);
    col->PianLaYa();
    EXPECT_EQ(col->bFail, 1);
    EXPECT_EQ(col->Ast, 0.0f);
    EXPECT_EQ(JS_ERROR_CODE, 210);
}

TEST(MemberColumnCircle, DesignedBarsCarryTheForces) {
    KvCodeYearMessages y(2010);
    // 24 bars round the perimeter, put back into the circle by strain compatibility,
    // carry N at a moment at least N·ei. Tolerance 4 %: E.0.4 is the code's closed-form
    // simplification of this equilibrium (all bars within the angle α at fy', those of
    // αt = 1.25 − 2α at fy); near pure bending the bars by the neutral axis that have
    // not yielded make strain compatibility up to about 3.5 % lower.
    const double cases[][2] = {{300, 2000}, {500, 1000}, {400, 300}, {250, 0}, {150, 4000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << " kN·m, " << c[1] << " kN");
        auto col = DesignCircle(c[0] * 1e6, 0, c[1] * 1e3);
        ASSERT_EQ(col->bFail, 0) << col->MsgCJCX;
        KvFibreSection s;
        s.depth = D;
        s.fc = fc;
        s.fy = fy;
        s.width = [](double y) { return 2 * std::sqrt(std::max(0.0, r * r - (y - r) * (y - r))); };
        for (int k = 0; k < 24; ++k)
            s.bars.push_back({r - rs * std::cos(2 * kPi * (k + 0.5) / 24), col->Ast / 24});
        const double N = c[1] * 1e3, demand = c[0] * 1e6 + N * 20;
        EXPECT_GE(s.MomentAt(N), 0.96 * demand);
    }
}

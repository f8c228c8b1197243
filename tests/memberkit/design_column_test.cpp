// Eccentric compression and tension, axial-load ratio and shear with axial force against hand
// calculations.
#include "corekit.h"
#include "memberkit.h"

#include "../support/code_year.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// 400×600 column, as = 40 (h0 = 560, z = 520), C30, HRB400, HRB335 stirrups, fcd ×0.8.
const double b = 400, h = 600, h0 = 560, z = 520, A = b * h;
const double fcd = 1.5 * 14.3 * 0.8; // 17.16 (GB50038-2005 4.2.3 and 4.10)
const double fyd = 1.2 * 360;        // 432
const double xib = 0.8 / (1 + fyd / (2e5 * 0.0033));

void IniSym(PJ_COLUMN_KV &c) {
    c.Ini(30, 3, 2, 0, 40, 0.8f, 0, 1, 1, 1, 0, COLUMN_KV_MEMBER, 1.0f);
}
void IniAsym(PJ_COLUMN_FDC_KV &c) {
    c.Ini(30, 3, 2, 0, 40, 0.8f, 0, 0, COLUMN_KV_WALL, 1.0f);
}

} // namespace

TEST(MemberColumn, SymmetricLargeAndSmallEccentricity) {
    KvCodeYearMessages y(2010);
    struct Case {
        const char *name;
        double N, M; // compression N > 0 here, kN and kN·m
        bool large;
    } cases[] = {{"large", 1000, 400, true}, {"small", 4000, 100, false}};
    for (const Case &c : cases) {
        const double N = c.N * 1e3, M = c.M * 1e6;
        const double ei = M / N + 20; // ea = max(20, h/30) = 20
        const double e = ei + h / 2 - 40;
        double As;
        if (c.large) {
            const double x = N / (fcd * b); // 145.7 ≤ ξb·h0 = 270.8
            ASSERT_LE(x, xib * h0);
            As = (N * e - fcd * b * x * (h0 - x / 2)) / (fyd * z); // 858.4
        } else {
            // GB50010-2010 6.2.17: ξ = (N − ξb·fc·b·h0)/((N·e − 0.43fc·b·h0²)/((β1 − ξb)(h0 − as'))
            // + fc·b·h0) + ξb
            const double xi =
                (N - xib * fcd * b * h0) /
                    ((N * e - 0.43 * fcd * b * h0 * h0) / ((0.8 - xib) * z) + fcd * b * h0) +
                xib;                                                            // 0.8637
            As = (N * e - xi * (1 - 0.5 * xi) * fcd * b * h0 * h0) / (fyd * z); // 728.8
        }
        PJ_COLUMN_KV col;
        IniSym(col);
        col.set_value(static_cast<float>(M), 0, 0, 0, static_cast<float>(-N), 400, 600, 4000, 0, 0,
                      2, 0);
        col.PianLaYa();
        EXPECT_EQ(col.if_CJCX(), 0) << c.name;
        EXPECT_EQ(col.bLargeX, c.large ? 1 : 0) << c.name;
        EXPECT_NEAR(col.Asx, As, 0.5) << c.name;
        EXPECT_FLOAT_EQ(col.Asx1, col.Asx);
        EXPECT_NEAR(col.Asy, 0.002 * A, 1e-3) << "no My: one-side minimum";
    }
}

TEST(MemberColumn, SymmetricBarsWithUnequalFyAndFy1) {
    // HRB500 (GB50010-2010: fy = 435, fy' = 410), static, 400×600, N = 1000 kN,
    // M = 400 kN·m: e = 400 + 20 + 260 = 680. x comes from the full equilibrium of 6.2.17,
    //   N = fc·b·x + fy'·As − fy·As,  N·e = fc·b·x(h0 − x/2) + fy'·As·z,
    // solved here by iteration (x = N/(fc·b) alone would give As = 973 instead of 929).
    KvCodeYear y(2010);
    const double N = 1e6, e = 680, fc = 14.3;
    double As = 0, x = 0;
    for (int i = 0; i < 100; ++i) {
        x = (N + (435 - 410) * As) / (fc * b);
        As = (N * e - fc * b * x * (h0 - x / 2)) / (410 * z);
    }
    ASSERT_LT(x, 0.482 * h0); // large eccentricity (ξb of HRB500 0.482)
    PJ_COLUMN col;
    col.Ini(30, 5, 1, 0, 40, 1, 1, 0, 0, 0);
    col.set_value(400e6f, 0, 0, 0, -1e6f, 400, 600, 4000, 0, 0, 2, 0);
    col.PianLaYa();
    EXPECT_EQ(col.bLargeX, 1);
    EXPECT_NEAR(col.Asx, As, 0.5);
    EXPECT_FLOAT_EQ(col.Asx1, col.Asx);
}

TEST(MemberColumn, BiaxialCompressionMeetsTheReciprocalFormula) {
    // GB50010-2010 6.2.21: N ≤ 1/(1/Nux + 1/Nuy − 1/Nu0), Nu0 = fc·A + fy'·ΣAs.
    // N = 600 kN, Mx = 300, My = 150 kN·m on the blast column (fcd 17.16, fyd 432):
    //  X: e = 500 + 20 + 260 = 780, x = N/(fc·400) = 87.4, As = (N·e − fc·400·x(h0 − x/2))/(fy·z) =
    //  704.6; Y: depth 400 (h0 360, z 320), e = 250 + 20 + 160 = 430, x = 58.3 < 2as': the minimum
    //  600.
    // With these bars Nu = 357 kN < N: both directions are raised by one factor until N = Nu.
    // Symmetric bars, large eccentricity: N·e = fc·b·x(h0 − x/2) + fy·As·z with N = fc·b·x
    // gives x = (h0 − e) + √((e − h0)² + 2fy·As·z/(fc·b)); x < 2as': N = fy·As·z/(e − z).
    KvCodeYear y(2010);
    const double N = 600e3;
    auto cap = [](double As, double bw, double hh, double e) {
        const double d0 = hh - 40, zz = d0 - 40;
        const double x = (d0 - e) + std::sqrt((e - d0) * (e - d0) + 2 * fyd * As * zz / (fcd * bw));
        EXPECT_LE(x, xib * d0);
        return x < 80 ? fyd * As * zz / (e - zz) : fcd * bw * x;
    };
    const double xu = N / (fcd * b);
    const double Asu = (N * 780 - fcd * b * xu * (h0 - xu / 2)) / (fyd * z);
    PJ_COLUMN_KV col;
    IniSym(col);
    col.set_value(300e6f, 0, 150e6f, 0, static_cast<float>(-N), 400, 600, 4000, 0, 0, 2, 0);
    col.PianLaYa();
    EXPECT_EQ(col.if_CJCX(), 0);
    const double nux = cap(col.Asx, 400, 600, 780), nuy = cap(col.Asy, 600, 400, 430);
    const double nu0 = fcd * A + fyd * 2 * (col.Asx + col.Asy);
    EXPECT_NEAR(1 / (1 / nux + 1 / nuy - 1 / nu0), N, 0.002 * N);
    EXPECT_NEAR(col.Asx / col.Asy, Asu / (0.0025 * A), 1e-3);
    EXPECT_GT(col.Asy, 0.0025 * A * 1.5);
}

TEST(MemberColumn, WideSectionDesignsBothDirections) {
    // A 1200×400 column (b = 1200 along X) is no wall strip unless the caller says so:
    // My = 900 kN·m bends it over its 1200 depth (h0 = 1160, z = 1120, width 400).
    // Static C30/HRB400, N = 1000 kN: ea = 1200/30 = 40, e = 900 + 40 + 560 = 1500;
    // x = N/(fc·400) = 174.8 (large eccentricity); As = (N·e − fc·400·x(h0 − x/2))/(fy·z).
    KvCodeYear y(2010);
    const double N = 1e6, fc = 14.3, x = N / (fc * 400);
    const double As = (N * 1500 - fc * 400 * x * (1160 - x / 2)) / (360 * 1120.0);
    PJ_COLUMN col;
    col.Ini(30, 3, 1, 0, 40, 1, 1, 0, 0, 0);
    col.set_value(0, 0, 900e6f, 0, -1e6f, 1200, 400, 4000, 0, 0, 2, 0);
    col.PianLaYa();
    EXPECT_NEAR(col.Asy, As, 0.5);
    EXPECT_EQ(col.bLargeY, 1);
    // the caller asks for a strip: X alone, with a note that My is not designed
    col.set_value(0, 0, 900e6f, 0, -1e6f, 1200, 400, 4000, COLUMN_STRIP, 0, 2, 0);
    col.PianLaYa();
    EXPECT_EQ(col.Asy, 0.0f);
    EXPECT_FALSE(col.MsgY.empty());
}

TEST(MemberColumn, UnsymmetricLargeEccentricity) {
    KvCodeYearMessages y(2010);
    // As' from ξb is negative, so As' = 0.2 %·A = 480; then
    // αs = (N·e − fy'·As'·z)/(fc·b·h0²), ξ = 1 − √(1 − 2αs), As = (fc·b·ξ·h0 + fy'·As' − N)/fy
    const double N = 1e6, e = 420 + 260;
    const double As1 = 0.002 * A;
    const double as = (N * e - fyd * As1 * z) / (fcd * b * h0 * h0);
    const double xi = 1 - std::sqrt(1 - 2 * as);
    const double As = (fcd * b * xi * h0 + fyd * As1 - N) / fyd; // 973.6
    PJ_COLUMN_FDC_KV col;
    IniAsym(col);
    col.set_value(400e6f, 0, 0, 0, -1e6f, 400, 600, 4000, 0, 0);
    col.PianLaYa();
    EXPECT_NEAR(col.Asx1, As1, 1e-3);
    EXPECT_NEAR(col.Asx, As, 0.5);
    EXPECT_NEAR(col.As, col.Asx, 1e-6);
}

TEST(MemberColumn, UnsymmetricSmallEccentricity) {
    KvCodeYearMessages y(2010);
    // N = 4000 kN, M = 100 kN·m: ei = 25 + 20 ≤ 0.3h0, near bars at 0.25 %·A = 600.
    // Moment about As' with σs = fy(ξ − β1)/(ξb − β1) (GB50010-2010 6.2.8) is a quadratic in x:
    //   fc·b·x²/2 − (fc·b·as' + fy·As·z/(h0(ξb − β1)))·x + fy·As·z·β1/(ξb − β1) + N·e' = 0,
    // e' = ei − h/2 + as' (negative: N lies between the layers); then
    //   As' = (N·e − fc·b·x(h0 − x/2))/(fy'·z).
    const double N = 4000e3, ei = 100e6 / N + 20, As = 0.0025 * A;
    const double ep = ei - h / 2 + 40, e = ei + h / 2 - 40;
    const double k = fyd * As * z / (xib - 0.8);
    const double qa = fcd * b / 2, qb = -fcd * b * 40 - k / h0, qc = k * 0.8 + N * ep;
    const double x = (-qb + std::sqrt(qb * qb - 4 * qa * qc)) / (2 * qa);
    const double sg = fyd * (x / h0 - 0.8) / (xib - 0.8);
    ASSERT_GT(x, xib * h0);
    ASSERT_LT(std::fabs(sg), fyd);
    const double As1 = (N * e - fcd * b * x * (h0 - x / 2)) / (fyd * z);
    PJ_COLUMN_FDC_KV col;
    IniAsym(col);
    ASSERT_GT(As1, 0.002 * A);
    col.set_value(100e6f, 0, 0, 0, -4000e3f, 400, 600, 4000, 0, 0);
    col.PianLaYa();
    EXPECT_EQ(col.bLargeX, 0);
    EXPECT_NEAR(col.Asx, As, 1e-3);
    EXPECT_NEAR(col.Asx1, As1, 1.0);
}

TEST(MemberColumn, DuctilityLimitOfLargeEccentricityUnderBlast) {
    KvCodeYearMessages y(2010);
    // N = 500 kN, M = 800 kN·m: e = 1600 + 20 + 260 = 1880; with x = ξb·h0
    // As' = (N·e − fc·b·h0²·ξb(1 − ξb/2))/(fy'·z) = 671, As = (fc·b·ξb·h0 + fy'·As' − N)/fy = 3816;
    // ρ = 1.70 % > 1.5 % and (ρ − ρ')·fy/fc = 0.35 > 0.5/[β] = 0.25 ([β] = 2, GB50038-2005 4.10)
    const double N = 500e3, e = 1880;
    const double As1 = (N * e - fcd * b * h0 * h0 * xib * (1 - 0.5 * xib)) / (fyd * z);
    const double As = (fcd * b * xib * h0 + fyd * As1 - N) / fyd;
    ASSERT_GT(As / (b * h0), 0.015);
    ASSERT_GT((As - As1) / (b * h0) * fyd / fcd, 0.25);
    PJ_COLUMN_FDC_KV col;
    IniAsym(col);
    col.set_value(800e6f, 0, 0, 0, -500e3f, 400, 600, 4000, 0, 0);
    col.PianLaYa();
    EXPECT_NEAR(col.Asx, As, 0.5);
    EXPECT_NEAR(col.Asx1, As1, 0.5);
    EXPECT_EQ(col.if_CJCX(), 1);
    EXPECT_EQ(col.bFail, 0);
    // the same section designed statically has no such limit
    PJ_COLUMN_FDC st;
    st.Ini(30, 3, 2, 0, 40);
    st.set_value(800e6f, 0, 0, 0, -500e3f, 400, 600, 4000, 0);
    st.PianLaYa();
    EXPECT_EQ(st.if_CJCX(), 0);
}

TEST(MemberColumn, DuctilityLimitCountsTheNeutralAxisDepth) {
    // N = 800 kN, M = 850 kN·m: the ξb design leaves (ρ − ρ')·fyd/fcd = 0.8ξb − N/(fcd·b·h0)
    // = 0.220 (fcd = 21.45 without the 0.8) with ρ = 1.65 %; the neutral axis is 0.220/αc
    // = 0.275 (αc = 0.8 up to C50) > 0.5/[β] = 0.25: flagged (GB50038-2005 4.10).
    KvCodeYearMessages y(2010);
    const double N = 800e3, e = 850e6 / N + 20 + 260;
    const double As1 = (N * e - fcd * b * h0 * h0 * xib * (1 - 0.5 * xib)) / (fyd * z);
    const double As = (fcd * b * xib * h0 + fyd * As1 - N) / fyd;
    ASSERT_GT(As / (b * h0), 0.015);
    const double xr = (As - As1) / (b * h0) * fyd / 21.45;
    ASSERT_LT(xr, 0.25);
    ASSERT_GT(xr / 0.8, 0.25);
    PJ_COLUMN_FDC_KV col;
    IniAsym(col);
    col.set_value(850e6f, 0, 0, 0, -800e3f, 400, 600, 4000, 0, 0);
    col.PianLaYa();
    EXPECT_NEAR(col.Asx, As, 0.5);
    EXPECT_EQ(col.if_CJCX(), 1);
    EXPECT_EQ(col.bFail, 0);
}

TEST(MemberColumn, EccentricTension) {
    KvCodeYearMessages y(2010);
    // small eccentricity (e0 = 100 ≤ h/2 − as = 260): As = N·e'/(fy·z), e' = e0 + h/2 − as' = 360;
    // As' = N·(h/2 − as − e0)/(fy·z) = 356.1, raised to the 0.25 % minimum (table 4.11.7)
    PJ_COLUMN_KV sym;
    IniSym(sym);
    sym.set_value(50e6f, 0, 0, 0, 500e3f, 400, 600, 4000, 0, 0, 2, 0);
    sym.PianLaYa();
    EXPECT_NEAR(sym.Asx, 500e3 * 360 / (fyd * z), 0.5);
    EXPECT_EQ(sym.bLargeX, 0);
    PJ_COLUMN_FDC_KV asym;
    IniAsym(asym);
    asym.set_value(50e6f, 0, 0, 0, 500e3f, 400, 600, 4000, 0, 0);
    asym.PianLaYa();
    EXPECT_NEAR(asym.Asx, 500e3 * 360 / (fyd * z), 0.5);
    EXPECT_NEAR(asym.Asx1, 0.0025 * A, 1e-3);
    // large eccentric tension, symmetric bars: As = N·e'/(fy·z), e' = 1000 + 260
    sym.set_value(200e6f, 0, 0, 0, 200e3f, 400, 600, 4000, 0, 0, 2, 0);
    sym.PianLaYa();
    EXPECT_EQ(sym.bLargeX, 1);
    EXPECT_NEAR(sym.Asx, 200e3 * 1260 / (fyd * z), 0.5);
    // large eccentric tension, unsymmetric bars: the compression zone takes the full
    // fcd = 21.45 (the 0.8 of GB50038-2005 4.10.3 belongs to compressed members).
    // N = 200 kN, M = 1000 kN·m: e = 5000 − 300 + 40 = 4740; As' from ξb < 0, so
    // As' = 0.2 %·A = 480; αs = (N·e − fy'·As'·z)/(fcd·b·h0²) = 0.31226, ξ = 0.38724
    // (x = 216.9 ≥ 2as'); As = (N + fcd·b·x + fy'·As')/fy = 5251
    const double fcT = 1.5 * 14.3, As1T = 0.002 * A;
    const double asT = (200e3 * 4740 - fyd * As1T * z) / (fcT * b * h0 * h0);
    const double xT = (1 - std::sqrt(1 - 2 * asT)) * h0;
    asym.set_value(1000e6f, 0, 0, 0, 200e3f, 400, 600, 4000, 0, 0);
    asym.PianLaYa();
    EXPECT_EQ(asym.bLargeX, 1);
    EXPECT_NEAR(asym.Asx1, As1T, 1e-3);
    EXPECT_NEAR(asym.Asx, (200e3 + fcT * b * xT + fyd * As1T) / fyd, 0.5);
}

TEST(MemberColumn, TensionBarsOfTensionMembersUnderGb50010Of2002) {
    // GB50010-2002 table 4.2.3-1 note 1 (GBJ10-89 alike): axially and small-eccentrically
    // tensioned members take fy ≤ 300; blast: γd·300. GB50010-2010 has no such limit.
    // 400×600, as = 40 (z = 520); axial N = 600 kN: Ast = N/fy;
    // small eccentricity M = 50 kN·m, N = 500 kN: As = N·(e0 + h/2 − as')/(fy·z) = N·360/(fy·520).
    struct Case {
        int year, rein, dyn;
        double fy;
    } cases[] = {{2002, 3, 0, 300}, {2002, 3, 1, 1.2 * 300}, {2010, 3, 0, 360}, {89, 2, 0, 300}};
    for (const Case &c : cases) {
        KvCodeYear y(c.year);
        std::unique_ptr<PJ_COLUMN> col;
        if (c.dyn) {
            auto k = std::make_unique<PJ_COLUMN_KV>();
            IniSym(*k);
            col = std::move(k);
        } else {
            col = std::make_unique<PJ_COLUMN>();
            col->Ini(30, c.rein, 1, 0, 40, 1, 1, 0, 0, 0);
        }
        col->set_value(0, 0, 0, 0, 600e3f, 400, 600, 4000, 0, 0, 2, 0);
        col->PianLaYa();
        EXPECT_NEAR(col->Ast, 600e3 / c.fy, 0.5) << c.year << " dyn " << c.dyn;
        col->set_value(50e6f, 0, 0, 0, 500e3f, 400, 600, 4000, 0, 0, 2, 0);
        col->PianLaYa();
        EXPECT_EQ(col->bLargeX, 0);
        EXPECT_NEAR(col->Asx, 500e3 * 360 / (c.fy * 520), 0.5) << c.year << " dyn " << c.dyn;
    }
}

TEST(MemberColumn, AxialRatioAndAxiallyLoadedSection) {
    KvCodeYearMessages y(2010);
    PJ_COLUMN_KV col;
    IniSym(col);
    // The axial-load ratio N/(fc·A) is taken on the static fc = 14.3, as the seismic
    // limits assume, also for a blast-loaded column: 2000e3/(14.3·240000) = 0.5828
    col.set_value(0, 0, 0, 0, -2000e3f, 400, 600, 4000, 0, 0, 2, 0);
    col.ZhouYaBi();
    EXPECT_NEAR(col.ZYB, 2000e3 / (14.3 * A), 1e-5);
    EXPECT_EQ(col.bZYB, 0);
    // seismic grade 2 limits a frame column to 0.75 (GB50010-2010 11.4.16):
    // N = 0.70·21.45·A is 0.70 on the dynamic fcd but 1.05 on the static fc: flagged
    PJ_COLUMN_KV sc;
    sc.Ini(30, 3, 2, 2, 40, 0.8f, 0, 1, 1, 1, 0, COLUMN_KV_MEMBER, 1.0f);
    sc.set_value(0, 0, 0, 0, static_cast<float>(-0.70 * 21.45 * A), 400, 600, 4000, 0, 0, 2, 0);
    sc.ZhouYaBi();
    EXPECT_NEAR(sc.ZYB, 0.70 * 1.5, 1e-5);
    EXPECT_EQ(sc.bZYB, 1);
    EXPECT_FALSE(sc.ZYBMsg.empty());
    // no moment: N ≤ 0.9φ(fc·A + fy'·As'), l0/b = 10 → φ = 0.98 (GB50010-2010 table 6.2.15)
    col.set_value(0, 0, 0, 0, -6000e3f, 400, 600, 4000, 0, 0, 2, 0);
    col.PianLaYa();
    EXPECT_EQ(col.bFullSection, 1);
    EXPECT_NEAR(col.Ast, (6000e3 / (0.9 * 0.98) - fcd * A) / fyd, 0.5);
    EXPECT_NEAR(col.Asx + col.Asx1, col.Ast, 1e-2);
    // a slender column (l0/b = 20, φ = 0.75) under a small moment: the axial capacity
    // 0.9φ(fc·A + fy'·As') governs all bars: (5000e3/(0.9·0.75) − 17.16·240000)/432 = 7613.4
    col.set_value(50e6f, 0, 0, 0, -5000e3f, 400, 600, 8000, 0, 0, 2, 0);
    col.PianLaYa();
    EXPECT_EQ(col.bFullSection, 0);
    EXPECT_NEAR(2 * (col.Asx + col.Asy), (5000e3 / (0.9 * 0.75) - fcd * A) / fyd, 1.0);
    // a light load: all bars at the minimum, 0.6 % − 0.1 % for HRB400 (table 4.11.7) and
    // GB50010-2010's 0.55 % for 400 MPa bars: 0.55 %
    col.set_value(0, 0, 0, 0, -1000e3f, 400, 600, 4000, 0, 0, 2, 0);
    col.PianLaYa();
    EXPECT_NEAR(col.Ast, 0.0055 * A, 1e-2);
    // a wall strip: 0.40 % (table 4.11.7, walls)
    PJ_COLUMN_FDC_KV wall;
    wall.Ini(30, 3, 1, 0, 20, 0.8f, 0, 1, COLUMN_KV_WALL, 1.0f);
    wall.set_value(0, 0, 0, 0, -500e3f, 1000, 250, 3000, 0, 0);
    wall.PianLaYa();
    EXPECT_NEAR(wall.As + wall.As1, 0.004 * 1000 * 250, 1e-2);
}

TEST(MemberColumn, StaticMinimumOfAllBarsByCodeYearAndGrade) {
    // All longitudinal bars of a compression member: GB50010-2002 9.5.1 0.6 %, 0.1 less
    // for HRB400/RRB400; GB50010-2010 8.5.1 0.60 % (300/335 MPa), 0.55 % (400), 0.50 %
    // (500); both 0.1 more from C60. A light axial load leaves all bars at the minimum.
    struct Case {
        int year, con, rein;
        double rho;
    } cases[] = {{2002, 30, 2, 0.0060}, {2002, 30, 3, 0.0050}, {2002, 30, 4, 0.0050},
                 {2002, 60, 3, 0.0060}, {2010, 30, 2, 0.0060}, {2010, 30, 3, 0.0055},
                 {2010, 30, 5, 0.0050}, {2010, 60, 3, 0.0065}};
    for (const Case &c : cases) {
        KvCodeYearMessages y(c.year);
        PJ_COLUMN col;
        col.Ini(c.con, c.rein, 1, 0, 40, 1, 1, 0, 0, 0);
        col.set_value(0, 0, 0, 0, -500e3f, 400, 600, 4000, 0, 0, 2, 0);
        col.PianLaYa();
        EXPECT_NEAR(col.Ast, c.rho * A, 1e-2) << c.year << " C" << c.con << " grade " << c.rein;
    }
}

TEST(MemberColumn, ShearWithAxialForce) {
    KvCodeYearMessages y(2010);
    // GB50010-2010 6.3.12: λ = M/(V·h0) = 400e6/(600e3·560) = 1.190;
    // Vc = 1.75/(λ+1)·ft·b·h0 + 0.07N, ft = 1.5·1.43 = 2.145 (the column's compression
    // factor 0.8 of GB50038-2005 4.10.3 is for normal sections, not shear);
    // Asv/s = (V − Vc)/(fyv·h0)
    const double ft = 1.5 * 1.43, fyv = 1.35 * 300;
    const double V = 600e3, N = 1e6;
    const double lam = 400e6 / (V * h0);
    const double Vc = 1.75 / (lam + 1) * ft * b * h0 + 0.07 * N;
    PJ_COLUMN_KV col;
    IniSym(col);
    col.set_value(400e6f, 0, 0, static_cast<float>(V), static_cast<float>(-N), 400, 600, 4000, 0, 0,
                  2, 0);
    col.LaYaJian_y();
    EXPECT_EQ(col.bShearFail, 0);
    EXPECT_NEAR(col.Avy, (V - Vc) / (fyv * h0), 1e-4);
    // a preset concrete coefficient replaces 1.75/(λ+1)
    PJ_COLUMN_KV lin;
    lin.fVcCoef = 0.5f;
    IniSym(lin);
    lin.set_value(400e6f, 0, 0, static_cast<float>(V), static_cast<float>(-N), 400, 600, 600, 0, 0,
                  2, 0);
    lin.LaYaJian_y();
    EXPECT_NEAR(lin.Avy, (V - 0.5 * ft * b * h0 - 0.07 * N) / (fyv * h0), 1e-4);
    // tension lowers the concrete share by 0.2N (6.3.14)
    col.set_value(400e6f, 0, 0, static_cast<float>(V), 200e3f, 400, 600, 4000, 0, 0, 2, 0);
    col.LaYaJian_y();
    EXPECT_NEAR(col.Avy, (V - (1.75 / (lam + 1) * ft * b * h0 - 0.2 * 200e3)) / (fyv * h0), 1e-4);
    // two directions: (Vx/Vux)² + (Vy/Vuy)² ≤ 1 after LaYaJian_xy (6.3.17)
    col.set_value(400e6f, 250e3f, 300e6f, 250e3f, static_cast<float>(-N), 400, 600, 4000, 0, 0, 2,
                  0);
    col.LaYaJian_x();
    const float ax = col.Avx;
    col.LaYaJian_y();
    const float ay = col.Avy;
    col.LaYaJian_xy(ax, ay);
    EXPECT_GE(col.Avx, ax);
    EXPECT_GE(col.Avy, ay);
    const double vux = col.fVcX + fyv * col.Avx * (b - 40),
                 vuy = col.fVcY + fyv * col.Avy * (h - 40);
    EXPECT_LE(std::pow(250e3 / vux, 2) + std::pow(250e3 / vuy, 2), 1.0 + 1e-4);
}

TEST(MemberColumn, Gb50010Of2002MagnifiesTheEccentricity) {
    // GB50010-2002 7.3.10: l0/h = 15 > 5: η = 1 + (l0/h)²·ζ1·ζ2·h0/(1400·ei) = 1.2143
    // (ζ1 = ζ2 = 1); GB50010-2010 leaves η to the Cm·ηns moment before the design.
    const double N = 1e6, ei = 420;
    const double eta = 1 + 15.0 * 15.0 * h0 / (1400 * ei);
    const double x = N / (fcd * b);
    for (int year : {2002, 2010}) {
        KvCodeYearMessages y(year);
        const double e = (year == 2002 ? eta : 1.0) * ei + 260;
        PJ_COLUMN_KV col;
        IniSym(col);
        col.set_value(400e6f, 0, 0, 0, -1e6f, 400, 600, 9000, 0, 0, 2, 0);
        col.PianLaYa();
        EXPECT_NEAR(col.Asx, (N * e - fcd * b * x * (h0 - x / 2)) / (fyd * z), 0.5) << year;
    }
}

TEST(MemberColumn, OldCodesOf89And96) {
    // A lining strip 1000×500, as = 50 (z = 400), C25, II级 bars (fy = 310), static design,
    // N = 500 kN, M = 300 kN·m, l0 = h (η = 1), symmetric bars, x < 2as' in both cases:
    //  SL/T191-96: forces ×γd = 1.2, no ea: e0 = 600, As = 1.2N·(e0 − h/2 + as')/(fy·z) = 1935.5
    //  GBJ10-89:  e0 ≥ 0.3h0 so ea = 0, no γd:                 As = N·(e0 − h/2 + as')/(fy·z) =
    //  1612.9
    struct Case {
        int year;
        double gd;
    } cases[] = {{96, 1.2}, {89, 1.0}};
    for (const Case &c : cases) {
        KvCodeYearMessages y(c.year);
        PJ_COLUMN col;
        col.Ini(25, 2, 1, 0, 50, 1, 1, 0, 0, 0);
        col.set_value(300e6f, 0, 0, 0, -500e3f, 1000, 500, 500, 0, 0, 2, 0);
        col.PianLaYa();
        EXPECT_NEAR(col.As, c.gd * 500e3 * (600 - 250 + 50) / (310 * 400.0), 0.5) << c.year;
        EXPECT_FLOAT_EQ(col.As1, col.As);
    }
}

TEST(MemberColumn, Gbj10Of89MagnifiesWithItsOwnZeta1) {
    // GBJ10-89: η = 1 + (l0/h)²·ζ1·ζ2·h0/(1400·ei), ζ1 = 0.2 + 2.7·ei/h0 ≤ 1,
    // ζ2 = 1.15 − 0.01·l0/h. Strip 1000×500, as = 50 (h0 = 450, z = 400), C25
    // (fcm = 13.5), II级 (fy = 310), l0 = 15 m (l0/h = 30, ζ2 = 0.85), N = 2700 kN,
    // e0 = 95 < 0.3h0: ea = 0.12·(135 − 95) = 4.8, ei = 99.8, ζ1 = 0.7988 (0.5fc·A/N
    // would give 1). x = N/(fcm·b) = 200 ≤ ξb·h0 = 244.9 and ≥ 2as': symmetric large
    // eccentricity, As = (N·e − fcm·b·x·(h0 − x/2))/(fy'·z), e = η·ei + h/2 − as.
    KvCodeYearMessages y(89);
    const double N = 2.7e6, ei = 95 + 0.12 * (135 - 95), hh0 = 450;
    const double z1 = 0.2 + 2.7 * ei / hh0, z2 = 1.15 - 0.01 * 30;
    const double eta = 1 + 30.0 * 30.0 * z1 * z2 * hh0 / (1400 * ei); // 2.96
    const double x = N / (13.5 * 1000);
    const double e = eta * ei + 250 - 50;
    PJ_COLUMN col;
    col.Ini(25, 2, 1, 0, 50, 1, 1, 0, 0, 0);
    col.set_value(static_cast<float>(N * 95), 0, 0, 0, static_cast<float>(-N), 1000, 500, 15000, 0,
                  0, 2, 0);
    col.PianLaYa();
    EXPECT_NEAR(col.As, (N * e - 13.5 * 1000 * x * (hh0 - x / 2)) / (310 * 400.0), 1.0);
}

TEST(MemberColumn, OldCodesAxialCapacityHasNoFactor09) {
    // GBJ10-89 / SL/T191-96: γd·N ≤ φ(fc·A + fy'·As') (the factor 0.9 came with
    // GB50010-2002). 400×400, l0 = 4 m (l0/b = 10, φ = 0.98), C25 (fc = 12.5),
    // II级 (fy' = 310), N = 3000 kN; γd = 1.2 under SL/T191-96, 1.0 under GBJ10-89.
    struct Case {
        int year;
        double gd;
    } cases[] = {{96, 1.2}, {89, 1.0}};
    for (const Case &c : cases) {
        KvCodeYearMessages y(c.year);
        PJ_COLUMN col;
        col.Ini(25, 2, 1, 0, 40, 1, 1, 0, 0, 0);
        col.set_value(0, 0, 0, 0, -3000e3f, 400, 400, 4000, 0, 0, 2, 0);
        col.PianLaYa();
        EXPECT_EQ(col.bFullSection, 1);
        EXPECT_NEAR(col.Ast, (c.gd * 3000e3 / 0.98 - 12.5 * 160000) / 310, 0.5) << c.year;
    }
}

TEST(MemberColumn, MoreMomentNeverGivesLessSteel) {
    // The tension face never gets less; under compression neither do all four faces
    // together. (Under tension the far face may drop from the 0.25 % tension minimum
    // to the 0.20 % compression minimum where large eccentricity begins.)
    KvCodeYearMessages y(2010);
    for (float N : {-3000e3f, -500e3f, 300e3f}) {
        PJ_COLUMN_FDC_KV col;
        IniAsym(col);
        float lastAs = 0, lastAll = 0;
        for (int i = 1; i <= 40; ++i) {
            col.set_value(i * 20e6f, 0, 0, 0, N, 400, 600, 4000, 0, 0);
            col.PianLaYa();
            EXPECT_GE(col.Asx + 0.5f, lastAs) << "N=" << N << " M=" << i * 20;
            lastAs = col.Asx;
            if (N < 0) {
                const float all = col.Asx + col.Asx1 + col.Asy + col.Asy1;
                EXPECT_GE(all + 0.5f, lastAll) << "N=" << N << " M=" << i * 20;
                lastAll = all;
            }
        }
    }
}

TEST(MemberColumn, BadInputIsReportedWithoutNaN) {
    KvCodeYearMessages y(2010);
    PJ_COLUMN_KV col;
    IniSym(col);
    col.set_value(100e6f, 0, 0, 100e3f, -1e6f, 400, 60, 4000, 0, 0, 2, 0); // h − 2as < 0
    col.PianLaYa();
    col.LaYaJian_y();
    EXPECT_EQ(col.if_CJCX(), 1);
    EXPECT_EQ(col.bFail, 1);
    EXPECT_TRUE(std::isfinite(col.As) && std::isfinite(col.Avy));
    ASSERT_FALSE(y.msgs.lines.empty());
    EXPECT_EQ(y.msgs.lines.front().first, 210);
    y.msgs.lines.clear();
    PJ_COLUMN bad;
    bad.Ini(30, 9, 1, 0, 40); // no grade 9
    EXPECT_EQ(y.msgs.lines.size(), 1u);
    bad.set_value(100e6f, 0, 0, 0, -1e6f, 400, 600, 4000, 0);
    bad.PianLaYa();
    EXPECT_EQ(bad.bFail, 1);
    // nor a stirrup grade 9: reported, no fall-back to the main bars
    y.msgs.lines.clear();
    PJ_COLUMN_KV sb;
    sb.Ini(30, 3, 9, 0, 40, 0.8f, 0, 1, 1, 1, 0, COLUMN_KV_MEMBER, 1.0f);
    ASSERT_EQ(y.msgs.lines.size(), 1u);
    EXPECT_EQ(y.msgs.lines.front().first, 210);
    sb.set_value(0, 0, 0, 100e3f, -1e6f, 400, 600, 4000, 0, 0, 2, 0);
    sb.LaYaJian_y();
    EXPECT_EQ(sb.Avy, 0.0f);
    EXPECT_EQ(sb.bShearFail, 1);
}

TEST(MemberColumn, ReinitialisingForShearKeepsForcesAndBars) {
    // A lining node designs the bars, initialises the object again for shear and then
    // reads both the bars and the stirrups: Ini must keep forces and results.
    KvCodeYearMessages y(2002);
    PJ_COLUMN_KV col;
    col.fVcCoef = 0.5f;
    col.Ini(30, 2, 1, 0, 50, 0.8f, 0, 1, 1, 1, 0, COLUMN_KV_LINING, 0.0f);
    col.set_value(200e6f, 0, 0, 600e3f, -800e3f, 1000, 500, 500, 0, 0, 2, 0);
    col.PianLaYa();
    const float As = col.As;
    ASSERT_GT(As, 0.0f);
    col.Ini(30, 2, 1, 0, 50, 0.8f, 0, 1, 1, 0, 0, COLUMN_KV_LINING, 0.0f);
    col.LaYaJian_y();
    EXPECT_FLOAT_EQ(col.As, As);
    EXPECT_FLOAT_EQ(col.fVcCoef, 0.5f);
    // Vc = 0.5·ft·b·h0 + 0.07N with ft = 1.43·1.5 (no compression factor in shear), h0 = 450
    const double Vc = 0.5 * 1.43 * 1.5 * 1000 * 450 + 0.07 * 800e3;
    EXPECT_NEAR(col.Avy, (600e3 - Vc) / (210 * 1.5 * 450), 1e-4); // HPB235 stirrups: 0.4330
}

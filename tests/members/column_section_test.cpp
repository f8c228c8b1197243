// Column pieces: the second-order moment of each direction by hand
// (GB50010-2010 6.2.4) and the refusal of sections not designed.
#include "members/column_section.h"
#include "tests/support/code_year.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST(ColumnSection, SecondOrderUsesEachDirectionsDepth) {
    KvCodeYear year(2010);
    // b = 900, h = 400, l0 = 6 m, N = 1000 kN, equal end moments (Cm = 1), C30.
    ZHU_PJ_STRUCT r;
    r.m_nType = 1;
    r.m_nB = 900;
    r.m_nH = 400;
    r.m_nAs = 40;
    r.m_nCon = 30;
    r.m_fL0 = 6.0f;
    r.m_fN = 1000.0f;
    r.m_fMx1 = r.m_fMx2 = 100.0f;
    r.m_fMy1 = r.m_fMy2 = 100.0f;
    float Mx = 100e6f, My = 100e6f;
    ColumnSecondOrderMoments(r, Mx, My, nullptr);
    // ηns = 1 + (l0/d)²·ζc / (1300·(M2/N + ea)/d0), ζc = min(1, 0.5·fc·A/N) = 1,
    // ea = max(20, d/30): 20 over h = 400, 30 over b = 900.
    const double N = 1e6, M2 = 100e6, l0 = 6000;
    auto eta = [&](double d, double ea) {
        return 1 + (l0 / d) * (l0 / d) / (1300 * (M2 / N + ea) / (d - 40));
    };
    EXPECT_NEAR(Mx, M2 * eta(400, 20), 1e-4 * M2);
    EXPECT_NEAR(My, M2 * eta(900, 30), 1e-4 * M2);
    // In tension the moments stay.
    r.m_fN = -500.0f;
    float Tx = 100e6f, Ty = 50e6f;
    ColumnSecondOrderMoments(r, Tx, Ty, nullptr);
    EXPECT_EQ(Tx, 100e6f);
    EXPECT_EQ(Ty, 50e6f);
    EXPECT_FLOAT_EQ(ColumnAccidentalEccentricity(900), 30.0f);
    EXPECT_FLOAT_EQ(ColumnAccidentalEccentricity(400), 20.0f);
}

TEST(ColumnSection, OnlyRectanglesAreDesigned) {
    ZHU_PJ_STRUCT r;
    std::string why;
    const struct {
        int type, ok;
        const char *word;
    } cases[] = {{1, 1, ""}, {2, 0, "工字形截面柱暂不能计算"}, {3, 0, "圆形截面柱暂不能计算"},
                 {5, 0, "截面型式有错"}};
    for (const auto &c : cases) {
        r.m_nType = c.type;
        EXPECT_EQ(ColumnSectionDesignable(r, &why), c.ok) << c.type;
        EXPECT_NE(why.find(c.word), std::string::npos) << why;
    }
}

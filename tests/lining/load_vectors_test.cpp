// Every member kind's load intensities at a stage point against a hand resolution of the pressures,
// each factored with its own combination row.
#include "lining_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {
// Checks the tangential intensity q_t and the normal intensity q_n that the lining's member
// routines return at one point of one segment. A case pairs a call on the lining with an oracle
// that works out angle, position and thickness by hand and resolves the fixture's pressures there.
// ExpectIntensities runs the call, then the oracle, and compares the two. Both sides read the
// shared fixture when they run, so its loads, section type and flags have to be set before that.
constexpr double kPi = 3.1415927;

// A closed section 6 m wide and 5 m high with every load different, and
// partial factors that differ row by row, so that a pressure taken from the
// wrong side or factored with the wrong row shows.
struct LoadVectors : ::testing::Test {
    CChenQiData sec;
    TestLining lin;
    // Kept in double for the oracles, while SetUp stores float copies in the section; the
    // tolerance in ExpectIntensities absorbs the rounding.
    const double g0 = 1.1;                                                  // γ0, ultimate
    // The oracles fix the row order: 0 self weight, 1 top rock, 2 bottom rock, 3 lateral rock, 4
    // inner water, 5 outer water, 6 crown grouting, 7 other grouting.
    const double partial[8] = {1.05, 1.1, 1.15, 1.2, 1.25, 1.3, 1.35, 1.4}; // rows 0..7
    void SetUp() override {
        lin.owner = &sec;
        // The helpers below repeat these sizes as literals (half width 3, height 5), and likewise
        // the heads, β, unit weight and extra dead load. A value changed here has to be changed
        // there too.
        lin.width = 6, lin.height = 5;
        lin.extraDeadLoad = 1.5f;
        CHeZaiCanShu &l = sec.loads;
        l.topSide = 50, l.topMiddle = 80, l.topRight = 60;
        l.bottomSide = 30, l.bottomMiddle = 40, l.bottomRight = 35;
        l.lateralLeftUpper = 20, l.lateralLeftLower = 45;
        l.lateralRightUpper = 25, l.lateralRightLower = 55;
        l.innerHead = 3, l.outerHead = 4, l.beta = 0.5f;
        l.otherGrout = 7, l.crownGrout = 15, l.crownGroutAngle = 60, l.roofGroutStart = 0.5f;
        l.unitWeight = 25;
        sec.situation.codeIndex = 1; // ψ = 1
        sec.situation.gamma0Ultimate = static_cast<float>(g0);
        for (int r = 0; r < 8; ++r)
            sec.zuhe.rows[r].partial = static_cast<float>(partial[r]);
    }
    // Ultimate state factor of one row, e.g. F(0) = 1.1 · 1.05 = 1.155.
    double F(int row) const { return g0 * partial[row]; }
    // Closed section, symmetric loads: the right half mirrors the left edge value.
    double Vert(double x, int top) const {
        const CHeZaiCanShu &l = sec.loads;
        const double e = top ? l.topSide : l.bottomSide, m = top ? l.topMiddle : l.bottomMiddle;
        const double b = 3;
        // Linear from edge to centre and back: at the top, x = 1.5 and x = 4.5 both give 65. The
        // 60 of topRight must not show up.
        return x <= b ? e + (m - e) * x / b : m + (e - m) * (x - b) / b;
    }
    double Lat(double y) const { // both sides take the left values
        const CHeZaiCanShu &l = sec.loads;
        // y counts up from the base, so the lower value stands at y = 0; y = 3 gives 20 + 25 · 2/5
        // = 30.
        return l.lateralLeftUpper + (l.lateralLeftLower - l.lateralLeftUpper) * (5 - y) / 5;
    }
    // Hydrostatic, 10 per metre of depth below the inner head of 3, and cut to zero above it so
    // that no suction arises.
    double Pin(double y) const { return y < 3 ? 10 * (3 - y) : 0; }
    // The same below the outer head of 4, reduced by β = 0.5: at y = 3 it is 5.
    double Pout(double y) const { return y < 4 ? 10 * 0.5 * (4 - y) : 0; }
    // The extra dead load of 1.5 is added to the weight of the thickness, so row 0 factors both; t
    // = 0.4 gives 11.5.
    double G(double t) const { return 25 * t + 1.5; }
    // water, self weight and grouting, factored
    double Water(double y) const { return -F(4) * Pin(y) + F(5) * Pout(y); }
};

struct Expect {
    double qt, qn;
};

// run fills a vector of six (poisoned beforehand): q_t and q_n as the oracle, the rest zero.
void ExpectIntensities(const char *name, const std::function<int(double *)> &run,
                       const std::function<Expect()> &oracle) {
    // The nines make an entry that the routine leaves unwritten fail, including the four that must
    // be zero.
    double q[6] = {9, 9, 9, 9, 9, 9};
    // A fatal failure here leaves this helper alone, so the loops in the tests go on to the next
    // case.
    ASSERT_EQ(0, run(q)) << name;
    const Expect e = oracle();
    // Relative for large intensities, but the added 1 keeps a usable bound where the expected
    // value is zero, as for a slab's q_t.
    EXPECT_NEAR(e.qt, q[0], 1e-4 * (1 + std::fabs(e.qt))) << name;
    EXPECT_NEAR(e.qn, q[1], 1e-4 * (1 + std::fabs(e.qn))) << name;
    EXPECT_EQ(0, q[2] + q[3] + q[4] + q[5]) << name;
}
} // namespace

TEST_F(LoadVectors, SlabsWallsAndCrownArches) {
    struct Case {
        const char *name;
        std::function<int(double *)> run;
        std::function<Expect()> oracle;
    };
    // The leading arguments are the number of segments, the segment counted from 0 and the stage.
    // Stage 1 is the segment's start, 2 and 3 its middle, 4 its end, so (4, 1, 2) lies at 1.5/4 of
    // the member.
    const Case cases[] = {
        {"floor slab from the centre",
         [&](double *q) {
             return lin.SlabLoadVector(4, 1, 2, {.L = 3, .t = 0.4f, .y = 0.2f}, q, 1);
         },
         [&] {
             // The floor runs from the centre to the left edge: 3 − 1.5 · 0.75 = 1.875.
             const double x = 3 - 1.5 * 0.75, y = 0.2;
             // The ground pushes the floor up while its weight pulls down, hence the minus before
             // G. The roof below has both acting the same way and adds them.
             return Expect{0, F(2) * Vert(x, 0) + Water(y) + F(7) * 7 - F(0) * G(0.4)};
         }},
        {"roof slab towards the centre",
         [&](double *q) {
             return lin.SlabLoadVector(4, 0, 3, {.L = 3, .t = 0.4f, .y = 5, .x0 = 0.2f}, q, 0);
         },
         [&] {
             const double x = 0.375 + 0.2; // beyond the grouting start 0.5
             // There is no water term because y = 5 lies above both heads.
             return Expect{0, F(1) * Vert(x, 1) + F(6) * 15 + F(0) * G(0.4)};
         }},
        {"wall traversed downwards",
         [&](double *q) {
             return lin.WallLoadVector(4, 1, 2, {.y0 = 0.5f, .L = 4, .t = 0.3f}, q, 0);
         },
         [&] {
             // Counted down from the wall's top at 4.5, which gives y = 3: exactly the inner head,
             // so the outer water alone remains, 10 · 0.5 · 1 = 5.
             const double y = 0.5 + 4 - 1.5;
             // Going downwards reverses the tangent and with it the sign of the weight in q_t; q_n
             // does not depend on the direction.
             return Expect{-F(0) * G(0.3), F(3) * Lat(y) + Water(y) + F(7) * 7};
         }},
        {"crown arch from the springing",
         [&](double *q) {
             return lin.CrownArchLoadVector(
                 4, 1, 2, {.R = 3, .t1 = 0.3f, .t2 = 0.5f, .phi = 1.2f, .y0 = 2, .x0 = 0.5f}, q, 1);
         },
         [&] {
             // From the springing the angle falls from φ: 1.2 − 0.45 = 0.75, inside the 60°
             // (1.047) of the crown grouting. The thickness runs from t1 at the start of travel to
             // t2, here 0.375.
             const double phi = 1.2f, pc = phi - 1.5 * phi / 4, t = 0.3 + 0.2 * 1.5 / 4;
             const double y = 2 + 3 * (std::cos(pc) - std::cos(phi));
             const double x = 0.5 + 3 * (std::sin(phi) - std::sin(pc));
             const double c = std::cos(pc), s = std::sin(pc);
             // Rock pressure acts on the projection of the arc, hence the cosine or sine; self
             // weight acts per length of arc and takes none.
             const double Fv = F(1) * Vert(x, 1) * c + F(0) * G(t), Fh = F(3) * Lat(y) * s;
             return Expect{s * Fv - c * Fh, c * Fv + s * Fh + F(6) * 15 + Water(y)};
         }},
        {"crown arch from the crown",
         [&](double *q) {
             return lin.CrownArchLoadVector(
                 4, 1, 2, {.R = 3, .t1 = 0.3f, .t2 = 0.5f, .phi = 1.2f, .y0 = 2, .x0 = 0.5f}, q, 0);
         },
         [&] {
             // From the crown the angle grows from 0 to 0.45, but t is again 0.375, since t1
             // belongs to the starting end in either direction.
             const double phi = 1.2f, pc = 1.5 * phi / 4, t = 0.3 + 0.2 * 1.5 / 4;
             const double y = 2 + 3 * (std::cos(pc) - std::cos(phi));
             const double x = 0.5 + 3 * std::sin(pc);
             const double c = std::cos(pc), s = std::sin(pc);
             const double Fv = F(1) * Vert(x, 1) * c + F(0) * G(t), Fh = F(3) * Lat(y) * s;
             return Expect{-(s * Fv - c * Fh), c * Fv + s * Fh + F(6) * 15 + Water(y)};
         }},
    };
    for (const Case &c : cases)
        ExpectIntensities(c.name, c.run, c.oracle);
}

TEST_F(LoadVectors, InvertCornerSideAndSideCrownArches) {
    // Float value on purpose: the same number is passed to the side arch as its end angle, so call
    // and oracle start from equal input.
    const double hp = 1.5707964f;
    struct Case {
        const char *name;
        int sectionType, open, crownFlag;
        std::function<int(double *)> run;
        std::function<Expect()> oracle;
    };
    // Bottom-type resolution: Fv = V cos − g, q_t = cos·Fh − sin·Fv.
    auto below = [&](double a, double V, double H, double t, double y, double pg) {
        // a is the slope from the horizontal. At a = 0 this is a floor, q_n = V − g plus pg and
        // water; at a = π/2 it is a wall traversed upwards, q_t = g.
        const double c = std::cos(a), s = std::sin(a);
        const double Fv = V * c - F(0) * G(t), Fh = H * s;
        return Expect{c * Fh - s * Fv, c * Fv + s * Fh + pg + Water(y)};
    };
    // Top-type resolution: Fv = V cos + g, q_t = sin·Fv − cos·Fh.
    auto above = [&](double a, double V, double H, double t, double y, double pg) {
        // The counterpart above: a = 0 gives a roof with V + g, and a = π/2 gives the same wall as
        // the bottom type, so the two agree where they meet.
        const double c = std::cos(a), s = std::sin(a);
        const double Fv = V * c + F(0) * G(t), Fh = H * s;
        return Expect{s * Fv - c * Fh, c * Fv + s * Fh + pg + Water(y)};
    };
    // For travel the other way round: the tangent reverses, the normal stays.
    auto flip = [](Expect e) { return Expect{-e.qt, e.qn}; };
    const Case cases[] = {
        {"invert arch", 3, 0, 0,
         [&](double *q) {
             return lin.InvertArchLoadVector(4, 2, 4,
                                             {.R = 2.5f, .t1 = 0.4f, .t2 = 0.6f, .phi = 1.0f}, q);
         },
         [&] {
             // Stage 4 of segment 2 is that segment's end, (2 + 1)/4 of φ = 1, so a = 0.75 and t =
             // 0.4 + 0.2 · 0.75 = 0.55.
             const double a = 0.75, y = 2.5 * (1 - std::cos(a)), x = 3 - 2.5 * std::sin(a);
             return below(a, F(2) * Vert(x, 0), F(3) * Lat(y), 0.55, y, F(7) * 7); // t at 3/4
         }},
        {"bottom corner arc", 3, 0, 0,
         [&](double *q) {
             return lin.CornerArcLoadVector(4, 1, 2, {.R = 1, .t1 = 0.4f, .t2 = 0.4f}, q, 1);
         },
         [&] {
             const double a = 1.5 * hp / 4, y = 1 - std::cos(a), x = 3 - std::sin(a);
             return below(a, F(2) * Vert(x, 0), F(3) * Lat(y), 0.4, y, F(7) * 7);
         }},
        {"top corner arc", 3, 0, 0,
         [&](double *q) {
             return lin.CornerArcLoadVector(4, 1, 2, {.R = 1, .t1 = 0.4f, .t2 = 0.4f, .y0 = 3.5f},
                                            q, 0);
         },
         [&] {
             // Here a starts at the wall's end, where the tangent is vertical, so sine and cosine
             // swap roles against the bottom corner. Grouting still comes from row 7, not the
             // crown's row 6.
             const double a = 1.5 * hp / 4, c = std::cos(a), s = std::sin(a);
             const double y = 3.5 + s, x = 3 - c;
             const double Fv = F(1) * Vert(x, 1) * s + F(0) * G(0.4), Fh = F(3) * Lat(y) * c;
             return Expect{c * Fv - s * Fh, c * Fh + s * Fv + F(7) * 7 + Water(y)};
         }},
        {"side arch rising, closed section", 3, 0, 0,
         [&](double *q) {
             return lin.SideArchLoadVector(
                 4, 1, 3, {.R = 2, .t1 = 0.4f, .t2 = 0.4f, .phi = 1.0f, .y0 = 0.5f}, q, 1, hp);
         },
         [&] {
             // The last argument is the angle at the upper end, so the arc begins at π/2 − 1 and
             // the point lies 0.375 further on. x is measured from the left edge, which the arc
             // reaches at π/2.
             const double a = (hp - 1.0) + 0.375, y = 0.5 + 2 * (std::cos(hp - 1.0) - std::cos(a));
             const double x = 2 * (std::sin(hp) - std::sin(a));
             return below(a, F(2) * Vert(x, 0), F(3) * Lat(y), 0.4, y, F(7) * 7);
         }},
        {"side arch falling, closed section", 3, 0, 0,
         [&](double *q) {
             return lin.SideArchLoadVector(
                 4, 1, 3, {.R = 2, .t1 = 0.4f, .t2 = 0.4f, .phi = 1.0f, .y0 = 0.5f}, q, 0, hp);
         },
         [&] {
             const double a = hp - 0.375, y = 0.5 + 2 * (std::cos(hp - 1.0) - std::cos(a));
             // Falling means the right-hand side, so x is mirrored in the width of 6.
             const double x = 6 - 2 * (std::sin(hp) - std::sin(a));
             return flip(below(a, F(2) * Vert(x, 0), F(3) * Lat(y), 0.4, y, F(7) * 7));
         }},
        {"side arch of an open section", 3, 1, 0,
         [&](double *q) {
             return lin.SideArchLoadVector(
                 4, 1, 3, {.R = 2, .t1 = 0.4f, .t2 = 0.4f, .phi = 1.0f, .y0 = 0.5f}, q, 1, hp);
         },
         [&] {
             const double a = (hp - 1.0) + 0.375, y = 0.5 + 2 * (std::cos(hp - 1.0) - std::cos(a));
             // An open section has no vertical pressure from below, so V is 0; everything else
             // equals the closed case.
             return below(a, 0, F(3) * Lat(y), 0.4, y, F(7) * 7);
         }},
        {"side-crown arch rising, crown member", 3, 0, 1,
         [&](double *q) {
             return lin.SideCrownArchLoadVector(
                 4, 1, 2, {.R = 3, .t1 = 0.3f, .t2 = 0.3f, .phi = 0.8f, .y0 = 3}, q, 1, 1.0f);
         },
         [&] {
             const double a = 1.0 - 0.3, y = 3 + 3 * (std::cos(a) - std::cos(1.0));
             const double x = 3 * (std::sin(1.0) - std::sin(a));
             // The crown flag picks the grouting: row 6 with 15 here, row 7 with 7 in the next
             // case, where it is off.
             return above(a, F(1) * Vert(x, 1), F(3) * Lat(y), 0.3, y, F(6) * 15);
         }},
        {"side-crown arch falling, not crown", 3, 0, 0,
         [&](double *q) {
             return lin.SideCrownArchLoadVector(
                 4, 1, 2, {.R = 3, .t1 = 0.3f, .t2 = 0.3f, .phi = 0.8f, .y0 = 3, .x0 = 2.5f}, q, 0,
                 1.0f);
         },
         [&] {
             const double a = (1.0 - 0.8) + 0.3, y = 3 + 3 * (std::cos(a) - std::cos(1.0));
             const double x = 2.5 + 3 * (std::sin(a) - std::sin(1.0 - 0.8));
             return flip(above(a, F(1) * Vert(x, 1), F(3) * Lat(y), 0.3, y, F(7) * 7));
         }},
        {"curved wall, lower quadrant", 14, 0, 0,
         [&](double *q) {
             return lin.SideArchLoadVector(
                 4, 1, 2, {.R = 2, .t1 = 0.4f, .t2 = 0.4f, .phi = 1.0f, .y0 = 0.3f}, q, 1,
                 3.1415927f);
         },
         [&] {
             // Type 14 measures its angles round the full circle, and J turns them into the slope
             // from the lowest point, 1.5π. Here J = 0.946, the same slope as in the rising side
             // arch above, with the foot at 0.3 instead of 0.5.
             const double th0 = kPi + 1.0, th = th0 - 0.375, J = std::fabs(th - 1.5 * kPi);
             const double x = 2 - 2 * std::sin(J);
             const double y = 0.3 + 2 * (std::cos(std::fabs(th0 - 1.5 * kPi)) - std::cos(J));
             return below(J, F(2) * Vert(x, 0), F(3) * Lat(y), 0.4, y, F(7) * 7);
         }},
        {"curved wall, upper quadrant, falling", 14, 0, 0,
         [&](double *q) {
             return lin.SideArchLoadVector(
                 4, 1, 2, {.R = 2, .t1 = 0.4f, .t2 = 0.4f, .phi = 0.8f, .y0 = 0.3f}, q, 0, 1.0f);
         },
         [&] {
             // In the upper quadrant J is taken from the top, π/2: 1.571 − 0.5 = 1.071. The top
             // pressure and the top-type resolution apply, and y counts from the circle's centre
             // height.
             const double th = (1.0 - 0.8) + 0.3, J = std::fabs(th - kPi / 2);
             const double x = 6 - (2 - 2 * std::sin(J)), y = 0.3 + 2 * std::cos(J);
             return flip(above(J, F(1) * Vert(x, 1), F(3) * Lat(y), 0.4, y, F(7) * 7));
         }},
    };
    for (const Case &c : cases) {
        // Set for every case, since the calls read these members when they run and a value left
        // from the case before would choose another branch.
        sec.sectionType = c.sectionType;
        lin.open = c.open;
        lin.crownGroutFlag = c.crownFlag;
        ExpectIntensities(c.name, c.run, c.oracle);
    }
}

// Hexagonal-plan shell: the generated tables against the printed sample rows
// (a coarse-mesh solution: within a few per cent on deflection and the centre
// forces), symmetry of the converged solution, and the calculation.
#include "shells/shell.h"

#include "../support/messages.h"
#include "box_recorder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Printed rows of the handbook table (points 5 corner and 15 centre).
struct HexRow {
    int table;
    float corner[2]; // S, Mxy at point 5
    float centre[6]; // deflection, Nx, Ny, S, Mx, My at point 15
};
const HexRow kRows[] = {
    {1, {-391.53f, 69.02f}, {-5.9321f, -143.25f, -143.25f, 0, 14.28f, 14.15f}},
    {2, {-243.56f, 27.37f}, {-1.5171f, -73.82f, -73.82f, 0, 1.98f, 0.98f}},
    {3, {-175.74f, 16.1f}, {-0.6212f, -45.61f, -45.61f, 0, -0.24f, -0.4f}},
    {4, {-148.7f, 11.08f}, {-0.3321f, -32.77f, -32.77f, 0, -0.15f, -0.35f}},
    {5, {-113.17f, 8.3f}, {-0.2087f, -25.57f, -25.57f, 0, 0.02f, -0.2f}},
};

TEST(HexShellTables, PrintedRowsWithinTheDocumentedTolerance) {
    for (const HexRow &r : kRows) {
        // deflection and centre membrane forces: within 5 % of the coarse-mesh print
        EXPECT_NEAR(GetHexShellCoef(r.table, 15, 1), r.centre[0], 0.05f * std::fabs(r.centre[0]))
            << r.table;
        EXPECT_NEAR(GetHexShellCoef(r.table, 15, 2), r.centre[1], 0.05f * std::fabs(r.centre[1]))
            << r.table;
        // the corner twisting moment within 5 %; the corner S is singular (mesh a/16: within 20 %)
        EXPECT_NEAR(GetHexShellCoef(r.table, 5, 7), r.corner[1], 0.05f * r.corner[1]) << r.table;
        EXPECT_NEAR(GetHexShellCoef(r.table, 5, 4), r.corner[0], 0.20f * std::fabs(r.corner[0]))
            << r.table;
        // the centre moments: small differences of the print's coarse mesh; only
        // their order of magnitude relative to q·a² (0.001·c) is compared
        EXPECT_NEAR(GetHexShellCoef(r.table, 15, 5), r.centre[4], 3.0f) << r.table;
    }
}

TEST(HexShellTables, SymmetryOfTheConvergedSolution) {
    for (int t = 1; t <= 5; ++t) {
        // centre: equal in every direction, where the print has Mx ≠ My
        EXPECT_EQ(GetHexShellCoef(t, 15, 2), GetHexShellCoef(t, 15, 3)) << t;
        EXPECT_EQ(GetHexShellCoef(t, 15, 5), GetHexShellCoef(t, 15, 6)) << t;
        // the edge: only S and Mxy
        for (int p = 1; p <= 5; ++p)
            for (int c : {1, 2, 3, 5, 6})
                EXPECT_EQ(GetHexShellCoef(t, p, c), 0) << t << " " << p << " " << c;
        // the axis through the middle of the edge: no S, no Mxy
        for (int p : {1, 6, 10, 13, 15}) {
            EXPECT_EQ(GetHexShellCoef(t, p, 4), 0) << t << " " << p;
            EXPECT_EQ(GetHexShellCoef(t, p, 7), 0) << t << " " << p;
        }
        // deflection downwards inside
        for (int p = 6; p <= 15; ++p)
            EXPECT_LT(GetHexShellCoef(t, p, 1), 0) << t << " " << p;
    }
    EXPECT_EQ(GetHexShellCoef(6, 1, 1), 0);
    EXPECT_EQ(GetHexShellCoef(1, 16, 1), 0);
}

TEST(HexShell, DefaultRecordSignsAndUnits) {
    KvMessageRecorder msgs;
    ShellBoxRecorder boxes;
    CTotalData d; // a = 5, f = 1.5, t1 = 250: f/t1 = 6, table 3
    ASSERT_EQ(d.Calculate(), 1);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_NEAR(d.R, (25 + 2.25) / 3.0, 1e-4);
    const CaculatePoint &c = d.points[14];
    // Nx = a²·c2·q·0.001/t1
    EXPECT_NEAR(c.Nx, 25 * GetHexShellCoef(3, 15, 2) * 200 * 0.001 / 0.25, 0.01);
    // w = a⁴·c1·q·0.001/D, D = 1.2·31500 MPa·1000·0.25³/12/(1 − 1/36): about 1.6 mm, in metres
    const double D = 1.2 * 31500e3 * 0.015625 / 12 / (35.0 / 36.0);
    EXPECT_NEAR(c.OMiGa, 625 * GetHexShellCoef(3, 15, 1) * 200 * 0.001 / D, 1e-7);
    EXPECT_GT(std::fabs(c.OMiGa), 0.001);
    EXPECT_LT(std::fabs(c.OMiGa), 0.003);
    EXPECT_FLOAT_EQ(c.Alfa, -0.7853982f);
    for (const CaculatePoint &p : d.points) {
        EXPECT_EQ(p.asXTop, p.asXBottom) << p.number;
        EXPECT_GE(p.asDiagTop, 0) << p.number;
    }
    // edge beam in tension from the shear flow, the reaction positive
    EXPECT_LT(d.edgeN[0], 0);
    EXPECT_GT(d.V, 0);
}

TEST(HexShell, TableChoiceAndRefusals) {
    struct Case {
        const char *name;
        float f;
        int t1, t2;
        std::vector<std::string> boxes;
        int computed;
    } cases[] = {
        {"ratio_4_03", 1.0075f, 250, 500, {}, 1},
        {"ratio_4_05", 1.0125f, 250, 500, {"无表文件"}, 0},
        {"thin_bottom", 1.5f, 250, 200, {"壳底厚度小于壳顶厚度!", "本软件不适合这种扁壳"}, 0},
        {"rise_over_limit", 2.1f, 350, 500, {"本软件不适合这种扁壳"}, 0},
    };
    for (const Case &c : cases) {
        KvMessageRecorder msgs;
        ShellBoxRecorder boxes;
        CTotalData d;
        d.computed = 1;
        d.f = c.f;
        d.t1 = c.t1;
        d.t2 = c.t2;
        d.Calculate();
        EXPECT_EQ(boxes.boxes, c.boxes) << c.name;
        EXPECT_EQ(d.computed, c.computed) << c.name;
    }
}

} // namespace

// The grid solver against closed forms: crossing beams share a load by stiffness,
// fixed-end moments, a symmetric grid, rotation in plan; singular grids and bad files.
#include "femcore.h"

#include "../support/messages.h"
#include "../support/old_solver_names.h"
#include "../support/work_dir.h"
#include "corekit.h"
#include "folderkit/scratch_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {
struct TNode {
    double x, y;
};
struct TBeam {
    int l, r, b, h;
};
struct TLoad {
    bool node;
    int target;
    double q1, q2, a, b;
}; // node: target node, q1 the force

class Grid : public KvWorkDirTest {
  protected:
    Grid() : KvWorkDirTest("kv_fem_") {}
    std::vector<TNode> nodes;
    std::vector<TBeam> beams;
    std::vector<std::vector<TLoad>> cases{{}};
    std::vector<std::pair<int, int>> fixed; // node index from 0, freedom

    void Write() {
        std::string t =
            "##  有限元计算数据文件    Ver. 1.0\n##  结点\n" + std::to_string(nodes.size()) + "\n";
        char buf[256];
        for (size_t i = 0; i < nodes.size(); ++i) {
            std::snprintf(buf, sizeof buf, "%d,%.3f,%.3f,1\n", int(i + 1), nodes[i].x, nodes[i].y);
            t += buf;
        }
        std::snprintf(buf, sizeof buf, "##  梁\n%d,%d\n", int(beams.size()), 30);
        t += buf;
        for (size_t i = 0; i < beams.size(); ++i) {
            std::snprintf(buf, sizeof buf, "%d,%d,1,%d,%d,%d,%d,0.000,0,0.000,0.000,0,0,0\n",
                          int(i + 1), int(i + 1), beams[i].l, beams[i].r, beams[i].b, beams[i].h);
            t += buf;
        }
        t += "##  板\n0,0\n##  支撑\n0,0\n##  荷载\n" + std::to_string(cases.size()) + "\n";
        for (const auto &c : cases) {
            std::string nl, bl;
            long kn = 0, kb = 0;
            for (const TLoad &l : c) {
                if (l.node) {
                    std::snprintf(buf, sizeof buf, "%ld,%d,%.2f,0.00,0.00\n", ++kn, l.target, l.q1);
                    nl += buf;
                } else {
                    std::snprintf(buf, sizeof buf, "%ld,%d,1,%.2f,%.2f,%.2f,%.2f\n", ++kb, l.target,
                                  l.q1, l.q2, l.a, l.b);
                    bl += buf;
                }
            }
            std::snprintf(buf, sizeof buf, "%08ld,%08ld,%08ld\n", kn, kb, 0L);
            t += buf + nl + bl;
        }
        t += "##  土层信息\n0\n";
        ASSERT_TRUE(KvWriteTextFile(KvRunScratchPath("yxy_js.dat"), t)); // any case
        std::string ys;
        std::snprintf(buf, sizeof buf, "%08d\n", int(fixed.size()));
        ys = buf;
        for (auto [n, f] : fixed)
            ys += std::to_string(n) + "," + std::to_string(f) + "\n";
        ASSERT_TRUE(KvWriteTextFile(KvRunScratchPath("YS.FB"), ys));
    }
    bool Run() {
        Write();
        FB_DATE d;
        YXY y;
        return d.main_date("YXY_JS.DAT", 1, 0) && y.main_yxy(0, 1000000.0, 6000, 2);
    }
    // Two crossing simply supported beams of span L, x-beam h1, y-beam h2, P at the crossing.
    void Cross(double L, int h1, int h2, double P, double angle = 0) {
        const double c = std::cos(angle), s = std::sin(angle);
        auto at = [&](double x, double y) { return TNode{c * x - s * y, s * x + c * y}; };
        nodes = {at(0, L / 2), at(L / 2, L / 2), at(L, L / 2), at(L / 2, 0), at(L / 2, L)};
        beams = {{1, 2, 250, h1}, {2, 3, 250, h1}, {4, 2, 250, h2}, {2, 5, 250, h2}};
        cases = {{{true, 2, P, 0, 0, 0}}};
        fixed = {{0, 1}, {2, 1}, {3, 1}, {4, 1}};
    }
};
} // namespace

TEST_F(Grid, CrossingBeamsShareTheLoadByStiffness) {
    KvMessageRecorder rec;
    Cross(6.0, 600, 400, 100.0);
    ASSERT_TRUE(Run());
    force_file f("FORCE.FB");
    ASSERT_TRUE(f.ok());
    ASSERT_EQ(f.read_beam(0), 1);
    // Equal deflection at the crossing: P1/P2 = EI1/EI2 = (600/400)³ (same span, same b).
    const double k1 = 216.0, k2 = 64.0, P1 = 100.0 * k1 / (k1 + k2), P2 = 100.0 - P1;
    EXPECT_NEAR(f.beam(1)[kFrMRight], P1 * 6.0 / 4, 0.01); // x-beam under the load
    EXPECT_NEAR(f.beam(2)[kFrMLeft], P1 * 6.0 / 4, 0.01);
    EXPECT_NEAR(f.beam(1)[kFrMMid], P1 * 6.0 / 8, 0.01); // linear between support and load
    EXPECT_NEAR(f.beam(3)[kFrMRight], P2 * 6.0 / 4, 0.01);
    EXPECT_NEAR(f.beam(1)[kFrMLeft], 0.0, 1e-3);    // simple support
    EXPECT_NEAR(f.beam(1)[kFrVLeft], P1 / 2, 0.01); // reaction
    EXPECT_NEAR(f.beam(1)[kFrTLeft], 0.0, 1e-3);    // no torsion by symmetry
    // Deflection P1·L³/(48EI1), E of C30 = 3.0e7 kN/m².
    const double EI1 = 3.0e7 * 0.25 * 0.216 / 12;
    EXPECT_NEAR(f.beam(1)[kFrWRight], P1 * 216.0 / (48 * EI1) * 1000, 1e-3);
}

TEST_F(Grid, RotatedGridGivesTheSameForces) {
    KvMessageRecorder rec;
    Cross(6.0, 600, 400, 100.0);
    ASSERT_TRUE(Run());
    force_file f0("FORCE.FB");
    ASSERT_EQ(f0.read_beam(0), 1);
    std::vector<float> ref(f0.beam(1), f0.beam(1) + 4 * kForceRecordSize);
    for (double deg : {90.0, 30.0}) {
        Cross(6.0, 600, 400, 100.0, deg * M_PI / 180);
        ASSERT_TRUE(Run());
        force_file f("FORCE.FB");
        ASSERT_EQ(f.read_beam(0), 1);
        for (int e = 1; e <= 4; ++e)
            for (int k : {kFrMLeft, kFrMMid, kFrMRight, kFrVLeft, kFrVRight, kFrTLeft})
                EXPECT_NEAR(f.beam(e)[k], ref[(e - 1) * kForceRecordSize + k], 0.02)
                    << deg << "° beam " << e << " field " << k;
    }
}

TEST_F(Grid, FixedEndedBeamUnderUniformLoad) {
    KvMessageRecorder rec;
    // Two elements of 3 m, 12 kN/m over both, ends fully fixed: −qL²/12 = −36, centre qL²/24 = 18.
    nodes = {{0, 0}, {3, 0}, {6, 0}};
    beams = {{1, 2, 300, 600}, {2, 3, 300, 600}};
    cases = {{{false, 1, 12, 12, 0, 3}, {false, 2, 12, 12, 0, 3}}, {{false, 1, 0, 24, 0, 3}}};
    fixed = {{0, 1}, {0, 2}, {0, 3}, {2, 1}, {2, 2}, {2, 3}};
    ASSERT_TRUE(Run());
    force_file f("FORCE.FB");
    ASSERT_EQ(f.case_count(), 2);
    ASSERT_EQ(f.read_beam(0), 1);
    EXPECT_NEAR(f.beam(1)[kFrMLeft], -36.0, 0.01);
    EXPECT_NEAR(f.beam(1)[kFrMRight], 18.0, 0.01);
    EXPECT_NEAR(f.beam(2)[kFrMRight], -36.0, 0.01);
    EXPECT_NEAR(f.beam(1)[kFrMMid], -36.0 + 36.0 * 1.5 - 12 * 1.5 * 1.5 / 2,
                0.01); // statics at 1.5 m
    EXPECT_NEAR(f.beam(1)[kFrVLeft], 36.0, 0.01);
    EXPECT_NEAR(f.beam(2)[kFrVRight], 36.0, 0.01); // end force at the right: −(−36)
    // Second case: the ramp 0 → 24 kN/m over the first 3 m; total load 36 kN.
    ASSERT_EQ(f.read_beam(1), 1);
    EXPECT_NEAR(f.beam(1)[kFrVLeft] + f.beam(2)[kFrVRight], 36.0, 0.01);
}

TEST_F(Grid, SymmetricGridCentreMoment) {
    KvMessageRecorder rec;
    // Beams at the thirds of a 9 m square, simply supported at their ends, P = 30 kN at
    // each of the four crossings: by symmetry each beam takes P/2 at its two thirds,
    // no torsion, and M between the loads = (P/2)·L/3 = 45 kN·m.
    const double L = 9;
    nodes.clear();
    beams.clear();
    fixed.clear();
    auto node = [&](double x, double y) {
        nodes.push_back({x, y});
        return int(nodes.size());
    };
    int cross[2][2];
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            cross[i][j] = node(L / 3 * (i + 1), L / 3 * (j + 1));
    cases = {{}};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            cases[0].push_back({true, cross[i][j], 30, 0, 0, 0});
    for (int j = 0; j < 2; ++j) { // x-beams
        const int a = node(0, L / 3 * (j + 1)), b = node(L, L / 3 * (j + 1));
        fixed.push_back({a - 1, 1}), fixed.push_back({b - 1, 1});
        beams.push_back({a, cross[0][j], 250, 500});
        beams.push_back({cross[0][j], cross[1][j], 250, 500});
        beams.push_back({cross[1][j], b, 250, 500});
    }
    for (int i = 0; i < 2; ++i) { // y-beams
        const int a = node(L / 3 * (i + 1), 0), b = node(L / 3 * (i + 1), L);
        fixed.push_back({a - 1, 1}), fixed.push_back({b - 1, 1});
        beams.push_back({a, cross[i][0], 250, 500});
        beams.push_back({cross[i][0], cross[i][1], 250, 500});
        beams.push_back({cross[i][1], b, 250, 500});
    }
    ASSERT_TRUE(Run());
    force_file f("FORCE.FB");
    ASSERT_EQ(f.read_beam(0), 1);
    for (int e : {2, 5, 8, 11}) {
        EXPECT_NEAR(f.beam(e)[kFrMMid], 45.0, 0.01) << e;
        EXPECT_NEAR(f.beam(e)[kFrTLeft], 0.0, 0.01) << e;
    }
}

TEST_F(Grid, MechanismStopsWithCode301) {
    KvMessageRecorder rec;
    nodes = {{0, 0}, {3, 0}, {6, 0}};
    beams = {{1, 2, 300, 600}, {2, 3, 300, 600}};
    cases = {{{true, 2, 10, 0, 0, 0}}};
    fixed = {{0, 1}}; // one vertical support: the beam turns about it
    EXPECT_FALSE(Run());
    EXPECT_EQ(JS_ERROR_CODE, 301);
    EXPECT_FALSE(force_file("FORCE.FB").ok()); // no forces left behind
}

TEST_F(Grid, BadModelFilesNameTheLine) {
    struct Case {
        const char *name;
        std::string find, replace;
        std::string says = std::string(); // besides the file and the line
    } cases[] = {
        {"node out of range", "1,1,1,2,", "1,1,1,9,"},
        {"load past the beam end", ",0.00,3.00\n", ",0.00,3.50\n"},
        {"negative load count", "00000000,00000001", "-0000001,00000001"},
        {"no number", "##  结点\n3", "##  结点\nx"},
        // A beam line has 14 fields of at most 40 bytes: 574 bytes with their commas;
        // the zeros fill the sixth field of the first beam "1,1,1,1,2,…".
        {"line longer than the format", "1,1,1,2,", "1,1,1,2," + std::string(600, '0'),
         "行长超过574字节（在第6个字段）"},
    };
    nodes = {{0, 0}, {3, 0}, {6, 0}};
    beams = {{1, 2, 300, 600}, {2, 3, 300, 600}};
    this->cases = {{{false, 1, 12, 12, 0, 3}}};
    fixed = {{0, 1}, {2, 1}};
    for (const auto &c : cases) {
        Write();
        std::string t;
        ASSERT_TRUE(KvReadTextFile(KvRunScratchPath("yxy_js.dat"), t));
        const size_t at = t.find(c.find);
        ASSERT_NE(at, std::string::npos) << c.name;
        t.replace(at, c.find.size(), c.replace);
        ASSERT_TRUE(KvWriteTextFile(KvRunScratchPath("yxy_js.dat"), t));
        KvMessageRecorder rec;
        FB_DATE d;
        EXPECT_EQ(d.main_date("YXY_JS.DAT", 1, 0), 0) << c.name;
        ASSERT_EQ(rec.lines.size(), 1u) << c.name;
        EXPECT_EQ(rec.lines[0].first, 301);
        EXPECT_NE(rec.lines[0].second.find("YXY_JS.DAT 第"), std::string::npos)
            << rec.lines[0].second;
        EXPECT_NE(rec.lines[0].second.find(c.says), std::string::npos) << rec.lines[0].second;
    }
}

TEST_F(Grid, ForceFileReaderRefusesDamagedFiles) {
    KvMessageRecorder rec;
    Cross(6.0, 600, 400, 100.0);
    ASSERT_TRUE(Run());
    std::string bytes;
    ASSERT_TRUE(KvReadBinaryFile(KvRunScratchPath("FORCE.FB"), bytes));
    force_file ok("FORCE.FB");
    EXPECT_EQ(ok.beam_count(), 4);
    EXPECT_EQ(ok.read_beam(1), 0); // one case only
    EXPECT_EQ(ok.beam(1), nullptr);
    ASSERT_TRUE(KvWriteBinaryFile(KvRunScratchPath("FORCE.FB"), bytes.substr(0, bytes.size() - 4)));
    EXPECT_FALSE(force_file("FORCE.FB").ok());
    std::string nan = bytes;
    const float bad = NAN;
    std::memcpy(&nan[16 + 4 * kFrMMid], &bad, 4);
    ASSERT_TRUE(KvWriteBinaryFile(KvRunScratchPath("FORCE.FB"), nan));
    force_file f("FORCE.FB");
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.read_beam(0), 0);
}

// The run's own files go from its private folder; the project's files of
// those names, and of the names older solvers wrote, are no run's and stay.
TEST_F(Grid, ScratchFilesGoFromTheRunsOwnFolder) {
    std::vector<std::string> project = {"force.fb", "YS.FB", "STRUC_LD.FB", "YXY_JS.DAT"};
    project.insert(project.end(), std::begin(kOldSolverNames), std::end(kOldSolverNames));
    for (const std::string &name : project)
        WriteRaw(G_strWorkPath + name, std::string("the project's ") + name + "\n");
    for (const char *name : {"FORCE.FB", "YS.FB", "YXY_JS.DAT", "STRUC_LD.FB"})
        ASSERT_TRUE(KvWriteTextFile(KvRunScratchPath(name), "the run's\n"));
    EXPECT_EQ(RemoveFemTempFiles(), 1);
    for (const char *name : {"FORCE.FB", "YS.FB", "YXY_JS.DAT", "STRUC_LD.FB"})
        EXPECT_FALSE(if_file_exist(KvRunScratchPath(name).c_str())) << name;
    for (const std::string &name : project)
        EXPECT_EQ(ReadRaw(G_strWorkPath + name), std::string("the project's ") + name + "\n");
}

TEST_F(Grid, ModelFileOfSeveralMegabytes) {
    KvMessageRecorder rec;
    // 6 m simply supported beam in 200 elements, each loaded by 400 lines of
    // 0.03 kN/m (12 kN/m in all): 80 000 load lines, read in several chunks.
    // Midspan qL²/8 = 54 kN·m, end shear qL/2 = 36 kN.
    const int n = 200;
    nodes.clear();
    beams.clear();
    for (int i = 0; i <= n; ++i)
        nodes.push_back({6.0 * i / n, 0});
    for (int i = 1; i <= n; ++i)
        beams.push_back({i, i + 1, 300, 600});
    cases = {{}};
    for (int e = 1; e <= n; ++e)
        for (int k = 0; k < 400; ++k)
            cases[0].push_back({false, e, 0.03, 0.03, 0, 0.03});
    fixed = {{0, 1}, {0, 3}, {n, 1}, {n, 3}};
    ASSERT_TRUE(Run());
    force_file f("FORCE.FB");
    ASSERT_EQ(f.read_beam(0), 1);
    EXPECT_NEAR(f.beam(n / 2)[kFrMRight], 54.0, 0.05);
    EXPECT_NEAR(f.beam(1)[kFrVLeft], 36.0, 0.05);
    EXPECT_NEAR(f.beam(n)[kFrVRight], 36.0, 0.05);
}

TEST_F(Grid, UnequalElementsAndSkippedNodesSolveAsFixedEndedBeams) {
    // Two separate beams of 12 m with fixed ends under 10 kN/m: beam A in 240
    // elements of 0.04, 0.05 and 0.06 m in turn, beam B 1 m beside it in 80 elements
    // of 0.15 m, its nodes beside every third node of A (the others are missing).
    // Large enough for the equations to be split and ordered in parts; laid along
    // the axes and turned by atan(3/4) (the other ordering), where the coordinates
    // stay exact to 0.001 m. Closed form at every node: M = q·x·(L − x)/2 − qL²/12,
    // V = q·(L/2 − x).
    const double q = 10, L = 12, c = 0.8, s = 0.6;
    for (bool turned : {false, true}) {
        KvMessageRecorder rec;
        auto at = [&](double x, double y) {
            return turned ? TNode{c * x - s * y, s * x + c * y} : TNode{x, y};
        };
        nodes.clear();
        beams.clear();
        cases = {{}};
        std::vector<double> xa{0}, xb{0};
        for (int i = 0; i < 240; ++i)
            xa.push_back(xa.back() + 0.04 + 0.01 * (i % 3));
        for (int i = 0; i < 80; ++i)
            xb.push_back(xa[3 * (i + 1)]);
        for (double x : xa)
            nodes.push_back(at(x, 0));
        for (double x : xb)
            nodes.push_back(at(x, 1));
        const int nA = int(xa.size());
        for (int i = 1; i < nA; ++i)
            beams.push_back({i, i + 1, 250, 500});
        for (int i = 1; i < int(xb.size()); ++i)
            beams.push_back({nA + i, nA + i + 1, 250, 500});
        for (size_t e = 1; e <= beams.size(); ++e) {
            const TNode &a = nodes[beams[e - 1].l - 1], &b = nodes[beams[e - 1].r - 1];
            cases[0].push_back({false, int(e), q, q, 0, std::hypot(b.x - a.x, b.y - a.y)});
        }
        fixed.clear();
        for (int n : {0, nA - 1, nA, int(nodes.size()) - 1})
            for (int f = 1; f <= 3; ++f)
                fixed.push_back({n, f});
        ASSERT_TRUE(Run()) << (rec.lines.empty() ? "" : rec.lines[0].second);
        force_file f("FORCE.FB");
        ASSERT_EQ(f.read_beam(0), 1);
        for (size_t e = 1; e <= beams.size(); ++e) {
            const double x = e < size_t(nA) ? xa[e - 1] : xb[e - nA];
            EXPECT_NEAR(f.beam(int(e))[kFrMLeft], q * x * (L - x) / 2 - q * L * L / 12, 0.01)
                << turned << " beam " << e;
            EXPECT_NEAR(f.beam(int(e))[kFrVLeft], q * (L / 2 - x), 0.01) << turned << " beam " << e;
        }
    }
}

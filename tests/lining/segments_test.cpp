// The segment check of the spring iteration: β·h of a member's segments, the
// count it advises, the table of sections that fixes its limit, the warning in
// the report and the message window, and the failures that too few segments
// cause.
#include "lining/chenqidata0.h"
#include "lining/chenqijisuan.h"
#include "lining/chenqiresult.h"
#include "lining/shapes/shapes.h"
#include "lining_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {
const char *const kAdvice = "计算分段数不足";

// Node forces of every member table of a report: per table, (N, M) per node.
std::vector<std::vector<std::pair<double, double>>> NodeForces(std::string rep) {
    const std::string end = "%%%VornkaiScript]%%%";
    for (size_t p; (p = rep.find(end)) != std::string::npos;)
        rep.replace(p, end.size(), "\n");
    std::vector<std::vector<std::pair<double, double>>> tables;
    std::istringstream is(rep);
    std::string line;
    while (std::getline(is, line)) {
        int i = 0;
        double N = 0, Q = 0, M = 0, U = 0;
        if (std::sscanf(line.c_str(), "%d %lf %lf %lf %lf", &i, &N, &Q, &M, &U) != 5)
            continue;
        if (i == 0)
            tables.emplace_back();
        if (!tables.empty() && static_cast<int>(tables.back().size()) == i)
            tables.back().emplace_back(N, M);
    }
    return tables;
}

// Largest difference of N and of M at the common nodes of a run of n and of
// 4n segments, each in per cent of the largest |N| and |M| of the finer run.
struct Agreement {
    bool comparable = false;
    double n = 0, m = 0;
};
Agreement Compare(const std::string &coarse, const std::string &fine, int n) {
    const auto a = NodeForces(coarse), b = NodeForces(fine);
    Agreement g;
    if (a.empty() || a.size() != b.size())
        return g;
    double maxN = 0, maxM = 0, dN = 0, dM = 0;
    for (size_t k = 0; k < a.size(); ++k) {
        if (static_cast<int>(a[k].size()) != n + 1 || static_cast<int>(b[k].size()) != 4 * n + 1)
            return g;
        for (const auto &v : b[k])
            maxN = std::max(maxN, std::fabs(v.first)), maxM = std::max(maxM, std::fabs(v.second));
        for (int i = 0; i <= n; ++i) {
            dN = std::max(dN, std::fabs(a[k][i].first - b[k][4 * i].first));
            dM = std::max(dM, std::fabs(a[k][i].second - b[k][4 * i].second));
        }
    }
    g.comparable = maxN > 0 && maxM > 0;
    g.n = 100 * dN / maxN, g.m = 100 * dM / maxM;
    return g;
}

// The section's report with n segments and an iteration limit.
std::string ReportWith(CChenQiData &sec, int n, int iterations) {
    sec.traceOn = 0;
    sec.segmentsPerMember = n;
    sec.GetLining()->maxIterations = iterations;
    MessageLog log; // the progress lines stay out of the test's output
    const CalcRun r = RunCalculation(sec);
    JS_ERROR_CODE = 0;
    EXPECT_EQ(0, r.rc) << n;
    return r.report;
}

// A section of the table: its shape type and what differs from the default.
struct SectionCase {
    const char *name;
    int type;
    std::function<void(CChenQiData &)> set;
    int n; // segments: the count the check advises for it at 10, or the default 10
};

// The straight-wall arch (type 3) with the crown's half angle in degrees.
void Crown(CChenQiData &s, float degrees) {
    s.sectionType = 3;
    s.chengMen.crownHalfAngle = degrees;
}
void Ring(CChenQiData &s, float t, float k) {
    s.yuanXing.ringThickness = t, s.yuanXing.ringSpring = k;
}
void PortalGround(CChenQiData &s, float k) {
    CLining_ChengMenDongXing &p = s.chengMen;
    p.floorSpring = p.wallSpring = p.crownSpring = k;
}
} // namespace

// β = (k/4EI)^¼ for a strip of unit width: k = 16 MN/m³, E = 3 MPa and t = 1 m
// give 4EI = 1 and β = 2 /m, so a 5 m member in 10 segments has βh = 1.
TEST(SegmentBetaH, CharacteristicLengthOfTheGround) {
    EXPECT_NEAR(1.0, SegmentBetaH(5, 10, 16, 1, 3), 1e-6);
    EXPECT_NEAR(0.5, SegmentBetaH(5, 20, 16, 1, 3), 1e-6);
    // the thinnest section governs: t/2 gives I/8, β·8^¼
    EXPECT_NEAR(std::pow(8.0, 0.25), SegmentBetaH(5, 10, 16, 0.5f, 3), 1e-6);
    EXPECT_EQ(0, SegmentBetaH(5, 10, 0, 1, 3)); // no spring
    EXPECT_EQ(0, SegmentBetaH(5, 0, 16, 1, 3));
}

// The advised count is the smallest that brings every member to the limit
// (β·h falls as 1/n), never below 2; beyond 100 the advice says 100 and the
// β·h left there. The iteration limit is advised where the count grows
// (two passes per doubling on top of the passes used) and the limit set is
// below it, and at twice the limit where the run did not converge.
TEST(SegmentAdvice, CountAndIterationsFromTheMembers) {
    auto chainOf = [](std::vector<double> betaH, int n) {
        LiningChain c;
        LiningChainMember m;
        m.n = n, m.segmentLength = 1, m.radius = 2;
        c.members.assign(betaH.size(), m); // one member for each βh
        c.report.betaH = betaH;
        return c;
    };
    struct Row {
        std::vector<double> betaH;
        int n, passes, converged, limit;
        int member, segments, beyond, iterations;
        double atMax;
    } rows[] = {
        {{0.3, 0.5}, 10, 3, 1, 10, -1, 0, 0, 0, 0},       // at the limit: fine
        {{0.3, 3.8, 1.0}, 10, 8, 1, 10, 1, 76, 0, 14, 0}, // 8 + 2·3 passes
        {{0.6, 0.2}, 10, 3, 1, 10, 0, 12, 0, 0, 0},       // 3 + 2 passes within 10
        {{0.6}, 1, 3, 1, 10, 0, 2, 0, 0, 0},              // never below 2
        {{7.5, 0.1}, 10, 4, 0, 10, 0, 100, 1, 20, 0.75},  // not converged: 2 × limit
        {{7.5}, 10, 4, 0, 100, 0, 100, 1, 0, 0.75},       // the table's largest limit
    };
    for (const Row &r : rows) {
        const LiningChain c = chainOf(r.betaH, r.n);
        const SegmentAdvice a = AdviseSegments(c, r.passes, r.converged, r.limit);
        EXPECT_EQ(r.member, a.member) << r.segments;
        if (r.member < 0) {
            EXPECT_TRUE(SegmentAdviceText(c, a).empty());
            continue;
        }
        EXPECT_EQ(r.segments, a.segments);
        EXPECT_EQ(r.beyond, a.beyondRange) << r.segments;
        EXPECT_EQ(r.iterations, a.iterations) << r.segments;
        EXPECT_NEAR(r.atMax, a.betaHAtMax, 1e-9) << r.segments;
        const std::string text = SegmentAdviceText(c, a);
        char count[64];
        std::snprintf(count, sizeof count, "建议分段数不少于 %d", r.segments);
        EXPECT_NE(std::string::npos, text.find(count)) << text;
        EXPECT_EQ(r.beyond != 0, text.find("请检查围岩弹性抗力系数及构件尺寸") != std::string::npos)
            << text;
        EXPECT_EQ(r.iterations != 0, text.find("计算迭代次数建议不少于") != std::string::npos)
            << text;
    }
}

// The table that fixes the limit: sections at (or, coarse, near) the limit
// agree within 2 % of their largest N and M with the same section at four
// times the segments, and carry no advice. Each row prints its figures.
TEST(SegmentLimit, SectionsUnderTheLimitAgreeWithFourTimesTheSegments) {
    const std::vector<SectionCase> table = {
        {"crown 90°", 3, [](CChenQiData &s) { Crown(s, 90); }, 10},
        {"crown 120°", 3, [](CChenQiData &s) { Crown(s, 120); }, 11},
        {"crown 150°", 3, [](CChenQiData &s) { Crown(s, 150); }, 24},
        {"crown 170°", 3, [](CChenQiData &s) { Crown(s, 170); }, 76},
        {"ring t 0.05 m", 0, [](CChenQiData &s) { Ring(s, 0.05f, 500); }, 76},
        {"ring t 1.0 m", 0, [](CChenQiData &s) { Ring(s, 1.0f, 500); }, 8},
        {"ring t 0.3 m, k 5e4", 0, [](CChenQiData &s) { Ring(s, 0.3f, 5e4f); }, 62},
        {"portal k 5 (soft)", 3, [](CChenQiData &s) { PortalGround(s, 5); }, 10},
        {"portal k 5000", 3, [](CChenQiData &s) { PortalGround(s, 5000); }, 16},
        {"portal k 5e4 (stiff)", 3, [](CChenQiData &s) { PortalGround(s, 5e4f); }, 29},
    };
    for (const SectionCase &c : table) {
        CChenQiData sec;
        sec.sectionType = c.type;
        c.set(sec);
        const std::string coarse = ReportWith(sec, c.n, kChenQiMaxIterations);
        const std::string fine = ReportWith(sec, 4 * c.n, 2 * kChenQiMaxIterations);
        EXPECT_EQ(std::string::npos, coarse.find(kAdvice)) << c.name;
        const Agreement g = Compare(coarse, fine, c.n);
        ASSERT_TRUE(g.comparable) << c.name;
        std::printf("%-24s n %3d: N within %.2f %%, M within %.2f %% of 4n\n", c.name, c.n, g.n,
                    g.m);
        EXPECT_LE(g.n, 2.0) << c.name;
        EXPECT_LE(g.m, 2.0) << c.name;
    }
}

// Crown 170° at the default 10 segments: R = 3 m / sin 10° = 17.276 m, an arc
// of 17.276 × 2.9671 = 51.26 m in segments of 5.126 m against 1/β = 1.349 m
// (β = (500 / (4 · 23000 · 0.6³/12))^¼), βh = 3.80. The run still computes, and under the member
// tables the report says in red which member is too coarse, its βh, the count that brings it to the
// limit and, as 8 passes at 10 segments leave too few for 76 within 10, the iteration limit; the
// message window says the same. That count and limit give a converged run without advice.
TEST(SegmentAdvice, CoarseCrownWarnsUnderTheResults) {
    CChenQiData sec;
    Crown(sec, 170);
    sec.traceOn = 0;
    sec.segmentsPerMember = 10;
    MessageLog log;
    const CalcRun r = RunCalculation(sec);
    JS_ERROR_CODE = 0;
    ASSERT_EQ(0, r.rc);
    const std::string text =
        "计算分段数不足: 构件 第3个(圆弧, 长51.26m) 分段长度与围岩特征长度之比 "
        "βh = 3.80 , 建议分段数不少于 76；计算迭代次数建议不少于 14！";
    const size_t at = r.report.find(text);
    ASSERT_NE(std::string::npos, at) << r.report;
    EXPECT_GT(at, r.report.rfind("顶拱(从拱脚向拱顶等分10段)"));
    EXPECT_NE(std::string::npos, r.report.rfind("TextStyle=255", at)); // red
    EXPECT_GT(r.report.rfind("TextStyle=255", at), r.report.rfind("\n10 ", at));
    int told = 0;
    for (const auto &m : log.msgs)
        told += m.first == 0 && m.second == text;
    EXPECT_EQ(1, told);

    CChenQiData fine;
    Crown(fine, 170);
    const std::string rep = ReportWith(fine, 76, 14);
    EXPECT_EQ(std::string::npos, rep.find(kAdvice));
    EXPECT_NE(std::string::npos, rep.find("达到各点设定抗力条件和法向位移一致"));
}

// A ring 0.02 m thick (βh 7.5 at 10 segments) needs 150: the advice stops at
// the table's 100, says what βh is left there and points to the springs and
// sizes.
TEST(SegmentAdvice, BeyondTheLargestCountPointsToSpringsAndSizes) {
    CChenQiData sec;
    sec.sectionType = 0;
    Ring(sec, 0.02f, 500);
    const std::string rep = ReportWith(sec, 10, 10);
    EXPECT_NE(std::string::npos,
              rep.find("βh = 7.46 , 建议分段数不少于 100；分段数为100时 βh "
                       "仍为0.75，超过限值0.5，请检查围岩弹性抗力系数及构件尺寸"))
        << rep;
}

// No default section of the fifteen shapes warns.
TEST(SegmentAdvice, DefaultSectionsDoNotWarn) {
    for (int type = 0; type < 15; ++type) {
        CChenQiData sec;
        sec.sectionType = type;
        MessageLog log;
        const std::string rep = ReportWith(sec, 10, 10);
        EXPECT_EQ(std::string::npos, rep.find(kAdvice)) << type;
        for (const auto &m : log.msgs)
            EXPECT_EQ(std::string::npos, m.second.find(kAdvice)) << type;
    }
}

// Crown 179° (R = 172 m, an arc of 537 m): at 10 segments (βh 39.8) the
// segment matrices grow as e^βh past double precision and the system is
// singular; the message says the segments are too few, with the count, and not
// that the sizes are wrong. At 20 segments the same section computes.
TEST(SegmentAdvice, SingularSystemOfTooFewSegmentsSaysSo) {
    CChenQiData sec;
    Crown(sec, 179);
    sec.traceOn = 0;
    sec.segmentsPerMember = 10;
    MessageLog log;
    const CalcRun r = RunCalculation(sec);
    JS_ERROR_CODE = 0;
    EXPECT_EQ(-1, r.rc);
    EXPECT_NE(std::string::npos, r.report.find("第1次计算方程组奇异，无法求解"));
    EXPECT_NE(std::string::npos, r.report.find("建议分段数不少于 100；分段数为100时 βh 仍为3.98"));
    ASSERT_EQ(1, log.Count(201));
    for (const auto &m : log.msgs) {
        if (m.first == 201) {
            EXPECT_EQ(0u, m.second.find("衬砌计算的方程组奇异，无法求解！计算分段数不足"))
                << m.second;
            EXPECT_EQ(std::string::npos, m.second.find("构件尺寸有误"));
        }
        EXPECT_FALSE(m.first == 0 && m.second.find(kAdvice) != std::string::npos); // said once
    }
    CChenQiData finer;
    Crown(finer, 179);
    ReportWith(finer, 20, 10);
}

// Mechanisms of the lining module's sections (the section as the module builds
// it for a situation, computed on its own). Where springs came off after the
// pass with every spring on, too coarse a division had left too few of them:
// the message names the segments, and the advised count computes without a
// mechanism. Where the pass with every spring on already moved the whole
// lining away from the ground (curved wall, stiff ground, nuclear loads), no
// count cures it, and the message keeps pointing to the supports and springs.
TEST(SegmentAdvice, MechanismNamesTheSegmentsOnlyWhereMoreCureIt) {
    struct Row {
        const char *name;
        int kind, situation;
        float E, k;
        bool segmentsCause;
        int advised; // segments that cure it; 0: the mechanism stays at 40
    } rows[] = {
        {"invert arch, k 1e5", 2, 2, 23000, 1e5f, true, 39},
        {"floor slab, E 1 MPa", 1, 1, 1, 500, true, 100},
        {"invert arch, E 1 MPa", 2, 1, 1, 500, true, 100},
        {"curved wall, k 1e4", 3, 1, 23000, 1e4f, false, 0},
    };
    for (const Row &row : rows) {
        auto run = [&](int n, MessageLog &) { // the log collects while it lives
            CChenQiData0 in;
            in.sectionKind = row.kind;
            in.E = row.E;
            in.crownSpring = in.wallSpring = in.invertSpring = row.k;
            in.segments = n;
            ModuleSection module(in);
            CChenQiData sec;
            module.calc.BuildSection(&in, &sec, row.situation);
            sec.situationNumber = 0; // on its own
            sec.resultRecord = nullptr;
            sec.traceOn = 0;
            RunCalculation(sec);
            JS_ERROR_CODE = 0;
        };
        MessageLog coarse;
        run(10, coarse);
        ASSERT_EQ(1, coarse.Count(101)) << row.name;
        for (const auto &m : coarse.msgs)
            if (m.first == 101) {
                EXPECT_EQ(row.segmentsCause, m.second.find(kAdvice) != std::string::npos)
                    << row.name << m.second;
                EXPECT_EQ(!row.segmentsCause,
                          m.second.find("请检查支座及围岩弹抗条件") != std::string::npos)
                    << row.name;
            }
        MessageLog finer;
        run(row.advised ? row.advised : 40, finer);
        EXPECT_EQ(row.advised ? 0 : 1, finer.Count(101)) << row.name;
    }
}

// The check of the segment count: a run against the same section at four
// times the segments, the count and pass limit it advises (each computed), the
// warning in the report and the message window, and the failures that too few
// segments cause.
#include "lining/chenqidata0.h"
#include "lining/chenqijisuan.h"
#include "lining/chenqiresult.h"
#include "lining/shapes/shapes.h"
#include "lining_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {
const char *const kAdvice = "计算分段数不足";
const char *const kCheck = "计算分段数"; // every line of the check

// Node forces of every member table of a report: per table, (N, M) per node.
std::vector<std::vector<std::pair<double, double>>> NodeForces(const std::string &rep) {
    const std::string end = "%%%VornkaiScript]%%%";
    std::string text; // every script end on a line of its own
    for (size_t from = 0;;) {
        const size_t p = rep.find(end, from);
        text.append(rep, from, p == std::string::npos ? std::string::npos : p - from);
        if (p == std::string::npos)
            break;
        text += '\n';
        from = p + end.size();
    }
    std::vector<std::vector<std::pair<double, double>>> tables;
    std::istringstream is(text);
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
// Top pressure 150 kPa, sides 30 kPa above and 50 kPa below, self weight.
void ArchLoads(CChenQiData &s) {
    CHeZaiCanShu &l = s.loads;
    l.topSide = l.topMiddle = l.topRight = 150;
    l.lateralLeftUpper = l.lateralRightUpper = 30;
    l.lateralLeftLower = l.lateralRightLower = 50;
    l.selfWeightOn = 1;
}
void LoadedCrown(CChenQiData &s, float degrees) {
    Crown(s, degrees);
    ArchLoads(s);
}

// The count and pass limit that a warning advises; 0, 0 without advice.
std::pair<int, int> Advised(const std::string &text) {
    const char *const key = "建议分段数取 ";
    const size_t at = text.find(key);
    int n = 0, passes = 0;
    if (at != std::string::npos && std::sscanf(text.c_str() + at + std::strlen(key),
                                               "%d、计算迭代次数取 %d", &n, &passes) != 2)
        n = passes = 0;
    return {n, passes};
}

// The check's line in a report (from its key to the end of the line).
std::string CheckLine(const std::string &report) {
    const size_t at = report.find(kCheck);
    return at == std::string::npos ? std::string() : report.substr(at, report.find('\n', at) - at);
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

// The shared nodes of a run of one segment and of four, two members: node i
// of the coarse run meets node 4i of the fine one; the shares are of the fine
// run's largest |M| (8) and |N| (20), wherever they lie.
TEST(SegmentCheck, ComparesTheSharedNodesAgainstTheFinerRunsLargestForces) {
    auto node = [](std::vector<double> &v, double N, double M) {
        v.insert(v.end(), {N, 0, M, 0, 0, 0});
    };
    std::vector<double> coarse, fine;
    node(coarse, 10, 1), node(coarse, 12, 2); // member 1, nodes 0 and 1
    node(coarse, 5, 4), node(coarse, 6, 0);   // member 2
    for (int i = 0; i <= 4; ++i)
        node(fine, i == 0 ? 10 : i == 4 ? 12.2 : 20, i == 2 ? -8 : i == 0 ? 1 : 2);
    for (int i = 0; i <= 4; ++i)
        node(fine, i == 0 ? 5 : 6, i == 0 ? 4.4 : 0);
    const SegmentAgreement g = CompareSegmentRuns(1, coarse, 4, fine);
    ASSERT_TRUE(g.comparable);
    EXPECT_NEAR(100 * 0.2 / 20, g.axial, 1e-9); // 1 %
    EXPECT_NEAR(100 * 0.4 / 8, g.moment, 1e-9); // 5 %
    EXPECT_FALSE(g.Within());
    // different members, or another factor: nothing to compare
    EXPECT_FALSE(CompareSegmentRuns(1, coarse, 2, fine).comparable);
    fine.resize(6 * 5);
    EXPECT_FALSE(CompareSegmentRuns(1, coarse, 4, fine).comparable);
    // a force nil throughout is no share of anything
    std::vector<double> a(6 * 2, 0.0), b(6 * 5, 0.0);
    a[0] = 1e-7;
    const SegmentAgreement nil = CompareSegmentRuns(1, a, 4, b);
    EXPECT_TRUE(nil.comparable && nil.Within());
}

namespace {
// A row of the table: a section at n segments and a pass limit, as a user
// enters it (or as the lining module builds it for a load situation).
struct CheckRow {
    const char *name;
    int moduleKind; // -1: the section's own type and values below
    int situation;
    std::function<void(CChenQiData &)> set;
    int n, passes;
    bool warns;
};

void BuildRow(const CheckRow &row, CChenQiData0 &in, ModuleSection &module, CChenQiData &sec) {
    if (row.moduleKind >= 0) {
        in.sectionKind = row.moduleKind;
        module.calc.BuildSection(&in, &sec, row.situation);
        sec.situationNumber = 0; // on its own
        sec.resultRecord = nullptr;
    }
    if (row.set)
        row.set(sec);
}

const char *const kConverged = "达到各点设定抗力条件和法向位移一致";

void SoftPortal(CChenQiData &s) {
    s.sectionType = 3;
    ArchLoads(s);
    s.chengMen.elasticModulus = 2000;
    PortalGround(s, 2e4f);
}
} // namespace

// The table: where the run converges and agrees with the same section at four
// times the segments within 2 % of that run's largest M and N (computed here
// from the printed tables) nothing is said; where it does not, the report says
// so with a count and a pass limit, and at that count and limit the run
// converges and agrees with its own four-times run within 2 %. The error does
// not fall steadily with the count: 120° is fine at 10 and not at 11, 170° not
// at 76 and fine at 80. Each row prints its figures.
TEST(SegmentCheck, WarnsWhereTheCountDiffersAndAdvisesACountThatWasComputed) {
    const std::vector<CheckRow> table = {
        {"module kind 0, normal", 0, 0, nullptr, 10, 10, false},
        {"module kind 0, nuclear", 0, 1, nullptr, 10, 10, false},
        {"module kind 0, conventional", 0, 2, nullptr, 10, 10, false},
        {"module kind 1, normal", 1, 0, nullptr, 10, 10, false},
        {"module kind 1, nuclear", 1, 1, nullptr, 10, 10, false},
        {"module kind 1, conventional", 1, 2, nullptr, 10, 10, false},
        {"module kind 2, normal", 2, 0, nullptr, 10, 10, false},
        {"module kind 2, nuclear", 2, 1, nullptr, 10, 10, false},
        {"module kind 2, conventional", 2, 2, nullptr, 10, 10, false},
        {"module kind 3, normal", 3, 0, nullptr, 10, 10, false},
        // the pattern goes round at 10 segments: not converged, so not checked
        {"module kind 3, nuclear", 3, 1, nullptr, 10, 10, true},
        {"module kind 3, conventional", 3, 2, nullptr, 10, 10, false},
        {"crown 120°", -1, 0, [](CChenQiData &s) { LoadedCrown(s, 120); }, 10, 10, false},
        {"crown 120°", -1, 0, [](CChenQiData &s) { LoadedCrown(s, 120); }, 11, 10, true},
        {"crown 150°", -1, 0, [](CChenQiData &s) { LoadedCrown(s, 150); }, 10, 10, true},
        {"crown 160°", -1, 0, [](CChenQiData &s) { LoadedCrown(s, 160); }, 10, 10, true},
        {"crown 170°", -1, 0, [](CChenQiData &s) { LoadedCrown(s, 170); }, 10, 10, true},
        {"crown 170°", -1, 0, [](CChenQiData &s) { LoadedCrown(s, 170); }, 76, 10, true},
        // at 80 the pattern needs 11 passes: the advice keeps the count
        {"crown 170°", -1, 0, [](CChenQiData &s) { LoadedCrown(s, 170); }, 80, 10, true},
        {"crown 170°", -1, 0, [](CChenQiData &s) { LoadedCrown(s, 170); }, 80, 11, false},
        {"portal E 2000, k 2e4", -1, 0, SoftPortal, 10, 10, true},
        {"ring t 0.05 m", -1, 0, [](CChenQiData &s) { s.sectionType = 0, Ring(s, 0.05f, 500); }, 10,
         10, true},
        {"ring t 0.3 m, k 5e4", -1, 0,
         [](CChenQiData &s) { s.sectionType = 0, Ring(s, 0.3f, 5e4f); }, 10, 10, false},
    };
    for (const CheckRow &row : table) {
        CChenQiData0 in;
        ModuleSection module(in);
        CChenQiData sec;
        BuildRow(row, in, module, sec);
        MessageLog log;
        const int n = row.n;
        const std::string coarse = ReportWith(sec, n, row.passes);
        const std::string fine = ReportWith(sec, 4 * n, kChenQiMaxIterations);
        const Agreement g = Compare(coarse, fine, n);
        const std::string line = CheckLine(coarse);
        std::printf("%-28s %d (%d passes) against %d: M %.2f %%, N %.2f %%  %s\n", row.name, n,
                    row.passes, 4 * n, g.m, g.n, line.c_str());
        ASSERT_TRUE(g.comparable) << row.name;
        const bool differs = coarse.find(kConverged) == std::string::npos ||
                             fine.find(kConverged) == std::string::npos || g.m > 2.0 || g.n > 2.0;
        EXPECT_EQ(row.warns, !line.empty()) << row.name << " " << n << ": " << line;
        EXPECT_EQ(differs, !line.empty()) << row.name << " " << n;
        if (line.empty())
            continue;
        EXPECT_NE(std::string::npos, coarse.rfind("TextStyle=255", coarse.find(line)));
        const auto [advised, passes] = Advised(line);
        ASSERT_GE(advised, kChenQiMinSegments) << row.name << ": " << line;
        EXPECT_LE(advised, kChenQiMaxSegments);
        EXPECT_GE(passes, 1);
        EXPECT_LE(passes, kChenQiMaxIterations);
        const std::string at = ReportWith(sec, advised, passes);
        EXPECT_NE(std::string::npos, at.find(kConverged)) << row.name;
        EXPECT_EQ("", CheckLine(at)) << row.name;
        const Agreement checked =
            Compare(at, ReportWith(sec, 4 * advised, kChenQiMaxIterations), advised);
        std::printf("%-28s %d against %d (%d passes): M %.2f %%, N %.2f %%\n", "", advised,
                    4 * advised, passes, checked.m, checked.n);
        ASSERT_TRUE(checked.comparable) << row.name;
        EXPECT_LE(checked.m, 2.0) << row.name;
        EXPECT_LE(checked.n, 2.0) << row.name;
    }
}

// Crown 175°: the run at 10 segments converges, the one at 40 does not (its
// pattern goes round), so the count could not be checked, and is not called
// enough; the advice is a count that could.
TEST(SegmentCheck, ReferenceThatDoesNotConvergeCannotCheck) {
    CChenQiData sec;
    Crown(sec, 175);
    const std::string rep = ReportWith(sec, 10, 10);
    EXPECT_NE(std::string::npos, rep.find(kConverged));
    const std::string line = CheckLine(rep);
    EXPECT_EQ(0u, line.find("计算分段数无法校核: 40段的对照计算经过")) << line;
    EXPECT_NE(std::string::npos, line.find("次迭代未收敛；建议分段数取 ")) << line;
    EXPECT_EQ(std::string::npos, ReportWith(sec, 40, kChenQiMaxIterations).find(kConverged));
}

// Crown 179° (R = 172 m, an arc of 537 m): at 10 segments the system is
// singular; finer counts solve it, but none up to 100 converges and agrees
// with its four-times run within the check's work, so no count is advised and
// the report says which counts were tried. The failure says so, once, with the
// hint on springs and sizes: it names no count as the cause, and no second
// message says otherwise. The smallest count that solved solves indeed.
TEST(SegmentCheck, NoCountUpToTheLargestSaysSoPlainly) {
    CChenQiData sec;
    Crown(sec, 179);
    sec.traceOn = 0;
    sec.segmentsPerMember = 10;
    MessageLog log;
    const CalcRun r = RunCalculation(sec);
    JS_ERROR_CODE = 0;
    EXPECT_EQ(-1, r.rc);
    EXPECT_NE(std::string::npos, r.report.find("第1次计算方程组奇异，无法求解"));
    const std::string line = CheckLine(r.report);
    EXPECT_EQ(
        0u,
        line.find("计算分段数无法校核: 分段数10的计算失败；分段数取15、23、35、53、80、"
                  "100(计算迭代次数至多100)均未能在收敛的同时与4倍分段数的对照计算相差在2%以内"))
        << line;
    EXPECT_EQ(std::string::npos, line.find("建议分段数取"));
    // the 400-segment run of the last count got what was left of the work
    EXPECT_NE(std::string::npos, line.find("(校核计算量已达上限)")) << line;
    ASSERT_EQ(1, log.Count(201));
    int counts = 0; // messages that speak of the segment count
    for (const auto &m : log.msgs) {
        counts += m.second.find("分段数") != std::string::npos;
        if (m.first == 201) {
            EXPECT_NE(std::string::npos,
                      m.second.find(
                          "计算分段数10时方程组奇异；分段数取15、23、35、53、80、100时"
                          "方程组可以求解，但所试分段数(计算迭代次数至多100)均未能在收敛的同时与4倍"
                          "分段数的对照计算相差在2%以内"))
                << m.second;
            EXPECT_NE(std::string::npos, m.second.find("请检查围岩弹性抗力系数及构件尺寸"));
            EXPECT_EQ(std::string::npos, m.second.find("过少")) << m.second;
            EXPECT_EQ(std::string::npos, m.second.find("建议分段数")) << m.second;
            EXPECT_EQ(std::string::npos, m.second.find("边界条件")) << m.second;
        }
    }
    EXPECT_EQ(1, counts);
    sec.segmentsPerMember = 15;
    MessageLog finer;
    EXPECT_EQ(0, RunCalculation(sec).rc);
    JS_ERROR_CODE = 0;
    EXPECT_EQ(0, finer.Count(201));
}

// A thin ring on stiff ground divided too coarsely: the system is singular,
// and the check finds a count that converges and agrees with its four-times
// run. The one failure message names the coarse count as the cause
// and advises that count; computed at it, the ring converges without a
// failure and agrees with its own four-times run within 2 % (from the printed
// tables).
TEST(SegmentCheck, SingularCoarseRingNamesACountThatConverges) {
    const struct {
        const char *name;
        float t, k;
        int n;
    } rows[] = {
        {"ring t 0.05 m, k 5000, 2 segments", 0.05f, 5000, 2},
        {"ring t 0.1 m, k 5e4, 3 segments", 0.1f, 5e4f, 3},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CChenQiData sec;
        sec.sectionType = 0;
        Ring(sec, row.t, row.k);
        sec.traceOn = 0;
        sec.segmentsPerMember = row.n;
        MessageLog log;
        const CalcRun r = RunCalculation(sec);
        JS_ERROR_CODE = 0;
        EXPECT_EQ(-1, r.rc);
        ASSERT_EQ(1, log.Count(201));
        std::pair<int, int> advised{0, 0};
        int counts = 0;
        for (const auto &m : log.msgs) {
            counts += m.second.find("分段数") != std::string::npos;
            if (m.first != 201)
                continue;
            const std::string cause = "原因是计算分段数" + std::to_string(row.n) + "过少: 分段数取";
            EXPECT_NE(std::string::npos, m.second.find(cause)) << m.second;
            EXPECT_EQ(std::string::npos, m.second.find("未能收敛")) << m.second;
            advised = Advised(m.second);
        }
        EXPECT_EQ(1, counts);
        ASSERT_GT(advised.first, row.n);
        std::printf("%-36s advised %d (%d passes)\n", row.name, advised.first, advised.second);
        MessageLog at;
        const std::string rep = ReportWith(sec, advised.first, advised.second);
        EXPECT_EQ(0, at.Count(201));
        EXPECT_NE(std::string::npos, rep.find(kConverged));
        EXPECT_EQ("", CheckLine(rep));
        const Agreement g =
            Compare(rep, ReportWith(sec, 4 * advised.first, kChenQiMaxIterations), advised.first);
        ASSERT_TRUE(g.comparable);
        EXPECT_LE(g.m, 2.0);
        EXPECT_LE(g.n, 2.0);
    }
}

// Crown 170° at the default 10 segments: the run computes, and under the
// member tables the report says in red how far it is from 40 segments and
// what to take instead; the message window says the same once.
TEST(SegmentCheck, WarningStandsUnderTheResultsInRedAndInTheMessageWindow) {
    CChenQiData sec;
    LoadedCrown(sec, 170);
    sec.traceOn = 0;
    sec.segmentsPerMember = 10;
    MessageLog log;
    const CalcRun r = RunCalculation(sec);
    JS_ERROR_CODE = 0;
    ASSERT_EQ(0, r.rc);
    const std::string line = CheckLine(r.report);
    ASSERT_EQ(0u, line.find("计算分段数不足: 分段数10的内力与40段的对照计算相差 弯矩")) << line;
    const size_t at = r.report.find(line);
    EXPECT_GT(at, r.report.rfind("顶拱(从拱脚向拱顶等分10段)"));
    EXPECT_NE(std::string::npos, r.report.rfind("TextStyle=255", at)); // red
    EXPECT_GT(r.report.rfind("TextStyle=255", at), r.report.rfind("\n10 ", at));
    int told = 0;
    for (const auto &m : log.msgs)
        told += m.first == 0 && line.find(m.second) == 0 && !m.second.empty();
    EXPECT_EQ(1, told);
}

// No default section of the fifteen shapes has anything said of its count.
TEST(SegmentCheck, DefaultSectionsDoNotWarn) {
    for (int type = 0; type < 15; ++type) {
        CChenQiData sec;
        sec.sectionType = type;
        MessageLog log;
        const std::string rep = ReportWith(sec, 10, 10);
        EXPECT_EQ("", CheckLine(rep)) << type;
        for (const auto &m : log.msgs)
            EXPECT_EQ(std::string::npos, m.second.find(kCheck)) << type;
    }
}

// Mechanisms of the lining module's sections (the section as the module builds
// it for a situation, computed on its own). Where springs came off after the
// pass with every spring on, too coarse a division had left too few of them:
// where a count and pass limit were computed to cure it, the message names
// them, and that count computes without a mechanism. Where none was (the pass
// with every spring on already moved the whole lining away from the ground, or
// no finer count converges), the message keeps pointing to the supports and
// springs.
TEST(SegmentCheck, MechanismNamesTheSegmentsOnlyWhereMoreCureIt) {
    struct Row {
        const char *name;
        int kind, situation;
        float E, k;
        bool segmentsCause;
    } rows[] = {
        {"invert arch, E 3000 MPa, k 2e4", 2, 1, 3000, 2e4f, true},
        {"invert arch, E 3000 MPa, k 5e4", 2, 1, 3000, 5e4f, true},
        // finer counts lose the mechanism but none up to 100 converges
        // and agrees with its four-times run: no count is named
        {"invert arch, k 1e5", 2, 2, 23000, 1e5f, false},
        {"floor slab, E 1 MPa", 1, 1, 1, 500, false},
        {"curved wall, k 1e4", 3, 1, 23000, 1e4f, false},
    };
    for (const Row &row : rows) {
        auto run = [&](int n, int passes, MessageLog &) { // the log collects while it lives
            CChenQiData0 in;
            in.sectionKind = row.kind;
            in.E = row.E;
            in.crownSpring = in.wallSpring = in.invertSpring = row.k;
            in.segments = n;
            in.maxIterations = passes;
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
        run(10, 10, coarse);
        ASSERT_EQ(1, coarse.Count(101)) << row.name;
        std::pair<int, int> advised{0, 0};
        for (const auto &m : coarse.msgs)
            if (m.first == 101) {
                EXPECT_EQ(row.segmentsCause, m.second.find(kAdvice) != std::string::npos)
                    << row.name << m.second;
                EXPECT_EQ(!row.segmentsCause,
                          m.second.find("请检查支座及围岩弹抗条件") != std::string::npos)
                    << row.name;
                advised = Advised(m.second);
            }
        EXPECT_EQ(row.segmentsCause, advised.first > 0) << row.name;
        if (!row.segmentsCause)
            continue;
        MessageLog finer;
        run(advised.first, advised.second, finer);
        EXPECT_EQ(0, finer.Count(101)) << row.name;
    }
}

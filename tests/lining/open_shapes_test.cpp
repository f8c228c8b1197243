// Lining shapes open on two supports: closed forms of the semicircular arch
// (two-hinged and fixed, with axial shortening), the elastic support law, the
// half model against the whole model, statics of the support reactions,
// default geometry, refusals, parameter lines and the section on its own.
#include "lining/chenqidata0.h"
#include "lining/chenqijisuan.h"
#include "lining/chenqiresult.h"
#include "lining/shapes/chengmen_kaikou.h"
#include "lining/shapes/gaobigong.h"
#include "lining/shapes/gongxing.h"
#include "lining/shapes/mati_kaikou.h"
#include "lining_fixture.h"

#include "../support/dxf_audit.h"
#include "../support/messages.h"
#include "../support/work_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include <unistd.h>

namespace {
constexpr double kPi = 3.14159265358979323846;
enum { N_ = 0, Q_ = 1, M_ = 2, U_ = 3, V_ = 4, W_ = 5 };

// A shape whose result diagrams keep the node states of the run (the section
// on its own draws them once the tables are written).
template <class Shape> struct Captured : Shape {
    std::vector<double> nodes;
    int DrawResultDiagram(CBase_SGT *, int kind, int n, const double *nd, int pass) override {
        if (kind == 0 && pass == 1) {
            int members;
            if constexpr (std::is_base_of_v<CLiningOpen, Shape>)
                members = static_cast<int>(this->Members(n, this->IsHalfModel() ? 0 : 1).size());
            else
                members = static_cast<int>(this->Parts(n).size());
            nodes.assign(nd, nd + 6 * members * (n + 1));
        }
        return 0;
    }
    double At(int node, int c) const { return nodes[6 * node + c]; }
};

struct RunOut {
    int rc = 0;
    std::string report;
};
template <class Shape> RunOut Calculate(CChenQiData &sec, Captured<Shape> &shape) {
    static CBase_SGT model;
    shape.owner = &sec;
    sec.drawModels[1] = &model;
    FILE *fp = tmpfile();
    RunOut r;
    r.rc = shape.Calculate(fp);
    r.report = ReadAll(fp);
    fclose(fp);
    sec.drawModels[1] = nullptr;
    return r;
}

// Simpson's rule over [a, b] with m (even) intervals.
template <class F> double Simpson(F f, double a, double b, int m = 2000) {
    const double h = (b - a) / m;
    double s = f(a) + f(b);
    for (int i = 1; i < m; ++i)
        s += f(a + i * h) * (i % 2 ? 4 : 2);
    return s * h / 3;
}
} // namespace

// A semicircular arch of radius R and thickness t under w per horizontal
// length over the whole span. The half arch is cut at the crown (moment M0,
// thrust H); with φ from the crown, x = R sin φ, y = R(1 − cos φ):
//   M = M0 + H·y − w·x²/2,   N = −(H cos φ + w·x·sin φ).
// Castigliano on U = ∫M²/2EI ds + ∫N²/2EA ds (A = t, I = t³/12):
// - fixed springings: ∂U/∂M0 = 0 and ∂U/∂H = 0;
// - hinged springings: M(π/2) = 0 ties M0 = wR²/2 − H·R, then ∂U/∂H = 0.
// Dropping the N term gives the classical values (hinged H = 4wR/3π); the thick
// arch (t/R = 0.3) is chosen so that axial shortening moves H by more than the
// tolerance. Vertical statics: N at the springing carries wR.
TEST(OpenShapes, SemicircularArchTwoHingedAndFixed) {
    const double R = 5, t = 1.5, w = 100;
    const double I = t * t * t / 12, A = t;
    const int n = 40;
    auto integral = [&](auto f) { return Simpson([&](double p) { return f(p) * R; }, 0, kPi / 2); };
    auto y = [&](double p) { return R * (1 - std::cos(p)); };
    auto m0 = [&](double p) { return -w * std::pow(R * std::sin(p), 2) / 2; }; // load moment
    auto n0 = [&](double p) { return -w * R * std::sin(p) * std::sin(p); };    // load axial force
    struct Closed {
        double H, M0;
    };
    auto fixed = [&](bool axial) {
        // [∫1/EI, ∫y/EI; ∫y/EI, ∫y²/EI + ∫cos²/EA] (M0, H) = −(∫m0/EI, ∫m0·y/EI − ∫n0·cos/EA)
        const double ea = axial ? 1 / A : 0;
        const double a11 = integral([&](double) { return 1 / I; });
        const double a12 = integral([&](double p) { return y(p) / I; });
        const double a22 =
            integral([&](double p) { return y(p) * y(p) / I + ea * std::cos(p) * std::cos(p); });
        const double b1 = -integral([&](double p) { return m0(p) / I; });
        const double b2 =
            -integral([&](double p) { return m0(p) * y(p) / I - ea * n0(p) * std::cos(p); });
        const double det = a11 * a22 - a12 * a12;
        return Closed{(a11 * b2 - a12 * b1) / det, (b1 * a22 - a12 * b2) / det};
    };
    auto hinged = [&](bool axial) {
        // M = wR²/2 + m0 + H·(y − R)
        const double ea = axial ? 1 / A : 0;
        const double a = integral(
            [&](double p) { return (y(p) - R) * (y(p) - R) / I + ea * std::cos(p) * std::cos(p); });
        const double b = -integral([&](double p) {
            return (w * R * R / 2 + m0(p)) * (y(p) - R) / I - ea * n0(p) * std::cos(p);
        });
        const double H = b / a;
        return Closed{H, w * R * R / 2 - H * R};
    };
    EXPECT_NEAR(4 * w * R / (3 * kPi), hinged(false).H, 1e-6 * w * R); // the classical value
    for (int type : {0, 1}) {
        const Closed c = type == 0 ? hinged(true) : fixed(true);
        const Closed thin = type == 0 ? hinged(false) : fixed(false);
        CChenQiData sec;
        sec.traceOn = 0;
        sec.segmentsPerMember = n;
        TopLoadOnly(sec, float(w));
        Captured<CLining_GongXing> arch;
        arch.radius = float(R), arch.angleLeft = 90;
        arch.springThicknessLeft = arch.crownThickness = float(t);
        arch.rockSpringLeft = 0;
        arch.supportTypeLeft = type;
        const RunOut r = Calculate(sec, arch);
        ASSERT_EQ(0, r.rc) << r.report;
        ASSERT_EQ(size_t(6 * (n + 1)), arch.nodes.size());
        const double tolH = 1e-3 * w * R, tolM = 2e-3 * w * R * R;
        ASSERT_GT(std::fabs(c.H - thin.H), 3 * tolH) << type; // shortening is seen
        EXPECT_NEAR(c.H, -arch.At(n, N_), tolH) << type;
        EXPECT_NEAR(c.M0, arch.At(n, M_), tolM) << type;
        const double springing = c.M0 + c.H * R - w * R * R / 2;
        EXPECT_NEAR(type == 0 ? 0 : springing, arch.At(0, M_), tolM) << type;
        EXPECT_NEAR(w * R, -arch.At(0, N_), 1e-3 * w * R) << type;
        EXPECT_NEAR(c.H, arch.At(0, Q_), tolH) << type; // horizontal reaction
        // the support block reports the support node
        char line[64];
        snprintf(line, sizeof line, "    轴力：%10.1f(kN)\n", arch.At(0, N_));
        EXPECT_NE(std::string::npos, r.report.find(std::string("\n支座反力\n") + line)) << r.report;
    }
}

// An elastic support holds its foot against rotation with k·I per radian and
// along the member with k·t per metre (k in MN/m³ → kN/m³ × 1000); a very
// stiff one acts as a fixed support.
TEST(OpenShapes, ElasticSupportLaw) {
    auto run = [](int type, float k) {
        CChenQiData sec;
        sec.traceOn = 0;
        TopLoadOnly(sec, 100);
        Captured<CLining_GongXing> arch;
        arch.rockSpringLeft = 0;
        arch.supportTypeLeft = type;
        arch.supportSpringLeft = k;
        EXPECT_EQ(0, Calculate(sec, arch).rc);
        return arch.nodes;
    };
    const float t = 0.9f, k = 500;
    const std::vector<double> e = run(2, k);
    ASSERT_FALSE(e.empty());
    const double I = t * t * t / 12.0;
    EXPECT_NEAR(std::fabs(e[M_]), k * 1000 * I * std::fabs(e[W_]), 1e-6 * std::fabs(e[M_]) + 1e-9);
    EXPECT_NEAR(std::fabs(e[N_]), k * 1000 * t * std::fabs(e[U_]), 1e-6 * std::fabs(e[N_]) + 1e-9);
    EXPECT_NEAR(0, e[V_], 1e-12);
    EXPECT_GT(std::fabs(e[W_]), 0);
    const std::vector<double> stiff = run(2, 1e8f), fixed = run(1, 0);
    for (int c : {N_, Q_, M_})
        EXPECT_NEAR(fixed[c], stiff[c], 1e-3 * std::fabs(fixed[c]) + 1e-3) << c;
}

namespace {
// Vertical and horizontal reactions on the structure at its two supports:
// at the chain start −(N·t + Q·n), at the chain end +(N·t + Q·n), with t the
// direction of travel and n the outward normal (the axes of N and Q).
struct Reactions {
    double xL = 0, yL = 0, xR = 0, yR = 0;
};
template <class Shape> Reactions SupportReactions(Captured<Shape> &s, int n) {
    const int whole = s.IsHalfModel() ? 0 : 1;
    const std::vector<OpenMember> m = s.Members(n, whole);
    Reactions r;
    const NodeGeom a = m.front().figure.at(0);
    r.xL = -(s.At(0, N_) * a.tx + s.At(0, Q_) * a.nx);
    r.yL = -(s.At(0, N_) * a.ty + s.At(0, Q_) * a.ny);
    if (whole) {
        const int last = static_cast<int>(m.size()) * (n + 1) - 1;
        const NodeGeom b = m.back().figure.at(1);
        r.xR = s.At(last, N_) * b.tx + s.At(last, Q_) * b.nx;
        r.yR = s.At(last, N_) * b.ty + s.At(last, Q_) * b.ny;
    }
    return r;
}

// Loads of the section read as not symmetric although their values are: the
// open shapes then run the whole model.
void WholeModelLoads(CChenQiData &sec) {
    CHeZaiCanShu &l = sec.loads;
    l.symmetric = 0;
    l.lateralRightUpper = l.lateralLeftUpper, l.lateralRightLower = l.lateralLeftLower;
    l.topRight = l.topSide, l.bottomRight = l.bottomSide;
}

// The half model of a symmetric section against the whole model of the same
// section under the same (symmetric) loads: the left half agrees node by node,
// the right half is its mirror (N, M, V equal; Q, U, W reversed), and the
// spring iteration takes the same number of passes.
template <class Shape> void HalfAgainstWhole(const char *name) {
    SCOPED_TRACE(name);
    CChenQiData a, b;
    a.traceOn = b.traceOn = 0;
    WholeModelLoads(b);
    Captured<Shape> half, whole;
    const RunOut ra = Calculate(a, half), rb = Calculate(b, whole);
    ASSERT_EQ(0, ra.rc);
    ASSERT_EQ(0, rb.rc);
    ASSERT_TRUE(half.IsHalfModel());
    ASSERT_FALSE(whole.IsHalfModel());
    const int count = static_cast<int>(half.nodes.size() / 6);
    ASSERT_EQ(2 * count, static_cast<int>(whole.nodes.size() / 6));
    double big[6] = {};
    for (int j = 0; j < count; ++j)
        for (int c = 0; c < 6; ++c)
            big[c] = std::max(big[c], std::fabs(half.At(j, c)));
    for (int j = 0; j < count; ++j)
        for (int c = 0; c < 6; ++c) {
            // the right half is integrated in the other direction: the
            // segment integration's own error (about 1e-5) differs
            const double tol = 2e-4 * big[c] + 1e-12;
            EXPECT_NEAR(half.At(j, c), whole.At(j, c), tol) << "node " << j << " c " << c;
            const double sign = c == Q_ || c == U_ || c == W_ ? -1 : 1;
            EXPECT_NEAR(half.At(j, c), sign * whole.At(2 * count - 1 - j, c), tol)
                << "mirror of node " << j << " c " << c;
        }
    const auto verdict = [](const std::string &r) { return r.substr(0, r.find("次")); };
    EXPECT_EQ(verdict(ra.report), verdict(rb.report));
    EXPECT_NE(std::string::npos, rb.report.find("\n右支座反力\n"));
}
} // namespace

TEST(OpenShapes, HalfModelAgainstWholeModel) {
    HalfAgainstWhole<CLining_GongXing>("type 1");
}

// Under a uniform top pressure p every support carries p times its half of
// the loaded width (statics), in the half model and in the whole model; an
// unsymmetric arch (angles 50° and 80°, a hinge and a fixed support) carries
// the whole load on both supports with no net horizontal force. No rock
// springs: they would carry a share of the load.
TEST(OpenShapes, VerticalReactionsCarryTheLoad) {
    const float p = 120;
    {
        CChenQiData sec;
        sec.traceOn = 0;
        TopLoadOnly(sec, p);
        Captured<CLining_GongXing> s;
        s.rockSpringLeft = 0;
        ASSERT_EQ(0, Calculate(sec, s).rc);
        const double half = s.radius * std::sin(60 * kPi / 180);
        EXPECT_NEAR(p * half, SupportReactions(s, 10).yL, 1e-3 * p * half);
        WholeModelLoads(sec);
        ASSERT_EQ(0, Calculate(sec, s).rc);
        const Reactions r = SupportReactions(s, 10);
        EXPECT_NEAR(p * half, r.yL, 1e-3 * p * half);
        EXPECT_NEAR(p * half, r.yR, 1e-3 * p * half);
    }
    CChenQiData sec;
    sec.traceOn = 0;
    TopLoadOnly(sec, p);
    Captured<CLining_GongXing> s;
    s.symmetric = 0;
    s.rockSpringLeft = s.rockSpringRight = 0;
    s.angleLeft = 50, s.angleRight = 80;
    s.supportTypeLeft = 0, s.supportTypeRight = 1;
    const RunOut r = Calculate(sec, s);
    ASSERT_EQ(0, r.rc);
    const Reactions q = SupportReactions(s, 10);
    const double width = s.radius * (std::sin(50 * kPi / 180) + std::sin(80 * kPi / 180));
    EXPECT_NEAR(p * width, q.yL + q.yR, 1e-3 * p * width);
    EXPECT_NEAR(0, q.xL + q.xR, 1e-3 * p * width);
    EXPECT_NEAR(0, s.At(0, M_), 1e-6);             // the hinge
    EXPECT_GT(std::fabs(s.At(2 * 11 - 1, M_)), 1); // the fixed support holds a moment
    EXPECT_NE(std::string::npos, r.report.find("\n左支座反力\n"));
    EXPECT_NE(std::string::npos, r.report.find("\n右拱(从拱顶向拱脚等分10段):\n\n"));
}

// Default geometry of the arch: R 5 m, 60° each side.
TEST(OpenShapes, ArchDefaultGeometry) {
    CLining_GongXing a;
    CFRect r;
    a.GetBoundRect(&r);
    EXPECT_NEAR(-4.3301, r.left, 1e-4);
    EXPECT_NEAR(4.3301, r.right, 1e-4);
    EXPECT_NEAR(0, r.top, 1e-6);
    EXPECT_NEAR(2.5, r.bottom, 1e-5); // the rise R(1 − cos 60°)
    float x = 1, y = 0;
    a.GetArchCentre(&x, &y);
    EXPECT_EQ(0, x);
    EXPECT_NEAR(-2.5, y, 1e-5);
    EXPECT_EQ(0, a.resistanceCheckLevel);
    EXPECT_EQ(1, a.IsOpenOnSupports());
    EXPECT_EQ(1, a.IsRoofArchOnly());
    // the right springing of an unsymmetric arch with the larger angle is the lower one
    a.symmetric = 0, a.angleRight = 90;
    a.GetArchCentre(&x, &y);
    EXPECT_NEAR(0, y, 1e-5);
    EXPECT_NEAR(5, a.GetSideHeight(0), 1e-5);
    EXPECT_NEAR(2.5, a.GetSideHeight(1), 1e-5);
}

// Degenerate geometry is refused before anything is computed or written: −1
// and a message (code 201) naming the value. A support type outside 0..2 set
// in memory is refused the same way.
TEST(OpenShapes, DegenerateArchIsRefused) {
    struct Case {
        void (*set)(CLining_GongXing &);
        const char *value;
    } cases[] = {
        {[](CLining_GongXing &a) { a.angleLeft = 0; }, "拱角”的值0"},
        {[](CLining_GongXing &a) { a.angleLeft = 180; }, "拱角”的值180"},
        {[](CLining_GongXing &a) { a.radius = -2; }, "拱半径”的值-2"},
        {[](CLining_GongXing &a) { a.crownThickness = 0; }, "拱顶厚度”的值0"},
        {[](CLining_GongXing &a) { a.symmetric = 0, a.angleRight = 0; }, "右侧拱角”的值0"},
        {[](CLining_GongXing &a) { a.supportTypeLeft = 3; }, "左支座类型3"},
        {[](CLining_GongXing &a) { a.symmetric = 0, a.supportTypeRight = -1; }, "右支座类型-1"},
    };
    for (const Case &c : cases) {
        CChenQiData sec;
        sec.traceOn = 0;
        Captured<CLining_GongXing> a;
        c.set(a);
        MessageLog log;
        const RunOut r = Calculate(sec, a);
        JS_ERROR_CODE = 0;
        EXPECT_EQ(-1, r.rc) << c.value;
        EXPECT_TRUE(r.report.empty()) << c.value;
        ASSERT_EQ(1, log.Count(201)) << c.value;
        for (auto &m : log.msgs) {
            if (m.first == 201) {
                EXPECT_NE(std::string::npos, m.second.find(c.value)) << m.second;
            }
        }
        EXPECT_EQ(0, log.Count(1)) << c.value; // no pass was started
    }
}

// The arch's four parameter lines travel in the section file; a support type
// outside 0..2 in the file refuses the file (naming the line and the value)
// and leaves the section as it was.
TEST(OpenShapes, ArchParameterLinesAndSupportTypeRange) {
    const std::filesystem::path p = KvTestTempDir("o31") + "arch.CHQ";
    CChenQiData a;
    CLining_GongXing &g = a.gongXing;
    g.radius = 6.5f, g.angleLeft = 70, g.angleRight = 55, g.springThicknessLeft = 0.8f;
    g.springThicknessRight = 0.7f, g.crownThickness = 0.5f, g.symmetric = 0;
    g.supportTypeLeft = 2, g.supportTypeRight = 1, g.supportSpringLeft = 800;
    g.supportSpringRight = 900, g.rockSpringLeft = 300, g.rockSpringRight = 400;
    ASSERT_EQ(1, a.SaveData(p.string().c_str()));
    CChenQiData b;
    ASSERT_EQ(1, b.LoadData(p.string().c_str()));
    const CLining_GongXing &h = b.gongXing;
    EXPECT_FLOAT_EQ(6.5f, h.radius);
    EXPECT_FLOAT_EQ(55, h.angleRight);
    EXPECT_FLOAT_EQ(0.7f, h.springThicknessRight);
    EXPECT_FLOAT_EQ(0.5f, h.crownThickness);
    EXPECT_EQ(0, h.symmetric);
    EXPECT_EQ(2, h.supportTypeLeft);
    EXPECT_EQ(1, h.supportTypeRight);
    EXPECT_FLOAT_EQ(900, h.supportSpringRight);
    EXPECT_FLOAT_EQ(400, h.rockSpringRight);
    // the support line "0,2,1,800,900" with a type of 3
    std::string text;
    ASSERT_TRUE(KvReadTextFile(p.string(), text));
    const std::string line = "0,2,1,800.000000,900.000000\n";
    const size_t at = text.find(line);
    ASSERT_NE(std::string::npos, at);
    const int lineNo = 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
    text.replace(at, line.size(), "0,2,3,800.000000,900.000000\n");
    ASSERT_TRUE(KvWriteTextFile(p.string(), text));
    CChenQiData c;
    c.gongXing.radius = 4.25f;
    KvMessageRecorder messages;
    EXPECT_EQ(0, c.LoadData(p.string().c_str()));
    EXPECT_FLOAT_EQ(4.25f, c.gongXing.radius);
    EXPECT_EQ(0, c.gongXing.supportTypeRight);
    ASSERT_EQ(1u, messages.lines.size());
    const std::string &m = messages.lines[0].second;
    for (const std::string &part :
         {std::string("支座类型"), "第" + std::to_string(lineNo) + "行", std::string(" 3 ")})
        EXPECT_NE(std::string::npos, m.find(part)) << part << " in " << m;
    std::filesystem::remove(p);
}

// The parameter report: the symmetric block names one support and its spring
// only for an elastic support; the unsymmetric block gives both sides.
TEST(OpenShapes, ArchParameterReport) {
    auto report = [](CLining &l) {
        FILE *fp = tmpfile();
        l.ReportParams(fp);
        const std::string s = ReadAll(fp);
        fclose(fp);
        return s;
    };
    CLining_GongXing a;
    std::string s = report(a);
    EXPECT_NE(std::string::npos, s.find("    半拱角：            \t\t    60.000(度)\n"));
    EXPECT_NE(std::string::npos, s.find("    支座类型：          \t\t\t铰支\n"));
    EXPECT_EQ(std::string::npos, s.find("支座弹性抗力系数"));
    a.supportTypeLeft = 2;
    EXPECT_NE(std::string::npos, report(a).find("    支座弹性抗力系数：  \t\t   500.000(MN/m3)\n"));
    a.symmetric = 0, a.supportTypeLeft = 1, a.supportTypeRight = 2, a.supportSpringRight = 700;
    s = report(a);
    EXPECT_NE(std::string::npos, s.find("    左侧支座类型：      \t\t\t固定支座\n"));
    EXPECT_NE(std::string::npos, s.find("    右侧支座类型：      \t\t\t弹性支座\n"));
    EXPECT_EQ(std::string::npos, s.find("左侧支座弹抗系数"));
    EXPECT_NE(std::string::npos, s.find("    右侧支座弹抗系数：  \t\t   700.000(MN/m3)\n"));
    EXPECT_NE(std::string::npos, s.find("    衬砌的弹性模量：    \t\t 23000.000(MPa)\n"));
    EXPECT_EQ(-1, a.ReportParams(nullptr));
}

// A section of each shape computed on its own (the only road to types 1, 4,
// 10 and 11): its calculation report holds the shape's tables and, for an
// open shape, the support blocks of the half or the whole model; every drawing
// passes an independent reader's audit.
TEST(OpenShapes, SectionOnItsOwnWritesReportAndCleanDrawings) {
    const std::string python = PythonWithEzdxf();
    WorkDir wd("o31");
    struct Case {
        int type;
        const char *table;
        int open;
    } cases[] = {{1, "----对称只计算左拱,从拱脚向拱顶等分10段", 1},
                 {2, "\n侧墙(从底向上等分10段):\n\n", 1},
                 {4, "\n圆角(从下向上等分10段):\n\n", 0},
                 {10, "\n侧拱(从拱脚到拱顶等分10段)\n", 1},
                 {11, "\n侧拱(从下向上等分10段):\n\n", 1}};
    std::vector<std::string> files; // audited together: one reader start
    for (const Case &c : cases) {
        for (int symmetricLoads : {1, 0}) {
            if (!c.open && !symmetricLoads)
                continue;
            CChenQiData sec;
            sec.rebar.crackOn = 0;
            if (!symmetricLoads)
                WholeModelLoads(sec);
            const std::string report = ComputeOnItsOwn(sec, c.type,
                                                       "&KV_" + std::to_string(c.type) + "_" +
                                                           std::to_string(symmetricLoads));
            EXPECT_NE(std::string::npos, report.find("[ 配筋结果 ]")) << c.type;
            if (c.open) {
                EXPECT_NE(std::string::npos,
                          report.find(symmetricLoads ? "\n支座反力\n" : "\n右支座反力\n"))
                    << c.type;
            }
            if (symmetricLoads) {
                EXPECT_NE(std::string::npos, report.find(c.table)) << c.type;
            }
            for (int d = 1; d <= 9; ++d)
                files.push_back(G_strWorkPath + sec.GetDxfFileName(d - 1));
        }
    }
    std::string failed;
    if (!python.empty()) {
        EXPECT_TRUE(EzdxfAuditAllClean(python, files, &failed)) << failed;
    }
}

namespace {
void NoRockSprings(CLining_ChengMenDongXingKaiKou &s) {
    s.wallSpringLeft = s.wallSpringRight = s.crownSpringLeft = s.crownSpringRight = 0;
}
void NoRockSprings(CLiningSideCrown &s) {
    s.sideSpringLeft = s.sideSpringRight = s.crownSpringLeft = s.crownSpringRight = 0;
}

// Under a top pressure p alone and without rock springs, the half model's
// support and each support of the whole model carry p times the half width
// that the pressure acts on (on the horizontal projection of the members
// loaded from above).
template <class Shape> void ReactionsCarryHalfTheLoad(const char *name, double halfWidth) {
    SCOPED_TRACE(name);
    const float p = 120;
    CChenQiData sec;
    sec.traceOn = 0;
    TopLoadOnly(sec, p);
    Captured<Shape> s;
    NoRockSprings(s);
    ASSERT_EQ(0, Calculate(sec, s).rc);
    const double load = p * halfWidth, tol = 2e-3 * load;
    EXPECT_NEAR(load, SupportReactions(s, 10).yL, tol);
    WholeModelLoads(sec);
    ASSERT_EQ(0, Calculate(sec, s).rc);
    const Reactions r = SupportReactions(s, 10);
    EXPECT_NEAR(load, r.yL, tol);
    EXPECT_NEAR(load, r.yR, tol);
    EXPECT_NEAR(0, r.xL + r.xR, tol);
}
} // namespace

TEST(OpenShapes, EveryOpenShapeCarriesItsLoadOnTheSupports) {
    CLining_ChengMenDongXingKaiKou k;
    CLining_GaoBiGong g;
    CLining_MaTiXingKaiKou m;
    ReactionsCarryHalfTheLoad<CLining_ChengMenDongXingKaiKou>("type 2", k.halfSpan);
    ReactionsCarryHalfTheLoad<CLining_GaoBiGong>("type 11", g.HalfSpan());
    // the side arches of the open horseshoe face downwards: the top pressure
    // loads the crown only
    ReactionsCarryHalfTheLoad<CLining_MaTiXingKaiKou>("type 10", m.CrownHalfChord());
}

TEST(OpenShapes, HalfModelAgainstWholeModelOfEveryShape) {
    HalfAgainstWhole<CLining_ChengMenDongXingKaiKou>("type 2");
    HalfAgainstWhole<CLining_GaoBiGong>("type 11");
    HalfAgainstWhole<CLining_MaTiXingKaiKou>("type 10");
}

// An unsymmetric portal without floor (the right side 1.5 m lower overall, a
// hinge at the left, a fixed foot at the right) carries the top pressure on
// the crown's projection on its two supports with no net horizontal force;
// its right foot stands hL − hR above the left one.
TEST(OpenShapes, UnsymmetricPortalWithoutFloor) {
    const float p = 80;
    CChenQiData sec;
    sec.traceOn = 0;
    TopLoadOnly(sec, p);
    Captured<CLining_ChengMenDongXingKaiKou> s;
    NoRockSprings(s);
    s.symmetric = 0;
    s.wallHeightRight = 4.5f, s.crownAngleRight = 60;
    s.supportTypeLeft = 0, s.supportTypeRight = 1;
    EXPECT_NEAR(1.5f, s.FootElevation(0), 1e-5);
    EXPECT_NEAR(0, s.FootElevation(1), 1e-6);
    const RunOut r = Calculate(sec, s);
    ASSERT_EQ(0, r.rc);
    const Reactions q = SupportReactions(s, 10);
    const double width = 2 * s.halfSpan;
    EXPECT_NEAR(p * width, q.yL + q.yR, 2e-3 * p * width);
    EXPECT_NEAR(0, q.xL + q.xR, 2e-3 * p * width);
    EXPECT_NEAR(0, s.At(0, M_), 1e-6);
    for (const char *h :
         {"\n侧墙(左)(从底向上等分10段):\n\n", "\n顶拱(左)(从拱脚向拱顶等分10段):\n\n",
          "\n顶拱(右)(从拱顶向拱脚等分10段):\n\n", "\n侧墙(右)(从顶向下等分10段):\n\n",
          "\n左支座反力\n", "右支座位移\n"})
        EXPECT_NE(std::string::npos, r.report.find(h)) << h;
}

// A wall below the runner's 1 mm (0.5 mm) makes the wall runner fail: −1 and
// no tables.
TEST(OpenShapes, PortalWithoutFloorWithoutWallHeightFails) {
    CChenQiData sec;
    sec.traceOn = 0;
    Captured<CLining_ChengMenDongXingKaiKou> s;
    s.wallHeightLeft = 0.0005f;
    const RunOut r = Calculate(sec, s);
    EXPECT_EQ(-1, r.rc);
    EXPECT_NE(std::string::npos, r.report.find("没有完成的计算"));
}

// The lining module builds the portal without floor from its input (kind 0):
// symmetric, half model, support type and spring from the input; a
// situation's run stores the verdict, the pass count and the support values
// (N, Q, M, V, U in mm, W in degrees) of the support line. A result object
// without a support line keeps its place: the values are not stored, message
// 301, nothing breaks.
TEST(OpenShapes, ModulePortalWithoutFloorStoresItsSupport) {
    CChenQiData0 in;
    in.sectionKind = 0;
    in.supportType = 1;
    in.invertSpring = 650;
    ModuleSection module(in);
    CChenQiResult &res = module.res;
    CChenQiData sec;
    ASSERT_EQ(1, module.calc.BuildSection(&in, &sec, 1));
    EXPECT_EQ(2, sec.sectionType);
    const CLining_ChengMenDongXingKaiKou &k = sec.chengMenKaiKou;
    EXPECT_EQ(1, k.symmetric);
    EXPECT_EQ(1, k.supportTypeLeft);
    EXPECT_FLOAT_EQ(650, k.supportSpringLeft);
    EXPECT_FLOAT_EQ((in.tw + in.L) / 2000, k.halfSpan);
    EXPECT_FLOAT_EQ(in.tc / 1000, k.crownThickness);
    Captured<CLining_ChengMenDongXingKaiKou> s;
    static_cast<CLining_ChengMenDongXingKaiKou &>(s) = k;
    // the same section on its own gives the node states (drawn only then)
    sec.situationNumber = 0;
    ASSERT_EQ(0, Calculate(sec, s).rc);
    ASSERT_FALSE(s.nodes.empty());
    sec.situationNumber = 2;
    const RunOut r = Calculate(sec, s);
    ASSERT_EQ(0, r.rc);
    ASSERT_TRUE(s.IsHalfModel());
    EXPECT_GE(res.passes[1], 1);
    EXPECT_EQ(std::string::npos, r.report.find("\n左支座反力\n"));
    const auto &line = res.lines[2].values;
    EXPECT_FLOAT_EQ(float(s.At(0, N_)), line[0][1][0]);
    EXPECT_FLOAT_EQ(float(s.At(0, Q_)), line[1][1][0]);
    EXPECT_FLOAT_EQ(float(s.At(0, M_)), line[2][1][0]);
    EXPECT_FLOAT_EQ(float(s.At(0, V_) * 1000), line[3][1][0]);
    EXPECT_FLOAT_EQ(float(s.At(0, U_) * 1000), line[4][1][0]);
    EXPECT_NEAR(s.At(0, W_) * 180 / kPi, line[5][1][0], 1e-6);
    res.lines.resize(2);
    MessageLog log;
    EXPECT_EQ(0, Calculate(sec, s).rc);
    JS_ERROR_CODE = 0;
    EXPECT_EQ(1, log.Count(301));
}

// Default geometry from the shapes' tables.
TEST(OpenShapes, DefaultGeometryOfTheShapes) {
    CFRect r;
    CLining_ChengMenDongXingKaiKou k; // r 3/sin 60°, total height 6 + r/2
    EXPECT_NEAR(3.4641, k.GetCrownRadius(), 1e-4);
    EXPECT_NEAR(7.7321, k.TotalHeight(1), 1e-4);
    k.GetBoundRect(&r);
    EXPECT_NEAR(-3, r.left, 1e-6);
    EXPECT_NEAR(7.7321, r.bottom, 1e-4);
    float x = 1, y = 0;
    k.GetCrownCentre(&x, &y);
    EXPECT_NEAR(4.2679, y, 1e-4);
    CLining_GaoBiGong g; // W 4, H 5 sin 60° + 3 (1 − cos 30°), smooth joints
    g.GetBoundRect(&r);
    EXPECT_NEAR(-4, r.left, 1e-5);
    EXPECT_NEAR(4, r.right, 1e-5);
    EXPECT_NEAR(4.7321, r.bottom, 1e-4);
    EXPECT_NEAR(0, g.Members(10, 1)[1].link.jointAngle, 1e-6);
    g.GetCentre(&x, &y, 1);
    EXPECT_NEAR(1, x, 1e-5); // −W + R1
    EXPECT_EQ(0, y);
    CLining_MaTiXingKaiKou m; // R1 15, α 15°, R2 3, β 60°
    EXPECT_NEAR(3.8823, m.SideArchRise(), 1e-4);
    EXPECT_NEAR(5.3823, m.TotalHeight(), 1e-4);
    m.GetBoundRect(&r);
    EXPECT_NEAR(-2.5981, r.left, 1e-4);
    EXPECT_NEAR(2.5981, r.right, 1e-4);
    EXPECT_NEAR(-2.0870, m.SupportX(), 1e-3); // inside the springings
    EXPECT_NEAR(30 * kPi / 180, m.Members(10, 0)[1].link.jointAngle, 1e-6);
    const NodeGeom foot = m.Members(10, 0)[0].figure.at(0);
    EXPECT_NEAR(m.SupportX(), foot.x, 1e-4);
    EXPECT_NEAR(0, foot.y, 1e-4);
    CLining_ChengMenDongXingYuanJiao c; // r 0.5: R 3.5/sin 60°, springings (±3.5, 6.5)
    EXPECT_NEAR(4.0415, c.CrownRadius(), 1e-4);
    c.ArchCentre(&x, &y);
    EXPECT_NEAR(4.4793, y, 1e-4);
    c.GetBoundRect(&r);
    EXPECT_NEAR(-3.5, r.left, 1e-6);
    EXPECT_NEAR(6.5 + 4.0415 / 2, r.bottom, 1e-4);
}

// Degenerate dimensions of every shape are refused before anything is
// computed or written (−1, one code-201 message naming the value).
TEST(OpenShapes, DegenerateShapesAreRefused) {
    struct Case {
        int type;
        void (*set)(CChenQiData &);
        const char *value;
    } cases[] = {
        {2, [](CChenQiData &d) { d.chengMenKaiKou.crownAngleLeft = 180; }, "顶拱中心角”的值180"},
        {2, [](CChenQiData &d) { d.chengMenKaiKou.halfSpan = 0; }, "半跨宽”的值0"},
        {2,
         [](CChenQiData &d) {
             d.chengMenKaiKou.symmetric = 0, d.chengMenKaiKou.wallThicknessRight = -0.3f;
         },
         "右侧墙厚度”的值-0.3"},
        {4, [](CChenQiData &d) { d.chengMenYuanJiao.crownHalfAngle = 0; }, "顶拱半中心角”的值0"},
        {4, [](CChenQiData &d) { d.chengMenYuanJiao.cornerRadius = 0; }, "圆角半径”的值0"},
        {10, [](CChenQiData &d) { d.maTiKaiKou.crownHalfAngle = 0; }, "顶拱半中心角”的值0"},
        {10, [](CChenQiData &d) { d.maTiKaiKou.sideRadius = -1; }, "侧拱半径”的值-1"},
        {11, [](CChenQiData &d) { d.gaoBiGong.sideAngle = 120, d.gaoBiGong.crownHalfAngle = 60; },
         "侧拱角度与顶拱半中心角之和”的值180"},
        {11, [](CChenQiData &d) { d.gaoBiGong.springingThickness = 0; }, "顶拱拱脚厚度”的值0"},
    };
    for (const Case &c : cases) {
        CChenQiData sec;
        sec.traceOn = 0;
        sec.sectionType = c.type;
        c.set(sec);
        MessageLog log;
        FILE *fp = tmpfile();
        EXPECT_EQ(-1, sec.GetLining()->Calculate(fp)) << c.value;
        EXPECT_TRUE(ReadAll(fp).empty()) << c.value;
        fclose(fp);
        JS_ERROR_CODE = 0;
        ASSERT_EQ(1, log.Count(201)) << c.value;
        EXPECT_EQ(0, log.Count(1)) << c.value;
        for (auto &m : log.msgs) {
            if (m.first == 201) {
                EXPECT_NE(std::string::npos, m.second.find(c.value)) << m.second;
            }
        }
    }
}

// The parameter lines of the four other shapes travel in the section file.
TEST(OpenShapes, ParameterLinesOfTheOtherShapes) {
    const std::filesystem::path p = KvTestTempDir("o31") + "shapes.CHQ";
    CChenQiData a;
    CLining_ChengMenDongXingKaiKou &k = a.chengMenKaiKou;
    k.symmetric = 0, k.halfSpan = 3.3f, k.wallHeightRight = 5.5f, k.crownSpringRight = 444;
    k.supportTypeLeft = 2, k.supportTypeRight = 1, k.supportSpringRight = 777;
    CLining_ChengMenDongXingYuanJiao &c = a.chengMenYuanJiao;
    c.cornerRadius = 0.75f, c.cornerSpring = 321, c.crownSpring = 654;
    a.gaoBiGong.symmetric = 0, a.gaoBiGong.sideAngle = 55, a.gaoBiGong.crownSpringRight = 111;
    a.gaoBiGong.supportTypeRight = 2, a.gaoBiGong.crownThickness = 0.45f;
    a.maTiKaiKou.sideRadius = 12, a.maTiKaiKou.springingThickness = 0.55f;
    a.maTiKaiKou.supportSpringLeft = 222;
    ASSERT_EQ(1, a.SaveData(p.string().c_str()));
    CChenQiData b;
    ASSERT_EQ(1, b.LoadData(p.string().c_str()));
    const CLining_ChengMenDongXingKaiKou &kb = b.chengMenKaiKou;
    EXPECT_EQ(0, kb.symmetric);
    EXPECT_FLOAT_EQ(3.3f, kb.halfSpan);
    EXPECT_FLOAT_EQ(5.5f, kb.wallHeightRight);
    EXPECT_FLOAT_EQ(444, kb.crownSpringRight);
    EXPECT_EQ(2, kb.supportTypeLeft);
    EXPECT_EQ(1, kb.supportTypeRight);
    EXPECT_FLOAT_EQ(777, kb.supportSpringRight);
    EXPECT_FLOAT_EQ(0.75f, b.chengMenYuanJiao.cornerRadius);
    EXPECT_FLOAT_EQ(321, b.chengMenYuanJiao.cornerSpring);
    EXPECT_FLOAT_EQ(654, b.chengMenYuanJiao.crownSpring);
    EXPECT_EQ(0, b.gaoBiGong.symmetric);
    EXPECT_FLOAT_EQ(55, b.gaoBiGong.sideAngle);
    EXPECT_FLOAT_EQ(111, b.gaoBiGong.crownSpringRight);
    EXPECT_EQ(2, b.gaoBiGong.supportTypeRight);
    EXPECT_FLOAT_EQ(0.45f, b.gaoBiGong.crownThickness);
    EXPECT_FLOAT_EQ(12, b.maTiKaiKou.sideRadius);
    EXPECT_FLOAT_EQ(0.55f, b.maTiKaiKou.springingThickness);
    EXPECT_FLOAT_EQ(222, b.maTiKaiKou.supportSpringLeft);
    std::filesystem::remove(p);
}

// The high-wall arch writes its thickness labels without a colon, the open
// horseshoe with one; the unsymmetric block names both supports.
TEST(OpenShapes, SideCrownParameterReports) {
    auto report = [](CLining &l) {
        FILE *fp = tmpfile();
        l.ReportParams(fp);
        const std::string s = ReadAll(fp);
        fclose(fp);
        return s;
    };
    CLining_GaoBiGong g;
    std::string s = report(g);
    EXPECT_NE(std::string::npos, s.find("    侧拱拱脚厚度        \t\t     0.600(m)\n"));
    EXPECT_NE(std::string::npos, s.find("    支座类型：          \t\t铰支\n"));
    CLining_MaTiXingKaiKou m;
    m.symmetric = 0, m.supportTypeRight = 2, m.supportSpringRight = 650;
    s = report(m);
    EXPECT_NE(std::string::npos, s.find("    侧拱拱脚厚度：      \t\t     0.600(m)\n"));
    EXPECT_NE(std::string::npos, s.find("    右支座围岩弹抗系数：\t\t   650.000(MN/m3)\n"));
    EXPECT_EQ(std::string::npos, s.find("    左支座围岩弹抗系数"));
    EXPECT_NE(std::string::npos, s.find("    右顶拱围岩弹抗系数：\t\t   500.000(MN/m3)\n"));
}

// The portal with rounded corners on rock springs under the floor and the
// corners only, under a top pressure p: by statics of the half section the
// springs push up p·(B + r), the load on the crown's horizontal projection
// (resistance k·V along the inward normal, summed over the floor and the
// corner arc by the trapezoidal rule).
TEST(OpenShapes, RoundedPortalSpringsCarryTheTopLoad) {
    const int n = 40;
    const float p = 150;
    CChenQiData sec;
    sec.traceOn = 0;
    sec.segmentsPerMember = n;
    TopLoadOnly(sec, p);
    Captured<CLining_ChengMenDongXingYuanJiao> s;
    s.wallSpring = s.crownSpring = 0;
    s.floorSpring = s.cornerSpring = 2000;
    const RunOut r = Calculate(sec, s);
    ASSERT_EQ(0, r.rc);
    ASSERT_NE(std::string::npos, r.report.find("达到各点设定抗力条件和法向位移一致"));
    const std::vector<CLiningPortal::Part> parts = s.Parts(n);
    double up = 0;
    for (int m = 0; m < 2; ++m) {
        const double h = parts[m].link.segmentLength, k = parts[m].spring * 1000.0;
        for (int i = 0; i <= n; ++i) {
            const double v = s.At(m * (n + 1) + i, V_);
            const NodeGeom q = parts[m].at(float(i) / n);
            const double w = (i == 0 || i == n) ? 0.5 : 1.0;
            up += w * h * (v > 0 ? -k * v * q.ny : 0.0);
        }
    }
    const double load = p * (s.floorHalfWidth + s.cornerRadius);
    EXPECT_NEAR(load, up, 0.01 * load);
}

// The calculation sketch of every arch-roofed shape shows the crown grouting
// pressure with its arrows onto the crown's outer face; without grouting it
// shows none.
TEST(OpenShapes, SketchesShowTheCrownGrouting) {
    for (int type : {1, 2, 3, 4, 5, 10, 11}) {
        CChenQiData sec;
        ClearLoads(sec);
        sec.sectionType = type;
        CBase_SGT bare;
        bare.New_MemDxf();
        sec.GetLining()->DrawCalcSketch(&bare);
        EXPECT_FALSE(HasText(bare, "125.0")) << type;
        sec.loads.crownGrout = 125, sec.loads.crownGroutAngle = 40;
        CBase_SGT pen;
        pen.New_MemDxf();
        sec.GetLining()->DrawCalcSketch(&pen);
        EXPECT_TRUE(HasText(pen, "125.0")) << type;
        EXPECT_GT(pen.EntityCount(), bare.EntityCount() + 4) << type; // tail arc and arrows
    }
}

// Where members meet at an angle their faces end at one point: the corner of
// the offset lines, or where an arc's offset circle meets the other face
// (nearest the corner of the end tangents); hand values below. A member that
// runs on tangentially keeps its faces as they are.
TEST(OpenShapes, FacesMeetAtAnAngledJoint) {
    struct Case {
        const char *what;
        ChainFigure fig;
        float x0, y0, x1, y1; // expected joint points of face −t/2 and +t/2
    };
    auto line = [](float x0, float y0, float x1, float y1, float nx, float ny, float t1, float t2) {
        FigureMember m;
        m.at = LineFigure(x0, y0, x1, y1, nx, ny);
        m.tFirst = t1, m.tLast = t2;
        return m;
    };
    std::vector<Case> cases(3);
    // floor to the left (t 0.4, normal down), then a wall up (t 0.6, normal left):
    // −t/2 faces y = 0.2 and x = −1.7, +t/2 faces y = −0.2 and x = −2.3
    cases[0] = {"square corner", {}, -1.7f, 0.2f, -2.3f, -0.2f};
    cases[0].fig.members = {line(0, 0, -2, 0, 0, -1, 0.4f, 0.4f),
                            line(-2, 0, -2, 3, -1, 0, 0.6f, 0.6f)};
    // a wall up (t 0.5, normal left), then a roof leaning in at 45° (t 0.5):
    // roof normal (−1, 1)/√2; −t/2 faces x = −1.75 and the roof face through
    // (−2, 2) + 0.25·(1, −1)/√2; they meet at y = 2 − 0.25·(√2 − 1)
    cases[1] = {"45 degree knee", {},
                -1.75f,           2 - 0.25f * (std::sqrt(2.0f) - 1),
                -2.25f,           2 + 0.25f * (std::sqrt(2.0f) - 1)};
    const float r2 = std::sqrt(0.5f);
    cases[1].fig.members = {line(-2, 0, -2, 2, -1, 0, 0.5f, 0.5f),
                            line(-2, 2, -1, 3, -r2, r2, 0.5f, 0.5f)};
    // straight on (no turn): the faces stay at the joint's offset points
    cases[2] = {"straight on", {}, 2, 0.3f, 2, -0.3f};
    cases[2].fig.members = {line(0, 0, 2, 0, 0, -1, 0.6f, 0.6f),
                            line(2, 0, 4, 0, 0, -1, 0.6f, 0.6f)};
    // arcs of thickness 0.4 (faces 0.2 off the centre lines): `up` about
    // (0, 0), radius 2, from the left up to (0, 2) heading +x; `turn` about
    // (2, 2), radius 2, from (0, 2) heading +y (a left turn of 90°)
    auto arc = [](float cx, float cy) {
        FigureMember m;
        m.at = ArcFigure(cx, cy, 2, 3.1415927f, 1.5707964f);
        m.tFirst = m.tLast = 0.4f;
        return m;
    };
    const FigureMember up = arc(0, 0), turn = arc(2, 2);
    // circles of radius ρ about (0, 0) and (2, 2) meet on x + y = 2 at
    // x = 1 − √((ρ² − 2)/2): ρ 1.8 → 1 − √0.62, ρ 2.2 → 1 − √1.42
    const float in = 1 - std::sqrt(0.62f), out = 1 - std::sqrt(1.42f);
    cases.push_back({"arc to arc", {}, in, 2 - in, out, 2 - out});
    cases.back().fig.members = {up, turn};
    // the line y = 1.8 (2.2) meets the circle of radius 1.8 (2.2) about
    // (2, 2) at x = 2 − √(1.8² − 0.2²) (2 − √(2.2² − 0.2²))
    cases.push_back({"line to arc", {}, 2 - std::sqrt(3.2f), 1.8f, 2 - std::sqrt(4.8f), 2.2f});
    cases.back().fig.members = {line(-2, 2, 0, 2, 0, 1, 0.4f, 0.4f), turn};
    // a wall up from (0, 2): its faces x = 0.2 (−0.2) meet up's circles at y = √3.2 (√4.8)
    cases.push_back({"arc to line", {}, 0.2f, std::sqrt(3.2f), -0.2f, std::sqrt(4.8f)});
    cases.back().fig.members = {up, line(0, 2, 0, 4, -1, 0, 0.4f, 0.4f)};
    cases.push_back({"arc on tangentially", {}, 0, 1.8f, 0, 2.2f});
    cases.back().fig.members = {up, line(0, 2, 2, 2, 0, 1, 0.4f, 0.4f)};
    for (const Case &c : cases) {
        const auto faces = FigureFaces(c.fig);
        ASSERT_EQ(4u, faces.size()) << c.what;
        const float ex[2] = {c.x0, c.x1}, ey[2] = {c.y0, c.y1};
        for (int f = 0; f < 2; ++f) {
            EXPECT_NEAR(ex[f], faces[f].back().x, 1e-4) << c.what << " face " << f;
            EXPECT_NEAR(ey[f], faces[f].back().y, 1e-4) << c.what << " face " << f;
            EXPECT_NEAR(ex[f], faces[2 + f].front().x, 1e-4) << c.what << " face " << f;
            EXPECT_NEAR(ey[f], faces[2 + f].front().y, 1e-4) << c.what << " face " << f;
        }
    }
}

// The sketches dimension the thicknesses where the members meet: the
// springing of the arch and of the crown, the side arch's foot; an
// unsymmetric section also its right springing, wall height and thickness.
TEST(OpenShapes, SketchesDimensionTheSpringingThicknesses) {
    struct Case {
        const char *what;
        std::function<std::unique_ptr<CLining>()> make;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {"arch",
         [] {
             auto a = std::make_unique<CLining_GongXing>();
             a->springThicknessLeft = 0.935f;
             return a;
         },
         {"0.935"}},
        {"unsymmetric arch",
         [] {
             auto a = std::make_unique<CLining_GongXing>();
             a->symmetric = 0, a->springThicknessLeft = 0.935f, a->springThicknessRight = 0.815f;
             a->angleRight = 50;
             return a;
         },
         {"0.935", "0.815", "50.0"}},
        {"portal without floor",
         [] {
             auto a = std::make_unique<CLining_ChengMenDongXingKaiKou>();
             a->crownSpringingThicknessLeft = 0.735f;
             return a;
         },
         {"0.735"}},
        {"unsymmetric portal without floor",
         [] {
             auto a = std::make_unique<CLining_ChengMenDongXingKaiKou>();
             a->symmetric = 0, a->crownSpringingThicknessLeft = 0.735f;
             a->crownSpringingThicknessRight = 0.715f, a->wallHeightRight = 5.25f;
             a->wallThicknessRight = 0.655f;
             return a;
         },
         {"0.735", "0.715", "5.250", "0.655"}},
        {"high-wall arch",
         [] {
             auto a = std::make_unique<CLining_GaoBiGong>();
             a->springingThickness = 0.745f;
             return a;
         },
         {"0.745"}},
        {"open horseshoe",
         [] {
             auto a = std::make_unique<CLining_MaTiXingKaiKou>();
             a->springingThickness = 0.745f, a->sideFootThickness = 0.665f;
             return a;
         },
         {"0.745", "0.665", "R=15.000", "15.0"}},
    };
    for (const Case &c : cases) {
        const std::unique_ptr<CLining> lin = c.make();
        CBase_SGT pen;
        pen.New_MemDxf();
        EXPECT_EQ(0, lin->DrawCalcSketch(&pen)) << c.what;
        for (const std::string &t : c.texts)
            EXPECT_TRUE(HasText(pen, t)) << c.what << ": " << t;
    }
}

// The portal without floor shows the other parts' grouting on both walls:
// arrows onto the outer faces, at the foot, every 3 text heights and at the top.
TEST(OpenShapes, PortalWithoutFloorShowsTheWallGrouting) {
    for (int sym : {1, 0}) {
        CChenQiData sec;
        ClearLoads(sec);
        sec.sectionType = 2;
        auto *lin = dynamic_cast<CLining_ChengMenDongXingKaiKou *>(sec.GetLining());
        ASSERT_NE(nullptr, lin);
        lin->symmetric = sym, lin->wallHeightRight = 5, lin->wallThicknessRight = 0.8f;
        sec.loads.otherGrout = 45;
        CBase_SGT pen;
        pen.New_MemDxf();
        lin->DrawCalcSketch(&pen);
        EXPECT_TRUE(HasText(pen, "45.0")) << sym;
        const float s = lin->drawingScale, th = lin->GetTextHeight();
        const float xl = -(lin->halfSpan + lin->wallThicknessLeft / 2) * s;
        const float xr =
            sym ? -xl
                : (lin->GetCrownRadius() * std::sin(lin->crownAngleRight * 3.1415927f / 180) +
                   0.4f) *
                      s;
        int left = 0, right = 0;
        for (const DxfEntity &e : pen.Entities())
            if (e.kind == DxfKind::Line && std::fabs(e.y1 - e.y2) < 0.01f) {
                left += std::fabs(e.x2 - xl) < 0.01f && e.x1 < e.x2;
                right += std::fabs(e.x2 - xr) < 0.01f && e.x1 > e.x2;
            }
        const float HR = sym ? lin->wallHeightLeft : 5;
        EXPECT_EQ(static_cast<int>(std::ceil(lin->wallHeightLeft * s / (3 * th))) + 1, left) << sym;
        EXPECT_EQ(static_cast<int>(std::ceil(HR * s / (3 * th))) + 1, right) << sym;
    }
}

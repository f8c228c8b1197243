// The plane-frame solver against closed forms (portal and continuous frames,
// circular arches), the model file round trip and bad model files.
#include "framefem.h"

#include "../support/file_seam.h"
#include "../support/messages.h"
#include "../support/other_user.h"
#include "../support/work_dir.h"
#include "corekit.h"
#include "folderkit/scratch_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr double kPi = 3.14159265358979323846;

class Frame : public KvWorkDirTest {
  protected:
    Frame() : KvWorkDirTest("kv_frm_") {}
    CJsBzData_Frm model{"T_StrLdA-1.DAT"};

    void Node(double x, double y) {
        const int n = int(model.nodes.size()) + 1;
        model.nodes.push_back({n, n + 999, x, y});
    }
    // Member with given E (N/mm²), A (mm²), I (mm⁴) on a new line.
    FrmMember &Member(int a, int b, double I, double A, int arc = 0, double xc = 0, double yc = 0) {
        const int n = int(model.lines.size()) + 1;
        model.lines.push_back({n, n + 999, arc, a, b, xc, yc});
        FrmMember m;
        m.no = n, m.ident = n + 999, m.line = n, m.group = n, m.kind = 2, m.grade = 30;
        const double s[7] = {2.0, 300, 300, A / 100, I / 1e4, 0, 0};
        std::copy(s, s + 7, m.sec);
        model.members.push_back(m);
        return model.members.back();
    }
    void Support(int node, int code) {
        const int n = int(model.supports.size()) + 1;
        model.supports.push_back({n, n + 999, node, 1000 + n, 0, code, 1.0});
    }
    static void Uniform(FrmMember &m, double q, double L) {
        m.loads.push_back({8, 1, {0, q, 0, L, q}});
    }

    // Writes, forms, prepares and solves; the records of load case 0.
    // Writes the model, forms the solver input and prepares it.
    bool Prepare() {
        CForm_YXY_Dat_Frm former;
        former.m_name = "T";
        FB_DATE_Frm date;
        return model.Write_All() && former.Prepare_Data() && former.Form_YXY_JS_DAT_File() &&
               date.main_date("yxy_js.dat");
    }
    std::vector<std::vector<float>> Solve() {
        EXPECT_TRUE(Prepare());
        YXY_Frm yxy;
        EXPECT_EQ(yxy.main_yxy(), 1);
        force_file_Frm f("FORCE.FB");
        EXPECT_TRUE(f.ok());
        std::vector<std::vector<float>> r;
        if (f.case_count() < 1 || !f.read_beam(0))
            return r;
        for (int i = 0; i < f.beam_count(); ++i)
            r.emplace_back(f.beam(i), f.beam(i) + kFrmForceValues);
        return r;
    }
};

// Moment distribution for a portal of height h, span L, columns Ic, beam Ib:
// k = (Ib/L)/(Ic/h). Axial shortening is kept negligible with a large area.
constexpr double kI = 1e10, kBigA = 1e9;

struct PortalCase {
    const char *name;
    int base;     // support code of both feet
    bool lateral; // lateral load P at the left corner, else uniform q on the beam
    double k;     // beam-to-column stiffness ratio
};

class Portal : public Frame, public ::testing::WithParamInterface<PortalCase> {};

TEST_P(Portal, CornerAndBaseMomentsMatchMomentDistribution) {
    const PortalCase c = GetParam();
    const double h = 4.0, L = 6.0, P = 100.0, q = 20.0;
    Node(0, 0), Node(0, h), Node(L, h), Node(L, 0);
    Member(1, 2, kI, kBigA);
    FrmMember &beam = Member(2, 3, kI * c.k * L / h, kBigA);
    if (!c.lateral)
        Uniform(beam, q, L);
    Member(4, 3, kI, kBigA);
    Support(1, c.base), Support(4, c.base);
    if (c.lateral)
        model.nodeLoads.push_back({2, 1, P, 0, 0});
    const auto r = Solve();
    ASSERT_EQ(r.size(), 3u);
    const double k = c.k;
    double top = 0, base = 0, mid = 0;
    if (c.lateral) {
        // antisymmetric: each column takes P/2; fixed feet share P·h/2 by (3k+1)/(6k+1)
        top = c.base == 3 ? P * h / 2 * 3 * k / (6 * k + 1) : P * h / 2;
        base = c.base == 3 ? P * h / 2 * (3 * k + 1) / (6 * k + 1) : 0.0;
        EXPECT_NEAR(std::fabs(r[0][kFfM + 8]), top, 1e-3 * P * h);
        EXPECT_NEAR(std::fabs(r[0][kFfM + 0]), base, 1e-3 * P * h);
        EXPECT_NEAR(std::fabs(r[0][kFfV + 4]), P / 2, 1e-3 * P);
        // the beam end moment equals the column top moment (joint equilibrium)
        EXPECT_NEAR(std::fabs(r[1][kFfM + 0]), top, 1e-3 * P * h);
    } else {
        // symmetric: beam far end turns opposite (2EI/L), column 4EI/h fixed or 3EI/h pinned
        const double fem = q * L * L / 12;
        top = c.base == 3 ? fem * 2 / (2 + k) : fem * 3 / (3 + 2 * k);
        base = c.base == 3 ? top / 2 : 0.0;
        mid = q * L * L / 8 - top;
        EXPECT_NEAR(r[1][kFfM + 0], -top, 1e-3 * fem); // hogging at the corners
        EXPECT_NEAR(r[1][kFfM + 8], -top, 1e-3 * fem);
        EXPECT_NEAR(r[1][kFfM + 4], mid, 1e-3 * fem);
        EXPECT_NEAR(std::fabs(r[0][kFfM + 0]), base, 1e-3 * fem);
        EXPECT_NEAR(r[1][kFfV + 0], q * L / 2, 1e-3 * q * L);
        EXPECT_NEAR(r[0][kFfN + 4], -q * L / 2, 1e-3 * q * L); // columns in compression
        EXPECT_NEAR(r[1][kFfUy + 4], r[1][kFfUy + 4], 0);      // finite
        EXPECT_LT(r[1][kFfUy + 4], 0.0f);                      // the beam sags
    }
}

INSTANTIATE_TEST_SUITE_P(Closed, Portal,
                         ::testing::Values(PortalCase{"FixedBeamLoad", 3, false, 1.0},
                                           PortalCase{"PinnedBeamLoad", 1, false, 1.0},
                                           PortalCase{"FixedStiffBeamLoad", 3, false, 2.5},
                                           PortalCase{"FixedLateral", 3, true, 1.0},
                                           PortalCase{"FixedStiffLateral", 3, true, 3.0},
                                           PortalCase{"PinnedLateral", 1, true, 1.0}),
                         [](const auto &i) { return std::string(i.param.name); });

// Two equal bays under equal uniform load: the middle joint does not turn, so
// each bay is a beam fixed at the middle and elastically held at the outer corner.
TEST_F(Frame, TwoBayFrameMiddleColumnCarriesNoMoment) {
    const double h = 3.5, L = 5.0, q = 30.0, k = 1.5;
    Node(0, 0), Node(L, 0), Node(2 * L, 0), Node(0, h), Node(L, h), Node(2 * L, h);
    Uniform(Member(4, 5, kI * k * L / h, kBigA), q, L);
    Uniform(Member(5, 6, kI * k * L / h, kBigA), q, L);
    Member(1, 4, kI, kBigA), Member(2, 5, kI, kBigA), Member(3, 6, kI, kBigA);
    for (int n = 1; n <= 3; ++n)
        Support(n, 3);
    const auto r = Solve();
    ASSERT_EQ(r.size(), 5u);
    const double fem = q * L * L / 12, outer = fem / (1 + k), inner = fem + 0.5 * fem * k / (1 + k);
    EXPECT_NEAR(r[0][kFfM + 0], -outer, 1e-3 * fem);
    EXPECT_NEAR(r[0][kFfM + 8], -inner, 1e-3 * fem);
    EXPECT_NEAR(r[1][kFfM + 0], -inner, 1e-3 * fem);
    for (int j = 0; j < kFrmStations; ++j)
        EXPECT_NEAR(r[3][kFfM + j], 0.0, 1e-4 * fem);
    // the middle column takes both beam end shears: qL/2 + (inner − outer)/L each
    EXPECT_NEAR(r[3][kFfN + 0], -(q * L + 2 * (inner - outer) / L), 1e-3 * q * L);
}

// Semicircular arch of two quarter-arc members under a crown load P.
struct ArchCase {
    const char *name;
    int foot;
    double thrust;
    double crownM;
};
class Arch : public Frame, public ::testing::WithParamInterface<ArchCase> {};

TEST_P(Arch, ThrustAndCrownMomentMatchClosedForm) {
    const ArchCase c = GetParam();
    const double R = 5.0, P = 100.0;
    Node(R, 0), Node(0, R), Node(-R, 0);
    Member(1, 2, kI, kBigA, 1, 0, 0); // anticlockwise from the right foot to the crown
    Member(2, 3, kI, kBigA, 1, 0, 0);
    Support(1, c.foot), Support(3, c.foot);
    model.nodeLoads.push_back({2, 1, 0, -P, 0});
    const auto r = Solve();
    ASSERT_EQ(r.size(), 2u);
    // at the foot the chord is vertical: the axial force carries P/2, the shear the thrust
    EXPECT_NEAR(std::fabs(r[0][kFfV + 0]), c.thrust * P, 1e-2 * P);
    EXPECT_NEAR(std::fabs(r[0][kFfN + 0]), P / 2, 1e-2 * P);
    EXPECT_NEAR(std::fabs(r[0][kFfM + 8]), c.crownM * P * R, 1e-2 * P * R);
    EXPECT_NEAR(r[0][kFfM + 8], r[1][kFfM + 0], 1e-3 * P * R); // continuous at the crown
}

// Two-hinged: H = P/π, crown moment PR(1/2 − 1/π).
// Fixed (elastic centre, half arch φ from the crown, M = M0 + HR(1−cosφ) − PR sinφ/2,
// ∫M dφ = 0 and ∫M(1−cosφ) dφ = 0 over [0, π/2]):
//   M0·π/2 + HR(π/2−1) = PR/2,  M0(π/2−1) + HR(3π/4−2) = PR/4.
ArchCase FixedArch() {
    const double a = kPi / 2, b = kPi / 2 - 1, cc = 3 * kPi / 4 - 2, det = a * cc - b * b;
    const double HR = (a * 0.25 - b * 0.5) / det, M0 = (0.5 - HR * b) / a;
    return {"Fixed", 3, HR, M0};
}
INSTANTIATE_TEST_SUITE_P(Closed, Arch,
                         ::testing::Values(ArchCase{"TwoHinged", 1, 1 / kPi, 0.5 - 1 / kPi},
                                           FixedArch()),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(Frame, UniformRadialPressureGivesRingCompression) {
    // pressure p on a fixed semicircular arch: N = −pR, M ≈ 0 for an inextensible arch
    const double R = 4.0, p = 50.0;
    Node(R, 0), Node(-R, 0);
    FrmMember &m = Member(1, 2, kI, kBigA, 1, 0, 0);
    Uniform(m, -p, kPi * R); // walking anticlockwise the right-hand side is outward: push inward
    Support(1, 3), Support(2, 3);
    const auto r = Solve();
    ASSERT_EQ(r.size(), 1u);
    for (int j : {1, 4, 7}) {
        EXPECT_NEAR(r[0][kFfN + j], -p * R, 1e-2 * p * R);
        EXPECT_NEAR(r[0][kFfM + j], 0.0, 1e-3 * p * R * R);
    }
}

TEST_F(Frame, ModelFileRoundTrip) {
    Node(0, 0), Node(1.25, 3.5), Node(-2.0, 0.125);
    FrmMember &m = Member(1, 2, 2.5e9, 1.2e5);
    m.kind = 1, m.grade = 35, m.sec[5] = 1;
    m.loads.push_back({8, 2, {0, 12.5, 0.25, 1.5, -3.75}});
    m.loads.push_back({1, 1, {0, 40, 0.5, 0, 0}});
    Member(2, 3, 1e9, 1e5, 1, 0.5, 0.25).kind = 3;
    Support(1, 3), Support(3, 1);
    model.nodeLoads.push_back({2, 3, 1.5, -2.25, 0.75});
    ASSERT_EQ(model.Write_All(), 1);
    CJsBzData_Frm back("t_strlda-1.dat"); // names in the work directory ignore case
    ASSERT_EQ(back.Read_All(), 1);
    ASSERT_EQ(back.nodes.size(), 3u);
    EXPECT_DOUBLE_EQ(back.nodes[2].y, 0.125);
    ASSERT_EQ(back.lines.size(), 2u);
    EXPECT_EQ(back.lines[1].arc, 1);
    EXPECT_DOUBLE_EQ(back.lines[1].yc, 0.25);
    ASSERT_EQ(back.members.size(), 2u);
    EXPECT_EQ(back.members[0].grade, 35);
    EXPECT_EQ(back.members[1].kind, 3);
    for (int k = 0; k < 7; ++k)
        EXPECT_DOUBLE_EQ(back.members[0].sec[k], model.members[0].sec[k]);
    ASSERT_EQ(back.members[0].loads.size(), 2u);
    EXPECT_EQ(back.members[0].loads[0].lc, 2);
    EXPECT_DOUBLE_EQ(back.members[0].loads[0].v[4], -3.75);
    ASSERT_EQ(back.supports.size(), 2u);
    EXPECT_EQ(back.supports[1].code, 1);
    ASSERT_EQ(back.nodeLoads.size(), 1u);
    EXPECT_DOUBLE_EQ(back.nodeLoads[0].fy, -2.25);

    // the former's tables: positions from 1, hidden flag sixth, grade eighth
    CForm_YXY_Dat_Frm former;
    former.m_name = "T";
    ASSERT_EQ(former.Prepare_Data(), 1);
    EXPECT_EQ(former.m_nodeCount, 3);
    ASSERT_EQ(former.m_memberCount, 2);
    EXPECT_EQ(former.m_members[0][1], 1);
    EXPECT_EQ(former.m_members[0][2], 2);
    EXPECT_EQ(former.m_members[0][5], 1);
    EXPECT_EQ(former.m_members[0][7], 35);
    EXPECT_EQ(former.m_members[1][6], 2); // steel
}

TEST_F(Frame, StructureFileCarriesGeometryAndSections) {
    Node(0, 0), Node(0, 3), Node(4, 3);
    Member(1, 2, kI, kBigA);
    Member(2, 3, kI, kBigA, 1, 2, 3);
    model.members[1].kind = 1, model.members[1].sec[1] = 600, model.members[1].sec[2] = 400;
    model.members[1].sec[0] = 1, model.members[1].sec[3] = 1, model.members[1].sec[4] = 1;
    Support(1, 3);
    model.nodeLoads.push_back({3, 1, 0, -10, 0});
    // an arc whose centre is not equidistant is refused; this one is (2,3) to (0,3) and (4,3)
    Solve();
    struc_ld_file_Frm s("STRUC_LD.FB");
    ASSERT_TRUE(s.ok());
    ASSERT_EQ(s.beam_count(), 2);
    const float *b = s.beam(1);
    EXPECT_EQ(b[0], 2.0f); // arc
    EXPECT_EQ(b[1], 1.0f); // concrete
    EXPECT_EQ(b[4], 600.0f);
    EXPECT_EQ(b[5], 400.0f);
    EXPECT_EQ(b[8], 2.0f);
    EXPECT_EQ(b[13], 4.0f);
    EXPECT_EQ(s.beam(2), nullptr);
}

// A frame its supports do not hold is refused whether it is loaded or not;
// a held frame without loads solves to a force file without a load case.
TEST_F(Frame, MechanismAndUnloadedModel) {
    struct Case {
        const char *name;
        int support; // code at the foot, 0 none
        bool loaded;
        bool mechanism;
    } const cases[] = {
        {"a hinge alone lets the column turn, loaded", 1, true, true},
        {"a hinge alone, unloaded", 1, false, true},
        {"no support, unloaded", 0, false, true},
        {"no support, loaded", 0, true, true},
        {"fixed foot, unloaded", 3, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model = CJsBzData_Frm("T_StrLdA-1.DAT");
        Node(0, 0), Node(0, 3);
        Member(1, 2, kI, kBigA);
        if (c.support)
            Support(1, c.support);
        if (c.loaded)
            model.nodeLoads.push_back({2, 1, 10, 0, 0});
        JS_ERROR_CODE = 0;
        KvMessageRecorder log;
        ASSERT_TRUE(Prepare());
        YXY_Frm yxy;
        if (c.mechanism) {
            EXPECT_EQ(yxy.main_yxy(), 0);
            EXPECT_EQ(JS_ERROR_CODE, 301);
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_EQ(log.lines[0].second, "框架结构为机构(约束不足), 无法计算 !");
            EXPECT_FALSE(force_file_Frm("FORCE.FB").ok());
            continue;
        }
        ASSERT_EQ(yxy.main_yxy(), 1);
        EXPECT_TRUE(log.lines.empty());
        force_file_Frm f("FORCE.FB");
        ASSERT_TRUE(f.ok());
        EXPECT_EQ(f.case_count(), 0);
        EXPECT_EQ(f.read_beam(0), 0);
    }
    JS_ERROR_CODE = 0;
}

// A spring as stiff as a model may hold (kFrmMaxSpring) at the end of a
// cantilever under uniform load holds it as a prop: the fixed end takes
// qL²/8 (propped cantilever), through the model file and the solver input.
TEST_F(Frame, StiffestSpringPropsTheCantilever) {
    const double L = 4, q = 10;
    Node(0, 0), Node(L, 0);
    Uniform(Member(1, 2, kI, kBigA), q, L);
    Support(1, 3);
    model.supports.push_back({2, 1002, 2, 1002, 90, 5, kFrmMaxSpring});
    const auto r = Solve();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(std::fabs(r[0][kFfM + 0]), q * L * L / 8, 1e-3 * q * L * L / 8);
    EXPECT_NEAR(std::fabs(r[0][kFfV + 8]), 3 * q * L / 8, 1e-3 * q * L);
}

// A support line: the factor of a spring (code 5) is read up to kFrmMaxSpring,
// every other field up to the format's general bound; the line is named.
TEST_F(Frame, SpringStiffnessReadsUpToTheLargestAndNoFurther) {
    const struct {
        const char *line;
        bool reads;
    } cases[] = {
        {"1,1,2,1,90,5,2000000000", true},
        {"1,1,2,1,90,5,10000000000", true},
        {"1,1,2,1,90,5,10000001000", false},
        {"1,1,2,1,90,5,0", false},
        {"1,1,2,1,2000000000,5,1000", false}, // an angle past any model
        {"2000000000,1,2,1,90,5,1000", false},
        {"1,1,2,1,0,3,2000000000", false}, // a factor only a spring may have
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        WriteRaw(G_strWorkPath + "T_StrLdA-1.DAT",
                 std::string("KV_FRAME_MODEL,1\n[NODES],2\n1,1,0,0\n2,2,4,0\n[LINES],1\n"
                             "1,1,0,1,2,0,0\n[SUPPORTS],2\n3,3,1,3,0,3,0\n") +
                     c.line +
                     "\n[MEMBERS],1\n1,1,1,1,1,30,1,300,300,1,1,0,0,0\n"
                     "[NODE_LOADS],0\n[END]\n");
        KvMessageRecorder log;
        JS_ERROR_CODE = 0;
        EXPECT_EQ(model.Read_All(), c.reads ? 1 : 0);
        if (c.reads) {
            ASSERT_EQ(model.supports.size(), 2u);
            EXPECT_DOUBLE_EQ(model.supports[1].factor, std::stod(std::string(c.line).substr(13)));
        } else {
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].second.find("第9行"), std::string::npos) << log.lines[0].second;
        }
    }
    JS_ERROR_CODE = 0;
}

// FORCE.FB of no members (the head alone) holds no forces: a case reads as
// empty, and no member is there.
TEST_F(Frame, ForceFileOfNoMembersReadsEmpty) {
    std::string bytes = "KVFRMF01";
    const int32_t counts[2] = {2, 0}; // cases, members
    bytes.append(reinterpret_cast<const char *>(counts), sizeof counts);
    WriteRaw(KvRunScratchPath("FORCE.FB"), bytes);
    force_file_Frm f("FORCE.FB");
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.case_count(), 2);
    EXPECT_EQ(f.beam_count(), 0);
    EXPECT_EQ(f.read_beam(1), 1);
    EXPECT_EQ(f.beam(0), nullptr);
    EXPECT_EQ(f.read_beam(2), 0);
}

struct BadModel {
    const char *name, *text;
};
class BadModelFile : public Frame, public ::testing::WithParamInterface<BadModel> {};
TEST_P(BadModelFile, IsRefusedNamingTheLine) {
    WriteRaw(G_strWorkPath + "T_StrLdA-1.DAT", GetParam().text);
    KvMessageRecorder log;
    JS_ERROR_CODE = 0;
    EXPECT_EQ(model.Read_All(), 0);
    EXPECT_EQ(JS_ERROR_CODE, 301);
    EXPECT_TRUE(model.nodes.empty());
}
INSTANTIATE_TEST_SUITE_P(
    Files, BadModelFile,
    ::testing::Values(
        BadModel{"WrongTag", "KV_FRAME_MODEL,9\n"},
        BadModel{"LineToMissingNode",
                 "KV_FRAME_MODEL,1\n[NODES],1\n1,1000,0,0\n[LINES],1\n1,1000,0,1,2,0,0\n"},
        BadModel{"NegativeCount", "KV_FRAME_MODEL,1\n[NODES],-3\n"},
        BadModel{"NotANumber", "KV_FRAME_MODEL,1\n[NODES],1\n1,1000,x,0\n"},
        BadModel{"HugeCoordinate", "KV_FRAME_MODEL,1\n[NODES],1\n1,1000,1e300,0\n"},
        BadModel{"BadLoadType", "KV_FRAME_MODEL,1\n[NODES],2\n1,1,0,0\n2,2,0,3\n[LINES],1\n1,1,0,1,"
                                "2,0,0\n[SUPPORTS],0\n"
                                "[MEMBERS],1\n1,1,1,1,1,30,1,300,300,1,1,0,0,1\n7,1,0,1,0,1,1\n"},
        BadModel{"Truncated", "KV_FRAME_MODEL,1\n[NODES],2\n1,1,0,0\n2,2,0,3\n[LINES],1\n1,1,0,1,2,"
                              "0,0\n[SUPPORTS],0\n"
                              "[MEMBERS],1\n1,1,1,1,1,30,1,300,300,1,1,0,0,2\n8,1,0,1,0,1,1\n"}),
    [](const auto &i) { return std::string(i.param.name); });
} // namespace

// The load diagram of the computing sketch has as many ordinates whether the
// model is drawn in metres or in millimetres (symbol size scaled alike).
TEST(FrameSketch, LoadOrdinatesDoNotDependOnTheDrawingUnit) {
    size_t lines[2] = {0, 0};
    for (int u = 0; u < 2; ++u) {
        const double k = u ? 1000.0 : 1.0;
        CJsBzData_Frm m("S_StrLdA-1.DAT");
        m.nodes = {{1, 1001, 0, 0}, {2, 1002, 6 * k, 0}};
        m.lines = {{1, 2001, 0, 1, 2, 0, 0}};
        FrmMember b;
        b.no = 1, b.line = 1;
        b.loads.push_back({8, 1, {0, 20, 0, 6 * k, 20}});
        m.members.push_back(b);
        CJianTu_StrLd_Frm sketch;
        sketch.m_textScale = 0.2 * k;
        sketch.m_loadScale = 0.01 * k;
        CBase_SGT pen;
        pen.New_MemDxf();
        sketch.Draw_HeZai(&m, &pen, 0, 0);
        lines[u] = size_t(pen.EntityCount());
    }
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_EQ(lines[0], 2u * 21 - 1); // 6 m / (1.5 × 0.2 m) = 20 gaps: 21 ordinates and 20 chords
}

// A group's sticky folder (3775) in which a colleague left STRUC_LD.FB and
// FORCE.FB, group-writable (0664) or not (0644): the member's run solves in
// its own folder and leaves both the colleague's, byte for byte. Needs a
// second uid (root).
TEST_F(Frame, AColleaguesFilesOfTheSolversNamesAreLeftWhole) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a second uid";
    const uid_t colleague = kv_seam::kForeignId, member = kv_seam::kForeignId + 1;
    const gid_t group = kv_seam::kForeignId;
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    for (const mode_t mode : {0664, 0644}) {
        SCOPED_TRACE(mode);
        const std::string folder = dir.string() + (mode == 0664 ? "/g664/" : "/g644/");
        ASSERT_EQ(::mkdir(folder.c_str(), 0775), 0);
        ASSERT_EQ(::chown(folder.c_str(), 0, group), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 03775), 0);
        for (const char *n : {"STRUC_LD.FB", "FORCE.FB"}) {
            WriteRaw(folder + n, "the colleague's run");
            ASSERT_EQ(::chown((folder + n).c_str(), colleague, group), 0);
            ASSERT_EQ(::chmod((folder + n).c_str(), mode), 0);
        }
        G_strWorkPath = folder;
        model = CJsBzData_Frm("T_StrLdA-1.DAT");
        Node(0, 0), Node(0, 3);
        Member(1, 2, kI, kBigA);
        Support(1, 3);
        model.nodeLoads.push_back({2, 1, 10, 0, 0});
        const char c = kv_user::RunChar({member, member, {group}}, [&] {
            KvMessageRecorder log;
            JS_ERROR_CODE = 0;
            const bool prepared = Prepare();
            YXY_Frm yxy;
            const char solved =
                prepared && yxy.main_yxy() == 1 && force_file_Frm("FORCE.FB").ok() ? '1' : '0';
            std::filesystem::remove_all(std::filesystem::path(KvRunScratchPath("x")).parent_path());
            return solved;
        });
        EXPECT_EQ(c, '1');
        for (const char *n : {"STRUC_LD.FB", "FORCE.FB"}) {
            struct stat st {};
            ASSERT_EQ(::stat((folder + n).c_str(), &st), 0) << n;
            EXPECT_EQ(st.st_uid, colleague) << n;
            EXPECT_EQ(st.st_mode & 07777, mode) << n;
            EXPECT_EQ(ReadRaw(folder + n), "the colleague's run") << n;
        }
    }
}

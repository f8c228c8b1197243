// Rigid-frame analysis: frames from the editor's model files against hand
// statics and textbook portal formulas, the section design against hand
// formulas, the report's member list, the second-order moments and the drawings.
#include "beams/gj_calc.h"

#include "corekit.h"
#include "folderkit/scratch_file.h"
#include "framefem.h"
#include "tests/support/code_year.h"
#include "tests/support/dxf_audit.h"
#include "tests/support/messages.h"
#include "tests/support/work_dir.h"
#include "winapi.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>

namespace {
class GjCalc : public KvWorkDirTest {
  protected:
    GjCalc() : KvWorkDirTest("kv_gjcalc_") {}
    // Portal: feet 1 and 2 fixed at (0,0) and (L,0); the beam from (0,h) to (L,h)
    // in `pieces` members (pieces − 1 inner nodes); all members 300 × 500 mm of
    // C30. Case 1: w down on the beam; case 2: w2 down on the beam.
    static void WritePortal(const std::string &model, double L, double h, double w, int pieces = 1,
                            double w2 = 0) {
        CJsBzData_Frm m(model + "_StrLdA-1.DAT");
        m.nodes.push_back({1, 1001, 0, 0});
        m.nodes.push_back({2, 1002, L, 0});
        for (int i = 0; i <= pieces; ++i)
            m.nodes.push_back({3 + i, 1003 + i, L * i / pieces, h});
        auto member = [&](int from, int to) -> FrmMember & {
            const int no = int(m.lines.size()) + 1;
            m.lines.push_back({no, no + 999, 0, from, to, 0, 0});
            FrmMember mb;
            mb.no = no, mb.ident = no + 999, mb.line = no, mb.group = no, mb.kind = 1,
            mb.grade = 30;
            m.members.push_back(mb);
            return m.members.back();
        };
        member(1, 3);
        member(2, 3 + pieces);
        for (int i = 0; i < pieces; ++i) {
            FrmMember &b = member(3 + i, 4 + i);
            const double len = L / pieces;
            b.loads.push_back({8, 1, {0, w, 0, len, w}});
            if (w2 != 0)
                b.loads.push_back({8, 2, {0, w2, 0, len, w2}});
        }
        m.supports.push_back({1, 1001, 1, 1001, 0, 3, 1.0});
        m.supports.push_back({2, 1002, 2, 1002, 0, 3, 1.0});
        ASSERT_EQ(m.Write_All(), 1);
    }
    // One straight member per entry: (start node, end node, B, H, member number,
    // hidden flag); nodes (m) and supports (node, code) as given; node loads
    // (node, Fx, Fy) and uniform member loads (member index, w) in case 1.
    struct Bar {
        int from, to;
        double B, H;
        int no, hidden = 0, kind = 1;
    };
    static void WriteModel(const std::string &model,
                           const std::vector<std::pair<double, double>> &nodes,
                           const std::vector<Bar> &bars,
                           const std::vector<std::pair<int, int>> &supports,
                           const std::vector<FrmNodeLoad> &nodeLoads = {},
                           const std::vector<std::pair<int, double>> &uniform = {}) {
        CJsBzData_Frm m(model + "_StrLdA-1.DAT");
        for (size_t i = 0; i < nodes.size(); ++i)
            m.nodes.push_back({int(i) + 1, int(i) + 1001, nodes[i].first, nodes[i].second});
        for (size_t i = 0; i < bars.size(); ++i) {
            const Bar &b = bars[i];
            const int line = int(i) + 1;
            m.lines.push_back({line, line + 2000, 0, b.from, b.to, 0, 0});
            FrmMember mb;
            mb.no = b.no, mb.ident = line + 999, mb.line = line, mb.group = line, mb.kind = b.kind,
            mb.grade = 30;
            mb.sec[1] = b.H, mb.sec[2] = b.B, mb.sec[5] = b.hidden;
            if (b.kind == 3)
                mb.sec[0] = 2.06, mb.sec[1] = 60, mb.sec[2] = 3000, mb.sec[3] = 60,
                mb.sec[4] = 3000;
            for (auto [k, w] : uniform)
                if (k == int(i)) {
                    const auto &a = nodes[b.from - 1], &e = nodes[b.to - 1];
                    const double len = std::hypot(e.first - a.first, e.second - a.second);
                    mb.loads.push_back({8, 1, {0, w, 0, len, w}});
                }
            m.members.push_back(mb);
        }
        for (size_t i = 0; i < supports.size(); ++i)
            m.supports.push_back(
                {int(i) + 1, int(i) + 3001, supports[i].first, 1, 0, supports[i].second, 1.0});
        m.nodeLoads = nodeLoads;
        ASSERT_EQ(m.Write_All(), 1);
    }
    std::string Text(const std::string &name) const {
        std::string t;
        KvReadTextFile(KvWorkFilePath(name.c_str()), t);
        return t;
    }
    // The three values of a report row (label up to its colon) in member no's block.
    static std::vector<double> Row(const std::string &rpt, int no, const std::string &label) {
        const size_t at = rpt.find(KvFormat("构件号: %3d ", no));
        if (at == std::string::npos)
            return {};
        const size_t r = rpt.find(label, at);
        if (r == std::string::npos)
            return {};
        double v[3];
        if (std::sscanf(rpt.c_str() + r + label.size(), "%lf %lf %lf", &v[0], &v[1], &v[2]) != 3)
            return {};
        return {v[0], v[1], v[2]};
    }
    KvScriptedResponder responder;
    KvMessageRecorder messages;
    bool Told(const std::string &text) const {
        for (const auto &l : messages.lines)
            if (l.second.find(text) != std::string::npos)
                return true;
        return false;
    }
};

// Hand statics of the symmetric fixed-foot portal under w on the beam (no sway
// by symmetry): the beam end turns against its twin (stiffness 2EI/L), the
// column has a fixed foot (4EI/h); corner moment FEM·Kc/(Kb + Kc), FEM = wL²/12;
// the foot carries half the corner moment back (carry-over ½); each column
// takes wL/2 in compression.
struct PortalHand {
    double corner, foot, mid, axial;
    PortalHand(double w, double L, double h) { // equal sections
        const double Kb = 2 / L, Kc = 4 / h;
        corner = w * L * L / 12 * Kc / (Kb + Kc);
        foot = corner / 2;
        mid = w * L * L / 8 - corner;
        axial = -w * L / 2;
    }
};
} // namespace

TEST_F(GjCalc, PortalMatchesHandStatics) {
    struct Case {
        const char *name;
        int civil, pieces;
        double w, w2, f2; // load-case 2 and its factor
        double combined;  // w of the combination the run should analyse
    } cases[] = {
        {"civil-defence frame", 1, 1, 60, 0, 1, 60},
        {"civil-defence combines case 1 only", 1, 2, 60, 40, 1, 60},
        {"general frame combines both cases", 0, 2, 60, 40, 0.5, 80},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GJ_JS_STRUCT rec;
        rec.civilDefence = c.civil;
        rec.caseFactor[1] = float(c.f2);
        rec.SetFileName("P");
        WritePortal(rec.ModelName(), 6.0, 4.0, c.w, c.pieces, c.w2);
        const PortalHand hand(c.combined, 6.0, 4.0);
        bool seen = false;
        ASSERT_TRUE(CalcRigidFrame(&rec, [&](const CGangJiaJiSuan &calc) {
            seen = true;
            ASSERT_EQ(calc.m_members.size(), size_t(2 + c.pieces));
            const CGangJiaGanJian &col = calc.m_members[0];
            EXPECT_EQ(col.startNode, 1);
            EXPECT_EQ(col.endNode, 3);
            // Tolerance: 0.5 % of the corner moment; the hand statics neglect the
            // axial shortening of the members, which the solver includes.
            const double tol = 0.005 * hand.corner;
            EXPECT_NEAR(std::fabs(col.M[8]), hand.corner, tol);
            EXPECT_NEAR(std::fabs(col.M[0]), hand.foot, tol);
            EXPECT_NEAR(col.N[4], hand.axial, 0.005 * std::fabs(hand.axial));
            const CGangJiaGanJian &beam = calc.m_members[2];
            EXPECT_NEAR(std::fabs(beam.M[0]), hand.corner, tol);
            if (c.pieces == 1) {
                EXPECT_NEAR(std::fabs(beam.M[4]), hand.mid, tol);
            }
        }));
        EXPECT_TRUE(seen);
        EXPECT_TRUE(Told("计算成功 !"));
        EXPECT_FALSE(std::filesystem::exists(KvRunScratchPath("FORCE.FB")));
    }
}

// 22 beam pieces give 25 nodes, 23 give 26: the civil-defence limit is 25 nodes.
TEST_F(GjCalc, CivilDefenceNodeLimit) {
    for (int pieces : {22, 23}) {
        SCOPED_TRACE(pieces);
        messages.lines.clear();
        GJ_JS_STRUCT rec;
        rec.civilDefence = 1;
        rec.SetFileName("N");
        WritePortal(rec.ModelName(), 6.0, 4.0, 60, pieces);
        const bool ok = CalcRigidFrame(&rec);
        EXPECT_EQ(ok, pieces == 22);
        EXPECT_EQ(Told("对不起，人防刚架结点数不容许超过 25个"), pieces == 23);
        if (pieces == 23) {
            EXPECT_EQ(JS_ERROR_CODE, 301);
            EXPECT_FALSE(std::filesystem::exists(KvRunScratchPath("YXY_JS.DAT")));
        }
    }
    // A general frame has no such limit.
    GJ_JS_STRUCT rec;
    rec.SetFileName("N");
    WritePortal(rec.ModelName(), 6.0, 4.0, 60, 23);
    EXPECT_TRUE(CalcRigidFrame(&rec));
}

TEST_F(GjCalc, MissingModelFails) {
    GJ_JS_STRUCT rec;
    rec.civilDefence = 1;
    rec.SetFileName("NONE");
    EXPECT_FALSE(CalcRigidFrame(&rec));
    EXPECT_NE(JS_ERROR_CODE, 0);
}

// A layout of grid lines without members is refused saying what the model
// lacks, before the solver's file is formed (the solver only found its own
// file short and named it: "yxy_js.dat 第9行有误").
TEST_F(GjCalc, GridWithoutMembersIsRefusedSayingSo) {
    GJ_JS_STRUCT rec;
    rec.SetFileName("G");
    CJsBzData_Frm m(rec.ModelName() + "_StrLdA-1.DAT");
    const double xy[4][2] = {{0, 0}, {6, 0}, {0, 4}, {6, 4}};
    for (int i = 0; i < 4; ++i)
        m.nodes.push_back({i + 1, i + 1001, xy[i][0], xy[i][1]});
    const int ends[3][2] = {{1, 3}, {3, 4}, {2, 4}};
    for (int i = 0; i < 3; ++i)
        m.lines.push_back({i + 1, i + 2001, 0, ends[i][0], ends[i][1], 0, 0});
    m.supports.push_back({1, 3001, 1, 1, 0, 3, 1.0});
    m.supports.push_back({2, 3002, 2, 1, 0, 3, 1.0});
    ASSERT_EQ(m.Write_All(), 1);
    EXPECT_FALSE(CalcRigidFrame(&rec));
    EXPECT_EQ(JS_ERROR_CODE, 301);
    EXPECT_TRUE(Told("刚架模型中没有杆件"));
    for (const auto &l : messages.lines) {
        std::string lower = l.second;
        for (char &ch : lower)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(lower.find("yxy_js"), std::string::npos) << l.second;
    }
    EXPECT_FALSE(std::filesystem::exists(KvRunScratchPath("YXY_JS.DAT")));
}

// Fixed-foot portal under a lateral force P at the beam (textbook portal
// formula, equal sections, k = (Ib/L)/(Ic/h)): foot moment Ph/2·(3k+1)/(6k+1),
// corner moment Ph/2·3k/(6k+1). The report's own numbers balance: the column
// shears add up to P and the corner moments of column and beam agree.
TEST_F(GjCalc, LateralPortalReportAgainstPortalFormula) {
    GJ_JS_STRUCT rec;
    rec.civilDefence = 1, rec.insertDiagrams = 1;
    rec.SetFileName("L");
    const double L = 6, h = 4, P = 50;
    WriteModel(rec.ModelName(), {{0, 0}, {L, 0}, {0, h}, {L, h}},
               {{1, 3, 400, 400, 1}, {2, 4, 400, 400, 2}, {3, 4, 400, 400, 3}}, {{1, 3}, {2, 3}},
               {{3, 1, P, 0, 0}});
    ASSERT_TRUE(CalcRigidFrame(&rec));
    EXPECT_EQ(JS_ERROR_CODE, 0);
    const std::string rpt = Text(rec.GetRtfFileName(0));
    const double k = h / L, foot = P * h / 2 * (3 * k + 1) / (6 * k + 1),
                 corner = P * h / 2 * 3 * k / (6 * k + 1);
    const auto m1 = Row(rpt, 1, "弯矩   (kN.m):"), m2 = Row(rpt, 2, "弯矩   (kN.m):"),
               m3 = Row(rpt, 3, "弯矩   (kN.m):");
    ASSERT_EQ(m1.size(), 3u);
    ASSERT_EQ(m2.size(), 3u);
    ASSERT_EQ(m3.size(), 3u);
    // 1 %: the formula neglects the axial shortening the solver includes.
    for (const auto &col : {m1, m2}) {
        EXPECT_NEAR(std::fabs(col[0]), foot, 0.01 * foot);
        EXPECT_NEAR(std::fabs(col[2]), corner, 0.01 * corner);
        EXPECT_NEAR(col[1], (col[0] + col[2]) / 2,
                    0.002); // straight between the ends: no load on the column
    }
    EXPECT_NEAR(std::fabs(m3[0]), std::fabs(m1[2]), 0.002);
    EXPECT_NEAR(std::fabs(m3[2]), std::fabs(m2[2]), 0.002);
    const auto v1 = Row(rpt, 1, "剪力     (kN):"), v2 = Row(rpt, 2, "剪力     (kN):");
    ASSERT_EQ(v1.size(), 3u);
    ASSERT_EQ(v2.size(), 3u);
    EXPECT_NEAR(std::fabs(v1[1]) + std::fabs(v2[1]), P, 0.002);
    // a column's shear is the slope of its moment
    EXPECT_NEAR(std::fabs(v1[1]), std::fabs(m1[2] - m1[0]) / h, 0.002);
    // the result drawings follow the computing sketch in the report
    for (int d = 0; d < 6; ++d)
        EXPECT_NE(rpt.find("InsertDxf=" + rec.GetDxfFileName(d)), std::string::npos) << d;
    const std::string py = PythonWithEzdxf();
    if (py.empty())
        GTEST_SKIP() << "no ezdxf";
    std::vector<std::string> files;
    for (int d = 0; d < 7; ++d)
        files.push_back(KvWorkFilePath(rec.GetDxfFileName(d).c_str()));
    std::string failed;
    EXPECT_TRUE(EzdxfAuditAllClean(py, files, &failed)) << failed;
    // one title a sheet, all six on the last drawing
    const char *titles[6] = {"计算简图", "位 移 图", "弯 矩 图",
                             "剪 力 图", "轴 力 图", "配筋简图"};
    const std::string all = Text(rec.GetDxfFileName(6));
    for (int d = 0; d < 6; ++d) {
        const std::string t = std::string("\n") + titles[d] + "\n";
        EXPECT_NE(Text(rec.GetDxfFileName(d)).find(t), std::string::npos) << titles[d];
        EXPECT_NE(all.find(t), std::string::npos) << titles[d];
    }
    // supports (layer 7) and the node load (layer 1) on the computing sketch
    EXPECT_TRUE(
        EzdxfAuditClean(py, files[0],
                        "len([e for e in msp.query('LINE') if e.dxf.layer == '7']) >= 10 and "
                        "len([e for e in msp.query('LINE') if e.dxf.layer == '1']) >= 1"));
}

// Fixed-ended beam under w: end moments wL²/12, mid-span wL²/24, no axial
// force. The symmetric section in bending alone needs As = M/(fyd·(h0 − as'))
// with fyd = 1.2 × 360 N/mm² (HRB400 under blast, GB50038-2005 table 4.2.3);
// the ends take the support factor, the middle the mid-span factor. The
// stirrups within one spacing grow with the spacing.
TEST_F(GjCalc, BeamSectionsAgainstHandDesign) {
    KvCodeYear year(2010);
    const double w = 100, L = 6, B = 300, H = 600, as = 35, fyd = 1.2 * 360;
    std::vector<double> stirrupEnd;
    for (int spacing : {100, 200}) {
        SCOPED_TRACE(spacing);
        GJ_JS_STRUCT rec;
        rec.civilDefence = 1;
        rec.concreteGrade = 30, rec.rebarGrade = 3, rec.stirrupGrade = 1, rec.as = float(as);
        rec.endFactor = 0.9f, rec.midFactor = 1.1f, rec.stirrupSpacing = spacing;
        rec.SetFileName("B");
        WriteModel(rec.ModelName(), {{0, 0}, {L, 0}}, {{1, 2, B, H, 1}}, {{1, 3}, {2, 3}}, {},
                   {{0, w}});
        ASSERT_TRUE(CalcRigidFrame(&rec));
        const std::string rpt = Text(rec.GetRtfFileName(0));
        const auto m = Row(rpt, 1, "弯矩   (kN.m):");
        ASSERT_EQ(m.size(), 3u);
        EXPECT_NEAR(m[0], -w * L * L / 12, 0.01);
        EXPECT_NEAR(m[1], w * L * L / 24, 0.01);
        const double z = H - 2 * as;
        const double end = 0.9 * w * L * L / 12 * 1e6 / (fyd * z),
                     mid = 1.1 * w * L * L / 24 * 1e6 / (fyd * z);
        for (const char *face : {"上部纵筋(mm2):", "下部纵筋(mm2):"}) {
            const auto a = Row(rpt, 1, face);
            ASSERT_EQ(a.size(), 3u) << face;
            EXPECT_NEAR(a[0], end, 0.002 * end) << face;
            EXPECT_NEAR(a[1], mid, 0.002 * mid) << face;
            EXPECT_NEAR(a[2], end, 0.002 * end) << face;
        }
        const auto st = Row(rpt, 1, "箍    筋(mm2):");
        ASSERT_EQ(st.size(), 3u);
        EXPECT_GT(st[0], 0);
        EXPECT_NEAR(st[0], st[2], 0.05); // symmetric beam
        stirrupEnd.push_back(st[0]);
    }
    EXPECT_NEAR(stirrupEnd[1], 2 * stirrupEnd[0], 0.15); // printed to 0.1 mm²
}

// Members numbered 1, 2, 4: all three are designed and listed in the order of
// their numbers; a hidden member is left out of the list.
TEST_F(GjCalc, ReportListsMembersAfterANumberingGap) {
    for (int hideTwo : {0, 1}) {
        SCOPED_TRACE(hideTwo);
        GJ_JS_STRUCT rec;
        rec.civilDefence = 1;
        rec.SetFileName("G");
        WriteModel(rec.ModelName(), {{0, 0}, {6, 0}, {0, 4}, {6, 4}},
                   {{3, 4, 300, 600, 4}, {1, 3, 400, 400, 1}, {2, 4, 400, 400, 2, hideTwo}},
                   {{1, 3}, {2, 3}}, {}, {{0, 60}});
        ASSERT_TRUE(CalcRigidFrame(&rec));
        const std::string rpt = Text(rec.GetRtfFileName(0));
        const size_t p1 = rpt.find("构件号:   1 "), p2 = rpt.find("构件号:   2 "),
                     p4 = rpt.find("构件号:   4 ");
        ASSERT_NE(p1, std::string::npos);
        ASSERT_NE(p4, std::string::npos);
        EXPECT_EQ(p2 != std::string::npos, hideTwo == 0);
        if (!hideTwo) {
            EXPECT_LT(p2, p4);
        }
        EXPECT_LT(p1, p4);
        EXPECT_NE(rpt.find("起点号    3    终点号    4"), std::string::npos);
        const auto a = Row(rpt, 4, "下部纵筋(mm2):");
        ASSERT_EQ(a.size(), 3u);
        EXPECT_GT(a[1], 0); // the beam after the gap is designed
    }
}

// Cantilever column 6 m, B = 600, H = 300, under 500 kN compression and 10 kN
// across at its top: foot moment 60 kN·m, top 0 (M1/M2 = 0, Cm = 0.7). With
// the depth H in the plane of bending (GB50010-2010 6.2.4, C30 fc = 14.3):
// ζc = min(1, 0.5·fc·A/N) = 1, h0 = 265, ea = 20, M2/N = 120 mm,
// ηns = 1 + (6000/300)²/(1300·(120 + 20)/265) = 1.58242, Cm·ηns = 1.10770.
// (Taken over B the member would need no amplification at all.)
TEST_F(GjCalc, SecondOrderMomentsUseTheDepthInThePlaneOfBending) {
    const double k = 0.7 * (1 + 400.0 / (1300.0 * 140.0 / 265.0));
    struct Case {
        const char *name;
        int year, pDelta;
        double factor;
    } cases[] = {{"2010 with p-δ", 2010, 1, k},
                 {"2010 without", 2010, 0, 1.0},
                 {"2002 with p-δ", 2002, 1, 1.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KvCodeYear year(c.year);
        GJ_JS_STRUCT rec;
        rec.civilDefence = 1, rec.pDelta = c.pDelta, rec.concreteGrade = 30, rec.as = 35;
        rec.SetFileName("C");
        WriteModel(rec.ModelName(), {{0, 0}, {0, 6}}, {{1, 2, 600, 300, 1}}, {{1, 3}},
                   {{2, 1, 10, -500, 0}});
        ASSERT_TRUE(CalcRigidFrame(&rec));
        const std::string rpt = Text(rec.GetRtfFileName(0));
        const auto m = Row(rpt, 1, "弯矩   (kN.m):");
        ASSERT_EQ(m.size(), 3u);
        EXPECT_NEAR(std::fabs(m[0]), 60 * c.factor, 0.01);
        EXPECT_NEAR(std::fabs(m[1]), 30 * c.factor, 0.01);
        EXPECT_NEAR(m[2], 0, 0.001);
        EXPECT_EQ(rpt.find("InsertFormula=") != std::string::npos, c.year == 2010 && c.pDelta);
        // the moment drawing shows the printed moment
        const std::string dxf = Text(rec.GetDxfFileName(2));
        EXPECT_NE(dxf.find(KvFormat("\n%.1f\n", m[0])), std::string::npos)
            << KvFormat("%.1f", m[0]);
    }
}

// A section that cannot be designed (depth 60 mm under a 35 mm cover) fails
// the run: the report shows no areas for it and says the design failed.
TEST_F(GjCalc, FailedDesignFailsTheRun) {
    GJ_JS_STRUCT rec;
    rec.civilDefence = 1;
    rec.SetFileName("F");
    WriteModel(rec.ModelName(), {{0, 0}, {6, 0}}, {{1, 2, 300, 60, 1}}, {{1, 3}, {2, 3}}, {},
               {{0, 10}});
    EXPECT_FALSE(CalcRigidFrame(&rec));
    EXPECT_NE(JS_ERROR_CODE, 0);
    EXPECT_TRUE(Told("计算不成功 !"));
    EXPECT_FALSE(Told("计算成功 !"));
    const std::string rpt = Text(rec.GetRtfFileName(0));
    EXPECT_NE(rpt.find("计算失败: 配筋计算出错"), std::string::npos);
    EXPECT_NE(rpt.find("——"), std::string::npos);
    EXPECT_TRUE(Row(rpt, 1, "上部纵筋(mm2):").empty()); // no number where the design failed
}

// The general report lists every member with its grade; a steel member shows
// A, I and Es and no reinforcement. A frame lower than 5 m is drawn as 5 m
// high: the sketch title of the 6 m beam stands 2.5·c below it, c = 0.05·(6000 + 5000).
TEST_F(GjCalc, GeneralReportAndLowFrameTitle) {
    GJ_JS_STRUCT rec;
    rec.civilDefence = 0;
    rec.SetFileName("S");
    WriteModel(rec.ModelName(), {{0, 0}, {3, 0}, {6, 0}},
               {{1, 2, 300, 600, 1}, {2, 3, 0, 0, 2, 0, 3}}, {{1, 3}, {3, 3}}, {},
               {{0, 20}, {1, 20}});
    ASSERT_TRUE(CalcRigidFrame(&rec));
    const std::string rpt = Text(rec.GetRtfFileName(0));
    EXPECT_NE(rpt.find("砼等级 C30"), std::string::npos);
    EXPECT_NE(rpt.find("    A   60.000   I   3000.000    Es    "), std::string::npos);
    EXPECT_NE(rpt.find("    工况号:    10    --------- 1.000"), std::string::npos);
    const size_t steel = rpt.find("构件号:   2 ");
    ASSERT_NE(steel, std::string::npos);
    EXPECT_EQ(rpt.find("上部纵筋", steel), std::string::npos);
    EXPECT_NE(rpt.find("上部纵筋"), std::string::npos);
    const std::string py = PythonWithEzdxf();
    if (py.empty())
        GTEST_SKIP() << "no ezdxf";
    EXPECT_TRUE(EzdxfAuditClean(py, KvWorkFilePath(rec.GetDxfFileName(0).c_str()),
                                "any(e.dxf.text == '计算简图' and abs(e.dxf.insert.y + 1375) < 0.5 "
                                "for e in msp.query('TEXT'))"));
}

// The civil-defence frame designs every member in the record's concrete; a
// general frame keeps the grade each member has in the model (C30 here).
TEST_F(GjCalc, ConcreteGradeOfTheMembers) {
    for (int civil : {1, 0}) {
        SCOPED_TRACE(civil);
        GJ_JS_STRUCT rec;
        rec.civilDefence = civil, rec.concreteGrade = 40;
        rec.SetFileName("K");
        WriteModel(rec.ModelName(), {{0, 0}, {6, 0}}, {{1, 2, 300, 600, 1}}, {{1, 3}, {2, 3}}, {},
                   {{0, 50}});
        int grade = 0;
        ASSERT_TRUE(CalcRigidFrame(
            &rec, [&](const CGangJiaJiSuan &c) { grade = c.m_members.at(0).grade; }));
        EXPECT_EQ(grade, civil ? 40 : 30);
    }
}

// Diagram scales: a is half the mean chord; the moment scale is (2a/3)/|M|max
// times the diagram factor, or a/40 whatever the factor when every moment is
// below 0.1 kN·m.
TEST_F(GjCalc, DiagramMomentScaleAndItsFallback) {
    // no solver input in the work directory: the analysis starts empty
    for (float mmax : {10.0f, 0.05f})
        for (float factor : {1.0f, 3.0f}) {
            CGangJiaJiSuan calc;
            calc.m_diagramFactor = factor;
            calc.m_members.assign(2, CGangJiaGanJian());
            calc.m_members[0].x2 = 4000,
            calc.m_members[1].x2 = 8000; // chords 4 m and 8 m: a = 3000
            calc.m_members[1].M[3] = -mmax;
            calc.SetDiagramScales();
            const float expect = mmax < 0.1f ? 3000.0f / 40 : 2 * 3000.0f / 3 / mmax * factor;
            for (const CGangJiaGanJian &m : calc.m_members)
                EXPECT_FLOAT_EQ(m.momentScale, expect) << mmax << factor;
        }
}

// A cover at or beyond half a member's depth: memberkit's column object refuses
// that member's bars and stirrups (code 210 naming h and as); the report shows
// "——" in all its rows, the run fails, the columns design as before. The
// largest whole-mm cover below half still designs (a light load: the lever arm
// between the two layers is 2 mm).
TEST_F(GjCalc, CoverAtHalfAMemberDepthRefusesThatMember) {
    for (int as : {150, 149}) {
        SCOPED_TRACE(as);
        messages.lines.clear();
        GJ_JS_STRUCT rec;
        rec.civilDefence = 1, rec.as = float(as);
        rec.SetFileName("H");
        WriteModel(rec.ModelName(), {{0, 0}, {6, 0}, {0, 4}, {6, 4}},
                   {{1, 3, 400, 600, 1}, {2, 4, 400, 600, 2}, {3, 4, 400, 300, 3}},
                   {{1, 3}, {2, 3}}, {}, {{2, 0.5}});
        EXPECT_EQ(CalcRigidFrame(&rec), as == 149);
        const std::string rpt = Text(rec.GetRtfFileName(0));
        for (int no : {1, 2})
            EXPECT_EQ(Row(rpt, no, "上部纵筋(mm2):").size(), 3u) << no;
        bool refused = false;
        for (const auto &[code, text] : messages.lines)
            refused |= code == 210 && text.find("h=300, as=150") != std::string::npos;
        EXPECT_EQ(refused, as == 150);
        for (const char *row : {"上部纵筋(mm2):", "下部纵筋(mm2):", "左侧纵筋(mm2):",
                                "右侧纵筋(mm2):", "箍    筋(mm2):"})
            EXPECT_EQ(Row(rpt, 3, row).size(), as == 150 ? 0u : 3u) << row;
    }
}

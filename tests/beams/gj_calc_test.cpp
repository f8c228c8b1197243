// Rigid-frame analysis: fixed-foot portals from the editor's model files
// against hand statics, the civil-defence node limit and load-case factors.
#include "beams/gj_calc.h"

#include "corekit.h"
#include "framefem.h"
#include "winapi.h"
#include "tests/support/messages.h"
#include "tests/support/work_dir.h"

#include <gtest/gtest.h>

#include <cmath>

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
        for (int i = 0; i <= pieces; ++i) m.nodes.push_back({3 + i, 1003 + i, L * i / pieces, h});
        auto member = [&](int from, int to) -> FrmMember & {
            const int no = int(m.lines.size()) + 1;
            m.lines.push_back({no, no + 999, 0, from, to, 0, 0});
            FrmMember mb;
            mb.no = no, mb.ident = no + 999, mb.line = no, mb.group = no, mb.kind = 1, mb.grade = 30;
            m.members.push_back(mb);
            return m.members.back();
        };
        member(1, 3);
        member(2, 3 + pieces);
        for (int i = 0; i < pieces; ++i) {
            FrmMember &b = member(3 + i, 4 + i);
            const double len = L / pieces;
            b.loads.push_back({8, 1, {0, w, 0, len, w}});
            if (w2 != 0) b.loads.push_back({8, 2, {0, w2, 0, len, w2}});
        }
        m.supports.push_back({1, 1001, 1, 1001, 0, 3, 1.0});
        m.supports.push_back({2, 1002, 2, 1002, 0, 3, 1.0});
        ASSERT_EQ(m.Write_All(), 1);
    }
    KvScriptedResponder responder;
    KvMessageRecorder messages;
    bool Told(const std::string &text) const {
        for (const auto &l : messages.lines)
            if (l.second.find(text) != std::string::npos) return true;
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
            if (c.pieces == 1) EXPECT_NEAR(std::fabs(beam.M[4]), hand.mid, tol);
        }));
        EXPECT_TRUE(seen);
        EXPECT_TRUE(Told("计算成功 !"));
        EXPECT_FALSE(std::filesystem::exists(dir / "FORCE.FB"));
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
            EXPECT_FALSE(std::filesystem::exists(dir / "YXY_JS.DAT"));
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

// Frame member records read back from a solved portal frame, and every outline,
// label and diagram of a straight and an arc member in a DXF that ezdxf audits.
#include "beams/gj_member.h"

#include "corekit.h"
#include "framefem.h"
#include "tests/support/dxf_audit.h"
#include "tests/support/messages.h"
#include "tests/support/work_dir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
class FrameMembers : public KvWorkDirTest {
  protected:
    FrameMembers() : KvWorkDirTest("kv_gjm_") {}
    // Pinned portal, 4 m high, 6 m span, lateral P at the left corner; the
    // model numbers its members 11, 12, 13 and lists the beam first.
    bool SolvePortal(double P, bool loaded = true) {
        CJsBzData_Frm m("P_StrLdA-1.DAT");
        m.nodes = {{1, 1000, 0, 0}, {2, 1001, 0, 4}, {3, 1002, 6, 4}, {4, 1003, 6, 0}};
        m.lines = {{1, 1000, 0, 2, 3, 0, 0}, {2, 1001, 0, 1, 2, 0, 0}, {3, 1002, 0, 4, 3, 0, 0}};
        for (int i = 0; i < 3; ++i) {
            FrmMember mb;
            mb.no = 11 + i, mb.line = i + 1, mb.kind = 1, mb.grade = 30;
            mb.sec[1] = 600, mb.sec[2] = 400;
            m.members.push_back(mb);
        }
        m.supports = {{1, 1000, 1, 1000, 0, 1, 1.0}, {2, 1001, 4, 1001, 0, 1, 1.0}};
        if (loaded)
            m.nodeLoads = {{2, 1, P, 0, 0}};
        CForm_YXY_Dat_Frm former;
        former.m_name = "P";
        FB_DATE_Frm date;
        YXY_Frm yxy;
        return m.Write_All() && former.Prepare_Data() && former.Form_YXY_JS_DAT_File() &&
               date.main_date("yxy_js.dat") && yxy.main_yxy();
    }
};

TEST_F(FrameMembers, ReadBackInFileOrderWithStationResults) {
    ASSERT_TRUE(SolvePortal(60.0));
    std::vector<CGangJiaGanJian> g;
    ASSERT_EQ(ReadFrameStructure(g), 1);
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0].label, 1);
    EXPECT_EQ(g[2].label, 3);
    EXPECT_FLOAT_EQ(g[0].x2, 6000.0f);
    EXPECT_FLOAT_EQ(g[0].H, 600.0f);
    EXPECT_FLOAT_EQ(g[0].B, 400.0f);
    EXPECT_EQ(g[0].material, 0);
    EXPECT_EQ(g[0].grade, 30);
    EXPECT_FLOAT_EQ(g[1].GetLength(), 4000.0f);
    ASSERT_EQ(ReadFrameForces(g), 1);
    // pinned feet share P equally by antisymmetry: column top moment P/2 · h = 120 kN·m
    // (0.5 kN·m: the beam's axial shortening under P/2 shifts the split slightly)
    EXPECT_NEAR(std::fabs(g[1].M[8]), 120.0, 0.5);
    EXPECT_NEAR(g[1].M[0], 0.0, 0.1);
    EXPECT_NEAR(std::fabs(g[1].V[3]), 30.0, 0.05);
    // the beam's ends carry the column moments, the middle none
    EXPECT_NEAR(std::fabs(g[0].M[0]), 120.0, 0.5);
    EXPECT_NEAR(g[0].M[4], 0.0, 0.5);
    EXPECT_GT(g[0].ux[4], 0.0f); // sways with the load
}

TEST_F(FrameMembers, ForceFileWithoutLoadCaseIsAnError) {
    ASSERT_TRUE(SolvePortal(0.0, false));
    std::vector<CGangJiaGanJian> g;
    ASSERT_EQ(ReadFrameStructure(g), 1);
    KvMessageRecorder log;
    EXPECT_EQ(ReadFrameForces(g), 0);
    EXPECT_EQ(JS_ERROR_CODE, 301);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back().second, "读入梁内力信息时发生错误");
}

TEST_F(FrameMembers, AllDrawingsOfStraightAndArcMembersPassAudit) {
    CGangJiaGanJian s, a;
    s.x2 = 6000, s.y2 = 0, s.label = 1, s.textScale = 200, s.momentScale = s.shearScale = 10,
    s.axialScale = 5;
    a.arc = 1, a.x1 = 3000, a.y1 = 0, a.x2 = -3000, a.y2 = 0, a.label = 2, a.textScale = 200;
    for (int i = 0; i < 9; ++i) {
        s.M[i] = a.M[i] = 50.0f * std::sin(i * 0.4f);
        s.V[i] = a.V[i] = 20.0f - 5 * i;
        s.N[i] = 10.0f, a.N[i] = -30.0f;
        s.ux[i] = a.ux[i] = 2.0f * i, s.uy[i] = a.uy[i] = -1.0f * i;
    }
    const std::string path = G_strWorkPath + "members.dxf";
    CBase_SGT pen;
    ASSERT_EQ(pen.New(path.c_str()), 1);
    pen.Write_Tables();
    pen.Begin_Entity();
    for (const CGangJiaGanJian *m : {&s, &a}) {
        m->Draw(&pen, 0, 0);
        m->DrawLabel(&pen, 0, 0);
        m->DrawMoments(&pen, 0, 0);
        m->DrawShears(&pen, 0, 0);
        m->DrawAxialForces(&pen, 0, 0);
        m->DrawRebar(&pen, 0, 0);
        m->DrawDisplacements(&pen, 0, 0);
        m->DrawMomentCurve(&pen, 0, 0);
        m->DrawShearCurve(&pen, 0, 0);
        m->DrawAxialGlyph(&pen, 0, 0);
        m->DrawDeflection(&pen, 0, 0);
    }
    pen.End_Entity();
    ASSERT_EQ(pen.Close(), 1);
    const std::string py = PythonWithEzdxf();
    if (py.empty())
        GTEST_SKIP() << "python3-ezdxf not installed";
    // the arc outline, its label along the arc, and the tension glyph on layer 2
    EXPECT_TRUE(
        EzdxfAuditClean(py, path,
                        "len(msp.query('ARC')) == 1 and len(msp.query('*[layer==\\\"2\\\"]')) >= 1 "
                        "and len(msp.query('LWPOLYLINE POLYLINE')) >= 2"));
}
} // namespace

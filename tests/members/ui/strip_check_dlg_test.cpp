// The wall and slab check dialog offscreen: roof mode at opening, the moment's sign, the
// position of a wall, a failure followed by a good check, the bar list of the code year,
// and its entries in the slab and wall dialogs.
#include "members/ui/strip_check_dlg.h"

#include "members/ui/wall_dlgs.h"
#include "tests/members/ui/member_ui.h"
#include "winapi.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

using namespace kvui;

namespace {

class StripCheckUi : public MemberUiTest {
  protected:
    StripCheckUi() : MemberUiTest("kv_qy_ui_") {}
    static QString Result(CDlgQY &d) {
        return d.findChild<QPlainTextEdit *>(QStringLiteral("3221"))->toPlainText();
    }
};

} // namespace

TEST_F(StripCheckUi, RoofModeChecksTheTopMomentAtOnce) {
    CDlgQY dlg;
    dlg.m_nMode = CDlgQY::kRoof;
    dlg.m_fMoments[2] = 150;
    dlg.m_fMoments[0] = 20;
    dlg.BeginRun();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("顶板验算"));
    EXPECT_EQ(static_cast<QLabel *>(W(&dlg, 3229))->text(), QStringLiteral("板厚(mm):"));
    for (int id : {3227, 1181, 3228, 1225})
        EXPECT_TRUE(W(&dlg, id)->isHidden()) << id;
    EXPECT_TRUE(Result(dlg).contains(QStringLiteral("弯矩 = 150.00(kN.m/m)")));
    EXPECT_TRUE(Result(dlg).contains(QStringLiteral("As' = 600.00(mm2/m)")));
    // −45 is checked as 45 and shown so.
    E(&dlg, 1276)->setText("-45");
    EXPECT_EQ(dlg.OnCheck(), 1);
    EXPECT_EQ(E(&dlg, 1276)->text(), QStringLiteral("45"));
    EXPECT_FLOAT_EQ(dlg.m_fMoments[2], 45.0f);
    EXPECT_TRUE(Result(dlg).contains(QStringLiteral("As = 750.00(mm2/m)")));
}

TEST_F(StripCheckUi, WallPositionsAndAFailureFollowedByAGoodCheck) {
    CDlgQY dlg;
    dlg.m_nMode = CDlgQY::kWall;
    dlg.m_fMoments[0] = 200;
    dlg.m_fForces[0] = 500;
    dlg.m_fMoments[1] = 30;
    dlg.m_fForces[1] = -10; // pulled up: no tension check here
    dlg.BeginRun();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("墙体验算"));
    EXPECT_TRUE(Result(dlg).contains(QStringLiteral("对应板位置：下")));
    Cb(&dlg, 1181)->setCurrentIndex(1);
    dlg.OnPositionChanged();
    EXPECT_EQ(E(&dlg, 1276)->text(), QStringLiteral("30"));
    EXPECT_EQ(dlg.OnCheck(), 0);
    EXPECT_EQ(JS_ERROR_CODE, 301);
    EXPECT_TRUE(Result(dlg).isEmpty()); // the earlier result is not left standing
    Cb(&dlg, 1181)->setCurrentIndex(0);
    dlg.OnPositionChanged();
    EXPECT_EQ(dlg.OnCheck(), 1);
    EXPECT_TRUE(Result(dlg).contains(QStringLiteral("竖向力 = 500.00(kN/m)")));
}

TEST_F(StripCheckUi, BarListFollowsTheCodeYear) {
    for (int code : {2010, 2002}) {
        KvCodeYear year(code);
        CDlgQY dlg;
        dlg.m_nMode = CDlgQY::kFloor;
        dlg.m_nRein = 3;
        dlg.BeginRun();
        const QString first = Cb(&dlg, 1182)->itemText(0);
        EXPECT_TRUE(
            first.contains(code == 2010 ? QStringLiteral("HPB300") : QStringLiteral("HPB235")))
            << first.toStdString();
        EXPECT_TRUE(Cb(&dlg, 1182)->currentText().contains(QStringLiteral("HRB400")));
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("底板验算"));
    }
}

// The slab dialog's "墙体验算>>" hands its support moments and its load per metre of wall
// to the walls' check; the wall dialog's "顶板验算>>" hands half its edge moments (an
// exposed wall) to the roof's check.
TEST_F(StripCheckUi, EntriesInTheSlabAndWallDialogs) {
    BAN_JS_STRUCT slab;
    slab.m_fA = 6;
    slab.m_fB = 4;
    slab.m_fQ = 100;
    slab.m_fMEdge[0] = -80;
    slab.m_fMEdge[1] = -60;
    CBOXSXBJS slabDlg;
    slabDlg.m_pRecord = &slab;
    slabDlg.BeginRun();
    EXPECT_FALSE(W(&slabDlg, 3218)->isHidden());
    QString title;
    float moment = 0, force = 0;
    {
        KvModalScript script([&](QDialog *d) {
            auto *qy = dynamic_cast<CDlgQY *>(d);
            qy->BeginRun();
            title = qy->windowTitle();
            moment = qy->m_fMoments[0];
            force = qy->m_fForces[0];
            return IDCANCEL;
        });
        Click(&slabDlg, 3218);
    }
    EXPECT_EQ(title, QStringLiteral("墙体验算"));
    EXPECT_FLOAT_EQ(moment, 80.0f);
    // Bottom edge, 6 m long: trapezoid q(s²/4 + s(l − s)/2) = 100·(4 + 4) = 800 kN over 6 m.
    EXPECT_NEAR(force, 800.0f / 6.0f, 1e-3);

    QIANG_JS_STRUCT wall;
    wall.m_nKind = 1;
    wall.m_fMEdge[2] = -90;
    CBOXQJMJS wallDlg;
    wallDlg.m_pRecord = &wall;
    wallDlg.BeginRun();
    EXPECT_FALSE(W(&wallDlg, 3224)->isHidden());
    EXPECT_FALSE(W(&wallDlg, 3225)->isHidden());
    {
        KvModalScript script([&](QDialog *d) {
            auto *qy = dynamic_cast<CDlgQY *>(d);
            qy->BeginRun();
            title = qy->windowTitle();
            moment = qy->m_fMoment;
            return IDCANCEL;
        });
        Click(&wallDlg, 3224);
    }
    EXPECT_EQ(title, QStringLiteral("顶板验算"));
    EXPECT_FLOAT_EQ(moment, 45.0f);
}

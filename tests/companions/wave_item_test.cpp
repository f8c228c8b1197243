// A wave-elimination item of the 消波 item window runs the sizing program
// headless and is listed with its result like every other item; a new item
// whose program gave no sizes is dropped.
#include "app/childframes.h"
#include "app/dlghelpers.h"
#include "app/itemwnd.h"
#include "app/kvmodal.h"
#include "app/mainframe.h"
#include "app/xiangmutype.h"
#include "loads/ui/kuosan_cmd.h"
#include "services/itemdata.h"
#include "tests/support/app_env.h"
#include "winapi.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Adds two items through the same item bar. The first run gets a width and must leave an item, a
// result and its files; the second is cancelled and must leave nothing. The frame lives in an
// inner block so that it is destroyed before the environment is torn down.
TEST(WaveItem, ComputedItemIsListedWithItsSketchAndACancelledNewOneIsDropped) {
    KvAppTestEnv env;
    env.SetUp();
    SetXiangMuTypes(3); // 门框墙, 衬砌, 消波
    std::filesystem::create_symlink(std::string(KV_COMPANION_DIR) + "/dampsizer.exe",
                                    G_strExePath + "dampsizer.exe");
    const std::string values = env.root.path().toStdString() + "/values.ini";
    RegisterWaveEliminationCommand();
    KvScriptedResponder responder;
    // Only the title dialog is accepted; whatever other dialog appears is cancelled, so an
    // unexpected question cannot pass as agreed.
    KvModalScript titles([](QDialog *d) { return dynamic_cast<CDlgBBT *>(d) ? IDOK : IDCANCEL; });
    {
        CMainFrame frame;
        frame.m_bProjectOpen = 1;
        frame.show();
        // Index 2 is the third type, 消波; it is selected before the project mode opens the child
        // window whose item bar is used below.
        G_GongCheng.m_nSelected[2] = 1;
        frame.OnProjectMode();
        auto *child = qobject_cast<CSplitterFrame *>(frame.MdiArea()->subWindowList().at(0));
        ASSERT_NE(child, nullptr);
        auto *bar = qobject_cast<CItemBar *>(child->ItemBar());
        ASSERT_NE(bar, nullptr);

        ASSERT_TRUE(KvWriteTextFile(values, "[Values]\nWidth1=2400\n"));
        // The variable holds only the path, so rewriting the file further down is enough to change
        // the second run's answer.
        setenv("KV_COMPANION_VALUES", values.c_str(), 1);
        bar->OnCommand(CItemBar::ID_ADD);
        ASSERT_EQ(bar->Items()->count(), 1);
        EXPECT_EQ(bar->Items()->itemText(0), QStringLiteral("01  消波 1(&KV_0001.DAT)"));
        ASSERT_EQ(bar->Results()->count(), 1);
        EXPECT_EQ(bar->Results()->itemText(0), QStringLiteral("简图"));
        EXPECT_TRUE(if_file_exist((G_strWorkPath + "&KV_0001_KuoSan_jt_01.dxf").c_str()));
        EXPECT_TRUE(if_file_exist((G_strWorkPath + "&KV_0001.RTF").c_str()));

        ASSERT_TRUE(KvWriteTextFile(values, "[Values]\nAction=cancel\n"));
        bar->OnCommand(CItemBar::ID_ADD);
        EXPECT_EQ(bar->Items()->count(), 1);
        EXPECT_FALSE(ItemDataExists("&KV_0002"));
    }
    // The environment belongs to the whole process; left set, the path would reach later tests.
    unsetenv("KV_COMPANION_VALUES");
    RegisterCalcCommand(33126, nullptr);
    env.TearDown();
}

} // namespace

// The whole road of a roof-slab item in project mode: added in its item window, computed, its data,
// report and drawing written and shown, and reopened with the same values.
#include "members/ui/slab_dlgs.h"

#include "app/bbview_kv.h"
#include "app/childframes.h"
#include "app/cxview_kv.h"
#include "app/gongcheng.h"
#include "app/itemwnd.h"
#include "app/kvmodal.h"
#include "app/mainframe.h"
#include "app/xiangmutype.h"
#include "corekit.h"
#include "folderkit/worklock.h"
#include "services/itemdata.h"
#include "tests/members/ui/member_ui.h"
#include "tests/support/app_env.h"
#include "tests/support/closed_dialog.h"
#include "tests/support/dxf_audit.h"
#include "tests/support/file_seam.h"
#include "tests/support/item_road.h"
#include "winapi.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

using namespace kvui;

namespace {

class SlabRoad : public KvItemRoadTest<CBOXSXBJS> {
  protected:
    void SetUp() override {
        G_BanJs_LB = BAN_JS_STRUCT();
        RegisterSlabCommands();
        if (!StartFrame())
            return;
        G_GongCheng.m_nSelected[0] = 1; // 顶板
        frame_->OnProjectMode();
    }
    void TearDown() override {
        RegisterCalcCommand(33111, nullptr);
        RegisterCalcCommand(33113, nullptr);
        KvItemRoadTest::TearDown();
    }
};

TEST_F(SlabRoad, AddComputeShowAndReopen) {
    CItemBar *bar = Bar();
    ASSERT_NE(bar, nullptr);
    int computed = -1;
    std::string base;
    onDialog_ = [&](CBOXSXBJS &dlg) {
        base = dlg.m_pRecord->m_strFileName;
        EXPECT_TRUE(ItemDataExists(base)); // written before the dialog opened
        E(&dlg, 1068)->setText("5.4");
        E(&dlg, 1077)->setText("4.2");
        E(&dlg, 1209)->setText("135");
        E(&dlg, 1103)->setText("350");
        Cb(&dlg, 1024)->setCurrentIndex(0); // bottom hinged
        computed = dlg.OnCompute();
        dlg.OnOK();
        return dlg.result();
    };
    bar->OnCommand(CItemBar::ID_ADD);
    ASSERT_EQ(computed, 1);
    EXPECT_EQ(base, "&KV_0001");
    EXPECT_TRUE(responder_.questions.empty()) << responder_.questions.front().text;

    const std::string rtf = G_strWorkPath + "&KV_0001_BAN.RTF";
    const std::string dxf = G_strWorkPath + "&KV_0001_BAN.DXF";
    EXPECT_TRUE(ItemDataExists("&KV_0001"));
    ASSERT_TRUE(if_file_exist(rtf.c_str()));
    ASSERT_TRUE(if_file_exist(dxf.c_str()));
    EXPECT_EQ(ReadItemName(ItemDataPath("&KV_0001").c_str()), "顶板 1");
    // The item window's views hold this run's drawing and the expanded report.
    ASSERT_NE(G_pCxView, nullptr);
    ASSERT_NE(G_pBbView, nullptr);
    ASSERT_NE(G_pCxView->GetDxf(), nullptr);
    EXPECT_GT(G_pCxView->GetDxf()->EntityCount(), 50);
    EXPECT_EQ(KvDocImages(G_pBbView->document()), 1);
    const std::string shown = G_pBbView->toPlainText().toStdString();
    EXPECT_NE(shown.find("计算项目: 顶板 1"), std::string::npos);
    EXPECT_NE(shown.find("冲切验算"), std::string::npos);
    EXPECT_EQ(shown.find("VornkaiScript"), std::string::npos);
    // The report on disk holds the drawing as a picture, not the script item that named it.
    std::string raw;
    ASSERT_TRUE(KvReadBinaryFile(rtf, raw));
    EXPECT_NE(raw.find("\\pict"), std::string::npos);
    EXPECT_EQ(raw.find("VornkaiScript"), std::string::npos);
    // The item's result is listed in its window.
    ASSERT_GE(bar->Results()->count(), 1);
    const std::string py = PythonWithEzdxf();
    if (!py.empty()) {
        EXPECT_TRUE(EzdxfAuditClean(py, dxf, "len(msp.query('TEXT')) > 10"));
    }
    const float mx = G_BanJs_LB.m_fMx, as0 = G_BanJs_LB.m_fAs[0];

    // Back at the item later (a cleared view, as after a restart): the report comes from the
    // file with its picture.
    G_pBbView->ClearText();
    bar->Items()->setCurrentIndex(0);
    bar->OnItemChanged();
    EXPECT_EQ(KvDocImages(G_pBbView->document()), 1);
    EXPECT_FALSE(G_pBbView->toPlainText().contains(QStringLiteral("VornkaiScript")));

    // Reopening the item loads the same values into the dialog and the record.
    G_BanJs_LB = BAN_JS_STRUCT();
    onDialog_ = [&](CBOXSXBJS &dlg) {
        EXPECT_EQ(E(&dlg, 1068)->text(), QStringLiteral("5.4"));
        EXPECT_EQ(E(&dlg, 1077)->text(), QStringLiteral("4.2"));
        EXPECT_EQ(E(&dlg, 1209)->text(), QStringLiteral("135"));
        EXPECT_EQ(E(&dlg, 1103)->text(), QStringLiteral("350"));
        EXPECT_EQ(Cb(&dlg, 1024)->currentIndex(), 0);
        dlg.OnOK();
        return dlg.result();
    };
    bar->Items()->setCurrentIndex(0);
    bar->OnCommand(CItemBar::ID_COMPUTE);
    EXPECT_TRUE(responder_.questions.empty());
    EXPECT_FLOAT_EQ(G_BanJs_LB.m_fA, 5.4f);
    EXPECT_EQ(G_BanJs_LB.m_nT, 350);
    EXPECT_FLOAT_EQ(G_BanJs_LB.m_fMx, mx);
    EXPECT_FLOAT_EQ(G_BanJs_LB.m_fAs[0], as0);

    // A changed value is asked about when leaving with "返回".
    onDialog_ = [&](CBOXSXBJS &dlg) {
        E(&dlg, 1209)->setText("140");
        responder_.Answer(IDYES);
        dlg.OnOK();
        return dlg.result();
    };
    bar->OnCommand(CItemBar::ID_COMPUTE);
    ASSERT_EQ(responder_.questions.size(), 1u);
    EXPECT_EQ(responder_.questions[0].text, kAskSaveChangesText);
    BAN_JS_STRUCT back;
    ASSERT_EQ(back.LoadData(ItemDataPath("&KV_0001").c_str()), 1);
    EXPECT_FLOAT_EQ(back.m_fQ, 140.0f);
}

// The roof slab's dialog after its project's lock let go, by each road: one box with true words
// about the typed values; the dialog stays open, its title marked, no enabled button that would
// write into the project or show the stopped run, its message list cleared; 存数据 keeps the values
// outside the project, and 读数据 of that file gives them back; 返回 closes without the save
// question where the values lie in a file, and the project closes with no further box.
class SlabLostLock : public SlabRoad, public ::testing::WithParamInterface<kvclosed::Road> {};

TEST_P(SlabLostLock, KeepsTheTypedValues) {
    // The values typed, and read back by 读数据 of the file kept.
    const std::pair<int, const char *> typed[] = {
        {1068, "5.4"}, {1077, "4.2"}, {1209, "135"}, {1103, "350"}};
    const auto type = [&typed](CBOXSXBJS &dlg) {
        for (const auto &[id, text] : typed)
            E(&dlg, id)->setText(text);
        kvclosed::Family f =
            kvclosed::ItemFamily(dlg, &CBOXSXBJS::OnCompute, &CBOXSXBJS::OnSaveFile,
                                 &CBOXSXBJS::OnOK, "LB", {"存数据", "返回", "取消"});
        f.results = [&dlg] { return dlg.MessageList()->count(); };
        return f;
    };
    const auto readBack = [this, &typed](const std::string &kept) {
        kvclosed::ReadBack<CBOXSXBJS>(
            G_BanJs_LB, responder_, kept, &CBOXSXBJS::OnLoadFile, [&typed](CBOXSXBJS &again) {
                for (const auto &[id, text] : typed)
                    EXPECT_EQ(E(&again, id)->text(), QString::fromUtf8(text)) << id;
            });
    };
    kvclosed::RunBarRow<CBOXSXBJS>(GetParam(), Bar(), *frame_, responder_, onDialog_, type,
                                   readBack);
}

INSTANTIATE_TEST_SUITE_P(Roads, SlabLostLock,
                         ::testing::Values(kvclosed::Road::BeforeTheRun,
                                           kvclosed::Road::DuringTheRun,
                                           kvclosed::Road::AfterLanding,
                                           kvclosed::Road::AwayAndBack),
                         kvclosed::RoadName);

} // namespace

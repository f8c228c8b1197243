// The flat-slab sheet offscreen: the pages' enable rules and stores, the
// punching tab against the punching check, the compute road and command 33120.
#include "beams/ui/dlg_lxl.h"
#include "beams/ui/dlg_wllg.h"

#include "../../support/dir_bytes.h"
#include "../../support/file_seam.h"
#include "../../support/messages.h"
#include "../../support/other_user.h"
#include "../../support/planted_entry.h"
#include "../../support/tmpdir.h"
#include "../../support/work_dir.h"
#include "app/gongcheng.h"
#include "app/itemwnd.h"
#include "app/kvmodal.h"
#include "app/mainframe.h"
#include "app/mypropsheet.h"
#include "corekit.h"
#include "services/messagebox.h"
#include "tests/support/closed_dialog.h"
#include "tests/support/item_road.h"
#include "winapi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {
struct WllgPages : KvWorkDirTest {
    WllgPages() : KvWorkDirTest("kv_wllgdlg_") {}
    CWuLeiLouGai_NeiLi rec;
    KvMessageRecorder msgs;
    template <typename P> std::unique_ptr<P> Page() {
        auto p = std::make_unique<P>();
        p->m_pRecord = &rec;
        p->show();
        return p;
    }
    std::unique_ptr<CWllgChongQie> Punching() {
        auto p = std::make_unique<CWllgChongQie>();
        p->m_pRecord = &rec;
        p->m_pData = &rec.punching;
        p->show();
        return p;
    }
};
} // namespace

TEST_F(WllgPages, MiddleStripFollowsTheColumnStrip) {
    auto cs = Page<CWllgCs>();
    cs->Edit(1126)->setText("0.6");
    cs->OnFactorChanged();
    EXPECT_EQ(cs->Edit(1141)->text(), QStringLiteral("0.4"));
    cs->hide();
    EXPECT_FLOAT_EQ(rec.colStrip[0], 0.6f);
    EXPECT_FLOAT_EQ(rec.midStrip[0], 0.4f);
    // a redistribution of 30 % is taken; 101 % is refused and nothing stored
    KvScriptedResponder responder;
    cs->show();
    cs->Edit(1121)->setText("30");
    EXPECT_TRUE(cs->SaveToRecord());
    EXPECT_FLOAT_EQ(rec.redistribution, 30);
    cs->Edit(1121)->setText("101");
    cs->Edit(1138)->setText("40");
    EXPECT_FALSE(cs->SaveToRecord());
    EXPECT_EQ(rec.as, 35);
    EXPECT_EQ(responder.questions.size(), 1u);
}

TEST_F(WllgPages, StoreyChoiceEnablesTheUpperStorey) {
    auto xz = Page<CWllgXz>();
    EXPECT_FALSE(xz->Edit(1290)->isEnabled());
    xz->Radio(1281)->click();
    EXPECT_TRUE(xz->Edit(1290)->isEnabled());
    EXPECT_EQ(rec.storey, 1);
    auto hz = Page<CWllgHz>();
    for (int id : {1120, 1123, 1125, 1374, 1180, 1183})
        EXPECT_TRUE(hz->Edit(id)->isEnabled()) << id;
    xz->Radio(1283)->click();
    hz->hide();
    hz->show();
    for (int id : {1120, 1123, 1125, 1374, 1180, 1183})
        EXPECT_FALSE(hz->Edit(id)->isEnabled()) << id;
    EXPECT_GT(xz->PreviewModel()->EntityCount(), 0);
    // a round column takes its diameter, not its width and depth
    xz->Check(1297)->click();
    EXPECT_FALSE(xz->Edit(1279)->isEnabled());
    EXPECT_TRUE(xz->Edit(1309)->isEnabled());
    EXPECT_EQ(rec.roundCol[1], 1);
    EXPECT_EQ(rec.punching.squareCol, 0); // the middle column goes to the punching check
}

TEST_F(WllgPages, CapitalOptionsFollowThePunchingTab) {
    rec.capitalInStrip = 1;
    auto cq = Punching();
    // upturned capital: the drop-panel option shows, its button once ticked
    cq->Radio(3088)->click();
    EXPECT_TRUE(cq->Check(3214)->isVisibleTo(cq.get()));
    EXPECT_EQ(rec.capitalInStrip, 0);
    cq->Check(3214)->click();
    EXPECT_TRUE(cq->Button(3215)->isVisibleTo(cq.get()));
    cq->Radio(3090)->click();
    EXPECT_FALSE(cq->Check(3214)->isVisibleTo(cq.get()));
    EXPECT_FALSE(cq->Button(3215)->isVisibleTo(cq.get()));
    // no capital: the edge option hides, the strip option is disabled and stored as 0
    cq->Radio(3085)->click();
    EXPECT_EQ(rec.punching.hasCap, 0);
    auto xz = Page<CWllgXz>();
    EXPECT_FALSE(xz->Combo(3196)->isVisibleTo(xz.get()));
    auto cs = Page<CWllgCs>();
    EXPECT_FALSE(cs->Check(3207)->isEnabled());
    EXPECT_FALSE(cs->Check(3207)->isChecked());
    cs->hide();
    EXPECT_EQ(rec.capitalInStrip, 0);
}

TEST_F(WllgPages, PunchingTabListsTheCheck) {
    rec.punching.variant = 1;
    rec.PreparePunchingData();
    CChongQieData copy = rec.punching;
    auto cq = Punching();
    ASSERT_TRUE(cq->Button(1170)->isEnabled());
    cq->Button(1170)->click();
    // the same check run on the record's data lists the same lines
    copy.CheckPunching();
    std::string text;
    ASSERT_TRUE(KvReadTextFile(MessageBoxPath(), text));
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    ASSERT_GT(lines, 3);
    ASSERT_EQ(cq->List()->count(), lines + (text.back() == '\n' ? 0 : 1));
    EXPECT_EQ(cq->List()->item(0)->text().toStdString(), text.substr(0, text.find('\n')) + " ");
    // a last line without its line end is listed as well
    WriteRaw(MessageBoxPath(), "first\nlast");
    cq->ListMessageBox();
    ASSERT_EQ(cq->List()->count(), 2);
    EXPECT_EQ(cq->List()->item(1)->text(), QStringLiteral("last "));
    // the hidden report button writes "<name>.OUT", with no blank after the extension
    KvScriptedResponder responder;
    responder.AnswerPath((dir / "cq.txt").string());
    cq->OnWriteReport();
    EXPECT_TRUE(std::filesystem::exists(dir / "cq.OUT"));
    const auto boxes = [](const KvScriptedResponder &r) {
        std::vector<std::string> texts;
        for (const KvQuestion &q : r.questions)
            if (q.kind == KvQuestion::MessageBox)
                texts.push_back(q.text);
        return texts;
    };
    EXPECT_TRUE(boxes(responder).empty());
    // a report the disk cannot take is told, naming it
    {
        kv_seam::Scope seam;
        kv_seam::FailWriteFrom(1);
        KvScriptedResponder full;
        full.AnswerPath((dir / "cq2.OUT").string());
        cq->OnWriteReport();
        const std::vector<std::string> told = boxes(full);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find((dir / "cq2.OUT").string()), std::string::npos) << told[0];
        EXPECT_NE(told[0].find("报表没有保存"), std::string::npos) << told[0];
        EXPECT_EQ(told[0].find("计算"), std::string::npos) << told[0]; // no run was made
    }
    // one span: nothing to check between two columns
    rec.spanList = "6";
    cq->UpdateControls();
    EXPECT_FALSE(cq->Button(1170)->isEnabled());
    EXPECT_EQ(cq->List()->count(), 0);
}

TEST_F(WllgPages, AnUnwrittenResultListsNothingAndSaysSo) {
    rec.punching.variant = 1;
    rec.PreparePunchingData();
    auto cq = Punching();
    for (auto run : {&CWllgChongQie::OnCheckPunching, &CWllgChongQie::OnTransverseRebar}) {
        kv_seam::Scope seam;
        WriteRaw(MessageBoxPath(), "earlier check\n反托板所需横向钢筋配筋量为：9999(mm^2)\n");
        cq->ListMessageBox();
        ASSERT_EQ(cq->List()->count(), 2);
        kv_seam::FailWriteFrom(1);
        KvScriptedResponder responder;
        ((*cq).*run)();
        EXPECT_EQ(cq->List()->count(), 0);
        ASSERT_EQ(responder.questions.size(), 1u);
        EXPECT_NE(responder.questions[0].text.find("结果未更新"), std::string::npos);
        EXPECT_NE(responder.questions[0].text.find(MessageBoxPath()), std::string::npos);
    }
}

// Another member's check at the project's "Message.Box", or one this user cannot write (a
// directory stands in, as the tests run as root): the page runs, lists this check's own lines
// and leaves the project's entry as it was.
TEST_F(WllgPages, ThePunchingPageListsItsOwnCheckWhateverTheProjectsMessageBox) {
    rec.punching.variant = 1;
    rec.PreparePunchingData();
    auto cq = Punching();
    for (const bool directory : {false, true}) {
        const KvPlantedEntry theirs(
            dir / "Message.Box", directory,
            "another member's check\n反托板所需横向钢筋配筋量为：9999(mm^2)\n");
        SCOPED_TRACE(theirs.What());
        KvScriptedResponder responder;
        cq->Button(1170)->click();
        EXPECT_TRUE(responder.questions.empty());
        std::string own;
        ASSERT_TRUE(KvReadTextFile(MessageBoxPath(), own));
        ASSERT_GT(cq->List()->count(), 3);
        EXPECT_EQ(cq->List()->item(0)->text().toStdString(), own.substr(0, own.find('\n')) + " ");
        for (int i = 0; i < cq->List()->count(); ++i)
            EXPECT_FALSE(cq->List()->item(i)->text().contains(QStringLiteral("9999")));
        EXPECT_TRUE(theirs.Kept());
    }
}

TEST_F(WllgPages, ComputeWritesTheItemAndSavesIt) {
    KvScriptedResponder responder;
    rec.SetFileName("&KV_0009");
    rec.civilDefence = 1, rec.punching.variant = 1;
    auto xz = Page<CWllgXz>();
    xz->Edit(1371)->setText("6 7.5");
    xz->OnCompute();
    EXPECT_EQ(rec.spanList, "6 7.5");
    std::string rtf;
    ASSERT_TRUE(KvReadTextFile(G_strWorkPath + "&KV_0009_WLLG.RTF", rtf));
    EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u);
    for (const char *s : {"_JT", "_M", "_M1", "_M2", "_ALL", "_CQ"})
        EXPECT_TRUE(if_file_exist((G_strWorkPath + "&KV_0009" + s + "_WLLG.DXF").c_str())) << s;
    CWuLeiLouGai_NeiLi back;
    ASSERT_EQ(back.LoadData((G_strWorkPath + "&KV_0009.dat").c_str()), 1);
    EXPECT_EQ(back.spanList, "6 7.5");
    // save under a name typed without an extension: written exactly so
    responder.AnswerPath((dir / "plain").string());
    xz->OnSaveData();
    EXPECT_TRUE(std::filesystem::exists(dir / "plain"));
    // a save that fails is told with its cause
    kv_seam::Scope seam;
    kv_seam::FailRename(1, EROFS);
    responder.AnswerPath((dir / "ro.WLB").string());
    xz->OnSaveData();
    EXPECT_EQ(responder.questions.back().text, "数据文件保存失败:\n" + (dir / "ro.WLB").string() +
                                                   "\n这个文件所在的文件系统是只读的，不能写入。");
}

// The flat slab as the member commands: with TMPDIR naming a missing folder, or one this user may
// not write (root's 0755 folder, the run done by a child of another uid), its book is the one a
// run with a usable TMPDIR writes, and no box is shown; with no folder at all for the private one,
// one box names each folder tried with its cause, the data is not blamed, and no file changes.
TEST_F(WllgPages, AFlatSlabRunNeedsNoUsableTmpdirAndWithNoFolderSaysWhy) {
    namespace fs = std::filesystem;
    const kv_tmpdir::Folders folders(dir);
    const fs::path &missing = folders.missing, &roots = folders.roots, &member = folders.member;
    rec.SetFileName("&KV_0009");
    rec.civilDefence = 1, rec.punching.variant = 1;
    rec.spanList = "6 7.5";
    const auto run = [this] {
        KvScriptedResponder responder;
        auto xz = Page<CWllgXz>();
        xz->OnCompute();
        std::string book = "<none>";
        KvReadBinaryFile(G_strWorkPath + "&KV_0009_WLLG.RTF", book);
        return std::make_pair(responder.questions, book);
    };
    const auto [none, usable] = run();
    ASSERT_TRUE(none.empty());
    ASSERT_EQ(usable.rfind("{\\rtf", 0), 0u);
    {
        const kv_tmpdir::Env env(missing.string());
        fs::remove(G_strWorkPath + "&KV_0009_WLLG.RTF");
        const auto [told, book] = run();
        EXPECT_TRUE(told.empty());
        EXPECT_TRUE(book == usable);
    }
    if (::geteuid() == 0) {
        const std::string said = kv_user::Run({kv_seam::kForeignId, kv_seam::kForeignId, {}}, [&] {
            G_strWorkPath = member.string() + "/";
            const kv_tmpdir::Env env(roots.string());
            const auto [told, book] = run();
            return std::to_string(told.size()) + "\n" + book;
        });
        EXPECT_TRUE(said == "0\n" + usable) << said.substr(0, 200);
        EXPECT_TRUE(fs::is_empty(roots));
    }
    const auto before = DirBytes(dir);
    const kv_tmpdir::Env env(missing.string());
    const kv_tmpdir::Unusable noFolder;
    const auto [told, book] = run();
    ASSERT_EQ(told.size(), 1u);
    kv_tmpdir::ExpectNamesEveryFolder(told[0].text, missing.string());
    EXPECT_TRUE(DirBytes(dir) == before);
}

TEST(WllgCommand, TheCommandOpensTheSheetOnTheRecord) {
    const std::string d = KvTestTempDir("wllgcmd");
    G_WuLeiLouGai.SetFileName("&KV_0003");
    setenv("KV_WINDIR", d.c_str(), 1);
    setenv("KV_USER_SETTINGS", (d + "user.ini").c_str(), 1);
    G_strWorkPath = d;
    QStringList tabs;
    {
        KvModalScript script([&](QDialog *dlg) -> int {
            if (auto *s = qobject_cast<CMyPropSheet *>(dlg))
                for (int i = 0; i < s->PageCount(); ++i)
                    tabs << s->m_strLabels.value(i);
            return IDCANCEL;
        });
        RegisterBeamCommands();
        CMainFrame frame;
        frame.m_bProjectMode = 0;
        EXPECT_TRUE(frame.OnCommand(33120));
    }
    unsetenv("KV_WINDIR");
    unsetenv("KV_USER_SETTINGS");
    EXPECT_EQ(tabs, (QStringList{"几何参数", "板带荷载", "计算参数", "冲切验算"}));
    EXPECT_EQ(G_WuLeiLouGai.civilDefence, 1);
    EXPECT_EQ(G_WuLeiLouGai.punching.variant, 1);
    EXPECT_EQ(G_WuLeiLouGai.m_strFileName, "KV_Single_33120");
}

// 无梁楼盖's sheet after its project's lock let go, by each road: the family's row of the lost-lock
// table (one box with true words about the values, the sheet kept open closed — its 确认 and the
// pages' 计算, 读数据, 查简图, 查报表 disabled, the punching check's list cleared — 存数据 outside
// the project, 返回 closing with no further box as the project closes), and 读数据 of the file kept
// gives the typed values back.
namespace {
class WllgLostLock : public KvItemRoadTest<CMyPropSheet>,
                     public ::testing::WithParamInterface<kvclosed::Road> {
  protected:
    void SetUp() override {
        G_WuLeiLouGai = CWuLeiLouGai_NeiLi();
        RegisterBeamCommands();
        if (!StartFrame())
            return;
        G_GongCheng.m_nSelected[9] = 1; // 无梁楼盖 in the default item-type table
        frame_->OnProjectMode();
    }
    void TearDown() override {
        for (int cmd : {33118, 33119, 33120, 33121})
            RegisterCalcCommand(cmd, nullptr);
        KvItemRoadTest::TearDown();
    }
};
} // namespace

TEST_P(WllgLostLock, KeepsTheTypedValues) {
    const auto type = [](CMyPropSheet &sheet) {
        sheet.show();
        auto *xz = sheet.findChild<CWllgXz *>();
        auto *cq = sheet.findChild<CWllgChongQie *>();
        kvclosed::Family f;
        if (!xz || !cq) {
            ADD_FAILURE() << "the sheet's pages";
            return f;
        }
        xz->Edit(1371)->setText("6 7.5");
        cq->List()->addItem(QStringLiteral("a check shown before"));
        f.compute = [xz] {
            xz->OnCompute();
            return 0; // a landed run closes the sheet: never asked of a row
        };
        f.save = [xz] { xz->OnSaveData(); };
        f.back = [&sheet] { sheet.OnCancel(); };
        f.results = [cq] { return cq->List()->count(); };
        f.ext = "WLB";
        f.kept = {"存数据", "返回"};
        return f;
    };
    const auto readBack = [this](const std::string &kept) {
        CWuLeiLouGai_NeiLi back;
        CWllgXz again;
        again.m_pRecord = &back;
        again.show();
        responder_.AnswerPath(kept);
        again.OnReadData();
        EXPECT_EQ(again.Edit(1371)->text(), QStringLiteral("6 7.5"));
        EXPECT_EQ(back.spanList, "6 7.5");
    };
    const auto *f0 = qobject_cast<CSplitterFrame *>(frame_->MdiArea()->subWindowList().at(0));
    kvclosed::RunBarRow<CMyPropSheet>(GetParam(),
                                      f0 ? qobject_cast<CItemBar *>(f0->ItemBar()) : nullptr,
                                      *frame_, responder_, onDialog_, type, readBack, IDCANCEL);
}

// A landed run closes the sheet: no lock's loss is told beside it after that.
INSTANTIATE_TEST_SUITE_P(Roads, WllgLostLock,
                         ::testing::Values(kvclosed::Road::BeforeTheRun,
                                           kvclosed::Road::DuringTheRun,
                                           kvclosed::Road::AwayAndBack),
                         kvclosed::RoadName);

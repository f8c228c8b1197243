// The cross-beam dialog offscreen: preview, refusals, the compute road and the command.
#include "beams/ui/dlg_jzl.h"
#include "beams/ui/dlg_lxl.h"

#include "../../support/code_year.h"
#include "../../support/work_dir.h"
#include "app/kvmodal.h"
#include "app/mainframe.h"
#include "corekit.h"
#include "corekit_qt/dtview.h"
#include "winapi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Each test gets a fresh record and a dialog bound to it by raw pointer. The record is declared
// first so that it outlives the dialog, since members are destroyed in reverse order.
struct JzlDialog : ::testing::Test {
    JZL_BOX_STRUCT_KV rec;
    std::unique_ptr<CJZL_JXDlg> dlg;
    void SetUp() override {
        G_strWorkPath = KvTestTempDir("jzldlg");
        dlg = std::make_unique<CJZL_JXDlg>();
        dlg->m_pBox = &rec;
        // The record is attached before this call; the tests use the controls straight after it,
        // and the first one already finds a drawn preview.
        dlg->BeginRun();
    }
    // A preview without a model counts as 0, the same as an empty one, so tests can compare counts
    // without a null check.
    size_t PreviewEntities() {
        return dlg->PreviewModel() ? size_t(dlg->PreviewModel()->EntityCount()) : 0;
    }
};
} // namespace

TEST_F(JzlDialog, PreviewFollowsTheEdgeBeams) {
    // Named with an underscore because a local "rec" would hide the fixture's record.
    KvMessageRecorder rec_;
    const size_t before = PreviewEntities();
    EXPECT_GT(before, 0u);
    // click() emits clicked as a user's press would, which setChecked() does not. No
    // ControlsToRecord() follows, so the click alone must update both record and preview.
    dlg->Check(1006)->click(); // bottom edge beam
    EXPECT_EQ(rec.edgeBeam[0], 1);
    EXPECT_GT(PreviewEntities(), before);
    // A bad span list leaves the preview empty, the message in the message window.
    dlg->Edit(1371)->setText("6*");
    // A span text that cannot be parsed still returns 1, unlike an out-of-range number, which
    // returns 2 and stores nothing.
    EXPECT_EQ(dlg->ControlsToRecord(), 1);
    EXPECT_EQ(PreviewEntities(), 0u);
    ASSERT_FALSE(rec_.lines.empty());
    EXPECT_EQ(rec_.lines.back().second, "跨长输入有误 !");
}

TEST_F(JzlDialog, ClickOnThePreviewReadsTheControls) {
    const size_t before = PreviewEntities();
    dlg->Edit(1371)->setText("6*3"); // typed, not yet read (the edit keeps the focus)
    // setText() does not emit editingFinished, so the record still has its default of four spans:
    // 6.0, 5.2 twice and 3.0.
    EXPECT_EQ(rec.spansX, "6.0 5.2*2 3.0");
    auto *view = dlg->findChild<CDxfWnd *>();
    ASSERT_NE(view, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), view->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent() delivers at once and leaves ownership with the caller, so the event can live on
    // the stack and the record can be checked on the next line.
    QApplication::sendEvent(view, &press);
    EXPECT_EQ(rec.spansX, "6*3");
    EXPECT_NE(PreviewEntities(), before); // three spans drawn instead of four
}

TEST_F(JzlDialog, OutOfRangeSizeIsRefusedAndNothingStored) {
    KvScriptedResponder responder;
    dlg->Edit(1146)->setText("3001");
    // This value is valid by itself. It must still not reach q1, because one refused field holds
    // back the whole read.
    dlg->Edit(1155)->setText("9");
    EXPECT_EQ(dlg->ControlsToRecord(), 2);
    ASSERT_EQ(responder.questions.size(), 1u);
    EXPECT_FLOAT_EQ(rec.q1, 6.0f);
    EXPECT_FLOAT_EQ(rec.mainXb, 200.0f);
}

// What the record refuses when loaded the dialog refuses before it is saved;
// the limits themselves are taken, saved and loaded back.
TEST_F(JzlDialog, ValuesTheRecordWouldRefuseAreRefusedHere) {
    // Each bad value lies just past one end of its range and the limit sits exactly on an end. For
    // q1 these are opposite ends: 1000001 is over the top, -1000000 is the lowest taken.
    const struct {
        int id;
        const char *bad, *limit;
    } cases[] = {
        {1155, "1000001", "-1000000"}, // q1
        {918, "-1", "1000"},           // unit weight
        {1223, "3001", "3000"},        // as
        {1361, "0", "1"},              // stirrup spacing
    };
    auto edit = [this](int id) { // the spacing is typed into its combo
        QLineEdit *e = dlg->Edit(id);
        auto *combo = dlg->findChild<QComboBox *>(QStringLiteral("ctl%1").arg(id));
        return e ? e : combo ? combo->lineEdit() : nullptr;
    };
    for (const auto &c : cases) {
        // A new responder per case starts the question count at zero, so exactly one question
        // belongs to this refusal.
        KvScriptedResponder responder;
        const JZL_BOX_STRUCT_KV before = rec;
        ASSERT_NE(edit(c.id), nullptr) << c.id;
        edit(c.id)->setText(c.bad);
        EXPECT_EQ(dlg->ControlsToRecord(), 2) << c.id;
        EXPECT_EQ(responder.questions.size(), 1u) << c.id;
        EXPECT_FLOAT_EQ(rec.q1, before.q1) << c.id;
        EXPECT_EQ(rec.stirrupSpacing, before.stirrupSpacing) << c.id;
        // The limit replaces the bad text, which would otherwise make the next case fail for the
        // wrong field. The limits pile up unread, and the call after the loop takes all four at
        // once.
        edit(c.id)->setText(c.limit);
    }
    ASSERT_EQ(dlg->ControlsToRecord(), 1);
    const std::string path = G_strWorkPath + "limits.jzl";
    ASSERT_EQ(rec.SaveData(path.c_str()), 1);
    JZL_BOX_STRUCT_KV back;
    ASSERT_EQ(back.LoadData(path.c_str()), 1);
    EXPECT_FLOAT_EQ(back.q1, -1000000.0f);
    EXPECT_FLOAT_EQ(back.gamma, 1000.0f);
    EXPECT_EQ(back.as, 3000);
    EXPECT_EQ(back.stirrupSpacing, 1);
}

TEST_F(JzlDialog, ComputeWritesTheResultsSavesTheItemAndCloses) {
    KvCodeYear year(2010);
    KvMessageRecorder msgs;
    KvScriptedResponder responder;
    rec.SetFileName("&KV_0007");
    dlg->RecordToControls();
    // Only typed, not read: OnCompute() itself has to bring the 12 into the record before
    // calculating.
    dlg->Edit(1155)->setText("12");
    dlg->OnCompute();
    EXPECT_FLOAT_EQ(rec.q1, 12.0f);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_TRUE(if_file_exist((G_strWorkPath + "&KV_0007JT_JZL.DXF").c_str()));
    std::string rtf;
    ASSERT_TRUE(KvReadTextFile(G_strWorkPath + "&KV_0007_JZL.RTF", rtf));
    EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u); // converted and expanded
    EXPECT_TRUE(if_file_exist((G_strWorkPath + "&KV_0007.dat").c_str()));
    EXPECT_EQ(JS_ERROR_CODE, 0);
}

// "abc" yields no spans, so no report is written, yet the item file must keep the text as typed
// and load again.
TEST_F(JzlDialog, ComputeWithAFaultySpanListStillSavesTheItem) {
    KvMessageRecorder msgs;
    KvScriptedResponder responder;
    rec.SetFileName("&KV_0008");
    dlg->RecordToControls();
    dlg->Edit(1002)->setText("abc");
    dlg->OnCompute();
    EXPECT_FALSE(if_file_exist((G_strWorkPath + "&KV_0008_JZL.RTF").c_str()));
    JZL_BOX_STRUCT_KV back;
    ASSERT_EQ(back.LoadData((G_strWorkPath + "&KV_0008.dat").c_str()), 1);
    EXPECT_EQ(back.spansY, "abc");
}

// Another member's link at the solver's FORCE.FB, leading where its maker may
// not write: the run's forces are its own, so it runs as ever, and the link
// and the file it leads to are left as they were.
TEST_F(JzlDialog, ALinkAtTheSolversForceFileIsLeftAsItWas) {
    namespace fs = std::filesystem;
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another uid is made with lchown as root";
    KvCodeYear year(2010);
    KvMessageRecorder msgs;
    rec.SetFileName("&KV_0009");
    dlg->RecordToControls();
    dlg->Edit(1155)->setText("12");
    {
        // This run without the link shows that the input computes. Its responder ends with the
        // block, so the second run's questions are counted separately.
        KvScriptedResponder first;
        dlg->OnCompute();
        ASSERT_EQ(dlg->result(), QDialog::Accepted);
    }
    const fs::path work = G_strWorkPath, home = work / "home";
    fs::create_directory(home);
    ASSERT_EQ(::chmod(home.c_str(), 0700), 0);
    WriteRaw(home / "victim", "root's own file\n");
    fs::create_symlink(home / "victim", work / "FORCE.FB");
    // lchown() changes the link itself, where chown() would follow it and change the owner of
    // "victim".
    ASSERT_EQ(::lchown((work / "FORCE.FB").c_str(), 4711, 4711), 0);

    // A new dialog is needed because the first already holds Accepted, which would satisfy the
    // result check below even if the second run failed.
    dlg = std::make_unique<CJZL_JXDlg>();
    dlg->m_pBox = &rec;
    dlg->BeginRun();
    dlg->RecordToControls();
    dlg->Edit(1155)->setText("15");
    KvScriptedResponder responder;
    dlg->OnCompute();
    EXPECT_TRUE(responder.questions.empty());
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(rec.q1, 15.0f);
    EXPECT_EQ(ReadRaw(home / "victim"), "root's own file\n");
    // The unchanged text shows nothing was written through the link; is_symlink() does not follow
    // it, so this shows it was not replaced by a plain file either.
    EXPECT_TRUE(fs::is_symlink(work / "FORCE.FB"));
}

TEST(JzlCommand, TheCommandOpensTheDialogOnTheRecord) {
    const std::string d = KvTestTempDir("jzlcmd");
    G_JzlBox.SetFileName("&KV_0003");
    setenv("KV_WINDIR", d.c_str(), 1);
    setenv("KV_USER_SETTINGS", (d + "user.ini").c_str(), 1);
    G_strWorkPath = d;
    int runs = 0;
    std::string base;
    {
        // Counts only a cross-beam dialog working on the global record. The base name is read
        // while the dialog is up, and IDCANCEL ends it without computing.
        KvModalScript script([&](QDialog *dlg) -> int {
            auto *j = dynamic_cast<CJZL_JXDlg *>(dlg);
            if (j && j->m_pBox == &G_JzlBox)
                ++runs, base = j->m_pBox->m_strFileName;
            return IDCANCEL;
        });
        RegisterBeamCommands();
        CMainFrame frame;
        frame.m_bProjectMode = 0;
        EXPECT_TRUE(frame.OnCommand(33119));
    }
    unsetenv("KV_WINDIR");
    unsetenv("KV_USER_SETTINGS");
    EXPECT_EQ(runs, 1);
    // The name set at the start, "&KV_0003", must have given way to the command's own base by the
    // time the dialog runs.
    EXPECT_EQ(base, "KV_Single_33119");
}

// The shell dialogs offscreen: the numeric field's character classes and
// spin steps, the exchange with the record, the compute road (report with
// its pictures, thirteen drawings, a failed run leaving no old results) and
// the three commands in project mode and as single calculations.
#include "shells/ui/shell_dlgs.h"

#include "app/bbview_kv.h"
#include "app/childframes.h"
#include "app/cxview_kv.h"
#include "app/dispatch.h"
#include "app/dlghelpers.h"
#include "app/gongcheng.h"
#include "app/itemwnd.h"
#include "app/kvmodal.h"
#include "app/mainframe.h"
#include "corekit.h"
#include "folderkit/read_kind.h"
#include "services/itemdata.h"
#include "tests/support/app_env.h"
#include "tests/support/closed_dialog.h"
#include "tests/support/doc_images.h"
#include "tests/support/file_seam.h"
#include "tests/support/item_road.h"
#include "tests/support/work_dir.h"
#include "winapi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// ---------------------------------------------------------------- numeric field

struct CharCase {
    const char *name;
    char32_t c;
    // True when the key must not be counted as rejected. For Backspace that means it is obeyed,
    // not that a character is added.
    bool taken;
};

// Blank and star pass along with digits and the point, while signs, the comma and letters are
// refused, so neither "-5" nor "1e3" can be typed. The names become test name suffixes, so they
// must be unique and hold no spaces or punctuation.
const CharCase kChars[] = {
    {"Digit0", U'0', true},   {"Digit9", U'9', true},    {"Point", U'.', true},
    {"Blank", U' ', true},    {"Star", U'*', true},      {"Minus", U'-', false},
    {"Comma", U',', false},   {"Plus", U'+', false},     {"LetterE", U'e', false},
    {"LetterA", U'A', false}, {"Chinese", U'米', false}, {"Backspace", U'\b', true},
};

class NumericField : public ::testing::TestWithParam<CharCase> {};

// Each case starts from "12" with the cursor at the end: '9' gives "129", '-' leaves "12" with one
// rejection, and Backspace gives "1" with none.
TEST_P(NumericField, TakesOnlyWhatANumberHolds) {
    const CharCase &c = GetParam();
    CParsedEdit e;
    e.setText(QStringLiteral("12"));
    e.setCursorPosition(2);
    const QString text = QString::fromUcs4(&c.c, 1);
    // Backspace is recognised by its key code. The other cases send key 0, so the field has just
    // the text to judge.
    const int key = c.c == U'\b' ? Qt::Key_Backspace : 0;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    // sendEvent delivers synchronously, so the event may live on the stack and the result can be
    // checked without an event loop.
    QApplication::sendEvent(&e, &press);
    EXPECT_EQ(e.m_nRejected, c.taken ? 0 : 1);
    if (c.c == U'\b')
        EXPECT_EQ(e.text(), QStringLiteral("1"));
    else
        EXPECT_EQ(e.text(), c.taken ? QStringLiteral("12") + text : QStringLiteral("12"));
}

INSTANTIATE_TEST_SUITE_P(Chars, NumericField, ::testing::ValuesIn(kChars),
                         [](const auto &info) { return std::string(info.param.name); });

// A step that would leave 0..32767, or that starts from text which is no whole number ("6.0" or
// empty), keeps the text as it was and counts one rejection.
TEST(NumericFieldSpin, StepsWholeNumbersWithinTheirRange) {
    const struct {
        const char *before;
        int delta;
        const char *after;
        int rejected;
    } cases[] = {{"6", 1, "7", 0},         {"6", -1, "5", 0}, {"6.0", 1, "6.0", 1},
                 {"32767", 1, "32767", 1}, {"0", -1, "0", 1}, {"", 1, "", 1}};
    for (const auto &c : cases) {
        CParsedEdit e;
        e.setText(QString::fromUtf8(c.before));
        e.OnVScroll(c.delta);
        EXPECT_EQ(e.text(), QString::fromUtf8(c.after)) << c.before << " " << c.delta;
        EXPECT_EQ(e.m_nRejected, c.rejected) << c.before << " " << c.delta;
        // The whole text ends up selected after a refused step as well as after an accepted one.
        // In the empty case both sides are empty.
        EXPECT_EQ(e.selectedText(), e.text());
    }
    // the Up key is the spin's line up
    CParsedEdit e;
    e.setText(QStringLiteral("6"));
    // The event carries no text, so the step can come from the key code alone. The result must
    // equal OnVScroll(1).
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(&e, &up);
    EXPECT_EQ(e.text(), QStringLiteral("7"));
}

// ---------------------------------------------------------------- one dialog

class ShellDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        G_strWorkPath = KvTestTempDir("shelldlg");
        // The tests below check that files exist or are gone, so a file left by an earlier test or
        // run could decide them wrongly.
        for (const auto &f : std::filesystem::directory_iterator(G_strWorkPath))
            std::filesystem::remove_all(f.path());
        // The grade texts are interpreted by this code year (see GetGradeFromText below), so it is
        // fixed before a dialog opens.
        G_guifan = 2010;
    }
    // Sets up a dialog without running it modally. The dialog borrows the record, so declare the
    // record before the dialog in a test; it is then destroyed after it.
    template <class Dlg> std::unique_ptr<Dlg> Open(CShellRecordBase &rec) {
        auto dlg = std::make_unique<Dlg>();
        dlg->m_pRecord = &rec;
        // The record must be attached first: right after this call the tests expect the controls
        // to show its values.
        dlg->BeginRun();
        return dlg;
    }
    // Takes the boxes and file prompts that would otherwise wait for a person, and keeps them in
    // questions for the checks.
    KvScriptedResponder responder;
};

TEST_F(ShellDialog, ControlsShowAndReadTheRecord) {
    CTotalData1 rec;
    rec.m_strName = "扁壳 1";
    auto dlg = Open<CRecDlg>(rec);
    EXPECT_EQ(dlg->Edit(1054)->text(), QStringLiteral("6"));
    EXPECT_EQ(dlg->Edit(912)->text(), QStringLiteral("200"));
    EXPECT_EQ(dlg->findChild<QLineEdit *>(QStringLiteral("ctl3087"))->text(),
              QStringLiteral("扁壳 1"));
    EXPECT_EQ(dlg->Combo(1003)->currentText(), QStringLiteral("C40"));
    EXPECT_EQ(dlg->Edit(1097), nullptr); // eα only on the circle
    dlg->Edit(1072)->setText("7.2");
    dlg->findChild<QRadioButton *>(QStringLiteral("ctl3237"))->setChecked(true);
    dlg->findChild<QCheckBox *>(QStringLiteral("ctl1114"))->setChecked(true);
    // Typed values reach the record here: 1072 goes to b, the radio button to layout and the check
    // box to steam.
    ASSERT_TRUE(dlg->ReadControls());
    EXPECT_FLOAT_EQ(rec.b, 7.2f);
    EXPECT_EQ(rec.layout, 1);
    EXPECT_EQ(rec.steam, 1);
    // a value outside the record's limits is refused and nothing changes
    dlg->Edit(1054)->setText("0");
    // A valid b typed beside the refused a. That b is still 7.2 afterwards shows that one bad
    // field keeps the good ones out of the record too.
    dlg->Edit(1072)->setText("6");
    EXPECT_FALSE(dlg->ReadControls());
    ASSERT_EQ(responder.questions.size(), 1u);
    EXPECT_FLOAT_EQ(rec.a, 6.0f);
    EXPECT_FLOAT_EQ(rec.b, 7.2f);
}

TEST_F(ShellDialog, GradeChangeStoresAndReselectsTheGrades) {
    CTotalData rec;
    auto dlg = Open<CSixDlg>(rec);
    QComboBox *con = dlg->Combo(1003);
    const int c30 = con->findText(QStringLiteral("C30"));
    // findText gives -1 when the entry is missing, which would clear the selection instead of
    // choosing a grade.
    ASSERT_GE(c30, 0);
    con->setCurrentIndex(c30);
    dlg->Combo(1182)->setCurrentIndex(0);
    // Stores the grades without a ReadControls call, and must leave the chosen entry selected.
    dlg->OnGradeChanged();
    EXPECT_EQ(rec.concreteGrade, 30);
    EXPECT_EQ(con->currentIndex(), c30);
    // The expected grade is worked out from the text of entry 0, so the test does not depend on
    // which bar grade heads the list.
    EXPECT_EQ(rec.beamBarGrade,
              GetGradeFromText(G_guifan, dlg->Combo(1182)->currentText().toStdString(), 1));
}

TEST_F(ShellDialog, CircleSupportWordSelectsItsEntry) {
    CTotalData2 rec;
    rec.support = "弹性";
    auto dlg = Open<CCirDlg>(rec);
    // The record keeps the support as a word and the combo box as a position: "弹性" is entry 2, and
    // entry 1 reads back as "嵌固".
    EXPECT_EQ(dlg->Combo(1090)->currentIndex(), 2);
    EXPECT_EQ(dlg->Edit(1097)->text(), QStringLiteral("475"));
    dlg->Combo(1090)->setCurrentIndex(1);
    ASSERT_TRUE(dlg->ReadControls());
    EXPECT_EQ(rec.support, "嵌固");
}

TEST_F(ShellDialog, ReadingAFileFillsTheControlsAndTheCaption) {
    CTotalData1 src;
    src.a = 5;
    src.b = 8;
    src.t1 = 150;
    const std::string path = G_strWorkPath + "PLAN.BQ1";
    ASSERT_EQ(src.SaveData(path.c_str()), 1);
    CTotalData1 rec;
    auto dlg = Open<CRecDlg>(rec);
    // The answer is queued before the call because OnReadData asks for the path while it runs.
    responder.AnswerPath(path);
    dlg->OnReadData();
    ASSERT_EQ(responder.questions.size(), 1u);
    EXPECT_EQ(responder.questions[0].initialName, "*.BQ1");
    EXPECT_EQ(dlg->Edit(1072)->text(), QStringLiteral("8"));
    EXPECT_EQ(dlg->Edit(912)->text(), QStringLiteral("150"));
    EXPECT_EQ(dlg->windowTitle(), QString::fromStdString(path));
    // saved under a name typed without extension: that very name
    responder.AnswerPath(G_strWorkPath + "plain");
    dlg->OnSaveData();
    EXPECT_TRUE(std::filesystem::exists(G_strWorkPath + "plain"));
    // a save that fails is told with its cause
    kv_seam::Scope seam;
    // Writes fail from the first one on with "disk full"; the cause in the expected message
    // follows from this error code.
    kv_seam::FailWriteFrom(1, ENOSPC);
    responder.AnswerPath(G_strWorkPath + "full.BQ1");
    dlg->OnSaveData();
    kv_seam::Reset();
    // The last question is the one to check, since the path prompts are recorded in the same list.
    EXPECT_EQ(responder.questions.back().text,
              "数据文件保存失败:\n" + G_strWorkPath +
                  "full.BQ1\n磁盘已满，写入没有完成。请腾出磁盘空间后再试。");
}

// Counts the pictures embedded in a report by their RTF control word. It needs the file's raw
// text, not the text shown in a view.
int Pictures(const std::string &rtf) {
    int n = 0;
    for (size_t at = rtf.find("\\pict"); at != std::string::npos; at = rtf.find("\\pict", at + 1))
        ++n;
    return n;
}

TEST_F(ShellDialog, ComputeWritesTheReportWithItsPicturesThenAFailedRunRemovesThem) {
    const struct {
        int kind;
        int drawings;
        // Pictures expected in the report. The circle writes 12 drawings but pastes 11, as its
        // edge table stays out of the report.
        int pasted;
        int refusedField; // a value the plan's calculation refuses
        // Text typed for the second run. 100 mm at the edge is below the default crown of 200 mm
        // (kind 1) or 250 mm (kind 2), and a rise of 10 m is far too much for the circle's default
        // radius of 5 m.
        const char *refused;
    } plans[] = {{1, 13, 13, 915, "100"}, // edge thinner than the crown
                 {2, 11, 11, 915, "100"},
                 {3, 12, 11, 923, "10"}}; // rise beyond the shallow-shell limit
    for (const auto &plan : plans) {
        CTotalData1 r1;
        CTotalData r2;
        CTotalData2 r3;
        // The casts give the conditional a common type; pointers to two sibling classes have none
        // of their own.
        CShellRecordBase *rec = plan.kind == 1   ? static_cast<CShellRecordBase *>(&r1)
                                : plan.kind == 2 ? static_cast<CShellRecordBase *>(&r2)
                                                 : &r3;
        // Converting each branch to the base pointer serves the same purpose, and lets one loop
        // body drive the three dialogs.
        auto dlg = plan.kind == 1   ? std::unique_ptr<CShellDlg>(Open<CRecDlg>(*rec))
                   : plan.kind == 2 ? std::unique_ptr<CShellDlg>(Open<CSixDlg>(*rec))
                                    : std::unique_ptr<CShellDlg>(Open<CCirDlg>(*rec));
        EXPECT_EQ(dlg->OnCompute(), 1) << plan.kind;
        EXPECT_EQ(dlg->result(), QDialog::Accepted); // closed by 返回 (no project: no question)
        const std::string rtf = G_strWorkPath + rec->GetRtfFileName(0);
        std::string raw;
        ASSERT_TRUE(KvReadBinaryFile(rtf, raw, KvReadKind::Book)) << plan.kind;
        EXPECT_EQ(Pictures(raw), plan.pasted) << plan.kind;
        EXPECT_EQ(raw.find("VornkaiScript"), std::string::npos);
        for (int i = 0; i < plan.drawings; ++i)
            EXPECT_TRUE(std::filesystem::exists(G_strWorkPath + rec->GetDxfFileName(i))) << i;
        // A record without a file name of its own saves its data under NONAME.
        EXPECT_TRUE(std::filesystem::exists(G_strWorkPath + "NONAME.dat"));

        // a refused run: the old results are gone
        dlg->setResult(0);
        dlg->Edit(plan.refusedField)->setText(plan.refused);
        EXPECT_EQ(dlg->OnCompute(), 0) << plan.kind;
        EXPECT_EQ(rec->computed, 0);
        EXPECT_EQ(dlg->result(), 0); // stays open
        EXPECT_FALSE(std::filesystem::exists(rtf));
        for (int i = 0; i < plan.drawings; ++i)
            EXPECT_FALSE(std::filesystem::exists(G_strWorkPath + rec->GetDxfFileName(i))) << i;
        ASSERT_FALSE(responder.questions.empty());
        // The three plans share this name, so a leftover file would satisfy the next plan's check
        // even if its run had saved nothing.
        std::filesystem::remove(G_strWorkPath + "NONAME.dat");
        // Emptied so that the next plan's refusal has to bring a question of its own.
        responder.questions.clear();
    }
}

// ---------------------------------------------------------------- commands

class ShellCommands : public KvItemRoadTest<CShellDlg> {
  protected:
    void SetUp() override {
        // The record is global and keeps what an earlier test typed, so each test here starts it
        // from its defaults.
        G_TotalData1 = CTotalData1();
        RegisterShellModuleCommands();
        StartFrame();
    }
    void TearDown() override {
        // The registrations are process-wide and would outlive this fixture, so they are taken
        // back before the base class tears down.
        for (int id : {32816, 32817, 32818})
            RegisterCalcCommand(id, nullptr);
        KvItemRoadTest::TearDown();
    }
};

TEST_F(ShellCommands, RectangularItemIsComputedAndShownInProjectMode) {
    // The module is selected before project mode is entered, since the item bar is looked up right
    // after it.
    G_GongCheng.m_nSelected[11] = 1; // 矩形底球面扁壳
    frame_->OnProjectMode();
    CItemBar *bar = Bar();
    ASSERT_NE(bar, nullptr);
    std::string base;
    int computed = -1;
    // Plays the person at the modal dialog: it is called with the open dialog, and its return
    // value is the dialog's answer. Results go out through captured variables because the dialog
    // is gone by the time they are checked.
    onDialog_ = [&](CShellDlg &dlg) {
        base = dlg.m_pRecord->m_strFileName;
        EXPECT_EQ(dlg.Kind(), 1);
        EXPECT_TRUE(ItemDataExists(base)); // a new item's data are written before the dialog
        dlg.Edit(1017)->setText("150");
        computed = dlg.OnCompute();
        // OK is answered just when OnCompute itself closed the dialog, so a refused run ends as a
        // cancel.
        return dlg.result() == QDialog::Accepted ? IDOK : IDCANCEL;
    };
    bar->OnCommand(CItemBar::ID_ADD);
    // The checks below read this run's files and views, so they mean nothing if it failed.
    ASSERT_EQ(computed, 1);
    EXPECT_EQ(base, "&KV_0001");
    EXPECT_TRUE(responder_.questions.empty()) << responder_.questions.front().text;
    CTotalData1 back;
    // Loading the item's file into a fresh record shows that the run saved the typed load, not
    // merely that the dialog held it.
    ASSERT_EQ(back.LoadData(ItemDataPath(base).c_str()), 1);
    EXPECT_FLOAT_EQ(back.q, 150.0f);
    ASSERT_NE(G_pCxView, nullptr);
    ASSERT_NE(G_pBbView, nullptr);
    ASSERT_NE(G_pCxView->GetDxf(), nullptr);
    EXPECT_GT(G_pCxView->GetDxf()->EntityCount(), 36); // the Nx drawing
    EXPECT_EQ(KvDocImages(G_pBbView->document()), 13);
    EXPECT_TRUE(G_pBbView->toPlainText().contains(QStringLiteral("[ 扁壳结果校核 ]")));
    EXPECT_GE(bar->Results()->count(), 13);

    // A refused run of the item: its old report and drawings are gone when the
    // run ends, and the views are emptied.
    responder_.questions.clear();
    bool filesGoneAtTheEnd = false;
    onDialog_ = [&](CShellDlg &dlg) {
        dlg.Edit(915)->setText("100"); // the edge thinner than the crown
        computed = dlg.OnCompute();
        // Looked up inside the handler, before the dialog returns, so the run itself must have
        // removed the files. A clean-up by the command afterwards would come too late to pass.
        filesGoneAtTheEnd = !if_file_exist((G_strWorkPath + "&KV_0001_BQ1.RTF").c_str()) &&
                            !if_file_exist((G_strWorkPath + "&KV_0001_Nx_BQ1.DXF").c_str());
        return IDCANCEL;
    };
    // Computes the item added above again instead of adding a second one, so the old files are
    // there to be removed.
    bar->OnCommand(CItemBar::ID_COMPUTE);
    EXPECT_EQ(computed, 0);
    ASSERT_GE(responder_.questions.size(), 1u);
    EXPECT_EQ(responder_.questions[0].text, "壳底厚度小于壳顶厚度!");
    EXPECT_TRUE(filesGoneAtTheEnd);
    EXPECT_EQ(G_pCxView->GetDxf(), nullptr);
    EXPECT_EQ(KvDocImages(G_pBbView->document()), 0);
}

TEST_F(ShellCommands, SingleCalculationsRunOnRecordsOfTheirOwn) {
    frame_->m_bProjectMode = 0;
    const struct {
        int cmd, kind;
        CShellRecordBase *rec;
    } cmds[] = {{32816, 1, &G_TotalData1}, {32817, 2, &G_TotalData}, {32818, 3, &G_TotalData2}};
    for (const auto &c : cmds) {
        // Stays 0 if a command opens no dialog, which then fails the kind check below.
        int seen = 0;
        onDialog_ = [&](CShellDlg &dlg) {
            seen = dlg.Kind();
            // Compares addresses: the dialog must work on the program's global record of its kind,
            // not on a copy.
            EXPECT_EQ(dlg.m_pRecord, c.rec);
            EXPECT_EQ(dlg.OnCompute(), 1);
            return dlg.result() == QDialog::Accepted ? IDOK : IDCANCEL;
        };
        EXPECT_TRUE(frame_->OnCommand(c.cmd));
        EXPECT_EQ(seen, c.kind) << c.cmd;
        EXPECT_FALSE(KvIsItemBase(c.rec->m_strFileName)); // never an item's files
        // The file is looked up under the name the global record gives, which ties the report to
        // this command's record.
        EXPECT_TRUE(if_file_exist((G_strWorkPath + c.rec->GetRtfFileName(0)).c_str())) << c.cmd;
    }
    EXPECT_TRUE(responder_.questions.empty());
}

} // namespace

// The rectangular shell's dialog after its project's lock let go, by each road: the family's row
// of the lost-lock table (one box with true words about the values, the dialog kept open closed,
// 存数据 outside the project, 返回 closing with no further box as the project closes), and 读数据
// of the file kept gives the typed values back.
class ShellLostLock : public ShellCommands, public ::testing::WithParamInterface<kvclosed::Road> {};

// Runs once for each road listed below, with the same typing and the same reading back, so the
// roads differ only in when the lock is lost.
TEST_P(ShellLostLock, KeepsTheTypedValues) {
    G_GongCheng.m_nSelected[11] = 1; // 矩形底球面扁壳
    frame_->OnProjectMode();
    // Types a load, then hands the dialog's compute, save and return methods to the shared
    // lost-lock check, which drives them and gives the dialog's answer.
    const auto type = [](CShellDlg &dlg) {
        dlg.Edit(1017)->setText("150");
        return kvclosed::ItemFamily(dlg, &CShellDlg::OnCompute, &CShellDlg::OnSaveData,
                                    &CShellDlg::OnReturn, "BQ1", {"存数据", "返回"});
    };
    // Receives the path of the file saved outside the project and opens it in a new dialog on the
    // global record.
    const auto readBack = [this](const std::string &kept) {
        kvclosed::ReadBack<CRecDlg>(G_TotalData1, responder_, kept, &CRecDlg::OnReadData,
                                    [](CRecDlg &again) {
                                        EXPECT_EQ(again.Edit(1017)->text(), QStringLiteral("150"));
                                        // The field shows that the controls were refilled, and the
                                        // record shows that the file itself was loaded.
                                        EXPECT_FLOAT_EQ(G_TotalData1.q, 150.0f);
                                    });
    };
    kvclosed::RunBarRow<CShellDlg>(GetParam(), Bar(), *frame_, responder_, onDialog_, type,
                                   readBack, IDCANCEL);
}

// A landed run closes the shell's dialog (its 返回): no lock's loss is told beside it after that.
INSTANTIATE_TEST_SUITE_P(Roads, ShellLostLock,
                         ::testing::Values(kvclosed::Road::BeforeTheRun,
                                           kvclosed::Road::DuringTheRun,
                                           kvclosed::Road::AwayAndBack),
                         kvclosed::RoadName);

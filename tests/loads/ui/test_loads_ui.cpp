// The load dialogs offscreen: an input change recomputes and the result pane shows the new text.
#include "loads/ui/ddx.h"
#include "loads/ui/loads_ui.h"

#include "../../support/planted_entry.h"
#include "../../support/work_dir.h"
#include "app/dlghelpers.h"
#include "app/kvids.h"
#include "app/mainframe.h"
#include "corekit.h"
#include "loads/messagebox.h"
#include "winapi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include <gtest/gtest.h>

using namespace kvloads;

namespace {

// Drives the load dialogs and table pages without a user: child widgets are set or clicked, and
// the checks read the result pane, the visibility of fields and the input record that was passed
// in by reference. A change to a widget is expected to reach both record and pane at once, so a
// check can follow directly after a setText or click. The fixture sets the global standard year to
// 2010 and installs a responder that logs each question and answers OK; both are put back
// afterwards. Code that opens a modal dialog needs a KvModalScript alive beforehand to play the
// user.
class LoadsUi : public KvWorkDirTest {
  protected:
    LoadsUi() : KvWorkDirTest("kv_loads_ui_") {}
    void SetUp() override {
        KvWorkDirTest::SetUp();
        oldGuifan_ = G_guifan;
        G_guifan = 2010;
        // The lambda captures this fixture, so it must not stay installed after the test; TearDown
        // hands the earlier responder back.
        oldResponder_ = SetKvResponder([this](const KvQuestion &q) {
            asked_.push_back(q.text);
            return KvAnswer{IDOK, {}};
        });
    }
    void TearDown() override {
        SetKvResponder(oldResponder_);
        G_guifan = oldGuifan_;
        KvWorkDirTest::TearDown();
    }
    // Widgets carry their control id in decimal as object name. The result is null when no child
    // has both that name and type T, and callers use it unchecked, so the id must exist. QWidget
    // as T is enough where just visibility matters.
    template <class T> static T *C(QWidget *dlg, int id) {
        return dlg->findChild<T *>(QString::number(id));
    }
    static std::string Result(QPlainTextEdit *pane) { return pane->toPlainText().toStdString(); }

    int oldGuifan_ = 2010;
    KvResponder oldResponder_;
    std::vector<std::string> asked_;
};

} // namespace

TEST_F(LoadsUi, DoorFrameDialogRecomputesOnEveryChange) {
    MkqInput state;
    // The dialog writes into the record it was given, so the record is declared first and outlives
    // it. The same order is kept in the tests below.
    CMkqDlg dlg(state);
    dlg.BeginRun();
    // rfind with start 0 can match at position 0 alone, so comparing with 0 means "begins with";
    // whatever follows the first line is left open.
    EXPECT_EQ(
        Result(dlg.ResultPane()).rfind("直接作用在门框墙等效静荷载标准值:  120.0 (kN/m2)\n", 0),
        0u);
    // The pane and the message file must hold the same text; a difference would mean the pane
    // shows something other than what the look-up wrote.
    std::string onDisk;
    ASSERT_TRUE(ReadMessageBox(onDisk));
    EXPECT_EQ(onDisk, Result(dlg.ResultPane()));

    C<QLineEdit>(&dlg, 1353)->setText("4");
    EXPECT_EQ(
        Result(dlg.ResultPane()),
        "这种情况下,常规武器爆炸作用查表,\n直接作用在门框墙等效静荷载标准值:   规范未规定 !\n");
    // An empty edit is a case of its own: the record gets 0 and the pane goes blank, whereas the
    // text "0" yields a message.
    C<QLineEdit>(&dlg, 1353)->setText("");
    EXPECT_EQ(Result(dlg.ResultPane()), "");
    EXPECT_EQ(state.distance, 0.0f);
    // The look-up button meets the empty edit: it is filled with "0" (below 5 m: not in the
    // tables).
    C<QPushButton>(&dlg, 1129)->click();
    EXPECT_EQ(C<QLineEdit>(&dlg, 1353)->text(), "0");
    EXPECT_NE(Result(dlg.ResultPane()).find("规范未规定"), std::string::npos);

    // Back to 5 m first, so the distance message no longer stands in the way and the leaf table
    // decides the text. The leaf choice is stored as an index: 1 means two leaves.
    C<QLineEdit>(&dlg, 1353)->setText("5");
    C<QRadioButton>(&dlg, 1110)->click();
    EXPECT_EQ(state.leaves, 1);
    EXPECT_EQ(dlg.PictureName(), "IDB_BITMAP_MKQ1");
    // 1.3 m opening, two leaves of 0.75 × 2.7: ratio below the table.
    EXPECT_EQ(Result(dlg.ResultPane()), "这种情况下,平板门反力系数查表, 规范未规定 !\n");
    // Widening the opening from 1.3 m to 2.4 m, with the leaves unchanged, replaces the "not
    // covered" message by a text that states a width.
    C<QLineEdit>(&dlg, 1068)->setText("2.4");
    EXPECT_NE(Result(dlg.ResultPane()).find("宽=a/2＋0.1m"), std::string::npos);
}

TEST_F(LoadsUi, DoorFrameRefusesOutOfRangeEntriesAndKeepsTheValue) {
    MkqInput state;
    CMkqDlg dlg(state);
    dlg.BeginRun();
    // 2000 lies above the limit of 1000 named in the prompt. The prompt comes while the text is
    // being set, and the record keeps its starting 1.3.
    C<QLineEdit>(&dlg, 1068)->setText("2000");
    ASSERT_FALSE(asked_.empty());
    EXPECT_NE(asked_.back().find("1000"), std::string::npos);
    EXPECT_FLOAT_EQ(state.doorWidth, 1.3f);
}

TEST_F(LoadsUi, ExposedWallClassYiShowsTheConventionalEntranceKinds) {
    EntranceInput state;
    CLkqDlg dlg(state);
    dlg.BeginRun();
    // isHidden() reports an explicit hide, so it also works while the window is not on screen;
    // isVisible() would be false for every child then.
    EXPECT_FALSE(C<QWidget>(&dlg, 1085)->isHidden());
    EXPECT_TRUE(C<QWidget>(&dlg, 1091)->isHidden());
    // Class 乙 swaps the entrance list 1085 for 1091 and drops the grade list 1046 as well.
    C<QRadioButton>(&dlg, 1116)->click();
    EXPECT_TRUE(C<QWidget>(&dlg, 1085)->isHidden());
    EXPECT_TRUE(C<QWidget>(&dlg, 1046)->isHidden());
    EXPECT_FALSE(C<QWidget>(&dlg, 1091)->isHidden());
    EXPECT_EQ(Result(dlg.ResultPane()), "临空墙等效静荷载标准值:  49.5 (kN/m2)\n");
    // Stair check only for entrance kind 2 and 核6B..核5.
    C<QRadioButton>(&dlg, 1295)->click();
    // Both conditions are tried one after the other: kind index 2 brings the stair check up, then
    // grade index 3, the first one past 核5, takes it away although the kind still fits.
    C<QComboBox>(&dlg, 1085)->setCurrentIndex(2);
    EXPECT_FALSE(C<QWidget>(&dlg, 3211)->isHidden());
    C<QComboBox>(&dlg, 1046)->setCurrentIndex(3);
    EXPECT_TRUE(C<QWidget>(&dlg, 3211)->isHidden());
}

TEST_F(LoadsUi, DaylightWindowFormsAndReflectionFactor) {
    CjqInput state;
    CCjqDlg dlg(state);
    dlg.BeginRun();
    EXPECT_TRUE(C<QWidget>(&dlg, 1004)->isHidden());
    C<QComboBox>(&dlg, 1085)->setCurrentIndex(2);
    EXPECT_EQ(dlg.PictureName(), "IDB_BITMAP_CJQ2");
    EXPECT_FALSE(C<QWidget>(&dlg, 1055)->isHidden());
    EXPECT_NE(Result(dlg.ResultPane()).find("挡窗板的水平等效静荷载标准值:  180 kN/m2\n"),
              std::string::npos);

    C<QComboBox>(&dlg, 1085)->setCurrentIndex(1);
    EXPECT_FALSE(C<QWidget>(&dlg, 1004)->isHidden());
    EXPECT_TRUE(C<QWidget>(&dlg, 1055)->isHidden());
    // K starts at 1 here: 1.2 · 1 · 30 = 36.0.
    EXPECT_NE(Result(dlg.ResultPane()).find("  qe = 1.2 K △Pms  = 36.0 (kPa)\n"),
              std::string::npos);

    // ">" opens the K dialog; its defaults give 1.135 (qe = 30·1.135·1.2 = 40.86).
    KvModalScript script([](QDialog *d) {
        auto *k = dynamic_cast<CDlgCalK *>(d);
        EXPECT_NE(k, nullptr);
        EXPECT_EQ(d->findChild<QLineEdit *>("1004")->text(), "1.135");
        EXPECT_TRUE(d->findChild<QWidget *>("1082")->isHidden());
        // An emptied input turns K into "0"; typing 0.3 restores 1.135 before OK, so the caller
        // receives a valid factor and not the 0.
        d->findChild<QLineEdit *>("1029")->setText("");
        EXPECT_EQ(d->findChild<QLineEdit *>("1004")->text(), "0");
        d->findChild<QLineEdit *>("1029")->setText("0.3");
        return IDOK;
    });
    C<QPushButton>(&dlg, 3184)->click();
    EXPECT_FLOAT_EQ(state.K, 1.135f);
    EXPECT_EQ(C<QLineEdit>(&dlg, 1004)->text(), "1.135");
    // 1.2 · 1.135 · 30 = 40.86, printed with one decimal as 40.9. Finding it shows that the
    // returned K went through a new computation, not just into the edit.
    EXPECT_NE(Result(dlg.ResultPane()).find("= 40.9 (kPa)"), std::string::npos);

    C<QLineEdit>(&dlg, 1004)->setText("");
    EXPECT_EQ(Result(dlg.ResultPane()), "");
    EXPECT_EQ(state.K, 0.0f);
}

TEST_F(LoadsUi, ReflectionFactorDialogSaturatedSoil) {
    CDlgCalK dlg;
    dlg.BeginRun();
    C<QLineEdit>(&dlg, 1029)->setText("1.0");
    C<QCheckBox>(&dlg, 3204)->click();
    EXPECT_FALSE(C<QWidget>(&dlg, 1082)->isHidden());
    // The factor is compared as text, with three decimals even for a whole number.
    EXPECT_EQ(C<QLineEdit>(&dlg, 1004)->text(), "2.000");
    C<QComboBox>(&dlg, 1085)->setCurrentIndex(2);
    EXPECT_EQ(C<QLineEdit>(&dlg, 1004)->text(), "1.800");
}

TEST_F(LoadsUi, PartitionWallUpperBuildingOnlyBesideOrdinaryBasements) {
    int pair = 0, upper = 0;
    CDygqdlg dlg(pair, upper);
    dlg.BeginRun();
    EXPECT_TRUE(C<QWidget>(&dlg, 1071)->isHidden());
    // Index 11 is the pair with an ordinary basement; the upper-building box stays hidden at the
    // starting index 0.
    C<QComboBox>(&dlg, 1046)->setCurrentIndex(11);
    EXPECT_FALSE(C<QWidget>(&dlg, 1071)->isHidden());
    C<QCheckBox>(&dlg, 1071)->click();
    EXPECT_EQ(Result(dlg.ResultPane()),
              "普通地下室一侧: 隔墙水平等效静荷载标准值:  180.0 (kN/m2)\n"
              "普通地下室一侧: 门框墙水平等效静荷载标准值:  320.0 (kN/m2)\n");
    // The two plain ints take the place of an input record: the list index and the tick are stored
    // in them as they are.
    EXPECT_EQ(pair, 11);
    EXPECT_EQ(upper, 1);
}

TEST_F(LoadsUi, AntiCollapseCoverByGrade) {
    int grade = 0;
    CFdtDlg dlg(grade);
    dlg.BeginRun();
    C<QComboBox>(&dlg, 1046)->setCurrentIndex(2);
    EXPECT_EQ(Result(dlg.ResultPane()).rfind("水平等效静荷载标准值:  55.0 (kN/m2)\n", 0), 0u);
}

TEST_F(LoadsUi, UnwritableMessageFileIsReportedInsteadOfTheOldText) {
    int grade = 0;
    CFdtDlg dlg(grade);
    dlg.BeginRun();
    // Makes sure there is an old text to be mistaken for the new one; without it the later check
    // for its absence would prove nothing.
    EXPECT_NE(Result(dlg.ResultPane()).find("6.0"), std::string::npos);
    // The run's own file cannot be written (a directory in its place).
    std::string t;
    {
        // The second argument makes the planted entry a directory. The pane is read into t while
        // the entry still blocks the path.
        const KvPlantedEntry blocked(MessageBoxPath(), true, "");
        C<QComboBox>(&dlg, 1046)->setCurrentIndex(1);
        t = Result(dlg.ResultPane());
    }
    // The unit is part of the pattern, so digits inside the path that the error text names cannot
    // match by accident.
    EXPECT_EQ(t.find("6.0 (kN/m2)"), std::string::npos);
    EXPECT_NE(t.find(MessageBoxPath()), std::string::npos) << t;
}

// Another member's look-up at the project's "Message.Box", or one this user cannot write (a
// directory stands in, as the tests run as root): the pane shows this look-up's own text, and
// the project's entry is as it was.
TEST_F(LoadsUi, TheLookUpShowsItsOwnTextWhateverTheProjectsMessageBox) {
    for (const bool directory : {false, true}) {
        // The planted text says 99.0 while the look-up for grade index 2 gives 55.0, so a pane
        // filled from the project's file would be noticed.
        const KvPlantedEntry theirs(dir / "Message.Box", directory,
                                    Utf8ToGbk("水平等效静荷载标准值:  99.0 (kN/m2)\n"));
        SCOPED_TRACE(theirs.What());
        int grade = 0;
        CFdtDlg dlg(grade);
        dlg.BeginRun();
        C<QComboBox>(&dlg, 1046)->setCurrentIndex(2);
        EXPECT_EQ(Result(dlg.ResultPane()).rfind("水平等效静荷载标准值:  55.0 (kN/m2)\n", 0), 0u);
        // Asked while the planted entry is still in scope, after the look-up has had its chance to
        // overwrite it.
        EXPECT_TRUE(theirs.Kept());
    }
}

TEST_F(LoadsUi, RoofPageGradeRuleAndClassVisibility) {
    RoofTableInput state;
    CDxs_DB page(state);
    // No BeginRun here: a page computes during construction, so its record has to be filled
    // beforehand.
    EXPECT_EQ(Result(page.ResultPane()).rfind("顶板等效静荷载标准值 qe1:  45.0 (kN/m2)\n", 0), 0u);
    EXPECT_FALSE(page.CoverTip().isEmpty());
    C<QCheckBox>(&page, 1071)->click();
    EXPECT_EQ(state.upperBuilding, 1);
    // Grade index 3 clears the tick and disables the box. Going back to index 2 enables it again
    // but does not bring the tick back, so the user has to choose anew.
    C<QComboBox>(&page, 1046)->setCurrentIndex(3);
    EXPECT_EQ(state.upperBuilding, 0);
    EXPECT_FALSE(C<QCheckBox>(&page, 1071)->isEnabled());
    EXPECT_FALSE(C<QCheckBox>(&page, 1071)->isChecked());
    C<QComboBox>(&page, 1046)->setCurrentIndex(2);
    EXPECT_TRUE(C<QCheckBox>(&page, 1071)->isEnabled());
    EXPECT_FALSE(C<QCheckBox>(&page, 1071)->isChecked());

    C<QRadioButton>(&page, 1116)->click();
    EXPECT_TRUE(C<QWidget>(&page, 1013)->isHidden());
    EXPECT_TRUE(C<QWidget>(&page, 3185)->isHidden());
    C<QLineEdit>(&page, 1029)->setText("1.8");
    EXPECT_EQ(Result(page.ResultPane()),
              "这种情况可不计影响.\n注意:   假定顶板为钢筋混凝土结构，允许延性比 = 4.0 ");

    // The compute button shows the conventional picture only for class 乙.
    std::vector<QString> tabs;
    // Dialogs other than the help window are closed with OK and leave no entry, so tabs can be
    // shorter than script.titles.
    KvModalScript script([&tabs](QDialog *d) {
        if (auto *help = dynamic_cast<CDlgHelp *>(d))
            tabs.push_back(help->Tabs()->tabText(0));
        return IDOK;
    });
    C<QPushButton>(&page, 1129)->click();
    ASSERT_EQ(script.titles.size(), 1u);
    EXPECT_EQ(tabs, std::vector<QString>({"防常规武器顶板等效荷载"}));
    C<QRadioButton>(&page, 1295)->click();
    C<QPushButton>(&page, 1129)->click();
    // The count runs on over both clicks: one dialog for class 乙, then two more for class 甲, which
    // makes 3.
    EXPECT_EQ(script.titles.size(), 3u);
    EXPECT_EQ(tabs.back(), "防核武器顶板等效荷载");

    C<QPushButton>(&page, 3186)->click();
    ASSERT_FALSE(asked_.empty());
    EXPECT_EQ(asked_.back(), kRoofConventionalUpperNote);
}

TEST_F(LoadsUi, RoofPageWithoutTheLocalStandardHasNoTip) {
    // Must come before the page is built, because the constructor already looks up the result and
    // the tip. TearDown restores the year.
    G_guifan = 2002;
    RoofTableInput state;
    state.nuclearGrade = 1;
    state.cover = 2.2f;
    state.span = 5.0f;
    CDxs_DB page(state);
    EXPECT_TRUE(page.CoverTip().isEmpty());
    EXPECT_EQ(Result(page.ResultPane()).rfind("这种情况规范未规定,请用公式计算 !\n", 0), 0u);
}

TEST_F(LoadsUi, FloorAndWallPages) {
    FloorTableInput floor;
    CDxs_DIB fp(floor);
    C<QComboBox>(&fp, 1046)->setCurrentIndex(2);
    // The floor result is a range, here 90.0 to 115.0, not a single value.
    C<QRadioButton>(&fp, 1106)->click();
    EXPECT_EQ(Result(fp.ResultPane()).rfind("底板等效静荷载标准值qe3:  90.0 -- 115.0(kN/m2)\n", 0),
              0u);

    WallTableInput wall;
    CDxs_WQ wp(wall);
    EXPECT_TRUE(C<QWidget>(&wp, 1082)->isHidden());
    C<QLineEdit>(&wp, 1029)->setText("3.5");
    EXPECT_NE(
        Result(wp.ResultPane()).find("非饱和土中外墙等效静荷载标准值qce2(kN/m2):  15.0 - 20.0\n"),
        std::string::npos);
    EXPECT_EQ(C<QLineEdit>(&wp, 1029)->text(), "3.5"); // the entry stays as typed
    C<QCheckBox>(&wp, 1079)->click();
    EXPECT_FALSE(C<QWidget>(&wp, 1082)->isHidden());
    // The wall page too has grades without the upper-building choice; index 4 is one of them.
    C<QComboBox>(&wp, 1046)->setCurrentIndex(4);
    EXPECT_FALSE(C<QCheckBox>(&wp, 1071)->isEnabled());
}

TEST_F(LoadsUi, TableSheetHasThreePagesAndKeepsInputsBetweenRuns) {
    int runs = 0;
    KvModalScript script([&runs](QDialog *d) {
        auto *sheet = qobject_cast<CMyPropSheet *>(d);
        EXPECT_NE(sheet, nullptr);
        // Cancelling an unexpected dialog ends its run instead of going on with a null sheet.
        if (!sheet)
            return IDCANCEL;
        EXPECT_EQ(sheet->m_strTitle, "人防地下室荷载查表");
        EXPECT_EQ(sheet->PageCount(), 3);
        EXPECT_EQ(sheet->m_strLabels, QStringList({"顶板查表", "底板查表", "外墙查表"}));
        // Just the first run types the cover. The second one changes nothing, so 0.4 after it
        // shows that reopening does not reset the record. Both runs end with Cancel: edits are
        // stored as they are typed, and Cancel does not undo them.
        if (runs++ == 0)
            sheet->Page(0)->findChild<QLineEdit *>("1029")->setText("0.4");
        return IDCANCEL;
    });
    RunDlgTableSheet(nullptr);
    EXPECT_FLOAT_EQ(RoofTableState().cover, 0.4f);
    RunDlgTableSheet(nullptr);
    EXPECT_EQ(runs, 2);
    EXPECT_FLOAT_EQ(RoofTableState().cover, 0.4f);
}

TEST_F(LoadsUi, CommandsReachTheirDialogs) {
    RegisterLoadCommands();
    for (int id = kvid::ID_CALC_TABLE_LOADS; id <= kvid::ID_CALC_DAYLIGHT_LOAD; ++id)
        EXPECT_TRUE(HasCalcCommand(id)) << id;
    // The run functions are called directly below, so the registered handlers are no longer needed
    // and are replaced by null.
    for (int id = kvid::ID_CALC_TABLE_LOADS; id <= kvid::ID_CALC_DAYLIGHT_LOAD; ++id)
        RegisterCalcCommand(id, nullptr);

    KvModalScript script([](QDialog *d) {
        if (d->windowTitle() == "室外开敞式防倒塌棚架")
            d->findChild<QComboBox *>("1046")->setCurrentIndex(1);
        return IDCANCEL;
    });
    for (auto run : {RunDlgMkq, RunDlgFdt, RunDlgDygq, RunDlgLkq, RunDlgCjq})
        run(nullptr);
    // Titles are logged in the order of the runs and compared exactly, including the trailing
    // space of the last one.
    EXPECT_EQ(script.titles, std::vector<QString>({"门框墙", "室外开敞式防倒塌棚架", "单元隔墙",
                                                   "临空墙", "采光窗 "}));
    // The input persists: the grade chosen is there at the next opening.
    EXPECT_EQ(FdtGradeState(), 1);
    KvModalScript again([](QDialog *d) {
        EXPECT_EQ(d->findChild<QComboBox *>("1046")->currentIndex(), 1);
        return IDCANCEL;
    });
    RunDlgFdt(nullptr);
    // This state outlives the dialog and the test, so it goes back to 0 for whoever reads it next.
    FdtGradeState() = 0;
}

TEST_F(LoadsUi, EmptyAndNonNumericEntries) {
    RoofTableInput state;
    CDxs_DB page(state);
    // An emptied span clears the result; the compute button then fills it with
    // "0", which lies outside the table.
    C<QLineEdit>(&page, 1013)->setText("");
    EXPECT_EQ(Result(page.ResultPane()), "");
    EXPECT_EQ(state.span, 0.0f);
    // The compute button opens help dialogs, which this script closes with OK.
    KvModalScript script([](QDialog *) { return IDOK; });
    C<QPushButton>(&page, 1129)->click();
    EXPECT_EQ(C<QLineEdit>(&page, 1013)->text(), "0");
    EXPECT_EQ(Result(page.ResultPane()).rfind("这种情况规范未规定,请用公式计算 !\n", 0), 0u);

    // A lone decimal point is no number: the field's range prompt, the value held.
    C<QLineEdit>(&page, 1013)->setText("6");
    // Drops earlier prompts so that front() is the one caused by the lone point.
    asked_.clear();
    C<QLineEdit>(&page, 1029)->setText(".");
    ASSERT_FALSE(asked_.empty());
    EXPECT_EQ(asked_.front(), "请输入一个在 0 和 1000 之间的数字。");
    EXPECT_FLOAT_EQ(state.cover, 1.2f);
    // With the span at 6 and the cover held at 1.2 the pane shows the starting result again, so
    // the refused entry did not blank it.
    EXPECT_EQ(Result(page.ResultPane()).rfind("顶板等效静荷载标准值 qe1:  45.0 (kN/m2)\n", 0), 0u);
}

TEST_F(LoadsUi, TableSheetShownOkLeavesThePagesAsTheyAre) {
    KvModalScript script([](QDialog *d) {
        auto *sheet = qobject_cast<CMyPropSheet *>(d);
        if (!sheet)
            return IDCANCEL;
        sheet->InitSheet();
        auto *roof = dynamic_cast<CDxs_DB *>(sheet->Page(0));
        EXPECT_NE(roof, nullptr);
        if (!roof)
            return IDCANCEL;
        const QString before = roof->ResultPane()->toPlainText();
        sheet->OkButton()->click();
        // Delivers whatever the OK click may have queued before the pane is compared; otherwise a
        // later change would go unseen.
        QCoreApplication::processEvents();
        EXPECT_EQ(roof->ResultPane()->toPlainText(), before);
        // Switches the page by calling the handler directly, without the tab bar.
        sheet->OnSelChange(2);
        EXPECT_FALSE(sheet->Page(2)->isHidden());
        return IDCANCEL;
    });
    RunDlgTableSheet(nullptr);
    // One title means that OK neither closed and reopened the sheet nor brought up another dialog.
    EXPECT_EQ(script.titles.size(), 1u);
}

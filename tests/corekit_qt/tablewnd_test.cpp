// The grid window offscreen: typed input that the table refuses is answered
// with a message box naming the range, the field keeps its value, and the
// table's messages reach the page that holds it.
#include "corekit_qt/tablewnd.h"

#include "winapi.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Sends a press with no release. sendEvent runs the handler before it returns, so a test can check
// the effect on its next line. The text argument carries the typed character; Return is sent
// without one.
void Key(QWidget *w, int key, const QString &text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

// The position is in w's own coordinates, so a cell's rectangle goes together with the grid's
// viewport, not with the grid itself.
void Click(QWidget *w, QPoint pos) {
    QMouseEvent press(QEvent::MouseButtonPress, pos, w->mapToGlobal(pos), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

struct Data {
    float width = 6000;
    int kind = 0;
    int flag = 1;
    float spacing = 150;
};

// Cells are bound to the fields of d by address, so d must be set before FillTable runs and must
// outlive the table.
class Table : public CEasyTableWnd {
  public:
    Data *d = nullptr;
    int FillTable() override {
        ClearEasyTable();
        IniEasyTable(1, LieWid2LiePos({170, 100}));
        AddReact(KV_REACT_SEND, WM_KV_DATA_CHANGED);
        AddText(1, 1, "净宽(mm)");
        AddFloat(1, 2, &d->width, "%.0f")->SetLimit(1, 1000000)->SetTiShi("净宽");
        AddText(2, 1, "类型");
        AddInt(2, 2, &d->kind, {"直墙拱(无底板)", "曲墙拱"});
        AddText(3, 1, "对称配筋");
        AddCheck(3, 2, &d->flag);
        AddText(4, 1, "间距");
        // The list has five comma-separated pieces, the last one blank; four are offered. The 1
        // given to SetButton comes back as the last argument of WM_KV_CELL_BUTTON.
        AddFloat(4, 2, &d->spacing, "%.0f")->SetSelectList("70,100,150,200,   ")->SetButton(1);
        return 1;
    }
};

// A page that takes the table's messages, as the module pages do.
class Page : public QWidget, public CKvMsgTarget {
  public:
    std::vector<std::pair<unsigned, std::intptr_t>> got;
    std::intptr_t OnKvMessage(unsigned msg, std::intptr_t, std::intptr_t l) override {
        got.emplace_back(msg, l);
        return 0;
    }
};

// Members are destroyed in reverse order: the page goes before the table, and the table before the
// data its cells point to.
struct Fixture : ::testing::Test {
    Data d;
    Table t;
    Page page;
    CTableCtrl *ctrl = nullptr;
    KvScriptedResponder responder;
    void SetUp() override {
        t.d = &d;
        auto *placeholder = new QWidget(&page);
        // The object name must be the decimal form of the id passed to CreateEasyTable below.
        placeholder->setObjectName("2004");
        placeholder->setGeometry(0, 0, 300, 200);
        ctrl = CreateEasyTable(&page, t, 2004, 1);
        // A fatal failure in SetUp skips the test body, so the tests use ctrl without checking it.
        ASSERT_NE(ctrl, nullptr);
        t.UpdateTable();
        page.resize(320, 220);
        page.show();
    }
};

TEST_F(Fixture, OutOfRangeAndNonNumericInputAreRefusedWithTheRange) {
    struct Case {
        const char *typed, *message;
    } cases[] = {{"0", "请输入一个在 1 和 1000000 之间的数字。"},
                 {"2000000", "请输入一个在 1 和 1000000 之间的数字。"},
                 {"abc", "请输入一个在 1 和 1000000 之间的数字。"},
                 {"", "请输入一个在 1 和 1000000 之间的数字。"},
                 {"inf", "请输入一个在 1 和 1000000 之间的数字。"}};
    for (const Case &c : cases) {
        // Cleared for each case so that the count of one below means one box for this input alone.
        responder.questions.clear();
        EXPECT_FALSE(ctrl->EnterText(1, 2, c.typed)) << c.typed;
        ASSERT_EQ(responder.questions.size(), 1u) << c.typed;
        EXPECT_EQ(responder.questions[0].text, c.message);
        EXPECT_EQ(d.width, 6000.0f);
        // The editor stays open on the refused text so it can be mended.
        auto *line = qobject_cast<QLineEdit *>(ctrl->Editor());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(), QString::fromUtf8(c.typed));
        // Closes the editor left open on the refused text, so the next case starts from a closed
        // cell.
        ctrl->CancelEdit();
    }
    EXPECT_TRUE(page.got.empty() || page.got.back().first == WM_KV_CELL_SELECTED);
}

TEST_F(Fixture, TypingIntoTheCellAndPressingEnterWritesTheField) {
    ctrl->setFocus();
    t.SelectCell(1, 2);
    Key(ctrl, Qt::Key_7, "7"); // typing opens the editor with what was typed
    auto *line = qobject_cast<QLineEdit *>(ctrl->Editor());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "7");
    line->setText("7200");
    Key(line, Qt::Key_Return);
    EXPECT_EQ(d.width, 7200.0f);
    EXPECT_TRUE(responder.questions.empty());
    ASSERT_FALSE(page.got.empty());
    // Other messages, such as a cell selection, may follow the change, so the whole log is
    // searched rather than its last entry.
    bool changed = false;
    for (auto &m : page.got)
        changed |= m.first == WM_KV_DATA_CHANGED;
    EXPECT_TRUE(changed);
    EXPECT_EQ(t.GetCurRow(), 2); // Enter moves on to the next row
}

TEST_F(Fixture, ChoiceCheckAndButtonCellsByMouse) {
    ASSERT_TRUE(ctrl->BeginEdit(2, 2));
    auto *combo = qobject_cast<QComboBox *>(ctrl->Editor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_TRUE(ctrl->EnterText(2, 2, "曲墙拱"));
    // The field stores the index of the chosen entry, counted from 0: the second text gives 1.
    EXPECT_EQ(d.kind, 1);

    Click(ctrl->viewport(), ctrl->CellRect(3, 2).center());
    EXPECT_EQ(d.flag, 0);

    page.got.clear();
    const QRect cell = ctrl->CellRect(4, 2);
    // Five pixels in from the right edge hits the button; the row's centre gives the height.
    Click(ctrl->viewport(), QPoint(cell.right() - 5, cell.center().y()));
    ASSERT_FALSE(page.got.empty());
    EXPECT_EQ(page.got.back(), std::make_pair(WM_KV_CELL_BUTTON, std::intptr_t(1)));
}

TEST_F(Fixture, SuggestedValuesAreOfferedButAnyNumberIsTaken) {
    ASSERT_TRUE(ctrl->BeginEdit(4, 2));
    auto *combo = qobject_cast<QComboBox *>(ctrl->Editor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 4);
    ctrl->CancelEdit();
    // 125 is not in the list, and this cell has no SetLimit.
    EXPECT_TRUE(ctrl->EnterText(4, 2, "125"));
    EXPECT_EQ(d.spacing, 125.0f);
}

TEST_F(Fixture, TheWindowOutlivingItsTableIsHarmless) {
    // Made on the heap so the table can be deleted before its window, with an editor still open on
    // one of its cells.
    auto *t2 = new Table;
    t2->d = &d;
    auto *c2 = new CTableCtrl(t2, &page);
    t2->UpdateTable();
    c2->BeginEdit(1, 2);
    delete t2; // a page's table member goes before the page's child windows
    EXPECT_EQ(c2->Table(), nullptr);
    c2->repaint();
    // Deleting a child widget also takes it out of its parent's list, so the page does not delete
    // it again.
    delete c2;
}

} // namespace

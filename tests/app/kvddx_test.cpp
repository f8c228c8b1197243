// The dialogs' data exchange: number texts it accepts, integer and real fields with
// ranges refused with the range in the message, and a failed read changing no member.
#include "app/kvddx.h"
#include "winapi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <climits>

// Checks the exchange between dialog controls and plain members, from single texts up to whole
// forms. The two parse tests feed texts straight to the parsers; the form tests build a Form,
// which shows its members in the controls, then change some controls and read them all back with
// UpdateData(true). A KvScriptedResponder created before the read collects the message boxes, so a
// test can tell a silent success from a refusal. The last test covers copying between dialog
// variables and a record.
TEST(KvDdxParse, RealTexts) {
    struct Case {
        const char *text;
        bool ok;
        float value;
    } cases[] = {
        {"12.5", true, 12.5f},
        {" -3 ", true, -3.0f},
        {"+.5", true, 0.5f},
        {"7.", true, 7.0f},
        {"", false, 0},
        {"  ", false, 0},
        {".", false, 0},
        {"-", false, 0},
        {"1e3", false, 0},
        {"nan", false, 0},
        {"inf", false, 0},
        {"1.2.3", false, 0},
        {"1,5", false, 0},
        {"0x10", false, 0},
        {"400000000000000000000000000000000000000000", false, 0}, // above FLT_MAX, finite as double
    };
    for (const auto &c : cases) {
        // 7 stands for the caller's earlier value: a refused text must return false and leave it
        // as it was.
        float v = 7.0f;
        EXPECT_EQ(ParseFloatText(QString::fromUtf8(c.text), &v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 7.0f) << c.text;
    }
}

// INT_MAX is accepted and the next number, 2147483648, is refused instead of wrapping. "2.0" and
// "1e2" are refused although their values are whole.
TEST(KvDdxParse, IntegerTexts) {
    struct Case {
        const char *text;
        bool ok;
        int value;
    } cases[] = {
        {"30", true, 30},         {" -4 ", true, -4},
        {"+2", true, 2},          {"2147483647", true, INT_MAX},
        {"", false, 0},           {"2.0", false, 0},
        {"2147483648", false, 0}, {"1e2", false, 0},
        {"nan", false, 0},        {"3a", false, 0},
    };
    for (const auto &c : cases) {
        int v = 7;
        EXPECT_EQ(ParseIntText(QString::fromUtf8(c.text), &v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 7) << c.text;
    }
}

namespace {
// A dialog with a ranged integer, a ranged real, a plain real, a text, a check and a combo.
struct Form {
    // Declared first because members are initialised in this order and every control below takes
    // the dialog as its parent, which also deletes them.
    QDialog dlg;
    QLineEdit *count = new QLineEdit(&dlg), *length = new QLineEdit(&dlg), *q = new QLineEdit(&dlg);
    QLineEdit *name = new QLineEdit(&dlg);
    QCheckBox *check = new QCheckBox(&dlg);
    QComboBox *combo = new QComboBox(&dlg);
    int nCount = 5, nCheck = 0, nCombo = 1;
    float fLength = 6.0f, fQ = 20.0f;
    std::string strName = "梁";
    KvDdx ddx;
    Form() {
        // The entries must exist before UpdateData(false) below, or nCombo = 1 would have no entry
        // to select.
        combo->addItems({"A", "B", "C"});
        ddx.BindInt(count, &nCount, true, 1, 30);
        ddx.BindFloat(length, &fLength, true, 0.00001f, 10000.0f);
        ddx.BindFloat(q, &fQ);
        ddx.BindText(name, &strName);
        ddx.BindCheck(check, &nCheck);
        ddx.BindCombo(combo, &nCombo);
        // Fills the controls, so a test that changes one edit reads valid values from the others.
        ddx.UpdateData(false);
    }
};
} // namespace

TEST(KvDdx, MembersShowAndReadBack) {
    Form f;
    EXPECT_EQ(f.count->text(), "5");
    EXPECT_EQ(f.length->text(), "6");
    EXPECT_EQ(f.name->text(), QString::fromUtf8("梁"));
    EXPECT_EQ(f.combo->currentIndex(), 1);
    // 30 is the upper limit itself, so the range includes its ends.
    f.count->setText("30");
    f.length->setText("5.1");
    f.q->setText("-12.5");
    f.name->setText("L-1");
    f.check->setChecked(true);
    f.combo->setCurrentIndex(2);
    KvScriptedResponder person;
    ASSERT_TRUE(f.ddx.UpdateData(true));
    EXPECT_TRUE(person.questions.empty());
    EXPECT_EQ(f.nCount, 30);
    EXPECT_EQ(f.fLength, 5.1f);
    EXPECT_EQ(f.fQ, -12.5f);
    EXPECT_EQ(f.strName, "L-1");
    EXPECT_EQ(f.nCheck, 1);
    EXPECT_EQ(f.nCombo, 2);
}

// Every refused field: the message names the range (or asks for a number), the
// other fields typed in the same exchange are not taken either.
TEST(KvDdx, RefusedValuesKeepEveryMember) {
    struct Case {
        const char *count, *length, *q, *message;
    } cases[] = {
        {"31", "5", "1", "请输入一个在 1 和 30 之间的整数。"},
        {"0", "5", "1", "请输入一个在 1 和 30 之间的整数。"},
        {"2.5", "5", "1", "请输入一个在 1 和 30 之间的整数。"},
        {"", "5", "1", "请输入一个在 1 和 30 之间的整数。"},
        {"3", "0", "1", "请输入一个在 0.00001 和 10000 之间的数字。"},
        {"3", "10000.5", "1", "请输入一个在 0.00001 和 10000 之间的数字。"},
        {"3", "nan", "1", "请输入一个在 0.00001 和 10000 之间的数字。"},
        {"3", "5", "inf", "请输入一个数字。"},
        {"3", "5", "", "请输入一个数字。"},
        {"3", "5", "1e40", "请输入一个数字。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.count) + " | " + c.length + " | " + c.q);
        // A new form for each row, so the members start again at 5, 6 and 20.
        Form f;
        f.count->setText(c.count);
        f.length->setText(c.length);
        f.q->setText(c.q);
        f.name->setText("changed");
        KvScriptedResponder person;
        EXPECT_FALSE(f.ddx.UpdateData(true));
        ASSERT_EQ(person.questions.size(), 1u);
        EXPECT_EQ(person.questions[0].text, c.message);
        // In the row "3 | 0 | 1" the count is valid and bound before the refused length. Still
        // finding 5 here, not 3, shows that nothing is stored until every field has passed.
        EXPECT_EQ(f.nCount, 5);
        EXPECT_EQ(f.fLength, 6.0f);
        EXPECT_EQ(f.fQ, 20.0f);
        EXPECT_EQ(f.strName, "梁");
    }
}

TEST(KvDdx, TheRangeFollowsSetRange) {
    Form f;
    // Replaces the 1 to 30 given at binding, under which the 4 typed next would pass.
    f.ddx.SetRange(f.count, 1, 3);
    f.count->setText("4");
    KvScriptedResponder person;
    EXPECT_FALSE(f.ddx.UpdateData(true));
    ASSERT_EQ(person.questions.size(), 1u);
    EXPECT_EQ(person.questions[0].text, "请输入一个在 1 和 3 之间的整数。");
    f.count->setText("3");
    EXPECT_TRUE(f.ddx.UpdateData(true));
    EXPECT_EQ(f.nCount, 3);
}

// A hidden or disabled edit cannot be corrected by the user: its unreadable text
// keeps the member and never blocks the exchange of the others.
TEST(KvDdx, AnEditOutOfReachNeverBlocks) {
    for (bool hide : {true, false}) {
        Form f;
        // Below the lower limit 0.00001, so an edit within reach would be refused with a box.
        f.length->setText("0");
        // The form's dialog is never shown, so isVisible() is false for all its edits, yet other
        // tests get refusals. What counts is that the edit itself was hidden.
        if (hide)
            f.length->hide();
        else
            f.length->setEnabled(false);
        f.count->setText("7");
        KvScriptedResponder person;
        EXPECT_TRUE(f.ddx.UpdateData(true)) << hide;
        EXPECT_TRUE(person.questions.empty()) << hide;
        EXPECT_EQ(f.nCount, 7);
        EXPECT_EQ(f.fLength, 6.0f);
    }
}

TEST(KvDdx, LargeAndSmallRealsAreShownWithoutExponent) {
    Form f;
    for (float v : {12345678.0f, 0.00002f, 1.0e-7f}) {
        f.fQ = v;
        f.ddx.UpdateData(false);
        // ParseFloatText refuses exponents such as "1e3", so a value shown as "1e-07" could not be
        // read back.
        EXPECT_FALSE(f.q->text().contains('e')) << f.q->text().toStdString();
        float back = 0;
        ASSERT_TRUE(ParseFloatText(f.q->text(), &back)) << f.q->text().toStdString();
        // The tolerance is relative above 1, about 12 for 12345678, and a fixed 1e-6 for the two
        // small values.
        EXPECT_NEAR(back, v, 1e-6f * std::max(1.0f, v));
    }
}

TEST(KvFieldSync, OneListServesBothDirections) {
    struct Record {
        int t = 250;
        float q[2] = {1.5f, 2.5f};
        std::string name = "墙";
    } r;
    float t = 0;
    float q[2] = {0, 0};
    std::string name;
    // The dialog's variable comes first and the record's field second; the flag in s picks the
    // direction, true filling the dialog's variables and false the record.
    auto list = [&](KvFieldSync s) {
        s(t, r.t);
        s(q, r.q);
        s(name, r.name);
    };
    list({true});
    EXPECT_EQ(t, 250.0f);
    EXPECT_EQ(q[1], 2.5f);
    EXPECT_EQ(name, "墙");
    t = 299.9f; // an integer field takes the edit's value truncated towards zero
    q[0] = -4;
    name = "外墙";
    list({false});
    EXPECT_EQ(r.t, 299);
    EXPECT_EQ(r.q[0], -4.0f);
    EXPECT_EQ(r.name, "外墙");
    // Truncation gives 0 where rounding down would give -1.
    t = -0.5f;
    list({false});
    EXPECT_EQ(r.t, 0);
}

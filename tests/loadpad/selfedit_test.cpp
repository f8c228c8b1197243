// The validating edit field: which texts each input type accepts, and that a
// refused keystroke leaves the field as it was while backspace may empty it.
#include "loadpad/selfedit.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One row of the table. The name becomes the last part of the test's name, so gtest needs it
// unique within the table, not empty, and made of letters, digits and underscores.
struct Case {
    const char *name;
    // Goes through RuleOfInputType before the check, so a row covers the choice of rule as well as
    // the rule itself.
    int inputType;
    std::string text;
    bool accepted;
};

class EditRules : public ::testing::TestWithParam<Case> {};

TEST_P(EditRules, AcceptsOrRefuses) {
    const Case &c = GetParam();
    // The result is compared with exactly 1 or 0, so another nonzero value would fail a row that
    // expects acceptance.
    EXPECT_EQ(CheckEditText(c.text, RuleOfInputType(c.inputType)), c.accepted ? 1 : 0)
        << "\"" << c.text << "\"";
}

// Unfinished texts must pass where typing goes through them: "12." comes before "12.5", and
// refusing it would block the decimals.
INSTANTIATE_TEST_SUITE_P(
    Table, EditRules,
    ::testing::Values(
        // decimal 4.2 (type 3)
        Case{"Dec_FourAndTwo", 3, "1234.56", true}, Case{"Dec_HalfWithZero", 3, "0.5", true},
        Case{"Dec_Zero", 3, "0", true}, Case{"Dec_TrailingPoint", 3, "12.", true},
        Case{"Dec_FiveDigits", 3, "12345", false}, Case{"Dec_ThreeDecimals", 3, "1.234", false},
        Case{"Dec_LeadingPoint", 3, ".5", false}, Case{"Dec_LeadingZero", 3, "05", false},
        Case{"Dec_TwoPoints", 3, "1.2.3", false}, Case{"Dec_Sign", 3, "-1", false},
        Case{"Dec_Empty", 3, "", false},
        // decimal 10.2 (type 8)
        Case{"Big_TenAndTwo", 8, "1234567890.12", true},
        Case{"Big_EleventhDigit", 8, "12345678901", false},
        // digits 4 (type 4)
        Case{"Dig_LeadingZeros", 4, "0012", true}, Case{"Dig_Five", 4, "12345", false},
        Case{"Dig_Letter", 4, "12a", false}, Case{"Dig_Point", 4, "1.5", false},
        // signed decimal 4.2 (type 6)
        Case{"Sgn_SignAlone", 6, "-", true}, Case{"Sgn_PlusAlone", 6, "+", true},
        Case{"Sgn_Negative", 6, "-12.5", true}, Case{"Sgn_Unsigned", 6, "12.5", true},
        Case{"Sgn_DoubledSign", 6, "--5", false}, Case{"Sgn_SignThenPoint", 6, "-.5", false},
        Case{"Sgn_TooLong", 6, "-12345", false},
        // spacing list (type 2)
        Case{"List_TwoItems", 2, "6.6*3 4.5", true}, Case{"List_CountToCome", 2, "6*", true},
        Case{"List_BlanksAround", 2, "  6  7.5*2 ", true},
        Case{"List_LargestItem", 2, "999.999*99", true}, Case{"List_FourDigits", 2, "6000", false},
        Case{"List_CountFourDigits", 2, "3*6000", false},
        Case{"List_PointAfterStar", 2, "1.5*2.5", false},
        Case{"List_StartsWithStar", 2, "*3", false}, Case{"List_ZeroTimes", 2, "0*3", false},
        Case{"List_FourDecimals", 2, "1.2345", false}, Case{"List_BlanksOnly", 2, "   ", false},
        Case{"List_Comma", 2, "6,5", false}, Case{"List_TwoStars", 2, "6*2*3", false},
        // free (type 5) and types without a rule of their own
        Case{"Free_Anything", 5, "梁 A-1", true}, Case{"Free_Empty", 5, "", false},
        Case{"OtherType_Free", 7, "x", true}),
    [](const auto &i) { return std::string(i.param.name); });

TEST(EditKeys, RefusedCharacterRestoresTheTextAndBackspaceMayEmptyIt) {
    Cselfedit edit(0x50000000u | 3u); // style bits above the input type are not the type
    EXPECT_EQ(edit.InputType(), 3);
    QTest::keyClicks(&edit, "12.5");
    EXPECT_EQ(edit.text(), QStringLiteral("12.5"));
    QTest::keyClicks(&edit, "67"); // a third decimal is refused; the first fits
    EXPECT_EQ(edit.text(), QStringLiteral("12.56"));
    // The cursor has to come back with the text: after the five characters of "12.56" it stands at
    // 5, so the next key lands at the end.
    EXPECT_EQ(edit.cursorPosition(), 5);
    QTest::keyClick(&edit, Qt::Key_A);
    EXPECT_EQ(edit.text(), QStringLiteral("12.56"));
    // One backspace for each character: "12.5", "12.", "12", "1", then nothing. The rule of type 3
    // refuses the empty text (row Dec_Empty), so the last step passes only because deletion may
    // empty the field.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QString());
}

TEST(EditKeys, ClassIsFoundByNameWhateverItsCase) {
    ASSERT_TRUE(Cselfedit::RegisterControlClass());
    // Without a parent widget no Qt object deletes the field, so the unique_ptr owns it.
    std::unique_ptr<QLineEdit> e(CreateEditControl("cselfedit", 2, nullptr));
    // Ends the test on a null or foreign type, as the static_cast below is valid only for a real
    // Cselfedit.
    ASSERT_NE(dynamic_cast<Cselfedit *>(e.get()), nullptr);
    EXPECT_EQ(static_cast<Cselfedit *>(e.get())->InputType(), 2);
    // A name that matches no registered class gives null, not a plain edit field.
    EXPECT_EQ(CreateEditControl("Edit", 2, nullptr), nullptr);
}

} // namespace

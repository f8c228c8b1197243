// The forms with a person at them: a refused number is said and the form
// stays open; sizes that fail a check are kept only when the engineer says so.
#include "companions/dampsizer/dampsizer_form.h"
#include "tests/companions/companion_fixture.h"

namespace {

TEST_F(CompanionTest, SizingFormAsksBeforeKeepingSizesThatFailACheck) {
    KvScriptedResponder responder;
    CDampSizerForm form;
    form.SetInput("Width1", "2 000");
    EXPECT_FALSE(form.TryAccept());
    ASSERT_EQ(responder.questions.size(), 1u);
    EXPECT_NE(responder.questions[0].text.find("第一扩散室净宽 b1 不是有效的数值"),
              std::string::npos);

    // A second chamber too short (1000 / sqrt(2000 x 3200) = 0.395 < 0.5): No
    // keeps the form open.
    form.SetInput("Width1", "2000");
    form.SetInput("Length2", "1000");
    responder.Answer(IDNO);
    EXPECT_FALSE(form.TryAccept());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    ASSERT_EQ(responder.questions.size(), 2u);
    EXPECT_NE(responder.questions[1].text.find("第二扩散室净长"), std::string::npos);
    EXPECT_EQ(ExchangeBytes(), "");

    responder.Answer(IDYES);
    EXPECT_TRUE(form.TryAccept());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(KvGetProfileInt("XBXTCC", "XBType", 0, Exchange()), 2);

    // A one-level system within the rules is written without a question.
    CDampSizerForm single;
    single.SetInput("XBType", "1");
    EXPECT_TRUE(single.TryAccept());
    EXPECT_EQ(responder.questions.size(), 3u);
}

} // namespace

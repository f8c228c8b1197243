// Questions to the user go through the responder: scripted answers come back, every question is
// recorded, and nobody waits.
#include "winapi.h"

#include <gtest/gtest.h>

namespace {

// Answers are queued before any question is asked, and the paths come back in queue order:
// "/w/beam", then "", then "/w/new".
TEST(Responder, ScriptedAnswersAndRecordedQuestions) {
    KvScriptedResponder r;
    r.Answer(IDNO);
    r.AnswerPath("/w/beam");
    r.AnswerPath("");
    r.AnswerPath("/w/new");

    EXPECT_EQ(KvMessageBox("是否真要删除 A?", "", MB_YESNO | MB_ICONQUESTION), IDNO);
    // The typed path has no extension, so the default "LXL" is added: "/w/beam" comes back as
    // "/w/beam.LXL".
    EXPECT_EQ(KvFileDialog(false, "连续梁数据(*.LXL)|*.LXL||", "LXL", "*.LXL", "/w/"),
              "/w/beam.LXL");
    EXPECT_EQ(KvFileDialog(true, "连续梁数据(*.LXL)|*.LXL||"), ""); // cancelled
    // A chosen folder comes back with a trailing slash, so "/w/new" becomes "/w/new/".
    EXPECT_EQ(SelectPath("设置工作目录"), "/w/new/");
    EXPECT_EQ(r.Pending(), 0u);

    // An ASSERT, because the indexing below would read past the end if fewer questions were
    // recorded.
    ASSERT_EQ(r.questions.size(), 4u);
    EXPECT_EQ(r.questions[0].kind, KvQuestion::MessageBox);
    EXPECT_EQ(r.questions[0].text, "是否真要删除 A?");
    EXPECT_EQ(r.questions[0].flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(r.questions[1].kind, KvQuestion::FileSave);
    EXPECT_EQ(r.questions[1].initialName, "*.LXL");
    EXPECT_EQ(r.questions[1].initialDir, "/w/");
    EXPECT_EQ(r.questions[2].kind, KvQuestion::FileOpen);
    EXPECT_EQ(r.questions[3].kind, KvQuestion::Folder);
    EXPECT_EQ(r.questions[3].text, "设置工作目录");
}

// The fallback depends on the button set: IDCANCEL where there is a Cancel button, otherwise IDNO,
// IDABORT or IDOK. Icon and default-button flags must not alter it, as the last case shows.
TEST(Responder, EmptyQueueAndNoResponderGiveTheCancelLikeAnswer) {
    struct Case {
        unsigned flags;
        int expected;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDCANCEL},
        {MB_YESNOCANCEL, IDCANCEL},
        {MB_YESNO, IDNO},
        {MB_RETRYCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDABORT},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO},
    };
    {
        KvScriptedResponder r;
        for (const Case &c : cases)
            EXPECT_EQ(KvMessageBox("q", "", c.flags), c.expected) << c.flags;
        EXPECT_EQ(SelectPath("t"), "");
        // Unanswered questions are recorded too: one for each message box, plus the folder
        // question.
        EXPECT_EQ(r.questions.size(), std::size(cases) + 1);
    }
    // The call hands back the responder installed until now; it is put back at the end so that
    // later tests find it unchanged.
    KvResponder none = SetKvResponder(nullptr); // as in a program that installed nothing
    EXPECT_EQ(KvMessageBox("q", "", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(KvFileDialog(true, ""), "");
    SetKvResponder(none);
}

// The end of the inner scope must reinstate the outer responder, which then records only question
// "b" and no opened file.
TEST(Responder, NestedResponderRestoresThePrevious) {
    KvScriptedResponder outer;
    {
        KvScriptedResponder inner;
        inner.Answer(IDYES);
        EXPECT_EQ(KvMessageBox("a", "", MB_YESNO), IDYES);
        EXPECT_TRUE(KvShellOpen("/w/a.OUT"));
        EXPECT_EQ(inner.opened, std::vector<std::string>{"/w/a.OUT"});
    }
    outer.Answer(IDOK);
    EXPECT_EQ(KvMessageBox("b"), IDOK);
    EXPECT_EQ(outer.questions.size(), 1u);
    EXPECT_TRUE(outer.opened.empty());
}

// Only a dot inside the file name counts as an extension: the one in the directory "/w.d" does
// not, nor does the leading dot of ".hidden".
TEST(Responder, SaveDialogAddsTheDefaultExtensionOnlyWhenMissing) {
    struct Case {
        const char *typed, *expected;
    } cases[] = {
        {"/w/a", "/w/a.OUT"},
        {"/w/a.txt", "/w/a.txt"},
        {"/w.d/a", "/w.d/a.OUT"},
        {"/w/.hidden", "/w/.hidden.OUT"},
    };
    KvScriptedResponder r;
    for (const Case &c : cases) {
        r.AnswerPath(c.typed);
        EXPECT_EQ(KvFileDialog(false, "报表文件(*.OUT)|*.OUT||", "OUT"), c.expected) << c.typed;
    }
    r.AnswerPath("/w/a");
    EXPECT_EQ(KvFileDialog(true, "", "OUT"), "/w/a"); // open dialogs take the name as chosen
}

// Descriptions and patterns alternate between bars and "||" ends the list, while ';' stays inside
// one pattern.
TEST(Responder, FilterSplitsIntoDescriptionsAndPatterns) {
    auto f = KvParseFilter("RTF文件(*.RTF)|*.RTF|文本文件(*.TXT)|*.TXT;*.OUT|所有文件(*.*)|*.*||");
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0], (std::pair<std::string, std::string>{"RTF文件(*.RTF)", "*.RTF"}));
    EXPECT_EQ(f[1].second, "*.TXT;*.OUT");
    EXPECT_EQ(f[2].first, "所有文件(*.*)");
    EXPECT_TRUE(KvParseFilter("").empty());
}

} // namespace

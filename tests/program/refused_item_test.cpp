// Record commands, run through their registered handlers on an existing item whose data file is
// there but refused, right after an item of their type that reads: no dialog opens (so none on
// the first item's values), one box names the refused file, and nothing of that item is written.
#include "app/dispatch.h"
#include "app/kvids.h"
#include "app/kvmodal.h"
#include "app/mainframe.h"
#include "corekit.h"
#include "members/member_records.h"
#include "program/calc_modules.h"
#include "services/itemdata.h"
#include "tests/support/app_env.h"
#include "winapi.h"

#include <QAbstractButton>
#include <QDialog>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What a dialog would have been answered, had one opened.
enum class Answer { Cancel, OkYes, Compute };

class RefusedItem : public ::testing::Test {
  protected:
    void SetUp() override {
        env_.SetUp();
        if (HasFatalFailure())
            return;
        G_guifan = 2010;
        RegisterCalculationModules();
        script_ = std::make_unique<KvModalScript>([this](QDialog *d) { return Run(d); });
        frame_ = std::make_unique<CMainFrame>();
        frame_->m_bProjectOpen = 1;
        frame_->m_bProjectMode = 1;
    }
    void TearDown() override {
        script_.reset();
        frame_.reset();
        G_ShellState = KvShellState();
        env_.TearDown();
    }

    // A dialog that opens: counted, then answered as `answer_` says.
    int Run(QDialog *d) {
        ++dialogs_;
        auto click = [d](std::initializer_list<const char *> texts) {
            for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
                for (const char *t : texts)
                    if (b->isEnabled() && b->text().contains(QString::fromUtf8(t))) {
                        b->click();
                        return;
                    }
        };
        switch (answer_) {
        case Answer::Cancel:
            return IDCANCEL;
        case Answer::OkYes:
            responder_.Answer(IDYES);
            click({"确定", "返回"});
            return IDOK;
        case Answer::Compute:
            click({"计算"});
            return IDOK;
        }
        return IDCANCEL;
    }

    // Runs the command on the item `base` (name `name`, new or not).
    void Open(int id, const std::string &name, const std::string &base, int newItem) {
        frame_->SetCurrentItem(name, base, newItem);
        ASSERT_TRUE(frame_->OnCommand(id));
    }

    // The files of the work directory whose names start with `base` (any case).
    static std::vector<std::string> FilesOf(const std::string &base) {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(G_strWorkPath)) {
            const std::string n = e.path().filename().string();
            bool same = n.size() >= base.size();
            for (size_t i = 0; same && i < base.size(); ++i)
                same = std::tolower(static_cast<unsigned char>(n[i])) ==
                       std::tolower(static_cast<unsigned char>(base[i]));
            if (same)
                names.push_back(n);
        }
        return names;
    }

    KvAppTestEnv env_;
    KvScriptedResponder responder_;
    std::unique_ptr<KvModalScript> script_;
    std::unique_ptr<CMainFrame> frame_;
    Answer answer_ = Answer::Cancel;
    int dialogs_ = 0;
};

// The text lines of a file, without their line ends.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

std::string Join(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &l : lines)
        text += l + "\n";
    return text;
}

std::string WithTag(const std::string &text, const std::string &tag) {
    std::vector<std::string> lines = Lines(text);
    lines.at(0) = tag;
    return Join(lines);
}

// Beside the refused files: a missing file and a good one open as before (the dialog on the
// record as it stands, or on the file), an empty file is refused with its reason.
TEST_F(RefusedItem, MissingGoodAndEmptyFiles) {
    const int id = kvid::ID_CALC_DOORFRAME_WALL;
    G_MkqJs_MKQ.m_nH = 600;
    Open(id, "A", "&KV_0001", 1);
    G_MkqJs_MKQ.m_nH = 800;
    Open(id, "B", "&KV_0002", 1);

    // Missing: opens on A's values (the record as it stands), under B's name.
    Open(id, "A", "&KV_0001", 0);
    std::remove(ItemDataPath("&KV_0002").c_str());
    int before = dialogs_;
    Open(id, "B", "&KV_0002", 0);
    EXPECT_EQ(dialogs_, before + 1);
    EXPECT_EQ(G_MkqJs_MKQ.m_nH, 600);
    EXPECT_EQ(G_MkqJs_MKQ.m_strFileName, "&KV_0002");

    // Good: opens on its own values.
    G_MkqJs_MKQ.m_nH = 800;
    ASSERT_TRUE(G_MkqJs_MKQ.SaveData(ItemDataPath("&KV_0002").c_str()));
    Open(id, "A", "&KV_0001", 0);
    before = dialogs_;
    Open(id, "B", "&KV_0002", 0);
    EXPECT_EQ(dialogs_, before + 1);
    EXPECT_EQ(G_MkqJs_MKQ.m_nH, 800);

    // Empty: refused with its reason, the record still A's.
    ASSERT_TRUE(KvWriteBinaryFile(ItemDataPath("&KV_0002"), ""));
    Open(id, "A", "&KV_0001", 0);
    before = dialogs_;
    responder_.questions.clear();
    Open(id, "B", "&KV_0002", 0);
    EXPECT_EQ(dialogs_, before);
    ASSERT_EQ(responder_.questions.size(), 1u);
    EXPECT_NE(responder_.questions[0].text.find(kKvItemFileEmpty), std::string::npos);
    EXPECT_EQ(G_MkqJs_MKQ.m_nH, 600);
    EXPECT_EQ(G_MkqJs_MKQ.m_strFileName, "&KV_0001");
    EXPECT_EQ(FilesOf("&KV_0002"), std::vector<std::string>{"&KV_0002.dat"});
}

// The lining: an item whose data file is refused and that has no lining input of its own stops
// like the other commands instead of opening on the input of the item before.
TEST_F(RefusedItem, LiningWithoutItsOwnInputStops) {
    const int id = kvid::ID_CALC_LINING;
    Open(id, "衬砌 1", "&KV_0001", 1);
    std::string good;
    ASSERT_TRUE(KvReadBinaryFile(ItemDataPath("&KV_0001"), good));
    const std::string refused = WithTag(good, "KV_NOT_THIS_MODULE");
    ASSERT_TRUE(KvWriteBinaryFile(ItemDataPath("&KV_0002"), refused));
    Open(id, "衬砌 1", "&KV_0001", 0);

    const int before = dialogs_;
    responder_.questions.clear();
    answer_ = Answer::Compute;
    Open(id, "衬砌 2", "&KV_0002", 0);
    EXPECT_EQ(dialogs_, before);
    ASSERT_FALSE(responder_.questions.empty());
    EXPECT_NE(responder_.questions.back().text.find(ItemDataPath("&KV_0002")), std::string::npos);
    EXPECT_NE(responder_.questions.back().text.find(kKvItemNotOpened), std::string::npos);
    std::string now;
    ASSERT_TRUE(KvReadBinaryFile(ItemDataPath("&KV_0002"), now));
    EXPECT_EQ(now, refused);
    EXPECT_EQ(FilesOf("&KV_0002"), std::vector<std::string>{"&KV_0002.dat"});
}

} // namespace

// Every record command, run through its registered handler on an existing item whose data file
// is there but refused, right after an item of its type that reads: no dialog opens (so none on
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

// The file with field `field` (from 1) of line `line` (from 1) replaced by "abc".
std::string WithAbc(const std::string &text, int line, int field) {
    std::vector<std::string> lines = Lines(text);
    std::string &l = lines.at(size_t(line - 1));
    size_t begin = 0;
    for (int k = 1; k < field; ++k)
        begin = l.find(',', begin) + 1;
    const size_t end = l.find(',', begin);
    l.replace(begin, end == std::string::npos ? std::string::npos : end - begin, "abc");
    return Join(lines);
}

std::string WithTag(const std::string &text, const std::string &tag) {
    std::vector<std::string> lines = Lines(text);
    lines.at(0) = tag;
    return Join(lines);
}

struct Command {
    const char *name;
    int id;
    int line, field; // the value replaced by "abc"
};

const Command kCommands[] = {
    {"roof slab", kvid::ID_CALC_ROOF_SLAB, 2, 1},
    {"floor slab", kvid::ID_CALC_FLOOR_SLAB, 2, 1},
    {"outer wall", kvid::ID_CALC_OUTER_WALL, 2, 1},
    {"exposed wall", kvid::ID_CALC_EXPOSED_WALL, 2, 1},
    {"partition wall", kvid::ID_CALC_PARTITION_WALL, 2, 1},
    {"inner wall", kvid::ID_CALC_INNER_WALL, 2, 1},
    {"beam section", kvid::ID_CALC_BEAM_SECTION, 2, 1},
    {"column section", kvid::ID_CALC_COLUMN_SECTION, 2, 1},
    {"door-frame wall", kvid::ID_CALC_DOORFRAME_WALL, 2, 1},
    {"window-well wall", kvid::ID_CALC_WINDOWWELL_WALL, 2, 1},
    {"continuous beam", kvid::ID_CALC_CONT_BEAM, 2, 1},
    {"cross beams", kvid::ID_CALC_CROSS_BEAMS, 3, 1}, // line 2: the span list
    {"flat slab", kvid::ID_CALC_FLAT_SLAB, 3, 4},     // the strip width
    {"rigid frame", kvid::ID_CALC_RIGID_FRAME, 2, 1},
    {"rectangular shell", kvid::ID_CALC_RECT_SHELL, 2, 1},
    {"hexagonal shell", kvid::ID_CALC_HEX_SHELL, 2, 1},
    {"circular shell", kvid::ID_CALC_CIRC_SHELL, 2, 1},
};

TEST_F(RefusedItem, NoRecordCommandOpensOrWritesAnItemWhoseFileIsRefused) {
    // The column's sizes are the test's own, not the record's defaults.
    G_ZhuPj.m_nType = 1;
    G_ZhuPj.m_nB = 400;
    G_ZhuPj.m_nH = 600;
    int item = 0;
    for (const Command &c : kCommands) {
        for (const char *spoil : {"value abc", "tag line replaced"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + spoil);
            char a[16], b[16];
            std::snprintf(a, sizeof a, "&KV_%04d", ++item);
            std::snprintf(b, sizeof b, "&KV_%04d", ++item);
            answer_ = Answer::Cancel;
            Open(c.id, "A", a, 1); // a new item A, then opened again as an existing one
            std::string good;
            ASSERT_TRUE(KvReadBinaryFile(ItemDataPath(a), good));
            Open(c.id, "A", a, 0);
            const std::string refused = std::string(spoil) == "value abc"
                                            ? WithAbc(good, c.line, c.field)
                                            : WithTag(good, "KV_NOT_THIS_MODULE");
            ASSERT_NE(refused, good);
            ASSERT_TRUE(KvWriteBinaryFile(ItemDataPath(b), refused));

            for (Answer answer : {Answer::Cancel, Answer::OkYes, Answer::Compute}) {
                answer_ = answer;
                const int before = dialogs_;
                responder_.questions.clear();
                Open(c.id, "B", b, 0);
                EXPECT_EQ(dialogs_, before) << "a dialog opened, answer " << int(answer);
                const std::string box =
                    responder_.questions.empty() ? "" : responder_.questions.back().text;
                EXPECT_NE(box.find(ItemDataPath(b)), std::string::npos) << box;
                std::string now;
                ASSERT_TRUE(KvReadBinaryFile(ItemDataPath(b), now));
                EXPECT_EQ(now, refused);
                EXPECT_EQ(FilesOf(b), std::vector<std::string>{std::string(b) + ".dat"});
            }
        }
    }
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

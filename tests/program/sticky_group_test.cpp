// A project folder shared by a group that keeps members from removing each other's files (mode
// 3775): a second member computes the first's items with every member command, a beam, a shell
// and the lining. Each run goes through with no box, and every file of the first member is
// written in place: the same file, its owner, group and mode kept. A colleague's book the second
// may not write stops the run before it starts with one box naming the file and its owner.
#include "app/kvids.h"
#include "app/kvmodal.h"
#include "app/mainframe.h"
#include "corekit.h"
#include "lining/chenqidata0.h"
#include "lining/chenqijisuan.h"
#include "platform/dlgkit.h"
#include "program/calc_modules.h"
#include "services/itemdata.h"
#include "tests/support/app_env.h"
#include "tests/support/file_seam.h"
#include "tests/support/other_user.h"
#include "winapi.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

constexpr uid_t kFirst = kv_seam::kForeignId;      // computes the items first
constexpr uid_t kSecond = kv_seam::kForeignId + 1; // computes them again
constexpr gid_t kGroup = kv_seam::kForeignId;      // the folder's group
constexpr time_t kOld = 1000000000;                // the first member's files, dated back

struct Row {
    const char *name;
    int id;
    int field; // typed by the second member before computing (0: the lining's width)
    const char *value;
    const char *input = ".dat"; // the item's file that holds it
    bool refused = false;       // the item's book is the first member's 0644 one
};

const Row kRows[] = {
    {"roof slab", kvid::ID_CALC_ROOF_SLAB, 1103, "250"},
    {"floor slab", kvid::ID_CALC_FLOOR_SLAB, 1103, "250"},
    {"outer wall", kvid::ID_CALC_OUTER_WALL, 924, "250"},
    {"exposed wall", kvid::ID_CALC_EXPOSED_WALL, 924, "250"},
    {"partition wall", kvid::ID_CALC_PARTITION_WALL, 924, "250"},
    {"inner wall", kvid::ID_CALC_INNER_WALL, 924, "250"},
    {"beam section", kvid::ID_CALC_BEAM_SECTION, 924, "550"},
    {"column section", kvid::ID_CALC_COLUMN_SECTION, 924, "650"},
    {"door-frame wall", kvid::ID_CALC_DOORFRAME_WALL, 924, "650"},
    {"window-well wall", kvid::ID_CALC_WINDOWWELL_WALL, 924, "650"},
    {"cross beams", kvid::ID_CALC_CROSS_BEAMS, 1015, "650"},
    {"rectangular shell", kvid::ID_CALC_RECT_SHELL, 1017, "150"},
    {"lining", kvid::ID_CALC_LINING, 0, "6500", "_CHENQI.JSD"},
    {"roof slab, a colleague's 0644 book", kvid::ID_CALC_ROOF_SLAB, 1103, "250", ".dat", true},
};

std::string BaseOf(const Row &r) {
    char base[16];
    std::snprintf(base, sizeof base, "&KV_%04d", int(&r - kRows) + 1);
    return base;
}

// The files of the work directory whose names start with `base`.
std::vector<fs::path> ItemFiles(const std::string &base) {
    std::vector<fs::path> files;
    for (const auto &e : fs::directory_iterator(G_strWorkPath))
        if (e.path().filename().string().rfind(base, 0) == 0)
            files.push_back(e.path());
    return files;
}

struct stat StatOf(const fs::path &p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st;
}

std::string Bytes(const fs::path &p) {
    std::string b;
    return KvReadBinaryFile(p.string(), b) ? b : std::string("<none>");
}

std::string Owner(uid_t uid) {
    const struct passwd *pw = ::getpwuid(uid);
    return pw ? pw->pw_name : "用户号 " + std::to_string(uid);
}

class StickyGroup : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "two users of one group need root to be played";
        env_.SetUp();
        if (HasFatalFailure())
            return;
        const std::string root = env_.root.path().toStdString();
        ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
        ASSERT_EQ(::chown(G_strWorkPath.c_str(), 0, kGroup), 0);
        ASSERT_EQ(::chmod(G_strWorkPath.c_str(), 03775), 0);
        // Each member's own settings and temporary directory.
        for (const uid_t uid : {kFirst, kSecond}) {
            const std::string home = root + "/home" + std::to_string(uid) + "/";
            ASSERT_TRUE(fs::create_directory(home));
            ASSERT_EQ(::chown(home.c_str(), uid, uid), 0);
            homes_[uid] = home;
        }
    }
    void TearDown() override {
        if (::geteuid() == 0)
            env_.TearDown();
    }

    // Runs every row's command in a child process of `uid`, in the folder's group with umask
    // 002: new items or the items there. The boxes each run showed, one string per row (each box
    // ended by \x1f); none when the child did not finish.
    std::vector<std::string> RunAs(uid_t uid, bool newItems) {
        const std::string home = homes_[uid];
        const std::string said = kv_user::Run({uid, uid, {kGroup}}, [&home, newItems] {
            setenv("TMPDIR", home.c_str(), 1);
            setenv("KV_WINDIR", home.c_str(), 1);
            setenv("KV_USER_SETTINGS", (home + "user.ini").c_str(), 1);
            ::umask(002);
            return Compute(newItems);
        });
        std::vector<std::string> boxes;
        for (size_t at = 0, end; (end = said.find('\x1e', at)) != std::string::npos; at = end + 1)
            boxes.push_back(said.substr(at, end - at));
        if (boxes.size() != std::size(kRows)) {
            ADD_FAILURE() << "the child said: " << said; // "s": the uid was not taken
            return {};
        }
        return boxes;
    }

    // In the child: each row through the main frame's dispatch, its dialog computed as the
    // user does it (计算, the lining's host its run) and left.
    static std::string Compute(bool newItems) {
        G_guifan = 2010;
        RegisterCalculationModules();
        KvScriptedResponder person;
        const Row *row = nullptr;
        KvModalScript script([&](QDialog *d) {
            if (auto *host = qobject_cast<CDlgJiSuan *>(d)) {
                if (!newItems)
                    G_ChenQiData0.L = std::stof(row->value);
                host->OnJisuan();
                host->accept();
                return IDOK;
            }
            auto *field = d->findChild<QLineEdit *>(QString::number(row->field));
            if (!field)
                field = d->findChild<QLineEdit *>(QStringLiteral("ctl%1").arg(row->field));
            if (!newItems && field)
                field->setText(QString::fromUtf8(row->value));
            for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
                if (b->isEnabled() && b->text() == QStringLiteral("计算")) {
                    b->click();
                    return IDOK;
                }
            return IDCANCEL; // a new lining item's title dialog keeps its name
        });
        CMainFrame frame;
        frame.m_bProjectOpen = 1;
        frame.m_bProjectMode = 1;
        std::string said;
        for (const Row &r : kRows) {
            row = &r;
            person.questions.clear();
            frame.SetCurrentItem(r.name, BaseOf(r), newItems ? 1 : 0);
            frame.OnCommand(r.id);
            for (const KvQuestion &q : person.questions)
                said += q.text + "\x1f";
            said += "\x1e";
        }
        return said;
    }

    KvAppTestEnv env_;
    std::map<uid_t, std::string> homes_;
};

TEST_F(StickyGroup, ASecondMemberComputesTheFirstsItemsWritingTheirFilesInPlace) {
    const std::vector<std::string> first = RunAs(kFirst, true);
    ASSERT_EQ(first.size(), std::size(kRows));
    std::map<std::string, struct stat> before; // every file the first member left
    std::map<std::string, std::string> bytes;
    for (const auto &e : fs::directory_iterator(G_strWorkPath)) {
        const struct timespec old[2] = {{kOld, 0}, {kOld, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, e.path().c_str(), old, AT_SYMLINK_NOFOLLOW), 0);
        before[e.path().string()] = StatOf(e.path());
        bytes[e.path().string()] = Bytes(e.path());
    }
    for (const Row &r : kRows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(first[size_t(&r - kRows)], "");
        ASSERT_GE(ItemFiles(BaseOf(r)).size(), 3u); // data, book and drawing
        if (r.refused) {
            const std::string book = G_strWorkPath + BaseOf(r) + "_BAN.RTF";
            ASSERT_EQ(::chmod(book.c_str(), 0644), 0);
            before[book] = StatOf(book);
        }
    }

    const std::vector<std::string> second = RunAs(kSecond, false);
    ASSERT_EQ(second.size(), std::size(kRows));
    for (const Row &r : kRows) {
        SCOPED_TRACE(r.name);
        const std::string &boxes = second[size_t(&r - kRows)];
        for (const fs::path &f : ItemFiles(BaseOf(r))) {
            SCOPED_TRACE(f.filename().string());
            ASSERT_EQ(before.count(f.string()), 1u) << "a file the first run did not leave";
            const struct stat was = before[f.string()], now = StatOf(f);
            EXPECT_EQ(now.st_ino, was.st_ino);
            EXPECT_EQ(now.st_uid, kFirst);
            EXPECT_EQ(now.st_gid, kGroup);
            EXPECT_EQ(now.st_mode & 07777, was.st_mode & 07777);
            if (r.refused) {
                EXPECT_EQ(now.st_mtime, kOld);
                EXPECT_EQ(Bytes(f), bytes[f.string()]);
            } else {
                EXPECT_EQ(now.st_mode & 07777, 0664u);
                // The lining's item record holds nothing typed: unchanged, it is not written.
                if (f.string() != ItemDataPath(BaseOf(r)) || std::string(r.input) == ".dat") {
                    EXPECT_GT(now.st_mtime, kOld) << "not written by the second run";
                }
            }
        }
        const std::string input = G_strWorkPath + BaseOf(r) + r.input;
        EXPECT_EQ(Bytes(input) == bytes[input], r.refused) << "the value typed is not in " << input;
        if (r.refused) {
            const std::string book = G_strWorkPath + BaseOf(r) + "_BAN.RTF";
            ASSERT_EQ(std::count(boxes.begin(), boxes.end(), '\x1f'), 1) << boxes;
            EXPECT_NE(boxes.find(book), std::string::npos) << boxes;
            EXPECT_NE(boxes.find("属于 " + Owner(kFirst) + "，"), std::string::npos) << boxes;
            EXPECT_NE(boxes.find(kKvRunNotStarted), std::string::npos) << boxes;
        } else {
            EXPECT_EQ(boxes, "");
        }
    }
    // The first member's other files (the run's scratch files) are theirs still, and no copy
    // of a record written in place is left.
    for (const auto &[path, was] : before) {
        SCOPED_TRACE(path);
        const struct stat now = StatOf(path);
        EXPECT_EQ(now.st_ino, was.st_ino);
        EXPECT_EQ(now.st_uid, kFirst);
        EXPECT_EQ(now.st_gid, kGroup);
    }
    for (const auto &e : fs::directory_iterator(G_strWorkPath)) {
        EXPECT_EQ(e.path().filename().string().find(".kvold"), std::string::npos) << e.path();
        EXPECT_EQ(StatOf(e.path()).st_gid, kGroup) << e.path();
    }
}

} // namespace

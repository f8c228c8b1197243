// Names one member leaves in a 3775 group folder lead the next member's KV
// nowhere their maker could not go: a link of another member's is followed
// only where the rule lets it, nothing waits on a FIFO, and every refusal is
// named; this user's, the folder owner's and a colleague's own links work.
#include "../support/file_seam.h"
#include "../support/file_tree.h"
#include "../support/other_user.h"
#include "../support/work_dir.h"
#include "corekit.h"
#include "corekit/file_set.h"
#include "corekit/safe_open.h"
#include "corekit/write_kind.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t kLeaver = kv_seam::kForeignId;    // leaves names in the folder
constexpr uid_t kNext = kv_seam::kForeignId + 1;  // opens, computes, saves next
constexpr uid_t kOwner = kv_seam::kForeignId + 2; // owns the folder
constexpr gid_t kGroup = kv_seam::kForeignId;     // the folder's group
constexpr unsigned kPatienceSeconds = 10;         // nothing here takes a second

class SharedNames : public KvWorkDirTest {
  protected:
    SharedNames() : KvWorkDirTest("kv_shared_names_") {}
    void SetUp() override {
        KvWorkDirTest::SetUp();
        ::chmod(dir.c_str(), 0755);
    }
    // A file of uid's with bytes and mode.
    static void Make(const fs::path &p, const std::string &bytes, uid_t uid, mode_t mode) {
        WriteRaw(p, bytes);
        ASSERT_EQ(::chown(p.c_str(), uid, uid == 0 ? 0 : kGroup), 0);
        ASSERT_EQ(::chmod(p.c_str(), mode), 0);
    }
    // A symbolic link of uid's at p holding to.
    static void Link(const fs::path &to, const fs::path &p, uid_t uid) {
        fs::create_symlink(to, p);
        ASSERT_EQ(::lchown(p.c_str(), uid, kGroup), 0);
    }
    static void Fifo(const fs::path &p, uid_t uid) {
        ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0);
        ASSERT_EQ(::chown(p.c_str(), uid, kGroup), 0);
        ASSERT_EQ(::chmod(p.c_str(), 0666), 0);
    }
    kv_seam::Scope seam;
};

// What the next member's KV does with a name: the outcome of each step as a
// letter ('+' done, '-' refused), then the texts a box would show.
std::string Steps(std::initializer_list<bool> done) {
    std::string s;
    for (bool d : done)
        s += d ? '+' : '-';
    return s;
}

} // namespace

// One row a name the leaver leaves in a 3775 folder; the next member (a child
// of another uid, under a time-out) opens, computes, saves, closes through
// the project's own functions. Its home (0700) is byte for byte as before and
// gains no file; each refusal names the link, its owner and where it leads,
// or says the file is not a regular one.
TEST_F(SharedNames, ANameAnotherMemberLeftLeadsNowhereItsMakerCouldNotGo) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs members of other uids in a real sticky folder";
    const fs::path home = dir / "home", lib = dir / "lib";
    fs::create_directory(home);
    fs::create_directory(lib);
    ASSERT_EQ(::chown(home.c_str(), kNext, kNext), 0);
    ASSERT_EQ(::chmod(home.c_str(), 0700), 0);
    ASSERT_EQ(::chown(lib.c_str(), kLeaver, kGroup), 0);
    ASSERT_EQ(::chmod(lib.c_str(), 0755), 0);
    Make(home / "rcfile", "the next member's rc\n", kNext, 0600);
    Make(home / "thesis.docx", "the next member's thesis\n", kNext, 0644);
    Make(home / "private", "the next member's secret\n", kNext, 0600);
    Make(lib / "LIB.DAT", "the leaver's library item\n", kLeaver, 0644);
    const std::string garbled = "no project at all\n";

    struct Row {
        const char *what;
        std::function<void(const fs::path &)> leave;       // the names left in folder f
        std::function<std::string(const fs::path &)> next; // the next member's steps there
        std::string steps;                                 // what each step did
        std::vector<std::string> named;                    // what the texts must say
        std::map<std::string, std::string> homeChanges;    // "" removes
    };
    const std::string leaver = UserText(kLeaver);
    const auto linkText = [&](const fs::path &link, const fs::path &to) {
        return std::vector<std::string>{"符号链接 " + link.string() + "（指向 " + to.string() +
                                        "）属于 " + leaver};
    };
    const std::string notRegular = "这不是普通文件";
    const std::vector<Row> rows = {
        {"a link at a record's name, saved",
         [&](const fs::path &f) { Link(home / "rcfile", f / "&KV_0001.DAT", kLeaver); },
         [&](const fs::path &f) {
             const std::string r = (f / "&KV_0001.DAT").string();
             std::string read;
             return Steps({KvCanWriteFile(r), KvReadTextFile(r, read),
                           KvWriteTextFile(r, "the record\n")}) +
                    KvNotWritableText(r);
         },
         "---",
         linkText(dir / "row0/&KV_0001.DAT", home / "rcfile"),
         {}},
        {"a link at a book's name, the run removing it first and writing the new one",
         [&](const fs::path &f) { Link(home / "thesis.docx", f / "&KV_0001.RTF", kLeaver); },
         [&](const fs::path &f) {
             const std::string b = (f / "&KV_0001.RTF").string();
             const bool check = KvCanWriteFile(b, KvWriteKind::Book);
             const bool removed = RemoveFile_InWorkPath("&KV_0001.RTF");
             return Steps({check, removed, KvWriteTextFile(b, "the book\n", KvWriteKind::Book)}) +
                    KvNotWritableText(b);
         },
         "---",
         linkText(dir / "row1/&KV_0001.RTF", home / "thesis.docx"),
         {}},
        {"a link at the project file, the opening keeping a refused file",
         [&](const fs::path &f) { Link(home / "private", f / "Kavrell.PRJ", kLeaver); },
         [&](const fs::path &f) {
             const std::string p = (f / "Kavrell.PRJ").string();
             std::string bytes;
             return Steps({KvReadBinaryFile(p, bytes), !KvKeepBadCopy(p).empty(),
                           fs::exists(p + ".bad")}) +
                    KvUnreadableReason(p);
         },
         "---",
         linkText(dir / "row2/Kavrell.PRJ", home / "private"),
         {}},
        {"a link at a model file of the layout editor, the five saved as one",
         [&](const fs::path &f) { Link(home / "thesis.docx", f / "F1_StrLdB-1.DAT", kLeaver); },
         [&](const fs::path &) {
             const std::vector<std::string> names = {"F1_StrLdA-1.DAT", "F1_StrLdB-1.DAT",
                                                     "F1_JGVIEWDH.DAT", "F1_JGVIEWJH.DAT",
                                                     "F1_SYS_INF.PRO"};
             const KvFileSetOutcome o = KvChangeFileSet(names, [](size_t, const std::string &path) {
                 return KvWriteTextFile(path, "model\n");
             });
             return Steps({o.Ok(), fs::exists(G_strWorkPath + "/F1_StrLdA-1.DAT")}) + o.Text() +
                    KvNotWritableText(o.unwritable);
         },
         "--",
         linkText(dir / "row3/F1_StrLdB-1.DAT", home / "thesis.docx"),
         {}},
        {"a link to nothing at the refused file's copy name",
         [&](const fs::path &f) {
             Make(f / "Kavrell.PRJ", garbled, kLeaver, 0664);
             Link(home / "authorized_keys", f / "Kavrell.PRJ.bad", kLeaver);
         },
         [&](const fs::path &f) {
             const std::string p = (f / "Kavrell.PRJ").string();
             const std::string kept = KvKeepBadCopy(p);
             struct stat st {};
             ::stat(kept.c_str(), &st);
             return Steps({kept == p + ".bad2", ReadRaw(kept) == garbled,
                           (st.st_mode & 07777 & ~0664) == 0});
         },
         "+++",
         {},
         {}},
        {"a link to nothing at a new book's name",
         [&](const fs::path &f) { Link(home / "new.rtf", f / "&KV_0002.RTF", kLeaver); },
         [&](const fs::path &f) {
             const std::string b = (f / "&KV_0002.RTF").string();
             return Steps({KvCanWriteFile(b, KvWriteKind::Book),
                           KvWriteTextFile(b, "the book\n", KvWriteKind::Book),
                           if_file_exist(b.c_str()) == 0}) +
                    KvNotWritableText(b);
         },
         "---",
         linkText(dir / "row5/&KV_0002.RTF", home / "new.rtf"),
         {}},
        {"a FIFO at a record's name, saved",
         [&](const fs::path &f) { Fifo(f / "&KV_0003.DAT", kLeaver); },
         [&](const fs::path &f) {
             const std::string r = (f / "&KV_0003.DAT").string();
             return Steps({KvCanWriteFile(r), KvWriteTextFile(r, "the record\n"),
                           KvCanWriteFile(r, KvWriteKind::Scratch),
                           KvWriteTextFile(r, "scratch\n", KvWriteKind::Scratch)}) +
                    KvNotWritableText(r);
         },
         "----",
         {notRegular},
         {}},
        {"a FIFO at an item's name, read",
         [&](const fs::path &f) { Fifo(f / "&KV_0004.DAT", kLeaver); },
         [&](const fs::path &f) {
             const std::string r = (f / "&KV_0004.DAT").string();
             std::string text;
             FILE *fp = open_file_no_comment("&KV_0004.DAT", "r");
             if (fp)
                 std::fclose(fp);
             return Steps({KvReadTextFile(r, text), fp != nullptr, !KvKeepBadCopy(r).empty()}) +
                    KvUnreadableReason(r);
         },
         "---",
         {notRegular},
         {}},
        // Controls: links that may be followed are, as before.
        {"the next member's own link at a record's name",
         [&](const fs::path &f) { Link(home / "rcfile", f / "&KV_0005.DAT", kNext); },
         [&](const fs::path &f) {
             const std::string r = (f / "&KV_0005.DAT").string();
             return Steps(
                 {KvCanWriteFile(r), KvWriteTextFile(r, "the record\n"), fs::is_symlink(r)});
         },
         "+++",
         {},
         {{"rcfile", "the record\n"}}},
        {"the folder owner's link at a book's name",
         [&](const fs::path &f) { Link(home / "thesis.docx", f / "&KV_0005.RTF", kOwner); },
         [&](const fs::path &f) {
             const std::string b = (f / "&KV_0005.RTF").string();
             return Steps({KvCanWriteFile(b, KvWriteKind::Book),
                           KvWriteTextFile(b, "the book\n", KvWriteKind::Book)});
         },
         "++",
         {},
         {{"thesis.docx", "the book\n"}}},
        {"a colleague's link into the colleague's own library item",
         [&](const fs::path &f) { Link(lib / "LIB.DAT", f / "LIB.DAT", kLeaver); },
         [&](const fs::path &f) {
             std::string text;
             const bool read = KvReadTextFile((f / "LIB.DAT").string(), text);
             return Steps({read, text == "the leaver's library item\n"});
         },
         "++",
         {},
         {}},
        {"a refused project file of the next member's own is kept",
         [&](const fs::path &f) { Make(f / "Kavrell.PRJ", garbled, kNext, 0640); },
         [&](const fs::path &f) {
             const std::string p = (f / "Kavrell.PRJ").string();
             const std::string kept = KvKeepBadCopy(p);
             struct stat st {};
             ::stat(kept.c_str(), &st);
             return Steps(
                 {kept == p + ".bad", ReadRaw(kept) == garbled, (st.st_mode & 07777 & ~0640) == 0});
         },
         "+++",
         {},
         {}},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &r = rows[i];
        SCOPED_TRACE(r.what);
        const fs::path f = dir / ("row" + std::to_string(i));
        fs::create_directory(f);
        ASSERT_EQ(::chown(f.c_str(), kOwner, kGroup), 0);
        ASSERT_EQ(::chmod(f.c_str(), 03775), 0);
        r.leave(f);
        std::map<std::string, std::string> expected = FilesUnder(home);
        for (const auto &[name, bytes] : r.homeChanges)
            expected[name] = bytes;
        const std::string said = kv_user::Run({kNext, kNext, {kGroup}}, [&] {
            ::alarm(kPatienceSeconds); // a step that waits ends the child: the row fails
            G_strWorkPath = f.string();
            return "|" + r.next(f);
        });
        ASSERT_FALSE(said.empty()) << "the next member's KV waited or died";
        EXPECT_EQ(said.substr(1, r.steps.size()), r.steps) << said;
        for (const std::string &n : r.named)
            EXPECT_NE(said.find(n), std::string::npos) << said;
        EXPECT_EQ(FilesUnder(home), expected);
    }
    EXPECT_EQ(FilesUnder(lib),
              (std::map<std::string, std::string>{{"LIB.DAT", "the leaver's library item\n"}}));
}

// The walk's answers by kind: a regular file, one reached through a link the
// rule follows, a link refused (its path, owner and target), a link to
// nothing made only where the rule lets it, a FIFO, a loop, a folder.
TEST_F(SharedNames, TheWalkSaysWhyItGivesNoFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "links of another uid need lchown as root";
    // As root in a folder of root's: a link of kLeaver's is trusted only where
    // kLeaver owns what it leads to.
    const fs::path theirs = dir / "theirs", mine = dir / "mine";
    Make(theirs, "theirs\n", kLeaver, 0644);
    Make(mine, "mine\n", 0, 0644);
    Link(theirs, dir / "to_theirs", kLeaver);
    Link(mine, dir / "to_mine", kLeaver);
    Link(dir / "none", dir / "to_none", kLeaver);
    Link(dir / "to_theirs", dir / "chain_mine_theirs", 0);
    Link(dir / "to_mine", dir / "chain_mine_refused", 0);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0666), 0);
    fs::create_symlink("loop_b", dir / "loop_a");
    fs::create_symlink("loop_a", dir / "loop_b");
    fs::create_directory(dir / "sub");
    struct Case {
        const char *name;
        bool usable, exists, linked;
        KvRefusal refused;
        int err;
        std::string refusedLink; // the link named
    };
    const std::vector<Case> cases = {
        {"mine", true, true, false, KvRefusal::None, 0, ""},
        {"to_theirs", true, true, true, KvRefusal::None, 0, ""},
        {"to_mine", false, true, true, KvRefusal::Link, 0, "to_mine"},
        {"to_none", false, false, true, KvRefusal::Link, 0, "to_none"},
        {"chain_mine_theirs", true, true, true, KvRefusal::None, 0, ""},
        {"chain_mine_refused", false, true, true, KvRefusal::Link, 0, "to_mine"},
        {"fifo", false, true, false, KvRefusal::NotRegular, 0, ""},
        {"loop_a", false, false, true, KvRefusal::None, ELOOP, ""},
        {"sub", false, true, false, KvRefusal::None, EISDIR, ""},
        {"missing", true, false, false, KvRefusal::None, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KvPlace p = KvWalkTo((dir / c.name).string());
        EXPECT_EQ(p.Usable(), c.usable);
        EXPECT_EQ(p.exists, c.exists);
        EXPECT_EQ(p.linked, c.linked);
        EXPECT_EQ(p.refused, c.refused);
        EXPECT_EQ(p.err, c.err);
        if (!c.refusedLink.empty()) {
            EXPECT_EQ(p.link, (dir / c.refusedLink).string());
            EXPECT_EQ(p.linkOwner, kLeaver);
        }
        // Opening never goes where the walk refused, and never waits.
        const int fd = KvOpenPlace(p, O_RDONLY);
        EXPECT_EQ(fd >= 0, c.usable && c.exists);
        if (fd >= 0)
            ::close(fd);
    }
    EXPECT_FALSE(fs::exists(dir / "none"));
    const int made = KvOpenNoFollow((dir / "to_none").string(), O_WRONLY | O_CREAT);
    EXPECT_LT(made, 0);
    EXPECT_EQ(errno, EACCES);
    EXPECT_FALSE(fs::exists(dir / "none"));
}

// Temporary names another user makes ahead of this process (its pid and the
// numbers a counter would take) leave its saves free: a random part ends the name.
TEST_F(SharedNames, TemporaryNamesMadeAheadLeaveASaveFree) {
    const std::string ahead = ".R.DAT.kvtmp" + std::to_string(::getpid()) + "_";
    for (int n = 1; n <= 300; ++n)
        WriteRaw(dir / (ahead + std::to_string(n)), "planted");
    EXPECT_TRUE(KvWriteTextFile((dir / "R.DAT").string(), "saved\n"));
    EXPECT_EQ(ReadRaw(dir / "R.DAT"), "saved\n");
    size_t left = 0;
    for (const auto &e : fs::directory_iterator(dir))
        left += e.path().filename().string().rfind(ahead, 0) == 0;
    EXPECT_EQ(left, 300u); // the planted ones stay (a live pid's), no new one is left
}

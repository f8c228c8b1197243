// Names one member leaves in a 3775 group folder lead the next member's KV
// nowhere their maker could not go: a link of another member's is followed
// only where the rule lets it, nothing waits on a FIFO, and every refusal is
// named; this user's, the folder owner's and a colleague's own links work.
#include "../support/file_seam.h"
#include "../support/file_tree.h"
#include "../support/other_user.h"
#include "../support/work_dir.h"
#include "corekit.h"
#include "folderkit/file_access.h"
#include "folderkit/file_set.h"
#include "folderkit/safe_open.h"
#include "folderkit/workdir_id.h"
#include "folderkit/write_kind.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t kLeaver = kv_seam::kForeignId;    // leaves names in the folder
constexpr uid_t kNext = kv_seam::kForeignId + 1;  // opens, computes, saves next
constexpr uid_t kOwner = kv_seam::kForeignId + 2; // owns the folder
constexpr gid_t kGroup = kv_seam::kForeignId;     // the folder's group
constexpr unsigned kPatienceSeconds = 10;         // nothing here takes a second

class SharedNames : public KvMembersWorkDirTest {
  protected:
    SharedNames() : KvMembersWorkDirTest("kv_shared_names_") {}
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
    // The link reaches for the next member's own files: never offered to its maker.
    const std::string notFollowed = "这个链接指向它的所有者不能去的地方，KV 没有跟随它；";
    const auto homeLinkText = [&](const fs::path &link, const fs::path &to) {
        std::vector<std::string> t = linkText(link, to);
        t.push_back(notFollowed);
        t.push_back("只有 " + leaver + " 或文件夹 " + link.parent_path().string() + " 的所有者 " +
                    UserText(kOwner) + " 能删除这个链接。");
        return t;
    };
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
         homeLinkText(dir / "row0/&KV_0001.DAT", home / "rcfile"),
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
         homeLinkText(dir / "row1/&KV_0001.RTF", home / "thesis.docx"),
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
         homeLinkText(dir / "row5/&KV_0002.RTF", home / "new.rtf"),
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
        // The folder's owner could not enter the next member's home either.
        {"the folder owner's link at a book's name",
         [&](const fs::path &f) { Link(home / "thesis.docx", f / "&KV_0005.RTF", kOwner); },
         [&](const fs::path &f) {
             const std::string b = (f / "&KV_0005.RTF").string();
             return Steps({KvCanWriteFile(b, KvWriteKind::Book),
                           KvWriteTextFile(b, "the book\n", KvWriteKind::Book)}) +
                    KvNotWritableText(b);
         },
         "--",
         {"属于 " + UserText(kOwner), "它的所有者不能进入它所经过的文件夹 " + home.string(),
          notFollowed},
         {}},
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
        EXPECT_EQ(said.find("可以给"), std::string::npos) << said; // no right of the home's
        EXPECT_EQ(FilesUnder(home), expected);
    }
    EXPECT_EQ(FilesUnder(lib),
              (std::map<std::string, std::string>{{"LIB.DAT", "the leaver's library item\n"}}));
}

// The walk's answers by kind: a regular file, one reached through a link the
// rule follows, a link refused for what its maker could not do (its path,
// owner and target), a link to nothing made only where its maker could, a
// FIFO, a loop, a folder.
TEST_F(SharedNames, TheWalkSaysWhyItGivesNoFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "links of another uid need lchown as root";
    // As root in a folder of root's: a link of kLeaver's is followed only for
    // what kLeaver could do, a read of root's 0644 file but no write.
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
        KvWalkOp op;
        bool usable, exists, linked;
        KvRefusal refused;
        int err;
        std::string refusedLink; // the link named
    };
    const std::vector<Case> cases = {
        {"mine", KvWalkOp::Write, true, true, false, KvRefusal::None, 0, ""},
        {"to_theirs", KvWalkOp::Write, true, true, true, KvRefusal::None, 0, ""},
        {"to_mine", KvWalkOp::Read, true, true, true, KvRefusal::None, 0, ""},
        {"to_mine", KvWalkOp::Write, false, true, true, KvRefusal::Link, 0, "to_mine"},
        {"to_none", KvWalkOp::Read, true, false, true, KvRefusal::None, 0, ""},
        {"to_none", KvWalkOp::Make, false, false, true, KvRefusal::Link, 0, "to_none"},
        {"chain_mine_theirs", KvWalkOp::Write, true, true, true, KvRefusal::None, 0, ""},
        {"chain_mine_refused", KvWalkOp::Read, true, true, true, KvRefusal::None, 0, ""},
        {"chain_mine_refused", KvWalkOp::Make, false, true, true, KvRefusal::Link, 0, "to_mine"},
        {"fifo", KvWalkOp::Read, false, true, false, KvRefusal::NotRegular, 0, ""},
        {"loop_a", KvWalkOp::Read, false, false, true, KvRefusal::None, ELOOP, ""},
        {"sub", KvWalkOp::Read, false, true, false, KvRefusal::None, EISDIR, ""},
        {"missing", KvWalkOp::Make, true, false, false, KvRefusal::None, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " op " + std::to_string(static_cast<int>(c.op)));
        const KvPlace p = KvWalkTo((dir / c.name).string(), c.op);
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

namespace {
// The swap a test runs between a walk and the use of what it found: once.
std::function<void()> g_swap;
void SwapOnce() {
    if (g_swap) {
        const std::function<void()> swap = std::move(g_swap);
        g_swap = nullptr;
        swap();
    }
}
} // namespace

// Once the walk has judged a folder, every later step stays in it: a member
// who swaps the folder a link leads through, or the project folder itself,
// for a link into the next member's 0700 home between the walk and the use
// leads no save, scratch write, removal, kept copy or read there. The road is
// done in the folder the walk judged; the home is byte for byte as before.
TEST_F(SharedNames, EveryStepAfterTheWalkStaysInTheFolderItJudged) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs members of other uids";
    const fs::path home = dir / "home";
    fs::create_directory(home);
    for (const char *n : {"A.JSD", "B.JSD", "C.TMP", "D.FB", "E.PRJ", "F.JSD"})
        Make(home / n, std::string("home's ") + n + "\n", kNext, 0600);
    ASSERT_EQ(::chown(home.c_str(), kNext, kNext), 0);
    ASSERT_EQ(::chmod(home.c_str(), 0700), 0);
    const std::map<std::string, std::string> homeBefore = FilesUnder(home);

    struct Road {
        const char *name; // the file the road works on
        uid_t owner;      // of the file; the link to it is the owner's where it is kLeaver's
        mode_t mode;
        std::function<bool(const fs::path &project)> run;
        std::function<bool(const fs::path &judged)> done;
    };
    const std::vector<Road> roads = {
        {"A.JSD", kNext, 0644,
         [](const fs::path &p) { return KvWriteTextFile((p / "A.JSD").string(), "new A\n"); },
         [](const fs::path &j) { return ReadRaw(j / "A.JSD") == "new A\n"; }},
        // Another member's file through that member's link (or in a sticky
        // folder): written in place behind a copy of its old bytes.
        {"B.JSD", kLeaver, 0666,
         [](const fs::path &p) { return KvWriteTextFile((p / "B.JSD").string(), "new B\n"); },
         [](const fs::path &j) {
             return ReadRaw(j / "B.JSD") == "new B\n" &&
                    !fs::exists(j / (".B.JSD.kvold" + std::to_string(kNext)));
         }},
        // A scratch file this user cannot write: replaced through a temporary.
        {"C.TMP", kNext, 0444,
         [](const fs::path &p) {
             return KvWriteTextFile((p / "C.TMP").string(), "new C\n", KvWriteKind::Scratch);
         },
         [](const fs::path &j) { return ReadRaw(j / "C.TMP") == "new C\n"; }},
        // A removal takes the project's name: a link goes as a link, its file stays.
        {"D.FB", kNext, 0644, [](const fs::path &) { return RemoveFile_InWorkPath("D.FB") == 1; },
         [](const fs::path &j) {
             return j.filename() == "d.real" ? ReadRaw(j / "D.FB") == "judged D.FB\n"
                                             : !fs::exists(j / "D.FB");
         }},
        {"E.PRJ", kNext, 0644, [](const fs::path &) { return !KvKeepBadCopy("E.PRJ").empty(); },
         [](const fs::path &j) { return ReadRaw(j / "E.PRJ.bad") == "judged E.PRJ\n"; }},
        {"F.JSD", kNext, 0644,
         [](const fs::path &p) {
             std::string text;
             return KvReadTextFile((p / "F.JSD").string(), text) && text == "judged F.JSD\n";
         },
         [](const fs::path &) { return true; }},
    };
    enum class Swap { None, LinkedFolder, ProjectFolder };
    int row = 0;
    for (const Swap swap : {Swap::None, Swap::LinkedFolder, Swap::ProjectFolder}) {
        for (const Road &r : roads) {
            SCOPED_TRACE(std::string(r.name) + " swap " + std::to_string(static_cast<int>(swap)));
            // The project lies in a folder the next member may rename in (its
            // own parent, as a project inside another member's folder is); the
            // folder a link leads through is the leaver's, open to the swap.
            const fs::path base = dir / ("row" + std::to_string(row++));
            const fs::path parent = base / "pp", project = parent / "P", mdir = base / "Mdir";
            const fs::path linked = mdir / "d";
            for (const fs::path &f : {base, parent, mdir, linked}) {
                fs::create_directory(f);
                ASSERT_EQ(::chown(f.c_str(), kLeaver, kGroup), 0);
                ASSERT_EQ(::chmod(f.c_str(), 0777), 0);
            }
            fs::create_directory(project);
            ASSERT_EQ(::chown(project.c_str(), kOwner, kGroup), 0);
            ASSERT_EQ(::chmod(project.c_str(), 03775), 0);
            const std::string bytes = std::string("judged ") + r.name + "\n";
            fs::path judged;
            if (swap == Swap::LinkedFolder) {
                Make(linked / r.name, bytes, r.owner, r.mode);
                Link(linked / r.name, project / r.name, r.owner == kLeaver ? kLeaver : kNext);
                judged = mdir / "d.real";
                g_swap = [=] {
                    fs::rename(linked, judged);
                    fs::create_directory_symlink(home, linked);
                };
            } else {
                Make(project / r.name, bytes, r.owner, r.mode);
                judged = swap == Swap::ProjectFolder ? parent / "P.moved" : project;
                if (swap == Swap::ProjectFolder)
                    g_swap = [=] {
                        fs::rename(project, judged);
                        fs::create_directory_symlink(home, project);
                    };
            }
            if (swap == Swap::None)
                judged = project;
            const std::string said = kv_user::Run({kNext, kNext, {kGroup}}, [&] {
                ::alarm(kPatienceSeconds);
                G_strWorkPath = project.string();
                KvNoteOpenedWorkDir(G_strWorkPath);
                KvSetAfterWalkHook(SwapOnce);
                const bool ok = r.run(project);
                KvSetAfterWalkHook(nullptr);
                return std::string(ok ? "+" : "-") + (g_swap ? "unswapped" : "");
            });
            g_swap = nullptr;
            EXPECT_EQ(said, "+");
            EXPECT_TRUE(r.done(judged));
            EXPECT_EQ(FilesUnder(home), homeBefore);
        }
    }
}

// The folder owner's link carries its owner's rights only: its link into a
// member's folder, where that member's link leads on to the next member's
// file, is refused and named as the folder owner's (the first maker who could
// not go there); the folder owner's own chain to its own file is followed.
TEST_F(SharedNames, TheFolderOwnersLinkCarriesOnlyItsOwnersRights) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs members of other uids";
    const fs::path home = dir / "home", mdir = dir / "Mdir", odir = dir / "Odir",
                   project = dir / "P";
    for (const auto &[f, uid] :
         {std::pair{home, kNext}, {mdir, kLeaver}, {odir, kOwner}, {project, kOwner}}) {
        fs::create_directory(f);
        ASSERT_EQ(::chown(f.c_str(), uid, kGroup), 0);
        ASSERT_EQ(::chmod(f.c_str(), f == project ? 03775 : 0755), 0);
    }
    ASSERT_EQ(::chmod(home.c_str(), 0700), 0);
    Make(home / "R3.JSD", "the next member's\n", kNext, 0600);
    Link(home / "R3.JSD", mdir / "X.JSD", kLeaver);
    Link(mdir / "X.JSD", project / "LIB.JSD", kOwner);
    Make(odir / "Z.JSD", "the owner's\n", kOwner, 0664);
    Link(odir / "Z.JSD", odir / "Y.JSD", kOwner);
    Link(odir / "Y.JSD", project / "OWN.JSD", kOwner);
    const std::string said = kv_user::Run({kNext, kNext, {kGroup}}, [&] {
        G_strWorkPath = project.string();
        KvNoteOpenedWorkDir(G_strWorkPath);
        const std::string lib = (project / "LIB.JSD").string(),
                          own = (project / "OWN.JSD").string();
        std::string text;
        return Steps({KvCanWriteFile(lib), KvWriteTextFile(lib, "the record\n"),
                      KvReadTextFile(own, text) && text == "the owner's\n"}) +
               KvNotWritableText(lib);
    });
    EXPECT_EQ(said.substr(0, 3), "--+") << said;
    EXPECT_NE(said.find("符号链接 " + (project / "LIB.JSD").string() + "（指向 " +
                        (mdir / "X.JSD").string() + "）属于 " + UserText(kOwner)),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("它的所有者不能进入它所经过的文件夹 " + home.string() + "；"),
              std::string::npos)
        << said;
    EXPECT_EQ(ReadRaw(home / "R3.JSD"), "the next member's\n");
}

// A colleague's links into the colleague's own 2775 library keep working for
// every member: records and books are written in place (the record behind a
// copy beside the colleague's file), a removal empties the book in place, and
// the files stay the colleague's. A 0755 library takes no copy: the record is
// refused before the run, and the text says the folder takes no new file.
TEST_F(SharedNames, AColleaguesLibraryLinkKeepsWorkingForEveryMember) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs members of other uids";
    constexpr uid_t kThird = kv_seam::kForeignId + 3;
    const fs::path lib = dir / "lib", shut = dir / "shut", project = dir / "P";
    for (const auto &[f, mode] : {std::pair{lib, 02775}, {shut, 0755}, {project, 03775}}) {
        fs::create_directory(f);
        ASSERT_EQ(::chown(f.c_str(), f == project ? kOwner : kLeaver, kGroup), 0);
        ASSERT_EQ(::chmod(f.c_str(), mode), 0);
    }
    Make(lib / "REC.JSD", "the colleague's record\n", kLeaver, 0664);
    Make(lib / "BOOK.RTF", "the colleague's book\n", kLeaver, 0664);
    Make(shut / "S.JSD", "the colleague's record\n", kLeaver, 0664);
    Link(lib / "REC.JSD", project / "REC.JSD", kLeaver);
    Link(lib / "BOOK.RTF", project / "BOOK.RTF", kLeaver);
    Link(shut / "S.JSD", project / "S.JSD", kLeaver);
    for (int run = 0; run < 3; ++run) {
        for (const uid_t member : {kNext, kThird}) {
            SCOPED_TRACE(std::to_string(run) + " by " + std::to_string(member));
            const std::string n = std::to_string(run) + "/" + std::to_string(member);
            const std::string said = kv_user::Run({member, member, {kGroup}}, [&] {
                G_strWorkPath = project.string();
                KvNoteOpenedWorkDir(G_strWorkPath);
                const std::string rec = (project / "REC.JSD").string(),
                                  book = (project / "BOOK.RTF").string();
                std::string read;
                // the link stays where the sticky folder keeps it; the library's book is whole
                const std::string before = ReadRaw(lib / "BOOK.RTF");
                const bool removed = RemoveFile_InWorkPath("BOOK.RTF") == 1;
                return Steps({KvReadTextFile(rec, read), KvCanWriteFile(rec),
                              KvCanWriteFile(book, KvWriteKind::Book), !removed,
                              ReadRaw(lib / "BOOK.RTF") == before,
                              KvWriteTextFile(book, "book " + n + "\n", KvWriteKind::Book),
                              KvWriteTextFile(rec, "record " + n + "\n")});
            });
            EXPECT_EQ(said, "+++++++");
            EXPECT_EQ(ReadRaw(lib / "REC.JSD"), "record " + n + "\n");
            EXPECT_EQ(ReadRaw(lib / "BOOK.RTF"), "book " + n + "\n");
            for (const char *f : {"REC.JSD", "BOOK.RTF"}) {
                struct stat st {};
                ASSERT_EQ(::lstat((lib / f).c_str(), &st), 0);
                EXPECT_EQ(st.st_uid, kLeaver) << f;
                EXPECT_TRUE(fs::is_symlink(project / f)) << f;
            }
        }
    }
    EXPECT_EQ(FilesUnder(lib).size(), 2u); // no copy or temporary left
    const std::string said = kv_user::Run({kNext, kNext, {kGroup}}, [&] {
        G_strWorkPath = project.string();
        KvNoteOpenedWorkDir(G_strWorkPath);
        const std::string s = (project / "S.JSD").string();
        return Steps({KvCanWriteFile(s), KvWriteTextFile(s, "mine\n"),
                      KvCanWriteFile(s, KvWriteKind::Book)}) +
               KvNotWritableText(s);
    });
    EXPECT_EQ(said.substr(0, 3), "--+") << said;
    EXPECT_NE(said.find("它所在的文件夹不接受本用户的新文件"), std::string::npos) << said;
    EXPECT_EQ(ReadRaw(shut / "S.JSD"), "the colleague's record\n");
}

// Another member's record and book of two names, each replaced by name where
// the folder lets (2775): the other name keeps the old bytes, so a backup keeps
// a whole old set, never a record of one run beside a book of another.
TEST_F(SharedNames, AnotherMembersFileOfTwoNamesIsReplacedByNameRecordOrBook) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs members of other uids";
    const fs::path project = dir / "P";
    fs::create_directory(project);
    ASSERT_EQ(::chown(project.c_str(), kOwner, kGroup), 0);
    ASSERT_EQ(::chmod(project.c_str(), 02775), 0);
    for (const char *n : {"R.JSD", "B.RTF"}) {
        Make(project / n, "the leaver's\n", kLeaver, 0664);
        fs::create_hard_link(project / n, project / (std::string("other_") + n));
    }
    const std::string said = kv_user::Run({kNext, kNext, {kGroup}}, [&] {
        G_strWorkPath = project.string();
        KvNoteOpenedWorkDir(G_strWorkPath);
        return Steps({KvWriteTextFile((project / "R.JSD").string(), "saved\n"),
                      KvWriteTextFile((project / "B.RTF").string(), "book\n", KvWriteKind::Book)});
    });
    EXPECT_EQ(said, "++");
    for (const auto &[n, bytes] : {std::pair{"R.JSD", "saved\n"}, {"B.RTF", "book\n"}}) {
        SCOPED_TRACE(n);
        struct stat st {};
        ASSERT_EQ(::stat((project / n).c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kNext);
        EXPECT_EQ(st.st_nlink, 1u);
        EXPECT_EQ(st.st_mode & 07777, 0664u);
        EXPECT_EQ(ReadRaw(project / n), bytes);
        EXPECT_EQ(ReadRaw(project / (std::string("other_") + n)), "the leaver's\n");
    }
}

namespace {
constexpr uid_t kColleague = kv_seam::kForeignId + 3; // keeps the 2775 library
constexpr uid_t kAclMember = kv_seam::kForeignId + 5; // shares the library by its list
constexpr uid_t kStrange = kv_seam::kForeignId + 9;   // a maker the system does not know
constexpr gid_t kAclGroup = kv_seam::kForeignId + 20; // the group the library's list names

// The group lists of the table's users: each its own group and the folder's;
// the follower and kAclMember kAclGroup too; kStrange none.
bool TableGroups(uid_t uid, std::vector<gid_t> &groups) {
    if (uid == kStrange)
        return false;
    groups = {static_cast<gid_t>(uid), kGroup};
    if (uid == kNext || uid == kAclMember)
        groups.push_back(kAclGroup);
    return true;
}

// An access-control list on p in the kernel's binary form: the owner's,
// owning group's and others' perms, a named group's, and the mask; false
// where the file system keeps none.
bool SetAcl(const fs::path &p, unsigned owner, unsigned group, unsigned other, gid_t named,
            unsigned namedPerm) {
    const unsigned none = 0xffffffffu;
    const unsigned entries[][3] = {{0x01, owner, none},
                                   {0x04, group, none},
                                   {0x08, namedPerm, named},
                                   {0x10, group | namedPerm, none},
                                   {0x20, other, none}};
    std::string blob = {2, 0, 0, 0};
    for (const auto &e : entries)
        for (const auto &[v, n] : {std::pair{e[0], 2}, {e[1], 2}, {e[2], 4}})
            for (int i = 0; i < n; ++i)
                blob.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    return ::setxattr(p.c_str(), "system.posix_acl_access", blob.data(), blob.size(), 0) == 0;
}
} // namespace

// One row a link's maker and where the link leads; the next member reads,
// writes in place (a book), replaces (a record), empties (which never reaches
// a file outside the project) and makes new through it. A link of another user's is followed only
// for what its maker could do itself; refused, every file is byte for byte as before and the text
// names the link and what its maker may not do. The follower could do each
// step by its own rights wherever the maker could.
TEST_F(SharedNames, ALinkOfAnotherUsersCarriesOnlyItsMakersRights) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs members of other uids";
    KvSetGroupListSource(TableGroups);
    enum class To { Home, Pub, Lib, Own, AclLib };
    struct Row {
        const char *what;
        std::vector<uid_t> makers; // of the links on the road, the project's first
        To to;
        std::string done;     // read, write in place, replace, empty, make new: '+' done; emptying
                              // never reaches a file outside the project
        std::string why;      // the refusal of a write says this, where one is refused
        bool midShut = false; // the second link lies in a folder its first maker cannot search
        bool savedThroughRoot = false; // another member saved the item through root's link first
    };
    const std::string home = "不能进入它所经过的文件夹 ",
                      noWrite = "它的所有者不能写入它所指的文件";
    const std::vector<Row> rows = {
        {"the folder owner's link into the follower's home", {kOwner}, To::Home, "-----", home},
        {"the folder owner's link to the follower's file in its 0755 folder",
         {kOwner},
         To::Pub,
         "+----",
         noWrite},
        {"the folder owner's link to a colleague's library item", {kOwner}, To::Lib, "+++-+", ""},
        {"the folder owner's link to its own file", {kOwner}, To::Own, "+++-+", ""},
        {"a member's link into the follower's home", {kLeaver}, To::Home, "-----", home},
        {"a member's link to the follower's file in its 0755 folder",
         {kLeaver},
         To::Pub,
         "+----",
         noWrite},
        {"a member's link to a colleague's library item", {kLeaver}, To::Lib, "+++-+", ""},
        {"a member's link to its own file", {kLeaver}, To::Own, "+++-+", ""},
        {"root's link into the follower's home", {0}, To::Home, "+++-+", ""},
        {"root's link to the follower's file in its 0755 folder", {0}, To::Pub, "+++-+", ""},
        {"root's link to a colleague's library item", {0}, To::Lib, "+++-+", ""},
        {"the follower's own link into its home", {kNext}, To::Home, "+++-+", ""},
        {"a chain of a member's and the owner's links into the follower's home",
         {kLeaver, kOwner},
         To::Home,
         "-----",
         home},
        {"a chain of a member's and the owner's links to the follower's 0755 folder",
         {kLeaver, kOwner},
         To::Pub,
         "+----",
         noWrite},
        {"a chain of a member's and the owner's links to a colleague's library item",
         {kLeaver, kOwner},
         To::Lib,
         "+++-+",
         ""},
        {"a chain whose second link lies where its first maker cannot go",
         {kLeaver, kOwner},
         To::Lib,
         "-----",
         home,
         true},
        {"the root's link, then a member's, into the follower's home",
         {0, kLeaver},
         To::Home,
         "-----",
         home},
        {"a maker the system does not know, into the follower's home",
         {kStrange},
         To::Home,
         "-----",
         "（本机不认识这个用户）"},
        {"a maker the system does not know, to a colleague's library item",
         {kStrange},
         To::Lib,
         "+----",
         noWrite},
        {"a maker the system does not know, to its own file", {kStrange}, To::Own, "+++-+", ""},
        {"the colleague's link to its item after a member's save through root's link",
         {kColleague},
         To::Lib,
         "+++-+",
         "",
         false,
         true},
        {"a named group's member's link into a library shared by the group's list",
         {kAclMember},
         To::AclLib,
         "+++-+",
         ""},
        {"a member's link into a library shared by a group it is not in",
         {kLeaver},
         To::AclLib,
         "-----",
         home},
    };
    const std::string original = "the original\n";
    bool aclChecked = false, noAcl = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &r = rows[i];
        SCOPED_TRACE(r.what);
        const fs::path base = dir / ("t" + std::to_string(i));
        const fs::path project = base / "P", mid = base / "mid";
        const uid_t last = r.makers.back();
        // where the road ends, its folder's owner, group and mode
        const std::map<To, std::tuple<const char *, uid_t, gid_t, mode_t>> ends = {
            {To::Home, {"home", kNext, kNext, 0700}},
            {To::Pub, {"pub", kNext, kNext, 0755}},
            {To::Lib, {"lib", kColleague, kGroup, 02775}},
            {To::Own, {"own", last, kGroup, 02775}},
            {To::AclLib, {"acllib", kColleague, kColleague, 0770}}};
        const auto &[endName, endOwner, endGroup, endMode] = ends.at(r.to);
        const fs::path end = base / endName, file = end / "F.JSD";
        fs::create_directories(base);
        for (const auto &[f, uid, gid, mode] :
             {std::tuple{project, kOwner, kGroup, mode_t{03775}},
              {mid, r.makers.size() > 1 ? r.makers[1] : kOwner, r.midShut ? kNext : kGroup,
               static_cast<mode_t>(r.midShut ? 0750 : 0755)},
              {end, endOwner, endGroup, endMode}}) {
            fs::create_directory(f);
            ASSERT_EQ(::chown(f.c_str(), uid, gid), 0);
            ASSERT_EQ(::chmod(f.c_str(), mode), 0);
        }
        const uid_t fileOwner = r.to == To::Home || r.to == To::Pub ? kNext : endOwner;
        WriteRaw(file, original);
        ASSERT_EQ(::chown(file.c_str(), fileOwner, endGroup), 0);
        ASSERT_EQ(::chmod(file.c_str(), r.to == To::AclLib                   ? 0660
                                        : r.to == To::Lib || r.to == To::Own ? 0664
                                                                             : 0644),
                  0);
        if (r.to == To::AclLib) {
            if (!SetAcl(end, 7, 7, 0, kAclGroup, 7) || !SetAcl(file, 6, 6, 0, kAclGroup, 6)) {
                noAcl = true;
                continue;
            }
            aclChecked = true;
        }
        if (r.savedThroughRoot) {
            // another member saves the colleague's item through root's link: it is then that
            // member's
            const fs::path q = base / "Q";
            fs::create_directory(q);
            ASSERT_EQ(::chown(q.c_str(), kOwner, kGroup), 0);
            ASSERT_EQ(::chmod(q.c_str(), 03775), 0);
            Link(file, q / "F.JSD", 0);
            ASSERT_EQ(kv_user::RunChar({kLeaver, kLeaver, {kGroup}},
                                       [&] {
                                           G_strWorkPath = q.string();
                                           KvNoteOpenedWorkDir(G_strWorkPath);
                                           return KvWriteTextFile((q / "F.JSD").string(), original)
                                                      ? '1'
                                                      : '0';
                                       }),
                      '1');
            struct stat st {};
            ASSERT_EQ(::stat(file.c_str(), &st), 0);
            ASSERT_EQ(st.st_uid, kLeaver);
        }
        // The project's links R.JSD (to the file) and N.JSD (to nothing), through mid where two
        // makers lie on the road (the second link relative).
        for (const char *n : {"R.JSD", "N.JSD"}) {
            const fs::path to = end / (n[0] == 'R' ? "F.JSD" : "N.JSD");
            if (r.makers.size() == 1) {
                Link(to, project / n, r.makers[0]);
            } else {
                Link(fs::path("..") / endName / to.filename(), mid / n, r.makers[1]);
                Link(mid / n, project / n, r.makers[0]);
            }
        }
        struct stat before {};
        ASSERT_EQ(::stat(file.c_str(), &before), 0);
        const std::map<std::string, std::string> endBefore = FilesUnder(end);
        const std::string said = kv_user::Run({kNext, kNext, {kGroup, kAclGroup}}, [&] {
            ::alarm(kPatienceSeconds);
            G_strWorkPath = project.string();
            KvNoteOpenedWorkDir(G_strWorkPath);
            const std::string rec = (project / "R.JSD").string(),
                              made = (project / "N.JSD").string();
            std::string read;
            const bool readOk = KvReadTextFile(rec, read) && read == original;
            const std::string why = KvNotWritableText(rec) + KvNotWritableText(made);
            const bool book =
                KvWriteTextFile(rec, "book\n", KvWriteKind::Book) && ReadRaw(file) == "book\n";
            const bool record = KvWriteTextFile(rec, "record\n") && ReadRaw(file) == "record\n";
            const std::string held = ReadRaw(file);
            const bool emptied = KvEmptyFileInPlace("R.JSD") || ReadRaw(file) != held;
            const bool madeOk = KvWriteTextFile(made, "new\n") && ReadRaw(end / "N.JSD") == "new\n";
            return Steps({readOk, book, record, emptied, madeOk}) + why;
        });
        ASSERT_GE(said.size(), 5u) << said;
        EXPECT_EQ(said.substr(0, 5), r.done) << said;
        EXPECT_TRUE(fs::is_symlink(project / "R.JSD"));
        if (!r.why.empty())
            EXPECT_NE(said.find(r.why), std::string::npos) << said;
        if (r.done.find('+', 1) == std::string::npos) {
            // nothing written: every file where the road ends byte for byte as before
            EXPECT_EQ(FilesUnder(end), endBefore);
            struct stat after {};
            ASSERT_EQ(::stat(file.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mtime, before.st_mtime);
        } else if (r.makers[0] != 0 && r.makers[0] != kNext) {
            // followed: the file stays its owner's, written in place
            struct stat after {};
            ASSERT_EQ(::stat(file.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_uid, before.st_uid);
        }
    }
    KvSetGroupListSource(nullptr);
    if (noAcl && !aclChecked)
        std::printf("(no access-control lists here: the shared library's rows not run)\n");
}

namespace {
// A file's access-control list in the kernel's binary form from its entries (tag, perm, id).
std::string AclBlob(const std::vector<std::array<unsigned, 3>> &entries) {
    std::string blob = {2, 0, 0, 0};
    for (const auto &e : entries)
        for (const auto &[v, n] : {std::pair{e[0], 2}, {e[1], 2}, {e[2], 4}})
            for (int i = 0; i < n; ++i)
                blob.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    return blob;
}
constexpr unsigned kNoId = 0xffffffffu;

// The exchange of the two names a test arms, run once where the walk reads a file's list; the
// after-walk hook puts them back.
fs::path g_one, g_other;
void Exchange(const fs::path &a, const fs::path &b) {
    ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
}
void ExchangeOnce() {
    if (g_one.empty())
        return;
    const fs::path a = g_one, b = g_other;
    g_one.clear();
    Exchange(a, b);
    g_swap = [a, b] { Exchange(a, b); };
}
} // namespace

// The leaver's link in the project leads to a name in the leaver's folder; between the walk's
// status of the next member's file there and its list, the leaver exchanges it with the leaver's
// own file, whose list grants the leaver write, and back before the open. The save is judged on
// the one file it would open: refused, and every file keeps its bytes. The same road to the
// leaver's own file, unexchanged, is written: the refusal is the exchange's.
TEST_F(SharedNames, AFileIsJudgedByTheListOfTheFileThenOpened) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs members of other uids";
    KvSetGroupListSource(TableGroups);
    const fs::path home = dir / "home", mdir = dir / "mdir", project = dir / "P";
    for (const auto &[f, uid, mode] : {std::tuple{home, kNext, mode_t{0700}},
                                       {mdir, kLeaver, mode_t{0777}},
                                       {project, kOwner, mode_t{03775}}}) {
        fs::create_directory(f);
        ASSERT_EQ(::chown(f.c_str(), uid, kGroup), 0);
        ASSERT_EQ(::chmod(f.c_str(), mode), 0);
    }
    const std::string theirs = "the next member's\n", leavers = "the leaver's\n";
    Make(home / "T.JSD", theirs, kNext, 0644);
    fs::create_hard_link(home / "T.JSD", mdir / "X.JSD");
    Make(mdir / "M.JSD", leavers, kLeaver, 0644);
    // the leaver's own file, its list naming the leaver; everyone may write it
    const std::string list = AclBlob({{0x01, 6, kNoId},
                                      {0x02, 6, kLeaver},
                                      {0x04, 6, kNoId},
                                      {0x10, 6, kNoId},
                                      {0x20, 6, kNoId}});
    if (::setxattr((mdir / "M.JSD").c_str(), "system.posix_acl_access", list.data(), list.size(),
                   0) != 0)
        GTEST_SKIP() << "no access-control lists here";
    Link(mdir / "X.JSD", project / "R9.JSD", kLeaver);
    const auto save = [&](bool exchange) {
        return kv_user::RunChar({kNext, kNext, {kGroup, kAclGroup}}, [&] {
            ::alarm(kPatienceSeconds);
            G_strWorkPath = project.string();
            KvNoteOpenedWorkDir(G_strWorkPath);
            if (exchange) {
                g_one = mdir / "X.JSD";
                g_other = mdir / "M.JSD";
                KvSetBeforeListHook(ExchangeOnce);
                KvSetAfterWalkHook(SwapOnce);
            }
            const bool ok = KvWriteTextFile((project / "R9.JSD").string(), "saved\n");
            KvSetBeforeListHook(nullptr);
            KvSetAfterWalkHook(nullptr);
            return ok ? '+' : '-';
        });
    };
    EXPECT_EQ(save(true), '-');
    EXPECT_EQ(ReadRaw(home / "T.JSD"), theirs);
    EXPECT_EQ(ReadRaw(mdir / "M.JSD"), leavers);
    struct stat t {
    }, x{};
    ASSERT_EQ(::stat((home / "T.JSD").c_str(), &t), 0);
    ASSERT_EQ(::stat((mdir / "X.JSD").c_str(), &x), 0);
    EXPECT_EQ(x.st_ino, t.st_ino); // put back as it was

    Exchange(mdir / "X.JSD", mdir / "M.JSD"); // the leaver's own file at the name
    EXPECT_EQ(save(false), '+');
    EXPECT_EQ(ReadRaw(mdir / "X.JSD"), "saved\n");
    EXPECT_EQ(ReadRaw(home / "T.JSD"), theirs);
    KvSetGroupListSource(nullptr);
}

// A uid the system does not know has no groups, but the list's entry naming it decides before
// the others' bits, as the kernel does; under the mask. Without such an entry: the others' bits.
TEST(AccessLists, AnUnknownUsersNamedEntryDecidesBeforeTheOthersBits) {
    KvSetGroupListSource(TableGroups);
    const auto base = [](unsigned named, unsigned mask) {
        return AclBlob({{0x01, 6, kNoId},
                        {0x02, named, kStrange},
                        {0x04, 6, kNoId},
                        {0x10, mask, kNoId},
                        {0x20, 6, kNoId}});
    };
    struct Row {
        const char *what;
        mode_t mode;
        std::string list; // "" none
        bool read, write;
    } rows[] = {
        {"named ---, others rw", 0666, base(0, 6), false, false},
        {"named rw, others none", 0660, base(6, 6), true, true},
        {"named rw under a mask r", 0660, base(6, 4), true, false},
        {"no list, others rw", 0666, "", true, true},
        {"a list naming another uid, others r", 0664,
         AclBlob({{0x01, 6, kNoId},
                  {0x02, 6, kLeaver},
                  {0x04, 6, kNoId},
                  {0x10, 6, kNoId},
                  {0x20, 4, kNoId}}),
         true, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        struct stat st {};
        st.st_uid = kLeaver;
        st.st_gid = kGroup;
        st.st_mode = S_IFREG | r.mode;
        const KvAccessAcl acl =
            r.list.empty() ? KvAccessAcl() : KvParseAccessAcl(r.list.data(), r.list.size());
        KvGroupLists groups;
        EXPECT_FALSE(groups.Known(kStrange));
        EXPECT_EQ(KvUidMay(kStrange, st, KvWant::Read, groups, acl), r.read);
        EXPECT_EQ(KvUidMay(kStrange, st, KvWant::Write, groups, acl), r.write);
    }
    KvSetGroupListSource(nullptr);
}

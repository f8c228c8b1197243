// A member run checks its item's files before it starts and tells a write that fails: nothing is
// touched when one cannot be written, and a failed write leaves no file of an older run beside the
// new ones and no pane showing one.
#include "members/slab.h"
#include "members/ui/doorframe_dlg.h"
#include "members/ui/section_dlgs.h"
#include "members/ui/slab_dlgs.h"
#include "members/ui/wall_dlgs.h"

#include "app/bbview_kv.h"
#include "app/cxview_kv.h"
#include "corekit.h"
#include "services/messagebox.h"
#include "tests/members/ui/member_ui.h"
#include "tests/support/dir_bytes.h"
#include "tests/support/file_seam.h"
#include "tests/support/item_buttons.h"
#include "tests/support/other_user.h"
#include "tests/support/planted_entry.h"
#include "tests/support/shared_file.h"
#include "tests/support/tmpdir.h"
#include "tests/support/work_dir.h"
#include "winapi.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace kvui;

namespace {

// One item in its dialog: a first run with the values given, then `field`
// typed as `value` for the run under test.
struct ItemRun {
    std::unique_ptr<CJsBaseData> record;
    std::unique_ptr<QDialog> dialog; // destroyed before the record
    std::function<int()> compute;
    int field = 0;
};

template <class Dlg, class Rec> ItemRun MakeRun(Rec rec, int field) {
    ItemRun run;
    auto *r = new Rec(std::move(rec));
    run.record.reset(r);
    r->SetFileName("&KV_0005");
    auto *d = new Dlg;
    run.dialog.reset(d);
    d->m_pRecord = r;
    d->BeginRun();
    run.compute = [d] { return d->OnCompute(); };
    run.field = field;
    return run;
}

struct Item {
    const char *name;
    std::function<ItemRun()> make;
    const char *newValue; // typed into the run's field for the run under test
};

// The slab's field 1103 and the others' 924 are the thickness or the section height.
const Item kItems[] = {
    {"roof slab", [] { return MakeRun<CBOXSXBJS>(RoofSlab(), 1103); }, "250"},
    {"roof slab, no design", [] { return MakeRun<CBOXSXBJS>(RoofSlab(), 1103); }, "20"},
    {"wall", [] { return MakeRun<CBOXQJMJS>(OuterWall(), 924); }, "250"},
    {"inner wall", [] { return MakeRun<CBOXNQJS>(OuterWall(), 924); }, "250"},
    {"beam section", [] { return MakeRun<CBOXLJMJS>(BEAM_JS_STRUCT(), 924); }, "550"},
    {"door-frame wall", [] { return MakeRun<CBOXMKQJS>(DoorFrameWall(0), 924); }, "650"},
};

class MemberRunFiles : public MemberUiTest {
  protected:
    MemberRunFiles() : MemberUiTest("kv_member_run_") {}

    struct ItemFiles {
        std::string book, drawing, data;
    };
    static ItemFiles FilesOf(const CJsBaseData &r) {
        return {KvResolvePath(G_strWorkPath + r.GetRtfFileName(0)),
                KvResolvePath(G_strWorkPath + r.GetDxfFileName(0)),
                KvResolvePath(G_strWorkPath + r.m_strFileName + ".dat")};
    }
    static std::string Bytes(const std::string &path) {
        std::string b;
        return KvReadBinaryFile(path, b) ? b : std::string("<none>");
    }
    static void Type(ItemRun &run, const char *text) {
        E(run.dialog.get(), run.field)->setText(QString::fromUtf8(text));
    }
    static bool Told(const KvScriptedResponder &r, const std::string &what,
                     const std::string &path) {
        for (const KvQuestion &q : r.questions)
            if (q.text.find(what) != std::string::npos && q.text.find(path) != std::string::npos)
                return true;
        return false;
    }

    CCxView_KV cx_;
    CBbView_KV bb_;
    kv_seam::Scope seam_;
};

TEST_F(MemberRunFiles, UnwritableFileStopsTheRunWithNothingChanged) {
    for (const Item &item : kItems)
        for (const int target : {0, 1, 2}) { // book, drawing, data file
            SCOPED_TRACE(std::string(item.name) + " / file " + std::to_string(target));
            kv_seam::Reset();
            ItemRun run = item.make();
            ASSERT_EQ(run.compute(), 1);
            const ItemFiles f = FilesOf(*run.record);
            const std::vector<std::string> paths = {f.book, f.drawing, f.data};
            std::vector<std::string> before;
            for (const std::string &p : paths)
                before.push_back(Bytes(p));
            ASSERT_NE(before[0], "<none>");
            ASSERT_NE(before[1], "<none>");

            Type(run, item.newValue);
            kv_seam::DenyWrite(paths[target]);
            KvScriptedResponder person;
            EXPECT_EQ(run.compute(), 0);
            ASSERT_EQ(person.questions.size(), 1u);
            EXPECT_NE(person.questions[0].text.find(paths[target]), std::string::npos)
                << person.questions[0].text;
            EXPECT_NE(person.questions[0].text.find(kKvRunNotStarted), std::string::npos);
            for (size_t i = 0; i < before.size(); ++i)
                EXPECT_TRUE(Bytes(paths[i]) == before[i]) << paths[i]; // none removed or rewritten
            EXPECT_EQ(E(run.dialog.get(), run.field)->text().toStdString(), item.newValue);
        }
}

// Every write of the run fails from the n-th on (disk full): each of the item's book and
// drawing is this run's or gone, a pane never shows a file that is gone, and whatever is not
// this run's is told.
TEST_F(MemberRunFiles, FailureFromTheNthWriteLeavesNoOlderFileAndIsTold) {
    for (const Item &item : kItems) {
        if (std::string(item.newValue) == "20")
            continue; // a run without results writes only its data file
        // The writes of one run of the new values.
        int writes = 0;
        {
            ItemRun run = item.make();
            ASSERT_EQ(run.compute(), 1) << item.name;
            Type(run, item.newValue);
            kv_seam::Reset();
            ASSERT_EQ(run.compute(), 1) << item.name;
            writes = kv_seam::WritesSeen();
        }
        ASSERT_GT(writes, 2) << item.name;
        for (int n = 1; n <= writes; ++n) {
            SCOPED_TRACE(std::string(item.name) + " / write " + std::to_string(n));
            kv_seam::Reset();
            ItemRun run = item.make();
            ASSERT_EQ(run.compute(), 1);
            const ItemFiles f = FilesOf(*run.record);
            const std::string oldBook = Bytes(f.book), oldDrawing = Bytes(f.drawing),
                              oldData = Bytes(f.data);

            Type(run, item.newValue);
            kv_seam::FailWriteFrom(n);
            KvScriptedResponder person;
            EXPECT_EQ(run.compute(), 0);
            kv_seam::Reset();
            EXPECT_FALSE(person.questions.empty());

            const std::string book = Bytes(f.book), drawing = Bytes(f.drawing);
            EXPECT_TRUE(book != oldBook) << "the older run's book is left";
            EXPECT_TRUE(drawing != oldDrawing) << "the older run's drawing is left";
            if (book == "<none>") {
                EXPECT_TRUE(bb_.toPlainText().isEmpty());
                EXPECT_TRUE(Told(person, kKvRunFileWriteFailed, f.book));
            }
            if (drawing == "<none>") {
                EXPECT_EQ(cx_.GetDxf(), nullptr);
                EXPECT_TRUE(Told(person, kKvRunFileWriteFailed, f.drawing));
            }
            if (Bytes(f.data) == oldData) {
                EXPECT_TRUE(Told(person, kKvRunFileWriteFailed, f.data));
            }
        }
    }
}

// The drawing's write fails (the n-th replacement of the run, the book's and the data file's go
// through): the book of the new run holds no picture of the older drawing, only the place of a
// missing one, and the older drawing is gone.
TEST_F(MemberRunFiles, ABookNeverShowsTheOlderRunsDrawing) {
    for (const Item &item : kItems) {
        if (std::string(item.newValue) == "20")
            continue; // a run without results writes no drawing
        int renames = 0;
        {
            ItemRun run = item.make();
            ASSERT_EQ(run.compute(), 1) << item.name;
            Type(run, item.newValue);
            kv_seam::Reset();
            ASSERT_EQ(run.compute(), 1) << item.name;
            renames = kv_seam::RenamesSeen();
        }
        bool hit = false;
        for (int n = 1; n <= renames; ++n) {
            SCOPED_TRACE(std::string(item.name) + " / rename " + std::to_string(n));
            kv_seam::Reset();
            ItemRun run = item.make();
            ASSERT_EQ(run.compute(), 1);
            const ItemFiles f = FilesOf(*run.record);
            const std::string oldDrawing = Bytes(f.drawing), oldData = Bytes(f.data);

            Type(run, item.newValue);
            kv_seam::FailRename(n);
            KvScriptedResponder person;
            run.compute();
            kv_seam::Reset();
            if (Bytes(f.data) == oldData)
                continue; // the data file's: the whole run failed (RunFailed tests)
            const std::string drawing = Bytes(f.drawing);
            if (drawing != oldDrawing && drawing != "<none>")
                continue; // this failure was not the drawing's
            hit = true;
            EXPECT_EQ(drawing, "<none>");
            EXPECT_TRUE(Told(person, kKvRunFileWriteFailed, f.drawing));
            const std::string book = Bytes(f.book);
            ASSERT_NE(book, "<none>");
            EXPECT_EQ(book.find("\\pngblip"), std::string::npos);
            EXPECT_TRUE(bb_.toPlainText().contains(QStringLiteral("[图形文件不存在:")))
                << bb_.toPlainText().toStdString();
        }
        EXPECT_TRUE(hit) << item.name;
    }
}

// The data file is the run's last replacement, and it fails (a disk that fills after the book and
// drawing went through): no book or drawing of the run stands beside the older data, no pane shows
// one, and the box names the data file and says nothing of the run was saved.
TEST_F(MemberRunFiles, ADataFileFailingAtTheRunsEndLeavesNoNewBookBesideTheOlderData) {
    for (const Item &item : kItems) {
        if (std::string(item.newValue) == "20")
            continue;
        SCOPED_TRACE(item.name);
        kv_seam::Reset();
        int renames = 0;
        {
            ItemRun run = item.make();
            ASSERT_EQ(run.compute(), 1);
            Type(run, item.newValue);
            kv_seam::Reset();
            ASSERT_EQ(run.compute(), 1);
            renames = kv_seam::RenamesSeen();
        }
        ItemRun run = item.make();
        ASSERT_EQ(run.compute(), 1);
        const ItemFiles f = FilesOf(*run.record);
        const std::string oldData = Bytes(f.data);
        Type(run, item.newValue);
        kv_seam::Reset();
        kv_seam::FailRename(renames);
        KvScriptedResponder person;
        EXPECT_EQ(run.compute(), 0);
        kv_seam::Reset();
        EXPECT_EQ(Bytes(f.data), oldData);
        EXPECT_EQ(Bytes(f.book), "<none>");
        EXPECT_EQ(Bytes(f.drawing), "<none>");
        EXPECT_TRUE(bb_.toPlainText().isEmpty());
        EXPECT_EQ(cx_.GetDxf(), nullptr);
        EXPECT_TRUE(Told(person, "本次计算的结果没有保存", f.data));
    }
}

// What the dialog's message pane shows, one line a paragraph or list entry.
QString PaneText(QDialog *d) {
    if (auto *door = dynamic_cast<CBOXMKQJS *>(d))
        return door->MessagePane()->toPlainText();
    QListWidget *list = nullptr;
    if (auto *slab = dynamic_cast<CBOXSXBJS *>(d))
        list = slab->MessageList();
    else if (auto *wall = dynamic_cast<CWallDlgBase *>(d))
        list = wall->MessageList();
    else if (auto *section = dynamic_cast<CSectionDlgBase *>(d))
        list = section->MessageList();
    QStringList lines;
    for (int i = 0; list && i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines.join(QLatin1Char('\n'));
}

// The run's own Message.Box is not written (a disk that fills, or a directory in its place): the
// pane lists none of the earlier run's steps still in the file.
TEST_F(MemberRunFiles, AMessageBoxNotWrittenListsNoEarlierSteps) {
    const struct {
        const char *name;
        bool directory; // in place of the run's own file
    } cases[] = {{"disk full", false}, {"a directory in its place", true}};
    for (const auto &c : cases)
        for (const Item &item : kItems) {
            if (std::string(item.newValue) == "20")
                continue;
            SCOPED_TRACE(std::string(c.name) + " / " + item.name);
            kv_seam::Reset();
            ItemRun run = item.make();
            ASSERT_EQ(run.compute(), 1);
            const std::filesystem::path own = MessageBoxPath();
            const QString earlier = PaneText(run.dialog.get());
            ASSERT_FALSE(earlier.isEmpty());
            Type(run, item.newValue);
            std::optional<KvPlantedEntry> blocked;
            if (c.directory)
                blocked.emplace(own, true, "");
            else
                kv_seam::FailWriteFrom(1); // the run's first write: Message.Box
            KvScriptedResponder person;
            run.compute();
            kv_seam::Reset();
            const QString shown = PaneText(run.dialog.get());
            for (const QString &line : earlier.split(QLatin1Char('\n'))) {
                if (!line.trimmed().isEmpty()) {
                    EXPECT_FALSE(shown.contains(line)) << line.toStdString();
                }
            }
            EXPECT_TRUE(Told(person, "不能写入", own.string()));
        }
}

// Another member's Message.Box in the project (0644, theirs), or one this user cannot write (a
// directory stands in, as the tests run as root): the run is not refused, goes on without a box,
// its pane (slab, wall and section lists, the door frame's text) shows this run's own steps, and
// the project's entry is as it was.
TEST_F(MemberRunFiles, AnotherUsersMessageBoxLetsTheRunThrough) {
    for (const bool directory : {false, true})
        for (const Item &item : kItems) {
            if (std::string(item.newValue) == "20")
                continue;
            SCOPED_TRACE(std::string(directory ? "a directory / " : "another user's / ") +
                         item.name);
            kv_seam::Reset();
            ItemRun run = item.make();
            ASSERT_EQ(run.compute(), 1);
            const QString own = PaneText(run.dialog.get());
            ASSERT_FALSE(own.isEmpty());
            const std::string box = G_strWorkPath + "Message.Box";
            const KvPlantedEntry theirs(box, directory, "another user's steps\n");
            if (!directory)
                kv_seam::MakeForeign(box);
            KvScriptedResponder person;
            EXPECT_EQ(run.compute(), 1);
            EXPECT_TRUE(person.questions.empty());
            EXPECT_EQ(PaneText(run.dialog.get()), own);
            EXPECT_TRUE(theirs.Kept());
            kv_seam::Reset();
        }
}

// A book and drawing reached through links to another directory: a run writes through the links,
// and a run without results (no design) removes the links, never the files they lead to.
TEST_F(MemberRunFiles, LinkedResultsAreWrittenThroughTheirLinksAndRemovedAsLinks) {
    namespace fs = std::filesystem;
    ItemRun run = kItems[0].make();
    ASSERT_EQ(run.compute(), 1);
    const ItemFiles f = FilesOf(*run.record);
    const std::string book = kv_shared::LinkFromElsewhere(f.book, G_strWorkPath + "shared");
    const std::string drawing = kv_shared::LinkFromElsewhere(f.drawing, G_strWorkPath + "shared");
    const std::string oldBook = Bytes(book), oldDrawing = Bytes(drawing);
    Type(run, "250");
    ASSERT_EQ(run.compute(), 1);
    EXPECT_TRUE(Bytes(book) != oldBook);
    EXPECT_TRUE(Bytes(drawing) != oldDrawing);
    Type(run, "20"); // no section to design
    KvScriptedResponder person;
    const std::string lastBook = Bytes(book), lastDrawing = Bytes(drawing);
    run.compute();
    EXPECT_EQ(Bytes(book), lastBook);
    EXPECT_EQ(Bytes(drawing), lastDrawing);
    EXPECT_FALSE(fs::exists(fs::symlink_status(f.book)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(f.drawing)));
}

// A book's part ("<book>_tmp") lying beside the book that this run did not write: another member's
// file, another member's link to their own file, and one of this user's from before. The run
// neither reads it into the book nor removes or empties it, nor troubles the user with it; the book
// is made without it. A part the run itself wrote (in its private folder) is joined and goes.
TEST_F(MemberRunFiles, ABooksPartIsJoinedOnlyWhereThisRunWroteIt) {
    namespace fs = std::filesystem;
    constexpr uid_t kColleague = kv_seam::kForeignId;
    const std::string theirs = "{\\rtf1\\ansi THEIR PART TEXT\\par\n}";
    const struct {
        const char *name;
        uid_t owner; // of the part, and of the link where there is one
        bool link;
    } rows[] = {
        {"another member's part", kColleague, false},
        {"another member's link", kColleague, true},
        {"this user's own part from before", ::geteuid(), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.owner != ::geteuid() && ::geteuid() != 0)
            continue; // another member's files are made as root
        kv_seam::Reset();
        ItemRun run = kItems[0].make();
        ASSERT_EQ(run.compute(), 1);
        const ItemFiles f = FilesOf(*run.record);
        const std::string part = f.book + "_tmp", target = G_strWorkPath + "their_part.rtf";
        fs::remove(part);
        WriteRaw(row.link ? target : part, theirs);
        ASSERT_EQ(::chown((row.link ? target : part).c_str(), row.owner, row.owner), 0);
        ASSERT_EQ(::chmod((row.link ? target : part).c_str(), 0664), 0);
        if (row.link) {
            fs::create_symlink(target, part);
            ASSERT_EQ(::lchown(part.c_str(), row.owner, row.owner), 0);
        }
        Type(run, "250");
        KvScriptedResponder person;
        EXPECT_EQ(run.compute(), 1);

        // The book is this run's, made without the part.
        std::string book;
        ASSERT_TRUE(KvReadBinaryFile(f.book, book));
        EXPECT_EQ(book.rfind("{\\rtf", 0), 0u);
        EXPECT_NE(bb_.toPlainText().indexOf(QStringLiteral("[ 内力配筋 ]")), -1);
        EXPECT_EQ(bb_.toPlainText().indexOf(QStringLiteral("THEIR PART TEXT")), -1);
        EXPECT_EQ(RtfParse(book).PlainText().find("THEIR PART TEXT"), std::string::npos);
        // The part is as it was.
        EXPECT_EQ(fs::is_symlink(part), row.link);
        EXPECT_EQ(ReadRaw(row.link ? target : part), theirs);
        // A file of a name no run writes is not this run's business: no box names it.
        for (const KvQuestion &q : person.questions)
            EXPECT_EQ(q.text.find(part), std::string::npos) << q.text;
        fs::remove(part);
        fs::remove(target);
    }

    // The run's own part (the slab's edge-shear check) is joined, and goes.
    ItemRun run = kItems[0].make();
    auto &slab = static_cast<BAN_JS_STRUCT &>(*run.record);
    ASSERT_EQ(run.compute(), 1);
    KvRunFiles files(slab, ItemDataPath(slab.m_strFileName));
    const std::string part = FilesOf(slab).book + "_tmp";
    KvScriptedResponder person;
    ASSERT_EQ(WriteMemberResults(slab, files,
                                 [&](FILE *fp, CBase_SGT *pen) {
                                     WriteSlabResults(slab, fp, pen);
                                     WriteSlabShearCheck(slab);
                                 }),
              1);
    std::string book;
    ASSERT_TRUE(KvReadBinaryFile(FilesOf(slab).book, book));
    EXPECT_NE(RtfParse(book).PlainText().find("[ 抗剪验算 ]"), std::string::npos);
    EXPECT_FALSE(fs::exists(fs::symlink_status(part)));
    EXPECT_FALSE(fs::exists(BookPartPath(slab))); // joined, and gone from the private folder
    EXPECT_EQ(SaveMemberRun(slab, files), 1);
    EXPECT_TRUE(person.questions.empty());
}

// The member commands of a run's private folder: roof slab (顶板), floor slab (楼板), a wall, a
// section and the door-frame wall.
BAN_JS_STRUCT FloorSlab() {
    BAN_JS_STRUCT r = RoofSlab();
    r.m_nKind = 1;
    return r;
}
const Item kPrivateFolderItems[] = {
    {"roof slab", [] { return MakeRun<CBOXSXBJS>(RoofSlab(), 1103); }, "250"},
    {"floor slab", [] { return MakeRun<CBOXSXBJS>(FloorSlab(), 1103); }, "250"},
    {"wall", [] { return MakeRun<CBOXQJMJS>(OuterWall(), 924); }, "250"},
    {"beam section", [] { return MakeRun<CBOXLJMJS>(BEAM_JS_STRUCT(), 924); }, "550"},
    {"door-frame wall", [] { return MakeRun<CBOXMKQJS>(DoorFrameWall(0), 924); }, "650"},
};

// A run needs no usable TMPDIR: where it names a missing folder, or one this user may not write
// (root's 0755 folder, the run done by a child of another uid, as root would write a 0555 one),
// the run makes its private folder in /tmp and writes the book a run with a usable one writes,
// and no box troubles the user.
TEST_F(MemberRunFiles, ARunNeedsNoUsableTmpdir) {
    namespace fs = std::filesystem;
    const kv_tmpdir::Folders folders(dir);
    const fs::path &missing = folders.missing, &roots = folders.roots, &member = folders.member;
    for (const Item &item : kPrivateFolderItems) {
        SCOPED_TRACE(item.name);
        kv_seam::Reset();
        std::string usable, book;
        {
            ItemRun run = item.make();
            ASSERT_EQ(run.compute(), 1);
            book = FilesOf(*run.record).book;
            usable = Bytes(book);
        }
        ASSERT_EQ(usable.rfind("{\\rtf", 0), 0u);
        {
            SCOPED_TRACE("TMPDIR names a missing folder");
            const kv_tmpdir::Env env(missing.string());
            fs::remove(book);
            ItemRun run = item.make();
            KvScriptedResponder person;
            EXPECT_EQ(run.compute(), 1);
            EXPECT_TRUE(person.questions.empty());
            EXPECT_TRUE(Bytes(book) == usable);
            EXPECT_EQ(fs::path(KvPrivateScratchPath("x")).parent_path().parent_path(), "/tmp");
        }
        if (::geteuid() != 0)
            continue; // another uid's child is made as root
        SCOPED_TRACE("TMPDIR names a folder this user may not write");
        const std::string said = kv_user::Run({kv_seam::kForeignId, kv_seam::kForeignId, {}}, [&] {
            G_strWorkPath = member.string() + "/";
            const kv_tmpdir::Env env(roots.string());
            ItemRun run = item.make();
            KvScriptedResponder person;
            const int done = run.compute();
            const std::string own = fs::path(KvPrivateScratchPath("x")).parent_path();
            return std::to_string(done) + " " + std::to_string(person.questions.size()) + " " +
                   own.substr(0, own.rfind('/')) + "\n" + Bytes(FilesOf(*run.record).book);
        });
        EXPECT_TRUE(said == "1 0 /tmp\n" + usable) << said.substr(0, 200);
        EXPECT_TRUE(fs::is_empty(roots));
    }
}

// With no folder at all for the private one (every mkdtemp fails), a run stops before its first
// write: one box names each folder tried with its cause, the data is not blamed, and no file
// changes.
TEST_F(MemberRunFiles, WithNoPrivateFolderTheRunStopsBeforeItsFirstWriteNamingTheFolders) {
    namespace fs = std::filesystem;
    const fs::path missing = dir / "no such folder";
    for (const Item &item : kPrivateFolderItems) {
        SCOPED_TRACE(item.name);
        kv_seam::Reset();
        ItemRun run = item.make();
        ASSERT_EQ(run.compute(), 1);
        Type(run, item.newValue);
        const auto before = DirBytes(dir);
        const kv_tmpdir::Env env(missing.string());
        const kv_tmpdir::Unusable none;
        KvScriptedResponder person;
        EXPECT_EQ(run.compute(), 0);
        ASSERT_EQ(person.questions.size(), 1u);
        const std::string &text = person.questions[0].text;
        kv_tmpdir::ExpectNamesEveryFolder(text, missing.string());
        EXPECT_NE(text.find("磁盘已满"), std::string::npos) << text;
        EXPECT_NE(text.find(kKvRunNotStarted), std::string::npos) << text;
        EXPECT_EQ(text.find("不能写入:\n\n"), std::string::npos) << text; // no file without a name
        EXPECT_TRUE(DirBytes(dir) == before);
    }
}

// A run whose Message.Box cannot be made computed nothing: it writes no book or drawing under the
// box that says so, and the earlier run's are not left to pass for this one's.
TEST_F(MemberRunFiles, ARunThatComputedNothingLeavesNoBook) {
    for (const Item &item : kPrivateFolderItems) {
        SCOPED_TRACE(item.name);
        kv_seam::Reset();
        ItemRun run = item.make();
        ASSERT_EQ(run.compute(), 1);
        const ItemFiles files = FilesOf(*run.record);
        ASSERT_TRUE(std::filesystem::exists(files.book));
        const KvPlantedEntry blocked(MessageBoxPath(), true, "");
        KvScriptedResponder person;
        EXPECT_EQ(run.compute(), 0);
        EXPECT_TRUE(Told(person, "本次计算未进行", MessageBoxPath()));
        EXPECT_FALSE(std::filesystem::exists(files.book)) << Bytes(files.book).substr(0, 200);
        EXPECT_FALSE(std::filesystem::exists(files.drawing));
    }
}

// A run whose Message.Box cannot be made (a directory in its place) was stopped by that file,
// told by name: no second box blames the data. A calculation that itself fails still does.
TEST_F(MemberRunFiles, OnlyACalculationThatFailedBlamesTheData) {
    for (const Item &item : kPrivateFolderItems) {
        SCOPED_TRACE(item.name);
        kv_seam::Reset();
        ItemRun run = item.make();
        ASSERT_EQ(run.compute(), 1);
        const KvPlantedEntry blocked(MessageBoxPath(), true, "");
        KvScriptedResponder person;
        run.compute();
        ASSERT_FALSE(person.questions.empty());
        for (const KvQuestion &q : person.questions)
            EXPECT_EQ(q.text.find("请检查数据"), std::string::npos) << q.text;
        EXPECT_TRUE(Told(person, "不能写入", MessageBoxPath()));
    }
    ItemRun slab = kPrivateFolderItems[0].make();
    Type(slab, "20"); // a cover beyond half the thickness: the design stops
    KvScriptedResponder person;
    EXPECT_EQ(slab.compute(), 0);
    ASSERT_EQ(person.questions.size(), 1u);
    EXPECT_EQ(person.questions[0].text, "计算出错, 没有计算结果, 请检查数据 !");
}

// The roof slab's record removed while its dialog is open, after a refused run: the next refusal
// says so, every button its next step names ("按 X") is one the dialog has, and the step followed
// without a run (返回, then 是 to the save question) writes the record anew with the values typed.
TEST_F(MemberRunFiles, ARecordRemovedWhileItsDialogIsOpenIsWrittenByTheButtonsTheBoxNames) {
    G_ShellState.projectMode = true;
    ItemRun run = kItems[0].make();
    ASSERT_EQ(run.compute(), 1);
    const ItemFiles f = FilesOf(*run.record);
    Type(run, "250");
    kv_seam::DenyWrite(f.book);
    {
        KvScriptedResponder person;
        ASSERT_EQ(run.compute(), 0); // refused while the record is there
    }
    ASSERT_EQ(::unlink(f.data.c_str()), 0);
    KvScriptedResponder person;
    ASSERT_EQ(run.compute(), 0);
    ASSERT_EQ(person.questions.size(), 1u);
    const std::string said = person.questions[0].text;
    EXPECT_NE(said.find("以下数据文件在上一次拒绝计算之后已被删除，现在不在本工程中:\n    " +
                        f.data + "\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("保存，"), std::string::npos) << said; // no button of that name
    const std::set<std::string> named = kv_item_buttons::Named(said),
                                own = kv_item_buttons::Own(run.dialog.get());
    EXPECT_EQ(named, (std::set<std::string>{"计算", "返回"})) << said;
    for (const std::string &button : named)
        EXPECT_EQ(own.count(button), 1u) << button << "\n" << said;
    EXPECT_NE(said.find("请按 计算；不计算时，请按 返回，在问是否保存时答 是。"), std::string::npos)
        << said;

    // Followed without a run: 返回, and 是 to the question.
    person.Answer(IDYES);
    Click(run.dialog.get(), CSlabDlgBase::IDC_OK);
    ASSERT_EQ(person.questions.size(), 2u);
    EXPECT_EQ(person.questions[1].text, kAskSaveChangesText);
    BAN_JS_STRUCT written;
    ASSERT_TRUE(written.LoadData(f.data.c_str()));
    EXPECT_EQ(written.m_nT, 250);
}

} // namespace

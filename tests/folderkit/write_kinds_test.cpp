// Each write kind must keep its promise: records are synced, books, drawings
// and exchange files are never seen half-written even when the writer is
// killed, and scratch files are written in place without a sync.
#include "../support/file_seam.h"
#include "../support/fsync_count.h"
#include "../support/work_dir.h"
#include "corekit.h"
#include "folderkit/write_kind.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class WriteKindsTest : public KvWorkDirTest {
  protected:
    WriteKindsTest() : KvWorkDirTest("kv_wkinds_") {}
    int EntryCount() const {
        return static_cast<int>(std::distance(fs::directory_iterator(dir), {}));
    }
};

ino_t InodeOf(const fs::path &p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

struct KindCase {
    const char *name;
    KvWriteKind kind;
    int fsyncs;    // per file written
    bool replaces; // a new file takes the old one's place (a temporary file renamed)
};
const KindCase kKinds[] = {
    {"record", KvWriteKind::Record, 1, true},
    {"book", KvWriteKind::Book, 0, true},
    {"exchange", KvWriteKind::Exchange, 0, true},
    {"scratch", KvWriteKind::Scratch, 0, false},
};

} // namespace

TEST_F(WriteKindsTest, EachKindSyncsAndReplacesAsItsPolicySays) {
    for (const KindCase &c : kKinds) {
        const fs::path target = dir / (std::string(c.name) + ".TXT");
        WriteRaw(target, "old contents, longer than the new\n");
        const ino_t before = InodeOf(target);
        const long synced = KvSyncCount();
        FILE *fp = KvFopen(target.string(), "wt", c.kind);
        ASSERT_NE(fp, nullptr) << c.name;
        std::fputs("配筋\n", fp);
        ASSERT_EQ(std::fclose(fp), 0) << c.name;
        EXPECT_EQ(ReadRaw(target), "\xC5\xE4\xBD\xEE\n") << c.name; // GBK, shorter file cut
        EXPECT_EQ(KvSyncCount() - synced, c.fsyncs) << c.name;
        EXPECT_EQ(InodeOf(target) != before, c.replaces) << c.name;
    }
    EXPECT_EQ(EntryCount(), 4); // no temporary file left
}

// The whole-file helpers, open_file and the book writers pass the kind on; no
// kind named is a record (for the RTF writer a book).
TEST_F(WriteKindsTest, HelpersPassTheKindOnAndDefaultToRecord) {
    struct Call {
        const char *name;
        int fsyncs;
        bool replaces;
        bool (*write)(const std::string &path);
    } const calls[] = {
        {"text, no kind", 1, true, [](const std::string &p) { return KvWriteTextFile(p, "a\n"); }},
        {"binary, book", 0, true,
         [](const std::string &p) { return KvWriteBinaryFile(p, "a", KvWriteKind::Book); }},
        {"text, scratch", 0, false,
         [](const std::string &p) { return KvWriteTextFile(p, "a\n", KvWriteKind::Scratch); }},
        {"open_file, scratch", 0, false,
         [](const std::string &p) {
             FILE *fp = open_file(fs::path(p).filename().c_str(), "wt", KvWriteKind::Scratch);
             --JS_OpenFileNum;
             return fp && std::fputs("a\n", fp) >= 0 && std::fclose(fp) == 0;
         }},
        {"RTF book", 0, true,
         [](const std::string &p) {
             CRTF rtf;
             return rtf.Open(p.c_str()) && rtf.InsertText("a\n") && rtf.Close();
         }},
        {"RTF scratch", 0, false,
         [](const std::string &p) {
             CRTF rtf;
             return rtf.Open(p.c_str(), KvWriteKind::Scratch) && rtf.InsertText("a\n") &&
                    rtf.Close();
         }},
        {"DXF drawing", 0, true,
         [](const std::string &p) {
             DXF d;
             d.New_MemDxf();
             d.Write_Line(0, 0, 0, 1, 1, 0, 0, nullptr, nullptr, nullptr);
             return d.Write_MemDxf_To_File(p.c_str()) == 1;
         }},
    };
    const fs::path target = dir / "F.OUT";
    for (const Call &c : calls) {
        WriteRaw(target, "old");
        const ino_t before = InodeOf(target);
        const long synced = KvSyncCount();
        ASSERT_TRUE(c.write(target.string())) << c.name;
        EXPECT_EQ(KvSyncCount() - synced, c.fsyncs) << c.name;
        EXPECT_EQ(InodeOf(target) != before, c.replaces) << c.name;
    }
}

// A scratch file that cannot be written fails at the open, as the others do,
// and a read-only one is left alone.
TEST_F(WriteKindsTest, ScratchFileThatCannotBeWrittenFailsAtTheOpen) {
    EXPECT_EQ(KvFopen((dir / "no_dir" / "Message.Box").string(), "wt", KvWriteKind::Scratch),
              nullptr);
    fs::create_directory(dir / "Prompt.txt");
    EXPECT_EQ(KvFopen((dir / "Prompt.txt").string(), "w", KvWriteKind::Scratch), nullptr);
    if (::geteuid() != 0) { // root writes whatever the permissions say
        WriteRaw(dir / "ro.txt", "keep");
        fs::permissions(dir / "ro.txt", fs::perms::owner_read);
        EXPECT_EQ(KvFopen((dir / "ro.txt").string(), "w", KvWriteKind::Scratch), nullptr);
        EXPECT_EQ(ReadRaw(dir / "ro.txt"), "keep");
    }
}

// A writer killed (SIGKILL) while the bytes of a large file go out: a record,
// a book and an exchange file are the old file, whole; the same save left to
// finish gives the new one.
TEST_F(WriteKindsTest, KillDuringASaveLeavesTheOldFileOrTheNewOneNeverHalf) {
    const std::string oldBytes(64 << 10, 'o');
    const std::string newBytes(1 << 20, 'n');
    for (const KindCase &c : kKinds) {
        if (!c.replaces)
            continue;
        for (const long long killAt : {0LL, 300LL << 10, -1LL}) { // -1: not killed
            const fs::path target = dir / (std::string(c.name) + ".DAT");
            WriteRaw(target, oldBytes);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                kv_seam::KillAfterBytes(killAt);
                const bool ok = KvWriteBinaryFile(target.string(), newBytes, c.kind);
                ::_exit(ok ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            if (killAt < 0) {
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name;
                EXPECT_TRUE(ReadRaw(target) == newBytes) << c.name << ": not the new file";
            } else {
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                    << c.name << " " << killAt;
                EXPECT_TRUE(ReadRaw(target) == oldBytes) << c.name << " killed at " << killAt;
            }
            // The next opening clears what the killed one left.
            ASSERT_TRUE(KvWriteBinaryFile(target.string(), "x", c.kind));
            EXPECT_TRUE(KvRestoreInPlaceBackups(dir.string()).left.empty());
            fs::remove(target);
        }
        EXPECT_EQ(EntryCount(), 0) << c.name;
    }
}

// A record written in place keeps its old bytes beside it first; where the
// folder's sync after placing that copy fails, the copy might not outlive a
// crash, so the record is refused untouched and the copy goes. A file system
// that cannot sync a directory at all (EINVAL) still takes the write.
TEST_F(WriteKindsTest, AFailedFolderSyncUnderAnInPlaceCopyRefusesTheRecord) {
    const struct {
        int err;
        bool written;
    } rows[] = {{EIO, false}, {EINVAL, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.err);
        const fs::path record = dir / "STRUC.DAT";
        WriteRaw(record, "old record\n");
        kv_seam::Scope seam;
        kv_seam::KeepFromReplacing(record.string());
        KvFailDirSyncs(row.err);
        const bool ok = KvWriteTextFile(record.string(), "new record\n", KvWriteKind::Record);
        KvFailDirSyncs(0);
        EXPECT_EQ(ok, row.written);
        EXPECT_EQ(ReadRaw(record), row.written ? "new record\n" : "old record\n");
        EXPECT_EQ(EntryCount(), 1); // no copy left beside it
    }
}

// A copy put back at the opening is gone from its folder only once the
// folder is synced: where that sync fails the copy is named, the record
// holding its old bytes; a file system that cannot sync a directory says
// nothing.
TEST_F(WriteKindsTest, AFailedFolderSyncAfterAPutBackIsTold) {
    for (const int err : {EIO, EINVAL}) {
        SCOPED_TRACE(err);
        const fs::path record = dir / "STRUC.DAT";
        WriteRaw(record, "half a new rec");
        KvInPlaceBackup copy;
        copy.name = "STRUC.DAT";
        struct stat st {};
        ASSERT_EQ(::stat(record.c_str(), &st), 0);
        copy.ino = st.st_ino;
        copy.bytes = "old record\n";
        WriteRaw(dir / (".STRUC.DAT.kvold" + std::to_string(::geteuid())),
                 KvInPlaceBackupContent(copy));
        KvFailDirSyncs(err);
        const std::string said = KvRestoreInPlaceBackups(dir.string()).Text();
        KvFailDirSyncs(0);
        EXPECT_EQ(ReadRaw(record), "old record\n");
        EXPECT_EQ(EntryCount(), 1);
        if (err == EIO)
            EXPECT_NE(said.find("文件“" + record.string() + "”，已经放回，但文件夹没能同步"),
                      std::string::npos)
                << said;
        else
            EXPECT_EQ(said, "");
    }
}

// A save asks the project's lock the last time right before it changes its target, on every
// road: before the rename of its temporary, before the record's own bytes behind their copy,
// before a record kept without a copy, before a book written in place. The lock moved at any
// step before that look leaves the target as it was, no temporary, and a copy only where an
// earlier whole copy stood (put back by the next opening); moved after it, the save lands whole.
// Either way the loss is told in one box.
#include "../support/file_seam.h"
#include "../support/work_dir.h"
#include "corekit.h"
#include "folderkit/safe_open.h"
#include "folderkit/workdir_id.h"
#include "folderkit/worklock.h"
#include "folderkit/write_kind.h"
#include "winapi.h"
#include "winapi/saved_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Where the hook moves the lock: at a step of the save, or (none) while the stream is open.
std::optional<KvSaveStep> g_moveAt;
std::string g_lock, g_away;
std::vector<KvSaveStep> g_seen;

void MoveLock() {
    ASSERT_EQ(::rename(g_lock.c_str(), g_away.c_str()), 0);
}

void MoveLockAt(KvSaveStep s) {
    g_seen.push_back(s);
    if (g_moveAt == s) {
        g_moveAt.reset();
        MoveLock();
    }
}

std::string Marked(const std::string &dir, const char *mark) {
    std::string found;
    for (const fs::directory_entry &e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(mark) != std::string::npos)
            found += e.path().filename().string() + " ";
    return found;
}

class SaveLastLook : public KvWorkDirTest {
  protected:
    SaveLastLook() : KvWorkDirTest("kv_last_look_") {}
    void TearDown() override {
        KvSetSaveStepHook(nullptr);
        KvReleaseWorkDirLock();
        KvForgetOpenedWorkDir();
        KvWorkDirTest::TearDown();
    }
    KvScriptedResponder responder_;
    kv_seam::Scope seam_;
};

} // namespace

// The table: each road of a save with the steps it reports, in their order; the lock moved while
// the stream is open and at each step, in a project of its own each time. Before LockAsked: the
// save fails with the lock's cause, the target keeps its bytes, no temporary is left, and a copy
// stays only where an earlier whole copy stood, which the next opening puts back. At LockAsked
// or after: the new bytes whole, no copy. One box tells the loss either way.
TEST_F(SaveLastLook, TheLockMovedBeforeTheLastLookKeepsTheTargetAndAfterItTheSaveLandsWhole) {
    using S = KvSaveStep;
    struct Road {
        const char *what;
        const char *name;
        KvWriteKind kind;
        bool inPlace;     // the file may be written but not replaced
        bool earlierCopy; // a whole copy of an earlier write in place lies beside it
        std::vector<S> steps;
    };
    const std::vector<S> temporary{S::TempClosed, S::LockAsked};
    const std::vector<S> copied{S::OneNameKept,   S::RecordLocked, S::BackupSynced,
                                S::BackupInPlace, S::LockAsked,    S::NewBytesSynced,
                                S::BackupRemoved};
    const std::vector<S> locked{S::OneNameKept, S::RecordLocked, S::LockAsked};
    const std::vector<S> oneName{S::OneNameKept, S::LockAsked};
    const Road roads[] = {
        {"through a temporary", "&KV_0001.dat", KvWriteKind::Record, false, false, temporary},
        {"a book through a temporary", "&KV_0001.RTF", KvWriteKind::Book, false, false, temporary},
        {"in place, the record's own bytes copied", "&KV_0001.dat", KvWriteKind::Record, true,
         false, copied},
        {"in place, the old bytes from an earlier whole copy", "&KV_0001.dat", KvWriteKind::Record,
         true, true, copied},
        {"in place, a record that keeps no copy", "&KV_0001.FB", KvWriteKind::Record, true, false,
         locked},
        {"a book in place", "&KV_0001.RTF", KvWriteKind::Book, true, false, oneName},
    };
    const std::string older = "the whole record an earlier save began from\n";
    const std::string half = "half of that earlier save";
    const std::string old = "old bytes\n", fresh = "the new bytes of this save\n";
    int n = 0;
    for (const Road &r : roads) {
        for (int at = -1; at < static_cast<int>(r.steps.size()); ++at) {
            const bool streamOpen = at < 0;
            const long lastLook =
                std::find(r.steps.begin(), r.steps.end(), S::LockAsked) - r.steps.begin();
            const bool landed = !streamOpen && at >= lastLook;
            SCOPED_TRACE(std::string(r.what) + ", the lock moved " +
                         (streamOpen ? std::string("while the stream is open")
                                     : "at step " + std::to_string(at)));
            const std::string project = dir.string() + "/p" + std::to_string(n++) + "/";
            fs::create_directories(project);
            const std::string target = project + r.name;
            const std::string copy =
                project + "." + r.name + ".kvold" + std::to_string(::geteuid());
            WriteRaw(target, r.earlierCopy ? half : old);
            ASSERT_TRUE(KvLockWorkDir(project));
            G_strWorkPath = project;
            if (r.earlierCopy) { // left by a KV killed in that save, after this opening's restore
                KvInPlaceBackup c;
                c.name = r.name;
                struct stat st {};
                ASSERT_EQ(::stat(target.c_str(), &st), 0);
                c.ino = st.st_ino;
                c.bytes = older;
                WriteRaw(copy, KvInPlaceBackupContent(c));
            }
            if (r.inPlace)
                kv_seam::KeepFromReplacing(target);
            g_lock = project + kKvWorkDirLockName;
            g_away = dir.string() + "/away" + std::to_string(n);
            g_seen.clear();
            if (!streamOpen)
                g_moveAt = r.steps[at];
            responder_.questions.clear();

            FILE *fp = KvFopen(target, "wb", r.kind);
            ASSERT_NE(fp, nullptr);
            std::fputs(fresh.c_str(), fp);
            if (streamOpen)
                MoveLock();
            KvSetSaveStepHook(MoveLockAt);
            errno = 0;
            const bool saved = std::fclose(fp) == 0;
            const int err = errno;
            KvSetSaveStepHook(nullptr);
            EXPECT_FALSE(g_moveAt.has_value()) << "the road did not take that step";
            g_moveAt.reset();

            EXPECT_EQ(saved, landed);
            // A lock moved early is seen only at the last look: every step before it is taken.
            const std::vector<S> taken(r.steps.begin(),
                                       landed ? r.steps.end() : r.steps.begin() + lastLook);
            EXPECT_TRUE(g_seen == (streamOpen ? std::vector<S>{} : taken))
                << g_seen.size() << " steps seen";
            if (!landed) {
                EXPECT_EQ(err, kKvErrLockLost);
            }
            EXPECT_EQ(ReadRaw(target), landed ? fresh : r.earlierCopy ? half : old);
            EXPECT_EQ(Marked(project, ".kvtmp"), "");
            const bool copyStays = !landed && r.earlierCopy;
            EXPECT_EQ(Marked(project, ".kvold"),
                      copyStays ? fs::path(copy).filename().string() + " " : "");
            // The one box: the save's failure tells the loss, or the frame's check after a save
            // that landed.
            KvTellRecordSave(target, saved);
            KvCheckWorkDirHolds("改动没有保存。");
            EXPECT_EQ(responder_.questions.size(), 1u);
            EXPECT_TRUE(KvLockLossTold());
            if (!responder_.questions.empty()) {
                EXPECT_NE(responder_.questions[0].text.find(kKvWorkDirLockName), std::string::npos)
                    << responder_.questions[0].text;
            }
            KvReleaseWorkDirLock();
            KvForgetOpenedWorkDir();
            // The next opening puts the earlier whole copy back: the record whole, the older one.
            if (copyStays) {
                EXPECT_EQ(KvRestoreInPlaceBackups(project).Text(), "");
                EXPECT_EQ(ReadRaw(target), older);
                EXPECT_EQ(Marked(project, ".kvold"), "");
            }
            kv_seam::Reset();
        }
    }
}

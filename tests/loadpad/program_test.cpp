// The layout editor program run unattended as the main program starts it: a
// work path with blanks, the five model files, the frame model read back by
// the frame solver's reader, and a fixed-base portal solved from those files
// against slope-deflection closed forms. Refused command lines write nothing,
// nor does a program whose path names another folder than the one KV holds, nor one given a lock
// its parent KV does not hold.
#include "framefem.h"
#include "layoutkit.h"
#include "winapi.h"

#include "tests/support/btrfs_loop.h"
#include "tests/support/dir_bytes.h"
#include "tests/support/frame_solve.h"
#include "tests/support/messages.h"
#include "tests/support/other_user.h"
#include "tests/support/work_dir.h"

#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string kProgram = KV_LOADPAD_PROGRAM;

// Fixed-base portal: span L = 6 m, height h = 4 m; columns 400 × 400, beam
// 300 × 600 (C30). Case 1: q = 20 kN/m down on the beam; case 2: P = 10 kN
// to the right at the left corner.
const char *kPortal = "LAYOUT,1\n"
                      "NODE,1,0,0\nNODE,2,0,4\nNODE,3,6,4\nNODE,4,6,0\n"
                      "MEMBER,1,1,2,1,30,400,400,0,0,0\n"
                      "MEMBER,2,2,3,1,30,300,600,0,0,0\n"
                      "MEMBER,3,4,3,1,30,400,400,0,0,0\n"
                      "SUPPORT,1,FIXED\nSUPPORT,4,FIXED\n"
                      "LOAD,2,1,UNIFORM,20\n"
                      "NODELOAD,2,2,10,0,0\n"
                      "END\n";

class Program : public KvWorkDirTest {
  protected:
    Program() : KvWorkDirTest("lp prog ") {} // the work directory's name has a blank
    void SetUp() override {
        KvWorkDirTest::SetUp();
        ASSERT_NE(dir.string().find(' '), std::string::npos);
        WriteRaw(dir / "model.txt", kPortal);
        qputenv(kLayoutModelEnv, (dir / "model.txt").string().c_str());
    }
    void TearDown() override {
        qunsetenv(kLayoutModelEnv);
        KvWorkDirTest::TearDown();
    }
    KvRunResult Run(const std::vector<std::string> &args) { return KvRunAndWait(kProgram, args); }
    std::string BarredPath() const {
        std::string p = G_strWorkPath;
        for (char &c : p)
            if (c == ' ')
                c = '|';
        return p;
    }
};

TEST_F(Program, WritesTheFiveFilesUnderTheItemName) {
    const KvRunResult r = Run({"8311", BarredPath(), "GJ1"});
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.exitCode, 0);
    for (const char *end :
         {"_StrLdA-1.DAT", "_StrLdB-1.DAT", "_JGVIEWDH.DAT", "_JGVIEWJH.DAT", "_SYS_INF.PRO"})
        EXPECT_TRUE(std::filesystem::exists(dir / (std::string("GJ1_KV") + end))) << end;

    KvMessageRecorder messages;
    CJsBzData_Frm m("GJ1_KV_StrLdA-1.DAT");
    ASSERT_EQ(m.Read_All(), 1);
    ASSERT_EQ(m.nodes.size(), 4u);
    EXPECT_DOUBLE_EQ(m.FindNode(3)->x, 6.0);
    EXPECT_DOUBLE_EQ(m.FindNode(3)->y, 4.0);
    ASSERT_EQ(m.members.size(), 3u);
    const FrmMember &beam = m.members[1];
    EXPECT_EQ(beam.kind, 1);
    EXPECT_EQ(beam.grade, 30);
    EXPECT_DOUBLE_EQ(beam.sec[1], 600); // H
    EXPECT_DOUBLE_EQ(beam.sec[2], 300); // B
    EXPECT_EQ(m.FindLine(beam.line)->start, 2);
    EXPECT_EQ(m.FindLine(beam.line)->end, 3);
    ASSERT_EQ(beam.loads.size(), 1u);
    EXPECT_EQ(beam.loads[0].type, 8);
    EXPECT_DOUBLE_EQ(beam.loads[0].v[1], 20);
    EXPECT_DOUBLE_EQ(beam.loads[0].v[3], 6); // over the whole span
    ASSERT_EQ(m.supports.size(), 2u);
    EXPECT_EQ(m.supports[0].code, 3);
    ASSERT_EQ(m.nodeLoads.size(), 1u);
    EXPECT_DOUBLE_EQ(m.nodeLoads[0].fx, 10);

    // the editor's own model reads back as the one it was given
    LayoutModel given, kept;
    std::string error;
    ASSERT_TRUE(ReadLayoutText(kPortal, "given", given, &error)) << error;
    ASSERT_TRUE(ReadLayoutItem("GJ1_KV", kept, &error)) << error;
    EXPECT_EQ(WriteLayoutText(kept), WriteLayoutText(given));
}

TEST_F(Program, PortalFromTheEditorMatchesSlopeDeflection) {
    ASSERT_EQ(Run({"8311", BarredPath(), "GJ1"}).exitCode, 0);
    KvMessageRecorder messages;
    ASSERT_TRUE(KvSolveFrameModel("GJ1_KV"));
    force_file_Frm f("FORCE.FB");
    ASSERT_TRUE(f.ok());

    // Slope deflection, E cancels: Ic = 0.4⁴/12, Ib = 0.3·0.6³/12 (m⁴)
    const double L = 6, h = 4, q = 20, P = 10;
    const double Ic = std::pow(0.4, 4) / 12, Ib = 0.3 * std::pow(0.6, 3) / 12;
    // Case 1, symmetric, no sway: θ(4Ic/h + 2Ib/L) = qL²/12; corner 4Ic·θ/h, foot half of it.
    const double theta = q * L * L / 12 / (4 * Ic / h + 2 * Ib / L);
    const double corner = 4 * Ic * theta / h, foot = corner / 2, mid = q * L * L / 8 - corner;
    // Case 2, sway: k = Ib·h/(Ic·L); foot (Ph/2)(1+3k)/(1+6k), corner (Ph/2)·3k/(1+6k).
    const double k = Ib * h / (Ic * L);
    const double swayFoot = P * h / 2 * (1 + 3 * k) / (1 + 6 * k),
                 swayCorner = P * h / 2 * 3 * k / (1 + 6 * k);
    // The closed forms leave out axial strain: about 0.1 % in case 1, and
    // about 1 % in case 2, where the beam's shortening shifts shear between
    // the columns and their lengthening and shortening tilt the beam.
    const double tol = 0.005, swayTol = 0.015;

    ASSERT_EQ(f.read_beam(1), 1);
    const float *col = f.beam(0), *beam = f.beam(1);
    EXPECT_NEAR(std::fabs(col[kFfM + 8]), corner, tol * corner);
    EXPECT_NEAR(std::fabs(col[kFfM + 0]), foot, tol * corner);
    EXPECT_LT(col[kFfM + 0] * col[kFfM + 8], 0);        // foot and corner bend opposite faces
    EXPECT_NEAR(beam[kFfM + 0], -corner, tol * corner); // hogging at the corners
    EXPECT_NEAR(beam[kFfM + 8], -corner, tol * corner);
    EXPECT_NEAR(beam[kFfM + 4], mid, tol * corner);       // sagging at mid-span
    EXPECT_NEAR(col[kFfN + 4], -q * L / 2, 1e-3 * q * L); // each column carries half the load

    ASSERT_EQ(f.read_beam(2), 1);
    for (int i : {0, 2}) {
        const float *c = f.beam(i);
        EXPECT_NEAR(std::fabs(c[kFfM + 0]), swayFoot, swayTol * swayFoot) << "column " << i;
        EXPECT_NEAR(std::fabs(c[kFfM + 8]), swayCorner, swayTol * swayFoot) << "column " << i;
        EXPECT_NEAR(std::fabs(c[kFfV + 4]), P / 2, swayTol * P) << "column " << i;
    }
    // the two columns' shears carry P (equilibrium, no tolerance for the model)
    EXPECT_NEAR(std::fabs(f.beam(0)[kFfV + 4]) + std::fabs(f.beam(2)[kFfV + 4]), P, 1e-4 * P);
}

TEST_F(Program, RefusedCommandLinesWriteNothing) {
    for (const std::vector<std::string> &args :
         std::vector<std::vector<std::string>>{{"8309", BarredPath(), "GJ1"},
                                               {"8313", BarredPath(), "GJ1"},
                                               {"8311", BarredPath()},
                                               {"8311"},
                                               {}}) {
        const KvRunResult r = Run(args);
        ASSERT_TRUE(r.started);
        EXPECT_NE(r.exitCode, 0) << args.size();
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "GJ1_KV_StrLdA-1.DAT"));
    size_t files = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(dir))
        ++files;
    EXPECT_EQ(files, 1u); // the model text alone
}

// KV tells the program the folder it holds. Given that very folder it writes there; where the
// folder was renamed away and another put at its path before the program held it, or the path
// now names nothing, it ends without writing into either folder.
TEST_F(Program, WritesOnlyIntoTheFolderKvHolds) {
    const std::filesystem::path away = dir.string() + "-old";
    struct Row {
        const char *what;
        std::function<void()> swap; // after KV read the identity
        bool writes;
    };
    const Row rows[] = {
        {"the same folder", [] {}, true},
        {"renamed away, another folder put at its path",
         [&] {
             std::filesystem::rename(dir, away);
             std::filesystem::create_directory(dir);
             WriteRaw(dir / "model.txt", kPortal);
         },
         false},
        {"renamed away, nothing at its path", [&] { std::filesystem::rename(dir, away); }, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        std::filesystem::remove_all(away);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        WriteRaw(dir / "model.txt", kPortal);
        struct stat held {};
        ASSERT_EQ(::stat(dir.c_str(), &held), 0);
        r.swap();
        const auto atPathNow = [&] {
            return std::filesystem::exists(dir) ? DirBytes(dir)
                                                : std::map<std::string, std::string>{};
        };
        const auto atPath = atPathNow();
        const auto heldBefore = r.writes ? atPath : DirBytes(away);

        const KvRunResult run = Run(
            {"8311", BarredPath(), "GJ1",
             "--workdir-id=" + std::to_string(held.st_dev) + ":" + std::to_string(held.st_ino)});
        ASSERT_TRUE(run.started) << run.error;
        if (r.writes) {
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_FALSE(ReadRaw(dir / "GJ1_KV_StrLdA-1.DAT").empty());
            continue;
        }
        EXPECT_NE(run.exitCode, 0);
        EXPECT_EQ(DirBytes(away), heldBefore) << "the folder held";
        EXPECT_EQ(atPathNow(), atPath) << "the path";
    }
    std::filesystem::remove_all(away);
}

// KV tells the program its lock and its own number: the program, KV's child, writes while KV holds
// the lock's OS lock. Where no process holds it, or the number is not of its parent (the ids read
// by hand, beside a live KV), it writes nothing.
TEST_F(Program, WritesOnlyForTheKvThatHoldsTheLock) {
    struct Row {
        const char *what;
        bool held;      // this process, the program's parent, holds the lock's OS lock
        bool ourNumber; // the number given is this process's
        bool writes;
    };
    const Row rows[] = {
        {"held by its parent, named", true, true, true},
        {"held by its parent, another named", true, false, false},
        {"held by no one", false, true, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        std::filesystem::remove(dir / "GJ1_KV_StrLdA-1.DAT");
        const std::filesystem::path lock = dir / ".Kavrell.lock";
        WriteRaw(lock, kv_user::kGonePidText + "\nKV\nhost\n\n\n");
        const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        if (r.held)
            ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        struct stat held {
        }, locked{};
        ASSERT_EQ(::stat(dir.c_str(), &held), 0);
        ASSERT_EQ(::stat(lock.c_str(), &locked), 0);
        const KvRunResult run =
            Run({"8311", BarredPath(), "GJ1",
                 "--workdir-id=" + std::to_string(held.st_dev) + ":" + std::to_string(held.st_ino),
                 "--workdir-lock=" + std::to_string(locked.st_dev) + ":" +
                     std::to_string(locked.st_ino),
                 "--kv-process=" + std::to_string(r.ourNumber ? ::getpid() : ::getppid())});
        ::close(fd);
        ASSERT_TRUE(run.started) << run.error;
        EXPECT_EQ(run.exitCode == 0, r.writes) << run.exitCode;
        EXPECT_EQ(std::filesystem::exists(dir / "GJ1_KV_StrLdA-1.DAT"), r.writes);
    }
}

// Started with its parent's number as KV's, the program writes only where that parent's own
// descriptor holds the lock's OS lock. A parent that names itself beside a live KV (a member's
// shell) writes nothing: in the host's namespace, on btrfs (where /proc/locks names the file by the
// file system's device, not stat's), and inside `unshare -U -r -m -p -f --mount-proc` (whose /proc
// shows no line of the KV's lock). KV's real child, its parent holding the lock, writes its five
// files, in such a namespace and on btrfs too.
TEST_F(Program, WritesOnlyWhereItsParentsOwnDescriptorHoldsTheLock) {
    KvBtrfsLoop btrfs;
    const bool namespaces =
        KvRunAndWait("unshare", {"-U", "-r", "-m", "-p", "-f", "--mount-proc", "true"}).exitCode ==
        0;
    struct Row {
        const char *what;
        bool onBtrfs, inNamespace, parentHolds;
    };
    const Row rows[] = {
        {"its parent named beside a live KV", false, false, false},
        {"its parent named beside a live KV, on btrfs", true, false, false},
        {"its shell named beside a live KV, in a PID namespace", false, true, false},
        {"KV's child", false, false, true},
        {"KV's child, on btrfs", true, false, true},
        {"KV's child, in a PID namespace", false, true, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        if ((r.onBtrfs && !btrfs.Mounted()) || (r.inNamespace && !namespaces)) {
            std::printf("skipped here: %s\n", r.what);
            continue;
        }
        const std::filesystem::path work =
            r.onBtrfs ? std::filesystem::path(btrfs.Sub()) / "P" : std::filesystem::path(dir);
        std::filesystem::create_directories(work);
        std::filesystem::remove(work / "GJ1_KV_StrLdA-1.DAT");
        const std::filesystem::path lock = work / ".Kavrell.lock";
        WriteRaw(lock, kv_user::kGonePidText + "\nKV\nhost\n\n\n");
        struct stat held {
        }, locked{};
        ASSERT_EQ(::stat(work.c_str(), &held), 0);
        ASSERT_EQ(::stat(lock.c_str(), &locked), 0);
        std::string path = work.string() + "/";
        for (char &c : path)
            if (c == ' ')
                c = '|';
        const std::vector<std::string> args = {"8311", path, "GJ1",
                                               "--workdir-id=" + std::to_string(held.st_dev) + ":" +
                                                   std::to_string(held.st_ino),
                                               "--workdir-lock=" + std::to_string(locked.st_dev) +
                                                   ":" + std::to_string(locked.st_ino)};
        // A live KV beside the program: another process of this user holding the lock.
        std::optional<kv_user::Child> kv;
        if (!r.parentHolds) {
            kv.emplace([&] {
                const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
                return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? '1' : '0';
            });
            ASSERT_EQ(kv->Result(), '1');
        }
        KvRunResult run;
        if (r.inNamespace) {
            // The namespace's first process is the parent: a shell naming itself, or flock(1)
            // holding the lock while its child runs.
            std::vector<std::string> in = {"-U", "-r", "-m", "-p", "-f", "--mount-proc"};
            if (r.parentHolds)
                in.insert(in.end(), {"flock", "-x", lock.string(), kProgram});
            else
                in.insert(in.end(),
                          {"sh", "-c", "\"$0\" \"$@\" --kv-process=1; exit $?", kProgram});
            in.insert(in.end(), args.begin(), args.end());
            if (r.parentHolds)
                in.push_back("--kv-process=1");
            run = KvRunAndWait("unshare", in);
        } else {
            const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            if (r.parentHolds)
                ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
            std::vector<std::string> all = args;
            all.push_back("--kv-process=" + std::to_string(::getpid()));
            run = Run(all);
            ::close(fd);
        }
        ASSERT_TRUE(run.started) << run.error;
        EXPECT_EQ(run.exitCode == 0, r.parentHolds) << run.exitCode;
        for (const char *end :
             {"_StrLdA-1.DAT", "_StrLdB-1.DAT", "_JGVIEWDH.DAT", "_JGVIEWJH.DAT", "_SYS_INF.PRO"})
            EXPECT_EQ(std::filesystem::exists(work / (std::string("GJ1_KV") + end)), r.parentHolds)
                << end;
        for (const char *end :
             {"_StrLdA-1.DAT", "_StrLdB-1.DAT", "_JGVIEWDH.DAT", "_JGVIEWJH.DAT", "_SYS_INF.PRO"})
            std::filesystem::remove(work / (std::string("GJ1_KV") + end));
    }
}

TEST_F(Program, BrokenModelTextEndsWithAnErrorAndNoFiles) {
    WriteRaw(dir / "model.txt", "LAYOUT,1\nNODE,1,0,0\nMEMBER,1,1,9,1,30,300,500,0,0,0\nEND\n");
    const KvRunResult r = Run({"8311", BarredPath(), "GJ1"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "GJ1_KV_StrLdA-1.DAT"));
}

} // namespace

// A probe of the project lock's watch beside a colleague's flood of renames (not a timed test):
// three processes of another user each rename 24,000 files in the project's folder, then the lock
// is touched; a holder whose window is idle, and one whose window thread is busy for 5 s, then
// makes its check. Prints how many of 10 holders of each kind closed (and how many of those for a
// lost queue), the machine's load around the trials, and the holder's CPU time for 20,000 saves of
// another user in its folder. As root the floods and saves run as uid 65534; else as this user.
//   bench_lock_watch [trials]     (default 10)
#include "folderkit.h"
#include "folderkit/workdir_id.h"
#include "folderkit/worklock.h"
#include "winapi.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

constexpr int kFlooders = 3;
constexpr int kFilesEach = 24000;
constexpr int kSaves = 20000;
constexpr uid_t kOther = 65534;

double CpuSeconds() {
    struct rusage u {};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Runs fn in a child as the other user (where this is root); its exit status is fn's.
pid_t AsOther(const std::function<int()> &fn) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(kOther) != 0 || ::setuid(kOther) != 0))
            ::_exit(2);
        ::_exit(fn());
    }
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

// A holder: takes the lock of dir and says so ('1'), waits for its cue, busy for busyMs from the
// start if asked, then makes one check: 'h' holds, 'c' closed, 'l' closed for a lost queue.
struct Holder {
    pid_t pid = -1;
    int said = -1, cue = -1;

    Holder(const std::string &dir, int busyMs) {
        int s[2], c[2];
        if (::pipe(s) != 0 || ::pipe(c) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::close(s[0]);
            ::close(c[1]);
            G_strWorkPath = dir;
            char r = KvLockWorkDir(dir) ? '1' : '0';
            (void)!::write(s[1], &r, 1);
            const double cpuAtStart = CpuSeconds();
            if (busyMs > 0) { // the window thread computing: no check, no event loop
                const auto until =
                    std::chrono::steady_clock::now() + std::chrono::milliseconds(busyMs);
                volatile unsigned long spin = 0;
                while (std::chrono::steady_clock::now() < until)
                    spin = spin + 1;
            }
            char go = 0;
            (void)!::read(c[0], &go, 1);
            const bool holds = KvWorkPathNamesOpenedDir();
            r = holds                                                        ? 'h'
                : KvWorkDirMovedText().find("没能跟上") != std::string::npos ? 'l'
                                                                             : 'c';
            if (go == 'r') { // the CPU used since the lock was taken, its thread's too
                const double cpu = CpuSeconds() - cpuAtStart;
                (void)!::write(s[1], &cpu, sizeof cpu);
            }
            (void)!::write(s[1], &r, 1);
            KvReleaseWorkDirLock();
            ::_exit(0);
        }
        ::close(s[1]);
        ::close(c[0]);
        said = s[0];
        cue = c[1];
    }
    char Ready() {
        char r = 'x';
        return ::read(said, &r, 1) == 1 ? r : 'x';
    }
    char Check() {
        (void)!::write(cue, "g", 1);
        char r = 'x';
        (void)!::read(said, &r, 1);
        Wait(pid);
        ::close(said);
        ::close(cue);
        return r;
    }
};

// The three floods: flooder k renames each of its files from one name to the other.
void Flood(const std::string &dir, int trial) {
    std::vector<pid_t> kids;
    for (int k = 0; k < kFlooders; ++k)
        kids.push_back(AsOther([&dir, k, trial] {
            const char *from = trial % 2 ? "b" : "a", *to = trial % 2 ? "a" : "b";
            for (int i = 0; i < kFilesEach; ++i) {
                const std::string n = dir + "f" + std::to_string(k) + "_" + std::to_string(i);
                if (::rename((n + from).c_str(), (n + to).c_str()) != 0)
                    return 1;
            }
            return 0;
        }));
    for (pid_t p : kids)
        if (Wait(p) != 0)
            std::fprintf(stderr, "a flood failed\n");
}
} // namespace

int main(int argc, char **argv) {
    KvInstallFolderHooks();
    const int trials = argc > 1 ? std::atoi(argv[1]) : 10;
    const fs::path root =
        fs::temp_directory_path() / ("kv_lock_watch_" + std::to_string(::getpid()));
    const std::string dir = (root / "project").string() + "/";
    fs::create_directories(dir);
    ::chmod(root.c_str(), 0755);
    ::chmod(dir.c_str(), 0777); // the other user renames there
    for (int k = 0; k < kFlooders; ++k)
        for (int i = 0; i < kFilesEach; ++i) {
            const std::string n = dir + "f" + std::to_string(k) + "_" + std::to_string(i) + "a";
            const int fd = ::open(n.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0666);
            if (fd >= 0)
                ::close(fd);
        }
    std::printf("floods: %d processes of %s, %d renames each; %d trials per holder\n", kFlooders,
                ::geteuid() == 0 ? "uid 65534" : "this user", kFilesEach, trials);
    std::printf("load before: %s\n", LoadAverage().c_str());
    int flood = 0;
    for (const int busyMs : {0, 5000}) {
        int closed = 0, lost = 0;
        for (int t = 0; t < trials; ++t) {
            Holder h(dir, busyMs);
            if (h.Ready() != '1') {
                std::fprintf(stderr, "the lock was not taken\n");
                return 1;
            }
            Flood(dir, flood++);
            const std::string lock = dir + kKvWorkDirLockName;
            ::utimensat(AT_FDCWD, lock.c_str(), nullptr, 0); // the touch
            const char r = h.Check();
            closed += r != 'h';
            lost += r == 'l';
        }
        std::printf("%s holder: %d of %d closed (%d for a lost queue)\n",
                    busyMs ? "busy (5 s)" : "idle", closed, trials, lost);
    }
    std::printf("load after the floods: %s\n", LoadAverage().c_str());

    // The holder's CPU for another user's saves: a temporary written and renamed over a file.
    Holder h(dir, 0);
    if (h.Ready() != '1')
        return 1;
    const pid_t saver = AsOther([&dir] {
        for (int i = 0; i < kSaves; ++i) {
            const std::string tmp = dir + "SAVE.DAT.tmp", name = dir + "SAVE.DAT";
            const int fd = ::open(tmp.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0666);
            if (fd < 0 || ::write(fd, "saved\n", 6) != 6 || ::close(fd) != 0 ||
                ::rename(tmp.c_str(), name.c_str()) != 0)
                return 1;
        }
        return 0;
    });
    const int saved = Wait(saver);
    (void)!::write(h.cue, "r", 1);
    double cpu = -1;
    (void)!::read(h.said, &cpu, sizeof cpu);
    char r = 'x';
    (void)!::read(h.said, &r, 1);
    Wait(h.pid);
    std::printf("holder's CPU for %d saves of another user: %.3f s (saves %s, lock %s)\n", kSaves,
                cpu, saved == 0 ? "made" : "failed", r == 'h' ? "held" : "lost");
    std::printf("load at the end: %s\n", LoadAverage().c_str());
    fs::remove_all(root);
    return 0;
}

// The check before a run in a crowded work directory: 2,000 files, a set of
// nine result files of which most are not there yet (the names a rigid
// frame's first run writes), in the case the record gives them. The counter
// is the number of times the directory is listed per check: the run's list
// made (each name resolved and listed once) and every file checked; one check
// lists it once; a run's note adds one small file made and removed per run,
// and no listing of its own (it reads the run's kept listing: one per run).
// A save of one record there lists its folder once (for the
// copies of old bytes it voids) and resolves no path while no failure is kept.
#include "bench_dirs.h"
#include "bench_io.h"
#include "corekit.h"
#include "folderkit/process_seen.h"
#include "folderkit/run_note.h"
#include "winapi.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {
std::atomic<long> g_realpaths{0};
} // namespace

// Counts the program's path resolutions and passes each on.
extern "C" char *realpath(const char *path, char *resolved) {
    using Fn = char *(*)(const char *, char *);
    static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "realpath"));
    ++g_realpaths;
    return real(path, resolved);
}

namespace {

void BM_RunCheckNineFilesAmong2000(benchmark::State &state) {
    const std::filesystem::path dir = KvBenchWorkDir("kv_bench_filecheck");
    for (int i = 0; i < 2000; ++i)
        if (FILE *f = std::fopen((dir / ("&KV_" + std::to_string(i) + ".DAT")).c_str(), "w"))
            std::fclose(f);
    // Two of the nine there already, in another case; seven to be made.
    for (const char *n : {"kv_0007.dat", "kv_0007.rtf"})
        if (FILE *f = std::fopen((dir / n).c_str(), "w"))
            std::fclose(f);
    const std::vector<std::string> results = {"KV_0007.RTF",   "KV_0007_1.DXF", "KV_0007_2.DXF",
                                              "KV_0007_3.DXF", "KV_0007_4.DXF", "KV_0007_5.DXF",
                                              "KV_0007_6.DXF", "KV_0007_M.RTF"};
    const std::string oldWork = G_strWorkPath;
    G_strWorkPath = dir.string() + "/";
    long reads = 0, checks = 0;
    for (auto _ : state) {
        const long before = KvBenchListings();
        KvRunFiles run;
        run.Add("KV_0007.DAT");
        for (const std::string &r : results)
            run.AddResult(r);
        benchmark::DoNotOptimize(run.CheckWritable());
        reads += KvBenchListings() - before;
        ++checks;
    }
    state.counters["dir_reads_per_check"] =
        benchmark::Counter(checks ? static_cast<double>(reads) / static_cast<double>(checks) : 0);
    G_strWorkPath = oldWork;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RunCheckNineFilesAmong2000)->Unit(benchmark::kMicrosecond);

// A run's note among 2,000 files: made by the check before the run's first
// write and removed at its end, without an fsync (counted per run).
void BM_RunNoteAmong2000(benchmark::State &state) {
    const std::filesystem::path dir = KvBenchWorkDir("kv_bench_runnote");
    for (int i = 0; i < 2000; ++i)
        if (FILE *f = std::fopen((dir / ("&KV_" + std::to_string(i) + ".DAT")).c_str(), "w"))
            std::fclose(f);
    const std::string oldWork = G_strWorkPath;
    G_strWorkPath = dir.string() + "/";
    CJsBaseData record;
    record.m_strFileName = "&KV_0007";
    record.AddResult("calc", "&KV_0007.DXF", "&KV_0007.RTF");
    const KvBenchSyncCount syncs;
    long listings = 0, runs = 0;
    for (auto _ : state) {
        const long before = KvBenchListings();
        {
            KvRunFiles run(record, "&KV_0007.DAT");
            benchmark::DoNotOptimize(run.CheckWritable());
        }
        listings += KvBenchListings() - before;
        ++runs;
    }
    syncs.Report(state, "fsyncs_per_run");
    state.counters["dir_reads_per_run"] =
        benchmark::Counter(runs ? static_cast<double>(listings) / static_cast<double>(runs) : 0);
    G_strWorkPath = oldWork;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RunNoteAmong2000)->Unit(benchmark::kMicrosecond);

// A program that is no KV holding the flock of each of some files, as a member's `flock -x` on a
// note does: a child that takes them and then runs sleep, which keeps them.
class LocksHeld {
  public:
    explicit LocksHeld(const std::vector<std::string> &paths) {
        int exec[2];
        if (::pipe2(exec, O_CLOEXEC) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(exec[0]);
            for (const std::string &p : paths) {
                const int fd = ::open(p.c_str(), O_RDONLY); // kept across the exec
                if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
                    ::_exit(1);
            }
            ::execlp("sleep", "sleep", "3600", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(exec[1]);
        char c = 0;
        (void)!::read(exec[0], &c, 1); // 0 bytes: the exec closed its end
        ::close(exec[0]);
    }
    ~LocksHeld() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    LocksHeld(const LocksHeld &) = delete;
    LocksHeld &operator=(const LocksHeld &) = delete;

  private:
    pid_t pid_ = -1;
};

// `n` other locks on the machine (another user's thousands of locks): exclusive flocks of unnamed
// files, held by children of this program, at most 10,000 each.
class OtherLocks {
  public:
    explicit OtherLocks(long n) {
        for (long done = 0; done < n; done += kEach) {
            int ready[2];
            if (::pipe2(ready, O_CLOEXEC) != 0)
                return;
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(ready[0]);
                char ok = '1';
                for (long i = done; i < std::min(n, done + kEach); ++i) {
                    const int fd = ::memfd_create("kv-bench-lock", MFD_CLOEXEC);
                    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                        ok = '0';
                        break;
                    }
                }
                (void)!::write(ready[1], &ok, 1);
                ::pause();
                ::_exit(0);
            }
            ::close(ready[1]);
            char ok = '0';
            (void)!::read(ready[0], &ok, 1);
            ::close(ready[0]);
            held_ = held_ && ok == '1';
            pids_.push_back(pid);
        }
    }
    ~OtherLocks() {
        for (const pid_t pid : pids_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    OtherLocks(const OtherLocks &) = delete;
    OtherLocks &operator=(const OtherLocks &) = delete;
    bool Held() const { return held_; }

  private:
    static constexpr long kEach = 10000;
    std::vector<pid_t> pids_;
    bool held_ = true;
};

// The process's CPU time (user and kernel; `kernel`: the kernel's alone), in ms.
double CpuMs(bool kernel = false) {
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    const auto ms = [](const timeval &t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return (kernel ? 0 : ms(r.ru_utime)) + ms(r.ru_stime);
}

// The opening's look at run notes beside notes of this user (of items with no file here) whose
// OS lock a program that is no KV holds (a member's `flock -x`): each such note is
// judged dead, named with its holder, and removed; range(0) such notes, among range(1) other locks
// on the machine. Each pass is made afresh (the notes planted and locked again, unmeasured). The
// counters: the pass's CPU time, and how many times it opened /proc/locks. Targets: 2,000 notes
// under 1 s CPU; one note beside 30,000 other locks, /proc/locks opened at most twice.
void BM_OpeningBesideHeldNotes(benchmark::State &state) {
    const std::filesystem::path dir = KvBenchWorkDir("kv_bench_heldnotes");
    const OtherLocks others(state.range(1));
    if (!others.Held()) {
        state.SkipWithError("the other locks could not be taken");
        return;
    }
    const std::string text = std::string(kKvRunNoteHead) + "1\nh\n1\n";
    double cpu = 0;
    long long opens = 0;
    size_t named = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> notes;
        for (long i = 0; i < state.range(0); ++i) {
            notes.push_back((dir / (".&KV_" + std::to_string(20000 + i) + ".kvrun" +
                                    std::to_string(::geteuid())))
                                .string());
            if (FILE *f = std::fopen(notes.back().c_str(), "w")) {
                std::fputs(text.c_str(), f);
                std::fclose(f);
            }
        }
        const LocksHeld reader(notes);
        const double before = CpuMs();
        const long long opened = KvFlockTableOpens();
        state.ResumeTiming();
        const KvUnfinishedRuns runs = KvClearUnfinishedRuns(dir.string());
        state.PauseTiming();
        cpu += CpuMs() - before;
        opens += KvFlockTableOpens() - opened;
        named += runs.held.size();
        state.ResumeTiming();
    }
    const auto per = [&state](double n) {
        return benchmark::Counter(state.iterations() ? n / static_cast<double>(state.iterations())
                                                     : 0);
    };
    state.counters["cpu_ms_per_pass"] = per(cpu);
    state.counters["proc_locks_opens_per_pass"] = per(static_cast<double>(opens));
    state.counters["holders_named_per_pass"] = per(static_cast<double>(named));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OpeningBesideHeldNotes)
    ->Args({2000, 0})
    ->Args({1, 30000})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The opening's look at range(0) notes of this user's live runs, all held by one process of this
// program started before them, on a file system whose /proc/locks lines name another device than
// stat's (btrfs, through the device-mapping seam): each note's holder is confirmed through its own
// descriptors, read once for the pass. Every note stays live; the same notes serve each pass.
// Counters: the pass's CPU time (user and kernel), median of the passes; how many notes were
// cleared (none). Targets: 1,000 notes under 300 ms; 2,000 within 2.5 times 1,000's.
void BM_OpeningBesideNotesOfOneRun(benchmark::State &state) {
    const std::filesystem::path dir = KvBenchWorkDir("kv_bench_runsnotes");
    struct rlimit files {};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    int go[2], ready[2];
    if (::pipe2(go, O_CLOEXEC) != 0 || ::pipe2(ready, O_CLOEXEC) != 0) {
        state.SkipWithError("no pipe");
        return;
    }
    std::vector<std::string> notes;
    for (long i = 0; i < state.range(0); ++i)
        notes.push_back(
            (dir / (".&KV_" + std::to_string(20000 + i) + ".kvrun" + std::to_string(::geteuid())))
                .string());
    // The run: started first, then it takes every note's lock and keeps them.
    const pid_t run = ::fork();
    if (run == 0) {
        char c = 0;
        char ok = ::read(go[0], &c, 1) == 1 ? '1' : '0';
        for (const std::string &p : notes) {
            const int fd = ::open(p.c_str(), O_RDWR);
            if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
                ok = '0';
        }
        (void)!::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    ::sleep(1); // its start, whole seconds after boot, before the notes'
    const std::string text = std::string(kKvRunNoteHead) + std::to_string(run) + "\nh\n" +
                             std::to_string(std::time(nullptr)) + "\n";
    for (const std::string &p : notes)
        if (FILE *f = std::fopen(p.c_str(), "w")) {
            std::fputs(text.c_str(), f);
            std::fclose(f);
        }
    (void)!::write(go[1], "g", 1);
    char ok = '0';
    (void)!::read(ready[0], &ok, 1);
    for (const int fd : {go[0], go[1], ready[0], ready[1]})
        ::close(fd);
    struct stat folder {};
    ::stat(dir.c_str(), &folder);
    constexpr unsigned long long kLocksDev = 0xfffe; // no file system's here
    KvSeeFlockDeviceAs(folder.st_dev, kLocksDev);
    std::vector<double> cpu;
    size_t cleared = 0;
    if (ok != '1')
        state.SkipWithError("the notes could not be held");
    else
        for (auto _ : state) {
            const double before = CpuMs();
            const KvUnfinishedRuns runs = KvClearUnfinishedRuns(dir.string());
            cpu.push_back(CpuMs() - before);
            cleared += runs.runs.size() + runs.held.size();
        }
    KvSeeFlockDeviceAs(0, 0);
    ::kill(run, SIGKILL);
    ::waitpid(run, nullptr, 0);
    std::sort(cpu.begin(), cpu.end());
    state.counters["cpu_ms_per_pass"] = cpu.empty() ? 0 : cpu[cpu.size() / 2];
    state.counters["notes_cleared"] = static_cast<double>(cleared);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OpeningBesideNotesOfOneRun)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// One read of /proc/locks among range(0) locks on the machine, whole: what each fresh read of a
// pass costs. Counter: the process's CPU time per read (most of it the kernel's, which gives at
// most a page of lines per read whatever the block asked for).
void BM_FlockTableRead(benchmark::State &state) {
    const OtherLocks others(state.range(0));
    if (!others.Held()) {
        state.SkipWithError("the other locks could not be taken");
        return;
    }
    const double before = CpuMs(), kernelBefore = CpuMs(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(KvFlockTable::Read());
    const auto per = [&state](double ms) {
        return benchmark::Counter(state.iterations() ? ms / static_cast<double>(state.iterations())
                                                     : 0);
    };
    state.counters["cpu_ms_per_read"] = per(CpuMs() - before);
    state.counters["kernel_ms_per_read"] = per(CpuMs(true) - kernelBefore);
}
BENCHMARK(BM_FlockTableRead)->Arg(2000)->Arg(30000)->Unit(benchmark::kMillisecond);

// The opening's look at run notes in a project of 200 items (a record, a book
// and a drawing each) in a sticky group folder, plain (0) and among 10,000
// dead notes of another member, of items with no file here, that the opener
// may not remove (10000): those can clear nothing and are counted, never
// opened. Made as root; the opening runs as another user (its effective uid).
void BM_OpeningAmongDeadNotes(benchmark::State &state) {
    if (::geteuid() != 0) {
        state.SkipWithError("needs root, to make another member's notes");
        return;
    }
    const std::filesystem::path dir = KvBenchWorkDir("kv_bench_opening");
    ::chmod(dir.c_str(), 01777);
    const auto make = [&dir](const std::string &name, const std::string &text, uid_t owner) {
        if (FILE *f = std::fopen((dir / name).c_str(), "w")) {
            std::fputs(text.c_str(), f);
            std::fclose(f);
        }
        if (owner)
            (void)!::chown((dir / name).c_str(), owner, owner);
    };
    constexpr uid_t kMember = 4711, kOpener = 4712;
    for (int i = 0; i < 200; ++i) {
        const std::string item = "&KV_" + std::to_string(1000 + i);
        make(item + ".DAT", "XB\n##Name,x\n##ChaXun,x," + item + ".DXF," + item + ".RTF\n##End\n",
             kOpener);
        make(item + ".RTF", "book", kOpener);
        make(item + ".DXF", "drawing", kOpener);
    }
    KvBenchPlantDeadNotes(dir, state.range(0), kMember);
    if (::seteuid(kOpener) != 0) {
        state.SkipWithError("cannot take another user's id");
        return;
    }
    size_t counted = 0;
    for (auto _ : state)
        counted = KvClearUnfinishedRuns(dir.string()).unopened;
    (void)!::seteuid(0);
    state.counters["notes_counted_unopened"] = static_cast<double>(counted);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OpeningAmongDeadNotes)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SaveOneRecordAmong2000(benchmark::State &state) {
    const std::filesystem::path dir = KvBenchWorkDir("kv_bench_filesave");
    for (int i = 0; i < 2000; ++i)
        if (FILE *f = std::fopen((dir / ("&KV_" + std::to_string(i) + ".DAT")).c_str(), "w"))
            std::fclose(f);
    const std::string record = (dir / "&KV_0007.DAT").string();
    const std::string bytes(4096, 'r');
    long listings = 0, resolved = 0, saves = 0;
    for (auto _ : state) {
        const long dirs = KvBenchListings(), paths = g_realpaths;
        benchmark::DoNotOptimize(KvWriteTextFile(record, bytes));
        listings += KvBenchListings() - dirs;
        resolved += g_realpaths - paths;
        ++saves;
    }
    const auto per = [saves](long n) {
        return benchmark::Counter(saves ? static_cast<double>(n) / static_cast<double>(saves) : 0);
    };
    state.counters["dir_reads_per_save"] = per(listings);
    state.counters["realpaths_per_save"] = per(resolved);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveOneRecordAmong2000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

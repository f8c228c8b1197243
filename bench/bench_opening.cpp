// The opening of a project as the user meets it: the project command of the
// main frame, answered as a person would (the work directory confirmed, the
// item types kept), through the lock, the put-back of copies left by killed
// saves, the look at run notes, the project file's item list and the item
// windows. A typical project folder (a project file, its information file and
// 36 items with a record, a book and a drawing each), in a sticky group folder:
// plain (0), and among 10,000 dead notes of another member, of items with no
// file here, that the opener may not remove (10000). Made as root; the opening
// runs as another user (its effective uid), for whom the notes are another's.
// The target: the second within 1.5 times the first, read from the ratio
// benchmark, which opens both in each iteration. Counters: the folder's
// listings and the boxes per opening; the time in the kernel (the listing of
// the crowded folder, and memory first touched: the page faults, counted).
#include "app/bbview_kv.h"
#include "app/childframes.h"
#include "app/cxview_kv.h"
#include "app/gongcheng.h"
#include "app/itemwnd.h"
#include "app/kvids.h"
#include "app/kvmodal.h"
#include "app/mainframe.h"
#include "app/projectdlgs.h"
#include "app/xiangmutype.h"
#include "bench_dirs.h"
#include "bench_io.h"
#include "corekit.h"
#include "folderkit/run_note.h"
#include "folderkit/worklock.h"
#include "qt_bench_main.h"
#include "winapi.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

constexpr uid_t kMember = 4711, kOpener = 4712;
constexpr int kTypesUsed = 6, kItemsPerType = 6;

// Every file and folder under `root` given to `owner` (the folders keep their modes).
void GiveTo(const fs::path &root, uid_t owner) {
    (void)!::chown(root.c_str(), owner, owner);
    for (const auto &e : fs::recursive_directory_iterator(root))
        (void)!::chown(e.path().c_str(), owner, owner);
}

// The project: a project file listing kTypesUsed types of kItemsPerType items each, its
// information file, and each item's record, book and drawing.
void MakeProject(const std::string &dir) {
    CGongCheng prj;
    int number = 0;
    for (int t = 0; t < kTypesUsed; ++t) {
        prj.m_nSelected[t] = 1;
        prj.m_nCount[t] = kItemsPerType;
        for (int k = 0; k < kItemsPerType; ++k) {
            prj.m_nNumber[t][k] = ++number;
            char item[16];
            std::snprintf(item, sizeof item, "&KV_%04d", number);
            const std::string base = dir + item;
            KvWriteTextFile(base + ".DAT", "项目" + std::to_string(number) + "\n1\n2\n3\n");
            KvWriteTextFile(base + ".RTF", std::string(2048, 'b'));
            KvWriteTextFile(base + ".DXF", std::string(8192, 'd'));
        }
    }
    KvWriteBinaryFile(dir + CGongCheng::kFileName, prj.ToBytes());
    CGongChengXinXi().WriteFile((dir + kInfoFileName).c_str());
}

// What the openings need around them, made as root: the settings and program folders and the
// project folders (`notes` dead notes in each, in the order given), all the opener's but the
// project folders, which are a group's (root's, mode 1777: another member's files may not be
// removed there); the item windows; a person who confirms the directory asked for and the item
// types shown, and gives every box OK. The opener's uid is taken while it lives.
class Surroundings {
  public:
    explicit Surroundings(const std::vector<long> &notes) {
        root_ = KvBenchWorkDir("kv_bench_opening");
        const std::string win = (root_ / "win/").string(), exe = (root_ / "exe/").string();
        for (const std::string &d : {win, exe})
            fs::create_directories(d);
        for (size_t i = 0; i < notes.size(); ++i) {
            dirs.push_back((root_ / ("project" + std::to_string(i) + "/")).string());
            fs::create_directories(dirs.back());
            MakeProject(dirs.back());
        }
        setenv("KV_WINDIR", win.c_str(), 1);
        setenv("KV_USER_SETTINGS", (root_ / "user.ini").c_str(), 1);
        G_strExePath = exe;
        G_nVariant = G_nPrevVariant = 0;
        G_bSwitchVariant = 0;
        SetXiangMuTypes(0);
        GiveTo(root_, kOpener);
        for (size_t i = 0; i < notes.size(); ++i) {
            (void)!::chown(dirs[i].c_str(), 0, 0);
            ::chmod(dirs[i].c_str(), 01777);
            KvBenchPlantDeadNotes(dirs[i], notes[i], kMember);
        }
        savedViews_ = ViewFactories();
        ViewFactories() = KvViewFactories{};
        ViewFactories().reportView = [](QWidget *p) -> QWidget * { return new CBbView_KV(p); };
        CCxView_KV::InstallFactory();
        InstallItemWindows();
        person_ = std::make_unique<KvModalScript>([this](QDialog *d) {
            if (auto *t = dynamic_cast<CTabKvAppCfg *>(d)) {
                const QString p = QString::fromStdString(asked_);
                t->Value(1)->setText(p);
                emit t->Value(1)->textEdited(p);
                return IDOK;
            }
            if (auto *n = dynamic_cast<CDlgNeiRong *>(d)) {
                n->OkButton()->click();
                return IDOK;
            }
            return IDCANCEL;
        });
        opener = ::seteuid(kOpener) == 0;
    }
    ~Surroundings() {
        (void)!::seteuid(0);
        person_.reset();
        G_GongCheng.m_bAutoWrite = 0;
        G_GongCheng.Clear();
        G_strWorkPath.clear();
        ViewFactories() = savedViews_;
        unsetenv("KV_WINDIR");
        unsetenv("KV_USER_SETTINGS");
        fs::remove_all(root_);
    }
    Surroundings(const Surroundings &) = delete;
    Surroundings &operator=(const Surroundings &) = delete;

    // A new main frame, as at a start, offering `dir`.
    std::unique_ptr<CMainFrame> Frame(const std::string &dir) {
        G_bFirstOpen = 1;
        G_strWorkPath = asked_ = dir;
        G_GongCheng.m_bAutoWrite = 0;
        G_GongCheng.Clear();
        G_GongChengXinXi.Assign(nullptr);
        auto frame = std::make_unique<CMainFrame>();
        frame->show();
        return frame;
    }
    // The frame gone and its lock released, as at the end of a session.
    static void Close(std::unique_ptr<CMainFrame> &frame) {
        frame.reset();
        KvReleaseWorkDirLock();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::vector<std::string> dirs;
    KvScriptedResponder boxes;
    bool opener = false;

  private:
    fs::path root_;
    std::string asked_;
    KvViewFactories savedViews_;
    std::unique_ptr<KvModalScript> person_;
};

bool NeedsRoot(benchmark::State &state) {
    if (::geteuid() == 0)
        return true;
    state.SkipWithError("needs root, to make another member's notes");
    return false;
}

benchmark::Counter PerIteration(const benchmark::State &state, double n) {
    return benchmark::Counter(state.iterations() ? n / static_cast<double>(state.iterations()) : 0);
}

// One folder, plain (0) or among the notes (10000).
void BM_ProjectOpening(benchmark::State &state) {
    if (!NeedsRoot(state))
        return;
    Surroundings s({state.range(0)});
    if (!s.opener) {
        state.SkipWithError("cannot take another user's id");
        return;
    }
    long listings = 0, opened = 0;
    size_t asked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto frame = s.Frame(s.dirs[0]);
        const size_t boxesBefore = s.boxes.questions.size();
        const long listed = KvBenchListings();
        state.ResumeTiming();

        frame->OnCommand(kvid::ID_OPEN_PROJECT);

        state.PauseTiming();
        listings += KvBenchListings() - listed;
        asked += s.boxes.questions.size() - boxesBefore;
        opened += frame->m_bProjectOpen;
        Surroundings::Close(frame);
        state.ResumeTiming();
    }
    if (opened != static_cast<long>(state.iterations()))
        state.SkipWithError("the project did not open");
    state.counters["dir_reads_per_opening"] = PerIteration(state, static_cast<double>(listings));
    state.counters["boxes_per_opening"] = PerIteration(state, static_cast<double>(asked));
    state.counters["items"] = kTypesUsed * kItemsPerType;
}
BENCHMARK(BM_ProjectOpening)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

// Both folders opened in turn in each iteration, so that a machine's load falls on both alike:
// the mean of each (wall clock and the process's CPU time) and their ratios, the target's figure.
void BM_ProjectOpeningRatio(benchmark::State &state) {
    if (!NeedsRoot(state))
        return;
    Surroundings s({0, 10000});
    if (!s.opener) {
        state.SkipWithError("cannot take another user's id");
        return;
    }
    // The process's CPU time, its part in the kernel (listings among them), in ms, and the page
    // faults met without a read (memory first touched), from one look at the process's usage.
    struct Usage {
        double user = 0, sys = 0, faults = 0;
    };
    const auto usage = [] {
        rusage r{};
        ::getrusage(RUSAGE_SELF, &r);
        const auto ms = [](const timeval &t) {
            return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
        };
        return Usage{ms(r.ru_utime), ms(r.ru_stime), static_cast<double>(r.ru_minflt)};
    };
    double wall[2] = {0, 0}, user[2] = {0, 0}, sys[2] = {0, 0}, faults[2] = {0, 0};
    long opened = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            auto frame = s.Frame(s.dirs[static_cast<size_t>(k)]);
            const auto t0 = std::chrono::steady_clock::now();
            const Usage before = usage();
            frame->OnCommand(kvid::ID_OPEN_PROJECT);
            const Usage after = usage();
            wall[k] +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count();
            user[k] += after.user - before.user;
            sys[k] += after.sys - before.sys;
            faults[k] += after.faults - before.faults;
            opened += frame->m_bProjectOpen;
            Surroundings::Close(frame);
        }
    }
    if (opened != 2 * static_cast<long>(state.iterations()))
        state.SkipWithError("a project did not open");
    state.counters["plain_ms"] = PerIteration(state, wall[0]);
    state.counters["among_notes_ms"] = PerIteration(state, wall[1]);
    state.counters["ratio"] = wall[0] > 0 ? wall[1] / wall[0] : 0;
    state.counters["plain_cpu_ms"] = PerIteration(state, user[0] + sys[0]);
    state.counters["among_notes_cpu_ms"] = PerIteration(state, user[1] + sys[1]);
    state.counters["cpu_ratio"] =
        user[0] + sys[0] > 0 ? (user[1] + sys[1]) / (user[0] + sys[0]) : 0;
    state.counters["plain_sys_ms"] = PerIteration(state, sys[0]);
    state.counters["among_notes_sys_ms"] = PerIteration(state, sys[1]);
    state.counters["plain_faults"] = PerIteration(state, faults[0]);
    state.counters["among_notes_faults"] = PerIteration(state, faults[1]);
}
BENCHMARK(BM_ProjectOpeningRatio)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

KV_QT_BENCHMARK_MAIN()

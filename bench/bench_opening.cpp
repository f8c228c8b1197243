// The opening of a project as the user meets it: the project command of the
// main frame, answered as a person would (the work directory confirmed, the
// item types kept), through the lock, the put-back of copies left by killed
// saves, the look at run notes, the project file's item list and the item
// windows. A typical project folder (a project file, its information file and
// 36 items with a record, a book and a drawing each), in a sticky group folder:
// plain (0), and among 10,000 dead notes of another member, of items with no
// file here, that the opener may not remove (10000). Made as root; the opening
// runs as another user (its effective uid), for whom the notes are another's.
// The target: the second within 1.5 times the first. Counters: the folder's
// listings and the boxes per opening.
#include "app/bbview_kv.h"
#include "app/childframes.h"
#include "app/cxview_kv.h"
#include "app/gongcheng.h"
#include "app/itemwnd.h"
#include "app/kvids.h"
#include "app/kvmodal.h"
#include "app/mainframe.h"
#include "app/projectdlgs.h"
#include "app/worklock.h"
#include "app/xiangmutype.h"
#include "bench_dirs.h"
#include "corekit.h"
#include "qt_bench_main.h"
#include "winapi.h"
#include "winapi/run_note.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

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

void BM_ProjectOpening(benchmark::State &state) {
    if (::geteuid() != 0) {
        state.SkipWithError("needs root, to make another member's notes");
        return;
    }
    const char *base = std::getenv("KV_BENCH_DIR");
    const fs::path root = (base && *base ? fs::path(base) : fs::temp_directory_path()) /
                          ("kv_bench_opening_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const std::string win = (root / "win/").string(), exe = (root / "exe/").string();
    const std::string dir = (root / "project/").string();
    for (const std::string &d : {win, exe, dir})
        fs::create_directories(d);
    setenv("KV_WINDIR", win.c_str(), 1);
    setenv("KV_USER_SETTINGS", (root / "user.ini").c_str(), 1);
    G_strExePath = exe;
    G_nVariant = G_nPrevVariant = 0;
    G_bSwitchVariant = 0;
    SetXiangMuTypes(0);
    MakeProject(dir);
    GiveTo(root, kOpener);
    // A group's folder, not the opener's: another member's files may not be removed there.
    (void)!::chown(dir.c_str(), 0, 0);
    ::chmod(dir.c_str(), 01777);
    for (long i = 0; i < state.range(0); ++i) {
        const std::string note =
            dir + ".&KV_" + std::to_string(20000 + i) + ".kvrun" + std::to_string(kMember);
        if (FILE *f = std::fopen(note.c_str(), "w")) {
            std::fputs((std::string(kKvRunNoteHead) + "1\nh\n1\n").c_str(), f);
            std::fclose(f);
        }
        (void)!::chown(note.c_str(), kMember, kMember);
    }

    const KvViewFactories savedViews = ViewFactories();
    ViewFactories() = KvViewFactories{};
    ViewFactories().reportView = [](QWidget *p) -> QWidget * { return new CBbView_KV(p); };
    CCxView_KV::InstallFactory();
    InstallItemWindows();
    // The person: confirms the directory offered and the item types shown; every box gets OK.
    KvScriptedResponder boxes;
    KvModalScript person([&dir](QDialog *d) {
        if (auto *t = dynamic_cast<CTabKvAppCfg *>(d)) {
            const QString p = QString::fromStdString(dir);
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

    if (::seteuid(kOpener) != 0) {
        state.SkipWithError("cannot take another user's id");
        return;
    }
    long listings = 0, opened = 0;
    size_t asked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        G_bFirstOpen = 1;
        G_strWorkPath = dir;
        G_GongCheng.m_bAutoWrite = 0;
        G_GongCheng.Clear();
        G_GongChengXinXi.Assign(nullptr);
        auto frame = std::make_unique<CMainFrame>();
        frame->show();
        const size_t boxesBefore = boxes.questions.size();
        const long listed = KvBenchListings();
        state.ResumeTiming();

        frame->OnCommand(kvid::ID_OPEN_PROJECT);

        state.PauseTiming();
        listings += KvBenchListings() - listed;
        asked += boxes.questions.size() - boxesBefore;
        opened += frame->m_bProjectOpen;
        frame.reset();
        KvReleaseWorkDirLock();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    (void)!::seteuid(0);
    if (opened != static_cast<long>(state.iterations()))
        state.SkipWithError("the project did not open");
    const auto per = [&state](double n) {
        return benchmark::Counter(state.iterations() ? n / static_cast<double>(state.iterations())
                                                     : 0);
    };
    state.counters["dir_reads_per_opening"] = per(static_cast<double>(listings));
    state.counters["boxes_per_opening"] = per(static_cast<double>(asked));
    state.counters["items"] = kTypesUsed * kItemsPerType;

    G_GongCheng.m_bAutoWrite = 0;
    G_GongCheng.Clear();
    G_strWorkPath.clear();
    ViewFactories() = savedViews;
    unsetenv("KV_WINDIR");
    unsetenv("KV_USER_SETTINGS");
    fs::remove_all(root);
}
BENCHMARK(BM_ProjectOpening)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

KV_QT_BENCHMARK_MAIN()

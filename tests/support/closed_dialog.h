// What an item dialog closed by its project's lost lock must show, for the family tables: the
// lock's one box saying truly what became of the values, the title marked, no enabled button that
// would write into the project or show the stopped run, and 存数据 kept outside the project.
#pragma once

#include "app/itemwnd.h"
#include "app/mainframe.h"
#include "dlgkit.h"
#include "folderkit/lock_loss.h"
#include "folderkit/worklock.h"
#include "tests/support/file_seam.h"
#include "winapi.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>

namespace kvclosed {

// The roads by which the lock lets go beside an open item dialog.
enum class Road {
    BeforeTheRun, // moved away, then 计算
    DuringTheRun, // moved away while the run writes
    AfterLanding, // moved away after a run landed, then 计算 again on the same values
    AwayAndBack,  // moved away and put back (as a lost queue finds it), then 计算
};
inline const char *Name(Road r) {
    switch (r) {
    case Road::BeforeTheRun:
        return "BeforeTheRun";
    case Road::DuringTheRun:
        return "DuringTheRun";
    case Road::AfterLanding:
        return "AfterLanding";
    case Road::AwayAndBack:
        return "AwayAndBack";
    }
    return "";
}
// The name of a table's row by its road.
inline std::string RoadName(const ::testing::TestParamInfo<Road> &info) {
    return Name(info.param);
}

// The project's lock moved away (and, with `back`, put back as another file of its name).
inline void MoveLock(bool back = false) {
    const std::string lock = G_strWorkPath + kWorkDirLockName, away = lock + ".away";
    ASSERT_EQ(std::rename(lock.c_str(), away.c_str()), 0);
    if (back)
        ASSERT_EQ(std::rename(away.c_str(), lock.c_str()), 0);
}

// The lock's one box: the values in the item's data file (landed) or not stored, and the road to
// keep them (存数据, then 读数据 after reopening; or, without 存数据, noted by hand).
inline void ExpectValuesTold(const std::string &said, bool landed, bool keepable = true) {
    EXPECT_NE(said.find(kWorkDirLockName), std::string::npos) << said;
    if (landed) {
        EXPECT_NE(said.find("对话框中的数值已在本项目的数据文件中，对话框可以关闭"),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("没有存入工程"), std::string::npos) << said;
        return;
    }
    EXPECT_NE(said.find("对话框中的数值没有存入工程"), std::string::npos) << said;
    EXPECT_EQ(said.find("已在本项目的数据文件中"), std::string::npos) << said;
    EXPECT_EQ(said.find("也没有保存"), std::string::npos) << said;
    if (keepable) {
        EXPECT_NE(said.find("存到工程以外的文件夹"), std::string::npos) << said;
        EXPECT_NE(said.find("重新打开工程后，在本项目中按“读数据”读回"), std::string::npos) << said;
    } else {
        EXPECT_NE(said.find("请在关闭它之前记下这些数值"), std::string::npos) << said;
    }
}

// The closed state: the title marked, and no enabled button or action among those that would write
// into the project or show the stopped run; `kept` (a button's text) is enabled.
inline void ExpectClosed(QDialog &dlg, const std::vector<const char *> &kept) {
    EXPECT_TRUE(dlg.windowTitle().endsWith(QString::fromUtf8(kKvClosedTitleMark)))
        << dlg.windowTitle().toStdString();
    const auto closedText = [](QString t) {
        t.remove(QLatin1Char(' ')).remove(QLatin1Char('&'));
        for (const char *const *b = kKvClosedButtons; *b; ++b)
            if (t == QString::fromUtf8(*b))
                return true;
        return false;
    };
    int closed = 0;
    for (QAbstractButton *b : dlg.findChildren<QAbstractButton *>())
        if (closedText(b->text())) {
            ++closed;
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        }
    for (QAction *a : dlg.findChildren<QAction *>())
        if (closedText(a->text()))
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_GT(closed + int(dlg.findChildren<QAction *>().size()), 0) << "the dialog has buttons";
    for (const char *k : kept) {
        bool found = false;
        for (QAbstractButton *b : dlg.findChildren<QAbstractButton *>())
            if (b->text().remove(QLatin1Char(' ')) == QString::fromUtf8(k)) {
                found = true;
                EXPECT_TRUE(b->isEnabled()) << k;
            }
        EXPECT_TRUE(found) << k;
    }
}

// 存数据 of a closed dialog (`save`, the chooser answered here): it opens outside the project; the
// project's folder is refused in words; a folder at the file's place (a file that cannot be
// written, whoever runs the test) is told with its cause, not as the lock's; a file in `outside`
// is written. Returns that file ("" where it was not).
inline std::string ExpectSavesOutside(KvScriptedResponder &r, const std::function<void()> &save,
                                      const std::string &outside, const std::string &ext) {
    const size_t n = r.questions.size();
    const std::string inProject = G_strWorkPath + "kept." + ext;
    r.AnswerPath(inProject);
    save();
    if (r.questions.size() != n + 2) {
        ADD_FAILURE() << "the chooser and one refusal";
        return std::string();
    }
    EXPECT_EQ(r.questions[n].kind, KvQuestion::FileSave);
    EXPECT_FALSE(KvPathInProject(r.questions[n].initialDir + "x")) << r.questions[n].initialDir;
    EXPECT_NE(r.questions[n + 1].text.find("在已关闭的工程"), std::string::npos)
        << r.questions[n + 1].text;
    EXPECT_NE(r.questions[n + 1].text.find("请另选工程以外的文件夹"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(inProject));

    const std::string blocked = outside + "/blocked." + ext;
    std::filesystem::create_directories(blocked);
    r.AnswerPath(blocked);
    save();
    EXPECT_GT(r.questions.size(), n + 3) << "a failed save is told";
    bool told = false;
    for (size_t i = n + 3; i < r.questions.size(); ++i)
        if (r.questions[i].kind == KvQuestion::MessageBox) {
            const std::string &t = r.questions[i].text;
            told = told || t.find(blocked) != std::string::npos;
            EXPECT_EQ(t.find(kWorkDirLockName), std::string::npos) << "not the lock's: " << t;
        }
    EXPECT_TRUE(told) << "the failure names its file";

    const size_t m = r.questions.size();
    const std::string kept = outside + "/kept." + ext;
    r.AnswerPath(kept);
    save();
    EXPECT_EQ(r.questions.size(), m + 1) << "the chooser alone";
    if (r.questions.size() > m)
        EXPECT_EQ(r.questions[m].initialDir, outside + "/") << "the folder of the last save";
    EXPECT_TRUE(std::filesystem::exists(kept));
    return std::filesystem::exists(kept) ? kept : std::string();
}

// An item dialog of a family, open on its item with its values typed, as a row drives it.
struct Family {
    std::function<int()> compute;     // 计算: 1 where its run landed
    std::function<void()> save, back; // 存数据 (the chooser answered by the row), 返回
    std::function<int()> results;     // how many results of a run the dialog shows
    std::string ext;                  // 存数据's file extension
    std::vector<const char *> kept;   // the buttons left enabled
    bool keepable = true;             // has 存数据
    // The item's data file holds the typed values once the loss was told, read by the row itself;
    // unset: only after a landed run.
    std::function<bool()> landed;
};

// The family of an item dialog from its buttons' members — 计算 (`compute`; one that says nothing,
// as where a landed run closes the dialog, is never asked to land by a row), 存数据 (`save`) and
// 返回 (`back`) — with 存数据's file extension and the buttons left enabled.
template <class Dlg, class Compute, class Save, class Back>
Family ItemFamily(Dlg &dlg, Compute compute, Save save, Back back, std::string ext,
                  std::vector<const char *> kept) {
    Family f;
    f.compute = [&dlg, compute] {
        if constexpr (std::is_void_v<decltype((dlg.*compute)())>) {
            (dlg.*compute)();
            return 0;
        } else {
            return int((dlg.*compute)());
        }
    };
    f.save = [&dlg, save] { (dlg.*save)(); };
    f.back = [&dlg, back] { (dlg.*back)(); };
    f.ext = std::move(ext);
    f.kept = std::move(kept);
    return f;
}

// 读数据 of the file `kept` (by `load`) in a fresh dialog of the family on `rec`, emptied first, as
// the project opened again would show it; `first` answers a question 读数据 asks before its
// chooser (0: none); `check` looks at the dialog after.
template <class Dlg, class Rec, class Load>
void ReadBack(Rec &rec, KvScriptedResponder &r, const std::string &kept, Load load,
              const std::function<void(Dlg &)> &check, int first = 0) {
    rec = Rec();
    Dlg again;
    again.m_pRecord = &rec;
    again.BeginRun();
    if (first)
        r.Answer(first);
    r.AnswerPath(kept);
    (again.*load)();
    check(again);
}

// A row: the lock lets go by `road` beside the dialog; one box says truly what became of the
// values; the dialog stays open, closed, its results cleared; 存数据 keeps them outside the project
// (ExpectSavesOutside); 返回 closes with no question, the values lying in the file kept. Returns
// that file.
inline std::string RunRoad(Road road, QDialog &dlg, KvScriptedResponder &r, const Family &f,
                           const std::string &outside) {
    if (road == Road::AfterLanding) {
        EXPECT_EQ(f.compute(), 1);
        if (f.results)
            EXPECT_GT(f.results(), 0);
    }
    r.questions.clear();
    bool moved = false;
    if (road == Road::DuringTheRun)
        kv_seam::BeforeRename([&moved] { // the run's first rename, after its check
            if (!moved) {
                moved = true;
                MoveLock();
            }
        });
    else
        MoveLock(road == Road::AwayAndBack);
    EXPECT_EQ(f.compute(), 0);
    kv_seam::Reset();
    EXPECT_EQ(r.questions.size(), 1u) << "one box for one loss";
    if (r.questions.empty())
        return std::string();
    const bool landed = f.landed ? f.landed() : road == Road::AfterLanding;
    ExpectValuesTold(r.questions[0].text, landed, f.keepable);
    ExpectClosed(dlg, f.kept);
    if (f.results)
        EXPECT_EQ(f.results(), 0) << "the stopped run's results cleared";
    const std::string kept = f.keepable ? ExpectSavesOutside(r, f.save, outside, f.ext) : "";
    EXPECT_TRUE(dlg.windowTitle().endsWith(QString::fromUtf8(kKvClosedTitleMark)));
    const size_t boxes = r.questions.size();
    const bool asked = !f.keepable && !landed; // "数值没有存到任何文件，仍然关闭？"
    if (asked)
        r.Answer(IDYES);
    dlg.setResult(-1);
    f.back();
    EXPECT_EQ(r.questions.size(), boxes + (asked ? 1 : 0));
    if (asked && r.questions.size() > boxes)
        EXPECT_EQ(r.questions[boxes].text, "数值没有存到任何文件，仍然关闭？");
    EXPECT_NE(dlg.result(), -1) << "返回 closed it";
    return kept;
}

// The lock's file moved away by a row put back under another name, and the lock released.
inline void PutLockAside() {
    KvReleaseWorkDirLock();
    std::rename((G_strWorkPath + kWorkDirLockName + ".away").c_str(),
                (G_strWorkPath + "moved.lock").c_str());
}

// A row of a family whose dialog `open` opens, the dialog answered through `onDialog` with
// `answer` (unset: its result): `type` types the values into the dialog and gives its family (one
// without 计算 where the dialog is not as the row expects: it is left); RunRoad; nothing more is
// told as the dialog closes (the project closing after it, or the item's save on closing); and
// `readBack` reads the file kept, the lock put aside.
template <class Dlg>
void RunRow(Road road, KvScriptedResponder &r, std::function<int(Dlg &)> &onDialog,
            const std::function<void()> &open, const std::function<Family(Dlg &)> &type,
            const std::function<void(const std::string &kept)> &readBack,
            std::optional<int> answer = std::nullopt) {
    ASSERT_TRUE(KvLockWorkDir(G_strWorkPath));
    QTemporaryDir outside;
    kv_seam::Scope seam;
    std::string kept;
    size_t boxes = 0;
    onDialog = [&](Dlg &dlg) {
        const Family f = type(dlg);
        if (!f.compute)
            return IDCANCEL;
        kept = RunRoad(road, dlg, r, f, outside.path().toStdString());
        boxes = r.questions.size();
        return answer ? *answer : dlg.result();
    };
    open();
    onDialog = nullptr;
    EXPECT_EQ(r.questions.size(), boxes) << "nothing more told after the dialog closed";
    PutLockAside();
    ASSERT_FALSE(kept.empty());
    readBack(kept);
}

// The row of a family whose dialog the item bar's 新增 opens in `frame` (its modal runs answered
// by `onDialog`): the project closes with 返回, with no box.
template <class Dlg>
void RunBarRow(Road road, CItemBar *bar, CMainFrame &frame, KvScriptedResponder &r,
               std::function<int(Dlg &)> &onDialog, const std::function<Family(Dlg &)> &type,
               const std::function<void(const std::string &kept)> &readBack,
               std::optional<int> answer = std::nullopt) {
    ASSERT_NE(bar, nullptr);
    const auto add = [bar, &frame] {
        bar->OnCommand(CItemBar::ID_ADD);
        EXPECT_FALSE(frame.m_bProjectOpen);
    };
    RunRow<Dlg>(road, r, onDialog, add, type, readBack, answer);
}

} // namespace kvclosed

#include "app/dispatch.h"

#include "app/bbview_kv.h"
#include "app/cxview_kv.h"
#include "app/dlghelpers.h"
#include "app/itemwnd.h"
#include "app/kvids.h"
#include "app/kvmodal.h"
#include "app/report_convert.h"
#include "folderkit/run_files.h"
#include "folderkit/workdir_id.h"
#include "services/barename.h"
#include "services/itemdata.h"
#include "winapi.h"
#include "winapi/saved_values.h"

#include <cstdio>
#include <optional>

CJsBaseData G_EmptyJsData;

std::string KvSingleFileBase(int cmd) {
    return "KV_Single_" + std::to_string(cmd);
}

bool KvIsItemBase(const std::string &base) {
    return base.compare(0, 4, "&KV_") == 0;
}

const char *const kKvItemNotOpened = "本项目没有打开, 它的数据文件、计算书和图形都没有改变。\n"
                                     "请修改这个文件, 或者删除它 (本项目就从当前数据重新开始)。";

void KvTellItemFileRefused(const std::string &path, const std::string &reason,
                           const std::string &outcome) {
    KvTellFileRefused("项目数据文件", path, reason,
                      outcome.empty() ? std::string(kKvItemNotOpened) : outcome);
}

KvItemBinding KvBindRecordToCurrentItem(CJsBaseData &record, int cmd, int newItem,
                                        const KvBindOptions &options) {
    const KvShellState &item = G_ShellState;
    if ((!item.projectMode && options.scope == KvItemScope::ProjectMode) || item.itemBase.empty()) {
        if (record.m_strFileName.empty() || KvIsItemBase(record.m_strFileName))
            record.SetFileName(KvSingleFileBase(cmd));
        return KvItemBinding::Single;
    }
    const std::string dat = ItemDataPath(item.itemBase);
    if (newItem <= 0 && KvEntryExists(dat)) {
        // Checked before the reader runs: an empty or unreadable file gets its reason here.
        const std::string reason = KvUnreadableReason(dat);
        if (!reason.empty()) {
            if (options.tellRefusal)
                KvTellItemFileRefused(KvResolvePath(dat), reason);
            return KvItemBinding::Refused;
        }
    }
    const CJsBaseData before = record; // name, file base and results
    record.m_strName = item.itemName;
    record.SetFileName(item.itemBase);
    if (newItem > 0) {
        if (options.newFile == KvNewItemFile::Save) {
            record.SaveData(dat.c_str());
            KvNoteNewItemFiles(item.itemBase);
        }
        return KvItemBinding::New;
    }
    if (record.LoadData(dat.c_str()))
        return KvItemBinding::Bound;
    if (!KvEntryExists(dat))
        return KvItemBinding::Missing;
    // The reader refused the file (and said why) and left its values alone; the
    // record keeps the name and base it had, not this item's.
    static_cast<CJsBaseData &>(record) = before;
    if (options.tellRefusal)
        KvTellItemFileRefused(KvResolvePath(dat), std::string());
    return KvItemBinding::Refused;
}

KvItemBinding KvBindRecordToItem(CMainFrame &frame, CJsBaseData &record, int cmd,
                                 const KvBindOptions &options) {
    return KvBindRecordToCurrentItem(record, cmd, frame.m_bNewItem, options);
}

namespace {
// Clears the shown results, makes the dialog, binds the record to the item and
// runs the dialog (destroyed before returning); no value when none was made or
// the item's file was refused.
std::optional<int> RunBoundDialog(CMainFrame &frame, int cmd, CJsBaseData &record,
                                  const KvDialogFactory &make, KvItemBinding *bound = nullptr) {
    ShowResults(&G_EmptyJsData);
    std::unique_ptr<QDialog> dlg = make ? make(frame, record) : nullptr;
    if (!dlg)
        return std::nullopt;
    const KvItemBinding binding = KvBindRecordToItem(frame, record, cmd);
    if (bound)
        *bound = binding;
    if (binding == KvItemBinding::Refused)
        return std::nullopt;
    return KvDoModal(dlg.get());
}
} // namespace

int KvRunRecordCommand(CMainFrame &frame, int cmd, CJsBaseData &record, const KvDialogFactory &make,
                       KvPattern pattern) {
    const int answer = RunBoundDialog(frame, cmd, record, make).value_or(IDCANCEL);
    if (pattern == KvPattern::B && !frame.m_bProjectMode && answer != IDCANCEL)
        ShowResults(&record);
    return answer;
}

int KvRunSaveAfterCommand(CMainFrame &frame, int cmd, CJsBaseData &record, QDialog *dlg) {
    ShowResults(&G_EmptyJsData);
    if (!dlg)
        return IDCANCEL;
    const KvItemBinding bound =
        KvBindRecordToItem(frame, record, cmd, {.newFile = KvNewItemFile::Later});
    if (bound == KvItemBinding::Refused)
        return IDCANCEL;
    const int answer = KvDoModal(dlg);
    if (bound != KvItemBinding::Single) {
        record.SetFileName(frame.m_strItemBase);
        const std::string dat = ItemDataPath(frame.m_strItemBase);
        KvTellRecordSave(dat, SaveDataIfChanged(record, dat) == 1);
    }
    return answer;
}

int KvRunEditorRecordCommand(
    CMainFrame &frame, int cmd, CJsBaseData &record, const KvDialogFactory &make,
    const std::function<bool(const std::string &itemDataPath)> &copyEditorFiles) {
    if (!frame.m_bProjectMode)
        return KvRunRecordCommand(frame, cmd, record, make, KvPattern::B);
    KvItemBinding bound = KvItemBinding::Refused;
    const std::optional<int> answer = RunBoundDialog(frame, cmd, record, make, &bound);
    if (!answer)
        return IDCANCEL;
    if (bound == KvItemBinding::Single || !frame.CheckWorkDir()) // moved: written nowhere
        return *answer;
    const std::string base = frame.m_strItemBase;
    const std::string dat = ItemDataPath(base);
    // The item's data goes with its model files: a copy that failed (and
    // said so) leaves both as they were.
    const bool copied = record.m_strFileName == base || !copyEditorFiles || copyEditorFiles(dat);
    record.SetFileName(base);
    if (!copied) {
        KvMessageBox("本项目的数据没有保存, 本项目的数据和模型文件保持原样。", std::string(),
                     MB_OK | MB_ICONEXCLAMATION);
        return *answer;
    }
    record.SaveData(dat.c_str());
    return *answer;
}

// ---------------------------------------------------------------- external programs

void OnRebarSelection(CMainFrame &) {
    // It works on the project's files with no check of ours: never on a project only looked at.
    if (KvOpenedWorkDirLookOnly()) {
        KvMessageBox(std::string(kKvLookOnlyText) + "。\n选筋程序没有启动。", std::string(),
                     MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    ShowResults(&G_EmptyJsData);
    const std::string program = KvResolvePath(KvDirPath(G_strExePath) + "barpick.exe");
    if (!KvRunAndWaitForReady(program, {}))
        KvMessageBox("选筋程序不能运行:\n" + program, std::string(), MB_OK | MB_ICONEXCLAMATION);
}

const char *const kKvWaveNothingSized =
    "消波系统程序没有给出尺寸 (已取消或尺寸未被接受), 本项目的数据、计算书和简图没有改变。";

namespace {
constexpr const char *kWaveSection = "XBXTCC";

// [XBXTCC] as the sizing program is to find it: an existing item's own sizes,
// or none for a new item, so that sizes an earlier run left for another item
// never pass for this one's. The section's other keys stay. False when the
// exchange file could not be written.
bool HandItemSizes(const KvWaveEliminationModule &module, bool newItem) {
    if (!module.sizes)
        return true;
    const std::vector<std::pair<std::string, std::string>> sizes = module.sizes();
    std::vector<std::string> keys;
    for (const auto &kv : sizes)
        keys.push_back(kv.first);
    const std::string exchange = KvExchangeFilePath();
    if (newItem)
        return KvWriteProfileKeys(kWaveSection, {}, keys, exchange, KvWriteKind::Exchange);
    return KvWriteProfileKeys(kWaveSection, sizes, {}, exchange, KvWriteKind::Exchange);
}
} // namespace

void KvCalcWaveElimination(CMainFrame &frame, const KvWaveEliminationModule &module) {
    ShowResults(&G_EmptyJsData);
    CJsBaseData *record = module.record;
    if (!record)
        return;
    const std::string base = frame.m_strItemBase;
    const std::string dat = ItemDataPath(base);
    // A refused file: the record still holds the item opened before, whose
    // sizes must not reach the sizer or be saved as this one's.
    if (KvBindRecordToItem(frame, *record, kvid::ID_CALC_WAVE_ELIM,
                           {.newFile = KvNewItemFile::Later, .scope = KvItemScope::CurrentItem}) ==
        KvItemBinding::Refused)
        return;
    // The item's data, book and sketch: all writable before the sizer runs.
    KvRunFiles files(*record, dat);
    if (!files.CheckWritable())
        return;
    if (frame.m_bNewItem) {
        CDlgBBT dlg(&frame);
        dlg.m_strBBT = frame.m_strItemName;
        if (KvDoModal(&dlg) == IDOK) {
            frame.SetCurrentItem(dlg.m_strBBT, base, frame.m_bNewItem);
            record->m_strName = dlg.m_strBBT;
        }
    }
    if (!HandItemSizes(module, frame.m_bNewItem)) {
        // The lock may have let go while the item's name was asked: told once, as such.
        if (!KvTellLockLost("本次计算", "消波系统程序没有启动，本项目没有改变。"))
            KvMessageBox("消波系统尺寸不能写入\n" + KvExchangeFilePath() +
                             "\n消波系统程序没有启动, 本项目没有改变。",
                         std::string(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // A book left by an earlier run must not pass for this run's; the sizes
    // are this run's only when the program says it wrote them.
    KvRemoveName(ResolveToolOutputPath("KSJSS", "XBJSS.txt"));
    const int sized = RunExchangeProgram("dampsizer.exe", "KuoSan", {kWaveSection},
                                         "消波系统程序运行错误！", nullptr, KvImportSections::Keep);
    if (sized == kToolStopped)
        TellToolStopped("消波系统程序");
    else if (sized < 0)
        return;
    else if (sized == 0)
        KvMessageBox(kKvWaveNothingSized, std::string(), MB_OK | MB_ICONINFORMATION);
    else if (!module.takeSizes || module.takeSizes()) {
        record->SetFileName(base);
        if (files.Written(dat, record->SaveData(dat.c_str()) != 0)) {
            if (module.writeCalcBook)
                module.writeCalcBook(); // a book not written is told by the book itself
            if (module.drawSketch)
                files.Written(record->GetDxfFileName(0), module.drawSketch());
        } else {
            // Sizes not saved: no book or sketch stands beside the older data.
            files.RemoveUnwrittenResults(record);
        }
        files.EndNote(); // its files are whole: a kill in the last box clears nothing
        files.TellFailures();
    }
    if (files.RunFailed()) {
        if (G_pBbView)
            G_pBbView->ClearText();
        if (G_pCxView)
            G_pCxView->ClearDrawing();
        return;
    }
    if (G_pBbView) {
        const std::string rtf = KvBareWorkPath(record->m_strFileName + ".rtf");
        if (!rtf.empty())
            KvShowReport(rtf.c_str());
    }
    if (G_pCxView) {
        const std::string dxf = KvBareWorkPath(record->GetDxfFileName(0));
        if (files.Failed(record->GetDxfFileName(0)))
            G_pCxView->ClearDrawing(); // never the sketch of earlier sizes
        else if (!dxf.empty())
            G_pCxView->ShowDxfFile(dxf.c_str());
    }
}

void RegisterShellCommands() {
    RegisterCalcCommand(kvid::ID_REBAR_SELECTION, OnRebarSelection);
}

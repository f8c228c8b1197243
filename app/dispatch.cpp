#include "app/dispatch.h"

#include "app/bbview_kv.h"
#include "app/cxview_kv.h"
#include "app/dlghelpers.h"
#include "app/itemwnd.h"
#include "app/kvids.h"
#include "app/kvmodal.h"
#include "app/report_convert.h"
#include "services/barename.h"
#include "services/itemdata.h"
#include "winapi.h"

#include <cstdio>
#include <optional>

CJsBaseData G_EmptyJsData;

std::string KvSingleFileBase(int cmd) {
    return "KV_Single_" + std::to_string(cmd);
}

bool KvIsItemBase(const std::string &base) {
    return base.compare(0, 4, "&KV_") == 0;
}

void KvBindRecordToItem(CMainFrame &frame, CJsBaseData &record, int cmd) {
    if (!frame.m_bProjectMode) {
        if (record.m_strFileName.empty() || KvIsItemBase(record.m_strFileName))
            record.SetFileName(KvSingleFileBase(cmd));
        return;
    }
    record.m_strName = frame.m_strItemName;
    record.SetFileName(frame.m_strItemBase);
    const std::string dat = ItemDataPath(frame.m_strItemBase);
    if (frame.m_bNewItem) {
        record.SaveData(dat.c_str());
        G_ShellState.newItemData.clear();
        KvReadBinaryFile(dat, G_ShellState.newItemData);
    } else
        record.LoadData(dat.c_str());
}

namespace {
// Clears the shown results, makes the dialog, binds the record to the item and
// runs the dialog (destroyed before returning); no value when none was made.
std::optional<int> RunBoundDialog(CMainFrame &frame, int cmd, CJsBaseData &record,
                                  const KvDialogFactory &make) {
    ShowResults(&G_EmptyJsData);
    std::unique_ptr<QDialog> dlg = make ? make(frame, record) : nullptr;
    if (!dlg)
        return std::nullopt;
    KvBindRecordToItem(frame, record, cmd);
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
    if (!frame.m_bProjectMode) {
        KvBindRecordToItem(frame, record, cmd); // a base of its own only
        return KvDoModal(dlg);
    }
    record.m_strName = frame.m_strItemName;
    record.SetFileName(frame.m_strItemBase);
    const std::string dat = ItemDataPath(frame.m_strItemBase);
    if (!frame.m_bNewItem)
        record.LoadData(dat.c_str());
    const int answer = KvDoModal(dlg);
    record.SetFileName(frame.m_strItemBase);
    record.SaveData(dat.c_str());
    return answer;
}

int KvRunEditorRecordCommand(
    CMainFrame &frame, int cmd, CJsBaseData &record, const KvDialogFactory &make,
    const std::function<void(const std::string &itemDataPath)> &copyEditorFiles) {
    if (!frame.m_bProjectMode)
        return KvRunRecordCommand(frame, cmd, record, make, KvPattern::B);
    const std::optional<int> answer = RunBoundDialog(frame, cmd, record, make);
    if (!answer)
        return IDCANCEL;
    const std::string base = frame.m_strItemBase;
    const std::string dat = ItemDataPath(base);
    if (record.m_strFileName != base && copyEditorFiles)
        copyEditorFiles(dat);
    record.SetFileName(base);
    record.SaveData(dat.c_str());
    return *answer;
}

// ---------------------------------------------------------------- external programs

void OnRebarSelection(CMainFrame &) {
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
    record->m_strName = frame.m_strItemName;
    record->SetFileName(base);
    if (frame.m_bNewItem) {
        CDlgBBT dlg(&frame);
        dlg.m_strBBT = frame.m_strItemName;
        if (KvDoModal(&dlg) == IDOK) {
            frame.SetCurrentItem(dlg.m_strBBT, base, frame.m_bNewItem);
            record->m_strName = dlg.m_strBBT;
        }
    } else if (!record->LoadData(dat.c_str()) && ItemDataExists(base)) {
        // The item's file was refused: the record still holds the item opened
        // before, whose sizes must not reach the sizer or be saved as this one's.
        KvMessageBox("消波系统数据文件不能读入\n" + dat +
                         "\n消波系统程序没有启动, 本项目没有改变。",
                     std::string(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!HandItemSizes(module, frame.m_bNewItem)) {
        KvMessageBox("消波系统尺寸不能写入\n" + KvExchangeFilePath() +
                         "\n消波系统程序没有启动, 本项目没有改变。",
                     std::string(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // A book left by an earlier run must not pass for this run's; the sizes
    // are this run's only when the program says it wrote them.
    std::remove(KvResolvePath(ResolveToolOutputPath("KSJSS", "XBJSS.txt")).c_str());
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
        record->SaveData(dat.c_str());
        if (module.writeCalcBook)
            module.writeCalcBook();
        if (module.drawSketch)
            module.drawSketch();
    }
    if (G_pBbView) {
        const std::string rtf = KvBareWorkPath(record->m_strFileName + ".rtf");
        if (!rtf.empty())
            KvShowReport(rtf.c_str());
    }
    if (G_pCxView) {
        const std::string dxf = KvBareWorkPath(record->GetDxfFileName(0));
        if (!dxf.empty())
            G_pCxView->ShowDxfFile(dxf.c_str());
    }
}

void RegisterShellCommands() {
    RegisterCalcCommand(kvid::ID_REBAR_SELECTION, OnRebarSelection);
}

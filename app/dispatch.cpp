#include "app/dispatch.h"

#include "app/bbview_kv.h"
#include "app/cxview_kv.h"
#include "app/dlghelpers.h"
#include "app/itemwnd.h"
#include "app/kvids.h"
#include "app/kvmodal.h"
#include "app/report_convert.h"
#include "app/shared/barename.h"
#include "app/shared/itemdata.h"
#include "winapi.h"

#include <cctype>
#include <optional>

CJsBaseData G_EmptyJsData;

namespace {
constexpr std::size_t kToolPathChars = 260; // profile value read at most this long
constexpr std::size_t kMaxToolPath = 259;   // a resolved path is cut to this many characters

std::string Trim(const std::string &s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

bool EqualsNoCase(const std::string &a, const char *b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

std::string ProgramDir() {
    return KvDirPath(G_strExePath);
}
} // namespace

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

std::string ResolveToolPath(const std::string &key, const std::string &builtinName) {
    const std::string dir = ProgramDir();
    const std::string defaultPath = dir + builtinName;
    std::string value =
        Trim(KvGetProfileString("toolhub", key, defaultPath, dir + "toolhub.ini", kToolPathChars));
    std::string path;
    if (value.empty() || value == defaultPath || EqualsNoCase(value, "default"))
        path = defaultPath;
    else
        path = dir + KvNormalizePath(value);
    if (path.size() > kMaxToolPath)
        path.resize(kMaxToolPath);
    return path;
}

int RunLoadProgramAndWait(const std::string &builtinName, const std::string &key) {
    const std::string path = ResolveToolPath(key, builtinName);
    const KvRunResult r = KvRunAndWait(KvResolvePath(path), {});
    if (!r.started) {
        tell_error(301, "荷载程序运行错误！");
        return 0;
    }
    return 1;
}

void OnRebarSelection(CMainFrame &) {
    ShowResults(&G_EmptyJsData);
    const std::string program = KvResolvePath(ProgramDir() + "barpick.exe");
    if (!KvRunAndWaitForReady(program, {}))
        KvMessageBox("选筋程序不能运行:\n" + program, std::string(), MB_OK | MB_ICONEXCLAMATION);
}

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
    } else {
        record->LoadData(dat.c_str());
    }
    const std::string program = ResolveToolPath("KuoSan", "dampsizer.exe");
    if (!KvRunAndWait(KvResolvePath(program), {}).started) {
        tell_error(301, "消波系统程序运行错误！");
        return;
    }
    record->SetFileName(base);
    record->SaveData(dat.c_str());
    if (module.writeCalcBook)
        module.writeCalcBook();
    if (module.drawSketch)
        module.drawSketch();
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

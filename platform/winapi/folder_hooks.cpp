// The folder's keeping shown and read through this layer: its boxes through the responder, a save
// that split a file of several names in a box, a record's result list by the record's own
// reader, the program's name as Qt knows it.
#include "corekit.h"
#include "winapi.h"

#include <QCoreApplication>

void KvInstallFolderHooks() {
    KvFolderHooks hooks;
    hooks.box = [](const std::string &text, const std::string &detail, const std::string &caption,
                   unsigned flags) { return KvMessageBoxWithDetail(text, detail, caption, flags); };
    hooks.itemResults = [](const std::string &path, std::string &title,
                           std::vector<std::string> &results) {
        std::string text;
        CJsBaseData record;
        if (!KvReadTextFile(path, text, KvReadKind::Record) || !record.LoadCommonBlock(text))
            return false;
        title = record.m_strName;
        for (int i = 0; i < record.GetResultCount(); ++i) {
            results.push_back(record.GetDxfFileName(i));
            results.push_back(record.GetRtfFileName(i));
        }
        return true;
    };
    hooks.programName = [] { return QCoreApplication::applicationName().toUtf8().toStdString(); };
    KvSetFolderHooks(std::move(hooks));
    KvSetNameSplitTeller([](const std::string &text) {
        KvMessageBox(text, std::string(), MB_OK | MB_ICONINFORMATION);
    });
}

/*
 * Builds paths in this process's private folder and the text for a failed write; an empty path
 * stands for failure and callers must test for it.
 */
#include "services/messagebox.h"

#include "corekit.h"
#include "folderkit/scratch_file.h"

std::string MessageBoxPath() {
    return KvPrivateScratchPath(kMessageBoxName);
}

std::string MessageBoxWriteFailedText() {
    const std::string path = MessageBoxPath();
    if (path.empty())
        return "无法写入结果文件 Message.Box，结果未更新 !\n" + KvNoPrivateFolderText();
    return "无法写入结果文件 Message.Box (" + path + ")，结果未更新 !\n";
}

std::string BookPartPath(const CJsBaseData &r) {
    const std::string book = r.GetRtfFileName(0);
    return book.empty() ? std::string() : KvPrivateScratchPath(book + "_tmp");
}

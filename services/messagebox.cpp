#include "services/messagebox.h"

#include "corekit/scratch_file.h"

std::string MessageBoxPath() {
    return KvPrivateScratchPath(kMessageBoxName);
}

std::string MessageBoxWriteFailedText() {
    const std::string path = MessageBoxPath();
    if (path.empty())
        return "无法写入结果文件 Message.Box "
               "(本进程在系统临时文件夹中的私有文件夹不能建立)，结果未更新 !\n";
    return "无法写入结果文件 Message.Box (" + path + ")，结果未更新 !\n";
}

#include "services/messagebox.h"

#include "corekit.h"

std::string MessageBoxWriteFailedText() {
    return "无法写入结果文件 Message.Box (" + KvWorkFilePath(kMessageBoxName) + ")，结果未更新 !\n";
}

#include "loads/messagebox.h"

#include "corekit.h"
#include "corekit/write_kind.h"

namespace kvloads {

bool WriteMessageBox(const std::string &utf8) {
    return KvWriteTextFile(KvWorkFilePath(kMessageBoxName), utf8, KvWriteKind::Scratch);
}

bool ReadMessageBox(std::string &utf8) {
    utf8.clear();
    return KvReadTextFile(KvWorkFilePath(kMessageBoxName), utf8);
}

std::string MessageBoxWriteFailedText() {
    return "无法写入结果文件 Message.Box (" + KvWorkFilePath(kMessageBoxName) + ")，结果未更新 !\n";
}

} // namespace kvloads

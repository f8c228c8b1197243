/*
 * Passes the look-up text through one scratch file; reading clears the caller's string first, so a
 * failure leaves no earlier text.
 */
#include "loads/messagebox.h"

#include "corekit.h"
#include "folderkit/read_kind.h"
#include "folderkit/write_kind.h"

namespace kvloads {

bool WriteMessageBox(const std::string &utf8) {
    return KvWriteTextFile(MessageBoxPath(), utf8, KvWriteKind::Scratch);
}

bool ReadMessageBox(std::string &utf8) {
    utf8.clear();
    return KvReadTextFile(MessageBoxPath(), utf8, KvReadKind::Scratch);
}

} // namespace kvloads

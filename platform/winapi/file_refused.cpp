// The boxes that tell a file of the user's was not read, or a run's own file
// not written.
#include "corekit.h"
#include "corekit/write_kind.h"
#include "winapi.h"

void KvTellFileRefused(const std::string &what, const std::string &path, const std::string &reason,
                       const std::string &outcome) {
    std::string text = what + "不能读入:\n" + path + "\n";
    if (!reason.empty())
        text += reason + "\n";
    text += outcome;
    KvMessageBox(text, std::string(), MB_OK | MB_ICONEXCLAMATION);
}

void KvTellFileNotWritable(const std::string &path, const std::string &outcome) {
    KvMessageBox(std::string(kKvRunFileNotWritable) + "\n" + KvNotWritableText(path) + outcome,
                 std::string(), MB_OK | MB_ICONEXCLAMATION);
}

// The box that tells a file of the user's was not read.
#include "winapi.h"

void KvTellFileRefused(const std::string &what, const std::string &path, const std::string &reason,
                       const std::string &outcome) {
    std::string text = what + "不能读入:\n" + path + "\n";
    if (!reason.empty())
        text += reason + "\n";
    text += outcome;
    KvMessageBox(text, std::string(), MB_OK | MB_ICONEXCLAMATION);
}

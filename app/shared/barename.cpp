/*
 * Tests that a name holds no path parts before joining it to the work path; a refused name gives
 * an empty string.
 */
#include "app/shared/barename.h"

#include "corekit.h"

bool KvIsBareFileName(const std::string &name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    // Unsigned, since UTF-8 bytes from 0x80 up would be negative in a signed char and pass for
    // control characters.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

std::string KvBareWorkPath(const std::string &name) {
    return KvIsBareFileName(name) ? G_strWorkPath + name : std::string();
}

std::string KvDirPath(const std::string &dir) {
    std::string d = KvNormalizePath(dir);
    if (!d.empty() && d.back() != '/')
        d += '/';
    return d;
}

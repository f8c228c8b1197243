// The text rules of paths and names, beneath every piece of the file layer:
// the walk, the steps on its place, the in-place copy and the streams.
#include "corekit.h"

#include <algorithm>

bool KvIsBareFileName(const std::string &name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

std::string KvNormalizePath(const std::string &path) {
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

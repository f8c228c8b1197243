// The text rules of paths and names, beneath every piece of the file layer:
// the walk, the steps on its place, the in-place copy and the streams.
#include "folderkit.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {
// The bytes no bare name holds: separators, the drive colon and control characters.
constexpr std::array<bool, 256> kNotInName = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 0x20; ++c)
        t[c] = true;
    for (const unsigned char c : {'/', '\\', ':', '\x7F'})
        t[c] = true;
    return t;
}();
} // namespace

bool KvIsBareFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name)
        if (kNotInName[static_cast<unsigned char>(c)])
            return false;
    return true;
}

std::string KvNormalizePath(const std::string &path) {
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

std::string KvDirPath(const std::string &dir) {
    std::string d = KvNormalizePath(dir);
    if (!d.empty() && d.back() != '/')
        d += '/';
    return d;
}

std::string KvRealPath(const std::string &path) {
    char *resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return std::string();
    std::string real = resolved;
    std::free(resolved);
    return real;
}

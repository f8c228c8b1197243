// Names in a folder matched without regard to case: the existing entry a path
// names whatever its case, from one listing of its folder. Beneath the write
// failures' record (write_failure.cpp) and the streams (files.cpp); above the
// walk, whose start folder and listing it uses.
#include "corekit.h"
#include "corekit/file_ops.h"
#include "corekit/safe_open.h"
#include "corekit/write_kind.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kv_file;

std::string KvResolvePath(const std::string &path) {
    KvDirNames names; // one lookup: the listing lives as long as the call
    return names.Resolve(path);
}

namespace {
std::string Folded(const std::string &name) {
    std::string f = name;
    for (char &c : f)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return f;
}
} // namespace

std::string KvDirNames::Resolve(const std::string &path) {
    const std::string p = KvNormalizePath(path);
    if (p.empty())
        return p;
    const std::string dir = DirOf(p);
    std::string name;
    // The folder a walk of p starts from: in the project, the folder KV opened.
    const int dfd = KvOpenWalkStart(p, O_PATH, name);
    if (dfd < 0)
        return p;
    struct stat st {};
    if (name.empty() || name == "." || name == ".." ||
        ::fstatat(dfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        ::close(dfd);
        return p;
    }
    auto it = dirs_.find(dir);
    if (it == dirs_.end()) {
        it = dirs_.emplace(dir, std::map<std::string, std::string>()).first;
        if (DIR *d = KvListFolder(dfd)) {
            while (const dirent *e = ::readdir(d)) {
                std::string &best = it->second[Folded(e->d_name)];
                if (best.empty() || best > e->d_name)
                    best = e->d_name;
            }
            ::closedir(d);
        }
    }
    ::close(dfd);
    const auto found = it->second.find(Folded(name));
    return found == it->second.end() ? p : dir + found->second;
}

// Test helpers for files other users leave: what a folder holds, and how a
// box names a user.
#pragma once

#include "work_dir.h"

#include <filesystem>
#include <map>
#include <string>

#include <pwd.h>
#include <sys/types.h>

// Every regular file and link under root, by relative path: its bytes, or "-> " and what the
// link holds.
inline std::map<std::string, std::string> FilesUnder(const std::filesystem::path &root) {
    std::map<std::string, std::string> files;
    for (const auto &e : std::filesystem::recursive_directory_iterator(root)) {
        const std::string rel = e.path().lexically_relative(root).string();
        if (e.is_symlink())
            files[rel] = "-> " + std::filesystem::read_symlink(e.path()).string();
        else if (e.is_regular_file())
            files[rel] = ReadRaw(e.path());
    }
    return files;
}

// A user as the file layer's texts name one: the system's name, or "用户号 <uid>".
inline std::string UserText(uid_t uid) {
    const struct passwd *pw = ::getpwuid(uid);
    return pw ? pw->pw_name : "用户号 " + std::to_string(uid);
}

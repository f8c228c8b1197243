// Files as a group-shared project holds them: one another member of the group
// left (mode 0664, a group not the test's own; root may chown), and a file
// reached through a symbolic link to another directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kv_shared {

// A group id the test process is not in; the suite runs as root, which may give it.
constexpr gid_t kOtherGid = 4242;

// The file at path as another member of the group left it.
inline void MakeGroupFile(const std::string &path) {
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0) << path;
    ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), kOtherGid), 0) << path;
}

// The file at path keeps what MakeGroupFile gave it.
inline testing::AssertionResult KeptGroupFile(const std::string &path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return testing::AssertionFailure() << path << " is gone";
    if ((st.st_mode & 07777) != 0664)
        return testing::AssertionFailure() << path << " mode " << std::oct << (st.st_mode & 07777);
    if (st.st_gid != kOtherGid)
        return testing::AssertionFailure() << path << " group " << st.st_gid;
    return testing::AssertionSuccess();
}

// The file at path moved to `elsewhere` (a directory) and a link left in its
// place; returns the linked file.
inline std::string LinkFromElsewhere(const std::string &path,
                                     const std::filesystem::path &elsewhere) {
    namespace fs = std::filesystem;
    fs::create_directories(elsewhere);
    const fs::path target = elsewhere / fs::path(path).filename();
    fs::rename(path, target);
    fs::create_symlink(target, path);
    return target.string();
}

} // namespace kv_shared

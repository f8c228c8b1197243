// Test helper: a process without a folder for its private one, as where TMPDIR, /tmp and
// /var/tmp are all read-only or full. While an Unusable lives, the process's private scratch
// directory is gone and every mkdtemp fails (kv_seam::FailEveryMakeTemp), so that none can be
// made; then the next use makes it again.
#pragma once

#include "folderkit/scratch_file.h"
#include "tests/support/file_seam.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace kv_tmpdir {
// Removes the process's private directory: the next use makes it again, in the folders the
// environment names then.
inline void DropPrivateFolder() {
    const std::string mine = KvPrivateScratchPath("x");
    if (!mine.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(mine).parent_path(), ec);
    }
}

// While one lives, TMPDIR is `tmpdir` and TMP, TEMP and TEMPDIR are unset, and the private
// directory is made anew there (or where the fall-back leads); at its end the environment is as
// it was and the directory made anew in it.
class Env {
  public:
    explicit Env(const std::string &tmpdir) {
        for (int i = 0; i < 4; ++i) {
            if (const char *v = std::getenv(kVars[i]))
                old_[i] = v;
            ::unsetenv(kVars[i]);
        }
        ::setenv("TMPDIR", tmpdir.c_str(), 1);
        DropPrivateFolder();
    }
    ~Env() {
        DropPrivateFolder();
        for (int i = 0; i < 4; ++i)
            if (old_[i])
                ::setenv(kVars[i], old_[i]->c_str(), 1);
            else
                ::unsetenv(kVars[i]);
    }
    Env(const Env &) = delete;
    Env &operator=(const Env &) = delete;

  private:
    static constexpr const char *kVars[4] = {"TMPDIR", "TMP", "TEMP", "TEMPDIR"};
    std::optional<std::string> old_[4];
};

class Unusable {
  public:
    explicit Unusable(int err = ENOSPC) {
        DropPrivateFolder();
        kv_seam::FailEveryMakeTemp(err);
    }
    ~Unusable() { kv_seam::FailEveryMakeTemp(0); }
    Unusable(const Unusable &) = delete;
    Unusable &operator=(const Unusable &) = delete;
};

// The folders a run is sent to in `dir`: one that does not exist, root's 0755 one (which a child of
// another uid may not write, as root would write a 0555 one), and that child's own work folder.
struct Folders {
    std::filesystem::path missing, roots, member;
    explicit Folders(const std::filesystem::path &dir)
        : missing(dir / "no such folder"), roots(dir / "root's"), member(dir / "member") {
        std::filesystem::create_directories(roots);
        EXPECT_EQ(::chmod(roots.c_str(), 0755), 0);
        EXPECT_EQ(::chmod(dir.c_str(), 0755), 0);
        std::filesystem::create_directories(member);
        EXPECT_EQ(::chown(member.c_str(), kv_seam::kForeignId, kv_seam::kForeignId), 0);
    }
};

// A box that tells there is no private folder names each folder tried, TMPDIR's first, with its
// cause, and does not blame the data.
inline void ExpectNamesEveryFolder(const std::string &text, const std::string &tmpdir) {
    for (const std::string &folder : {tmpdir, std::string("/tmp"), std::string("/var/tmp")})
        EXPECT_NE(text.find(folder + "："), std::string::npos) << text;
    EXPECT_EQ(text.find("请检查数据"), std::string::npos) << text;
}
} // namespace kv_tmpdir

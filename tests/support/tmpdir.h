// Test helper: a process without a temporary directory, as where TMPDIR is
// read-only or full. While an Unusable lives, the process's private scratch
// directory is gone and TMPDIR names a regular file, so that none can be made.
#pragma once

#include "corekit/scratch_file.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

namespace kv_tmpdir {
class Unusable {
  public:
    Unusable() {
        namespace fs = std::filesystem;
        if (const char *old = std::getenv("TMPDIR"))
            old_ = old;
        blocker_ = fs::temp_directory_path() / ("kv-not-a-directory-" + std::to_string(::getpid()));
        std::ofstream(blocker_) << "a file where a directory would be made\n";
        const std::string mine = KvPrivateScratchPath("x");
        if (!mine.empty())
            fs::remove_all(fs::path(mine).parent_path());
        ::setenv("TMPDIR", blocker_.c_str(), 1);
    }
    ~Unusable() {
        if (old_)
            ::setenv("TMPDIR", old_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        std::error_code ec;
        std::filesystem::remove(blocker_, ec);
    }
    Unusable(const Unusable &) = delete;
    Unusable &operator=(const Unusable &) = delete;

  private:
    std::optional<std::string> old_;
    std::filesystem::path blocker_;
};
} // namespace kv_tmpdir

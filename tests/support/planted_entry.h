// Test helper: an entry of the project at a name a run keeps to itself, as
// another member left it: their file, or a directory standing in for a file
// this user cannot write (the tests run as root, which writes any file).
#pragma once

#include "unchanged_file.h"

#include <filesystem>
#include <fstream>
#include <string>

class KvPlantedEntry {
  public:
    KvPlantedEntry(std::filesystem::path path, bool directory, const std::string &bytes)
        : path_(std::move(path)), directory_(directory) {
        std::filesystem::remove_all(path_);
        if (directory)
            std::filesystem::create_directories(path_ / "inside");
        else
            std::ofstream(path_, std::ios::binary) << bytes;
        stamp_ = KvStampOf(path_);
    }
    ~KvPlantedEntry() { std::filesystem::remove_all(path_); }
    KvPlantedEntry(const KvPlantedEntry &) = delete;
    KvPlantedEntry &operator=(const KvPlantedEntry &) = delete;

    const char *What() const { return directory_ ? "a directory" : "another member's file"; }
    // Still as planted: of its kind, its inode, bytes and modification time.
    bool Kept() const {
        return std::filesystem::is_directory(path_) == directory_ && KvStampOf(path_) == stamp_;
    }

  private:
    std::filesystem::path path_;
    bool directory_;
    KvFileStamp stamp_;
};

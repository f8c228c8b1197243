// Test helpers: raw file bytes, and a fixture that gives every test an empty
// work directory of its own (G_strWorkPath) and removes it afterwards.
#pragma once

#include "corekit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

inline std::string ReadRaw(const std::filesystem::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteRaw(const std::filesystem::path &p, const std::string &bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// A directory of this test program under the system's temporary directory,
// created when missing; returned with a trailing '/'.
inline std::string KvTestTempDir(const std::string &tag) {
    const std::filesystem::path d =
        std::filesystem::temp_directory_path() / ("kv_" + tag + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d.string() + "/";
}

class KvWorkDirTest : public ::testing::Test {
protected:
    explicit KvWorkDirTest(const char *prefix) : prefix_(prefix) {}
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              (prefix_ + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
               std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        oldWork = G_strWorkPath;
        G_strWorkPath = dir.string() + "/";
    }
    void TearDown() override {
        G_strWorkPath = oldWork;
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::string oldWork;

private:
    std::string prefix_;
};

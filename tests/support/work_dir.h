// Test helpers: raw file bytes, and a fixture that gives every test an empty
// work directory of its own (G_strWorkPath) and removes it afterwards.
#pragma once

#include "corekit.h"
#include "folderkit/file_access.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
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

namespace kv_test_detail {
// Counts the tests started in this program (repeats included), so a test's
// temporary directory is a new, empty one each time the test runs.
inline int g_testSerial = 0;
inline std::set<std::string> g_tempDirs;

// A directory name part from a test's name: parameterised names hold '/'.
inline std::string NamePart(std::string s) {
    for (char &c : s)
        if (c == '/' || c == ' ')
            c = '_';
    return s;
}

class TempDirListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { ++g_testSerial; }
    void OnTestProgramEnd(const ::testing::UnitTest &) override {
        std::error_code ec;
        for (const std::string &d : g_tempDirs)
            std::filesystem::remove_all(d, ec);
        g_tempDirs.clear();
    }
};

inline const bool g_listenerAdded =
    (::testing::UnitTest::GetInstance()->listeners().Append(new TempDirListener), true);
} // namespace kv_test_detail

// A directory of this test program under the system's temporary directory,
// empty when the running test first asks for it (every run of a test gets its
// own, so repeats and other tests never see its files) and the same for the
// rest of that test; all are removed when the program ends. Returned with a
// trailing '/'.
inline std::string KvTestTempDir(const std::string &tag) {
    const std::filesystem::path d = std::filesystem::temp_directory_path() /
                                    ("kv_" + tag + "_" + std::to_string(::getpid()) + "_" +
                                     std::to_string(kv_test_detail::g_testSerial));
    if (kv_test_detail::g_tempDirs.insert(d.string()).second)
        std::filesystem::remove_all(d); // left by an earlier program of the same process id
    std::filesystem::create_directories(d);
    return d.string() + "/";
}

class KvWorkDirTest : public ::testing::Test {
  protected:
    explicit KvWorkDirTest(const char *prefix) : prefix_(prefix) {}
    void SetUp() override {
        const ::testing::TestInfo *t = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              (prefix_ +
               kv_test_detail::NamePart(std::string(t->test_suite_name()) + "." + t->name()) + "_" +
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

// A work directory other uids may enter (0755), for tests whose members are children of other
// uids; groups, where given, is the group list the file layer asks for the whole test.
class KvMembersWorkDirTest : public KvWorkDirTest {
  protected:
    explicit KvMembersWorkDirTest(const char *prefix,
                                  bool (*groups)(uid_t, std::vector<gid_t> &) = nullptr)
        : KvWorkDirTest(prefix), groups_(groups) {}
    void SetUp() override {
        KvWorkDirTest::SetUp();
        ::chmod(dir.c_str(), 0755);
        if (groups_)
            KvSetGroupListSource(groups_);
    }
    void TearDown() override {
        if (groups_)
            KvSetGroupListSource(nullptr);
        KvWorkDirTest::TearDown();
    }

  private:
    bool (*groups_)(uid_t, std::vector<gid_t> &);
};

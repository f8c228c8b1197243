// One QApplication (offscreen) for the GUI tests of a test program, created before the tests run.
// After each test the global thread pool's threads are joined: tests fork children of other users,
// and a child forked beside a pooled thread that holds an allocator lock (as one ending its idle
// time may) can wait on that lock for ever.
#include <QApplication>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {
class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "kv_test";
            static char *argv[] = {name, nullptr};
            qputenv("QT_QPA_PLATFORM", "offscreen");
            new QApplication(argc, argv);
        }
    }
};

class PoolJoiner : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override {
        QThreadPool::globalInstance()->waitForDone();
    }
};

[[maybe_unused]] auto *const g_env = ::testing::AddGlobalTestEnvironment(new QtEnvironment);
[[maybe_unused]] const bool g_joiner = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new PoolJoiner);
    return true;
}();
} // namespace

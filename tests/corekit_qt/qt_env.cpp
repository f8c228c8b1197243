// One QApplication for every GUI test of the Qt side of corekit, created before the tests run.
#include <QApplication>
#include <gtest/gtest.h>

namespace {
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_corekit_qt";
            static char *argv[] = {name, nullptr};
            qputenv("QT_QPA_PLATFORM", "offscreen");
            app_ = new QApplication(argc, argv);
        }
    }
    void TearDown() override {}

private:
    QApplication *app_ = nullptr;
};
[[maybe_unused]] auto *const g_env = ::testing::AddGlobalTestEnvironment(new QtEnvironment);
} // namespace

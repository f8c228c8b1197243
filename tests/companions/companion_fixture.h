// Test helper: a temporary settings directory (the exchange file) and program
// directory for the companion programs, and a way to run a built companion in
// headless mode with a values file.
#pragma once

#include "corekit.h"
#include "tests/support/tool_dirs.h"
#include "tests/support/work_dir.h"
#include "winapi.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class CompanionTest : public ::testing::Test {
  protected:
    void SetUp() override { dirs_.SetUp(); }
    void TearDown() override {
        dirs_.TearDown();
        unsetenv("KV_COMPANION_VALUES");
    }
    std::string Root() const { return dirs_.Root(); }
    std::string Exchange() const { return KvExchangeFilePath(); }
    // The exchange file's bytes ("" when missing).
    std::string ExchangeBytes() const { return ReadRaw(Exchange()); }
    void SetExchange(const std::string &gbkBytes) { WriteRaw(Exchange(), gbkBytes); }

    // Writes a values file (UTF-8 text, GBK on disk) and returns its path.
    std::string Values(const std::string &text) {
        const std::string path = Root() + "values.ini";
        EXPECT_TRUE(KvWriteTextFile(path, "[Values]\n" + text));
        return path;
    }
    // Runs a built companion ("dampsizer") headless; returns its exit status.
    int RunHeadless(const std::string &name, const std::string &valuesText) {
        QProcess p;
        p.setProgram(QString::fromStdString(std::string(KV_COMPANION_DIR) + "/" + name + ".exe"));
        p.setArguments({QStringLiteral("--headless"), QString::fromStdString(Values(valuesText))});
        p.start();
        EXPECT_TRUE(p.waitForFinished(60000)) << name;
        stderr_ = p.readAllStandardError().toStdString();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    // Puts a built companion into the test's program directory under its built-in name.
    void InstallCompanion(const std::string &name) {
        std::filesystem::create_symlink(std::string(KV_COMPANION_DIR) + "/" + name + ".exe",
                                        G_strExePath + name + ".exe");
    }

    std::string stderr_;

  private:
    KvToolDirs dirs_;
};

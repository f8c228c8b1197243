// Test helper: a temporary root holding the settings directory (KV_WINDIR,
// where the exchange file lies), the program directory (G_strExePath) and the
// work directory (G_strWorkPath); TearDown puts the old ones back.
#pragma once

#include "corekit.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

class KvToolDirs {
  public:
    // Call from the fixture's SetUp (ASSERTs inside).
    void SetUp() {
        ASSERT_TRUE(root_.isValid());
        const std::string r = Root();
        setenv("KV_WINDIR", (r + "win/").c_str(), 1);
        oldExe_ = G_strExePath;
        oldWork_ = G_strWorkPath;
        G_strExePath = r + "exe/";
        G_strWorkPath = r + "work/";
        MakeDirectory(G_strExePath.c_str());
        MakeDirectory(G_strWorkPath.c_str());
    }
    void TearDown() {
        G_strExePath = oldExe_;
        G_strWorkPath = oldWork_;
        unsetenv("KV_WINDIR");
    }
    std::string Root() const { return root_.path().toStdString() + "/"; }

  private:
    QTemporaryDir root_;
    std::string oldExe_, oldWork_;
};

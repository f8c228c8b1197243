// Test helpers: the program's surroundings for item-window tests, inside a
// temporary root: system and user settings files, work and program
// directories, project types and the view factories; TearDown restores them.
// And a bare main frame with the calculation commands, for a command's dialogs.
#pragma once

#include "app/bbview_kv.h"
#include "app/childframes.h"
#include "app/cxview_kv.h"
#include "app/gongcheng.h"
#include "app/itemwnd.h"
#include "app/mainframe.h"
#include "app/xiangmutype.h"
#include "corekit.h"
#include "program/calc_modules.h"
#include "winapi.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

class KvAppTestEnv {
  public:
    // Call from the fixture's SetUp (ASSERTs inside).
    void SetUp() {
        ASSERT_TRUE(root.isValid());
        const std::string r = root.path().toStdString();
        setenv("KV_WINDIR", (r + "/win/").c_str(), 1);
        setenv("KV_USER_SETTINGS", (r + "/user.ini").c_str(), 1);
        oldWork_ = G_strWorkPath;
        G_strWorkPath = r + "/work/";
        G_strExePath = r + "/exe/";
        MakeDirectory(G_strWorkPath.c_str());
        MakeDirectory(G_strExePath.c_str());
        SetXiangMuTypes(0);
        G_nVariant = 0;
        G_GongCheng.m_bAutoWrite = 0;
        G_GongCheng.Clear();

        saved_ = ViewFactories();
        ViewFactories() = KvViewFactories{};
        ViewFactories().reportView = [](QWidget *p) -> QWidget * { return new CBbView_KV(p); };
        CCxView_KV::InstallFactory();
        InstallItemWindows();
    }
    // Call from the fixture's TearDown, after the main frame is gone.
    void TearDown() {
        ViewFactories() = saved_;
        G_GongCheng.Clear();
        SetXiangMuTypes(0);
        G_nVariant = 0;
        G_strWorkPath = oldWork_;
        unsetenv("KV_WINDIR");
        unsetenv("KV_USER_SETTINGS");
    }

    QTemporaryDir root;

  private:
    std::string oldWork_;
    KvViewFactories saved_;
};

// The main frame with the calculation commands registered, over one temporary folder for the work
// and the program files; boxes (the external programs' messages among them) go to `responder`.
class KvCommandFrame {
  public:
    // Call first in the test (ASSERTs inside).
    void SetUp() {
        ASSERT_TRUE(dir.isValid());
        G_strWorkPath = dir.path().toStdString() + "/";
        G_strExePath = dir.path().toStdString() + "/";
        RegisterCalculationModules();
        frame = std::make_unique<CMainFrame>();
    }
    ~KvCommandFrame() { G_strWorkPath.clear(); }

    QTemporaryDir dir;
    KvScriptedResponder responder;
    std::unique_ptr<CMainFrame> frame;
};

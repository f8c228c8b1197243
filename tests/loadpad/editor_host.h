// The editor as the program hosts it on an item P, with the five files of a
// portal as an earlier session leaves them; shared by the tests of the files.
#pragma once

#include "loadpad/app.h"
#include "loadpad/mainframe.h"

#include "layoutkit_qt.h"
#include "tests/support/work_dir.h"
#include "winapi.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>
#include <map>

// A fixed-base portal, 6 m × 4 m, with a load on the beam.
inline const std::string kPortal = "LAYOUT,1\n"
                                   "NODE,1,0,0\nNODE,2,0,4\nNODE,3,6,4\nNODE,4,6,0\n"
                                   "MEMBER,1,1,2,1,30,400,400,0,0,0\n"
                                   "MEMBER,2,2,3,1,30,300,600,0,0,0\n"
                                   "MEMBER,3,4,3,1,30,400,400,0,0,0\n"
                                   "SUPPORT,1,FIXED\nSUPPORT,4,FIXED\n"
                                   "LOAD,2,1,UNIFORM,20\n"
                                   "END\n";

constexpr int kCmdReturnToKv = 33126, kCmdSaveModel = 57603, kCmdGridForm = 32816;

class EditorHost : public KvWorkDirTest {
  protected:
    explicit EditorHost(const char *prefix) : KvWorkDirTest(prefix) {}
    void TearDown() override {
        SetLayoutFormHook({});
        if (TheApp().Frame())
            TheApp().ExitInstance();
        KvWorkDirTest::TearDown();
    }
    // The five files of a model text under the item name (P_KV: the portal's).
    void WriteModel(const std::string &text = kPortal, const std::string &item = "P_KV") {
        LayoutModel m;
        std::string error;
        ASSERT_TRUE(ReadLayoutText(text, "portal", m, &error)) << error;
        ASSERT_TRUE(WriteLayoutFiles(m, {}, {1, item, G_strWorkPath}, &error)) << error;
    }
    void WritePortal() { WriteModel(); }
    void Start() {
        ASSERT_TRUE(TheApp().InitInstance("8311 " + G_strWorkPath + " P", dir.string()));
        QApplication::processEvents();
        view = qobject_cast<CLayoutView *>(TheApp().Frame()->ActiveView());
        ASSERT_NE(view, nullptr);
    }
    // A two-bay frame from the grid form: 6 nodes, 5 members.
    void Edit() {
        SetLayoutFormHook([](const std::string &, std::vector<std::string> &f) {
            f[0] = "6*2", f[1] = "4";
            return true;
        });
        ASSERT_TRUE(view->RunCommand(kCmdGridForm));
    }
    // Every file of the work directory with its bytes.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> all;
        for (const std::filesystem::directory_entry &e : std::filesystem::directory_iterator(dir))
            all[e.path().filename().string()] = ReadRaw(e.path());
        return all;
    }
    bool Closes() {
        QMainWindow *frame = TheApp().Frame();
        return QTest::qWaitFor([frame] { return !frame->isVisible(); }, 5000);
    }
    KvScriptedResponder answers;
    CLayoutView *view = nullptr;
};

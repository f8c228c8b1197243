/*
 * Keeps a process-wide list of build and destroy actions sorted by order, and runs the program's
 * start and end around it. InitInstance sets the globals and the work path, builds the registered
 * objects, runs the start-up hooks and then makes the main frame; ExitInstance deletes the frame
 * before it destroys the objects. A registration takes effect only if it is made before
 * InitInstance reaches that step.
 */
#include "app/kvapp.h"

#include "app/kvids.h"
#include "app/kvmodules.h"
#include "app/mainframe.h"
#include "app/xiangmutype.h"
#include "corekit.h"
#include "services/barename.h"
#include "winapi.h"

#include <QCoreApplication>

#include <algorithm>

CKVApp theApp;

namespace {
struct ProcessObject {
    int order;
    std::function<void()> build, destroy;
    bool built = false;
};
// The list is created on first use, so registrations made by static initializers work whatever
// order those run in.
std::vector<ProcessObject> &ProcessObjects() {
    static std::vector<ProcessObject> objects;
    return objects;
}
} // namespace

void KvRegisterProcessObject(int order, std::function<void()> build,
                             std::function<void()> destroy) {
    auto &v = ProcessObjects();
    // Stable: objects of equal order keep the order of registration.
    auto at = std::upper_bound(v.begin(), v.end(), order,
                               [](int o, const ProcessObject &p) { return o < p.order; });
    // With orders 10, 20, 20, 30 in the list, a new 20 goes in just before the 30.
    v.insert(at, ProcessObject{order, std::move(build), std::move(destroy)});
}

void KvBuildProcessObjects() {
    // A build action must not register further objects: the insertion could move the vector being
    // walked here.
    for (ProcessObject &p : ProcessObjects())
        if (!p.built) {
            if (p.build)
                p.build();
            p.built = true;
        }
}

void KvDestroyProcessObjects() {
    auto &v = ProcessObjects();
    // Walked backwards, so an object goes before those of lower order that it may rely on.
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        if (it->built) {
            if (it->destroy)
                it->destroy();
            it->built = false;
        }
}

std::vector<std::function<void()>> &CKVApp::StartupHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

void CKVApp::AddStartupHook(std::function<void()> hook) {
    StartupHooks().push_back(std::move(hook));
}

bool CKVApp::InitInstance() {
    G_nVariant = 0;
    G_nPrevVariant = 0;
    G_bFirstOpen = 1;
    SetXiangMuTypes(0);
    G_strExePath = QCoreApplication::applicationDirPath().toStdString() + "/";
    // Shape fonts of the drawings lie in the program directory.
    G_ShapeFont.SetTxtFont(G_strExePath, "TXT.SHX");
    G_ShapeFont.SetHzFont(G_strExePath, "HZTXT.SHX");
    G_HightText = 1.0f;

    G_strWorkPath = ReadCurWorkPath(G_nVariant);

    KvBuildProcessObjects();
    for (auto &hook : StartupHooks())
        if (hook)
            hook();

    m_pMainWnd = new CMainFrame;
    // ExitInstance deletes the frame, so closing must not delete it as well.
    m_pMainWnd->setAttribute(Qt::WA_DeleteOnClose, false);
    // Maximized on the screen's available area: the window manager keeps its
    // title bar and status bar on the screen, beside the desktop's panels.
    m_pMainWnd->showMaximized();
    m_pMainWnd->OnCommand(kvid::ID_OPEN_PROJECT);
    return true;
}

int CKVApp::ExitInstance() {
    delete m_pMainWnd;
    m_pMainWnd = nullptr;
    KvDestroyProcessObjects();
    return 0;
}

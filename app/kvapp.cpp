#include "app/kvapp.h"

#include "app/kvids.h"
#include "app/mainframe.h"
#include "app/xiangmutype.h"
#include "corekit.h"
#include "winapi.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

CKVApp theApp;

std::vector<std::function<void()>> &CKVApp::StartupHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

void CKVApp::AddStartupHook(std::function<void()> hook) { StartupHooks().push_back(std::move(hook)); }

bool CKVApp::InitInstance() {
    G_nVariant = 0;
    G_nPrevVariant = 0;
    G_bFirstOpen = 1;
    SetXiangMuTypes(0);
    G_strExePath = QCoreApplication::applicationDirPath().toStdString() + "/";
    G_HightText = 1.0f;

    std::string dir = KvNormalizePath(
        KvGetProfileString("CurWorkSeting", "CurWorkPath", "", VariantIniFile(G_nVariant), 520));
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    G_strWorkPath = dir;

    for (auto &hook : StartupHooks())
        if (hook)
            hook();

    m_pMainWnd = new CMainFrame;
    m_pMainWnd->setAttribute(Qt::WA_DeleteOnClose, false);
    m_pMainWnd->show();
    if (const QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect g = s->geometry();
        m_pMainWnd->setGeometry(0, 0, g.width(), g.height());
    }
    m_pMainWnd->OnCommand(kvid::ID_OPEN_PROJECT);
    return true;
}

int CKVApp::ExitInstance() {
    delete m_pMainWnd;
    m_pMainWnd = nullptr;
    return 0;
}

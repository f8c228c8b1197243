#include "app/baobiao.h"
#include "app/bbview_kv.h"
#include "app/childframes.h"
#include "app/cxview_kv.h"
#include "app/dispatch.h"
#include "app/gongcheng.h"
#include "app/itemwnd.h"
#include "app/kvapp.h"
#include "app/kvicons.h"
#include "app/mainframe.h"
#include "dlgkit/book.h"
#include "program/calc_modules.h"
#include "program/process_settings.h"
#include "winapi.h"

#include <QApplication>

#include <clocale>

// The views take their places in the document windows; the calculation
// modules install their command handlers.
static void RegisterModules() {
    ViewFactories().reportView = [](QWidget *parent) -> QWidget * {
        return new CBbView_KV(parent);
    };
    CCxView_KV::InstallFactory();
    CCxView_KV::InstallReportHooks();
    auto restoreBars = [] {
        if (G_pMainFrame)
            G_pMainFrame->ShowModeBars();
    };
    CCxView_KV::PrintPreviewEndedHook() = restoreBars;
    BbViewHooks().printPreviewEnded = restoreBars;
    BbViewHooks().statusLine = [](const QString &text) {
        if (G_pMainFrame)
            G_pMainFrame->SetPaneText(1, text);
    };
    InstallItemWindows();
    InstallProjectReport();
    RegisterShellCommands();
    RegisterCalculationModules();
    // Calculation books print the open project's information block.
    SetProjectInfoSource([] {
        return KvProjectInfo{G_GongChengXinXi.m_strName, G_GongChengXinXi.m_strNumber,
                             G_GongChengXinXi.m_strDate};
    });
}

int main(int argc, char **argv) {
    KvApplyProcessSettings();
    QApplication app(argc, argv);
    // Data files and reports write numbers in the C locale, whatever the user's.
    std::setlocale(LC_NUMERIC, "C");
    KvStartProgram(); // program directory and Qt translations, as the companions
    QApplication::setWindowIcon(KvAppIcon());
    InstallQtResponders();
    KvInstallFolderHooks(); // the folder's keeping shows its boxes through the responders
    RegisterModules();
    if (!theApp.InitInstance())
        return 0;
    const int rc = app.exec();
    theApp.ExitInstance();
    return rc;
}

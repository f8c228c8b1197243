#include "app/cxview_kv.h"
#include "app/kvapp.h"
#include "beams/ui/dlg_lxl.h"
#include "loads/ui/loads_ui.h"
#include "winapi.h"

#include <QApplication>

#include <clocale>

// The views take their places in the document windows; the calculation
// modules install their command handlers.
static void RegisterModules() {
    CCxView_KV::InstallFactory();
    CCxView_KV::InstallReportHooks();
    RegisterLoadCommands();
    RegisterBeamCommands();
}

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // Data files and reports write numbers in the C locale, whatever the user's.
    std::setlocale(LC_NUMERIC, "C");
    InstallQtResponders();
    RegisterModules();
    if (!theApp.InitInstance())
        return 0;
    const int rc = app.exec();
    theApp.ExitInstance();
    return rc;
}

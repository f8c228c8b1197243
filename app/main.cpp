#include "app/kvapp.h"
#include "beams/ui/dlg_lxl.h"
#include "loads/ui/loads_ui.h"
#include "winapi.h"

#include <QApplication>

#include <clocale>

// The calculation modules install their command handlers.
static void RegisterModules() {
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

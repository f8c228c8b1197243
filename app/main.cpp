#include "app/kvapp.h"
#include "winapi.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    InstallQtResponders();
    if (!theApp.InitInstance())
        return 0;
    const int rc = app.exec();
    theApp.ExitInstance();
    return rc;
}

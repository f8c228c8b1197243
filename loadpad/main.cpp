// The second program: the plane-frame layout editor started by the main
// program as "Loadpad <mode> <work path, blanks as '|'> <item name>
// --workdir-id=<device>:<inode>" (the folder KV holds), then, where KV holds the project's lock,
// "--workdir-lock=<device>:<inode> --kv-process=<pid>", and "--look-only" last where KV opened
// the project without its lock.
#include "app.h"

#include "winapi.h"

#include <QApplication>

#include <clocale>
#include <string>

int main(int argc, char **argv) {
    QApplication qapp(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    COskwApp::StartProgram();
    InstallQtResponders();
    KvInstallFolderHooks();
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    COskwApp &app = TheApp();
    if (!app.InitInstance(commandLine, QCoreApplication::applicationDirPath().toStdString())) {
        app.ExitInstance();
        return 1;
    }
    const int rc = QApplication::exec();
    app.ExitInstance();
    return rc;
}

// Vorlenta: the main program.
#include <QApplication>
#include <QDir>
#include <clocale>

#include "StallProbe.h"
#include "TavloApp.h"
#include "platform/qt/QtNotice.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName("Vorlenta");
    // Numbers in files are C-locale whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    vl::InstallQtMessageBox();
    shell::StartStallProbeFromEnvironment();

    std::vector<std::string> args;
    const QStringList qargs = QApplication::arguments();
    // Starts at 1 to leave out the program path that arguments() puts first.
    for (int i = 1; i < qargs.size(); ++i) args.push_back(qargs[i].toStdString());

    shell::CTavloApp app;
    // If InitInstance fails, the event loop never starts and ExitInstance's return value becomes
    // the exit code; otherwise the loop's code is returned and ExitInstance's is dropped.
    if (!app.InitInstance(args, QDir::currentPath().toStdString())) return app.ExitInstance();
    const int rc = qapp.exec();
    app.ExitInstance();
    return rc;
}

// AddinInstaller: copies the suite's add-ins, which lie beside it, into one kind of host
// application. Usage: AddinInstaller [ACAD|ZCAD|COREL|AI] [CHS]. Exits 0 only when the add-ins
// were installed.
#include <QApplication>
#include <clocale>

#include "installer/AddinInstallerDlg.h"
#include "platform/qt/QtNotice.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName("AddinInstaller");
    std::setlocale(LC_NUMERIC, "C");
    vl::InstallQtMessageBox();

    std::vector<std::string> params;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) params.push_back(args[i].toStdString());
    installer::CAddinInstallerApp app;
    installer::CMyCommandLineInfo(app).ParseCommandLine(params);

    installer::CAddinInstallerDlg dlg(app, installer::SInstallEnv::Default());
    dlg.exec();
    return dlg.Succeeded() ? 0 : 1;
}

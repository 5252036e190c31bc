/*
 * Runs the password dialog and the factory dialog modally over the active window through
 * DoModalInModule. Without a widget application neither one opens. AskPassword then returns false,
 * so the gate stays closed, and RunFactoryDialog returns at once.
 */
#include "params/plantconfig/PlantConfigQt.h"

#include <QApplication>

#include "common/qt/DialogText.h"
#include "params/plantconfig/DlgPlantConfig.h"
#include "params/plantconfig/DlgPsw.h"

namespace plantconfig {
namespace {

QWidget* Parent() {
    return QApplication::activeWindow();
}

}  // namespace

bool CQtPlantConfigUi::AskPassword(const std::string& expected) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    CDlgPsw dlg(expected, Parent());
    return DoModalInModule(&dlg) == QDialog::Accepted;
}

void CQtPlantConfigUi::RunFactoryDialog(SFactoryParam& held) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    CDlgPlantConfig dlg(app_, held, Parent());
    DoModalInModule(&dlg);
}

}  // namespace plantconfig

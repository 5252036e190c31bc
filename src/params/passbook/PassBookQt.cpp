/*
 * Keeps one shared table of window hooks, built on first use, so tests can replace modal runs.
 * Also asks the yes/no delete question using texts from the language file.
 */
#include "PassBookQt.h"

#include <QDialog>

#include "common/qt/DialogText.h"
#include "platform/MessageBox.h"

namespace passbook {

SWindowHooks& WindowHooks() {
    static SWindowHooks hooks;
    return hooks;
}

int RunModal(QDialog* dialog) {
    return WindowHooks().runModal ? WindowHooks().runModal(dialog) : DoModalInModule(dialog);
}

bool ConfirmDelete() {
    const std::string tip = LangText("DLG_LIB_MGR", "DEL_TIP"), title = LangText("DLG_LIB_MGR", "DEL_TITLE");
    return vl::MessageBox(tip, title, vl::MB_YESNO | vl::MB_ICONQUESTION) == vl::IDYES;
}

}  // namespace passbook

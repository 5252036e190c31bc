// Small helpers of PassBook's windows: texts from the plug-in's language file and colours.
#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <string_view>

#include "common/LangText.h"
#include "interfaces/WinTypes.h"

class QAction;
class QDialog;
class QMenu;
class QWidget;

namespace passbook {

inline QString PbText(std::string_view section, std::string_view key, std::string_view defaultText = {}) {
    return QString::fromStdString(LangText(section, key, defaultText));
}

// A COLORREF (0x00BBGGRR) as a colour.
inline QColor FromColorRef(COLORREF c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// How PassBook's windows open the windows they need; tests answer them here.
struct SWindowHooks {
    // Runs a dialog modally and returns its result (default: DoModalInModule).
    std::function<int(QDialog*)> runModal;
    // The library file to import (save false) or export to (save true); empty: cancelled.
    std::function<QString(bool save, QWidget* parent)> chooseLibraryFile;
    // Opens a context menu at the cursor and returns the action taken (default: QMenu::exec).
    std::function<QAction*(QMenu*)> runMenu;
};
SWindowHooks& WindowHooks();
int RunModal(QDialog* dialog);
// The yes/no question before a material, thickness or tube power is deleted.
bool ConfirmDelete();

}  // namespace passbook

// Dialog texts from the language files, for the Qt windows of every deliverable. A control is
// found by its numeric id, given to it once with SetControlId (the id the resource would have).
#pragma once

#include <string>
#include <string_view>

class QDialog;
class QWidget;

void SetControlId(QWidget* control, int controlId);
// The child of dialog with that id, or null.
QWidget* FindControl(QWidget* dialog, int controlId);
// Sets the text of a button, label, edit, group box or other window with a title.
void SetControlText(QWidget* control, const std::string& text);

// Sets the control's text to ReadIniString(section, key, defaultText, iniPath), also when empty;
// nothing when the dialog is null or has no such control.
void SetDlgItemTextFromIni(QWidget* dialog, const std::string& iniPath, std::string_view section,
                           int controlId, std::string_view key, std::string_view defaultText);
// Id 1 (OK): [COMMON] BTN_OK, default "确定"; id 2 (Cancel): [COMMON] BTN_CANCEL, default "取消";
// any other id, a null dialog or a missing control: nothing.
void SetOkCancelTextFromIni(QWidget* dialog, int controlId, const std::string& iniPath);
// The window's caption from [section] TITLE (default empty); nothing for a null window.
void SetWindowTitleFromIni(QWidget* window, const std::string& iniPath, std::string_view section);
// Runs the dialog modally and returns its result. Qt keeps no per-module resources, so there is
// no resource handle to switch.
int DoModalInModule(QDialog* dialog);

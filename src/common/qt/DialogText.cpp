/*
 * Ties Qt widgets to numeric ids through a dynamic property, so dialog code can set texts by id,
 * and fills those texts from the language ini files through ReadIniString. SetControlId must run
 * on a control before FindControl, and so the ini helpers, can find it.
 */
#include "DialogText.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>

#include "common/LangText.h"

namespace {
constexpr const char* kIdProperty = "vlControlId";
}

void SetControlId(QWidget* control, int controlId) {
    if (control) control->setProperty(kIdProperty, controlId);
}

QWidget* FindControl(QWidget* dialog, int controlId) {
    if (!dialog) return nullptr;
    // findChildren searches all descendants, not only direct children, and the first widget in its
    // order that carries the id wins; the dialog itself is not checked.
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        QVariant v = w->property(kIdProperty);
        if (v.isValid() && v.toInt() == controlId) return w;
    }
    return nullptr;
}

void SetControlText(QWidget* control, const std::string& text) {
    if (!control) return;
    QString t = QString::fromStdString(text);
    // QAbstractButton covers push, check and radio buttons; a widget that matches none of the four
    // types gets its window title set instead.
    if (auto* b = qobject_cast<QAbstractButton*>(control)) {
        b->setText(t);
    } else if (auto* l = qobject_cast<QLabel*>(control)) {
        l->setText(t);
    } else if (auto* e = qobject_cast<QLineEdit*>(control)) {
        e->setText(t);
    } else if (auto* g = qobject_cast<QGroupBox*>(control)) {
        g->setTitle(t);
    } else {
        control->setWindowTitle(t);
    }
}

void SetDlgItemTextFromIni(QWidget* dialog, const std::string& iniPath, std::string_view section,
                           int controlId, std::string_view key, std::string_view defaultText) {
    QWidget* c = FindControl(dialog, controlId);
    if (c) SetControlText(c, ReadIniString(section, key, defaultText, iniPath));
}

void SetOkCancelTextFromIni(QWidget* dialog, int controlId, const std::string& iniPath) {
    if (controlId == 1) SetDlgItemTextFromIni(dialog, iniPath, "COMMON", 1, "BTN_OK", "确定");
    if (controlId == 2) SetDlgItemTextFromIni(dialog, iniPath, "COMMON", 2, "BTN_CANCEL", "取消");
}

void SetWindowTitleFromIni(QWidget* window, const std::string& iniPath, std::string_view section) {
    if (window) window->setWindowTitle(QString::fromStdString(ReadIniString(section, "TITLE", "", iniPath)));
}

int DoModalInModule(QDialog* dialog) {
    return dialog ? dialog->exec() : 0;
}

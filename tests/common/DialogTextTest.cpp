/*
 * Checks the dialog text helpers against a small language file. OK and Cancel buttons are found by
 * control id, a label's text comes from a section key, and the window title comes from the
 * section's TITLE key. Each call is made on one dialog whose controls carry ids set with
 * SetControlId.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "common/qt/DialogText.h"
#include "support/TestSupport.h"

TEST(DialogText, SetsControlTextsFromTheLanguageFile) {
    vltest::TempDir dir;
    // In the file, IDC_STATIC_W holds a backslash followed by n, which must come back as a real
    // line break. COMMON has no cancel key, so Cancel falls back to its built-in default.
    std::string ini = dir.Write(
        "Canvas.ini", "[COMMON]\nBTN_OK=OK\n[DLG_SIZE]\nTITLE=Size\nIDC_STATIC_W=Width\\nmm\nIDC_EMPTY=\n");
    QDialog dlg;
    auto* ok = new QPushButton(&dlg);
    auto* cancel = new QPushButton(&dlg);
    auto* label = new QLabel("old", &dlg);
    auto* empty = new QLabel("old", &dlg);
    SetControlId(ok, 1);
    SetControlId(cancel, 2);
    SetControlId(label, 1001);
    SetControlId(empty, 1002);

    SetOkCancelTextFromIni(&dlg, 1, ini);
    SetOkCancelTextFromIni(&dlg, 2, ini);
    // Neither id 3 nor a null dialog may change either button, and neither may fail.
    SetOkCancelTextFromIni(&dlg, 3, ini);  // any other id: nothing
    SetOkCancelTextFromIni(nullptr, 1, ini);
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_EQ(cancel->text(), QString::fromUtf8("取消"));  // the default

    SetDlgItemTextFromIni(&dlg, ini, "DLG_SIZE", 1001, "IDC_STATIC_W", "x");
    EXPECT_EQ(label->text(), "Width\nmm");
    SetDlgItemTextFromIni(&dlg, ini, "DLG_SIZE", 1002, "IDC_EMPTY", "x");
    EXPECT_EQ(empty->text(), "");                                             // an empty text is set too
    // No control has id 4242, so this call only has to return without failing.
    SetDlgItemTextFromIni(&dlg, ini, "DLG_SIZE", 4242, "IDC_STATIC_W", "x");  // no such control

    SetWindowTitleFromIni(&dlg, ini, "DLG_SIZE");
    EXPECT_EQ(dlg.windowTitle(), "Size");
    // A section with no TITLE key sets the title to empty rather than keeping "Size".
    SetWindowTitleFromIni(&dlg, ini, "DLG_NONE");
    EXPECT_EQ(dlg.windowTitle(), "");
}

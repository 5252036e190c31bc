// The core's windows as Canvas.so installs them, answered offscreen: what each window is preset
// with and what the core gets back, chosen or cancelled.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColorDialog>
#include <QFileDialog>
#include <QLineEdit>

#include "canvas/dialogs/CanvasUiQt.h"
#include "common/qt/DialogText.h"
#include "support/ModalAnswer.h"

namespace {

using canvas::CQtCanvasUi;
using vltest::ModalAnswer;

// COLORREF keeps red in the low byte, QColor does not: a mix-up swaps red and blue.
TEST(CanvasWindows, ColourWindowTakesAndGivesTheColourInItsOrder) {
    CQtCanvasUi ui;
    // RGB puts red in the low byte, so the dialog showing QColor(200, 10, 30) proves the channels
    // are mapped and not swapped.
    COLORREF colour = RGB(200, 10, 30);
    QColor shown;
    {
        // The callback gets the colour dialog that ChooseColour opens; it records the preset
        // colour, picks another and accepts, and the inner scope closes the answer before the
        // checks below.
        ModalAnswer<QColorDialog> answer([&](QColorDialog* dialog) {
            shown = dialog->currentColor();
            dialog->setCurrentColor(QColor(1, 2, 250));
            static_cast<QDialog*>(dialog)->accept();
        });
        EXPECT_TRUE(ui.ChooseColour(colour));
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(shown, QColor(200, 10, 30));
    EXPECT_EQ(colour, RGB(1, 2, 250));

    // After a reject ChooseColour returns false and leaves colour at the last accepted value.
    ModalAnswer<QColorDialog> cancel([](QColorDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(ui.ChooseColour(colour));
    EXPECT_EQ(colour, RGB(1, 2, 250));
}

TEST(CanvasWindows, ExportWindowOffersTheExportsType) {
    CQtCanvasUi ui;
    // For each extension the dialog must be a save dialog whose filters include "*" plus that
    // extension.
    for (const char* ext : {".plt", ".dxf"}) {
        std::string path;
        ModalAnswer<QFileDialog> answer([&](QFileDialog* dialog) {
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            EXPECT_TRUE(dialog->nameFilters().join(";").contains(QString("*") + ext)) << ext;
            dialog->selectFile(QDir::temp().filePath("out"));
            static_cast<QDialog*>(dialog)->accept();
        });
        EXPECT_TRUE(ui.ExportPath(ext, path)) << ext;
        // The selected name "out" comes back exactly as chosen, with no extension added.
        EXPECT_EQ(path, QDir::temp().filePath("out").toStdString()) << ext;
    }
    std::string path = "kept";
    // A cancelled save returns false and leaves the caller's string untouched.
    ModalAnswer<QFileDialog> cancel([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(ui.ExportPath(".plt", path));
    EXPECT_EQ(path, "kept");
}

// The download's name window starts with "DEFAULT" when there is no name yet.
TEST(CanvasWindows, NameWindowsPresetAndReturnTheName) {
    CQtCanvasUi ui;
    // answerWith builds a callback that finds the line edit by control id 1203 and clicks control
    // 1 to confirm or 2 to cancel; a failed ASSERT_NE inside the lambda only returns from the
    // lambda, not from the test.
    auto answerWith = [](QString* shown, const QString& typed, bool ok) {
        return [=](QDialog* dialog) {
            auto* edit = qobject_cast<QLineEdit*>(FindControl(dialog, 1203));
            ASSERT_NE(edit, nullptr);
            *shown = edit->text();
            edit->setText(typed);
            auto* button = qobject_cast<QAbstractButton*>(FindControl(dialog, ok ? 1 : 2));
            ASSERT_NE(button, nullptr);
            button->click();
        };
    };
    QString shown;
    std::string name;
    {
        ModalAnswer<QDialog> answer(answerWith(&shown, "Part9", true));
        EXPECT_TRUE(ui.DownloadName(name));
    }
    EXPECT_EQ(shown, "DEFAULT");
    EXPECT_EQ(name, "Part9");
    {
        ModalAnswer<QDialog> answer(answerWith(&shown, "Other", false));
        EXPECT_FALSE(ui.DownloadName(name));
    }
    // The cancelled window opened with "Part9" because name already held it, so the passed-in name
    // presets the edit; cancelling returns false and keeps that name.
    EXPECT_EQ(shown, "Part9");
    EXPECT_EQ(name, "Part9");

    // The non-ASCII name checks that these characters survive the trip into the edit and back
    // unchanged.
    name = "花瓶设计";
    {
        ModalAnswer<QDialog> answer(answerWith(&shown, "花瓶设计二", true));
        EXPECT_TRUE(ui.GalleryName(name));
    }
    EXPECT_EQ(shown, "花瓶设计");
    EXPECT_EQ(name, "花瓶设计二");
}

}  // namespace

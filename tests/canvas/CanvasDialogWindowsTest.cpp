// The canvas's value and editing dialogs as windows, answered offscreen: typed fields, a mouse
// drag, the text dialog's commit, the restore offer's delete-all, and the array copy run through
// the installed window interface from its command.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <cstring>

#include "CommandFixture.h"
#include "canvas/core/services/CanvasSettings.h"
#include "canvas/dialogs/CanvasDialogs.h"
#include "canvas/dialogs/CanvasUiQt.h"
#include "canvas/dialogs/DlgEdit.h"
#include "canvas/dialogs/DlgValues.h"
#include "common/LangText.h"
#include "common/qt/DialogText.h"
#include "platform/Files.h"
#include "platform/image/Image.h"
#include "support/ModalAnswer.h"

namespace {

using canvastest::CommandFixture;
using vltest::ModalAnswer;

// Looks a control up by its numeric id. It gives null when no control has that id or when the
// control is not a line edit.
QLineEdit* Field(QDialog* dialog, int id) {
    return qobject_cast<QLineEdit*>(FindControl(dialog, id));
}

// Types into a field and leaves it.
void Type(QDialog* dialog, int id, const QString& text) {
    QLineEdit* e = Field(dialog, id);
    ASSERT_NE(e, nullptr) << id;
    e->setText(text);
    // Both the signal and the focus-out event are sent. A dialog that reacts to either one then
    // takes in the typed value, as a real user leaving the field would cause.
    emit e->editingFinished();
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(e, &out);
}

// Presses a button by id. Throughout these tests id 1 accepts a dialog and id 2 cancels it.
void Click(QDialog* dialog, int id) {
    auto* b = qobject_cast<QAbstractButton*>(FindControl(dialog, id));
    ASSERT_NE(b, nullptr) << id;
    b->click();
}

class DialogWindows : public CommandFixture {};

// Starts at 100 by 50 with the ratio kept. Typing 200 into field 4230 must double the width and
// carry the height to 100 and field 4231 to 200. Typing a height of 25 then gives width 25 * 100 /
// 50 = 50, which is 50 percent of the first width.
TEST_F(DialogWindows, SizeDialogFollowsTypedPercent) {
    canvas::CQtCanvasUi ui;
    canvas::SSizeAnswer a;
    a.width = 100;
    a.height = 50;
    a.keepRatio = 1;
    QString height, heightPercent;
    // The handler runs on the dialog once it is open modally; it reads the fields between the two
    // typed values and closes the dialog with OK.
    ModalAnswer<QDialog> answer([&](QDialog* d) {
        Type(d, 4230, "200");
        height = Field(d, 4053)->text();
        heightPercent = Field(d, 4231)->text();
        Type(d, 4053, "25");
        Click(d, 1);
    });
    // AskSize returns true only when the dialog was accepted; the answer's fields are then checked
    // against the typed values.
    ASSERT_TRUE(ui.AskSize(&Doc(), a));
    EXPECT_EQ(height, "100");
    EXPECT_EQ(heightPercent, "200");
    EXPECT_DOUBLE_EQ(a.width, 50);
    EXPECT_DOUBLE_EQ(a.height, 25);
    EXPECT_DOUBLE_EQ(a.percentWidth, 50);
}

// The order options: the block switch, direction and height sit in their captioned group box;
// clearing the switch disables the other two at once and keeps what they hold.
TEST_F(DialogWindows, OrderDialogGroupsTheBlockOptions) {
    // Block options are switched on with a type and a count that are not the defaults, so the test
    // can show they survive being disabled.
    canvas::SOrderParam options;
    options.CHECK_BLOCK = 1;
    options.BLOCK_TYPE = 1;
    options.BLOCK_COUNT = 7.5;
    options.CHECK_START_POINT = 1;
    QString caption;
    std::vector<int> outside;
    bool disabledAtOnce = false;
    // The group box's caption and membership are read before any click, then the block switch is
    // cleared and the effect is checked while the dialog is still open.
    ModalAnswer<QDialog> answer([&](QDialog* d) {
        auto* box = qobject_cast<QGroupBox*>(FindControl(d, 4313));
        ASSERT_NE(box, nullptr);
        caption = box->title();
        // Collects each block-related control that is not inside the group box. The list must stay
        // empty.
        for (int id : {4270, 4273, 4272, 4274, 4275})
            if (!box->isAncestorOf(FindControl(d, id))) outside.push_back(id);
        // The switch started checked (CHECK_BLOCK = 1), so one click clears it; the answer shows
        // CHECK_BLOCK 0 after OK.
        Click(d, 4270);
        // Checked straight after the click and before OK, so the two controls must be disabled by
        // the click itself, not by closing the dialog.
        disabledAtOnce = !FindControl(d, 4273)->isEnabled() && !FindControl(d, 4272)->isEnabled();
        Click(d, 1);
    });
    ASSERT_TRUE(canvas::RunOrderDialog(options));
    EXPECT_TRUE(answer.Answered());
    EXPECT_FALSE(caption.isEmpty());
    // "?" is the fallback text, so a missing language key would show up as a caption of "?".
    EXPECT_EQ(caption.toStdString(), LangText("DLG_ORDER", "IDC_CHECK_ORDER", "?"));
    // The message, with front(), is only streamed when the expectation fails, that is when outside
    // holds at least one id.
    EXPECT_TRUE(outside.empty()) << outside.front();
    EXPECT_TRUE(disabledAtOnce);
    // The disabled controls kept their values: only the switch changed.
    EXPECT_EQ(options.CHECK_BLOCK, 0);
    EXPECT_EQ(options.BLOCK_TYPE, 1);
    EXPECT_DOUBLE_EQ(options.BLOCK_COUNT, 7.5);
}

// The image is 40 pixels wide and shown 400 by 100 on the canvas. The dialog draws it 600 by 150,
// so a 150-pixel drag of the left edge cuts 150 / 600 = a quarter, leaving 40 * 3/4 = 30 pixels.
TEST_F(DialogWindows, CropDialogDraggedWithTheMouse) {
    auto* picture = new vl::Image(40, 10, 24);
    auto* image = new CShapeImage();
    image->SetImage(picture, RectF(0, 0, 400, 100));
    bool ok = false;
    {
        ModalAnswer<QDialog> answer([&](QDialog* d) {
            QWidget* area = FindControl(d, 4269);
            ASSERT_NE(area, nullptr);
            // The picture is 600 x 150 at (8, 133): drag the left edge's handle 150 pixels right.
            QTest::mousePress(area, Qt::LeftButton, {}, QPoint(5, 208));
            // Row 208 is 133 + 75, the picture's vertical middle. The press at x 5 lies just left
            // of the picture's left edge at 8, where the left handle sits.
            QTest::mouseMove(area, QPoint(155, 208));
            QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(155, 208));
            Click(d, 1);
        });
        // The braces end the ModalAnswer before the checks; the dialog's return value is kept in
        // ok.
        ok = canvas::RunImageCropDialog(image);
    }
    EXPECT_TRUE(ok);
    EXPECT_EQ(image->GetImage()->GetWidth(), 30);  // a quarter of the picture cut off
    // The test made the image and gave it to no document, so it frees it here.
    CShape::Release(image);
}

// Creating a text through the dialog must be one undo step. Cancelling an edit must change
// nothing. A text deleted while its edit dialog is open must make OK commit nothing.
TEST_F(DialogWindows, TextDialogEditedAndAcceptedIsOneStep) {
    LoadShapes({canvastest::MakeRect({0, 0, 10, 10, true})});
    // Baseline step count: every later check is relative to it.
    const int steps = Steps();
    canvas::CQtCanvasUi ui;
    {
        ModalAnswer<QDialog> answer([&](QDialog* d) {
            auto* edit = qobject_cast<QPlainTextEdit*>(FindControl(d, 4000));
            ASSERT_NE(edit, nullptr);
            // The new-text dialog opens filled with the language file's default text, "?" being
            // the fallback when the key is missing.
            EXPECT_EQ(edit->toPlainText(), QString::fromStdString(LangText("DLG_TEXT", "DEFAULT_TEXT", "?")));
            edit->setPlainText("");
            // With the text emptied, OK (id 1) is disabled, so an empty text cannot be committed.
            EXPECT_FALSE(qobject_cast<QAbstractButton*>(FindControl(d, 1))->isEnabled());
            edit->setPlainText("Vorlenta");
            // Checkbox 4047 ends up as the text's bBold value of 1 checked below.
            qobject_cast<QCheckBox*>(FindControl(d, 4047))->setChecked(true);
            Click(d, 1);
        });
        EXPECT_TRUE(ui.NewText(&Doc(), 20, 30));
    }
    // Creating and editing the text in the dialog adds exactly one step.
    EXPECT_EQ(Steps(), steps + 1);
    ASSERT_EQ(Shapes()->GetCount(), 2);
    auto* text = static_cast<const CShapeText*>(At(1));
    ASSERT_EQ(text->GetShapeType(), SHAPE_TYPE_TEXT);
    EXPECT_STREQ(text->GetTextP()->pText, "Vorlenta");
    EXPECT_EQ(text->GetTextP()->bBold, 1);
    EXPECT_TRUE(text->IsSelect());
    EXPECT_FALSE(At(0)->IsSelect());
    // No preview shape is left behind once the dialog is closed.
    EXPECT_EQ(canvas::Module().Preview()->GetCount(), 0);

    // Editing it and cancelling leaves it unchanged.
    {
        ModalAnswer<QDialog> answer([&](QDialog* d) {
            qobject_cast<QPlainTextEdit*>(FindControl(d, 4000))->setPlainText("Other");
            EXPECT_EQ(Shapes()->GetCount(), 2);  // the dialog previews from its own copy
            EXPECT_EQ(canvas::Module().Preview()->GetCount(), 1);
            Click(d, 2);
        });
        // EditText returns false when the dialog is cancelled; the shape text and step count below
        // confirm nothing changed.
        EXPECT_FALSE(ui.EditText(&Doc()));
    }
    ASSERT_EQ(Shapes()->GetCount(), 2);
    EXPECT_STREQ(static_cast<const CShapeText*>(At(1))->GetTextP()->pText, "Vorlenta");
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(canvas::Module().Preview()->GetCount(), 0);

    // A text deleted by another command while its dialog is open: OK closes the dialog with a
    // message and commits nothing more.
    const size_t boxes = folder_.boxes.texts.size();
    {
        // The delete command runs from inside the handler while the dialog is open. It removes the
        // selected text, which is the only selected shape after the first block.
        ModalAnswer<QDialog> answer([&](QDialog* d) {
            qobject_cast<QPlainTextEdit*>(FindControl(d, 4000))->setPlainText("Other");
            Doc().ExecCommand(CANVAS_CMD_DELETE, nullptr);
            Click(d, 1);
            // OK has already hidden the dialog by the time control returns to the handler.
            EXPECT_FALSE(d->isVisible());
        });
        EXPECT_FALSE(ui.EditText(&Doc()));
    }
    ASSERT_EQ(Shapes()->GetCount(), 1);
    // Two steps in all: one from creating the text and one from the delete. The second edit adds
    // none.
    EXPECT_EQ(Steps(), steps + 2);
    // Exactly one message box was shown, the one telling that the text is gone.
    EXPECT_EQ(folder_.boxes.texts.size(), boxes + 1);
    EXPECT_EQ(canvas::Module().Preview()->GetCount(), 0);
}

// Two entries share the name "Plate": one points into the AutoBackup folder and one into an
// unrelated folder. Delete-all must remove only the first.
TEST_F(DialogWindows, DeleteAllKeepsAForeignFolder) {
    // Both paths hang off the test's folder through its / operator.
    const std::string ours = folder_ / "AutoBackup/20261212080000123", foreign = folder_ / "Designs";
    vl::EnsureFolder(folder_ / "AutoBackup");
    vl::EnsureFolder(ours);
    vl::EnsureFolder(foreign);
    vl::WriteFileAtomic(ours + "/Plate.vlp", "x");
    vl::WriteFileAtomic(foreign + "/Plate.vlp", "x");
    canvas::BackupEntries entries;
    for (const std::string& f : {ours, foreign}) {
        auto e = std::make_unique<canvas::SBackupEntry>();
        std::strcpy(e->szName, "Plate");
        std::strcpy(e->szFolder, f.c_str());
        entries.push_back(std::move(e));
    }
    canvas::CQtCanvasUi ui;
    // Button 4379 deletes every offered entry; nothing is restored, so AskAutoRestore returns
    // false.
    ModalAnswer<QDialog> answer([&](QDialog* d) { Click(d, 4379); });
    EXPECT_FALSE(ui.AskAutoRestore(*canvas::Module().BackupRegistry(), entries));
    // The offer's list is emptied as well as the files removed.
    EXPECT_TRUE(entries.empty());
    // The backup folder itself is gone, while the foreign folder's file is still there.
    EXPECT_FALSE(vl::FolderExists(ours));
    EXPECT_TRUE(vl::FileExists(foreign + "/Plate.vlp"));
}

// The command opens the installed window; the copies arrive as one undo step, the values are
// remembered and shown at the next opening.
TEST_F(DialogWindows, PasteArrayThroughTheInstalledWindow) {
    // Installs the Qt windows behind the command interface, so the command below opens the real
    // dialog. The removal at the end undoes it for later tests.
    canvas::InstallCanvasDialogs();
    LoadShapes({canvastest::MakeRect({0, 0, 10, 10, true})});
    const int steps = Steps();
    {
        ModalAnswer<QDialog> answer([&](QDialog* d) {
            EXPECT_EQ(d->objectName(), "CDlgPasteArray");
            // Field 4008 is saved as PASTE_COLS and field 4003 as DIS_VERT. With 3 columns, 2
            // rows, a horizontal gap of 5 and a vertical gap of 0, the last copy of the 10 by 10
            // rectangle at (0, 0) lands at x = 2 * (10 + 5) = 30 and y = 1 * (10 + 0) = 10.
            Type(d, 4008, "3");
            Type(d, 4007, "2");
            Type(d, 4002, "5");
            Field(d, 4003)->setText("0");  // OK takes it without leaving the field
            Click(d, 1);
        });
        // Runs the command as the menu would. Answered() confirms the installed window really
        // opened.
        Exec(CANVAS_CMD_PASTE_ARRAY);
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(Steps(), steps + 1);
    // 3 * 2 = 6 shapes: the original and five copies.
    ASSERT_EQ(Shapes()->GetCount(), 6);
    EXPECT_TRUE(canvastest::RectNear(RectAt(5), RectF(30, 10, 10, 10), 0.01f));
    // One undo removes all five copies, which shows they arrived as a single step.
    Doc().Document().Undo();
    EXPECT_EQ(Shapes()->GetCount(), 1);
    // The defaults 0 and -1 differ from the expected values, so a key that was never written
    // cannot pass.
    EXPECT_EQ(canvas::ReadTmpParamInt("DLG_PASTE_ARRAY", "PASTE_COLS", 0), 3);
    EXPECT_EQ(canvas::ReadTmpParamInt("DLG_PASTE_ARRAY", "DIS_VERT", -1), 0);
    QString shown;
    {
        // The second opening is read and then cancelled, so it must show the stored values and add
        // nothing.
        ModalAnswer<QDialog> answer([&](QDialog* d) {
            shown = Field(d, 4008)->text() + "," + Field(d, 4007)->text() + "," + Field(d, 4002)->text();
            Click(d, 2);
        });
        Exec(CANVAS_CMD_PASTE_ARRAY);
    }
    EXPECT_EQ(shown, "3,2,5");
    EXPECT_EQ(Shapes()->GetCount(), 1);
    EXPECT_EQ(canvas::Module().Preview()->GetCount(), 0);
    // Removes the installed windows again so later tests see the module as it was.
    canvas::RemoveCanvasDialogs();
}

}  // namespace

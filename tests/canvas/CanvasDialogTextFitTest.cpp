// Every text of the canvas's dialogs fits its control in both languages at the default font: each
// dialog is opened through the function its command calls, looked at from a zero-delay timer while
// it runs, and closed, also the maintenance reminder, which refuses a cancel while it counts down.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <cstring>
#include <functional>

#include "CommandFixture.h"
#include "canvas/core/backup/AutoBackup.h"
#include "canvas/dialogs/DlgEdit.h"
#include "canvas/dialogs/DlgMaintainTip.h"
#include "canvas/dialogs/DlgName.h"
#include "canvas/dialogs/DlgPrint.h"
#include "canvas/dialogs/DlgProperty.h"
#include "canvas/dialogs/DlgSimulate.h"
#include "canvas/dialogs/DlgValues.h"
#include "common/LangText.h"
#include "interfaces/Language.h"
#include "outside/shape/Shape.h"
#include "platform/image/Image.h"
#include "support/TextFit.h"

namespace {

using canvastest::CommandFixture;
using namespace canvas;

// Each instantiation runs the test body once with the language named by its parameter, "Chs" or
// "En", as listed on the suite's instantiation line below.
class CanvasTextFit : public CommandFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // SetUp registers this fixture's own language object for "Canvas.ini" before any dialog is
    // built, so every caption is looked up in the parameter's language. TearDown unregisters it
    // with nullptr, so the registration does not outlive lang_.
    void SetUp() override { SetLangFile(&lang_, "Canvas.ini"); }
    void TearDown() override { SetLangFile(nullptr, "Canvas.ini"); }
    // Built from the test parameter when the fixture is constructed, so it exists before SetUp
    // hands its address over.
    SLanguage lang_{GetParam()};
};

TEST_P(CanvasTextFit, EveryDialogShowsItsTextsWhole) {
    // Three shapes, one of each kind the dialogs work on: a selected vector rectangle, a text and
    // an image. The selectText lambda takes index 1 to be the text, so the load order given to
    // LoadShapes matters.
    auto* rect = new CShapeVector();
    rect->SetShapeRect(RectF(10, 10, 30, 20));
    rect->Select(TRUE);
    auto* text = static_cast<CShapeText*>(CShape::NewShape(SHAPE_TYPE_TEXT));
    SText rec;
    rec.pText = const_cast<char*>("Vorlenta");
    std::strcpy(rec.szFaceName, "Arial");
    rec.dHeight = 10;
    text->SetText(rec);
    auto* image = new CShapeImage();
    // The image shape gets its picture together with its place on the canvas, (50, 50) and 40 by
    // 10.
    image->SetImage(new vl::Image(40, 10, 24), RectF(50, 50, 40, 10));
    LoadShapes({rect, text, image});
    // Taken by pointer so the case lambdas below can capture it by value and still reach the
    // fixture's document.
    CCanvas* doc = &Doc();
    // Only the text is selected where a dialog works on a selected text.
    auto selectText = [this] {
        // Deselects every shape except the text, since dialogs that edit a selected text would
        // otherwise also see the selected rectangle.
        for (int i = 0; i < Shapes()->GetCount(); ++i)
            Doc().Document().EditShapesInPlace()->EditShape(i)->Select(i == 1 ? TRUE : FALSE);
    };
    // Pairs a name, which SCOPED_TRACE attaches to any failure, with a call that opens one dialog
    // modally and returns once it is closed.
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"size",
         [] {
             SSizeAnswer a;
             a.width = 100;
             a.height = 50;
             RunSizeDialog(a);
         }},
        {"value",
         [] {
             double v = 1.0;
             RunOneParamDialog(ONE_PARAM_GRAPHIC_CLOSE, v);
         }},
        {"guide",
         [] {
             SGuideLine g;
             RunGuideLineDialog(g);
         }},
        {"order",
         [] {
             SOrderParam o;
             o.CHECK_START_POINT = 1;
             RunOrderDialog(o);
         }},
        {"dots",
         [] {
             UINT dpi = 0;
             RunImageDotsDialog(100, dpi);
         }},
        {"restore",
         [] {
             BackupEntries e;
             e.push_back(std::make_unique<SBackupEntry>());
             std::strcpy(e.back()->szName, "Untitled-1");
             // The restore dialog needs a registry built on the running module, and an entry list
             // with one named entry so that it has a line to show.
             CAutoBackupRegistry registry(Module());
             RunAutoRestoreDialog(registry, e);
         }},
        {"name",
         [] {
             std::string name = "Part";
             RunNameDialog(16, 4, name);
         }},
        {"offset", [doc] { RunOffsetDialog(doc, false); }},
        {"offset outward and inward", [doc] { RunOffsetDialog(doc, true); }},
        {"array", [doc] { RunPasteArrayDialog(doc); }},
        {"rotate", [doc] { RunRotateCloneDialog(doc); }},
        {"crop", [image] { RunImageCropDialog(image); }},
        {"document facts", [doc] { RunPropertyDialog(doc, 0); }},
        {"simulation", [doc] { RunSimulationDialog(doc); }},
        {"print", [doc] { RunPrintDialog(doc); }},
        {"print setting",
         [] {
             CDlgPrintSetting d(LoadPrintSettings());
             d.exec();
         }},
        {"maintenance",
         [] {
             // All four reminder flags are set, so every reminder text is shown and checked.
             CDlgMaintainTip d(SMaintenanceDue{true, true, true, true});
             d.exec();
         }},
        {"text", [doc] { RunNewTextDialog(doc, 20, 20); }},
        {"edit text",
         [doc, selectText] {
             selectText();
             RunEditTextDialog(doc);
         }},
        {"text on an arc",
         [doc, selectText] {
             selectText();
             RunTextEffectDialog(doc);
         }},
    };
    // Runs every case in turn. One clipped text fails only that case, under its traced name, and
    // the remaining cases still run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> shown;
        // Runs the case's call, gathers each text shown in its modal windows into shown, and
        // returns the texts that did not fit their control.
        const std::vector<std::string> clipped = vltest::ClippedInModalWindows(c.run, &shown);
        // An empty shown list means no window was looked at. The clipped check after it would then
        // pass with nothing tested.
        EXPECT_FALSE(shown.empty());
        // The mismatch message lists the clipped texts one per line through Lines, so a failure
        // names each text that does not fit.
        EXPECT_EQ(clipped, std::vector<std::string>{}) << vltest::Lines(clipped);
    }
}

// Two instantiations, one per language file, so every dialog is measured against both the "Chs"
// and the "En" texts.
INSTANTIATE_TEST_SUITE_P(BothLanguages, CanvasTextFit, ::testing::Values("Chs", "En"));

}  // namespace

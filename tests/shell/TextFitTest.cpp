// Every text of the shell's own windows fits its control in both languages at the default font:
// the four tool option panels, the shortcut list, the new-version dialog, the window list and the
// print preview.
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <memory>

#include "platform/ProfileStore.h"
#include "shell/ShellDialogs.h"
#include "shell/ToolPanels.h"
#include "shell/ViewPrinter.h"
#include "shell/WindowList.h"
#include "shell/core/AppState.h"
#include "support/TestSupport.h"
#include "support/TextFit.h"

using namespace shell;

namespace {

// Each run is parameterised by a language folder name and points the application's text file at
// that language's Main.ini. Profile writes go to a file in a fresh temporary directory, so values
// the panels save during the run do not land in the real profile.
class TextFit : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        vl::profile::SetStorePath(tmp / "profile.ini");
        // The parameter "En", for example, gives VL_SOURCE_DIR + "/data/Lang/En/Main.ini".
        app.textFile = std::string(VL_SOURCE_DIR) + "/data/Lang/" + GetParam() + "/Main.ini";
    }
    void TearDown() override { vl::profile::SetStorePath(""); }
    vltest::TempDir tmp;
    AppState app;
};

// The window list over no documents.
class NoDocuments final : public IWindowListOwner {
public:
    // The dialog sees an empty view list and a null active view, so it has no document rows and
    // shows only its own texts. The remaining overrides do nothing, so whatever the dialog calls
    // reaches no document.
    std::vector<ViewCore*> Views() override { return {}; }
    ViewCore* ActiveView() override { return nullptr; }
    void Activate(ViewCore*) override {}
    bool CloseView(ViewCore*) override { return false; }
    void RunCommand(int) override {}
};

TEST_P(TextFit, ToolPanelsAndDialogsShowTheirTextsWhole) {
    NoDocuments none;
    // The printer and the 120×80 widget are captured by reference, so they must outlive the
    // makers. The preview starts only when the last maker runs.
    CViewPrinter printer(app, nullptr);
    QWidget view;
    view.resize(120, 80);
    const std::vector<std::function<std::unique_ptr<QWidget>()>> makers = {
        [&] { return std::make_unique<CDlgPanelPolygon>(app, ToolPanelLinks{}, nullptr); },
        [&] { return std::make_unique<CDlgPanelRoundRect>(app, ToolPanelLinks{}, nullptr); },
        [&] { return std::make_unique<CDlgPanelEraser>(app, ToolPanelLinks{}, nullptr); },
        [&] { return std::make_unique<CDlgPanelLine>(app, ToolPanelLinks{}, nullptr); },
        [&] { return std::make_unique<CDlgSKey>(app); },
        [&] { return std::make_unique<CDlgUpgrade>(app, "V1.5.80", "https://example.invalid/get"); },
        [&] { return std::make_unique<CMFCWindowsManagerDialog>(app, none); },
        [&] {
            // The preview is opened over the plain widget at the moment it is needed. Its window
            // is handed to a unique_ptr, which deletes it at the end of that loop pass.
            printer.StartPreview(&view);
            return std::unique_ptr<QWidget>(printer.PreviewWindow());
        },
    };
    // Each widget is built, shown and given one event pass before it is checked, so layout and
    // fonts apply. It is destroyed before the next one is made.
    for (const auto& make : makers) {
        std::unique_ptr<QWidget> w = make();
        w->show();
        QApplication::processEvents();
        const std::vector<std::string> clipped = vltest::ClippedTexts(w.get());
        // A failure names the widget's dynamic type and lists the texts that did not fit.
        EXPECT_TRUE(clipped.empty()) << typeid(*w).name() << vltest::Lines(clipped);
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TextFit, ::testing::Values("Chs", "En"));

}  // namespace

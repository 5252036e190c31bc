// Every text of the layer list and of the library dialogs fits its control in both languages at
// the default font; a layer's way of working stays readable on its colour.
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <memory>

#include "PassBookTestUtil.h"
#include "common/qt/ListCtrlCl.h"
#include "interfaces/Language.h"
#include "params/passbook/DlgLaserTube.h"
#include "params/passbook/DlgLayerParam.h"
#include "params/passbook/DlgLibMgr.h"
#include "params/passbook/DlgPassBook.h"
#include "params/passbook/core/PassBookApp.h"
#include "support/TestSupport.h"
#include "support/TextFit.h"

using namespace passbook;

namespace {

struct NoOwner : CPassBookOwner {
    void LayersChanged() override {}
    void SelectByColor(COLORREF) override {}
    void FocusView() override {}
};

SLayerParam Layer(COLORREF colour, int workType, int image = 0) {
    SLayerParam l(colour);
    l.WORK_TYPE = workType;
    l.bImageLayer = image;
    return l;
}

// Perceived brightness, 0 to 255.
int Luma(const QColor& c) {
    return (299 * c.red() + 587 * c.green() + 114 * c.blue()) / 1000;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += "\n  " + l;
    return s;
}

struct TextFit : ::testing::TestWithParam<const char*> {
    vltest::ProgramFolder folder;
    CPassBookApp app{folder.path()};
    SLanguage lang{GetParam()};
    void SetUp() override { app.SetLanguage(&lang); }
    void TearDown() override { app.SetLanguage(nullptr); }
    void CheckLayerList(int height);
};

// The list as the right pane holds it (270 pixels wide, with and without a vertical scroll bar),
// with a row of every way of working.
TEST_P(TextFit, LayerListShowsEveryModeWhole) {
    for (int height : {400, 80}) {
        SCOPED_TRACE(height);
        CheckLayerList(height);
    }
}

void TextFit::CheckLayerList(int height) {
    NoOwner owner;
    pbtest::LayerSet set{app.Shared(), &owner};
    CDlgPassBook panel{app, nullptr};
    panel.resize(270, height);
    panel.show();
    const SLayerParam layers[] = {Layer(0x0000FF, EWORK_CUT_CUT),        Layer(0x00FF00, EWORK_CUT_TRC),
                                  Layer(0xFF0000, EWORK_SWP_SHALLOW),    Layer(0x00FFFF, EWORK_SWP_DEEP),
                                  Layer(0x010101, EWORK_SWP_SHALLOW, 1), Layer(0x020202, EWORK_SWP_DEEP, 1)};
    for (const SLayerParam& l : layers) set.AddLayer(new SLayerParam(l));
    set.Activate();
    QApplication::processEvents();
    ASSERT_EQ(panel.List()->rowCount(), 6);
    EXPECT_EQ(vltest::ClippedTexts(&panel), std::vector<std::string>{})
        << Lines(vltest::ClippedTexts(&panel));
    EXPECT_EQ(vltest::ClippedCells(panel.List()), std::vector<std::string>{})
        << Lines(vltest::ClippedCells(panel.List()));
    // Every column keeps its title whole too, and none runs past the list's visible width.
    int total = 0;
    for (int c = 0; c < panel.List()->columnCount(); ++c) total += panel.List()->columnWidth(c);
    EXPECT_LE(total, panel.List()->viewport()->width());
}

TEST_P(TextFit, LibraryDialogsShowTheirTextsWhole) {
    SLayerParam layer(0x0000FF);
    SFactoryParam factory;
    const std::vector<std::function<std::unique_ptr<QDialog>()>> makers = {
        [&] { return std::make_unique<CDlgLibMgr>(app, layer); },
        [&] {
            auto d = std::make_unique<CDlgLayerParamCut>(1, 0);
            d->Load();
            return d;
        },
        [&] {
            auto d = std::make_unique<CDlgLayerParamCut>(0, 1);
            d->Load();
            return d;
        },
        [&] {
            auto d = std::make_unique<CDlgLayerParamSweep>(1);
            d->Load();
            return d;
        },
        [&] {
            auto d = std::make_unique<CDlgLaserTube>(app.Store().Library(), factory);
            d->Load();
            return d;
        },
        [&] {
            return std::make_unique<CDlgName>(SLibNames{"a", "b", "c"}, SCraftChecks{true}, GetParam());
        },
        [&] { return std::make_unique<CDlgOne>("STR_DLG_ONE_POWER", 100); },
    };
    for (const auto& make : makers) {
        std::unique_ptr<QDialog> d = make();
        d->show();
        QApplication::processEvents();
        const std::vector<std::string> clipped = vltest::ClippedTexts(d.get());
        EXPECT_EQ(clipped, std::vector<std::string>{}) << d->windowTitle().toStdString() << Lines(clipped);
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TextFit, ::testing::Values("Chs", "En"));

// The way of working is written on the layer's colour: dark on light colours, white on dark ones.
TEST(LayerListSwatch, TextColourFollowsTheSwatchLightness) {
    vltest::ProgramFolder folder;
    CPassBookApp app{folder.path()};
    app.SetLanguage(nullptr);
    NoOwner owner;
    pbtest::LayerSet set{app.Shared(), &owner};
    CDlgPassBook panel{app, nullptr};
    struct Case {
        COLORREF colour;
        bool darkText;
    };
    const Case cases[] = {{0x00FFFF, true},  {0xFFFFFF, true},  {0x00FF00, true},  {0xFFFF00, true},
                          {0x000000, false}, {0x0000FF, false}, {0xFF0000, false}, {0x800080, false}};
    for (const Case& c : cases) set.AddLayer(new SLayerParam(Layer(c.colour, EWORK_CUT_CUT)));
    set.Activate();
    for (int row = 0; row < 8; ++row) {
        const QColor ink = panel.List()->CellTextColour(row, 1);
        const QColor back = panel.List()->CellBackground(row, 1, false);
        EXPECT_EQ(Luma(ink) < 128, cases[row].darkText) << std::hex << cases[row].colour;
        // Readable: the text stands well apart from its background.
        EXPECT_GE(std::abs(Luma(ink) - Luma(back)), 120) << std::hex << cases[row].colour;
    }
}

}  // namespace

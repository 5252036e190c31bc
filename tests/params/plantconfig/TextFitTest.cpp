// Every text of the factory windows fits its control in both languages at the default font: each
// page of the factory dialog with its grid cells, the password and the calibration dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <QTableWidget>

#include "common/LangText.h"
#include "interfaces/Language.h"
#include "params/plantconfig/DlgCalcPPM.h"
#include "params/plantconfig/DlgPlantConfig.h"
#include "params/plantconfig/DlgPsw.h"
#include "support/FakeController.h"
#include "support/RecordingErrors.h"
#include "support/RecordingLog.h"
#include "support/TestSupport.h"
#include "support/TextFit.h"

using namespace plantconfig;

namespace {

// Puts each clipped text on its own indented line, so a failure message lists them all.
std::string Lines(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += "\n  " + l;
    return s;
}

// Each test runs once for every language code passed to INSTANTIATE_TEST_SUITE_P.
class TextFit : public ::testing::TestWithParam<const char*> {
protected:
    // The dialogs read their texts through this language file. TearDown detaches it so the next
    // language starts without it.
    void SetUp() override {
        app.SetDevice(&ctrl, &errors, &log);
        SetLangFile(&lang, "PlantConfig.ini");
    }
    void TearDown() override { SetLangFile(nullptr, "PlantConfig.ini"); }
    vltest::ProgramFolder folder;
    vltest::MessageBoxRecorder boxes;
    vltest::FakeController ctrl;
    vltest::RecordingErrors errors;
    vltest::RecordingLog log;
    CPlantConfigApp app;
    SFactoryParam held;
    SLanguage lang{GetParam()};
};

TEST_P(TextFit, FactoryPagesShowTheirTextsWhole) {
    CDlgPlantConfig dlg(app, held);
    dlg.show();
    for (int page = 0; page < dlg.Tabs()->count(); ++page) {
        dlg.Tabs()->setCurrentIndex(page);
        // Lets the newly shown page lay itself out before its texts are measured.
        QApplication::processEvents();
        SCOPED_TRACE(dlg.Tabs()->tabText(page).toStdString());
        EXPECT_EQ(vltest::ClippedTexts(&dlg), std::vector<std::string>{})
            << Lines(vltest::ClippedTexts(&dlg));
        int grids = 0;
        for (QTableWidget* grid : dlg.findChildren<QTableWidget*>()) {
            // Grids on other pages are hidden, so only the current page's grid is checked, and
            // each page must have exactly one.
            if (!grid->isVisibleTo(&dlg)) continue;
            ++grids;
            EXPECT_EQ(vltest::ClippedCells(grid), std::vector<std::string>{})
                << Lines(vltest::ClippedCells(grid));
        }
        EXPECT_EQ(grids, 1);
    }
}

TEST_P(TextFit, PasswordAndCalibrationShowTheirTextsWhole) {
    CDlgPsw password("x");
    CDlgCalcPPM calibration(app);
    // Both dialogs go through the same show, settle and measure steps.
    for (QDialog* d : {static_cast<QDialog*>(&password), static_cast<QDialog*>(&calibration)}) {
        d->show();
        QApplication::processEvents();
        EXPECT_EQ(vltest::ClippedTexts(d), std::vector<std::string>{}) << Lines(vltest::ClippedTexts(d));
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TextFit, ::testing::Values("Chs", "En"));

}  // namespace

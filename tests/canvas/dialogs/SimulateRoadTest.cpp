// End to end with the build's plug-ins: a drawing imported into a document, the device panel's
// simulation button opens the dialog, the chains are built under BusyRunner's progress window
// and a full run at top speed ends at 100 with the chains' lengths in the read-outs; the same
// document then prints to a PDF file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/core/job/DeviceOps.h"
#include "canvas/core/job/JobBuild.h"
#include "canvas/dialogs/CanvasDialogs.h"
#include "canvas/dialogs/DlgPrint.h"
#include "canvas/dialogs/DlgSimulate.h"
#include "common/LangText.h"
#include "common/Utils.h"
#include "common/qt/DrawSlider.h"
#include "common/qt/Label.h"
#include "common/qt/PngButton.h"
#include "interfaces/MachineHubApi.h"
#include "interfaces/StrokeChainApi.h"
#include "outside/shape/Shape.h"
#include "support/RoadDrawings.h"
#include "support/TestSupport.h"

using namespace canvas;

TEST(SimulateRoad, DevicePanelOpensTheSimulationAndTheDocumentPrints) {
    vltest::ProgramFolder folder{{"Lang"}};
    EnsureFolder((folder / "Data").c_str());
    vltest::MessageBoxRecorder boxes;
    ASSERT_EQ(Module().Init(nullptr, 0), 0);
    SetLangFile(nullptr, "Canvas.ini");
    InstallCanvasDialogs();
    CanvasModule& m = Module();
    ASSERT_NE(m.Plugins().machineHub, nullptr);
    ASSERT_NE(m.Plugins().strokeChain, nullptr);
    {
        CCanvas doc(canvas::Module());
        doc.Activate();
        const std::string dxf = folder / "plate.dxf";
        {
            FILE* f = std::fopen(dxf.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            const std::string text = vltest::DxfRectangle(120, 60);
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
        doc.ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>(dxf.c_str()));
        ASSERT_GT(doc.Document().GetShapes()->GetCount(), 0);

        // The lengths the read-outs must show: the same build, counted here.
        SSimStats expected;
        {
            CChainSet chains(m.Plugins().strokeChain);
            BuildSimulationOutput(TakeJobSourceAndResetSweepMinPower(&doc), chains.Out());
            expected = ComputeSimStats(chains.Groups(), 1.0);
        }
        ASSERT_GT(expected.cutMm, 300.0);

        QWidget parent;
        auto* panel = static_cast<QWidget*>(m.Plugins().machineHub->CreateDeviceDialog(&parent, 0));
        ASSERT_NE(panel, nullptr);
        QPushButton* simulate = nullptr;
        for (QPushButton* b : panel->findChildren<QPushButton*>())
            if (b->text() == "Simulation") simulate = b;
        ASSERT_NE(simulate, nullptr);

        bool ran = false;
        QString cut, air;
        int shown = -1;
        double now = 0.0;
        QTimer driver;
        driver.setInterval(10);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* dlg = dynamic_cast<CDlgSimulate*>(QApplication::activeModalWidget());
            if (!dlg || ran) return;
            ran = true;
            driver.stop();
            dlg->Prepare();  // the build under BusyRunner's progress window
            ASSERT_TRUE(dlg->Built());
            dlg->SetClock([&] { return now; });
            dlg->SpeedSlider()->setValue(100);
            dlg->StartButton()->click();
            for (int i = 0; i < 100000 && dlg->State() != CDlgSimulate::kIdle; ++i) {
                now += 50.0;
                dlg->Tick();
            }
            shown = dlg->ProgressShown();
            cut = dlg->ReadOut(1)->Text();
            air = dlg->ReadOut(2)->Text();
            dlg->accept();
        });
        driver.start();
        simulate->click();  // runs the dialog modally until the driver closes it
        EXPECT_TRUE(ran);
        EXPECT_EQ(shown, 100);
        EXPECT_EQ(cut.toStdString(), FormatSimLength(expected.cutMm));
        EXPECT_EQ(air.toStdString(), FormatSimLength(expected.airMm));

        // The same document printed: 120 x 60 mm fits one A4 sheet.
        const std::string pdf = folder / "plate.pdf";
        SetPrintDialogHook([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf));
            return true;
        });
        bool printed = false;
        QTimer::singleShot(0, [&] {
            auto* dlg = dynamic_cast<CDlgPrint*>(QApplication::activeModalWidget());
            if (!dlg) return;
            printed = dlg->Print();
            dlg->accept();
        });
        RunPrintDialog(&doc);
        SetPrintDialogHook(nullptr);
        EXPECT_TRUE(printed);
        EXPECT_GT(std::filesystem::file_size(pdf), 500u);
    }
    RemoveCanvasDialogs();
    Module().Exit();
}

// The main window with the build's plug-ins and the simulated controller: the layer list of the
// right pane shows an opened two-colour project, the second layer takes its parameters from the
// library dialog, the first layer's output is switched off there, and the device panel's download
// sends the controller only the second layer, at the library's speed and power. The panel's
// changes leave no undo step, yet the document counts as changed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "common/PluginLoader.h"
#include "interfaces/CanvasApi.h"
#include "interfaces/JobForgeApi.h"
#include "outside/motionkit/JobFile.h"
#include "outside/motionkit/SimFixture.h"
#include "outside/shape/Shape.h"
#include "params/passbook/core/LayerSet.h"
#include "params/passbook/core/LibraryFiles.h"
#include "params/passbook/core/ParamLibrary.h"
#include "platform/MessageBox.h"
#include "platform/ProfileStore.h"
#include "shell/MainFrame.h"
#include "shell/core/AppState.h"
#include "shell/core/ViewCore.h"
#include "support/ModalAnswer.h"
#include "support/PluginLayers.h"
#include "support/TestSupport.h"

using namespace shell;

namespace {

// A COLORREF keeps red in its low byte and blue in its third byte, which is why RowColour expects
// QColor(255,0,0) for kRed.
constexpr COLORREF kRed = 0x0000FF, kBlue = 0xFF0000;
// The speed and power the library record holds. The panel must show them as "35.0" and "62.0", and
// the job must carry them for the blue layer.
constexpr double kLibrarySpeed = 35.0, kLibraryPower = 62.0;

// The square is 20 by 20 at (x, 10). The x values 10 and 50 keep the two squares apart.
CShape* Square(float x, COLORREF colour) {
    auto* s = static_cast<CShapeVector*>(CShape::NewShape(SHAPE_TYPE_VECTOR));
    s->SetShapeRect(RectF(x, 10, 20, 20));
    s->SetColor(colour);
    return s;
}

// A project with a red and a blue square, in that layer order, written by JobForge.
bool WriteTwoColourProject(const std::string& path) {
    // A null result means JobForge.dll was not found, and the test then fails at its ASSERT.
    auto* forge = LoadInterfaceAs<CJobForgeApi>("JobForge.dll", false);
    if (!forge) return false;
    CShapeList* shapes = CShapeList::New();
    shapes->Add(ShapePtr(Square(10, kRed)));
    shapes->Add(ShapePtr(Square(50, kBlue)));
    // The layer list keeps its shared data in a side file named after the project with ".lpl"
    // added. The layers are added red first, so red is row 0 of the panel.
    vltest::PluginLayers layers(std::make_shared<passbook::SLayerShared>(path + ".lpl"), nullptr);
    layers.AddLayer(new SLayerParam(kRed));
    layers.AddLayer(new SLayerParam(kBlue));
    // SaveProject signals success with 0. The shapes are freed with DeleteAll and then the list is
    // released, whatever the save returned.
    const bool ok = forge->SaveProject(path.c_str(), shapes, &layers) == 0;
    shapes->DeleteAll();
    CShapeList::Release(shapes);
    UnloadInterface(forge);
    return ok;
}

// The library: one material cut at 3 mm for every tube, with its record for the default
// 80 W glass tube.
bool WriteLibrary(const std::string& path) {
    using namespace passbook;
    SParamLibrary lib;
    lib.BuildDefaultTubes();
    auto material = std::make_unique<SLibMaterial>();
    material->names = {"亚克力", "亞克力", "Acrylic"};
    auto craft = std::make_unique<SLibCraft>();
    craft->craft = EWORK_CUT_CUT;
    auto thickness = std::make_unique<SLibThickness>();
    thickness->thickness = 3.0;
    craft->thicknesses.push_back(std::move(thickness));
    material->crafts.push_back(std::move(craft));
    auto record = std::make_unique<SLibCutRecord>();
    // The key repeats the craft and thickness above. The dialog's selection, with the default 80 W
    // tube, has to find this record to show its speed and power.
    record->key.tubeType = 0;
    record->key.tubePower = 80;
    record->key.thickness = 3.0;
    record->key.craft = EWORK_CUT_CUT;
    // The names are copied into the key before `material` is moved into the library at the end.
    record->key.names = material->names;
    record->speed = kLibrarySpeed;
    record->powerMax = kLibraryPower;
    record->powerMin = 40.0;
    lib.cutRecords.push_back(std::move(record));
    lib.materials.push_back(std::move(material));
    return WriteLibraryFile(path, lib);
}

template <typename T>
T* Control(QWidget* dialog, int id) {
    // Controls are matched by their "vlControlId" property, not by object name. The result is
    // nullptr when no child of type T carries the id.
    for (T* w : dialog->findChildren<T*>()) {
        const QVariant v = w->property("vlControlId");
        if (v.isValid() && v.toInt() == id) return w;
    }
    return nullptr;
}

// Gives the centre of a cell in viewport coordinates, the frame QTest mouse events on the viewport
// expect.
QPoint Cell(QTableWidget* list, int row, int column) {
    return {list->columnViewportPosition(column) + list->columnWidth(column) / 2,
            list->rowViewportPosition(row) + list->rowHeight(row) / 2};
}

// The colour shown in a row's colour cell.
QColor RowColour(QTableWidget* list, int row) {
    // Reads from the rendered viewport, not from the item data. It samples 4 px inside the
    // top-left corner of column 1 so that grid lines are missed.
    const QImage shot = list->viewport()->grab().toImage();
    return shot.pixelColor(list->columnViewportPosition(1) + 4, list->rowViewportPosition(row) + 4);
}

}  // namespace

TEST(LayerPanelEndToEnd, LibraryChoiceAndOutputSwitchReachTheController) {
    vltest::SimFixture f;
    ASSERT_TRUE(f.ok());
    std::error_code ec;
    // Copy errors go into `ec` and are ignored. If the language or resource folders are missing,
    // the test fails later, when LoadLanguages runs or rows are checked.
    for (const char* data : {"Lang", "res"})
        std::filesystem::copy(vltest::BinDir() + "/" + data, f.folder() + data,
                              std::filesystem::copy_options::recursive, ec);
    std::filesystem::create_directories(f.folder() + "Data");
    ASSERT_TRUE(WriteLibrary(f.folder() + "Data/vr.vrpl"));
    const std::string project = f.folder() + "two.vlp";
    ASSERT_TRUE(WriteTwoColourProject(project));
    // The message box recorder and the profile store must exist before the frame does, so that
    // every box and setting it makes is captured.
    vltest::MessageBoxRecorder boxes;
    const vltest::ProfileStoreAt store(f.folder() + "profile.ini");
    AppState app;
    app.programFolder = f.folder();
    app.LoadLanguages();
    app.SelectLanguage(0);
    {
        // The frame is destroyed at the end of this block, before app, store and boxes leave
        // scope.
        CMainFrame frame(app, f.folder() + "Vorlenta");
        ASSERT_TRUE(frame.Create());
        ASSERT_NE(app.host, nullptr);
        frame.resize(1100, 800);
        frame.ShowMainWindowAndStart();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));

        QWidget* panel = frame.RightPanel()->layerPanel;
        ASSERT_NE(panel, nullptr) << "the layer list sits in the right pane";
        EXPECT_TRUE(panel->isVisible());
        auto* list = panel->findChild<QTableWidget*>();
        ASSERT_NE(list, nullptr);

        ViewCore* view = frame.OpenDocumentFile(project);
        ASSERT_NE(view, nullptr);
        QApplication::processEvents();
        ASSERT_EQ(list->rowCount(), 2);
        EXPECT_EQ(RowColour(list, 0), QColor(255, 0, 0));
        EXPECT_EQ(RowColour(list, 1), QColor(0, 0, 255));
        EXPECT_FALSE(view->IsModified());

        // The second layer's parameters from the library: the material, its craft and its
        // thickness, then OK.
        int offered = -1;
        {
            // The callback runs on the library dialog once it is open. If any control is missing,
            // the dialog is rejected so the modal loop returns instead of hanging, and `offered`
            // stays -1.
            vltest::ModalAnswer<QDialog> answer([&](QDialog* dialog) {
                auto* materials = Control<QListWidget>(dialog, 2243);
                auto* crafts = Control<QListWidget>(dialog, 2244);
                auto* thicknesses = Control<QListWidget>(dialog, 2245);
                auto* ok = Control<QPushButton>(dialog, 1);
                if (!materials || !crafts || !thicknesses || !ok) return dialog->reject();
                offered = materials->count();
                materials->setCurrentRow(0);
                crafts->setCurrentRow(0);
                thicknesses->setCurrentRow(0);
                ok->click();
                // The dialog may still be open after OK, for example when the selection gives no
                // record. Rejecting it then ends the modal loop.
                if (dialog->isVisible()) dialog->reject();
            });
            QWidget* vp = list->viewport();
            // A click on the second layer's speed cell, followed by a double-click there, opens
            // the library dialog. The extra release leaves no button held.
            QTest::mouseClick(vp, Qt::LeftButton, {}, Cell(list, 1, 2));
            QTest::mouseDClick(vp, Qt::LeftButton, {}, Cell(list, 1, 2));
            QTest::mouseRelease(vp, Qt::LeftButton, {}, Cell(list, 1, 2));
            ASSERT_TRUE(answer.Answered());
        }
        // Both the one material written and the row for adding a new one appear in the list.
        EXPECT_EQ(offered, 2) << "the material and the row that adds one";
        EXPECT_EQ(list->item(1, 2)->text(), "35.0");
        EXPECT_EQ(list->item(1, 3)->text(), "62.0");

        // The first layer's output off.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, Cell(list, 0, 4));
        QApplication::processEvents();

        // Both library and output changes bypass undo, yet IsModified must still be true.
        EXPECT_FALSE(view->IsEnabled(CANVAS_CMD_UNDO)) << "layer changes leave no undo step";
        EXPECT_TRUE(view->IsModified()) << "but they change the document";

        // The device panel's download; the job's name is asked first.
        QWidget* device = frame.RightPanel()->devicePanel;
        ASSERT_NE(device, nullptr);
        QPushButton* download = nullptr;
        for (QPushButton* b : device->findChildren<QPushButton*>())
            if (b->property("textKey").toString() == "IDC_BTN_DOWNLOAD") download = b;
        ASSERT_NE(download, nullptr);
        // Cleared so that the close at the end is counted from this point.
        boxes.texts.clear();
        {
            // Accepting the dialog keeps the job name it proposes.
            vltest::ModalAnswer<QDialog> name([](QDialog* dialog) { dialog->accept(); });
            download->click();
            EXPECT_TRUE(name.Answered());
        }
        // The download reaches the simulated controller asynchronously. The test waits until the
        // simulator holds a document before decoding it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.sim.Documents().empty(); }, vltest::kEventWaitMs));
        QApplication::processEvents();

        auto docs = f.sim.Documents();
        ASSERT_EQ(docs.size(), 1u);
        std::vector<mk::job::Record> records;
        auto result = mk::job::DecodeAll(docs[0].bytes, &records);
        ASSERT_TRUE(result.ok) << result.error;
        // Records are keyed by pen index. Power is only read from kTagPListMaxP records whose
        // second integer is 1.
        std::map<int, uint32_t> pens;
        std::map<int, double> speeds, powers;
        int lines = 0;
        for (const auto& r : records) {
            if (r.tag == mk::job::kTagPListColor) pens[r.i[0]] = static_cast<uint32_t>(r.i[1]);
            if (r.tag == mk::job::kTagPListVel) speeds[r.i[0]] = r.d[0];
            if (r.tag == mk::job::kTagPListMaxP && r.i[1] == 1) powers[r.i[0]] = r.d[0];
            if (r.tag == mk::job::kTagLineTo) ++lines;
        }
        // A single pen means the switched-off red layer was left out. That pen must be blue and
        // carry the library's speed and power.
        ASSERT_EQ(pens.size(), 1u) << "only the second layer goes out";
        const int pen = pens.begin()->first;
        EXPECT_EQ(pens[pen], kBlue);
        EXPECT_DOUBLE_EQ(speeds[pen], kLibrarySpeed);
        EXPECT_DOUBLE_EQ(powers[pen], kLibraryPower);
        EXPECT_GE(lines, 4);  // the blue square's sides

        // Closing asks to save although there is nothing to undo.
        boxes.answer = vl::IDCANCEL;
        const size_t before = boxes.texts.size();
        EXPECT_FALSE(view->ConfirmClose());
        EXPECT_EQ(boxes.texts.size(), before + 1);
    }
}

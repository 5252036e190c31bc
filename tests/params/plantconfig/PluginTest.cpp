// PlantConfig.so loaded the way the canvas loads it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "common/PluginLoader.h"
#include "common/qt/DialogText.h"
#include "common/qt/FrameEdit.h"
#include "common/qt/PngButton.h"
#include "interfaces/JobForgeApi.h"
#include "interfaces/PlantConfigApi.h"
#include "outside/shape/Shape.h"
#include "platform/DynLib.h"
#include "platform/Files.h"
#include "support/FakeController.h"
#include "support/PluginLayers.h"
#include "support/TestSupport.h"

TEST(PlantConfigPlugin, LoadsReadsTheRecordFileAndReachesTheDriver) {
    vltest::ProgramFolder folder;
    ASSERT_TRUE(vl::EnsureFolder(folder / "Data"));
    // The record file sets the laser count to 2 and only the first motor's size, so the reads
    // below check both a written key and a default.
    ASSERT_TRUE(vl::WriteFileAtomic(folder / "Data/FactoryParam.ini",
                                    "[FACTORY_PARAM]\nFILE_FLAG=__FACTORY_PARAM__\n"
                                    "[FACTORY_PARAM_LASER]\nLASER_COUNT=2\n"
                                    "[FACTORY_PARAM_MOTOR]\nMOTOR_SIZE_1=700\n"));
    // Loaded by its file name, and paired with UnloadInterface at the end of the test.
    auto* plant = LoadInterfaceAs<CPlantConfigApi>("PlantConfig.dll", true);
    ASSERT_NE(plant, nullptr);
    EXPECT_EQ(plant->GetLaserCount(), 2);
    SFactoryParam f;
    EXPECT_EQ(plant->GetFactoryParam(&f), 0);
    EXPECT_EQ(f.motor[0].MOTOR_SIZE, 700.0);
    // No MOTOR_SIZE_2 key was written, so the second motor keeps the plug-in's own default.
    EXPECT_EQ(f.motor[1].MOTOR_SIZE, 900.0);
    // With no device attached, the read returns 1005 and the record stays as read from the file.
    // Once the fake controller is attached, the read returns 0 and the controller's stored size of
    // 650 replaces the file's 700.
    EXPECT_EQ(plant->ReadFromDevice(), 1005);
    vltest::FakeController ctrl;
    ctrl.stored.motor[0].MOTOR_SIZE = 650.0;
    EXPECT_EQ(plant->SetDevice(&ctrl, nullptr, nullptr), 0);
    EXPECT_EQ(plant->ReadFromDevice(), 0);
    plant->GetFactoryParam(&f);
    EXPECT_EQ(f.motor[0].MOTOR_SIZE, 650.0);
    // A null language makes the dialog call return FACTORY_DLG_NO_LANG without opening a window,
    // so this test needs no answering timer.
    EXPECT_EQ(plant->ShowFactoryDialog(nullptr, nullptr), FACTORY_DLG_NO_LANG);
    // The device is detached before unloading so that the plug-in holds no pointer to the local
    // controller.
    plant->SetDevice(nullptr, nullptr, nullptr);
    UnloadInterface(plant);
}

namespace {

// The colour a button shows one row under its top edge, in the middle: where the face images of
// the program folder differ from one another and from a plain face.
QRgb FaceRow(QWidget* button) {
    // Renders the button as it is drawn now, so a face change caused by an event shows up at once.
    const QImage shot = button->grab().toImage();
    return shot.pixel(shot.width() / 2, 1);
}
QRgb ImageRow(const char* face) {
    const QImage image(QString(VL_BIN_DIR) + "/res/button/btn_common_" + face + ".png");
    // A missing image file gives 0 instead of reading a pixel from a null image.
    return image.isNull() ? 0 : image.pixel(image.width() / 2, 1);
}

}  // namespace

TEST(PlantConfigPlugin, PasswordGateOpensTheFactoryDialogAndWritesTheRecordFile) {
    vltest::ProgramFolder folder({"Lang", "res"});
    vltest::MessageBoxRecorder boxes;
    ASSERT_TRUE(vl::EnsureFolder(folder / "Data"));
    ASSERT_TRUE(vl::WriteFileAtomic(folder / "Data/FactoryPsw.ini", "[PLANT_CONFIG]\nPSW=Secret9\n"));
    auto* plant = LoadInterfaceAs<CPlantConfigApi>("PlantConfig.dll", true);
    ASSERT_NE(plant, nullptr);
    vltest::FakeController ctrl;
    plant->SetDevice(&ctrl, nullptr, nullptr);

    // Answers the modal windows as they come: a wrong then the right password, then OK.
    std::vector<std::string> seen;
    // ShowFactoryDialog blocks inside modal loops. This 1 ms timer keeps firing inside them and
    // acts on whichever modal window is active, doing nothing between windows.
    QTimer answer;
    answer.setInterval(1);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        auto* ok = qobject_cast<QPushButton*>(FindControl(modal, 1));
        // The windows' buttons are image buttons showing the library's own face images.
        EXPECT_NE(dynamic_cast<CPngButton*>(ok), nullptr);
        if (ok) {
            EXPECT_EQ(FaceRow(ok), ImageRow("normal"));
        }
        // Control 1203 exists only in the password window and 6023 only in the factory dialog, so
        // these branches tell the two windows apart.
        if (auto* edit = qobject_cast<QLineEdit*>(FindControl(modal, 1203))) {
            EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
            auto* framed = dynamic_cast<CFrameEdit*>(edit);
            ASSERT_NE(framed, nullptr);
            EXPECT_EQ(framed->FrameColor(), QColor(0x69, 0x69, 0x69));
            EXPECT_EQ(QColor(edit->grab().toImage().pixel(0, edit->height() / 2)), QColor(0x69, 0x69, 0x69));
            // Only the first password window gets the wrongly cased entry; the second gets the
            // stored one.
            const bool first = std::count(seen.begin(), seen.end(), "password") == 0;
            seen.push_back("password");
            edit->setText(first ? "secret9" : "Secret9");
            if (ok) ok->click();
        } else if (QWidget* read = FindControl(modal, 6023)) {
            seen.push_back("factory");
            QWidget* save = FindControl(modal, 6024);  // disabled until a read succeeded
            ASSERT_NE(save, nullptr);
            // No read has run yet, so Save is disabled and must show the disabled face.
            EXPECT_FALSE(save->isEnabled());
            EXPECT_EQ(FaceRow(save), ImageRow("disable"));
            EXPECT_EQ(FaceRow(read), ImageRow("normal"));
            // A synthetic enter event is enough to switch the read button to its hover face.
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(read, &enter);
            EXPECT_EQ(FaceRow(read), ImageRow("over"));
            if (ok) ok->click();
        }
    });
    answer.start();
    SLanguage lang("En");
    EXPECT_EQ(plant->ShowFactoryDialog(&lang, nullptr), FACTORY_DLG_OK);
    answer.stop();
    // The wrong entry brings up a second password window before the factory dialog opens.
    EXPECT_EQ(seen, (std::vector<std::string>{"password", "password", "factory"}));
    ASSERT_EQ(boxes.texts.size(), 1u);  // the wrong entry, and only its message
    for (const std::string& t : boxes.texts) {
        // The checked text is common to both entries, so this fails if any message echoes either
        // of them.
        EXPECT_EQ(t.find("ecret9"), std::string::npos);
    }
    // Only the password file was written beforehand, so this file exists because OK in the factory
    // dialog saved it.
    EXPECT_TRUE(vl::FileExists(folder / "Data/FactoryParam.ini"));
    plant->SetDevice(nullptr, nullptr, nullptr);
    UnloadInterface(plant);
}

// The build writes the calibration figure into the program folder: one closed 150 x 150 mm
// square on one cut layer, a project JobForge reads back.
TEST(PlantConfigPlugin, BuildInstallsTheCalibrationFigure) {
    // The calibration project is read from the build output folder, and the folder is reset to
    // empty before the shape checks.
    vl::SetProgramFolder(VL_BIN_DIR);
    const std::string path = std::string(VL_BIN_DIR) + "/Data/adjustpulse.vlp";
    ASSERT_TRUE(vl::FileExists(path));
    auto* forge = LoadInterfaceAs<CJobForgeApi>("JobForge.dll", true);
    ASSERT_NE(forge, nullptr);
    ShapeListPtr shapes = NewShapeList();
    vltest::PluginLayers layers(std::make_shared<passbook::SLayerShared>(std::string()), nullptr);
    ASSERT_EQ(forge->LoadProject(path.c_str(), shapes.get(), &layers), 0);
    UnloadInterface(forge);
    vl::SetProgramFolder("");
    ASSERT_EQ(shapes->GetCount(), 1);
    const CShape* square = shapes->GetShape(0);
    EXPECT_TRUE(square->IsClose());
    const RectF r = square->GetRect();
    EXPECT_NEAR(r.Width, 150.0, 1e-6);
    EXPECT_NEAR(r.Height, 150.0, 1e-6);
    ASSERT_EQ(layers.GetCount(), 1);
    EXPECT_EQ(layers.GetAt(0)->WORK_TYPE, EWORK_CUT_CUT);
    EXPECT_EQ(layers.GetAt(0)->OUTPUT, 1);
    // The layer is tied to the square by colour.
    EXPECT_EQ(layers.GetAt(0)->COLOR, square->GetColor());
    EXPECT_TRUE(layers.GetAt(0)->cut.laser[0].ENABLE);
}

// Writes the XY calibration figure into a program folder at build time: one closed 150 x 150 mm
// square on a cut layer, saved as a project by the folder's own JobForge.
//   MakeCalibrationFigure PROGRAM_FOLDER  ->  PROGRAM_FOLDER/Data/adjustpulse.vlp
#include <cstdio>
#include <memory>
#include <string>

#include "common/PluginLoader.h"
#include "interfaces/JobForgeApi.h"
#include "outside/shape/Shape.h"
#include "params/passbook/ShapeListColours.h"
#include "params/passbook/core/LayerSet.h"
#include "params/plantconfig/core/Calibration.h"
#include "platform/DynLib.h"
#include "platform/Files.h"

namespace {

// The layer set of the layer plug-in's core, one layer per colour of the shapes.
class CFigureLayers final : public passbook::CLayerSet {
public:
    using CLayerSet::CLayerSet;
    void SyncWithShapes(CShapeList* shapes) override {
        if (!shapes) return;
        passbook::CShapeListColours<CShapeList> colours(*shapes);
        SyncWith(colours);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeCalibrationFigure PROGRAM_FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    if (folder.back() != '/') folder += '/';
    vl::SetProgramFolder(folder);
    const std::string path = plantconfig::CalibrationFigurePath();
    if (!vl::EnsureFolder(folder + "Data")) {
        std::fprintf(stderr, "cannot make %sData\n", folder.c_str());
        return 1;
    }

    ShapeListPtr shapes = NewShapeList();
    auto* square = static_cast<CShapeVector*>(CShape::NewShape(SHAPE_TYPE_VECTOR));
    const double side = plantconfig::kCalibrationSide;
    square->SetShapeRect(RectF(0, 0, side, side));
    square->SetColor(RGB(255, 0, 0));
    shapes->AddTail(square);

    auto shared = std::make_shared<passbook::SLayerShared>(folder + "Data/calibration-figure.lpl");
    CFigureLayers layers(shared, nullptr);
    layers.SyncWithShapes(shapes.get());
    for (int i = 0; i < layers.GetCount(); ++i) {
        SLayerParam* l = layers.GetAt(static_cast<unsigned>(i));
        l->WORK_TYPE = EWORK_CUT_CUT;
        l->OUTPUT = 1;
    }

    auto* forge = LoadInterfaceAs<CJobForgeApi>("JobForge.dll", true);
    if (!forge) return 1;
    const int rc = forge->SaveProject(path.c_str(), shapes.get(), &layers);
    UnloadInterface(forge);
    if (rc != 0) {
        std::fprintf(stderr, "cannot write %s (%d)\n", path.c_str(), rc);
        return 1;
    }
    return 0;
}

// Writes the XY calibration figure into a program folder at build time: one closed 150 x 150 mm
// square on a cut layer, saved as a project by the folder's own JobForge with a layer set of the
// folder's own PassBook (both through their interfaces).
//   MakeCalibrationFigure PROGRAM_FOLDER  ->  PROGRAM_FOLDER/Data/adjustpulse.vlp
#include <cstdio>
#include <memory>
#include <string>

#include "common/PluginLoader.h"
#include "interfaces/JobForgeApi.h"
#include "interfaces/PassBookApi.h"
#include "outside/shape/Shape.h"
#include "params/plantconfig/core/Calibration.h"
#include "platform/DynLib.h"
#include "platform/Files.h"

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
    shapes->Add(ShapePtr(square));  // the list owns it from here
    const double side = plantconfig::kCalibrationSide;
    square->SetShapeRect(RectF(0, 0, side, side));
    square->SetColor(RGB(255, 0, 0));

    // The square's one layer, built whole: no remembered parameters of the folder reach it.
    auto* passBook = LoadInterfaceAs<CPassBookModuleApi>("PassBook.dll", true);
    if (!passBook) return 1;
    CPassBookApi* layers = passBook->NewPassBook(nullptr);
    auto* cut = new SLayerParam(square->GetColor());
    cut->bImageLayer = 0;
    cut->WORK_TYPE = EWORK_CUT_CUT;
    cut->OUTPUT = 1;
    layers->AddLayer(cut);  // the set takes the record

    int rc = 1;
    if (auto* forge = LoadInterfaceAs<CJobForgeApi>("JobForge.dll", true)) {
        rc = forge->SaveProject(path.c_str(), shapes.get(), layers);
        UnloadInterface(forge);
    }
    passBook->DeletePassBook(layers);
    UnloadInterface(passBook);
    if (rc != 0) {
        std::fprintf(stderr, "cannot write %s (%d)\n", path.c_str(), rc);
        return 1;
    }
    return 0;
}

// The two test jobs the factory and user dialogs ask for: a project file turned into a job file
// with every layer set to cut (calibration figure) or to sweep (engraving test).
#include <functional>

#include "canvas/core/Canvas.h"
#include "canvas/core/job/DeviceOps.h"
#include "canvas/core/job/JobSeams.h"
#include "interfaces/AccountDeskApi.h"
#include "interfaces/JobForgeApi.h"
#include "interfaces/PassBookApi.h"
#include "outside/shape/Shape.h"
#include "platform/Files.h"

namespace canvas {

namespace {

// Loads the project into a temporary document, sets its layers and writes the job file. A
// project that does not load gives 1005 and writes nothing. afterOpen: the document's own open
// step (remembered layer parameters and, with them, the black layer last, so a per-layer job cuts
// it last); else the shapes as they are, without degenerate ones.
int MakeJob(ICanvasServices& services, const char* projectPath, const char* jobPath, bool afterOpen,
            const std::function<void(SLayerParam&)>& setLayer) {
    if (!projectPath || !vl::FileExists(projectPath)) return 2;
    if (!jobPath) return DRIVER_ERR_FAILED;
    if (!services.Plugins().jobForge) return DRIVER_ERR_FAILED;
    CCanvas doc(ReadDocumentSettings(), services);
    if (afterOpen) {
        if (!doc.LoadProjectFile(projectPath)) return DRIVER_ERR_FAILED;
    } else {
        ShapeListPtr loaded = NewShapeList();
        if (services.Plugins().jobForge->LoadProject(projectPath, loaded.get(), doc.Document().GetLayers()) !=
            0)
            return DRIVER_ERR_FAILED;
        DropDegenerateShapes(loaded.get());
        doc.Document().ReplaceCurrentContent(std::move(loaded));
    }
    CPassBookApi* layers = doc.Document().GetLayers();
    if (layers) {
        const int count = layers->GetCount();
        for (int i = 0; i < count; ++i)
            if (SLayerParam* l = layers->GetAt(static_cast<unsigned>(i))) setLayer(*l);
    }
    return SaveJobFileTask(&doc, jobPath, 1);
}

}  // namespace

int MakeCutJob(ICanvasServices& services, const char* projectPath, const char* jobPath, double power) {
    return MakeJob(services, projectPath, jobPath, true, [power](SLayerParam& l) {
        l.cut.laser[0].ENABLE = 1;
        l.cut.laser[0].POWER_MAX = power;
        l.cut.laser[0].POWER_MIN = power;
        l.cut.laser[1].ENABLE = 0;
    });
}

int MakeSweepJob(ICanvasServices& services, const char* projectPath, const char* jobPath, double speed,
                 double power) {
    return MakeJob(services, projectPath, jobPath, false, [speed, power](SLayerParam& l) {
        l.sweep.laser[0].ENABLE = 1;
        l.sweep.laser[0].POWER_MAX = power;
        l.sweep.laser[1].ENABLE = 0;
        l.sweep.SWEEP_SPEED = speed;
        l.sweep.SWEEP_DPI = 12;
    });
}

}  // namespace canvas

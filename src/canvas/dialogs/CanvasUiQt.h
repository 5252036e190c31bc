// The windows of the canvas core in a program with windows: the standard colour and file dialogs,
// the name dialog, the simulation, print and property dialogs and the maintenance tip. Each answers cancelled
// / not shown when the process has no QApplication (a headless host), like the core's default.
#pragma once

#include "canvas/core/CanvasUi.h"

namespace canvas {

class CQtCanvasUi : public ICanvasUi {
public:
    bool ChooseColour(COLORREF& colour) override;
    bool SaveProjectAs(std::string& path) override;
    bool ExportPath(const std::string& ext, std::string& path) override;
    bool DownloadName(std::string& name) override;
    bool GalleryName(std::string& name) override;
    void ShowMaintenanceTip(const SMaintenanceDue& due) override;
    void ShowSimulation(CCanvas* doc) override;
    void ShowPrint(CCanvas* doc) override;
    void ShowProperty(CCanvas* doc, int kind) override;
};

}  // namespace canvas

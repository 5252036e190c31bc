// The windows of the canvas core in a program with windows: the standard colour and file dialogs,
// the name dialog, the simulation, print and property dialogs and the maintenance tip. Each answers cancelled
// / not shown when the process has no QApplication (a headless host), like the core's default. The
// messages go to the message box and the notice box, which answer for themselves without windows.
#pragma once

#include "canvas/core/services/CanvasUi.h"

namespace canvas {

class CQtCanvasUi : public ICanvasUi {
public:
    bool ChooseColour(COLORREF& colour) override;
    bool SaveProjectAs(std::string& path) override;
    bool ExportPath(const std::string& ext, std::string& path) override;
    bool DownloadName(std::string& name) override;
    bool GalleryName(std::string& name) override;
    void ShowMessage(const std::string& text) override;
    void ShowNotice(const std::string& text, int icon) override;
    void ShowMaintenanceTip(const SMaintenanceDue& due) override;
    void ShowSimulation(CCanvas* doc) override;
    void ShowPrint(CCanvas* doc) override;
    void ShowProperty(CCanvas* doc, int kind) override;
    bool AskGuidePosition(CCanvas* doc, int kind, double& mm) override;
    bool NewText(CCanvas* doc, float x, float y) override;
    bool EditText(CCanvas* doc) override;
    bool AskOneValue(CCanvas* doc, EONE_PARAM_TYPE kind, double& value) override;
    bool AskSize(CCanvas* doc, SSizeAnswer& answer) override;
    bool AskOrder(CCanvas* doc, SOrderParam& options) override;
    bool AskLeadLines(CCanvas* doc, SGuideLine& guide) override;
    bool AskImageDots(CCanvas* doc, UINT current, UINT& dpi) override;
    bool CropImage(CCanvas* doc, CShapeImage* image) override;
    bool RunOffset(CCanvas* doc, bool ex) override;
    bool RunPasteArray(CCanvas* doc) override;
    bool RunRotateClone(CCanvas* doc) override;
    bool RunTextEffect(CCanvas* doc) override;
    bool AskAutoRestore(const CAutoBackupRegistry& registry, BackupEntries& entries) override;
};

}  // namespace canvas

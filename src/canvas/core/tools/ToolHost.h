// What a drawing tool sees of the document it works on (the canvas implements it): the document
// and its view, the settings and services, and the handful of the canvas's operations a tool
// asks for: moving, resizing and selecting shapes, snapping, drawing a shape into its overlay,
// the text dialogs and the view's notices. A tool knows nothing else of the canvas.
#pragma once

#include <string>

#include "canvas/core/document/Document.h"
#include "canvas/core/document/DocumentHost.h"
#include "canvas/core/services/CanvasServices.h"
#include "canvas/core/services/CanvasSettings.h"
#include "canvas/core/view/Snapper.h"
#include "canvas/core/view/Viewport.h"
#include "interfaces/WinTypes.h"
#include "platform/geometry/GeomTypes.h"

class CShape;
struct SMemDC;

namespace canvas {

class IToolHost : public IDocumentHost {
public:
    virtual const SCanvasSettings& Settings() const = 0;
    virtual SDocumentSettings& DocumentSettings() = 0;
    virtual std::string GetName() = 0;
    virtual void SetName(const std::string& name) = 0;
    // A command of the document's command table, as a menu would give it.
    virtual void ExecCommand(int cmd, void* data) = 0;
    // Sends a notice to the view (nothing while no view is set).
    virtual LRESULT SendToView(int code, LPARAM data) = 0;

    // The selection's moves (see CCanvas for each).
    virtual void MoveSelectionBy(double dx, double dy) = 0;
    virtual void NudgeSelection(BOOL first, double dx, double dy) = 0;
    // An arrow key's press (newStep: an undo step of its own) or a held key's repeat, moved now or
    // on the window's next turn (see CCanvas).
    virtual void NudgeSelectionSoon(double dx, double dy, bool newStep) = 0;
    virtual void ResizeSelection(float x, float y, float w, float h) = 0;
    virtual void SelectShapesInRect(BOOL add, float x, float y, float w, float h) = 0;

    // Whether shapes of the colour may be picked (its layer's output is on).
    virtual bool IsColourOutput(COLORREF colour) const = 0;
    // Draws one shape in view pixels into a tool's buffer.
    virtual void DrawShapeInView(const CShape* shape, SMemDC* buffer) = 0;

    // Snapping.
    virtual double SnapValue(int type, SSnapOptions options, double value) = 0;
    virtual RectF SnapRect(SSnapOptions options, SnapLines* snapped, float x, float y, float width,
                           float height) = 0;
    virtual void ComputeAlignFlags(SSnapOptions options, int flags[6], float x, float y, float width,
                                   float height) = 0;

    // The text dialogs: the first selected text edited, a new text at (x, y) mm.
    virtual int EditTextShape() = 0;
    virtual bool NewText(float x, float y) = 0;
    // The position dialog of a guide line (kind 1 vertical, 2 horizontal), preset with mm.
    virtual bool AskGuidePosition(int kind, double& mm) = 0;

protected:
    ~IToolHost() = default;
};

}  // namespace canvas

// The drawing-tool interface of a document and the tool factory. Every document has exactly one
// current tool; the document hands it mouse events in page millimetres and key events, and the
// tool changes the document only by committing a new shape list (CCanvas::CommitShapeList).
//
// The base behaviour is what every tool shares: a left press captures the mouse until its
// release; the other operations do nothing and report as the callers expect. Tools whose own
// behaviour is not built yet are plain CTool objects of their type.
#pragma once

#include "interfaces/CanvasApi.h"

class CShape;

namespace canvas {

class CCanvas;

class CTool {
public:
    explicit CTool(ETOOL_TYPE type) : type_(type) {}
    virtual ~CTool() = default;
    CTool(const CTool&) = delete;
    CTool& operator=(const CTool&) = delete;

    // Mouse operations: x, y in page mm, flags the key-state flags. The canvas ignores results.
    virtual int OnLButtonDown(float x, float y, UINT flags);
    virtual int OnLButtonUp(float x, float y, UINT flags);
    virtual int OnRButtonDown(float x, float y, UINT flags);
    virtual int OnRButtonUp(float x, float y, UINT flags);
    virtual int OnMouseMove(float x, float y, UINT flags);
    virtual int OnLButtonDblClk(float x, float y, UINT flags);
    virtual int OnOtherMouseEvent(float x, float y, UINT flags);
    // Nonzero: the tool used the key (the canvas then does nothing more with it).
    virtual int OnKeyDown(UINT key);
    virtual int OnKeyUp(UINT key);
    virtual ETOOL_TYPE GetToolType() const { return type_; }
    virtual void SetCanvas(CCanvas* canvas) { canvas_ = canvas; }
    // After an undo or redo step has replaced the document's list.
    virtual void OnUndo() {}
    virtual void OnRedo() {}

    CCanvas* GetCanvas() const { return canvas_; }
    bool IsCaptured() const { return captured_ != 0; }
    bool IsPanning() const { return panning_ != 0; }

protected:
    int lastArrowKey_ = -1;
    int captured_ = 0;
    int panning_ = 0;
    CCanvas* canvas_ = nullptr;

private:
    ETOOL_TYPE type_;
};

// The tool for a CANVAS_CMD_SET_TOOL id: ids 0-10 and 12-17; null for 11 (the gallery's drag
// tool) and every unknown id.
CTool* NewTool(int id);

}  // namespace canvas

// The input seam of the view window: what CCanvasViewWidget hands the document behind it. The
// shell reaches its document through the host with the view's canvas handle; a bare CCanvasApi
// (the canvas's own tests) through CCanvasApiInput.
#pragma once

#include "interfaces/CanvasApi.h"

namespace canvas {

class ICanvasInput {
public:
    virtual void OnMouse(int kind, UINT flags, int x, int y) = 0;
    virtual void OnMouseWheel(UINT flags, short delta, int x, int y) = 0;
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags) = 0;
    virtual void OnKeyUp(UINT key, UINT repeat, UINT flags) = 0;
    virtual void OnVScroll(UINT code, UINT pos, void* bar) = 0;
    virtual void OnHScroll(UINT code, UINT pos, void* bar) = 0;
    virtual void ScrollView(BOOL horizontal, UINT type, int pos) = 0;
    virtual void ExecCommand(int cmd, void* data) = 0;
    // Draws the document again (it presents the new picture to the view).
    virtual void Redraw() { ExecCommand(CANVAS_CMD_REDRAW, nullptr); }

protected:
    ~ICanvasInput() = default;
};

// The input seam over one canvas object.
class CCanvasApiInput final : public ICanvasInput {
public:
    explicit CCanvasApiInput(CCanvasApi* canvas) : canvas_(canvas) {}
    CCanvasApi* Canvas() const { return canvas_; }

    void OnMouse(int kind, UINT flags, int x, int y) override { canvas_->OnMouse(kind, flags, x, y); }
    void OnMouseWheel(UINT flags, short delta, int x, int y) override {
        canvas_->OnMouseWheel(flags, delta, x, y);
    }
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override { canvas_->OnKeyDown(key, repeat, flags); }
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override { canvas_->OnKeyUp(key, repeat, flags); }
    void OnVScroll(UINT code, UINT pos, void* bar) override { canvas_->OnVScroll(code, pos, bar); }
    void OnHScroll(UINT code, UINT pos, void* bar) override { canvas_->OnHScroll(code, pos, bar); }
    void ScrollView(BOOL horizontal, UINT type, int pos) override {
        canvas_->ScrollView(horizontal, type, pos);
    }
    void ExecCommand(int cmd, void* data) override { canvas_->ExecCommand(cmd, data); }

private:
    CCanvasApi* canvas_;
};

}  // namespace canvas

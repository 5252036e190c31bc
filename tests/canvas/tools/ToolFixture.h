// A document with a fake view at 10 pixels per mm, and mouse and key input given in page mm.
#pragma once

#include "canvas/CommandFixture.h"
#include "canvas/core/tools/Tool.h"
#include "canvas/core/view/ViewGeometry.h"

namespace canvastest {

class ToolFixture : public CommandFixture {
protected:
    ToolFixture() { Doc().Viewport().SetZoom(0.1); }
    // reals: the build's own plug-ins to load, by library name.
    explicit ToolFixture(const std::vector<std::string>& reals) : CommandFixture(reals) {
        Doc().Viewport().SetZoom(0.1);
    }

    // The shapes become the document; Made() counts the undo steps from here.
    void Load(const std::vector<SShapeRecipe>& recipes) {
        CommandFixture::Load(recipes);
        base_ = Steps();
    }
    void LoadShapes(const std::vector<CShape*>& shapes) {
        CommandFixture::LoadShapes(shapes);
        base_ = Steps();
    }
    int Made() { return Steps() - base_; }

    void UseTool(int id) { Exec(CANVAS_CMD_SET_TOOL, &id); }
    canvas::CTool* Tool() { return Doc().GetTool(); }
    Point Px(float x, float y) { return Doc().Viewport().MmToPixelPoint(x, y); }
    PointF Mm(int px, int py) { return canvas::PixelToMm(Doc().Viewport().GetViewState(), px, py); }
    void Mouse(int kind, float x, float y, UINT flags = 0) {
        Point p = Px(x, y);
        Doc().OnMouse(kind, flags, p.X, p.Y);
    }
    void MouseAtPixel(int kind, int px, int py, UINT flags = 0) { Doc().OnMouse(kind, flags, px, py); }
    // Press, two moves, release.
    void Drag(float x1, float y1, float x2, float y2, UINT flags = 0) {
        Mouse(MOUSE_LBUTTON_DOWN, x1, y1, flags);
        Mouse(MOUSE_MOVE, (x1 + x2) / 2, (y1 + y2) / 2, flags);
        Mouse(MOUSE_MOVE, x2, y2, flags);
        Mouse(MOUSE_LBUTTON_UP, x2, y2, flags);
    }
    void Click(float x, float y, UINT flags = 0) {
        Mouse(MOUSE_LBUTTON_DOWN, x, y, flags);
        Mouse(MOUSE_LBUTTON_UP, x, y, flags);
    }
    std::vector<bool> Selection() {
        std::vector<bool> out;
        for (int i = 0; i < Shapes()->GetCount(); ++i) out.push_back(At(i)->IsSelect() != 0);
        return out;
    }

private:
    int base_ = 0;
};

constexpr UINT kCtrl = MK_CONTROL;
constexpr UINT kShift = MK_SHIFT;

}  // namespace canvastest

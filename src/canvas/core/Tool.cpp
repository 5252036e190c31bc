/*
 * Gives the shared tool behaviour. A left press sets captured_ and captures the mouse through the
 * document's view, and the release undoes both; each view call needs both the document and its
 * view. The right button only sets and clears panning_. Every other event returns a fixed result.
 * NewTool makes plain CTool objects of the requested type.
 */
#include "Tool.h"

#include "Canvas.h"
#include "interfaces/CanvasViewApi.h"

namespace canvas {

int CTool::OnLButtonDown(float, float, UINT) {
    captured_ = 1;
    if (canvas_ && canvas_->GetView()) canvas_->GetView()->SetCapture();
    return 1;
}

int CTool::OnLButtonUp(float, float, UINT) {
    captured_ = 0;
    if (canvas_ && canvas_->GetView()) canvas_->GetView()->ReleaseCapture();
    return 1;
}

// Right-button panning comes with the pan tool; until then the button only marks the state.
int CTool::OnRButtonDown(float, float, UINT) {
    panning_ = 1;
    return 0;
}

int CTool::OnRButtonUp(float, float, UINT) {
    panning_ = 0;
    return 1;
}

int CTool::OnMouseMove(float, float, UINT) {
    return 0;
}
int CTool::OnLButtonDblClk(float, float, UINT) {
    return 1;
}
int CTool::OnOtherMouseEvent(float, float, UINT) {
    return 1;
}
int CTool::OnKeyDown(UINT) {
    return 0;
}
int CTool::OnKeyUp(UINT) {
    return 0;
}

CTool* NewTool(int id) {
    // The caller owns the new tool; ids outside TOOL_TYPE_SELECT to TOOL_TYPE_EDIT_NODE, and
    // TOOL_TYPE_DRAG, give no tool.
    if (id < TOOL_TYPE_SELECT || id > TOOL_TYPE_EDIT_NODE || id == TOOL_TYPE_DRAG) return nullptr;
    return new CTool(static_cast<ETOOL_TYPE>(id));
}

}  // namespace canvas

/*
 * Runs the selection tool as a state machine over press, move and release. A press picks one drag:
 * a new guide from a ruler, a hovered guide, a handle move or resize, or else a click selection
 * that falls back to a rubber band. DragStep previews the drag while the button is held, and
 * OnLButtonUp applies it. A double click inside the last grabbed selection rectangle enters
 * EState::Rotation, which owns a CToolRotate. From then on ToRotation forwards every mouse and key
 * event to it, until no unlocked selected shape is left. When idle, arrow keys nudge the selection
 * and Delete runs the delete command.
 */
#include "canvas/core/tools/ToolSelect.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "canvas/core/geometry/CanvasGeometry.h"
#include "canvas/core/services/CanvasSettings.h"
#include "canvas/core/tools/ToolHost.h"
#include "canvas/core/view/ViewGeometry.h"
#include "interfaces/AccountDeskApi.h"
#include "interfaces/CanvasViewApi.h"
#include "outside/shape/Shape.h"
#include "platform/geometry/Matrix.h"
#include "platform/geometry/Tolerances.h"

namespace canvas {

namespace {

// Set while the outline of a shape under the mouse is shown over a view (one for the process).
int g_hoverHighlight = 0;

// A point in the top ruler: the horizontal strip of height kRulerHeight that starts after the
// ruler corner and runs along the client width.
bool InTopRuler(const SPixelRect& c, const Point& p) {
    return c.x + kRulerWidth <= p.X && p.X < c.x + kRulerWidth + c.width && c.y <= p.Y &&
           p.Y < c.y + kRulerHeight;
}

// A point in the left ruler: the vertical strip of width kRulerWidth below the ruler corner, as
// tall as the client area.
bool InLeftRuler(const SPixelRect& c, const Point& p) {
    return c.x <= p.X && p.X < c.x + kRulerWidth && c.y + kRulerHeight <= p.Y &&
           p.Y < c.y + kRulerHeight + c.height;
}

}  // namespace

CToolSelect::CToolSelect() : CToolSelect(TOOL_TYPE_SELECT) {}

CToolSelect::CToolSelect(ETOOL_TYPE type) : CTool(type) {
    MakePanDelegate();
}

CToolSelect::~CToolSelect() = default;

void CToolSelect::SetCanvas(IToolHost* canvas) {
    CTool::SetCanvas(canvas);
    // Only a live rotation sub-tool needs the new host; one made later gets it when it is created.
    if (state_ == EState::Rotation) rotate_->SetCanvas(canvas);
}

template <typename Fn>
int CToolSelect::ToRotation(Fn fn) {
    fn(*rotate_);
    // The tool leaves rotation as soon as the forwarded event leaves no unlocked selected shape.
    // Every event counts as handled while rotating.
    if (UnlockedSelected() == 0) {
        rotate_.reset();
        state_ = EState::Idle;
        if (canvas_) canvas_->Viewport().Redraw();
    }
    return 1;
}

int CToolSelect::SelectionHandleAt(float x, float y) const {
    // The handle test works in pixels on the selected rectangle; with nothing selected there is no
    // handle.
    if (!canvas_ || canvas_->Document().GetShapes()->GetSelectedCount(0) == 0) return kNoHandle;
    Rect r = PixelRect(canvas_->Document().GetShapes()->GetSelectedRect());
    Point p = PixelPoint(x, y);
    return HitTestHandle(r, p.X, p.Y, false);
}

int CToolSelect::OnLButtonDown(float x, float y, UINT flags) {
    if (state_ == EState::Rotation) return ToRotation([&](CToolRotate& r) { r.OnLButtonDown(x, y, flags); });
    if (!canvas_) return CTool::OnLButtonDown(x, y, flags);
    startX_ = curX_ = x;
    startY_ = curY_ = y;
    handle_ = kNoHandle;
    // Band is the default, so a press that none of the branches below claims turns into a rubber
    // band drag.
    state_ = EState::Band;
    SPixelRect client = canvas_->Viewport().GetViewClientRect();
    Point p = PixelPoint(x, y);
    const CShapeList* shapes = canvas_->Document().GetShapes();
    if (InTopRuler(client, p)) {
        // A guide from the top ruler is horizontal at the press y. newGuide_ owns it until the
        // release adds it to the document or drops it.
        newGuide_ = std::make_unique<SAttachLine>(SAttachLine{y, y, ATTACH_HCENTER});
        guide_ = newGuide_.get();
        SetViewCursor(CANVAS_CURSOR_SIZE_NS);
    } else if (InLeftRuler(client, p)) {
        newGuide_ = std::make_unique<SAttachLine>(SAttachLine{x, x, ATTACH_VCENTER});
        guide_ = newGuide_.get();
        SetViewCursor(CANVAS_CURSOR_SIZE_WE);
    } else if ((handle_ = SelectionHandleAt(x, y)) != kNoHandle) {
        pressRect_ = shapes->GetSelectedRect();
        // The centre handle moves the selection; every other handle resizes it.
        state_ = handle_ == kCentreHandle ? EState::Move : EState::Resize;
    } else {
        // A press inside the selection moves it (after the click on a shape took effect); one
        // on empty canvas outside it clears it.
        const int hit = HitShape(x, y, (flags & MK_SHIFT) != 0);
        if (hit >= 0) ClickSelect(hit, flags);
        // Fetched again so the containment test sees the selection as the click left it.
        shapes = canvas_->Document().GetShapes();
        if (UnlockedSelected() > 0 && PointInRect(PointF(x, y), shapes->GetSelectedRect())) {
            pressRect_ = shapes->GetSelectedRect();
            handle_ = kCentreHandle;
            state_ = EState::Move;
        } else if (hit < 0 && UnlockedSelected() > 0) {
            // A press on empty canvas clears the selection; the state stays Band, so a drag
            // becomes a rubber band.
            ClearSelection();
        }
    }
    // A guide line under the mouse (hovered or made on a ruler) is what the drag moves.
    if (guide_) state_ = EState::Guide;
    captured_ = 1;
    Capture();
    return 1;
}

int CToolSelect::OnMouseMove(float x, float y, UINT flags) {
    if (state_ == EState::Rotation) return ToRotation([&](CToolRotate& r) { r.OnMouseMove(x, y, flags); });
    if (PanMove(x, y, flags)) return 1;
    if (!canvas_) return 0;
    if (state_ != EState::Idle) {
        DragStep(x, y, flags);
        return 1;
    }
    if (canvas_->Settings().document.attachLine) {
        // Guides are hit-tested only while guide lines are switched on.
        int i = FindGuideLineAt(x, y, canvas_->Viewport().GetZoom(), canvas_->Document().GuideLines());
        if (i >= 0) {
            guide_ = canvas_->Document().GuideLines()[static_cast<size_t>(i)].get();
            // pos2 is reset to the stored position so that a drag starts from where the line is.
            guide_->pos2 = guide_->pos;
            SetViewCursor(IsVerticalLine(*guide_) ? CANVAS_CURSOR_SIZE_WE : CANVAS_CURSOR_SIZE_NS);
            return 0;
        }
    }
    guide_ = nullptr;
    int h = SelectionHandleAt(x, y);
    if (h != kNoHandle) {
        SetViewCursor(HandleCursor(h));
        return 0;
    }
    const int hit = HitShape(x, y, false);
    // Only an unselected shape gets the hover outline. The file-wide flag records that the outline
    // is on screen.
    if (hit >= 0 && !Shapes()->At(hit)->IsSelect()) {
        HoverHighlight(Shapes()->At(hit));
        g_hoverHighlight = 1;
        return 0;
    }
    if (g_hoverHighlight) {
        g_hoverHighlight = 0;
        // One redraw wipes the outline once the mouse has left the shape.
        canvas_->Viewport().Redraw();
    }
    bool inside = UnlockedSelected() > 0 &&
                  PointInRect(PointF(x, y), canvas_->Document().GetShapes()->GetSelectedRect()) &&
                  !(flags & MK_CONTROL);
    SetViewCursor(inside ? CANVAS_CURSOR_SIZE_ALL : CANVAS_CURSOR_ARROW);
    return 0;
}

void CToolSelect::HoverHighlight(const CShape* shape) {
    SPixelRect page = canvas_->Viewport().GetPageRect();
    double zoom = canvas_->Viewport().GetZoom();
    GraphicsPath path;
    int type = shape->GetShapeType();
    // Images and groups are outlined by their bounding box in pixels. Other shapes use their path
    // at the current zoom, shifted by the page origin.
    if (type == SHAPE_TYPE_IMAGE || type == SHAPE_TYPE_GROUP) {
        RectF b = shape->GetRect(0);
        Rect px = PixelRect(b);
        path.AddRectangle(RectF(static_cast<float>(px.X), static_cast<float>(px.Y),
                                static_cast<float>(px.Width), static_cast<float>(px.Height)));
    } else {
        std::unique_ptr<GraphicsPath> ui(shape->GetPathUI(zoom));
        if (!ui) return;
        Matrix m;
        m.Translate(static_cast<float>(page.x), static_cast<float>(page.y));
        ui->Transform(&m);
        path.AddPath(ui.get(), FALSE);
    }
    Refresh([&](SMemDC* mem) { mem->dc->StrokePath(path, 0xFFF39718, 2.0f, false, false); });
}

void CToolSelect::DragStep(float x, float y, UINT flags) {
    curX_ = x;
    curY_ = y;
    // Until the mouse leaves the press pixel nothing is previewed, so a plain click draws no
    // rubber band or frame.
    if (PxEqual(curX_, curY_, startX_, startY_)) {
        PanMove(x, y, flags);
        return;
    }
    switch (state_) {
        case EState::Guide:
            DragGuide(x, y);
            break;
        case EState::Band:
            DrawRubberBand(startX_, startY_, curX_, curY_);
            break;
        case EState::Move:
            MovePreview();
            break;
        case EState::Resize:
            ResizePreview();
            break;
        case EState::Idle:
        case EState::Rotation:
            break;
    }
}

void CToolSelect::DragGuide(float x, float y) {
    bool vertical = IsVerticalLine(*guide_) != 0;
    double mouse = vertical ? x : y;
    guide_->pos2 = Snap(vertical ? ATTACH_VCENTER : ATTACH_HCENTER, kSnapAll, mouse);
    SetViewCursor(vertical ? CANVAS_CURSOR_SIZE_WE : CANVAS_CURSOR_SIZE_NS);
    // The line counts as snapped when the snap moved it more than a same-point distance away from
    // the mouse; it is then drawn in the second colour.
    bool snapped = std::fabs(guide_->pos2 - mouse) > vl::geom::kSamePointMm;
    SPixelRect page = canvas_->Viewport().GetPageRect();
    SPixelRect client = canvas_->Viewport().GetViewClientRect();
    // The line's pixel column or row is the page origin plus the guide position converted to
    // pixels.
    int line = (vertical ? page.x : page.y) + Px(guide_->pos2);
    Point mp = PixelPoint(x, y);
    char text[64];
    std::snprintf(text, sizeof text, vertical ? "X: %.2f" : "Y: %.2f", guide_->pos2);
    Refresh([&](SMemDC* mem) {
        COLORREF c = snapped ? 0x00FF00 : 0x000000;
        if (vertical) {
            DrawDashedLine(mem, line, client.y, line, client.y + client.height, c);
            DrawValueLabel(mem, line, mp.Y, text, 0xFF000000);
        } else {
            DrawDashedLine(mem, client.x, line, client.x + client.width, line, c);
            DrawValueLabel(mem, mp.X, line, text, 0xFF000000);
        }
    });
}

void CToolSelect::MovePreview() {
    if (UnlockedSelected() <= 0) return;
    PointF d = SnapMoveOffset(canvas_, kSnapOthers, pressRect_, startX_, startY_, curX_, curY_);
    // The preview is the press rectangle shifted by the snapped offset. A press rectangle at (10,
    // 10, 20, 5) with offset (3, -1) shows at (13, 9, 20, 5).
    RectF moved(pressRect_.X + d.X, pressRect_.Y + d.Y, pressRect_.Width, pressRect_.Height);
    Rect px = PixelRect(moved);
    SendShapeRect(moved);
    // Snap guides are drawn over the union of the moved frame and the unselected shapes.
    Rect area = UnionPixelRect(px, PixelRect(canvas_->Document().GetShapes()->GetUnSelectedRect()));
    Refresh([&](SMemDC* mem) {
        mem->dc->FocusRect(px.X, px.Y, px.Width, px.Height);
        DrawDashedLine(mem, px.X, px.Y + px.Height / 2, px.X + px.Width, px.Y + px.Height / 2, 0x000000);
        DrawDashedLine(mem, px.X + px.Width / 2, px.Y, px.X + px.Width / 2, px.Y + px.Height, 0x000000);
        DrawSnapGuides(canvas_, mem, kSnapOthers, area, moved);
    });
}

void CToolSelect::ResizePreview() {
    if (UnlockedSelected() <= 0) return;
    RectF sel = canvas_->Document().GetShapes()->GetSelectedCount(0) > 0
                    ? canvas_->Document().GetShapes()->GetSelectedRect()
                    : RectF();
    // The frame comes from the current selected rectangle and the total mouse offset since the
    // press, not from the previous step.
    RectF r = ResizeRectByHandle(canvas_, handle_, kSnapOthers, sel.X, sel.Y, sel.Width, sel.Height,
                                 curX_ - startX_, curY_ - startY_);
    SendShapeRect(r);
    Rect px = PixelRect(r);
    Rect area = UnionPixelRect(px, PixelRect(canvas_->Document().GetShapes()->GetUnSelectedRect()));
    Refresh([&](SMemDC* mem) {
        mem->dc->FocusRect(px.X, px.Y, px.Width, px.Height);
        DrawSnapGuides(canvas_, mem, kSnapOthers, area, r);
    });
}

void CToolSelect::DropGuide() {
    SPixelRect client = canvas_->Viewport().GetViewClientRect();
    Point p = PixelPoint(curX_, curY_);
    bool vertical = IsVerticalLine(*guide_) != 0;
    // Releasing a guide over its own ruler (a horizontal guide on the top ruler, a vertical one on
    // the left) deletes it. A new guide is simply dropped.
    bool removed = (!vertical && InTopRuler(client, p)) || (vertical && InLeftRuler(client, p));
    if (removed) {
        if (guide_ != newGuide_.get()) RemoveGuideLine(canvas_->Document().GuideLines(), guide_);
    } else {
        guide_->pos = guide_->pos2;
        if (guide_ == newGuide_.get())
            PushAttachLine(canvas_->Document().GuideLines(), guide_->type, guide_->pos);
    }
    newGuide_.reset();
    guide_ = nullptr;
    // Placing a guide switches guide lines on and stores that setting.
    canvas_->DocumentSettings().attachLine = 1;
    StoreCfgSetting(canvas_->Settings().document, cfg::kAttachLine);
    SetViewCursor(CANVAS_CURSOR_ARROW);
    canvas_->Viewport().Redraw();
}

int CToolSelect::OnLButtonUp(float x, float y, UINT flags) {
    if (state_ == EState::Rotation) return ToRotation([&](CToolRotate& r) { r.OnLButtonUp(x, y, flags); });
    curX_ = x;
    curY_ = y;
    const EState ending = state_;
    // The state is reset before the result is applied, so no later event sees the finished drag.
    state_ = EState::Idle;
    if (!canvas_ || PxEqual(curX_, curY_, startX_, startY_) || ending == EState::Idle) {
        // A click that did not move drops an unplaced new guide. A hovered guide stays in guide_,
        // so a double click can still edit it.
        if (guide_ == newGuide_.get()) guide_ = nullptr;
        newGuide_.reset();
        return CTool::OnLButtonUp(x, y, flags);
    }
    if (ending == EState::Guide) {
        DropGuide();
    } else if (ending == EState::Band) {
        RectF band(std::min(startX_, curX_), std::min(startY_, curY_), std::fabs(curX_ - startX_),
                   std::fabs(curY_ - startY_));
        // A band of zero width or height selects nothing; Ctrl passes TRUE to SelectShapesInRect.
        if (band.Width > FLT_EPSILON && band.Height > FLT_EPSILON)
            canvas_->SelectShapesInRect((flags & MK_CONTROL) ? TRUE : FALSE, band.X, band.Y, band.Width,
                                        band.Height);
    } else if (ending == EState::Resize) {
        RectF sel = canvas_->Document().GetShapes()->GetSelectedCount(0) > 0
                        ? canvas_->Document().GetShapes()->GetSelectedRect()
                        : RectF();
        RectF r = ResizeRectByHandle(canvas_, handle_, kSnapOthers, sel.X, sel.Y, sel.Width, sel.Height,
                                     curX_ - startX_, curY_ - startY_);
        // A flat selection (a line) may be stretched along its length: only a side that was not
        // flat must stay above zero, and a flat side stays flat.
        bool wOk = sel.Width > FLT_EPSILON ? r.Width > FLT_EPSILON : true;
        bool hOk = sel.Height > FLT_EPSILON ? r.Height > FLT_EPSILON : true;
        bool grows = r.Width > FLT_EPSILON || r.Height > FLT_EPSILON;
        if (wOk && hOk && grows) canvas_->ResizeSelection(r.X, r.Y, r.Width, r.Height);
    } else {
        // Only a Move drag reaches this branch: Rotation returned at the top and every other state
        // is handled above.
        PointF d = SnapMoveOffset(canvas_, kSnapOthers, pressRect_, startX_, startY_, curX_, curY_);
        canvas_->MoveSelectionBy(d.X, d.Y);
    }
    return CTool::OnLButtonUp(x, y, flags);
}

int CToolSelect::OnLButtonDblClk(float x, float y, UINT flags) {
    if (state_ == EState::Rotation)
        return ToRotation([&](CToolRotate& r) { r.OnLButtonDblClk(x, y, flags); });
    if (!canvas_) return 1;
    // Only a guide already in the document opens the position dialog; the first argument is 1 for
    // vertical and 2 for horizontal.
    if (guide_ && canvas_->Settings().document.attachLine && guide_ != newGuide_.get()) {
        bool vertical = IsVerticalLine(*guide_) != 0;
        double value = guide_->pos;
        if (canvas_->AskGuidePosition(vertical ? 1 : 2, value)) {
            guide_->pos = guide_->pos2 = value;
            guide_ = nullptr;
            canvas_->Viewport().Redraw();
        }
        return 1;
    }
    const CShapeList* shapes = canvas_->Document().GetShapes();
    // pressRect_ is the selected rectangle of the last press that grabbed the selection.
    if (PointInRect(PointF(x, y), pressRect_)) {
        const CShape* first = shapes->GetFirstSelectedShape();
        float cx = pressRect_.X + pressRect_.Width / 2, cy = pressRect_.Y + pressRect_.Height / 2;
        double dist = std::hypot(x - cx, y - cy);
        // A single unlocked text shape enters text editing when the double click lands more than 6
        // pixels from the rectangle's centre. Every other double click inside the rectangle enters
        // rotation.
        if (UnlockedSelected() == 1 && first && first->GetShapeType() == SHAPE_TYPE_TEXT && Px(dist) > 6) {
            canvas_->EditTextShape();
            return 1;
        }
        rotate_ = std::make_unique<CToolRotate>();
        rotate_->SetCanvas(canvas_);
        state_ = EState::Rotation;
        canvas_->Viewport().Redraw();
        return 1;
    }
    const int hit = HitShape(x, y, false);
    if (hit >= 0 && shapes->At(hit)->GetShapeType() == SHAPE_TYPE_TEXT) SelectOnly(hit);
    return 1;
}

int CToolSelect::OnKeyDown(UINT key) {
    if (state_ == EState::Rotation) return ToRotation([&](CToolRotate& r) { r.OnKeyDown(key); });
    // With an empty list, keys are not handled at all.
    if (!canvas_ || canvas_->Document().GetShapes()->GetCount() == 0) return 0;
    if (key == VK_DELETE) {
        canvas_->ExecCommand(CANVAS_CMD_DELETE, nullptr);
        return 1;
    }
    double dx = 0, dy = 0;
    switch (key) {
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            break;
        default:
            return 0;
    }
    SUserParam user;
    // The step starts as the default of SUserParam and is replaced only when the account desk
    // fills in the values successfully.
    double step = user.dNudgeStep;
    CAccountDeskApi* desk = canvas_->Services().Plugins().accountDesk;
    if (desk && desk->GetUserParam(&user) == 0) step = user.dNudgeStep;
    if (key == VK_LEFT) dx = -step;
    if (key == VK_RIGHT) dx = step;
    if (key == VK_UP) dy = -step;
    if (key == VK_DOWN) dy = step;
    // With nothing to move the key makes no undo step and scrolls the view instead.
    if (UnlockedSelected() == 0) return 0;
    // first is true on the first press of an arrow, or when a different arrow follows. Repeats of
    // the same key pass false until OnKeyUp resets lastArrowKey_.
    BOOL first = static_cast<int>(key) != lastArrowKey_;
    lastArrowKey_ = static_cast<int>(key);
    canvas_->NudgeSelectionSoon(dx, dy, first != FALSE);
    return 1;
}

int CToolSelect::OnKeyUp(UINT key) {
    if (state_ == EState::Rotation) return ToRotation([&](CToolRotate& r) { r.OnKeyUp(key); });
    // Releasing any key ends the run, so the next arrow press counts as first again.
    lastArrowKey_ = -1;
    return 0;
}

void CToolSelect::DrawSelectionHandles(SMemDC* buffer, RectF rect, int style) {
    // While rotating, the rotation sub-tool draws the handles.
    if (state_ == EState::Rotation) {
        rotate_->DrawSelectionHandles(buffer, rect, style);
        return;
    }
    CTool::DrawSelectionHandles(buffer, rect, style);
}

}  // namespace canvas

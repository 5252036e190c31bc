/*
 * Turns the selection about the centre of its bounding box when one of its outer handles is
 * dragged. While no turn runs, moves find the handle under the mouse and keep its anchor as the
 * grab point. A press then starts the turn. Each move rotates fresh copies of the selected shapes
 * by the angle between the grab point and the mouse, and draws them. The release replaces the
 * turned shapes in a clone of the list and commits it. Handles are drawn as arcs and bars.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "canvas/core/geometry/CanvasGeometry.h"
#include "canvas/core/tools/ToolHost.h"
#include "canvas/core/tools/ToolSelect.h"
#include "interfaces/CanvasViewApi.h"

namespace canvas {

namespace {

// Handles 0 to 8 run row by row from top left to bottom right; entry 4, the middle, holds only a 0
// placeholder.
PointF HandleAnchor(const RectF& r, int handle) {
    float xs[9] = {r.X, r.X + r.Width / 2, r.X + r.Width, r.X, 0, r.X + r.Width,
                   r.X, r.X + r.Width / 2, r.X + r.Width};
    float ys[9] = {
        r.Y,           r.Y, r.Y, r.Y + r.Height / 2, 0, r.Y + r.Height / 2, r.Y + r.Height, r.Y + r.Height,
        r.Y + r.Height};
    return PointF(xs[handle], ys[handle]);
}

}  // namespace

// The vertex angle at c is truncated to whole degrees, except that one rounding to 180 gives 180,
// so 179.6 gives 180. When IsCounterClockwise holds, it becomes 360 minus that, so 90.7 gives 270
// and 0 gives 0 through the % 360.
int RotationAngle(PointF grab, PointF c, PointF cur) {
    double a = 0.0;
    GetAngleAtVertex(grab, c, cur, &a);
    double d = a * 180.0 / 3.14159265358979323846;
    int angle = static_cast<int>(d);
    if (static_cast<int>(d + 0.5) == 180) angle = 180;
    if (IsCounterClockwise(grab, c, cur)) angle = 360 - angle;
    return angle % 360;
}

CToolRotate::CToolRotate() : CToolSelect(TOOL_TYPE_ROTATE) {}

CToolRotate::~CToolRotate() = default;

// Rebuilt on every move, so each preview turns the untouched shapes by the full angle instead of
// adding to the last turn.
void CToolRotate::RebuildCopies() {
    copies_ = NewShapeList();
    if (!canvas_) return;
    // Shared with the document: the turn of the preview copies them (keeping their ids).
    CShapeView set = canvas_->Document().CollectSelectedShapes();
    for (int i = 0; i < set->GetCount(); ++i) copies_->AddShared(set->GetShape(i));
}

int CToolRotate::OnMouseMove(float x, float y, UINT flags) {
    // Outside a turn, the copies are dropped and the selection's bounds decide the state; with
    // nothing selected the move goes to the selection tool.
    if (turn_ != ETurnState::Turning) {
        copies_.reset();
        RectF r;
        {
            CShapeView set = canvas_ ? canvas_->Document().CollectSelectedShapes() : CShapeView();
            if (set->GetCount() == 0) return CToolSelect::OnMouseMove(x, y, flags);
            r = set->GetRect(0);
        }
        Point p = PixelPoint(x, y);
        // Tested without keep-ratio, so every handle counts.
        handle_ = HitTestHandle(PixelRect(r), p.X, p.Y, false);
        // Off the handles or on the centre, the tool stays Idle and presses act as the selection
        // tool's.
        if (handle_ == kNoHandle || handle_ == kCentreHandle) {
            turn_ = ETurnState::Idle;
            SetViewCursor(CANVAS_CURSOR_ARROW);
        } else {
            PointF g = HandleAnchor(r, handle_);
            startX_ = g.X;
            startY_ = g.Y;
            turn_ = ETurnState::OverHandle;
            SetViewCursor(CANVAS_CURSOR_ROTATION);
        }
        return 1;
    }
    curX_ = x;
    curY_ = y;
    SetViewCursor(CANVAS_CURSOR_ROTATION);
    // No preview is drawn while the mouse is still on the grab point in pixels.
    if (PxEqual(curX_, curY_, startX_, startY_)) return 1;
    RebuildCopies();
    // The centre comes from the copies' bounds before they turn, which are the selection's box.
    RectF r = copies_->GetRect(0);
    PointF c(r.X + r.Width / 2, r.Y + r.Height / 2);
    angle_ = RotationAngle(PointF(startX_, startY_), c, PointF(x, y));
    copies_->Rotate(angle_, c);
    Point pg = PixelPoint(startX_, startY_), pc = PixelPoint(c.X, c.Y), pm = PixelPoint(x, y);
    char text[16];
    // The label is signed: 270 reads as -90.
    std::snprintf(text, sizeof text, "%d", angle_ > 180 ? angle_ - 360 : angle_);
    Refresh([&](SMemDC* mem) {
        for (int i = 0; i < copies_->GetCount(); ++i) canvas_->DrawShapeInView(copies_->GetShape(i), mem);
        DrawDashedLine(mem, pg.X, pg.Y, pc.X, pc.Y, 0x00FF00);
        DrawDashedLine(mem, pc.X, pc.Y, pm.X, pm.Y, 0x00FF00);
        FillEllipseColor(mem, pc.X - 3, pc.Y - 3, 6, 6, 0x000000);
        DrawValueLabel(mem, pm.X, pm.Y, text, 0xFF000000);
    });
    // The view gets the unturned bounds.
    SendShapeRect(r);
    return 1;
}

int CToolRotate::OnLButtonDown(float x, float y, UINT flags) {
    switch (turn_) {
        case ETurnState::Idle:
            return CToolSelect::OnLButtonDown(x, y, flags);
        case ETurnState::OverHandle:
            // The turn starts at the grab point with angle 0, so a release without a move commits
            // nothing.
            curX_ = startX_;
            curY_ = startY_;
            angle_ = 0;
            SetViewCursor(CANVAS_CURSOR_ROTATION);
            turn_ = ETurnState::Turning;
            break;
        // A press during a turn is ignored.
        case ETurnState::Turning:
            break;
    }
    return 1;
}

int CToolRotate::OnLButtonUp(float x, float y, UINT flags) {
    if (turn_ == ETurnState::Idle) return CToolSelect::OnLButtonUp(x, y, flags);
    // The copies were rotated by the last preview; a turn of 0 degrees changes nothing.
    if (canvas_ && copies_ && copies_->GetCount() > 0 && angle_ % 360 != 0) {
        // Exactly the shapes of the rotated set leave the clone (locked shapes and shapes of
        // switched-off layers stay), found by the ids their turned copies keep; the copies go to
        // its end.
        const CShapeList* doc = canvas_->Document().GetShapes();
        // Each copy keeps its original id, so its index in the document is found by id; an index
        // below 0 is skipped.
        std::vector<int> indices;
        for (int i = 0; i < copies_->GetCount(); ++i)
            indices.push_back(doc->IndexOf(copies_->At(i)->GetId()));
        ShapeListPtr clone = doc->Clone();
        // Deleting from the highest index down keeps the lower indices valid while shapes are
        // removed.
        std::sort(indices.rbegin(), indices.rend());
        for (int i : indices)
            if (i >= 0) clone->Delete(i);
        clone->Splice(*copies_);
        canvas_->Document().CommitShapeList(std::move(clone), FALSE);
    }
    // The turn state resets whether or not anything was committed.
    angle_ = 0;
    turn_ = ETurnState::Idle;
    SetViewCursor(CANVAS_CURSOR_ARROW);
    captured_ = 0;
    Release();
    return 1;
}

// Draws the nine handle cells: quarter arcs at the corners, bars on the edges and a ring with a
// dot in the middle cell.
void CToolRotate::DrawSelectionHandles(SMemDC* buffer, RectF rect, int) {
    if (!buffer || !buffer->dc || !canvas_) return;
    Rect cells[9];
    CalcHandleRects(PixelRect(rect), cells);
    for (int i = 0; i < 9; ++i) {
        float v = static_cast<float>(cells[i].X), o = static_cast<float>(cells[i].Y);
        GraphicsPath path;
        switch (i) {
            case 0:
                // Each corner arc is a quarter of an 18-pixel circle; those on the right and
                // bottom are shifted back by 12 pixels.
                path.AddArc(v, o, 18, 18, 180, 90);
                break;
            case 2:
                path.AddArc(v - 12, o, 18, 18, 270, 90);
                break;
            case 6:
                path.AddArc(v, o - 12, 18, 18, 90, 90);
                break;
            case 8:
                path.AddArc(v - 12, o - 12, 18, 18, 0, 90);
                break;
            case 1:
            case 7:
                path.AddLine(v - 6, o + 3, v + 12, o + 3);
                break;
            case 3:
            case 5:
                path.AddLine(v + 3, o - 6, v + 3, o + 12);
                break;
            default: {
                // The ring is centred 6 pixels into the cell.
                int cx = cells[i].X + 6, cy = cells[i].Y + 6;
                DrawEllipseOutline(buffer, cx - 3, cy - 3, 6, 6);
                FillEllipseColor(buffer, cx - 1, cy - 1, 2, 2, 0x000000);
                // This skips the stroke, since nothing was added to path for the middle cell.
                continue;
            }
        }
        buffer->dc->StrokePath(path, 0xFF000000, 1.0f, false, true);
    }
}

}  // namespace canvas

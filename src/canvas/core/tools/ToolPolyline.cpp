/*
 * Builds a polyline or spline figure from clicked points. Mouse moves snap the current point; with
 * two or more points placed, they pull it onto the first point within 3 pixels; otherwise Ctrl
 * holds it level with or plumb to the last point. Left presses add points or close the figure, and
 * the right button ends it. MakeShape turns points_ into a vector shape in the shared drawing
 * colour for the document. Feedback draws the figure in pixels with the rubber segment and its
 * length.
 */
#include "canvas/core/tools/ToolPolyline.h"

#include <cmath>
#include <cstdio>

#include "canvas/core/tools/ToolHost.h"
#include "outside/shape/Shape.h"
#include "platform/geometry/Matrix.h"
#include "platform/geometry/PlaneGeometry.h"

namespace canvas {

namespace {

// A figure is dropped only when both its width and height are under this, so a 5 mm by 0.005 mm
// line survives.
constexpr float kMinFigure = 0.01f;  // mm

bool Same(PointF a, PointF b) {
    return vl::geom::SamePoint(vl::geom::AsPointD(a), vl::geom::AsPointD(b));
}

// COLORREF holds red in its low byte; this packs it into opaque ARGB, so RGB(255, 0, 0) gives
// 0xFFFF0000.
uint32_t DrawArgb(COLORREF c) {
    return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

}  // namespace

CToolFigure::CToolFigure(ETOOL_TYPE type, bool curve, int cursor) : CTool(type), curve_(curve) {
    cursor_ = cursor;
    DropPanDelegate();
}

ShapePtr CToolFigure::MakeShape(bool closed) const {
    const int n = static_cast<int>(points_.size());
    GraphicsPath path;
    // The spline passes through every point; closing it joins the last point back to the first.
    if (curve_) {
        if (closed)
            path.AddClosedCurve(points_.data(), n);
        else
            path.AddCurve(points_.data(), n);
    } else {
        path.AddLines(points_.data(), n);
        if (closed) path.CloseFigure();
    }
    ShapePtr shape(CShape::NewShape(SHAPE_TYPE_VECTOR));
    shape->SetPath(&path);
    shape->SetColor(Shared().drawColor);
    RectF b = shape->GetRect(0);
    // Callers must handle null: a too-small figure is not added, and the points stay.
    if (b.Width < kMinFigure && b.Height < kMinFigure) return nullptr;
    return shape;
}

void CToolFigure::SendFigureRect() const {
    // Fewer than two points have no extent to report.
    if (points_.size() < 2) return;
    GraphicsPath path;
    if (curve_)
        path.AddCurve(points_.data(), static_cast<int>(points_.size()));
    else
        path.AddLines(points_.data(), static_cast<int>(points_.size()));
    SendShapeRect(path.GetBounds());
}

int CToolFigure::OnMouseMove(float x, float y, UINT flags) {
    curX_ = static_cast<float>(Snap(ATTACH_VCENTER, kSnapAll, x));
    curY_ = static_cast<float>(Snap(ATTACH_HCENTER, kSnapAll, y));
    const size_t n = points_.size();
    // When snapping moved the point on both axes, the snapped cursor shows, and neither closing
    // onto the first point nor the Ctrl lock applies.
    if (std::fabs(curX_ - x) > vl::geom::kSamePointMm && std::fabs(curY_ - y) > vl::geom::kSamePointMm) {
        SetViewCursor(snappedCursor_);
    } else if (n == 0) {
        SetViewCursor(cursor_);
    } else if (n >= 2 && Px(std::fabs(x - points_[0].X)) <= 3 && Px(std::fabs(y - points_[0].Y)) <= 3) {
        curX_ = points_[0].X;
        curY_ = points_[0].Y;
        SetViewCursor(snappedCursor_);
    } else {
        // Ctrl zeroes the smaller offset from the last point: 10 mm across and 2 mm down keeps
        // curY_ at last.Y.
        if (flags & MK_CONTROL) {
            const PointF& last = points_[n - 1];
            if (std::fabs(y - last.Y) < std::fabs(x - last.X))
                curY_ = last.Y;
            else
                curX_ = last.X;
        }
        SetViewCursor(cursor_);
    }
    SendFigureRect();
    RefreshFeedback();
    return 0;
}

int CToolFigure::OnLButtonDown(float, float, UINT) {
    // The press ignores its own coordinates and uses the current point the last move left.
    PointF cur(curX_, curY_);
    if (State() == EState::Idle) {
        points_.push_back(cur);
    } else if (points_.size() >= 3 && Same(cur, points_[0])) {
        ShapePtr shape = MakeShape(true);
        if (!shape) return 1;
        if (canvas_) canvas_->Document().AddShapeAndCommit(std::move(shape));
        points_.clear();
    } else if (!Same(cur, points_.back())) {
        points_.push_back(cur);
        SendFigureRect();
    }
    RefreshFeedback();
    SetViewCursor(cursor_);
    captured_ = 1;
    Capture();
    return 1;
}

int CToolFigure::OnLButtonUp(float, float, UINT) {
    SetViewCursor(cursor_);
    captured_ = 0;
    Release();
    return 1;
}

int CToolFigure::OnRButtonDown(float, float, UINT flags) {
    if (points_.size() >= 2) {
        // Ctrl with the right button closes the figure. Fewer than two points are simply
        // discarded, while a too-small figure returns with its points kept.
        ShapePtr shape = MakeShape((flags & MK_CONTROL) != 0);
        if (!shape) return 1;
        if (canvas_) canvas_->Document().AddShapeAndCommit(std::move(shape));
    }
    points_.clear();
    RefreshFeedback();
    panning_ = 1;
    return 0;
}

int CToolFigure::OnRButtonUp(float, float, UINT) {
    panning_ = 0;
    return 1;
}

int CToolFigure::OnKeyDown(UINT key) {
    // Taking back the only point returns the tool to Idle, because State reads points_.
    if (key == VK_BACK && !points_.empty()) {
        points_.pop_back();
        RefreshFeedback();
    }
    return 0;
}

void CToolFigure::RefreshFeedback() {
    Refresh([this](SMemDC* mem) {
        DrawSelectionAgain(mem);  // the last figure drawn stays selected: its handles show
        Feedback(mem);
    });
}

void CToolFigure::DrawOverlay(SMemDC* buffer) {
    Feedback(buffer);
}

void CToolFigure::Feedback(SMemDC* buffer) {
    // Nothing is drawn before the first point or without a canvas to convert mm to pixels.
    if (!buffer || !buffer->dc || points_.empty() || !canvas_) return;
    std::vector<PointF> px;
    px.reserve(points_.size() + 1);
    for (const PointF& p : points_) {
        Point q = PixelPoint(p.X, p.Y);
        px.emplace_back(static_cast<float>(q.X), static_cast<float>(q.Y));
    }
    Point qc = PixelPoint(curX_, curY_);
    PointF pc(static_cast<float>(qc.X), static_cast<float>(qc.Y));
    const uint32_t pen = DrawArgb(Shared().drawColor);
    const int n = static_cast<int>(px.size());
    // For the curve, a red polygon through the points and the current point shows the control
    // outline under the spline.
    if (curve_) {
        GraphicsPath control;
        std::vector<PointF> poly = px;
        poly.push_back(pc);
        control.AddLines(poly.data(), static_cast<int>(poly.size()));
        buffer->dc->StrokePath(control, 0xFFFF0000, 1.0f, true, false);
        GraphicsPath spline;
        // When the current point sits on the first point, the spline closes over the placed points
        // alone, previewing the close.
        if (Same(points_[0], PointF(curX_, curY_)))
            spline.AddClosedCurve(px.data(), n);
        else
            spline.AddCurve(poly.data(), static_cast<int>(poly.size()));
        buffer->dc->StrokePath(spline, pen, 1.0f, false, false);
    } else {
        GraphicsPath lines;
        std::vector<PointF> poly = px;
        poly.push_back(pc);
        lines.AddLines(poly.data(), static_cast<int>(poly.size()));
        buffer->dc->StrokePath(lines, pen, 1.0f, false, false);
    }
    for (const PointF& p : px) {
        GraphicsPath square;
        square.AddRectangle(RectF(p.X - 4, p.Y - 4, 8, 8));
        buffer->dc->FillPath(square, 0xFFFF0000);
    }
    const PointF& last = points_.back();
    char text[64];
    // The label gives the rubber segment's length from the last placed point in mm, drawn at the
    // mouse in the figure's colour.
    std::snprintf(text, sizeof text, "%.2f mm", std::hypot(curX_ - last.X, curY_ - last.Y));
    DrawValueLabel(buffer, qc.X, qc.Y, text, pen);
}

}  // namespace canvas

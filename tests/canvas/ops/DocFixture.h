// A started component in a temporary program folder with the build's own plug-ins, one document
// on a fake view, and helpers to build and measure shapes.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "canvas/FakeView.h"
#include "canvas/HostFixture.h"
#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/core/document/UndoHistory.h"
#include "outside/shape/Shape.h"
#include "platform/Notice.h"

namespace canvastest {

// Records the notices a canvas module sends to its host and stands up a full session for tests.
// DocSession builds the folder, gives the module the recording host and creates one canvas on a
// fake view. Its destructor destroys that canvas before the module exits. The shape builders
// return bare new'd CShapeVector objects that Add takes over through ShapePtr. Area and TotalArea
// measure results by flattening each path and summing the absolute shoelace area of every figure.
class RecordingHost : public vl::INoticeTarget {
public:
    // For the open-files and restore-files notices, data must point at a vector of the matching
    // type; that vector is copied so it outlives the sender's. Every Send counts, whatever its
    // code.
    LRESULT Send(UINT, WPARAM code, LPARAM data) override {
        if (code == NOTICE_OPEN_FILES && data)
            opened = *reinterpret_cast<const std::vector<std::string>*>(data);
        if (code == NOTICE_RESTORE_FILES && data)
            restored = *reinterpret_cast<const std::vector<SRestoredDoc>*>(data);
        ++sends;
        return 0;
    }
    // Posts are dropped and not counted in sends.
    void Post(UINT, WPARAM, LPARAM) override {}
    std::vector<std::string> opened;
    std::vector<SRestoredDoc> restored;
    int sends = 0;
};

// The plug-ins the path and image commands need.
inline std::vector<std::string> GeometryPlugins() {
    return {"Algorithm", "PathOps", "CutOrder"};
}

struct DocSession {
    // Members are built in declaration order, so the folder exists before Init runs, and the
    // module keeps a pointer to host for the whole session.
    explicit DocSession(const std::vector<std::string>& reals = GeometryPlugins()) : folder({}, reals) {
        canvas::Module().Init(&host, WM_CANVAS_NOTIFY);
        doc = std::make_unique<canvas::CCanvas>(canvas::Module());
        doc->SetWnd(&view);
    }
    ~DocSession() {
        // The canvas goes first, while the module is still initialised; Exit follows, then view,
        // host and folder are destroyed in reverse order.
        doc.reset();
        canvas::Module().Exit();
    }
    // Commits a clone of the document with the shapes added (one undo step).
    void Add(std::initializer_list<CShape*> shapes) {
        // All shapes go into one clone that is committed once, so a single Add adds exactly one
        // history step however many shapes it carries.
        ShapeListPtr clone = doc->Document().GetShapes()->Clone();
        // Each pointer is taken over by ShapePtr, so pass only fresh shapes from the builders
        // below and never the same pointer twice.
        for (CShape* s : shapes) clone->Add(ShapePtr(s));
        doc->Document().CommitShapeList(std::move(clone), FALSE);
    }
    const CShapeList* Shapes() const { return doc->Document().GetShapes(); }
    int Steps() const { return doc->Document().GetHistory()->Length(); }

    HostFolder folder;
    RecordingHost host;
    FakeView view;
    std::unique_ptr<canvas::CCanvas> doc;
};

inline CShape* Rect(float x, float y, float w, float h, bool selected = false, COLORREF colour = 0) {
    auto* s = new CShapeVector();
    s->SetShapeRect(RectF(x, y, w, h));
    s->SetColor(colour);
    s->Select(selected ? TRUE : FALSE);
    return s;
}

inline CShape* Circle(float cx, float cy, float r, bool selected = false) {
    auto* s = new CShapeVector();
    // The ellipse is given by its bounding box: cx=10, cy=10, r=5 gives RectF(5, 5, 10, 10).
    s->SetShapeEllipse(RectF(cx - r, cy - r, 2 * r, 2 * r));
    s->Select(selected ? TRUE : FALSE);
    return s;
}

inline CShape* Polyline(std::initializer_list<PointF> points, bool selected = false) {
    auto* s = new CShapeVector();
    std::vector<PointF> p(points);
    s->GetPath()->AddLines(p.data(), static_cast<int>(p.size()));
    s->Select(selected ? TRUE : FALSE);
    return s;
}

// The area enclosed by the shape's figures (each figure's own area, summed), mm².
inline double Area(const CShape* shape) {
    // Flattening works on a copy, so the shape's own path keeps its curves; a flatness of 0.01
    // turns arcs into short lines.
    GraphicsPath path(*shape->GetPath());
    path.Flatten(nullptr, 0.01f);
    const PointF* p = path.Points();
    const BYTE* t = path.Types();
    double total = 0, figure = 0;
    int start = 0;
    const int n = path.GetPointCount();
    // The loop runs to n inclusive so the last figure is closed and added. A 10×10 square, (0,0)
    // (10,0) (10,10) (0,10), gives cross products 0+100+100+0=200, so its area is 100.
    for (int i = 0; i <= n; ++i) {
        // A start point closes the figure before it; i > start stops the first point of all from
        // closing an empty figure.
        if (i == n || (i > start && (t[i] & PathPointTypePathTypeMask) == PathPointTypeStart)) {
            // Taking the absolute value makes winding direction irrelevant, so a hole adds to the
            // total rather than subtracting from it.
            total += std::fabs(figure) / 2;
            figure = 0;
            start = i;
            if (i == n) break;
        }
        const PointF& a = p[i];
        int next =
            (i + 1 < n && (t[i + 1] & PathPointTypePathTypeMask) != PathPointTypeStart) ? i + 1 : start;
        const PointF& b = p[next];
        figure += static_cast<double>(a.X) * b.Y - static_cast<double>(b.X) * a.Y;
    }
    return total;
}

inline double TotalArea(const CShapeList* list) {
    double a = 0;
    for (int i = 0; i < list->GetCount(); ++i) a += Area(list->GetShape(i));
    return a;
}

}  // namespace canvastest

// The finger-jointed box: six faces whose meeting edges carry matching tabs and notches, laid out
// in two rows, each with a centred label.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "common/LangText.h"
#include "content/joinerkit/core/GeneratorParts.h"
#include "content/joinerkit/core/Generators.h"
#include "outside/shape/Shape.h"

namespace joinerkit {

namespace {

constexpr double kTabExtra = 0.2;  // a tab stands this much further out than its depth
constexpr double kMaxKerf = 2.0;   // larger kerf allowances are used as this
constexpr double kFaceGap = 2.0;   // between faces in the layout
constexpr COLORREF kLabelColour = 0x0000FF;

// Edges of a face that are drawn straight, without fingers.
struct SPlainEdges {
    bool top = false, right = false, bottom = false, left = false;
};

// Finger starts along an edge of nominal length, relative to its start.
std::vector<double> FingerStarts(double length, double e) {
    const int n = FingerCount(length, e);
    // The n fingers split the edge into n + 1 equal gaps. Length 94 with e = 10 gives 4 fingers
    // and gaps of 10.8, so the starts are 10.8, 31.6, 52.4 and 73.2. With no fingers the list is
    // empty.
    const double gap = (length - n * e) / (n + 1);
    std::vector<double> starts;
    for (int i = 0; i < n; ++i) starts.push_back(gap + i * (e + gap));
    return starts;
}

// Walks the outline clockwise on the y-down page: the top edge left to right, the right edge
// downward, the bottom right to left and the left edge upward. That is why the bottom and left
// edges take their finger starts in reverse.
ShapePtr MakeFace(double x0, double y0, double width, double height, double e, double p, double q, double k,
                  SPlainEdges plain) {
    // When all four edges are notched, as on the side face, the top and bottom lines move out by
    // |q|. A face built d - 2t tall therefore comes out d tall.
    const double lift = (p < 0 && q < 0) ? -q : 0.0;
    const double top = y0 - lift, bottom = y0 + height + lift, left = x0, right = x0 + width;
    const std::vector<double> across =
        plain.top && plain.bottom ? std::vector<double>{} : FingerStarts(width, e);
    const std::vector<double> down =
        plain.left && plain.right ? std::vector<double>{} : FingerStarts(height, e);
    // inP and inQ are notch depths, positive when p or q is negative.
    const double outP = p + kTabExtra, inP = -p, outQ = q + kTabExtra, inQ = -q;
    std::vector<PointF> pts;
    AppendPoint(pts, left, top);
    if (!plain.top) {
        for (double f : across) {
            const double a = x0 + f, b = a + e;
            if (p >= 0)
                AppendPoints(pts, {{a, top}, {a, top - outP}, {b, top - outP}, {b, top}});
            else
                AppendPoints(pts, {{a + k, top}, {a + k, top + inP}, {b - k, top + inP}, {b - k, top}});
        }
    }
    AppendPoint(pts, right, top);
    if (!plain.right) {
        for (double f : down) {
            const double a = y0 + f, b = a + e;
            if (q >= 0)
                AppendPoints(pts, {{right, a}, {right + outQ, a}, {right + outQ, b}, {right, b}});
            else
                AppendPoints(pts,
                             {{right, a + k}, {right - inQ, a + k}, {right - inQ, b - k}, {right, b - k}});
        }
    }
    AppendPoint(pts, right, bottom);
    if (!plain.bottom) {
        for (auto it = across.rbegin(); it != across.rend(); ++it) {
            const double a = x0 + *it, b = a + e;
            if (p >= 0)
                AppendPoints(pts, {{b, bottom}, {b, bottom + outP}, {a, bottom + outP}, {a, bottom}});
            else
                AppendPoints(
                    pts, {{b - k, bottom}, {b - k, bottom - inP}, {a + k, bottom - inP}, {a + k, bottom}});
        }
    }
    AppendPoint(pts, left, bottom);
    if (!plain.left) {
        for (auto it = down.rbegin(); it != down.rend(); ++it) {
            const double a = y0 + *it, b = a + e;
            if (q >= 0)
                AppendPoints(pts, {{left, b}, {left - outQ, b}, {left - outQ, a}, {left, a}});
            else
                AppendPoints(pts, {{left, b - k}, {left + inQ, b - k}, {left + inQ, a + k}, {left, a + k}});
        }
    }
    // A closing point equal to the first is dropped, because CloseFigure draws that segment.
    if (pts.size() > 1 && pts.back().Equals(pts.front())) pts.pop_back();
    return NewClosedVector(pts);
}

// Puts the bounding box's corner at (x, y). Tabs standing out past x0 or y0 would otherwise leave
// the corner negative.
void MoveTo(CShape* shape, double x, double y) {
    const RectF r = shape->GetRect(0);
    shape->Offset(x - r.X, y - r.Y);
}

// The label's size is only known after SetText, so it is measured then and centred on the face's
// bounding box.
void AddLabel(CShapeList* list, const CShape* face, const std::string& text, double height) {
    ShapePtr label(CShape::NewShape(SHAPE_TYPE_TEXT));
    label->SetColor(kLabelColour);
    SText rec;
    std::string buffer = text;
    rec.pText = buffer.data();
    std::strncpy(rec.szFaceName, "Arial", sizeof rec.szFaceName - 1);
    rec.dHeight = height;
    static_cast<CShapeText*>(label.get())->SetText(rec);
    const PointF want = face->GetRect(0).Center(), have = label->GetRect(0).Center();
    label->Offset(want.X - have.X, want.Y - have.Y);
    list->Add(std::move(label));
}

}  // namespace

int FingerCount(double length, double e) {
    const double pieces = std::trunc(length / e);
    // Also catches NaN. 100 / 25 gives 4 pieces and 1 finger, while 50 / 25 gives 2 pieces and no
    // finger. The cap bounds the count at 19999.
    if (!(pieces >= 1.0)) return 0;
    return (static_cast<int>(std::min(pieces, 4.0 * kMaxPiecesPerEdge)) - 1) / 2;
}

bool CheckRectBox(const SRectBoxParam& p) {
    const double values[] = {p.dWidth, p.dHeight, p.dDepth, p.dFlute, p.dThickness, p.dLaserWidth};
    for (double v : values)
        if (!std::isfinite(v)) return false;
    if (p.dFlute <= 0 || p.dThickness <= 0 || p.dWidth <= 0 || p.dHeight <= 0 || p.dDepth <= 0) return false;
    // Inner sizes grow by both walls: an inner width of 100 with t = 3 is checked as 106.
    const double grow = p.bInSize ? 2 * p.dThickness : 0.0;
    const double w = p.dWidth + grow, h = p.dHeight + grow, d = p.dDepth + grow;
    if (w - 2 * p.dThickness < 0 || d - 2 * p.dThickness < 0) return false;
    return std::max({w, h, d}) / p.dFlute <= kMaxPiecesPerEdge;
}

ShapePtr MakeFrontFace(int noTop, int noBottom, double x0, double y0, double width, double height, double e,
                       double p, double q, double k) {
    SPlainEdges plain;
    plain.top = noTop != 0;
    plain.bottom = noBottom != 0;
    return MakeFace(x0, y0, width, height, e, p, q, k, plain);
}

ShapePtr MakeSideFace(int noTop, int noBottom, double x0, double y0, double width, double height, double e,
                      double p, double q, double k) {
    SPlainEdges plain;
    // Only the right and left edges are cleared. Once GenerateRectBox has turned this face with
    // RotateLeft, those are the edges that meet the top and bottom.
    plain.right = noTop != 0;
    plain.left = noBottom != 0;
    return MakeFace(x0, y0, width, height, e, p, q, k, plain);
}

ShapePtr MakeLidFace(double x0, double y0, double width, double height, double e, double p, double q,
                     double k) {
    return MakeFace(x0, y0, width, height, e, p, q, k, SPlainEdges{});
}

int GenerateRectBox(SRectBoxParam p, CShapeList* list) {
    if (!list || !CheckRectBox(p)) return 1;
    const double t = p.dThickness, e = p.dFlute, k = std::min(p.dLaserWidth, kMaxKerf);
    const double grow = p.bInSize ? 2 * t : 0.0;
    const double w = p.dWidth + grow, h = p.dHeight + grow, d = p.dDepth + grow;

    // The front's notched top and bottom (p = -t) take the lid's tabs, and its tabbed sides (q =
    // t) fit the side face's notches. The raw pointer is kept so the face can be moved and
    // measured after the list owns it.
    CShape* front = MakeFrontFace(p.bNoTop, p.bNoBottom, 0, 0, w - 2 * t, h, e, -t, t, k).release();
    list->Add(ShapePtr(front));
    MoveTo(front, 0, 0);
    double rowBottom = front->GetRect(0).GetBottom();

    // Built h wide and d - 2t tall, notched on every edge, then turned with RotateLeft.
    CShape* side = MakeSideFace(p.bNoTop, p.bNoBottom, 0, 0, h, d - 2 * t, e, -t, -t, k).release();
    list->Add(ShapePtr(side));
    side->RotateLeft(PointF(0, 0));
    MoveTo(side, front->GetRect(0).GetRight() + kFaceGap, 0);
    rowBottom = std::max<double>(rowBottom, side->GetRect(0).GetBottom());

    CShape* lid = MakeLidFace(0, 0, w - 2 * t, d - 2 * t, e, t, t, k).release();
    list->Add(ShapePtr(lid));
    MoveTo(lid, side->GetRect(0).GetRight() + kFaceGap, 0);
    rowBottom = std::max<double>(rowBottom, lid->GetRect(0).GetBottom());

    rowBottom += kFaceGap;
    // The first row holds front, left and top (indices 0 to 2). Copies moved below it by the row
    // height plus a gap become behind, right and bottom (3 to 5).
    for (int i = 0; i < 3; ++i) {
        ShapePtr copy = list->GetShape(i)->Clone();
        copy->Offset(0, rowBottom);
        list->Add(std::move(copy));
    }

    // The label height is a tenth of the smallest grown size: 10 for a 100 mm cube with outer
    // sizes.
    const double labelHeight = std::min({w, h, d}) / 10.0;
    struct SLabel {
        const char* key;
        int face;
        bool present;
    };
    const SLabel labels[] = {{"FLAG_FRONT", 0, true},        {"FLAG_BEHIND", 3, true},
                             {"FLAG_LEFT", 1, true},         {"FLAG_RIGHT", 4, true},
                             {"FLAG_TOP", 2, p.bNoTop == 0}, {"FLAG_BOTTOM", 5, p.bNoBottom == 0}};
    // Labels are appended after the six faces, so face indices 0 to 5 stay valid inside this loop.
    for (const SLabel& l : labels)
        if (l.present) AddLabel(list, list->GetShape(l.face), LangText("DLG_JOINER_KIT", l.key), labelHeight);

    // The bottom (5) is deleted before the top (2), because deleting 2 first would move the bottom
    // to index 4.
    if (p.bNoBottom) list->Delete(5);
    if (p.bNoTop) list->Delete(2);
    return 1;
}

}  // namespace joinerkit

// Text on an arc: every character is its own text shape, turned to stand on the circle and
// rotated to its place along the arc; the characters keep the spacing they have in the whole
// text.
#include "canvas/core/commands/TextOnArc.h"

#include <string>
#include <utility>
#include <vector>

#include "outside/shape/Shape.h"
#include "platform/Utf8.h"

namespace canvas {

namespace {

ShapePtr MakeText(const SText& record, const std::string& text) {
    ShapePtr shape(CShape::NewShape(SHAPE_TYPE_TEXT));
    SText copy = record;
    copy.pText = const_cast<char*>(text.c_str());
    static_cast<CShapeText*>(shape.get())->SetText(copy);
    return shape;
}

}  // namespace

void BuildTextOnArc(const SText* text, CShapeList* out, float x, float y, float, float, double start,
                    double end, double diameter) {
    if (!text || !out || !text->pText) return;
    std::string whole(text->pText);
    std::vector<std::string> chars = vl::SplitUtf8Characters(whole);
    size_t n = chars.size();
    if (n == 0) return;

    std::vector<ShapePtr> shapes;
    std::vector<double> widths;
    double sum = 0.0;
    for (const std::string& c : chars) {
        ShapePtr shape = MakeText(*text, c);
        double w = shape->GetRect(0).Width;
        shapes.push_back(std::move(shape));
        widths.push_back(w);
        sum += w;
    }
    double gap = 0.0;
    if (n >= 2) {
        double W = MakeText(*text, whole)->GetRect(0).Width;
        gap = (W - sum) / static_cast<double>(n - 1);
    }
    double total = sum + gap * static_cast<double>(n - 1);
    if (!(total > 0.0)) return;  // nothing to lay out (and no degrees per mm)
    double k = (end - start) / total;
    double r = diameter / 2.0;
    PointF centre(static_cast<float>(x + r), y);
    PointF origin(0.0f, 0.0f);
    double pos = widths[0] / 2.0;
    for (size_t i = 0; i < n; ++i) {
        CShape* s = shapes[i].get();
        RectF b = s->GetRect(0);
        s->Offset(-(b.X + b.Width / 2.0), -(b.Y + b.Height / 2.0));
        s->RotateLeft(origin);
        b = s->GetRect(0);
        s->Offset((centre.X - r) - b.X, centre.Y - (b.Y + b.Height / 2.0));
        s->Rotate(start + k * pos, centre);
        pos += widths[i] + gap;
        out->Add(std::move(shapes[i]));
    }
    ShapePtr pie(CShape::NewShape(SHAPE_TYPE_VECTOR));
    GraphicsPath path;
    path.AddPie(RectF(static_cast<float>(centre.X - r), static_cast<float>(centre.Y - r),
                      static_cast<float>(diameter), static_cast<float>(diameter)),
                static_cast<float>(start + 180.0), static_cast<float>(end - start));
    pie->SetPath(&path);
    pie->Select(TRUE);
    out->Add(std::move(pie));
}

}  // namespace canvas

// The documents the painting benchmarks draw, each made the same way on every run.
#pragma once

#include <cmath>
#include <random>
#include <vector>

#include "outside/shape/Shape.h"

namespace vlbench {

// 20,000 shapes over a 900 x 600 mm page: rectangles, ellipses and short polylines.
inline void AddPaintDocument20k(CShapeList* list) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> px(0, 880), py(0, 580), size(2, 20);
    for (int i = 0; i < 20000; ++i) {
        auto* s = new CShapeVector();
        float x = px(rng), y = py(rng), w = size(rng), h = size(rng);
        if (i % 3 == 0) {
            s->SetShapeRect(RectF(x, y, w, h));
        } else if (i % 3 == 1) {
            s->SetShapeEllipse(RectF(x, y, w, h));
        } else {
            PointF pts[5] = {
                {x, y}, {x + w, y + h / 3}, {x + w / 2, y + h}, {x, y + h / 2}, {x + w / 3, y + h / 4}};
            s->GetPath()->AddLines(pts, 5);
        }
        s->SetColor(RGB((i * 37) % 256, (i * 91) % 256, (i * 53) % 256));
        list->Add(ShapePtr(s));
    }
}

// 2,000,000 segments over the same page, as a traced or engraved drawing holds them: 8,000 dense
// closed outlines (200 segments each, 2 to 20 mm across, wobbly like traced contours) and 40,000
// specks (closed polylines of 10 segments, 0.05 to 0.4 mm across). Returns the segment count.
inline long AddPaintDocumentDense(CShapeList* list) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> px(10, 890), py(10, 590), size(1, 10), speck(0.025f, 0.2f),
        unit(0, 1);
    long segments = 0;
    auto outline = [&](float cx, float cy, float r, int n, COLORREF colour) {
        std::vector<PointF> pts(static_cast<size_t>(n));
        const int waves = 3 + static_cast<int>(unit(rng) * 6);
        const float amp = 0.03f + 0.1f * unit(rng);
        for (int k = 0; k < n; ++k) {
            const double a = 2 * M_PI * k / n;
            const double rr = r * (1 + amp * std::sin(waves * a) + 0.01 * unit(rng));
            pts[static_cast<size_t>(k)] = PointF(float(cx + rr * std::cos(a)), float(cy + rr * std::sin(a)));
        }
        auto* s = new CShapeVector();
        s->GetPath()->AddPolygon(pts.data(), n);  // n segments with the closing one
        s->SetColor(colour);
        list->Add(ShapePtr(s));
        segments += n;
    };
    for (int i = 0; i < 8000; ++i)
        outline(px(rng), py(rng), size(rng), 200, RGB((i * 37) % 256, (i * 91) % 256, (i * 53) % 256));
    for (int i = 0; i < 40000; ++i) outline(px(rng), py(rng), speck(rng), 10, RGB(0, 0, 0));
    return segments;
}

}  // namespace vlbench

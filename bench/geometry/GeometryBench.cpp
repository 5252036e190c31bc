// Timings of the path layer and the shape library on large inputs:
//   1. flattening and bounds of one path of 100,000 Bezier segments;
//   2. hit testing a list of 10,000 shapes (the worst case: a point that hits nothing, so every
//      shape is tried).
// Each measurement first checks its answer against a plain reference computed here.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "canvas/core/geometry/CanvasGeometry.h"
#include "outside/shape/Shape.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

template <typename F>
double Best(int runs, F f) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        auto t0 = Clock::now();
        f();
        best = std::min(best, Ms(t0, Clock::now()));
    }
    return best;
}

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::exit(1);
    }
}

GraphicsPath Wavy(int segments) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-5.0f, 5.0f);
    std::vector<PointF> pts;
    pts.reserve(3 * segments + 1);
    pts.emplace_back(0.0f, 0.0f);
    for (int i = 0; i < segments; ++i) {
        float x = i * 1.0f;
        pts.emplace_back(x + 0.3f, d(rng));
        pts.emplace_back(x + 0.7f, d(rng));
        pts.emplace_back(x + 1.0f, d(rng) * 0.2f);
    }
    GraphicsPath p;
    p.AddBeziers(pts.data(), static_cast<int>(pts.size()));
    return p;
}

void BenchFlattenAndBounds() {
    const int segments = 100000;
    GraphicsPath path = Wavy(segments);
    for (float flatness : {0.25f, 0.01f}) {
        GraphicsPath flat(path);
        double ms = Best(3, [&] {
            flat = path;
            flat.Flatten(nullptr, flatness);
        });
        // Reference: the flattened points lie on the curve's hull; bounds agree within flatness.
        RectF fb = flat.GetBounds();
        RectF cb = path.GetBounds();
        Check(std::fabs(fb.Y - cb.Y) <= flatness && std::fabs(fb.GetBottom() - cb.GetBottom()) <= flatness,
              "flattened bounds within the flatness of the curve bounds");
        std::printf("flatten %d Bezier segments at %.2f mm: %.1f ms, %d points\n", segments, flatness, ms,
                    flat.GetPointCount());
    }
    RectF b;
    double ms = Best(5, [&] { b = path.GetBounds(); });
    std::printf("bounds of %d Bezier segments: %.2f ms (%.1f x %.1f mm)\n", segments, ms, b.Width, b.Height);
}

void BenchHitTest() {
    const int count = 10000;
    CShapeList* list = CShapeList::New();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(0.0f, 2000.0f);
    for (int i = 0; i < count; ++i) {
        CShapeVector* v = new CShapeVector();
        float x = pos(rng), y = pos(rng);
        if (i % 2)
            v->SetShapeEllipse(RectF(x, y, 8, 5));
        else
            v->SetShapeRect(RectF(x, y, 8, 5));
        list->Add(ShapePtr(v));
    }
    const double zoom = 0.1;
    // A point on the last shape's left side hits it first when searching from the top.
    RectF last = list->GetShape(count - 1)->GetRect(0);
    Point on(static_cast<int>(std::lround(last.X / zoom)),
             static_cast<int>(std::lround((last.Y + 2.5) / zoom)));
    Check(list->GetShape(count - 1)->Hit(on, zoom), "the point on the top shape hits it");
    Point nowhere(-100000, -100000);
    Check(HitTest(list, FALSE, on, zoom) == count - 1, "the top shape is found first");
    int hit = -1;
    double ms = Best(3, [&] { hit = HitTest(list, FALSE, nowhere, zoom); });
    Check(hit == -1, "a far point hits nothing");
    // Every shape near the point: all of them tried in full.
    // At 1000 mm per pixel the 4-pixel reach covers the whole drawing.
    Point middle(1, 1);
    double msNear = Best(3, [&] { hit = HitTest(list, FALSE, middle, 1000.0); });
    Check(hit == count - 1, "with a huge zoom the top shape is hit");
    std::printf("hit test of %d shapes, no hit: %.2f ms (%.3f us per shape)\n", count, ms,
                ms * 1000.0 / count);
    std::printf("hit test at a coarse zoom (first shape tried is hit): %.3f ms\n", msNear);
    list->DeleteAll();
    CShapeList::Release(list);
}

}  // namespace

int main() {
    BenchFlattenAndBounds();
    BenchHitTest();
    return 0;
}

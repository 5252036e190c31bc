// Shapes and plug-ins for the path plug-in tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "common/PluginLoader.h"
#include "outside/shape/Shape.h"
#include "support/TestSupport.h"

namespace pathtest {

// Returns a new vector shape whose one figure joins the points in order; with closed set, the
// figure is closed so its last point links back to the first.
inline CShapeVector* Poly(std::vector<PointF> pts, bool closed, COLORREF colour = 0) {
    auto* s = static_cast<CShapeVector*>(CShape::NewShape(SHAPE_TYPE_VECTOR));
    s->SetColor(colour);
    GraphicsPath p;
    p.AddLines(pts.data(), static_cast<int>(pts.size()));
    if (closed) p.CloseFigure();
    s->SetPath(&p);
    return s;
}

// Unlike Poly, this gives the shape its outline from a rectangle given as corner plus width and
// height.
inline CShapeVector* MakeRect(float x, float y, float w, float h, COLORREF colour = 0) {
    auto* s = static_cast<CShapeVector*>(CShape::NewShape(SHAPE_TYPE_VECTOR));
    s->SetColor(colour);
    s->SetShapeRect(RectF(x, y, w, h));
    return s;
}

// The circle is set as the ellipse inscribed in the square of side 2r centred on (cx, cy).
inline CShapeVector* Circle(float cx, float cy, float r, COLORREF colour = 0) {
    auto* s = static_cast<CShapeVector*>(CShape::NewShape(SHAPE_TYPE_VECTOR));
    s->SetColor(colour);
    s->SetShapeEllipse(RectF(cx - r, cy - r, 2 * r, 2 * r));
    return s;
}

// Shoelace area of the flattened outline, every figure counted positive.
inline double Area(const CShape* s) {
    // Works on a flattened copy, so curved outlines such as Circle's become runs of short lines
    // and the shape's own path stays as it was.
    GraphicsPath flat(*s->GetPath());
    flat.Flatten(nullptr, 0.001f);
    double total = 0;
    for (const GraphicsPath::Figure& f : flat.GetFigures()) {
        double a = 0;
        // Each figure is closed by pairing its last point with its first; the square (0,0) (10,0)
        // (10,10) (0,10) sums to 200, giving area 100.
        for (int i = f.first; i <= f.last; ++i) {
            const PointF& p = flat.Points()[i];
            const PointF& q = flat.Points()[i == f.last ? f.first : i + 1];
            a += static_cast<double>(p.X) * q.Y - static_cast<double>(q.X) * p.Y;
        }
        // Taking the absolute value per figure makes a hole add its area whatever its winding,
        // rather than subtract it.
        total += std::fabs(a) / 2;
    }
    return total;
}

inline void ExpectRect(const RectF& r, double x, double y, double w, double h, double tol = 1e-3) {
    EXPECT_NEAR(r.X, x, tol);
    EXPECT_NEAR(r.Y, y, tol);
    EXPECT_NEAR(r.Width, w, tol);
    EXPECT_NEAR(r.Height, h, tol);
}

// A list that frees its shapes when the test ends.
struct OwnedList {
    // The list is created with the struct, and the destructor deletes its shapes before releasing
    // the list itself.
    CShapeList* list = CShapeList::New();
    ~OwnedList() {
        list->DeleteAll();
        CShapeList::Release(list);
    }
    CShapeList* operator->() const { return list; }
    operator CShapeList*() const { return list; }
    const CShape* operator[](int i) const { return list->GetShape(i); }
};

// The build's program folder with every plug-in, for the tests of one suite.
template <typename Api>
class PluginFixture : public ::testing::Test {
protected:
    // The program folder is made before the interface is loaded, and both live in static members
    // shared by every test of the suite; TearDownTestSuite unloads the interface before the folder
    // goes.
    static void Load(const char* file) {
        folder_ = std::make_unique<vltest::ProgramFolder>();
        api_ = LoadInterfaceAs<Api>(file, true);
    }
    static void TearDownTestSuite() {
        UnloadInterface(api_);
        api_ = nullptr;
        folder_.reset();
    }
    static inline std::unique_ptr<vltest::ProgramFolder> folder_;
    static inline Api* api_ = nullptr;
};

}  // namespace pathtest

// A started component and one document with a fake view, for the per-document command tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeView.h"
#include "HostFixture.h"
#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/core/document/UndoHistory.h"
#include "outside/shape/Shape.h"
#include "platform/Notice.h"

namespace canvastest {

class SilentHost : public vl::INoticeTarget {
public:
    LRESULT Send(UINT, WPARAM, LPARAM) override { return 0; }
    void Post(UINT, WPARAM, LPARAM) override {}
};

// The state of one shape in a fixture: its bounds and flags.
struct SShapeRecipe {
    float x, y, w, h;
    bool selected = false;
    bool locked = false;
};

inline CShape* MakeRect(const SShapeRecipe& recipe) {
    auto* s = new CShapeVector();
    s->SetShapeRect(RectF(recipe.x, recipe.y, recipe.w, recipe.h));
    s->Select(recipe.selected ? TRUE : FALSE);
    s->Lock(recipe.locked ? TRUE : FALSE);
    return s;
}

// An open line from (x1, y1) to (x2, y2).
inline CShape* MakeLine(float x1, float y1, float x2, float y2, bool selected) {
    auto* s = new CShapeVector();
    GraphicsPath path;
    path.AddLine(x1, y1, x2, y2);
    s->SetPath(&path);
    s->Select(selected ? TRUE : FALSE);
    return s;
}

class CommandFixture : public ::testing::Test {
protected:
    // Without the layer plug-in every colour counts as shown, so the counters see every shape.
    CommandFixture() : CommandFixture(std::vector<std::string>{}) {}
    // reals: the build's own plug-ins to load, by library name.
    explicit CommandFixture(const std::vector<std::string>& reals) : folder_({}, reals) {
        canvas::Module().Init(&host_, WM_CANVAS_NOTIFY);
        doc_ = std::make_unique<canvas::CCanvas>(canvas::Module());
        doc_->SetWnd(&view_);
    }
    ~CommandFixture() override {
        doc_.reset();
        canvas::Module().Exit();
    }

    canvas::CCanvas& Doc() { return *doc_; }
    const CShapeList* Shapes() { return doc_->Document().GetShapes(); }
    const CShape* At(int i) { return Shapes()->GetShape(i); }
    RectF RectAt(int i) { return At(i)->GetRect(0); }
    int Steps() { return doc_->Document().GetHistory()->Length(); }

    // Makes the shapes the document (one commit), then forgets the history.
    void Load(const std::vector<SShapeRecipe>& recipes) {
        std::vector<CShape*> shapes;
        for (const SShapeRecipe& s : recipes) shapes.push_back(MakeRect(s));
        LoadShapes(shapes);
    }
    void LoadShapes(const std::vector<CShape*>& shapes) {
        ShapeListPtr list = NewShapeList();
        for (CShape* s : shapes) list->Add(ShapePtr(s));
        doc_->Document().CommitShapeList(std::move(list), FALSE);
        doc_->Document().ClearHistory();
    }
    void Exec(int cmd, void* data = nullptr) { doc_->ExecCommand(cmd, data); }

    HostFolder folder_;
    SilentHost host_;
    FakeView view_;
    std::unique_ptr<canvas::CCanvas> doc_;
};

inline ::testing::AssertionResult RectNear(const RectF& got, const RectF& want, float tol = 1e-3f) {
    if (std::fabs(got.X - want.X) <= tol && std::fabs(got.Y - want.Y) <= tol &&
        std::fabs(got.Width - want.Width) <= tol && std::fabs(got.Height - want.Height) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.X << ", " << got.Y << ", " << got.Width << ", " << got.Height << ") want ("
           << want.X << ", " << want.Y << ", " << want.Width << ", " << want.Height << ")";
}

}  // namespace canvastest

// The shape list as the manual cutting order: moving the first selected shape within it,
// reversing path directions and the order options; and selecting shapes by rule.
//
// Order edits commit a clone as one undo step (none when nothing changes); selection rules act
// on the current list in place, recount and repaint, without an undo step.
#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "canvas/core/Canvas.h"
#include "interfaces/AlgorithmApi.h"
#include "outside/shape/Shape.h"

namespace canvas {

namespace {

// Whether two bounds overlap or touch (edges included).
bool BoundsTouch(const RectF& a, const RectF& b) {
    return a.X <= b.X + b.Width && b.X <= a.X + a.Width && a.Y <= b.Y + b.Height && b.Y <= a.Y + a.Height;
}

}  // namespace

// Only the first selected shape moves, even when several are selected.
void CCanvas::CmdMoveInList(EListMove move) {
    const int i = document_->GetShapes()->GetFirstSelectedIndex();
    if (i < 0) return;
    const int n = document_->GetShapes()->GetCount();
    const bool forward = move == EListMove::Next || move == EListMove::Last;
    if (forward ? i >= n - 1 : i <= 0) return;
    ShapeListPtr clone = document_->GetShapes()->Clone();
    int to = CShapeList::kEnd;
    switch (move) {
        case EListMove::First:
            to = 0;
            break;
        case EListMove::Prev:
            to = i - 1;
            break;
        case EListMove::Next:
            to = i + 1;
            break;
        case EListMove::Last:
            break;
    }
    clone->Splice(*clone, i, 1, to);  // the shape itself moves, shared as it was: nothing copied
    document_->CommitShapeList(std::move(clone), FALSE);
}

// Every shape's direction is reversed, selected or not, locked or not.
void CCanvas::CmdReverse() {
    if (!document_->GetShapes()->GetFirstSelectedShape()) return;
    ShapeListPtr clone = document_->GetShapes()->Clone();
    for (int i = 0; i < clone->GetCount(); ++i) clone->EditShape(i)->ReverseDir();
    document_->CommitShapeList(std::move(clone), FALSE);
}

void CCanvas::CmdPathOrder() {
    SOrderParam options = settings_.shared.order;
    if (services_.Ui().AskOrder(this, options))
        services_.ChangeSettings([&options](SSharedSettings& s) { s.order = options; });
}

void CCanvas::CmdSelectRule(ESelectRule rule) {
    CShapeList* shapes = document_->EditShapesInPlace();
    int n = shapes->GetCount();
    switch (rule) {
        case ESelectRule::All:
            if (n == 0) return;
            shapes->Select(TRUE);
            break;
        case ESelectRule::Invert:
            if (n == 0) return;
            for (int i = 0; i < n; ++i) shapes->EditShape(i)->Select(!shapes->At(i)->IsSelect());
            break;
        case ESelectRule::Unclosed:
            if (n == 0) return;
            shapes->Select(FALSE);
            for (int i = 0; i < n; ++i) {
                const CShape* s = shapes->At(i);
                if (s->GetShapeType() == SHAPE_TYPE_VECTOR && !s->IsClose())
                    shapes->EditShape(i)->Select(TRUE);
            }
            break;
        case ESelectRule::Overlap:
            if (!SelectOverlapping()) return;
            break;
    }
    document_->UpdateCounts();
    viewport_.Redraw();
}

// Selects the closed shapes that meet another closed shape (a shape with itself counts when the
// Algorithm plug-in says its outline crosses itself). Pairs whose bounds do not touch cannot
// meet and are not asked about. False (nothing changed) with fewer than two shapes or without
// Algorithm.
bool CCanvas::SelectOverlapping() {
    CAlgorithmApi* algorithm = services_.Plugins().algorithm;
    CShapeList* shapes = document_->EditShapesInPlace();
    int n = shapes->GetCount();
    if (n < 2 || !algorithm) return false;
    shapes->Select(FALSE);
    // The closed shapes (read only) and their indices; a shape found to meet another is marked
    // and selected once the sweep is done.
    std::vector<const CShape*> closed;
    std::vector<int> where;
    std::vector<RectF> bounds;
    for (int i = 0; i < n; ++i) {
        const CShape* s = shapes->At(i);
        if (!s->IsClose()) continue;
        closed.push_back(s);
        where.push_back(i);
        bounds.push_back(s->GetRect(0));
    }
    std::vector<bool> meets(closed.size(), false);
    std::vector<size_t> byLeft(closed.size());
    std::iota(byLeft.begin(), byLeft.end(), size_t{0});
    std::stable_sort(byLeft.begin(), byLeft.end(),
                     [&bounds](size_t a, size_t b) { return bounds[a].X < bounds[b].X; });
    // Asks about one ordered pair unless both are already known to meet something.
    auto ask = [&](size_t a, size_t b) {
        if (meets[a] && meets[b]) return false;
        if (!algorithm->IsIntersect(closed[a], closed[b])) return false;
        meets[a] = meets[b] = true;
        return true;
    };
    for (size_t i = 0; i < byLeft.size(); ++i) {
        const size_t a = byLeft[i];
        const RectF& ra = bounds[a];
        ask(a, a);
        for (size_t j = i + 1; j < byLeft.size() && bounds[byLeft[j]].X <= ra.X + ra.Width; ++j) {
            const size_t b = byLeft[j];
            if (!BoundsTouch(ra, bounds[b])) continue;
            if (!ask(a, b)) ask(b, a);
        }
    }
    for (size_t k = 0; k < closed.size(); ++k)
        if (meets[k]) shapes->EditShape(where[k])->Select(TRUE);
    return true;
}

}  // namespace canvas

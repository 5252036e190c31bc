// Path operation commands: closing and joining curves, lead lines, the offset dialogs, weld,
// intersect, clip and bridge. The geometry is Algorithm's; here the shapes are chosen, the
// operations called and their results put into a clone of the document, committed as one undo
// step. A command that changes nothing discards its clone and leaves the history alone; when the
// operator can mend the reason (the selection, the tolerance), the status bar says it.
#include <cstdint>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "canvas/core/Canvas.h"
#include "common/LangText.h"
#include "interfaces/AlgorithmApi.h"
#include "interfaces/PassBookApi.h"
#include "outside/shape/Shape.h"
#include "platform/geometry/FlatFigures.h"

namespace canvas {

namespace {

bool IsVector(const CShape* s) {
    return s && s->GetShapeType() == SHAPE_TYPE_VECTOR;
}

bool SameGuide(const SGuideLine& a, const SGuideLine& b) {
    return a.nSide == b.nSide && a.bLeadIn == b.bLeadIn && a.dLeadInLen == b.dLeadInLen &&
           a.bLeadOut == b.bLeadOut && a.dLeadOutLen == b.dLeadOutLen;
}

bool BoundsTouch(const RectF& a, const RectF& b) {
    return a.X <= b.X + b.Width && b.X <= a.X + a.Width && a.Y <= b.Y + b.Height && b.Y <= a.Y + a.Height;
}

// One shape of the weld or intersect work list (owned by the list) with its bounds and an id
// that is never reused (a freed shape's address can come back for a new one).
struct SWorkShape {
    ShapePtr shape;
    RectF bounds;
    uint64_t id;
};

// Why a command changed nothing, when the operator can mend it: one line in the status bar.
// key is of [PATH_STATUS] in the canvas's text file.
void SayWhy(CCanvas* doc, const char* key, const char* fallback) {
    const std::string text = LangText("PATH_STATUS", key, fallback);
    doc->SendToView(NOTICE_STATUS_TEXT, reinterpret_cast<LPARAM>(text.c_str()));
}

constexpr float kPieceFlatnessMm = 0.01f;

// The figures of the shapes' outlines, flattened, each a closed path of its own.
std::vector<GraphicsPath> FlatFigures(const std::vector<const CShape*>& shapes) {
    std::vector<GraphicsPath> out;
    for (const CShape* s : shapes) {
        for (const vl::geom::FlatFigure& f :
             vl::geom::FlattenedFigures(*s->GetPath(), kPieceFlatnessMm, vl::geom::FigureClosing::Flag)) {
            if (f.points.size() < 3) continue;  // encloses nothing
            GraphicsPath figure;
            figure.AddLines(f.points.data(), static_cast<int>(f.points.size()));
            figure.CloseFigure();
            out.push_back(std::move(figure));
        }
    }
    return out;
}

// The filled pieces the figures make under the even-odd rule: figures inside an even number of
// the others are outer outlines (or islands in a hole), the rest are holes.
int FilledPieces(const std::vector<GraphicsPath>& figures) {
    int pieces = 0;
    for (size_t i = 0; i < figures.size(); ++i) {
        const PointF p = figures[i].Points()[0];
        int depth = 0;
        for (size_t j = 0; j < figures.size(); ++j)
            if (j != i && figures[j].IsVisible(p)) ++depth;
        if (depth % 2 == 0) ++pieces;
    }
    return pieces;
}

// A union comes back as the outlines of the united area, every hole an outline of its own. When
// it has fewer filled pieces than a and b together, the two shapes merged (two C shapes into a
// ring): the outlines become one shape, the first of result holding all of them, so the hole
// stays a hole. False (result untouched) when the two did not merge.
bool MergeUnion(const CShape* a, const CShape* b, CShapeList* result) {
    const int n = result->GetCount();
    if (n < 2) return n == 1;
    std::vector<const CShape*> parts;
    for (int i = 0; i < n; ++i) parts.push_back(result->GetShape(i));
    if (FilledPieces(FlatFigures(parts)) >= FilledPieces(FlatFigures({a})) + FilledPieces(FlatFigures({b})))
        return false;
    GraphicsPath all;
    for (const CShape* part : parts) all.AddPath(part->GetPath(), FALSE);
    result->EditShape(0)->SetPath(&all);
    while (result->GetCount() > 1) result->Delete(result->GetCount() - 1);
    return true;
}

}  // namespace

bool CCanvas::IsOnOutputLayer(const CShape* shape) const {
    if (!document_->GetLayers()) return true;  // without a layer set every colour is output
    SLayerParam* layer = document_->GetLayers()->FindByColor(shape->GetColor());
    return layer && layer->OUTPUT;
}

// Joins the selected curves (through Algorithm, when loaded) and closes what is still open
// within the tolerance. The selected shapes are only replaced when something was joined, so an
// operation that joins nothing does not reorder the drawing.
int CCanvas::CloseCurves(double tolerance) {
    CAlgorithmApi* alg = services_.Plugins().algorithm;
    ShapeListPtr clone = document_->GetShapes()->Clone();
    CShapeView selected;  // the clone's selected shapes, read only
    for (int i = 0; i < clone->GetCount(); ++i)
        if (clone->At(i)->IsSelect()) selected.Add(clone->At(i));
    bool changed = false;
    // The indices of clone whose shapes are closed where they can be: the selected ones, or the
    // joined ones that took their place at the end.
    std::vector<int> candidates;
    for (int i = 0; i < clone->GetCount(); ++i)
        if (clone->At(i)->IsSelect()) candidates.push_back(i);
    if (alg && selected->GetCount() > 0) {
        ShapeListPtr joined = NewShapeList();
        alg->JoinPaths(selected.get(), tolerance, joined.get());
        if (joined->GetCount() > 0 && joined->GetCount() < selected->GetCount()) {
            selected = CShapeView();  // before the shapes it shows go
            clone->DeleteSelectedShapes();
            candidates.clear();
            for (int k = 0; k < joined->GetCount(); ++k) candidates.push_back(clone->GetCount() + k);
            clone->Splice(*joined);
            changed = true;
        }
    }
    for (int i : candidates) {
        const CShape* s = clone->At(i);
        if (s->IsSelect() && IsVector(s) && !s->IsClose() && clone->EditShape(i)->Close(tolerance))
            changed = true;
    }
    if (!changed) {
        if (!candidates.empty())
            SayWhy(this, "CLOSE_NOTHING", "No selected open curve closes or joins within the tolerance.");
        return 0;
    }
    document_->CommitShapeList(std::move(clone), FALSE);
    return 1;
}

SGuideLine CCanvas::GetLeadLinePreset() const {
    const CShape* first = document_->GetShapes()->GetFirstSelectedShape();
    return first ? first->GetGuideLine() : SGuideLine();
}

// Every selected vector shape and group (locked or not) takes the lead lines.
int CCanvas::SetLeadLines(const SGuideLine& guide) {
    ShapeListPtr clone = document_->GetShapes()->Clone();
    bool changed = false;
    for (int i = 0; i < clone->GetCount(); ++i) {
        const CShape* peek = clone->At(i);
        int kind = peek->GetShapeType();
        if (!peek->IsSelect() || kind == SHAPE_TYPE_TEXT || kind == SHAPE_TYPE_IMAGE) continue;
        if (SameGuide(peek->GetGuideLine(), guide)) continue;
        clone->EditShape(i)->SetGuideLine(guide);
        changed = true;
    }
    if (!changed) return 0;
    document_->CommitShapeList(std::move(clone), FALSE);
    return 1;
}

// Every shape of the drawing takes part, selected or not; the joined list becomes the document
// when at least two curves were joined into one.
int CCanvas::LinkCurves(double tolerance) {
    CAlgorithmApi* alg = services_.Plugins().algorithm;
    if (!alg) return 0;
    ShapeListPtr result = NewShapeList();
    int rc = alg->JoinPaths(document_->GetShapes(), tolerance, result.get());
    if (rc != 0 || result->GetCount() >= document_->GetShapes()->GetCount()) {
        if (rc == 0) SayWhy(this, "LINK_NOTHING", "No curve ends meet within the tolerance.");
        return 0;
    }
    document_->CommitShapeList(std::move(result), FALSE);
    return 1;
}

// Weld and intersect: the selected vector shapes are combined pair by pair until no pair gives a
// result. A union whose outlines are not fewer filled pieces than the pair (two shapes apart) is
// a pair that does not merge: the scan goes on with the next pair (rescanning it would only give
// the same outlines again, up to the iteration cap); a union with holes is one shape holding
// them. Pairs whose bounds do not touch cannot merge and are not computed, and a pair found not to
// merge is not computed again until one of its shapes changes. The result is committed whenever a
// pair was replaced, also when the count stayed (an intersection in two pieces).
int CCanvas::CombineSelection(bool intersect) {
    CAlgorithmApi* alg = services_.Plugins().algorithm;
    if (!alg) return 0;
    ShapeListPtr clone = document_->GetShapes()->Clone();
    std::vector<int> picked;
    for (int i = 0; i < clone->GetCount(); ++i) {
        const CShape* peek = clone->At(i);
        if (peek->IsSelect() && IsVector(peek)) picked.push_back(i);
    }
    if (picked.size() < 2) {
        SayWhy(this, "TOO_FEW_VECTORS",
               "Select at least two vector shapes; texts, images and groups do not take part.");
        return 0;
    }
    // The picked shapes leave the clone for work (each the caller's own, see Remove), in order;
    // what stays is deselected.
    std::vector<SWorkShape> work(picked.size());
    uint64_t nextId = picked.size();
    for (size_t k = picked.size(); k-- > 0;) {
        ShapePtr s = clone->Remove(picked[k]);
        const RectF bounds = s->GetRect(0);
        work[k] = {std::move(s), bounds, k};
    }
    clone->Select(FALSE);

    constexpr int kMaxIterations = 1000;
    int iterations = 0;
    bool changed = false;
    std::set<std::pair<uint64_t, uint64_t>> known;  // pairs without a result
    ShapeListPtr result = NewShapeList();
    bool scanning = true;
    while (scanning) {
        bool restarted = false;
        for (size_t j = 0; j + 1 < work.size() && !restarted && scanning; ++j) {
            for (size_t k = j + 1; k < work.size(); ++k) {
                std::pair<uint64_t, uint64_t> key(work[j].id, work[k].id);
                if (known.count(key)) continue;
                if (!BoundsTouch(work[j].bounds, work[k].bounds)) {
                    known.insert(key);
                    continue;
                }
                if (intersect)
                    alg->Intersect(work[j].shape.get(), work[k].shape.get(), result.get());
                else
                    alg->Union(work[j].shape.get(), work[k].shape.get(), result.get());
                if (result->GetCount() == 0 ||
                    (!intersect && !MergeUnion(work[j].shape.get(), work[k].shape.get(), result.get()))) {
                    result->DeleteAll();
                    known.insert(key);
                    continue;
                }
                const int n = result->GetCount();
                if (n > 1 && ++iterations > kMaxIterations) {
                    result->DeleteAll();
                    scanning = false;
                    break;
                }
                work.erase(work.begin() + static_cast<std::ptrdiff_t>(k));
                work.erase(work.begin() + static_cast<std::ptrdiff_t>(j));
                std::vector<SWorkShape> made;
                for (int r = 0; r < n; ++r) {
                    ShapePtr s = result->Remove(0);
                    const RectF bounds = s->GetRect(0);
                    made.push_back({std::move(s), bounds, nextId++});
                }
                if (n == 1)
                    work.insert(work.begin(), std::move(made.front()));
                else
                    work.insert(work.end(), std::make_move_iterator(made.begin()),
                                std::make_move_iterator(made.end()));
                changed = true;
                restarted = true;
                break;
            }
        }
        if (!restarted) scanning = false;
    }
    if (!changed) {
        if (intersect)
            SayWhy(this, "INTERSECT_APART", "The selected shapes have no area in common.");
        else
            SayWhy(this, "WELD_APART", "The selected shapes do not overlap: nothing to weld.");
        return 0;
    }
    for (SWorkShape& w : work) {
        w.shape->Select(TRUE);
        clone->Add(std::move(w.shape));
    }
    document_->CommitShapeList(std::move(clone), FALSE);
    return 1;
}

// The one selected vector shape cuts every vector shape of an output layer it meets and leaves
// the drawing itself.
int CCanvas::ClipSelection() {
    CAlgorithmApi* alg = services_.Plugins().algorithm;
    if (!alg) return 0;
    if (document_->GetShapes()->GetSelectedCount(0) != 1 ||
        !IsVector(document_->GetShapes()->GetFirstSelectedShape())) {
        SayWhy(this, "TRIM_ONE_SHAPE", "Select only the one vector shape that trims the others.");
        return 0;
    }
    if (document_->GetShapes()->GetCount() <= 1) {
        SayWhy(this, "TRIM_NO_TARGET", "The selected shape overlaps no vector shape on an output layer.");
        return 0;
    }
    // Read only: the cutter leaves the drawing, each target gives way to its pieces at the end.
    const CShapeList* shapes = document_->GetShapes();
    const int cutterIndex = shapes->GetFirstSelectedIndex();
    const CShape* cutter = shapes->At(cutterIndex);
    std::vector<bool> target(static_cast<size_t>(shapes->GetCount()), false);
    bool any = false;
    for (int i = 0; i < shapes->GetCount(); ++i) {
        const CShape* s = shapes->At(i);
        if (i != cutterIndex && IsVector(s) && IsOnOutputLayer(s) && alg->IsIntersect(s, cutter))
            target[static_cast<size_t>(i)] = any = true;
    }
    if (!any) {
        SayWhy(this, "TRIM_NO_TARGET", "The selected shape overlaps no vector shape on an output layer.");
        return 0;
    }
    ShapeListPtr result = NewShapeList(), cut = NewShapeList();
    for (int i = 0; i < shapes->GetCount(); ++i) {
        if (i == cutterIndex) continue;
        if (!target[static_cast<size_t>(i)]) {
            result->AddShared(shapes->At(i));
            continue;
        }
        ShapeListPtr pieces = NewShapeList();
        alg->Subtract(shapes->At(i), cutter, pieces.get());
        if (pieces->GetCount() > 0)
            cut->Splice(*pieces);
        else
            cut->AddShared(shapes->At(i));
    }
    result->Splice(*cut);
    document_->CommitShapeList(std::move(result), FALSE);
    return 1;
}

// The one selected output shape trims the first vector shape of an output layer it meets; the
// trimming shape stays.
int CCanvas::BridgeSelection() {
    CAlgorithmApi* alg = services_.Plugins().algorithm;
    if (!alg) return 0;
    const CShapeList* shapes = document_->GetShapes();
    const CShape* bridge =
        shapes->GetSelectedCount(0) == 1 ? document_->CollectSelectedShapes()->GetShape(0) : nullptr;
    if (!bridge) {
        SayWhy(this, "BRIDGE_ONE_SHAPE",
               "Select only the one unlocked shape of an output layer that bridges another.");
        return 0;
    }
    int partnerIndex = -1;
    for (int i = 0; i < shapes->GetCount(); ++i) {
        const CShape* s = shapes->At(i);
        if (s == bridge || !IsVector(s) || !IsOnOutputLayer(s)) continue;
        if (alg->IsIntersect(s, bridge)) {
            partnerIndex = i;
            break;
        }
    }
    if (partnerIndex < 0) {
        SayWhy(this, "BRIDGE_NO_PARTNER", "The selected shape meets no vector shape on an output layer.");
        return 0;
    }
    ShapeListPtr pieces = NewShapeList();
    alg->Trim(shapes->At(partnerIndex), bridge, pieces.get());
    if (pieces->GetCount() == 0) {
        SayWhy(this, "BRIDGE_NO_CROSSING",
               "The selected shape does not cross the outline of the shape it meets.");
        return 0;
    }
    ShapeListPtr clone = shapes->Clone();
    clone->Delete(partnerIndex);
    clone->Splice(*pieces);
    document_->CommitShapeList(std::move(clone), FALSE);
    return 1;
}

// ---- command handlers: the dialog first, then the operation with its answer ----

void CCanvas::CmdCloseCurves() {
    double tolerance = 1.0;
    if (services_.Ui().AskOneValue(this, ONE_PARAM_GRAPHIC_CLOSE, tolerance)) CloseCurves(tolerance);
}

void CCanvas::CmdGuideLine() {
    SGuideLine guide = GetLeadLinePreset();
    if (services_.Ui().AskLeadLines(this, guide)) SetLeadLines(guide);
}

void CCanvas::CmdParallel(EOffsetDialog dialog) {
    if (document_->GetStats().selVectors <= 0) return;
    if (services_.Ui().RunOffset(this, dialog == EOffsetDialog::OneShape)) viewport_.Redraw();
}

void CCanvas::CmdLinkCurves() {
    if (!services_.Plugins().algorithm) return;
    double tolerance = 0.0;
    if (services_.Ui().AskOneValue(this, ONE_PARAM_GRAPHIC_LINK, tolerance)) LinkCurves(tolerance);
}

void CCanvas::CmdCombine(ECombine how) {
    CombineSelection(how == ECombine::Intersect);
}

void CCanvas::CmdClip() {
    ClipSelection();
}

void CCanvas::CmdBridge() {
    BridgeSelection();
}

}  // namespace canvas

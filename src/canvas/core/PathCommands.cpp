// Path operation commands: closing and joining curves, lead lines, the offset dialogs, weld,
// intersect, clip and bridge. The geometry is Algorithm's; here the shapes are chosen, the
// operations called and their results put into a clone of the document, committed as one undo
// step. A command that changes nothing discards its clone and leaves the history alone.
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "interfaces/AlgorithmApi.h"
#include "interfaces/PassBookApi.h"
#include "outside/shape/Shape.h"

namespace canvas {

namespace {

void FreeList(CShapeList* list) {
    if (!list) return;
    list->DeleteAll();
    CShapeList::Release(list);
}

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

// One shape of the weld or intersect work list with its bounds and an id that is never reused
// (a freed shape's address can come back for a new one).
struct SWorkShape {
    CShape* shape;
    RectF bounds;
    uint64_t id;
};

}  // namespace

bool CCanvas::IsOnOutputLayer(const CShape* shape) const {
    if (!layers_) return true;  // without a layer set every colour is output
    SLayerParam* layer = layers_->FindByColor(shape->GetColor());
    return layer && layer->OUTPUT;
}

// Joins the selected curves (through Algorithm, when loaded) and closes what is still open
// within the tolerance. The selected shapes are only replaced when something was joined, so an
// operation that joins nothing does not reorder the drawing.
int CCanvas::CloseCurves(double tolerance) {
    CAlgorithmApi* alg = Module().plugins.algorithm;
    CShapeList* clone = shapes_->Clone();
    CShapeList* work = CShapeList::New();
    clone->GetSelectedShapes(work);
    bool changed = false;
    if (alg && work->GetCount() > 0) {
        CShapeList* joined = CShapeList::New();
        alg->JoinPaths(work, tolerance, joined);
        if (joined->GetCount() > 0 && joined->GetCount() < work->GetCount()) {
            clone->DeleteSelectedShapes();
            clone->AddTail(joined);
            work->RemoveAll();
            work->AddTail(joined);
            joined->RemoveAll();
            changed = true;
        }
        FreeList(joined);
    }
    for (int i = 0; i < work->GetCount(); ++i) {
        CShape* s = work->GetShape(i);
        if (s->IsSelect() && IsVector(s) && !s->IsClose() && s->Close(tolerance)) changed = true;
    }
    work->RemoveAll();
    CShapeList::Release(work);
    if (!changed) {
        FreeList(clone);
        return 0;
    }
    CommitShapeList(clone, FALSE);
    return 1;
}

SGuideLine CCanvas::GetLeadLinePreset() const {
    CShape* first = shapes_->GetFirstSelectedShape();
    return first ? first->GetGuideLine() : SGuideLine();
}

// Every selected vector shape and group (locked or not) takes the lead lines.
int CCanvas::SetLeadLines(const SGuideLine& guide) {
    CShapeList* clone = shapes_->Clone();
    bool changed = false;
    for (int i = 0; i < clone->GetCount(); ++i) {
        CShape* s = clone->GetShape(i);
        int kind = s->GetShapeType();
        if (!s->IsSelect() || kind == SHAPE_TYPE_TEXT || kind == SHAPE_TYPE_IMAGE) continue;
        if (SameGuide(s->GetGuideLine(), guide)) continue;
        s->SetGuideLine(guide);
        changed = true;
    }
    if (!changed) {
        FreeList(clone);
        return 0;
    }
    CommitShapeList(clone, FALSE);
    return 1;
}

// Every shape of the drawing takes part, selected or not; the joined list becomes the document
// when at least two curves were joined into one.
int CCanvas::LinkCurves(double tolerance) {
    CAlgorithmApi* alg = Module().plugins.algorithm;
    if (!alg) return 0;
    CShapeList* clone = shapes_->Clone();
    CShapeList* result = CShapeList::New();
    int rc = alg->JoinPaths(clone, tolerance, result);
    int before = clone->GetCount();
    FreeList(clone);
    if (rc != 0 || result->GetCount() >= before) {
        FreeList(result);
        return 0;
    }
    CommitShapeList(result, FALSE);
    return 1;
}

// Weld and intersect: the selected vector shapes are combined pair by pair until no pair gives a
// result. A union that comes back as two or more outlines is a pair that does not merge: the scan
// goes on with the next pair (rescanning it would only give the same two outlines again, up to
// the iteration cap). Pairs whose bounds do not touch cannot merge and are not computed, and a
// pair found not to merge is not computed again until one of its shapes changes.
int CCanvas::CombineSelection(bool intersect) {
    CAlgorithmApi* alg = Module().plugins.algorithm;
    if (!alg) return 0;
    CShapeList* clone = shapes_->Clone();
    std::vector<SWorkShape> work;
    uint64_t nextId = 0;
    for (int i = 0; i < clone->GetCount(); ++i) {
        CShape* s = clone->GetShape(i);
        if (s->IsSelect() && IsVector(s)) work.push_back({s, s->GetRect(0), nextId++});
    }
    if (work.size() < 2) {
        FreeList(clone);
        return 0;
    }
    clone->Select(FALSE);
    for (SWorkShape& w : work) w.shape->Select(TRUE);
    clone->RemoveSelectedShapes();
    const size_t startCount = work.size();

    constexpr int kMaxIterations = 1000;
    int iterations = 0;
    std::set<std::pair<uint64_t, uint64_t>> known;  // pairs without a result
    CShapeList* result = CShapeList::New();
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
                    alg->Intersect(work[j].shape, work[k].shape, result);
                else
                    alg->Union(work[j].shape, work[k].shape, result);
                const int n = result->GetCount();
                if (n == 0 || (n > 1 && !intersect)) {
                    result->DeleteAll();
                    known.insert(key);
                    continue;
                }
                if (n > 1 && ++iterations > kMaxIterations) {
                    result->DeleteAll();
                    scanning = false;
                    break;
                }
                CShape::Release(work[k].shape);
                CShape::Release(work[j].shape);
                work.erase(work.begin() + static_cast<std::ptrdiff_t>(k));
                work.erase(work.begin() + static_cast<std::ptrdiff_t>(j));
                std::vector<SWorkShape> made;
                for (int r = 0; r < n; ++r) {
                    CShape* s = result->GetShape(r);
                    made.push_back({s, s->GetRect(0), nextId++});
                }
                result->RemoveAll();
                if (n == 1)
                    work.insert(work.begin(), made.front());
                else
                    work.insert(work.end(), made.begin(), made.end());
                restarted = true;
                break;
            }
        }
        if (!restarted) scanning = false;
    }
    CShapeList::Release(result);

    if (work.size() == startCount) {
        for (SWorkShape& w : work) CShape::Release(w.shape);
        FreeList(clone);
        return 0;
    }
    for (SWorkShape& w : work) {
        w.shape->Select(TRUE);
        clone->AddTail(w.shape);
    }
    CommitShapeList(clone, FALSE);
    return 1;
}

// The one selected vector shape cuts every vector shape of an output layer it meets and leaves
// the drawing itself.
int CCanvas::ClipSelection() {
    CAlgorithmApi* alg = Module().plugins.algorithm;
    if (!alg || shapes_->GetSelectedCount(0) != 1 || shapes_->GetCount() <= 1) return 0;
    CShapeList* clone = shapes_->Clone();
    CShape* cutter = clone->GetFirstSelectedShape();
    if (!IsVector(cutter)) {
        FreeList(clone);
        return 0;
    }
    clone->Remove(cutter);
    std::vector<CShape*> targets;
    for (int i = 0; i < clone->GetCount(); ++i) {
        CShape* s = clone->GetShape(i);
        if (IsVector(s) && IsOnOutputLayer(s) && alg->IsIntersect(s, cutter)) targets.push_back(s);
    }
    if (targets.empty()) {
        CShape::Release(cutter);
        FreeList(clone);
        return 0;
    }
    for (CShape* t : targets) clone->Remove(t);
    for (CShape* t : targets) {
        CShapeList* pieces = CShapeList::New();
        alg->Subtract(t, cutter, pieces);
        if (pieces->GetCount() > 0)
            clone->AddTail(pieces);
        else
            clone->AddTail(t->Clone());
        pieces->RemoveAll();
        CShapeList::Release(pieces);
        CShape::Release(t);
    }
    CShape::Release(cutter);
    CommitShapeList(clone, FALSE);
    return 1;
}

// The one selected output shape trims the first vector shape of an output layer it meets; the
// trimming shape stays.
int CCanvas::BridgeSelection() {
    CAlgorithmApi* alg = Module().plugins.algorithm;
    if (!alg || shapes_->GetSelectedCount(0) != 1) return 0;
    CShape* bridge = CollectSelectedShapes()->GetShape(0);
    if (!bridge) return 0;
    int partnerIndex = -1;
    for (int i = 0; i < shapes_->GetCount(); ++i) {
        CShape* s = shapes_->GetShape(i);
        if (s == bridge || !IsVector(s) || !IsOnOutputLayer(s)) continue;
        if (alg->IsIntersect(s, bridge)) {
            partnerIndex = i;
            break;
        }
    }
    if (partnerIndex < 0) return 0;
    CShapeList* clone = shapes_->Clone();
    CShape* bridgeCopy = clone->GetShape(shapes_->FindShape(bridge));
    CShape* partnerCopy = clone->GetShape(partnerIndex);
    CShapeList* pieces = CShapeList::New();
    alg->Trim(partnerCopy, bridgeCopy, pieces);
    if (pieces->GetCount() == 0) {
        CShapeList::Release(pieces);
        FreeList(clone);
        return 0;
    }
    clone->Delete(partnerCopy);
    clone->AddTail(pieces);
    pieces->RemoveAll();
    CShapeList::Release(pieces);
    CommitShapeList(clone, FALSE);
    return 1;
}

// ---- command handlers: the dialog first, then the operation with its answer ----

void CCanvas::CmdCloseCurves(void*) {
    double tolerance = 1.0;
    if (CanvasUi().AskOneValue(this, ONE_PARAM_GRAPHIC_CLOSE, tolerance)) CloseCurves(tolerance);
}

void CCanvas::CmdGuideLine(void*) {
    SGuideLine guide = GetLeadLinePreset();
    if (CanvasUi().AskLeadLines(this, guide)) SetLeadLines(guide);
}

void CCanvas::CmdParallel(void*) {
    if (stats_.selVectors <= 0) return;
    if (CanvasUi().RunOffset(this, currentCmd_ == CANVAS_CMD_PARALLEL_EX)) Redraw();
}

void CCanvas::CmdLinkCurves(void*) {
    if (!Module().plugins.algorithm) return;
    double tolerance = 0.0;
    if (CanvasUi().AskOneValue(this, ONE_PARAM_GRAPHIC_LINK, tolerance)) LinkCurves(tolerance);
}

void CCanvas::CmdWeld(void*) {
    CombineSelection(currentCmd_ == CANVAS_CMD_INTERSECT);
}

void CCanvas::CmdClip(void*) {
    ClipSelection();
}

void CCanvas::CmdBridge(void*) {
    BridgeSelection();
}

}  // namespace canvas

// The document's content and its commit, undo and redo, layer synchronisation and statistics.
#include "canvas/core/document/Document.h"

#include <utility>

#include "canvas/core/document/UndoHistory.h"
#include "interfaces/JobForgeApi.h"
#include "interfaces/PassBookApi.h"
#include "outside/shape/Shape.h"
#include "platform/WorkMeter.h"

namespace canvas {

CDocument::CDocument(IDocumentListener& listener, CPassBookOwner* layerOwner, CPassBookModuleApi* passBook)
    : listener_(listener), history_(std::make_unique<CUndoHistory>(NewShapeList())), passBook_(passBook) {
    shapes_ = history_->Current();
    if (passBook_) layers_ = passBook_->NewPassBook(layerOwner);
}

CDocument::~CDocument() {
    history_.reset();  // owns every list, the document's included
    shapes_ = nullptr;
    if (layers_ && passBook_) passBook_->DeletePassBook(layers_);
    layers_ = nullptr;
}

SLayerParam* CDocument::LayerOf(COLORREF colour) const {
    return layers_ ? layers_->FindByColor(colour) : nullptr;
}

void CDocument::MoveBlackLayerLast() {
    if (!layers_) return;
    SLayerParam* black = layers_->FindByColor(0x000000);
    if (!black) return;
    int index = layers_->IndexOf(black);
    int count = layers_->GetCount();
    if (index >= 0) layers_->MoveLayer(index, count - 1);
}

void CDocument::CommitShapeList(ShapeListPtr list, BOOL moveBlackLast) {
    CommitAndRepaint(std::move(list), moveBlackLast, false);
}

void CDocument::CommitShapeListRepaintLater(ShapeListPtr list, BOOL moveBlackLast) {
    CommitAndRepaint(std::move(list), moveBlackLast, true);
}

void CDocument::CommitAndRepaint(ShapeListPtr list, BOOL moveBlackLast, bool later) {
    if (!list) return;
    CommitWithoutRepaint(std::move(list), moveBlackLast);
    listener_.OnDocumentRepaint(later);
}

void CDocument::CommitWithoutRepaint(ShapeListPtr list, BOOL moveBlackLast) {
    history_->Push(std::move(list));
    TakeCurrentEntry(moveBlackLast);
}

void CDocument::CommitMove(ShapeListPtr list, const std::vector<int>& moved) {
    if (!list) return;
    CommitWithoutRepaint(std::move(list), FALSE);
    history_->StartMoveRun(moved);
    moveRunEdits_ = EditCount();
}

int CDocument::MoveInPlace(const std::vector<SMoveStep>& moves) {
    if (moves.empty() || !history_->InMoveRun()) return 0;
    const bool checked = runChecked_ == EditCount();
    // A frame painted on a worker shares the shapes: it stops first.
    listener_.OnDocumentEditingInPlace();
    double dx = 0.0, dy = 0.0;
    bool stepped = false;
    for (const SMoveStep& m : moves) {
        history_->AddMove(m.dx, m.dy, m.newStep);
        // Another step is the document's: the same list, whose counts a move keeps.
        if (m.newStep) ++revision_;
        stepped = stepped || m.newStep;
        dx += m.dx;
        dy += m.dy;
    }
    const int moved = history_->MoveRun(dx, dy);
    if (!stepped) ++inPlaceEdits_;
    moveRunEdits_ = EditCount();
    // A move changes no selection.
    if (checked) runChecked_ = EditCount();
    if (stepped) {
        shapes_ = history_->Current();
        listener_.OnDocumentListReplaced();
    }
    return moved;
}

void CDocument::SyncLayers(BOOL moveBlackLast) {
    if (!layers_) return;
    // The layers only read the shapes' colours: no copy of the drawing, and a list without
    // groups is read as it is.
    bool grouped = false;
    for (int i = 0; i < shapes_->GetCount() && !grouped; ++i)
        grouped = shapes_->At(i)->GetShapeType() == SHAPE_TYPE_GROUP;
    if (grouped)
        layers_->SyncWithShapes(ShapesFlat(shapes_).get());
    else
        layers_->SyncWithShapes(shapes_);
    if (moveBlackLast) {
        MoveBlackLayerLast();
        layers_->Activate();
    }
}

void CDocument::ApplyCurrentEntry() {
    TakeCurrentEntry(FALSE);
    listener_.OnDocumentRepaint(false);
}

void CDocument::TakeCurrentEntry(BOOL moveBlackLast) {
    shapes_ = history_->Current();
    ++revision_;
    SyncLayers(moveBlackLast);
    UpdateCounts();
    listener_.OnDocumentListReplaced();
}

void CDocument::ReplaceCurrentContent(ShapeListPtr shapes) {
    if (!shapes) return;
    history_->LeaveMoveRun();
    shapes_ = history_->Current();
    shapes_->DeleteAll();
    shapes_->Splice(*shapes);
    ++revision_;
}

int CDocument::Undo() {
    return Step(false);
}

int CDocument::Redo() {
    return Step(true);
}

int CDocument::Step(bool redo) {
    // A step within a run of moves moves the shapes of the document's list in place.
    if (history_->StepMovesInPlace(redo)) listener_.OnDocumentEditingInPlace();
    if (!(redo ? history_->StepForward() : history_->StepBack())) return 0;
    // One repaint, once the tool has taken the step too.
    TakeCurrentEntry(FALSE);
    // A move after the step goes on with the run it landed in.
    moveRunEdits_ = EditCount();
    listener_.OnDocumentStepped(redo);
    listener_.OnDocumentRepaint(false);
    return 1;
}

void CDocument::ClearHistory() {
    history_->Clear();
    listener_.OnDocumentHistoryCleared();
}

void CDocument::TruncateRedo() {
    history_->TruncateRedo();
}

CShapeView CDocument::CollectSelectedShapes() const {
    CShapeView out;
    for (int i = 0; i < shapes_->GetCount(); ++i) {
        const CShape* s = shapes_->At(i);
        if (!s->IsSelect() || s->IsLock()) continue;
        bool take = true;  // groups, and every colour without a layer set
        if (s->GetShapeType() != SHAPE_TYPE_GROUP && layers_) {
            SLayerParam* layer = layers_->FindByColor(s->GetColor());
            take = layer && layer->OUTPUT;
        }
        if (take) out.Add(s);
    }
    return out;
}

void CDocument::RemoveHiddenLayerShapes(CShapeList* list) const {
    if (!list || !layers_) return;
    for (int i = list->GetCount() - 1; i >= 0; --i) {
        SLayerParam* layer = layers_->FindByColor(list->At(i)->GetColor());
        // Delete: a list that owns its shapes lets go of them, one that shares them only drops its
        // hold (a Remove would leave the shape with nobody to free it).
        if (layer && !layer->OUTPUT) list->Delete(i);
    }
}

void CDocument::UpdateCounts() {
    listener_.OnDocumentCounting();
    // Shapes are read without copies of shared ones; only a shape whose flag changes is copied.
    stats_ = SCanvasStats{};
    stats_.total = shapes_->GetCount();
    for (int i = 0; i < shapes_->GetCount(); ++i) {
        const CShape* s = shapes_->At(i);
        int kind = s->GetShapeType();
        bool sel = s->IsSelect();
        bool lock = s->IsLock();
        if (kind == SHAPE_TYPE_GROUP) {
            // A selected unlocked group whose own colour's layer is hidden is deselected.
            if (sel && !lock) {
                SLayerParam* layer = LayerOf(s->GetColor());
                if (layer && !layer->OUTPUT) {
                    shapes_->EditShape(i)->Select(FALSE);
                    sel = false;
                }
            }
            ++stats_.groups;
            if (sel) {
                ++stats_.selected;
                if (lock)
                    ++stats_.selLocked;
                else
                    ++stats_.selGroups;
            } else if (lock) {
                ++stats_.locked;
            }
            continue;
        }
        if (layers_) {
            SLayerParam* layer = layers_->FindByColor(s->GetColor());
            if (!layer) continue;
            if (!layer->OUTPUT) {
                if (sel) shapes_->EditShape(i)->Select(FALSE);  // a hidden layer's shapes are never selected
                sel = false;
            }
        }
        if (lock) ++stats_.locked;
        if (sel) {
            ++stats_.selected;
            if (lock) ++stats_.selLocked;
        }
        bool selUnlocked = sel && !lock;
        switch (kind) {
            case SHAPE_TYPE_IMAGE:
                ++stats_.images;
                if (selUnlocked) ++stats_.selImages;
                break;
            case SHAPE_TYPE_VECTOR:
                ++stats_.vectors;
                if (selUnlocked) ++stats_.selVectors;
                break;
            case SHAPE_TYPE_TEXT:
                ++stats_.texts;
                if (selUnlocked) ++stats_.selTexts;
                break;
            default:
                break;
        }
    }
    listener_.OnDocumentCounted();
}

void CDocument::AddShapeAndCommit(ShapePtr shape) {
    if (!shape) return;
    ShapeListPtr clone = shapes_->Clone();
    clone->Select(FALSE);
    shape->Select(TRUE);
    clone->Add(std::move(shape));
    CommitShapeList(std::move(clone), FALSE);
}

ShapeListPtr CloneShapesFlat(const CShapeList* list) {
    ShapeListPtr out = NewShapeList();
    if (!list) return out;
    for (int i = 0; i < list->GetCount(); ++i) {
        const CShape* s = list->At(i);
        if (s->GetShapeType() == SHAPE_TYPE_GROUP) {
            ShapeListPtr inner = CloneShapesFlat(static_cast<const CShapeGroup*>(s)->GetShapeList());
            out->Splice(*inner);
        } else {
            out->AddShared(s);  // copied when either side changes it
        }
    }
    return out;
}

namespace {

void AddFlat(const CShapeList* list, CShapeView& out) {
    for (int i = 0; i < list->GetCount(); ++i) {
        const CShape* s = list->At(i);
        if (s->GetShapeType() == SHAPE_TYPE_GROUP)
            AddFlat(static_cast<const CShapeGroup*>(s)->GetShapeList(), out);
        else
            out.Add(s);
    }
}

}  // namespace

CShapeView ShapesFlat(const CShapeList* list) {
    CShapeView out;
    if (list) AddFlat(list, out);
    return out;
}

void DeleteShapes(CShapeList* list, const std::vector<char>& drop) {
    if (!list) return;
    // The kept shapes go to the front in their order, then the others are freed from the end, the
    // last first: freed each from its place, every one moved all the shapes after it.
    const int count = list->GetCount();
    std::vector<int> order;
    order.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        if (!drop[static_cast<size_t>(i)]) order.push_back(i);
    const int kept = static_cast<int>(order.size());
    if (kept < count) {
        for (int i = 0; i < count; ++i)
            if (drop[static_cast<size_t>(i)]) order.push_back(i);
        list->Reorder(order);
        while (list->GetCount() > kept) list->Delete(list->GetCount() - 1);
    }
    vl::work::Charge(2 * static_cast<size_t>(count));
}

void DropDegenerateShapes(CShapeList* list) {
    if (!list) return;
    std::vector<char> drop(static_cast<size_t>(list->GetCount()), 0);
    for (int i = list->GetCount() - 1; i >= 0; --i)
        drop[static_cast<size_t>(i)] = list->At(i)->GetPointCount() < 2;
    DeleteShapes(list, drop);
}

ShapeListPtr ReadProjectShapes(CJobForgeApi& jobForge, const char* path, CPassBookApi* layers) {
    ShapeListPtr loaded = NewShapeList();
    if (!path || jobForge.LoadProject(path, loaded.get(), layers) != 0) return nullptr;
    DropDegenerateShapes(loaded.get());
    return loaded;
}

}  // namespace canvas

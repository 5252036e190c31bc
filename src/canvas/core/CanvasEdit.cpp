// Edit commit, undo and redo, the process-wide clipboard, the colour and layer commands and the
// statistics the enable rules and the commands read.
#include <memory>
#include <utility>

#include "Canvas.h"
#include "CanvasModule.h"
#include "Tool.h"
#include "UndoHistory.h"
#include "canvas/core/CanvasUi.h"
#include "outside/shape/Shape.h"

namespace canvas {

// Null when no layer set is loaded or the colour has no layer.
SLayerParam* CCanvas::LayerOf(COLORREF colour) const {
    return layers_ ? layers_->FindByColor(colour) : nullptr;
}

ShapeListPtr CCanvas::FlatClone() const {
    return CloneShapesFlat(shapes_);
}

// Moves the layer whose colour is 0x000000 to the last index; for example, black at index 1 of 5
// layers goes to index 4. Without a layer set, or without a black layer, nothing changes.
void CCanvas::MoveBlackLayerLast() {
    if (!layers_) return;
    SLayerParam* black = layers_->FindByColor(0x000000);
    if (!black) return;
    int index = layers_->IndexOf(black);
    int count = layers_->GetCount();
    if (index >= 0) layers_->MoveLayer(index, count - 1);
}

// Takes ownership of the list; a null list is ignored and nothing is pushed. The view is redrawn
// at once.
void CCanvas::CommitShapeList(ShapeListPtr list, BOOL moveBlackLast) {
    if (!list) return;
    CommitWithoutRepaint(std::move(list), moveBlackLast);
    viewport_.Redraw();
}

// Same commit, but a view is only invalidated so it repaints on its own pass. Without a view, the
// document redraws directly.
void CCanvas::CommitShapeListRepaintLater(ShapeListPtr list, BOOL moveBlackLast) {
    if (!list) return;
    CommitWithoutRepaint(std::move(list), moveBlackLast);
    if (ICanvasView* view = viewport_.GetView())
        view->Invalidate(false);
    else
        viewport_.Redraw();
}

// The history keeps the list, and the entry it returns becomes the document's shapes. Layers are
// synced before UpdateCounts because counting reads each layer's OUTPUT flag to deselect and skip
// shapes.
void CCanvas::CommitWithoutRepaint(ShapeListPtr list, BOOL moveBlackLast) {
    shapes_ = history_->Push(std::move(list));
    SyncLayers(moveBlackLast);
    UpdateCounts();
    NotifyToolListChanged();
    PostToView(NOTICE_DOC_CHANGED);
}

void CCanvas::SyncLayers(BOOL moveBlackLast) {
    if (!layers_) return;
    // The layers only read the shapes' colours: no copy of the drawing.
    layers_->SyncWithShapes(ShapesFlat(shapes_).get());
    // Only with moveBlackLast is the layer set also activated after the reorder.
    if (moveBlackLast) {
        MoveBlackLayerLast();
        layers_->Activate();
    }
}

// Runs the same steps as a commit without pushing anything, for the entry undo or redo has moved
// to.
void CCanvas::ApplyCurrentEntry() {
    shapes_ = history_->Current();
    SyncLayers(FALSE);
    UpdateCounts();
    NotifyToolListChanged();
    PostToView(NOTICE_DOC_CHANGED);
    viewport_.Redraw();
}

void CCanvas::NotifyToolListChanged() {
    // A prepared move refers to the old list, so it is dropped before the tool hears of the
    // change.
    DropPreparedMove();
    if (tool_) tool_->OnShapeListChanged();
}

// Returns 0 when there is nothing to step back to. ApplyCurrentEntry already redraws; the tool's
// OnUndo then runs, and the second redraw shows whatever the tool changed.
int CCanvas::Undo() {
    if (!history_->StepBack()) return 0;
    ApplyCurrentEntry();
    if (tool_) tool_->OnUndo();
    viewport_.Redraw();
    return 1;
}

int CCanvas::Redo() {
    if (!history_->StepForward()) return 0;
    ApplyCurrentEntry();
    if (tool_) tool_->OnRedo();
    viewport_.Redraw();
    return 1;
}

void CCanvas::ClearHistory() {
    history_->Clear();
}

void CCanvas::TruncateRedo() {
    history_->TruncateRedo();
}

// Takes only selected, unlocked shapes. A non-group shape is taken only when its colour has a
// layer with OUTPUT set, so a colour with no layer is left out; groups are always taken, and
// without a layer set every candidate is taken.
ShapeRefListPtr CCanvas::CollectSelectedShapes() {
    ShapeRefListPtr out = NewShapeRefList();
    for (int i = 0; i < shapes_->GetCount(); ++i) {
        const CShape* s = shapes_->At(i);
        if (!s->IsSelect() || s->IsLock()) continue;
        bool take = true;  // groups, and every colour without a layer set
        if (s->GetShapeType() != SHAPE_TYPE_GROUP && layers_) {
            SLayerParam* layer = layers_->FindByColor(s->GetColor());
            take = layer && layer->OUTPUT;
        }
        if (take) out->AddTail(shapes_->GetShape(i));  // the document's own, for changing
    }
    return out;
}

void CCanvas::RemoveHiddenLayerShapes(CShapeList* list) {
    if (!list || !layers_) return;
    // Runs from the end so removing index i does not shift shapes not yet visited. Shapes whose
    // colour has no layer are kept.
    for (int i = list->GetCount() - 1; i >= 0; --i) {
        // Read through At: a shape the list shares with the document is not copied to be looked at.
        SLayerParam* layer = layers_->FindByColor(list->At(i)->GetColor());
        if (layer && !layer->OUTPUT) list->Remove(i);
    }
}

// Without a layer set (PassBook missing) every shape counts as on a shown layer, so the document
// stays editable.
void CCanvas::UpdateCounts() {
    // Recounts everything in one pass from zeroed statistics. A prepared move and the snap shapes
    // depend on the old list, so both are dropped first.
    DropPreparedMove();
    InvalidateSnapShapes();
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
                    // GetShape, not At, because clearing the flag needs a writable shape.
                    shapes_->GetShape(i)->Select(FALSE);
                    sel = false;
                }
            }
            // Groups feed only the group counters, never images, vectors or texts. A selected
            // locked group counts in selected and selLocked but not in selGroups, and locked
            // counts only unselected locked groups.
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
            // With a layer set, a shape whose colour has no layer counts only in total: it skips
            // the locked, selected and per-kind counters.
            if (!layer) continue;
            if (!layer->OUTPUT) {
                if (sel) shapes_->GetShape(i)->Select(FALSE);  // a hidden layer's shapes are never selected
                sel = false;
            }
        }
        // Unlike groups, every locked non-group shape counts here, selected or not.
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
    // Posted after the pass, so the view reads the finished statistics.
    PostToView(NOTICE_SELECTION_CHANGED);
}

SCommandState CCanvas::GetCommandState() const {
    SCommandState s;
    s.N = stats_.total;
    s.Vt = stats_.vectors;
    // S leaves out locked selected shapes: 4 selected with 1 locked gives 3.
    s.S = stats_.selected - stats_.selLocked;
    s.V = stats_.selVectors;
    s.T = stats_.selTexts;
    s.I = stats_.selImages;
    s.G = stats_.selGroups;
    s.L = stats_.selLocked;
    CShape* first = shapes_->GetFirstSelectedShape();
    // Index of the first selected shape, or -1 when nothing is selected.
    s.first = first ? shapes_->FindShape(first) : -1;
    s.firstIsImage = first && first->GetShapeType() == SHAPE_TYPE_IMAGE;
    s.hasHistory = history_ != nullptr;
    s.undoPosition = history_ ? history_->Position() : 0;
    s.historyLength = history_ ? history_->Length() : 0;
    const CShapeList* clip = Module().Clipboard();
    // A module without a clipboard counts as an empty clipboard.
    s.clipboardEmpty = !clip || clip->GetCount() == 0;
    s.manualOrder = settings_.shared.orderMan != 0;
    return s;
}

// Everything already in the document is deselected, so after the commit only the new shape is
// selected. release hands its ownership to the clone.
void CCanvas::AddShapeAndCommit(ShapePtr shape) {
    if (!shape) return;
    ShapeListPtr clone(shapes_->Clone());
    clone->Select(FALSE);
    shape->Select(TRUE);
    clone->AddTail(shape.release());
    CommitShapeList(std::move(clone), FALSE);
}

void CCanvas::CopySelection() {
    CanvasModule& m = Module();
    CShapeList* clipboard = m.Clipboard();
    if (!clipboard) return;
    // Recording the source lets Paste offset a paste into the same document and copy layers into
    // another one.
    m.SetClipboardSource(this);
    clipboard->DeleteAll();
    for (int i = 0; i < shapes_->GetCount(); ++i) {
        const CShape* s = shapes_->At(i);
        // Every selected shape is copied, locked ones included, unlike CollectSelectedShapes.
        if (s->IsSelect()) clipboard->AddTail(s->Clone());
    }
}

int CCanvas::Paste() {
    CanvasModule& m = Module();
    const CShapeList* clipboard = m.Clipboard();
    if (!clipboard || clipboard->GetCount() == 0) return 0;
    ShapeListPtr pasted(clipboard->Clone());
    if (m.ClipboardSource() == this) {
        RectF r = pasted->GetRect(0);
        // Pasting into the copy's own document shifts the copy by its bounding size; for example,
        // bounds 30 wide and 20 high move it 30 in x and 20 in y, so it does not cover the
        // originals.
        pasted->Offset(r.Width, r.Height);
    } else if (m.ClipboardSource() && layers_) {
        // The target takes the source's parameters for colours it has no layer for. A source
        // that was closed is forgotten (ClipboardSource() null): its layers are gone with it.
        CPassBookApi* from = m.ClipboardSource()->GetLayers();
        int count = from ? from->GetCount() : 0;
        for (int i = 0; i < count; ++i) {
            SLayerParam* src = from->GetAt(static_cast<unsigned>(i));
            // A layer is copied only when the pasted shapes use its colour and the target has no
            // layer for that colour.
            if (!src || !pasted->FindColor(src->COLOR) || layers_->FindByColor(src->COLOR)) continue;
            auto* copy = new SLayerParam(*src);
            // When AddLayer returns something other than the copy, the set did not keep it, so the
            // copy is freed here.
            if (layers_->AddLayer(copy) != copy) delete copy;
        }
    }
    ShapeListPtr doc(shapes_->Clone());
    doc->Select(FALSE);
    pasted->Select(TRUE);
    doc->AddTail(pasted.get());
    // Without this, pasted's destructor would delete the shapes that doc now holds.
    pasted->RemoveAll();  // its shapes now belong to doc
    // TRUE moves the black layer last and activates the layers after the new colours arrive.
    CommitShapeList(std::move(doc), TRUE);
    if (layers_) layers_->Activate();
    return 1;
}

// Recolours every selected non-image shape, locked ones included. Returns 0 and commits nothing
// when no shape qualified.
int CCanvas::SetSelectionColor(COLORREF colour) {
    ShapeListPtr clone(shapes_->Clone());
    int changed = 0;
    for (int i = 0; i < clone->GetCount(); ++i) {
        CShape* s = clone->GetShape(i);
        if (s->IsSelect() && s->GetShapeType() != SHAPE_TYPE_IMAGE) {
            s->SetColor(colour);
            ++changed;
        }
    }
    if (!changed) return 0;
    CommitShapeList(std::move(clone), FALSE);
    return 1;
}

void CCanvas::SetSelectionLayer(int index) {
    CanvasModule& m = Module();
    // 0..19 pick a palette entry and 20 opens the colour chooser; any other index is ignored.
    if (index < 0 || index > 20) return;
    if (shapes_->GetSelectedCount(0) == 0) {
        // With nothing selected, a palette index only changes the drawing colour, and index 20
        // does nothing.
        if (index < 20 && layers_) {
            const COLORREF pen = layers_->GetDefaultColor(index);
            m.ChangeSettings([pen](SSharedSettings& s) { s.drawColor = pen; });
        }
        return;
    }
    COLORREF colour = 0;
    if (index == 20) {
        if (!CanvasUi().ChooseColour(colour)) return;
    } else {
        if (!layers_) return;  // the palette belongs to the layer plug-in
        colour = layers_->GetDefaultColor(index);
        // The drawing colour changes as soon as a palette entry is chosen, even if the checks
        // below later refuse to recolour.
        m.ChangeSettings([colour](SSharedSettings& s) { s.drawColor = colour; });
    }
    int selected = 0, images = 0;
    for (int i = 0; i < shapes_->GetCount(); ++i) {
        const CShape* peek = shapes_->At(i);  // read first: a shared shape is copied only when changed
        if (!peek->IsSelect()) continue;
        CShape* s = shapes_->GetShape(i);
        ++selected;
        if (!s->IsLock() && s->GetShapeType() == SHAPE_TYPE_IMAGE) ++images;
    }
    // Locked images count as selected but not as images. For example, 2 unlocked images with 1
    // locked vector gives 2 of 3, so this check passes; the commit below is still skipped because
    // the locked vector is not recoloured.
    if (images == selected) {
        m.LogWarning("图像不能设置为图形图层！", __LINE__);
        return;
    }
    if (images > 0) {
        m.LogWarning("选中对象中包含图像与图形，只修改图形的颜色", __LINE__);
    } else {
        // With no images selected, a colour whose layer is marked as an image layer is refused.
        SLayerParam* layer = LayerOf(colour);
        if (layer && layer->bImageLayer) {
            m.LogWarning("图形不能设置为图像图层", __LINE__);
            return;
        }
    }
    // Only selected, unlocked non-image shapes change; the commit is skipped when none did.
    ShapeListPtr clone(shapes_->Clone());
    int changed = 0;
    for (int i = 0; i < clone->GetCount(); ++i) {
        CShape* s = clone->GetShape(i);
        if (s->IsSelect() && !s->IsLock() && s->GetShapeType() != SHAPE_TYPE_IMAGE) {
            s->SetColor(colour);
            ++changed;
        }
    }
    if (!changed) return;
    CommitShapeList(std::move(clone), FALSE);
}

}  // namespace canvas

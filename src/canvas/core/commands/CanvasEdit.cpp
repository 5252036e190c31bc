// What the canvas does when its document changes, the enable rules' view of the document, the
// process-wide clipboard and the colour and layer commands.
#include <memory>
#include <utility>

#include "canvas/core/Canvas.h"
#include "canvas/core/document/UndoHistory.h"
#include "canvas/core/services/CanvasUi.h"
#include "canvas/core/tools/Tool.h"
#include "outside/shape/Shape.h"

namespace canvas {

void CCanvas::NotifyToolListChanged() {
    if (tool_) tool_->OnShapeListChanged();
}

void CCanvas::OnDocumentCounting() {
    moves_->OnCounting();
    snap_.Invalidate();
}

// A frame painted on a worker, and the copies of a move being made, share the shapes: they stop
// first, so that the change copies none of them (the view paints again from the changed list).
void CCanvas::OnDocumentEditingInPlace() {
    moves_->OnEditingInPlace();
    viewport_.Frames().Cancel();
}

void CCanvas::OnDocumentCounted() {
    PostToView(NOTICE_SELECTION_CHANGED);
    moves_->OnCounted();
}

void CCanvas::OnDocumentListReplaced() {
    moves_->OnListReplaced();
    NotifyToolListChanged();
    PostToView(NOTICE_DOC_CHANGED);
}

void CCanvas::OnDocumentStepped(bool redo) {
    if (!tool_) return;
    if (redo)
        tool_->OnRedo();
    else
        tool_->OnUndo();
}

// A later repaint shows the last frame until the view's next turn; without a view the repaint is
// made here.
void CCanvas::OnDocumentRepaint(bool later) {
    ICanvasView* view = later ? viewport_.GetView() : nullptr;
    if (view)
        view->Invalidate(false);
    else
        viewport_.Redraw();
}

SCommandState CCanvas::GetCommandState() const {
    SCommandState s;
    const SCanvasStats& stats = document_->GetStats();
    s.N = stats.total;
    s.Vt = stats.vectors;
    s.S = stats.selected - stats.selLocked;
    s.V = stats.selVectors;
    s.T = stats.selTexts;
    s.I = stats.selImages;
    s.G = stats.selGroups;
    s.L = stats.selLocked;
    // Read through the list's const face: asking must not copy a shape the undo history shares.
    const CShapeList* shapes = document_->GetShapes();
    const CShape* first = shapes->GetFirstSelectedShape();
    s.first = first ? shapes->FindShape(first) : -1;
    s.firstIsImage = first && first->GetShapeType() == SHAPE_TYPE_IMAGE;
    const CUndoHistory* history = document_->GetHistory();
    s.hasHistory = history != nullptr;
    s.undoPosition = history ? history->Position() : 0;
    s.historyLength = history ? history->Length() : 0;
    const CShapeList* clip = services_.Clipboard();
    s.clipboardEmpty = !clip || clip->GetCount() == 0;
    s.manualOrder = settings_.shared.orderMan != 0;
    return s;
}

void CCanvas::CopySelection() {
    CShapeList* clipboard = services_.Clipboard();
    if (!clipboard) return;
    services_.SetClipboardSource(this);
    clipboard->DeleteAll();
    for (int i = 0; i < document_->GetShapes()->GetCount(); ++i) {
        const CShape* s = document_->GetShapes()->At(i);
        if (s->IsSelect()) clipboard->Add(s->Clone());
    }
}

int CCanvas::Paste() {
    const CShapeList* clipboard = services_.Clipboard();
    if (!clipboard || clipboard->GetCount() == 0) return 0;
    // New shapes (ids of their own): the clipboard's stay for the next paste.
    ShapeListPtr pasted = clipboard->CloneDeep();
    if (services_.ClipboardSource() == this) {
        RectF r = pasted->GetRect(0);
        pasted->Offset(r.Width, r.Height);
    } else if (services_.ClipboardSource() && document_->GetLayers()) {
        // The target takes the source's parameters for colours it has no layer for. A source
        // that was closed is forgotten (ClipboardSource() null): its layers are gone with it.
        CPassBookApi* from = services_.ClipboardSource()->Document().GetLayers();
        int count = from ? from->GetCount() : 0;
        for (int i = 0; i < count; ++i) {
            SLayerParam* src = from->GetAt(static_cast<unsigned>(i));
            if (!src || !pasted->FindColor(src->COLOR) || document_->GetLayers()->FindByColor(src->COLOR))
                continue;
            auto* copy = new SLayerParam(*src);
            if (document_->GetLayers()->AddLayer(copy) != copy) delete copy;
        }
    }
    ShapeListPtr doc = document_->GetShapes()->Clone();
    doc->Select(FALSE);
    pasted->Select(TRUE);
    doc->Splice(*pasted);
    document_->CommitShapeList(std::move(doc), TRUE);
    if (document_->GetLayers()) document_->GetLayers()->Activate();
    return 1;
}

int CCanvas::SetSelectionColor(COLORREF colour) {
    ShapeListPtr clone = document_->GetShapes()->Clone();
    int changed = 0;
    for (int i = 0; i < clone->GetCount(); ++i) {
        const CShape* s = clone->At(i);
        if (s->IsSelect() && s->GetShapeType() != SHAPE_TYPE_IMAGE) {
            clone->EditShape(i)->SetColor(colour);
            ++changed;
        }
    }
    if (!changed) return 0;
    document_->CommitShapeList(std::move(clone), FALSE);
    return 1;
}

void CCanvas::SetSelectionLayer(int index) {
    if (index < 0 || index > 20) return;
    if (document_->GetShapes()->GetSelectedCount(0) == 0) {
        if (index < 20 && document_->GetLayers()) {
            const COLORREF pen = document_->GetLayers()->GetDefaultColor(index);
            services_.ChangeSettings([pen](SSharedSettings& s) { s.drawColor = pen; });
        }
        return;
    }
    COLORREF colour = 0;
    if (index == 20) {
        if (!services_.Ui().ChooseColour(colour)) return;
    } else {
        if (!document_->GetLayers()) return;  // the palette belongs to the layer plug-in
        colour = document_->GetLayers()->GetDefaultColor(index);
        services_.ChangeSettings([colour](SSharedSettings& s) { s.drawColor = colour; });
    }
    int selected = 0, images = 0;
    for (int i = 0; i < document_->GetShapes()->GetCount(); ++i) {
        const CShape* s = document_->GetShapes()->At(i);
        if (!s->IsSelect()) continue;
        ++selected;
        if (!s->IsLock() && s->GetShapeType() == SHAPE_TYPE_IMAGE) ++images;
    }
    if (images == selected) {
        services_.LogWarning("图像不能设置为图形图层！", __LINE__);
        return;
    }
    if (images > 0) {
        services_.LogWarning("选中对象中包含图像与图形，只修改图形的颜色", __LINE__);
    } else {
        SLayerParam* layer = document_->LayerOf(colour);
        if (layer && layer->bImageLayer) {
            services_.LogWarning("图形不能设置为图像图层", __LINE__);
            return;
        }
    }
    ShapeListPtr clone = document_->GetShapes()->Clone();
    int changed = 0;
    for (int i = 0; i < clone->GetCount(); ++i) {
        const CShape* s = clone->At(i);
        if (s->IsSelect() && !s->IsLock() && s->GetShapeType() != SHAPE_TYPE_IMAGE) {
            clone->EditShape(i)->SetColor(colour);
            ++changed;
        }
    }
    if (!changed) return;
    document_->CommitShapeList(std::move(clone), FALSE);
}

}  // namespace canvas

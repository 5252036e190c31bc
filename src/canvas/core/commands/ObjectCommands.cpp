// Deleting, grouping, ungrouping, locking and unlocking shapes, the box generator of JoinerKit
// and the commands that open the array, rotated-copy and text-on-arc dialogs.
#include <utility>

#include "canvas/core/Canvas.h"
#include "common/PluginLoader.h"
#include "interfaces/JoinerKitApi.h"
#include "outside/shape/Shape.h"

namespace canvas {

namespace {

bool SelectedUnlocked(const CShape* s) {
    return s->IsSelect() && !s->IsLock();
}

}  // namespace

void CCanvas::CmdDelete() {
    if (document_->GetShapes()->GetCount() == 0) return;
    ShapeListPtr clone = document_->GetShapes()->Clone();
    const bool deleted = clone->DeleteSelectedShapes() > 0;
    CommitOrDiscard(std::move(clone), deleted);
}

// The selected unlocked shapes become one group at the end of the list, keeping their relative
// order; selected locked shapes stay where they are, deselected.
void CCanvas::CmdGroup() {
    if (document_->GetShapes()->GetSelectedCount(0) < 2) return;
    ShapeListPtr clone = document_->GetShapes()->Clone();
    ShapePtr made(CShape::NewShape(SHAPE_TYPE_GROUP));
    auto* group = static_cast<CShapeGroup*>(made.get());
    CShapeList* members = group->GetShapeList();
    for (int i = clone->GetCount() - 1; i >= 0; --i) {
        if (!SelectedUnlocked(clone->At(i))) continue;
        members->Splice(*clone, i, 1, 0);  // the shape itself, with the clone's hold
    }
    if (members->GetCount() == 0) return;  // every selected shape is locked
    group->ResetPath();
    clone->Select(FALSE);
    group->Select(TRUE);
    clone->Add(std::move(made));
    document_->CommitShapeList(std::move(clone), FALSE);
}

// Each selected unlocked group gives way to its members, selected, at the end of the list;
// every other shape ends up deselected.
void CCanvas::CmdUngroup() {
    int groups = 0;
    for (int i = 0; i < document_->GetShapes()->GetCount(); ++i) {
        const CShape* s = document_->GetShapes()->At(i);
        if (SelectedUnlocked(s) && s->GetShapeType() == SHAPE_TYPE_GROUP) ++groups;
    }
    if (groups == 0) return;
    ShapeListPtr clone = document_->GetShapes()->Clone();
    for (int i = clone->GetCount() - 1; i >= 0; --i) {
        const CShape* s = clone->At(i);
        if (!SelectedUnlocked(s) || s->GetShapeType() != SHAPE_TYPE_GROUP) {
            if (s->IsSelect()) clone->EditShape(i)->Select(FALSE);
            continue;
        }
        // The members join the list as they are (shared with the group the history keeps); only
        // those whose flag changes are copied.
        const CShapeList* members = static_cast<const CShapeGroup*>(s)->GetShapeList();
        for (int k = 0; k < members->GetCount(); ++k) {
            clone->AddShared(members->At(k));
            if (!members->At(k)->IsSelect()) clone->EditShape(clone->GetCount() - 1)->Select(TRUE);
        }
        clone->Delete(i);
    }
    document_->CommitShapeList(std::move(clone), FALSE);
}

int CCanvas::SetSelectionLock(BOOL lock) {
    if (document_->GetShapes()->GetCount() == 0) return 0;
    ShapeListPtr clone = document_->GetShapes()->Clone();
    int changed = 0;
    for (int i = 0; i < clone->GetCount(); ++i) {
        const CShape* peek = clone->At(i);
        if (!peek->IsSelect() || (peek->IsLock() != 0) == (lock != 0)) continue;
        clone->EditShape(i)->Lock(lock);
        ++changed;
    }
    CommitOrDiscard(std::move(clone), changed > 0);
    return changed;
}

void CCanvas::CmdLock(ELock lock) {
    SetSelectionLock(lock == ELock::Lock ? TRUE : FALSE);
}

// The generator's shapes join the document selected, one undo step. The plug-in is loaded for
// each use and unloaded after it. The list it returns is ours (its shapes are libShape's, so they
// outlive the plug-in).
void CCanvas::CmdMakeBox() {
    auto* kit = LoadInterfaceAs<CJoinerKitApi>("JoinerKit.dll", true);
    if (!kit) return;
    ShapeListPtr made(kit->RunDialog(services_.Plugins().inkPanel, services_.Language()));
    AddGeneratedShapes(std::move(made));
    UnloadInterface(kit);
}

void CCanvas::AddGeneratedShapes(ShapeListPtr made) {
    if (!made || made->GetCount() == 0) return;
    ShapeListPtr clone = document_->GetShapes()->Clone();
    clone->Select(FALSE);
    made->Select(TRUE);
    clone->Splice(*made);
    document_->CommitShapeList(std::move(clone), FALSE);
}

// The array and rotated-copy dialogs commit their own results; the view is repainted whatever
// the answer.
void CCanvas::CmdPasteArray() {
    services_.Ui().RunPasteArray(this);
    viewport_.Redraw();
}

void CCanvas::CmdRotateClone() {
    services_.Ui().RunRotateClone(this);
    viewport_.Redraw();
}

void CCanvas::CmdTextEffect() {
    if (document_->GetStats().selTexts <= 0) return;
    if (services_.Ui().RunTextEffect(this)) viewport_.Redraw();
}

}  // namespace canvas

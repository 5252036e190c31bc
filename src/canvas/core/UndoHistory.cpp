/*
 * Because Push truncates first, the entries after the position are always redo steps.
 */
#include "UndoHistory.h"

#include "outside/shape/Shape.h"

namespace canvas {

CUndoHistory::CUndoHistory(CShapeList* first) {
    entries_.push_back(first);
}

CUndoHistory::~CUndoHistory() {
    for (CShapeList* l : entries_) Drop(l);
}

void CUndoHistory::Drop(CShapeList* list) {
    if (!list) return;
    list->DeleteAll();
    CShapeList::Release(list);
}

void CUndoHistory::Push(CShapeList* list) {
    TruncateRedo();
    entries_.push_back(list);
    position_ = Length() - 1;
}

void CUndoHistory::TruncateRedo() {
    // With 5 entries at position 2, entries 4 and 3 are dropped and position 2 becomes the last.
    while (Length() - 1 > position_) {
        Drop(entries_.back());
        entries_.pop_back();
    }
}

void CUndoHistory::Clear() {
    for (int i = 0; i < Length(); ++i)
        if (i != position_) Drop(entries_[i]);
    // The current list is never dropped; the constructor's first entry guarantees that there is
    // one.
    CShapeList* current = entries_[position_];
    entries_.assign(1, current);
    position_ = 0;
}

CShapeList* CUndoHistory::StepBack() {
    // The returned list stays owned by the history; stepping moves the position but frees nothing.
    if (position_ == 0) return nullptr;
    return entries_[--position_];
}

CShapeList* CUndoHistory::StepForward() {
    if (position_ >= Length() - 1) return nullptr;
    return entries_[++position_];
}

}  // namespace canvas

// A document's undo history: whole-list snapshots, oldest first, and the position of the one that
// is the document's current list. Unbounded; every snapshot is owned here and freed (emptied and
// released) when it is dropped.
#pragma once

#include <vector>

class CShapeList;

namespace canvas {

class CUndoHistory {
public:
    // Starts with first (taken over) as its only entry, position 0.
    explicit CUndoHistory(CShapeList* first);
    ~CUndoHistory();
    CUndoHistory(const CUndoHistory&) = delete;
    CUndoHistory& operator=(const CUndoHistory&) = delete;

    // Drops the entries after the position, appends list (taken over) and points at it.
    void Push(CShapeList* list);
    // Drops the entries after the position.
    void TruncateRedo();
    // Keeps only the current entry, which becomes entry 0.
    void Clear();
    // One step back or forward; null at the ends (nothing changes), else the new current list.
    CShapeList* StepBack();
    CShapeList* StepForward();

    CShapeList* Current() const { return entries_[position_]; }
    int Position() const { return position_; }
    int Length() const { return static_cast<int>(entries_.size()); }
    CShapeList* At(int index) const { return entries_[index]; }

private:
    static void Drop(CShapeList* list);
    std::vector<CShapeList*> entries_;
    int position_ = 0;
};

}  // namespace canvas

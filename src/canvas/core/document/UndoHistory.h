// A document's undo history: whole-list snapshots, oldest first, and the position of the one that
// is the document's current list. Unbounded; the history owns every snapshot (with its shapes)
// and frees it when it is dropped. The lists it hands out are borrowed: they live until the entry
// is dropped (Push and TruncateRedo drop the entries after the position, Clear all but it).
#pragma once

#include <vector>

#include "outside/shape/Shape.h"

namespace canvas {

class CUndoHistory {
public:
    // Starts with first as its only entry, position 0.
    explicit CUndoHistory(ShapeListPtr first);
    ~CUndoHistory();
    CUndoHistory(const CUndoHistory&) = delete;
    CUndoHistory& operator=(const CUndoHistory&) = delete;

    // Drops the entries after the position, appends list and points at it; returns it.
    CShapeList* Push(ShapeListPtr list);
    // Drops the entries after the position.
    void TruncateRedo();
    // Keeps only the current entry, which becomes entry 0.
    void Clear();
    // One step back or forward; null at the ends (nothing changes), else the new current list.
    CShapeList* StepBack();
    CShapeList* StepForward();

    CShapeList* Current() const { return entries_[position_].get(); }
    int Position() const { return position_; }
    int Length() const { return static_cast<int>(entries_.size()); }
    CShapeList* At(int index) const { return entries_[index].get(); }

private:
    std::vector<ShapeListPtr> entries_;
    int position_ = 0;
};

}  // namespace canvas

// A document's undo history: the lists of its steps, oldest first, and the position of the one
// that is the document's current list. Unbounded; the history owns every list (with its shapes)
// and frees it when its steps are dropped. The lists it hands out are borrowed: they live until
// their step is dropped (Push and TruncateRedo drop the steps after the position, Clear all but
// it).
//
// Moves of the same shapes one after another (taps of an arrow key, drags of the selection) make
// a run: its first step holds a list of its own, in which the moved shapes are fresh copies,
// and each later step of the run is that same list with the shapes moved in place. The run's list
// always shows the step of the run nearest to the position: stepping back or forward within the
// run moves the shapes back or forward in place, so a move costs no copy of the drawing however
// many steps it makes. Every step, in a run or not, is one step of Undo and Redo.
#pragma once

#include <memory>
#include <vector>

#include "outside/shape/Shape.h"

namespace canvas {

class CUndoHistory {
public:
    // Starts with first as its only step, position 0.
    explicit CUndoHistory(ShapeListPtr first);
    ~CUndoHistory();
    CUndoHistory(const CUndoHistory&) = delete;
    CUndoHistory& operator=(const CUndoHistory&) = delete;

    // Drops the steps after the position, appends list and points at it; returns it.
    CShapeList* Push(ShapeListPtr list);
    // Drops the steps after the position.
    void TruncateRedo();
    // Keeps only the current step, which becomes step 0 (and ends any run).
    void Clear();
    // One step back or forward; null at the ends (nothing changes), else the new current list.
    CShapeList* StepBack();
    CShapeList* StepForward();
    // Whether StepBack (StepForward) moves shapes of the current list in place.
    bool StepMovesInPlace(bool redo) const;

    // ---- runs of moves ----
    // The current step becomes the first of a run whose moves move the shapes at moved (indices
    // of the current list, ascending).
    void StartMoveRun(const std::vector<int>& moved);
    // Whether the current step belongs to a run (MoveInPlace may add to it).
    bool InMoveRun() const;
    // Whether the shapes of the current list that pick selects are exactly the run's (a run
    // continues only with the same shapes).
    template <typename Pick>
    bool RunMovesExactly(Pick pick) const;
    // Adds a step after the position (the steps after it dropped) whose move from the step before
    // is (dx, dy), or (newStep false) adds the move to the current step. Only while InMoveRun; the
    // shapes are moved by MoveRun.
    void AddMove(double dx, double dy, bool newStep);
    // Moves the run's shapes of the current list by (dx, dy) in place; the number moved.
    int MoveRun(double dx, double dy);
    // The current step keeps its list as it is but leaves its run: a change of the list that is
    // no move is coming (the steps after the position are dropped first).
    void LeaveMoveRun();

    CShapeList* Current() const { return ListAt(position_); }
    int Position() const { return position_; }
    int Length() const { return static_cast<int>(entries_.size()); }
    // The list of a step; the steps of a run share one list, which shows the step nearest the
    // position.
    CShapeList* At(int index) const { return ListAt(index); }
    // Whether At(index) shows that step now (a step of a run shows only while its run's list
    // stands at it).
    bool Shows(int index) const;
    // Whether the step belongs to a run of moves.
    bool InMoveRun(int index) const { return entries_[static_cast<size_t>(index)].run != nullptr; }

private:
    struct SMoveRun;
    struct SEntry {
        ShapeListPtr list;  // null for a later step of a run: the list is its first step's
        std::shared_ptr<SMoveRun> run;
        double dx = 0.0, dy = 0.0;  // a later step of a run: the move from the step before
    };
    CShapeList* ListAt(int index) const;
    // Moves the run's shapes of its list by (dx, dy) in place.
    int MoveRunShapes(SMoveRun& run, double dx, double dy);

    std::vector<SEntry> entries_;
    int position_ = 0;
};

// The shapes a run moves, by id with the index where each was last seen, and the list of its
// first step.
struct CUndoHistory::SMoveRun {
    std::vector<ShapeId> ids;
    std::vector<int> hints;
    int first = 0;  // the step that holds the run's list
};

template <typename Pick>
bool CUndoHistory::RunMovesExactly(Pick pick) const {
    if (!InMoveRun()) return false;
    const SMoveRun& run = *entries_[static_cast<size_t>(position_)].run;
    const CShapeList* list = Current();
    size_t k = 0;
    for (int i = 0; i < list->GetCount(); ++i) {
        const CShape* s = list->At(i);
        if (!pick(s)) continue;
        if (k >= run.ids.size() || run.ids[k] != s->GetId()) return false;
        ++k;
    }
    return k == run.ids.size();
}

}  // namespace canvas

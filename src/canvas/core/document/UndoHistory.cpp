#include "canvas/core/document/UndoHistory.h"

#include <utility>

namespace canvas {

CUndoHistory::CUndoHistory(ShapeListPtr first) {
    entries_.push_back(SEntry{std::move(first), nullptr});
}

CUndoHistory::~CUndoHistory() = default;

CShapeList* CUndoHistory::ListAt(int index) const {
    const SEntry& e = entries_[static_cast<size_t>(index)];
    if (e.list) return e.list.get();
    return entries_[static_cast<size_t>(e.run->first)].list.get();
}

CShapeList* CUndoHistory::Push(ShapeListPtr list) {
    TruncateRedo();
    entries_.push_back(SEntry{std::move(list), nullptr});
    position_ = Length() - 1;
    return Current();
}

void CUndoHistory::TruncateRedo() {
    entries_.resize(static_cast<size_t>(position_) + 1);
}

void CUndoHistory::Clear() {
    SEntry& e = entries_[static_cast<size_t>(position_)];
    ShapeListPtr current =
        e.list ? std::move(e.list) : std::move(entries_[static_cast<size_t>(e.run->first)].list);
    entries_.clear();
    entries_.push_back(SEntry{std::move(current), nullptr});
    position_ = 0;
}

bool CUndoHistory::StepMovesInPlace(bool redo) const {
    const int step = redo ? position_ + 1 : position_;
    if (step <= 0 || step >= Length()) return false;
    return !entries_[static_cast<size_t>(step)].list;
}

CShapeList* CUndoHistory::StepBack() {
    if (position_ == 0) return nullptr;
    SEntry& e = entries_[static_cast<size_t>(position_)];
    // A later step of a run: its list shows it; moved back it shows the step before.
    if (!e.list) MoveRunShapes(*e.run, -e.dx, -e.dy);
    --position_;
    return Current();
}

CShapeList* CUndoHistory::StepForward() {
    if (position_ >= Length() - 1) return nullptr;
    SEntry& e = entries_[static_cast<size_t>(position_) + 1];
    if (!e.list) MoveRunShapes(*e.run, e.dx, e.dy);
    ++position_;
    return Current();
}

void CUndoHistory::StartMoveRun(const std::vector<int>& moved) {
    SEntry& e = entries_[static_cast<size_t>(position_)];
    if (!e.list) return;  // already a later step of a run
    auto run = std::make_shared<SMoveRun>();
    run->first = position_;
    run->ids.reserve(moved.size());
    run->hints = moved;
    for (int index : moved) run->ids.push_back(e.list->At(index)->GetId());
    e.run = std::move(run);
}

bool CUndoHistory::Shows(int index) const {
    const SEntry& e = entries_[static_cast<size_t>(index)];
    if (!e.run) return true;
    // The run's list stands at the step of the run nearest the position.
    int last = e.run->first;
    while (last + 1 < Length() && entries_[static_cast<size_t>(last) + 1].run == e.run) ++last;
    const int at = position_ < e.run->first ? e.run->first : position_ > last ? last : position_;
    return at == index;
}

bool CUndoHistory::InMoveRun() const {
    return entries_[static_cast<size_t>(position_)].run != nullptr;
}

int CUndoHistory::MoveRunShapes(SMoveRun& run, double dx, double dy) {
    CShapeList* list = entries_[static_cast<size_t>(run.first)].list.get();
    int moved = 0;
    for (size_t k = 0; k < run.ids.size(); ++k) {
        const int at = list->IndexOf(run.ids[k], run.hints[k]);
        if (at < 0) continue;
        run.hints[k] = at;
        list->EditShape(at)->Offset(dx, dy);
        ++moved;
    }
    return moved;
}

void CUndoHistory::AddMove(double dx, double dy, bool newStep) {
    if (!InMoveRun()) return;
    std::shared_ptr<SMoveRun> run = entries_[static_cast<size_t>(position_)].run;
    if (newStep) {
        TruncateRedo();
        entries_.push_back(SEntry{nullptr, std::move(run), dx, dy});
        position_ = Length() - 1;
    } else if (!entries_[static_cast<size_t>(position_)].list) {
        // The first step has a list of its own: what it moves is undone by the step before it.
        entries_[static_cast<size_t>(position_)].dx += dx;
        entries_[static_cast<size_t>(position_)].dy += dy;
    }
}

int CUndoHistory::MoveRun(double dx, double dy) {
    if (!InMoveRun()) return 0;
    return MoveRunShapes(*entries_[static_cast<size_t>(position_)].run, dx, dy);
}

void CUndoHistory::LeaveMoveRun() {
    TruncateRedo();
    SEntry& e = entries_[static_cast<size_t>(position_)];
    if (!e.run) return;
    if (e.list) {
        // The run's first step: nothing after it is left.
        e.run.reset();
        return;
    }
    // A later step: it takes a list of its own sharing the run's shapes (whichever side changes
    // a shape copies it), and the run's list goes back to the step before.
    SMoveRun& run = *e.run;
    ShapeListPtr own(ListAt(position_)->Clone());
    MoveRunShapes(run, -e.dx, -e.dy);
    e.list = std::move(own);
    e.run.reset();
}

}  // namespace canvas

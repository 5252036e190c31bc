#include "canvas/core/document/UndoHistory.h"

#include <utility>

namespace canvas {

CUndoHistory::CUndoHistory(ShapeListPtr first) {
    entries_.push_back(std::move(first));
}

CUndoHistory::~CUndoHistory() = default;

CShapeList* CUndoHistory::Push(ShapeListPtr list) {
    TruncateRedo();
    entries_.push_back(std::move(list));
    position_ = Length() - 1;
    return Current();
}

void CUndoHistory::TruncateRedo() {
    entries_.resize(static_cast<size_t>(position_) + 1);
}

void CUndoHistory::Clear() {
    ShapeListPtr current = std::move(entries_[position_]);
    entries_.clear();
    entries_.push_back(std::move(current));
    position_ = 0;
}

CShapeList* CUndoHistory::StepBack() {
    if (position_ == 0) return nullptr;
    return entries_[--position_].get();
}

CShapeList* CUndoHistory::StepForward() {
    if (position_ >= Length() - 1) return nullptr;
    return entries_[++position_].get();
}

}  // namespace canvas

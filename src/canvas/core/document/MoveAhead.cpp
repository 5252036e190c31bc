#include "canvas/core/document/MoveAhead.h"

#include <utility>

#include "canvas/core/services/ViewTimers.h"

namespace canvas {

namespace {

// The bounds (mm, lead lines included) of the selected unlocked shapes of list; a negative width
// when there is none.
RectF MovableBounds(const CShapeList* list) {
    RectF box(0, 0, -1, -1);
    for (int i = 0; i < list->GetCount(); ++i) {
        const CShape* s = list->At(i);
        if (!IsSelectedUnlocked(s) || s->GetPointCount() == 0) continue;
        box = box.Width < 0 ? s->GetRect(1) : RectF::Union(box, s->GetRect(1));
    }
    return box;
}

bool AnySelectedUnlocked(const CShapeList* list) {
    for (int i = 0; i < list->GetCount(); ++i)
        if (IsSelectedUnlocked(list->At(i))) return true;
    return false;
}

}  // namespace

CMoveAhead::CMoveAhead(const CDocument& doc, std::function<vl::ITimerHost*()> timers)
    : doc_(doc), timers_(std::move(timers)) {}

CMoveAhead::~CMoveAhead() {
    if (!nudges_.empty())
        if (vl::ITimerHost* t = timers_()) t->KillTimer(kNudgeTimerId);
    Drop();
}

// ---------------------------------------------------------------- the document's changes

void CMoveAhead::OnCounting() {
    kept_ = SKept{};
    Drop();
}

void CMoveAhead::OnEditingInPlace() {
    kept_ = SKept{};
    if (!copies_ || job_.Finished()) return;
    job_.Cancel();
    job_.Wait();
    PrepareSoon();  // the tick goes on with the shapes not copied yet
}

void CMoveAhead::OnListReplaced() {
    kept_ = SKept{};
    Drop();
}

void CMoveAhead::OnViewChanging(const vl::ITimerHost* view) {
    if (vl::ITimerHost* old = timers_(); old && old != view) old->KillTimer(kPrepareMoveTimerId);
}

void CMoveAhead::PrepareSoon() {
    if (vl::ITimerHost* t = timers_()) t->SetTimer(kPrepareMoveTimerId, kPrepareMoveDelayMs);
}

// ---------------------------------------------------------------- the bounds and counts

CMoveAhead::SKept& CMoveAhead::Kept() const {
    if (kept_.editCount != doc_.EditCount()) {
        kept_ = SKept{};
        kept_.editCount = doc_.EditCount();
    }
    return kept_;
}

RectF CMoveAhead::SelectedRect() const {
    SKept& kept = Kept();
    if (!kept.selected) kept.selected = SelectedCount(0) == 0 ? RectF() : doc_.GetShapes()->GetSelectedRect();
    return *kept.selected;
}

RectF CMoveAhead::ShapesRect() const {
    SKept& kept = Kept();
    if (!kept.all) kept.all = doc_.GetShapes()->GetRect(0);
    return *kept.all;
}

RectF CMoveAhead::MovableRect() const {
    SKept& kept = Kept();
    if (!kept.movable) kept.movable = MovableBounds(doc_.GetShapes());
    return *kept.movable;
}

int CMoveAhead::SelectedCount(int flag) const {
    SKept& kept = Kept();
    std::optional<int>& count = kept.selectedCount[flag == 0 ? 0 : 1];
    if (!count) count = doc_.GetShapes()->GetSelectedCount(flag == 0 ? 0 : 1);
    return *count;
}

CMoveAhead::SKept CMoveAhead::KeptBeforeMove() const {
    SelectedCount(0);
    SelectedCount(1);
    return Kept();
}

void CMoveAhead::KeepMoved(const SKept& was, double dx, double dy) {
    SKept& now = Kept();
    // A move changes no selection.
    now.selectedCount[0] = was.selectedCount[0];
    now.selectedCount[1] = was.selectedCount[1];
    if (was.movable) now.movable = was.movable->Width < 0 ? *was.movable : MovedRect(*was.movable, dx, dy);
    // The selection moved whole when none of it is locked, the drawing when all of it is selected.
    const bool selectionMoved =
        was.selectedCount[0] && was.selectedCount[1] && *was.selectedCount[0] == *was.selectedCount[1];
    if (selectionMoved && was.selected)
        now.selected = *was.selectedCount[0] == 0 ? *was.selected : MovedRect(*was.selected, dx, dy);
    if (selectionMoved && *was.selectedCount[0] == doc_.GetShapes()->GetCount() && was.all)
        now.all = MovedRect(*was.all, dx, dy);
}

// ---------------------------------------------------------------- the copies of a move

void CMoveAhead::Prepare() {
    // The next move of the shapes a run of moves moves is made in place: it takes no copies.
    if (doc_.CanMoveInPlace(IsSelectedUnlocked)) {
        Drop();
        return;
    }
    if (copies_ && copies_->revision == doc_.Revision()) {
        // Being made, or all made: taking them checks them against the shapes. The job is asked
        // first: whole is the job's to write until it has finished.
        if (!job_.Finished() || copies_->whole) return;
    } else {
        Drop();
        if (!AnySelectedUnlocked(doc_.GetShapes())) return;
        copies_ = std::make_unique<SCopies>();
        copies_->revision = doc_.Revision();
    }
    std::optional<SDocumentSnapshot> snapshot = TakeDocumentSnapshot(doc_, ESnapshotLayers::None);
    if (!snapshot) return;
    job_.Wait();  // stopped before: idle
    copies_->snapshot = std::move(*snapshot);
    job_.Start([c = copies_.get(), gate = gate_](const std::atomic<bool>& stop) {
        const CShapeList* from = c->snapshot.shapes.get();
        // The shapes copied before the job stopped last time are passed over.
        const size_t done = c->made.size();
        size_t k = 0;
        bool stopped = false;
        for (int i = 0; i < from->GetCount(); ++i) {
            const CShape* s = from->At(i);
            if (!IsSelectedUnlocked(s) || k++ < done) continue;
            if (gate) gate(stop);
            if (stop.load(std::memory_order_relaxed)) {
                stopped = true;
                break;
            }
            // Named before the copy carries it: a change made afterwards gives a new one.
            const uint64_t stamp = s->ContentStampAsIs();
            c->made.push_back(SCopy{s->CopyForChange(), stamp});
        }
        c->whole = !stopped;
        // Held no longer: a change made through the document's list copies none of them.
        c->snapshot.Release();
    });
}

void CMoveAhead::PrepareIfLarge(bool toolMovesSelection) {
    if (vl::ITimerHost* t = timers_()) t->KillTimer(kPrepareMoveTimerId);
    if (toolMovesSelection && SelectedCount(1) >= kPrepareMoveShapes) Prepare();
}

void CMoveAhead::Drop() {
    if (!copies_) return;
    job_.Cancel();
    job_.Wait();
    copies_.reset();
}

ShapeListPtr CMoveAhead::TakeCopies() {
    if (!copies_) return nullptr;
    // What is made is taken: a press does not wait for the rest.
    job_.Cancel();
    job_.Wait();
    std::unique_ptr<SCopies> copies = std::move(copies_);
    if (copies->revision != doc_.Revision()) return nullptr;
    const CShapeList* list = doc_.GetShapes();
    ShapeListPtr out = NewShapeList();
    size_t k = 0;
    for (int i = 0; i < list->GetCount(); ++i) {
        const CShape* s = list->At(i);
        // Not one of the shapes moved, or not copied yet: the list shares it (the move's change
        // copies it).
        if (!IsSelectedUnlocked(s) || k >= copies->made.size()) {
            if (IsSelectedUnlocked(s)) ++k;
            out->AddShared(s);
            continue;
        }
        SCopy& copy = copies->made[k++];
        // The same shape with the same outline (a copy of a shape carries its stamp) of the same
        // colour.
        if (copy.shape->GetId() != s->GetId() || copy.stamp != s->ContentStampAsIs() ||
            copy.shape->GetShapeType() != s->GetShapeType() || copy.shape->GetColor() != s->GetColor())
            return nullptr;
        out->Add(std::move(copy.shape));
    }
    if (k < copies->made.size()) return nullptr;  // fewer shapes to move than were copied
    return out;
}

// ---------------------------------------------------------------- the waiting moves of arrow keys

void CMoveAhead::QueueNudge(double dx, double dy, bool newStep) {
    if (nudges_.empty())
        if (vl::ITimerHost* t = timers_()) t->SetTimer(kNudgeTimerId, 0);
    if (!newStep && !nudges_.empty()) {
        nudges_.back().dx += dx;
        nudges_.back().dy += dy;
    } else {
        nudges_.push_back(CDocument::SMoveStep{dx, dy, newStep});
    }
}

std::vector<CDocument::SMoveStep> CMoveAhead::TakeNudges() {
    std::vector<CDocument::SMoveStep> moves = std::exchange(nudges_, {});
    if (moves.empty()) return moves;
    if (vl::ITimerHost* t = timers_()) t->KillTimer(kNudgeTimerId);
    // A repeat moves in place only the step its own first press made.
    if (!moves.front().newStep && !RepeatGoesOnStep()) moves.front().newStep = true;
    return moves;
}

bool CMoveAhead::RepeatGoesOnStep() const {
    return nudgeRevision_ && *nudgeRevision_ == doc_.Revision();
}

}  // namespace canvas

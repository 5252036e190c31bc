// What a document keeps ready for the next move of its selection, beside the document: the
// bounds and counts of the selection, measured once between two changes; the copies of the
// selected unlocked shapes that a move commits, made on a background job while the document
// rests; and the moves of arrow keys waiting for the window's next turn.
//
// It hears the document's changes through its owner (the canvas forwards its IDocumentListener
// calls here): a recount, a list replaced or a change in place drops what no longer holds, and a
// recount or a cleared history arms the prepare timer, whose tick (PrepareIfLarge) makes the
// copies for a large selection. The canvas asks for them at once where a move is likely (a press
// of the mouse, the release of a key); no tool starts or drops them. The move takes them
// (TakeCopies) or, when it moves the shapes in place, drops them first.
//
// Threads: everything here is called on the user-interface thread. The copies are made by a
// CBackgroundJob from an SDocumentSnapshot taken when they are asked for; the job reads only the
// snapshot and writes only the copies, which are read once it has been waited for. A press that
// finds the job still copying cancels it and takes what it made: the shapes not copied yet are
// copied by the move itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "canvas/core/document/Document.h"
#include "canvas/core/document/DocumentSnapshot.h"
#include "canvas/core/services/BackgroundJob.h"
#include "interfaces/NoticeTarget.h"
#include "outside/shape/Shape.h"
#include "platform/geometry/GeomTypes.h"

namespace canvas {

// How long the document rests after a change before the copies of a move are prepared
// (kPrepareMoveTimerId), and from how many selected unlocked shapes they are.
inline constexpr UINT kPrepareMoveDelayMs = 150;
inline constexpr int kPrepareMoveShapes = 2000;

// The shapes a move of the selection moves.
inline bool IsSelectedUnlocked(const CShape* s) {
    return s->IsSelect() && !s->IsLock();
}

// The bounds of shapes moved by dx, dy: their old bounds moved (to within float rounding, far
// inside a repaint's margin), without measuring any shape again.
inline RectF MovedRect(RectF bounds, double dx, double dy) {
    bounds.Offset(static_cast<float>(dx), static_cast<float>(dy));
    return bounds;
}

class CMoveAhead {
public:
    // The document read (never changed here) and the timers of its view (null while it has none),
    // both outliving this object.
    CMoveAhead(const CDocument& doc, std::function<vl::ITimerHost*()> timers);
    // Cancels the copying (waiting for it) and stops the nudge timer; the waiting moves are not
    // made.
    ~CMoveAhead();
    CMoveAhead(const CMoveAhead&) = delete;
    CMoveAhead& operator=(const CMoveAhead&) = delete;

    // ---- the document's changes ----
    // Before a recount: the bounds, counts and copies are dropped (the selection may change).
    void OnCounting();
    // After a recount: the document rests from here, unless another change comes first.
    void OnCounted() { PrepareSoon(); }
    // The list handed out for a change in place: the bounds are dropped and the copying stops, so
    // that the change copies none of the shapes the job holds (what it made stays, checked when
    // taken); the prepare timer then goes on with the rest.
    void OnEditingInPlace();
    // Another list became the document's: the bounds and copies are dropped.
    void OnListReplaced();
    // The view is about to become view: the old view's prepare timer stops.
    void OnViewChanging(const vl::ITimerHost* view);

    // ---- the bounds and counts, kept until the document changes in any way ----
    // The bounds of the selected shapes (an empty rectangle without a selection), of every shape,
    // and of the selected unlocked shapes with their lead lines (a negative width without one).
    RectF SelectedRect() const;
    RectF ShapesRect() const;
    RectF MovableRect() const;
    // The number of selected shapes (flag 0) or of selected unlocked ones (flag 1).
    int SelectedCount(int flag) const;
    // What is kept for the document's list, with the selection's counts measured where they were
    // not: taken before a move, handed to KeepMoved after it.
    struct SKept {
        uint64_t editCount = 0;
        std::optional<RectF> selected;
        std::optional<RectF> all;
        std::optional<RectF> movable;
        std::optional<int> selectedCount[2];
    };
    SKept KeptBeforeMove() const;
    // After the selected unlocked shapes moved by dx, dy: what was kept before the move holds for
    // the document now, moved where it moved with them (no shape is measured again).
    void KeepMoved(const SKept& was, double dx, double dy);

    // ---- the copies of a move ----
    // The copies of the selected unlocked shapes are made on the job from a snapshot of the
    // document as it is now. Nothing when the next move goes on with a run of moves in place
    // (CDocument::CanMoveInPlace: it wants no copies, and any held are dropped) or nothing is
    // selected unlocked. Copies held for the document as it is are kept, and the job goes on
    // with the shapes it did not copy yet.
    void Prepare();
    // The prepare timer's tick (and a mouse press or key release, where a move may follow):
    // Prepare for a selection of at least kPrepareMoveShapes unlocked shapes when the current
    // tool moves the selection (below that a press copies the shapes about as fast as it takes
    // their copies). The prepare timer stops.
    void PrepareIfLarge(bool toolMovesSelection);
    // (Re)starts the prepare timer: after a change that is not counted (a held key's repeat: the
    // repeats put the copies off until the key rests), and when the history was cleared (the run
    // of moves ended with it, so the next move commits copies).
    void PrepareSoon();
    // Whether copies are held (being made or made).
    bool Prepared() const { return copies_ != nullptr; }
    // The document's list with its selected unlocked shapes replaced by the copies, without
    // waiting for the job: it stops, and the shapes it did not copy yet stand in the list shared
    // (the move's change copies them). Null, the copies dropped, when none are held for the
    // document as it is: another list, or a shape changed since it was copied.
    ShapeListPtr TakeCopies();
    // Drops the copies (the job cancelled and waited for); nothing without any.
    void Drop();
    // Tests: called on the job before each copy it makes, with the flag that stops it.
    void SetCopyGate(std::function<void(const std::atomic<bool>& stop)> gate) { gate_ = std::move(gate); }

    // ---- the moves of arrow keys waiting for the window's next turn ----
    bool NudgesWaiting() const { return !nudges_.empty(); }
    // Queues a move (newStep: a press, an undo step of its own; else a held key's repeat, added to
    // the move before it) and starts the nudge timer for the first. Only with a view.
    void QueueNudge(double dx, double dy, bool newStep);
    // The waiting moves in turn, the nudge timer stopped; a first repeat becomes a step of its own
    // unless the step its press made is still the document's (RepeatGoesOnStep).
    std::vector<CDocument::SMoveStep> TakeNudges();
    // Whether a held key's repeat may move the step its first press committed in place: that step
    // is still the document's (no commit, undo, redo or save came since).
    bool RepeatGoesOnStep() const;
    // A press committed its step (the document's revision now); EndNudgeStep forgets it, so that
    // the next repeat commits a step of its own.
    void NudgeStepTaken() { nudgeRevision_ = doc_.Revision(); }
    void EndNudgeStep() { nudgeRevision_.reset(); }

private:
    // kept_ when it still holds for the document (else emptied first).
    SKept& Kept() const;

    const CDocument& doc_;
    std::function<vl::ITimerHost*()> timers_;
    mutable SKept kept_;

    // The copies, written by the job while it runs and read on the user-interface thread once it
    // has been waited for. They are of the selected unlocked shapes of the document's list at
    // revision, in list order, from the first: the job copies in turn and may stop anywhere.
    struct SCopy {
        ShapePtr shape;      // carries its shape's id
        uint64_t stamp = 0;  // the shape's content stamp when copied
    };
    struct SCopies {
        uint64_t revision = 0;
        SDocumentSnapshot snapshot;  // the job's only source; it lets go of it when done
        std::vector<SCopy> made;
        bool whole = false;  // every selected unlocked shape is copied
    };
    std::unique_ptr<SCopies> copies_;
    std::function<void(const std::atomic<bool>& stop)> gate_;
    CBackgroundJob job_;  // declared after copies_: destroyed (waited for) first

    std::vector<CDocument::SMoveStep> nudges_;
    // The document's revision after the first press of a held arrow key committed its step.
    std::optional<uint64_t> nudgeRevision_;
};

}  // namespace canvas

// Moving, aligning, spacing, sizing, turning and mirroring the selection, and the selection
// helpers the tools call (nudges, rubber-band selection, numeric width and height).
//
// Every edit but a move clones the document, changes the clone and commits it as one undo step;
// a clone the command left as it was is released, so a command that changes nothing adds no
// step. Moves of the selection go on in place with the run of moves before them (CDocument).
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

#include "canvas/core/Canvas.h"
#include "interfaces/CanvasViewApi.h"
#include "outside/shape/Shape.h"
#include "platform/geometry/Tolerances.h"

namespace canvas {

namespace {

// A move of no length (mm).
bool Tiny(double v) {
    return std::fabs(v) <= vl::geom::kSamePointMm;
}

bool Selected(const CShape* s) {
    return s->IsSelect() != 0;
}

// Offsets the selected unlocked shapes of list; the number moved. at (when given) gets their
// indices.
int OffsetSelectedUnlocked(CShapeList* list, double dx, double dy, std::vector<int>* at = nullptr) {
    int moved = 0;
    for (int i = 0; i < list->GetCount(); ++i) {
        if (!IsSelectedUnlocked(list->At(i))) continue;
        list->EditShape(i)->Offset(dx, dy);
        if (at) at->push_back(i);
        ++moved;
    }
    return moved;
}

// Maps the selected shapes of list (locked ones included) as a whole from the bounds from to the
// bounds to: each shape keeps its place and size relative to the others (as CShapeList::Resize
// maps a list). A shape without points stays as it is.
void ResizeSelected(CShapeList& list, const RectF& from, const RectF& to) {
    const double sx = from.Width != 0.0f ? static_cast<double>(to.Width) / from.Width : 1.0;
    const double sy = from.Height != 0.0f ? static_cast<double>(to.Height) / from.Height : 1.0;
    for (int i = 0; i < list.GetCount(); ++i) {
        if (!Selected(list.At(i)) || list.At(i)->GetPointCount() == 0) continue;
        CShape* s = list.EditShape(i);
        const RectF b = s->GetRect(0);
        const double x0 = to.X + (b.X - from.X) * sx, y0 = to.Y + (b.Y - from.Y) * sy;
        s->Resize(RectF(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(b.Width * sx),
                        static_cast<float>(b.Height * sy)));
    }
}

// The fraction of a size change that the reference point of OBJECT_XY moves the left (top)
// edge by: 0 keeps the left edge, 1/2 the centre, 1 the right edge. Values outside 0-8 keep the
// top left.
void ReferenceFractions(int objectXY, double& cx, double& cy) {
    if (objectXY < 0 || objectXY > 8) {
        cx = cy = 0.0;
        return;
    }
    cx = (objectXY % 3) * 0.5;
    cy = (objectXY / 3) * 0.5;
}

}  // namespace

bool CCanvas::HasUnlockedSelection() const {
    return document_->GetStats().selected - document_->GetStats().selLocked > 0;
}

void CCanvas::CommitOrDiscard(ShapeListPtr clone, bool changed) {
    if (changed) document_->CommitShapeList(std::move(clone), FALSE);
}

// ---------------------------------------------------------------- the tools' selection helpers

void CCanvas::MoveSelectionBy(double dx, double dy) {
    if (Tiny(dx) && Tiny(dy)) return;
    if (document_->GetShapes()->GetCount() == 0) return;
    // Kept for the list before the move, they hold moved for the list after it.
    const CMoveAhead::SKept kept = moves_->KeptBeforeMove();
    const int moved = MoveSelectionAsStep(dx, dy);
    if (moved == 0) return;
    moves_->KeepMoved(kept, dx, dy);
    ContentMoved(moved, document_->GetShapes()->GetCount(), dx, dy);
    viewport_.Redraw();
}

void CCanvas::ContentMoved(int moved, int count, double dx, double dy) {
    if (moved == count && services_.Preview()->GetCount() == 0) viewport_.Frames().MoveContent(dx, dy);
}

int CCanvas::MoveSelectionAsStep(double dx, double dy) {
    if (document_->CanMoveInPlace(IsSelectedUnlocked)) {
        moves_->Drop();  // not wanted, and held by the job: the move would copy them
        // The snapping's flattened shapes go first: while they share the shapes, a move would
        // copy them.
        snap_.Invalidate();
        const int moved = document_->MoveInPlace(dx, dy, true);
        PostToView(NOTICE_SELECTION_CHANGED);  // where the selection lies
        return moved;
    }
    ShapeListPtr clone = moves_->TakeCopies();
    if (!clone) clone = document_->GetShapes()->Clone();
    std::vector<int> at;
    const int moved = OffsetSelectedUnlocked(clone.get(), dx, dy, &at);
    if (moved == 0) return 0;
    document_->CommitMove(std::move(clone), at);
    return moved;
}

// The first step of a held key is an undo step of its own; the repeats move the current list in
// place, so undoing once returns the shapes to where they were before the key went down. Either
// way only where the moved shapes were and are now is painted again. Taps of an arrow, each a
// step of its own, go on with the run of moves of the first (in place, no copy of the shapes).
void CCanvas::NudgeSelectionSoon(double dx, double dy, bool newStep) {
    // A press that starts a step of another kind (a commit) moves now, after the waiting ones.
    if (!viewport_.GetView() ||
        (newStep && !moves_->NudgesWaiting() && !document_->CanMoveInPlace(IsSelectedUnlocked))) {
        NudgeSelection(newStep ? TRUE : FALSE, dx, dy);
        return;
    }
    moves_->QueueNudge(dx, dy, newStep);
}

void CCanvas::FlushNudge() {
    if (!moves_->NudgesWaiting()) return;
    // A repeat moves in place only the step its own first press made (see NudgeSelection).
    const std::vector<CDocument::SMoveStep> moves = moves_->TakeNudges();
    if (MoveRunBy(moves)) return;
    for (const CDocument::SMoveStep& m : moves) NudgeSelection(m.newStep ? TRUE : FALSE, m.dx, m.dy);
}

bool CCanvas::MoveRunBy(const std::vector<CDocument::SMoveStep>& moves) {
    if (document_->GetShapes()->GetCount() == 0 || !document_->CanMoveInPlace(IsSelectedUnlocked))
        return false;
    double dx = 0.0, dy = 0.0;
    bool stepped = false;
    for (const CDocument::SMoveStep& m : moves) {
        dx += m.dx;
        dy += m.dy;
        stepped = stepped || m.newStep;
    }
    const RectF before = moves_->MovableRect();
    const CMoveAhead::SKept kept = moves_->KeptBeforeMove();
    const int count = document_->GetShapes()->GetCount();
    moves_->Drop();  // not wanted, and held by the job: the move would copy them
    // The snapping's flattened shapes go first: while they share the shapes, a move would copy
    // them.
    snap_.Invalidate();
    const int moved = document_->MoveInPlace(moves);
    if (moved == 0) return true;
    if (stepped) {
        moves_->NudgeStepTaken();
    } else {
        NotifyToolListChanged();
        moves_->PrepareSoon();  // put off while the key repeats
    }
    PostToView(NOTICE_SELECTION_CHANGED);
    ContentMoved(moved, count, dx, dy);
    moves_->KeepMoved(kept, dx, dy);
    viewport_.RedrawArea(RectF::Union(before, MovedRect(before, dx, dy)));
    return true;
}

void CCanvas::NudgeSelection(BOOL first, double dx, double dy) {
    FlushNudge();
    if (document_->GetShapes()->GetCount() == 0) {
        moves_->Drop();
        return;
    }
    // A repeat moves in place only the step its own first press made: after any commit, undo or
    // redo meanwhile it starts a step of its own, so no other step of the history changes.
    if (!first && !moves_->RepeatGoesOnStep()) first = TRUE;
    // The bounds and counts kept for the list hold after the move, moved with the shapes: a held
    // key measures none of them again.
    const RectF before = moves_->MovableRect();
    const CMoveAhead::SKept kept = moves_->KeptBeforeMove();
    const int count = document_->GetShapes()->GetCount();
    // A step of a run of moves holds its move: a repeat that cannot add to it (another change came
    // in place meanwhile) makes a step of its own.
    const bool inRun = document_->CanMoveInPlace(IsSelectedUnlocked);
    if (!first && !inRun && document_->GetHistory()->InMoveRun()) first = TRUE;
    if (first) {
        const int moved = MoveSelectionAsStep(dx, dy);
        if (moved == 0) return;
        moves_->NudgeStepTaken();
        ContentMoved(moved, count, dx, dy);
    } else {
        moves_->Drop();  // not wanted, and held by the job: the move would copy them
        // The snapping's flattened shapes go first: while they share the shapes, a move would
        // copy them.
        snap_.Invalidate();
        const int moved = inRun ? document_->MoveInPlace(dx, dy, false)
                                : OffsetSelectedUnlocked(document_->EditShapesInPlace(), dx, dy);
        if (moved == 0) return;
        NotifyToolListChanged();
        PostToView(NOTICE_SELECTION_CHANGED);
        ContentMoved(moved, count, dx, dy);
        moves_->PrepareSoon();  // put off while the key repeats
    }
    moves_->KeepMoved(kept, dx, dy);
    viewport_.RedrawArea(RectF::Union(before, MovedRect(before, dx, dy)));
}

void CCanvas::ResizeSelection(float x, float y, float w, float h) {
    if (!HasUnlockedSelection()) return;
    ShapeListPtr clone = document_->GetShapes()->Clone();
    RectF before = clone->GetSelectedRect();
    // A flat selection (a horizontal or vertical line) keeps its zero side.
    if (before.Width <= 0.0f) w = before.Width;
    if (before.Height <= 0.0f) h = before.Height;
    RectF target(x, y, w, h);
    bool changed = clone->GetSelectedCount(0) > 0 && !target.Equals(before);
    if (changed) ResizeSelected(*clone, before, target);
    CommitOrDiscard(std::move(clone), changed);
}

void CCanvas::SelectShapesInRect(BOOL add, float x, float y, float w, float h) {
    CShapeList* shapes = document_->EditShapesInPlace();
    if (!add) shapes->Select(FALSE);
    for (int i = 0; i < shapes->GetCount(); ++i) {
        const CShape* s = shapes->At(i);
        if (s->IsSelect()) continue;
        RectF b = s->GetRect(0);
        if (x <= b.X && b.X + b.Width <= x + w && y <= b.Y && b.Y + b.Height <= y + h)
            shapes->EditShape(i)->Select(TRUE);
    }
    document_->UpdateCounts();
    viewport_.Redraw();
}

void CCanvas::SetSelectionWidth(BOOL keep, double width) {
    SetSelectionSide(true, keep, width);
}

void CCanvas::SetSelectionHeight(BOOL keep, double height) {
    SetSelectionSide(false, keep, height);
}

void CCanvas::SetSelectionSide(bool width, BOOL keep, double length) {
    if (length <= 0.0 || !HasUnlockedSelection() || GetSelectedCount(0) == 0) return;
    RectF r = GetSelectedRect();
    const double side = width ? r.Width : r.Height;
    if (side <= 0.0) return;
    const double other = width ? r.Height : r.Width;
    const double otherNew = keep ? other * length / side : other;
    const double newW = width ? length : otherNew;
    const double newH = width ? otherNew : length;
    double cx = 0.0, cy = 0.0;
    ReferenceFractions(settings_.shared.objectXY, cx, cy);
    double newX = r.X - (newW - r.Width) * cx;
    double newY = r.Y - (newH - r.Height) * cy;
    ResizeSelection(static_cast<float>(newX), static_cast<float>(newY), static_cast<float>(newW),
                    static_cast<float>(newH));
}

// ---------------------------------------------------------------- commands

void CCanvas::CmdMoveBy(PointF offset) {
    MoveSelectionBy(offset.X, offset.Y);
}

// The selected unlocked shapes move by the offset that brings the whole drawing's bounds to the
// canvas edge or centre.
void CCanvas::CmdMoveTo(ECanvasPlace place) {
    if (document_->GetShapes()->GetCount() == 0) return;
    SSizeF size = viewport_.GetCanvasSize();
    RectF b = document_->GetShapes()->GetRect(0);
    double W = size.width, H = size.height;
    double dx = 0.0, dy = 0.0;
    switch (place) {
        case ECanvasPlace::TopLeft:
            dx = -b.X;
            dy = -b.Y;
            break;
        case ECanvasPlace::TopRight:
            dx = W - b.Width - b.X;
            dy = -b.Y;
            break;
        case ECanvasPlace::BottomLeft:
            dx = -b.X;
            dy = H - b.Height - b.Y;
            break;
        case ECanvasPlace::BottomRight:
            dx = W - b.Width - b.X;
            dy = H - b.Height - b.Y;
            break;
        case ECanvasPlace::HorzCentre:
            dx = W / 2 - b.Width / 2.0 - b.X;
            break;
        case ECanvasPlace::VertCentre:
            dy = H / 2 - b.Height / 2.0 - b.Y;
            break;
    }
    MoveSelectionBy(dx, dy);
}

// Every selected shape, locked ones included, lines up with the selection's bounds.
void CCanvas::CmdAlign(EAlign edge) {
    if (document_->GetShapes()->GetCount() <= 1) return;
    ShapeListPtr clone = document_->GetShapes()->Clone();
    RectF R = clone->GetSelectedRect();
    bool changed = false;
    for (int i = 0; i < clone->GetCount(); ++i) {
        const CShape* peek = clone->At(i);
        if (!Selected(peek)) continue;
        RectF b = peek->GetRect(0);
        double dx = 0.0, dy = 0.0;
        switch (edge) {
            case EAlign::Left:
                dx = R.X - b.X;
                break;
            case EAlign::Right:
                dx = (R.X + R.Width) - (b.X + b.Width);
                break;
            case EAlign::Top:
                dy = R.Y - b.Y;
                break;
            case EAlign::Bottom:
                dy = (R.Y + R.Height) - (b.Y + b.Height);
                break;
            case EAlign::HorzCentre:
                dx = (R.X + R.Width / 2.0) - (b.X + b.Width / 2.0);
                break;
            case EAlign::VertCentre:
                dy = (R.Y + R.Height / 2.0) - (b.Y + b.Height / 2.0);
                break;
        }
        if (dx == 0.0 && dy == 0.0) continue;
        clone->EditShape(i)->Offset(dx, dy);
        changed = true;
    }
    CommitOrDiscard(std::move(clone), changed);
}

// The selected shapes after the first one follow each other in list order, gap apart (a
// negative gap overlaps them); locked shapes move too.
void CCanvas::CmdSpacing(EAxis axis, double gap) {
    if (document_->GetShapes()->GetCount() <= 1) return;
    const bool horizontal = axis == EAxis::Horizontal;
    ShapeListPtr clone = document_->GetShapes()->Clone();
    bool havePrev = false, changed = false;
    RectF prev;
    for (int i = 0; i < clone->GetCount(); ++i) {
        if (!Selected(clone->At(i))) continue;
        RectF b = clone->At(i)->GetRect(0);
        if (havePrev) {
            double d = horizontal ? (prev.X + prev.Width) + gap - b.X : (prev.Y + prev.Height) + gap - b.Y;
            if (d != 0.0) {
                CShape* s = clone->EditShape(i);
                s->Offset(horizontal ? d : 0.0, horizontal ? 0.0 : d);
                changed = true;
                b = s->GetRect(0);
            }
        }
        prev = b;
        havePrev = true;
    }
    CommitOrDiscard(std::move(clone), changed);
}

// Every selected shape after the first takes the first one's width, height or both, keeping its
// own top-left corner. With keep-ratio the other side follows, except on a flat shape, whose
// zero side stays.
void CCanvas::CmdSameSize(ESameSize what) {
    if (document_->GetShapes()->GetCount() <= 1) return;
    ShapeListPtr clone = document_->GetShapes()->Clone();
    const int first = clone->GetFirstSelectedIndex();
    if (first < 0) return;
    RectF F = clone->At(first)->GetRect(0);
    bool changed = false;
    for (int i = 0; i < clone->GetCount(); ++i) {
        if (i == first || !Selected(clone->At(i))) continue;
        RectF b = clone->At(i)->GetRect(0);
        double w = b.Width, h = b.Height;
        switch (what) {
            case ESameSize::Width:
                w = F.Width;
                if (settings_.document.keepRatio)
                    h = b.Width > 0.0f ? F.Width * b.Height / b.Width : b.Height;
                break;
            case ESameSize::Height:
                h = F.Height;
                if (settings_.document.keepRatio)
                    w = b.Height > 0.0f ? F.Height * b.Width / b.Height : b.Width;
                break;
            case ESameSize::Both:
                w = F.Width;
                h = F.Height;
                break;
        }
        const RectF target(b.X, b.Y, static_cast<float>(w), static_cast<float>(h));
        if (target.Equals(b)) continue;
        CShape* s = clone->EditShape(i);
        s->Resize(target);
        if (!s->GetRect(0).Equals(b)) changed = true;
    }
    CommitOrDiscard(std::move(clone), changed);
}

// Turns and mirrors act on the selected shapes (locked ones included) about their common centre.
template <typename Fn>
void CCanvas::TurnSelection(Fn turn) {
    if (!HasUnlockedSelection()) return;
    ShapeListPtr clone = document_->GetShapes()->Clone();
    const PointF centre = clone->GetSelectedRect().Center();
    for (int i = 0; i < clone->GetCount(); ++i)
        if (Selected(clone->At(i))) turn(*clone->EditShape(i), centre);
    const bool changed = clone->GetSelectedCount(0) > 0;
    CommitOrDiscard(std::move(clone), changed);
}

void CCanvas::CmdRotate(int degrees) {
    if (degrees % 360 == 0) return;  // a whole turn changes nothing
    TurnSelection([degrees](CShape& shape, PointF centre) { shape.Rotate(degrees, centre); });
}

void CCanvas::CmdTurn(ETurn turn) {
    TurnSelection([turn](CShape& shape, PointF centre) {
        switch (turn) {
            case ETurn::Left:
                shape.RotateLeft(centre);
                break;
            case ETurn::Right:
                shape.RotateRight(centre);
                break;
            case ETurn::MirrorHorz:
                shape.MirrorX(centre.X);
                break;
            case ETurn::MirrorVert:
                shape.MirrorY(centre.Y);
                break;
        }
    });
}

void CCanvas::CmdSetSize(ESide side, double mm) {
    if (side == ESide::Width)
        SetSelectionWidth(settings_.document.keepRatio, mm);
    else
        SetSelectionHeight(settings_.document.keepRatio, mm);
}

bool CCanvas::OutputSizeRequest(SSizeAnswer& request) const {
    if (!HasUnlockedSelection()) return false;
    RectF r = GetSelectedRect();
    request.width = r.Width;
    request.height = r.Height;
    request.percentWidth = 100.0;
    request.percentHeight = 100.0;
    request.keepRatio = settings_.document.keepRatio;
    return true;
}

// The size dialog's OK: the selection takes the new size with its top left fixed; sizes of
// (about) zero are refused, except the zero side of a flat selection (a line), which stays.
void CCanvas::ApplyOutputSize(const SSizeAnswer& answer) {
    if (!HasUnlockedSelection()) return;
    RectF r = GetSelectedRect();
    const bool flatW = !(r.Width > FLT_EPSILON), flatH = !(r.Height > FLT_EPSILON);
    if (flatW && flatH) return;
    if (!flatW && !(answer.width > FLT_EPSILON)) return;
    if (!flatH && !(answer.height > FLT_EPSILON)) return;
    ResizeSelection(r.X, r.Y, flatW ? 0.0f : static_cast<float>(answer.width),
                    flatH ? 0.0f : static_cast<float>(answer.height));
}

void CCanvas::CmdOutputSize() {
    SSizeAnswer answer;
    if (!OutputSizeRequest(answer)) return;
    if (services_.Ui().AskSize(this, answer)) ApplyOutputSize(answer);
}

}  // namespace canvas

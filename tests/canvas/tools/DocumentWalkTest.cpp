// A random walk through a document's life: edits, tool gestures, selections, held arrow keys,
// undo and redo, and auto-backups taken while the walk goes on. After every step each undo step
// still holds what it held when it was made (selection flags aside; a held arrow key moves its own
// step; the steps of a run of moves share one list, moved back and forth in place, and are seen
// while it stands at them, to within a float's rounding of the moves), and every backup, once written, is the
// document as it was at its timer. The walk is seeded and bounded; its seed is printed, and VL_WALK_SEED=N
// replays it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "canvas/core/commands/EditDialogs.h"
#include "canvas/core/document/UndoHistory.h"
#include "canvas/tools/HeldShapes.h"
#include "interfaces/JobForgeApi.h"
#include "platform/Files.h"

namespace {

using canvastest::HeldShapes;

constexpr int kWalkSteps = 200;
constexpr int kMostShapes = 24;
constexpr UINT kLeftKey = 37, kRightKey = 39;

// What an undo step holds, selection flags aside: each shape's id, kind, colour, lock and outline
// (a group's members in turn).
// coords (when given) gets the offset of every coordinate written.
void PutShape(vl::ByteWriter& w, const CShape& s, std::vector<size_t>* coords = nullptr) {
    w.WriteU32(static_cast<uint32_t>(s.GetId()));
    w.WriteU32(static_cast<uint32_t>(s.GetId() >> 32));
    w.WriteU32(static_cast<uint32_t>(s.GetShapeType()));
    w.WriteU32(s.GetColor());
    w.WriteI32(s.IsLock());
    const GraphicsPath* p = s.GetPath();
    w.WriteU32(static_cast<uint32_t>(p->GetPointCount()));
    for (int i = 0; i < p->GetPointCount(); ++i) {
        if (coords) coords->push_back(w.Size());
        w.Write(p->Points()[i].X);
        if (coords) coords->push_back(w.Size());
        w.Write(p->Points()[i].Y);
        w.Write(p->Types()[i]);
    }
    if (s.GetShapeType() == SHAPE_TYPE_GROUP) {
        const CShapeList* members = static_cast<const CShapeGroup&>(s).GetShapeList();
        for (int i = 0; i < members->GetCount(); ++i) PutShape(w, *members->At(i), coords);
    }
}

// Every shape of the list (a group's members too) has an id no other one has.
void CollectIds(const CShapeList& list, std::vector<ShapeId>& ids) {
    for (int i = 0; i < list.GetCount(); ++i) {
        ids.push_back(list.At(i)->GetId());
        if (list.At(i)->GetShapeType() == SHAPE_TYPE_GROUP)
            CollectIds(*static_cast<const CShapeGroup*>(list.At(i))->GetShapeList(), ids);
    }
}

bool IdsUnique(const CShapeList& list) {
    std::vector<ShapeId> ids;
    CollectIds(list, ids);
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
}

std::vector<uint8_t> Held(const CShapeList& list, std::vector<size_t>* coords = nullptr) {
    vl::ByteWriter w;
    w.WriteU32(static_cast<uint32_t>(list.GetCount()));
    for (int i = 0; i < list.GetCount(); ++i) PutShape(w, *list.At(i), coords);
    return w.Take();
}

// The steps of a run of moves share one list, moved back and forth in place: such a step holds
// what it held to within a float's rounding of the moves (mm).
constexpr float kMovedInPlaceMm = 1e-3f;

// Whether list holds what held says, exactly or (near) with its outlines' coordinates within
// kMovedInPlaceMm.
bool HoldsWhatItHeld(const CShapeList& list, const std::vector<uint8_t>& held, bool near) {
    std::vector<size_t> coords;
    const std::vector<uint8_t> now = Held(list, &coords);
    if (!near || now.size() != held.size()) return now == held;
    size_t next = 0;  // the next coordinate's offset in coords
    for (size_t at = 0; at < now.size();) {
        if (next < coords.size() && coords[next] == at) {
            float a = 0, b = 0;
            std::memcpy(&a, &now[at], sizeof a);
            std::memcpy(&b, &held[at], sizeof b);
            if (!(std::fabs(a - b) <= kMovedInPlaceMm)) return false;
            at += sizeof a;
            ++next;
            continue;
        }
        if (now[at] != held[at]) return false;
        ++at;
    }
    return true;
}

class DocumentWalk : public HeldShapes {
protected:
    const canvas::CUndoHistory& History() { return *Doc().Document().GetHistory(); }
    // Picks an index below n.
    int Pick(int n) { return n > 0 ? std::uniform_int_distribution<int>(0, n - 1)(random_) : 0; }
    float Coord() { return std::uniform_real_distribution<float>(0.0f, 200.0f)(random_); }

    // Clicks the middle of a random shape (Ctrl held now and then), or the empty corner.
    void ClickSomething() {
        if (Tool()->GetToolType() != TOOL_TYPE_SELECT) UseTool(TOOL_TYPE_SELECT);
        if (Shapes()->GetCount() == 0 || Pick(5) == 0) {
            Click(-50, -50);
            return;
        }
        const RectF r = RectAt(Pick(Shapes()->GetCount()));
        Click(r.X + r.Width / 2, r.Y + r.Height / 2, Pick(3) == 0 ? canvastest::kCtrl : 0);
    }
    // Drags the first node of the first selected vector shape somewhere.
    void DragANode() {
        const int first = Shapes()->GetFirstSelectedIndex();
        if (first < 0 || At(first)->GetShapeType() != SHAPE_TYPE_VECTOR) return;
        const PointF p = At(first)->GetPath()->Points()[0];
        UseTool(TOOL_TYPE_EDIT_NODE);
        Drag(p.X, p.Y, Coord(), Coord());
        UseTool(TOOL_TYPE_SELECT);
    }
    // Drags the selection by its middle.
    void DragTheSelection() {
        if (Shapes()->GetSelectedCount(1) == 0) return;
        if (Tool()->GetToolType() != TOOL_TYPE_SELECT) UseTool(TOOL_TYPE_SELECT);
        const RectF r = Doc().GetSelectedRect();
        const float x = r.X + r.Width / 2, y = r.Y + r.Height / 2;
        Drag(x, y, x + Coord() / 10, y - Coord() / 10);
    }
    // The backup timer; the file the backup should hold is written beside it now.
    void StartBackup() {
        const std::string expected = folder_ / ("expected" + std::to_string(backups_.size()) + ".vlp");
        ASSERT_EQ(canvas::Module().Plugins().jobForge->SaveProject(expected.c_str(), Shapes(),
                                                                   Doc().Document().GetLayers()),
                  0);
        ASSERT_TRUE(canvas::OnAutoBackupTimer(&Doc(), 1001));
        backups_.push_back(expected);
    }
    void CheckBackup() {
        canvas::Module().BackupRegistry()->WaitForWrites();
        if (backups_.empty()) return;
        const auto got =
            vl::ReadFileBytes(canvas::Module().BackupRegistry()->Live()[0]->ProjectPath(), 1u << 24);
        const auto want = vl::ReadFileBytes(backups_.back(), 1u << 24);
        ASSERT_TRUE(got && want);
        EXPECT_TRUE(*got == *want) << "backup " << backups_.size() << " is not the document at its timer";
        backups_.clear();
    }

    std::mt19937 random_;
    std::vector<std::string> backups_;  // the last backup's expected file (one writer at a time)
};

TEST_F(DocumentWalk, EveryStepKeepsWhatItHeldAndEveryBackupIsItsMoment) {
    const char* env = std::getenv("VL_WALK_SEED");
    const unsigned seed = env ? static_cast<unsigned>(std::strtoul(env, nullptr, 10)) : 20261214u;
    std::printf("document walk seed %u (VL_WALK_SEED=%u replays it)\n", seed, seed);
    random_.seed(seed);
    LoadShapes({canvastest::MakeRect({10, 10, 20, 20, true}), canvastest::MakeLine(40, 10, 80, 30, false),
                canvastest::Text("Walk", 100, 100)});
    std::vector<std::vector<uint8_t>> held{Held(*Shapes())};
    int heldKeyStep = -1;  // the step a held arrow key's press made, while the key is held
    for (int step = 0; step < kWalkSteps && !HasFailure(); ++step) {
        const int position = History().Position(), length = History().Length();
        const uint64_t revision = Doc().Document().Revision();
        int op = Pick(18);
        // The drawing stays small: what adds shapes gives way to a delete of the selection.
        if (Shapes()->GetCount() > kMostShapes && (op == 0 || op == 15 || op == 16)) op = 3;
        bool movedInPlace = false;  // a held arrow key's repeat: its own step changes in place
        SCOPED_TRACE("step " + std::to_string(step) + ", op " + std::to_string(op));
        switch (op) {
            case 0:
                Doc().Document().AddShapeAndCommit(ShapePtr(canvastest::MakeRect({Coord(), Coord(), 10, 5})));
                break;
            case 1:
                Doc().MoveSelectionBy(Coord() / 20 - 5, Coord() / 20 - 5);
                break;
            case 2:
                Doc().SetSelectionColor(RGB(Pick(2) * 255, Pick(2) * 255, 0));
                break;
            case 3:
                if (Pick(3) == 0 || Shapes()->GetCount() > kMostShapes) Exec(CANVAS_CMD_DELETE);
                break;
            case 4:
                Exec(Pick(2) ? CANVAS_CMD_SELECT_ALL : CANVAS_CMD_SELECT_INVERT);
                break;
            case 5:
                ClickSomething();
                break;
            case 6: {
                // A press or a repeat of a held arrow key, sometimes its release (a new tool would
                // forget the key).
                if (Tool()->GetToolType() != TOOL_TYPE_SELECT) UseTool(TOOL_TYPE_SELECT);
                const uint64_t before = Doc().Document().Revision();
                Doc().OnKeyDown(Pick(2) ? kLeftKey : kRightKey, 1, 0);
                // Only a repeat on the step its own press made may move it in place.
                movedInPlace = Doc().Document().Revision() == before && position == heldKeyStep;
                if (Doc().Document().Revision() != before) heldKeyStep = History().Position();
                if (Pick(3) == 0) {
                    Doc().OnKeyUp(kRightKey, 1, 0);
                    heldKeyStep = -1;
                }
                break;
            }
            case 7:
            case 8:
                Exec(CANVAS_CMD_UNDO);
                break;
            case 9:
                Exec(CANVAS_CMD_REDO);
                break;
            case 10:
                DragANode();
                break;
            case 11:
                DragTheSelection();
                break;
            case 12:
                Exec(Pick(2) ? CANVAS_CMD_ROTATE_RIGHT : CANVAS_CMD_MIRROR_HORZ);
                break;
            case 13:
                Exec(Pick(2) ? CANVAS_CMD_GROUP : CANVAS_CMD_UNGROUP);
                break;
            case 14:
                CheckBackup();
                StartBackup();
                break;
            case 15:
                // A copy, or a paste (of what was copied last): new shapes beside the ones copied.
                Exec(Pick(2) ? CANVAS_CMD_COPY : CANVAS_CMD_PASTE);
                break;
            case 16: {
                canvas::CPasteArrayModel array(&Doc());
                array.columns.value = 2;
                array.rows.value = 1;
                array.Ok();
                break;
            }
            default:
                CheckBackup();
                break;
        }
        // Follow the history: a commit drops the steps after the position and adds one; an undo or
        // a redo only moves; in place only the selection changes, or a held key's own step.
        if (op != 6 && Doc().Document().Revision() != revision) heldKeyStep = -1;
        if (Doc().Document().Revision() != revision && History().Length() == position + 2 &&
            History().Position() == position + 1) {
            held.resize(static_cast<size_t>(position) + 1);
            held.push_back(Held(*History().Current()));
        } else if (Doc().Document().Revision() != revision) {
            ASSERT_EQ(History().Length(), length) << "an undo or a redo dropped or added a step";
        } else if (movedInPlace) {
            held[static_cast<size_t>(position)] = Held(*History().Current());
        }
        ASSERT_EQ(held.size(), static_cast<size_t>(History().Length()));
        EXPECT_TRUE(IdsUnique(*Shapes())) << "two shapes of the document have one id";
        for (int i = 0; i < History().Length(); ++i) {
            if (!History().Shows(i)) continue;  // a step of a run, while its list stands at another
            EXPECT_TRUE(
                HoldsWhatItHeld(*History().At(i), held[static_cast<size_t>(i)], History().InMoveRun(i)))
                << "undo step " << i << " of " << History().Length() << " changed (at "
                << History().Position() << ")";
        }
    }
    CheckBackup();
}

}  // namespace

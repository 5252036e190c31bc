// Moving, aligning, spacing, sizing and turning the selection, on a few rectangles.
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

#include "CommandFixture.h"
#include "interfaces/InputCodes.h"
#include "support/FakeCanvasUi.h"

namespace {

using canvastest::CommandFixture;
using canvastest::MakeLine;
using canvastest::RectNear;
using canvastest::SShapeRecipe;

enum EData { kNone, kFloat2, kDouble, kInt, kNull };

struct SArrangeCase {
    const char* name;
    std::vector<SShapeRecipe> shapes;
    int cmd;
    EData kind;
    double a, b;
    std::vector<RectF> want;  // every shape's bounds afterwards
    int steps;                // undo steps made (0 or 1)
};

void PrintTo(const SArrangeCase& c, std::ostream* os) {
    *os << c.name;
}

// A (10, 10, 20 x 10), B (50, 30, 10 x 40), C (100, 5, 30 x 30) unless a row says otherwise.
SShapeRecipe A(bool sel = false, bool lock = false) {
    return {10, 10, 20, 10, sel, lock};
}
SShapeRecipe B(bool sel = false, bool lock = false) {
    return {50, 30, 10, 40, sel, lock};
}
SShapeRecipe C(bool sel = false, bool lock = false) {
    return {100, 5, 30, 30, sel, lock};
}
const RectF kA(10, 10, 20, 10), kB(50, 30, 10, 40), kC(100, 5, 30, 30);

const std::vector<SArrangeCase>& Cases() {
    static const std::vector<SArrangeCase> cases = {
        // Part of the drawing selected: it moves by what brings the whole drawing to the corner.
        {"MovetoTopLeftPartSelected",
         {A(), B(true), C(true)},
         CANVAS_CMD_MOVETO_TOP_LEFT,
         kNone,
         0,
         0,
         {kA, RectF(40, 25, 10, 40), RectF(90, 0, 30, 30)},
         1},
        {"MovetoTopLeftAlreadyThere",
         {{0, 0, 10, 10, true}, {20, 5, 10, 10}},
         CANVAS_CMD_MOVETO_TOP_LEFT,
         kNone,
         0,
         0,
         {RectF(0, 0, 10, 10), RectF(20, 5, 10, 10)},
         0},
        {"MovetoBottomRight",
         {A(true), C()},
         CANVAS_CMD_MOVETO_BOTTOM_RIGHT,
         kNone,
         0,
         0,
         {RectF(780, 575, 20, 10), kC},
         1},
        {"MovetoCenterHorzMovesOnlyX",
         {A(true)},
         CANVAS_CMD_MOVETO_CENTER_HORZ,
         kNone,
         0,
         0,
         {RectF(440, 10, 20, 10)},
         1},
        // ALIGN moves a selected locked shape; MOVE_BY does not.
        {"AlignLeftMovesLocked",
         {A(true), B(true, true), C()},
         CANVAS_CMD_ALIGN_LEFT,
         kNone,
         0,
         0,
         {kA, RectF(10, 30, 10, 40), kC},
         1},
        {"MoveByLeavesLocked",
         {A(true), B(true, true), C()},
         CANVAS_CMD_MOVE_BY,
         kFloat2,
         5,
         -2,
         {RectF(15, 8, 20, 10), kB, kC},
         1},
        {"AlignBottom",
         {A(true), B(true), C(true)},
         CANVAS_CMD_ALIGN_BOTTOM,
         kNone,
         0,
         0,
         {RectF(10, 60, 20, 10), kB, RectF(100, 40, 30, 30)},
         1},
        {"AlignVertCentres",
         {A(true), B(true)},
         CANVAS_CMD_ALIGN_VERT,
         kNone,
         0,
         0,
         {RectF(10, 35, 20, 10), RectF(50, 20, 10, 40)},
         1},
        {"AlignAlreadyAlignedNoStep",
         {{10, 10, 5, 5, true}, {10, 40, 8, 8, true}},
         CANVAS_CMD_ALIGN_LEFT,
         kNone,
         0,
         0,
         {RectF(10, 10, 5, 5), RectF(10, 40, 8, 8)},
         0},
        {"MoveByBelowThreshold", {A(true)}, CANVAS_CMD_MOVE_BY, kFloat2, 0.000001, 0, {kA}, 0},
        {"MoveByJustAboveThreshold", {A(true)}, CANVAS_CMD_MOVE_BY, kFloat2, 0.00001, 0, {kA}, 1},
        {"MoveByNothingUnlockedSelected",
         {A(true, true), B()},
         CANVAS_CMD_MOVE_BY,
         kFloat2,
         5,
         5,
         {kA, kB},
         0},
        {"MoveByNullData", {A(true)}, CANVAS_CMD_MOVE_BY, kNull, 0, 0, {kA}, 0},
        // Spacing, gap 0: edge to edge in list order after the first selected one, whatever
        // their previous places; unselected shapes stay.
        {"SpacingHorzGapZero",
         {C(true), A(), B(true), {0, 0, 5, 5, true, true}},
         CANVAS_CMD_SAME_DIS_HORZ,
         kDouble,
         0,
         0,
         {kC, kA, RectF(130, 30, 10, 40), RectF(140, 0, 5, 5)},
         1},
        {"SpacingVertNegativeGap",
         {A(true), C(true)},
         CANVAS_CMD_SAME_DIS_VERT,
         kDouble,
         -4,
         0,
         {kA, RectF(100, 16, 30, 30)},
         1},
        {"SpacingNullData", {A(true), B(true)}, CANVAS_CMD_SAME_DIS_HORZ, kNull, 0, 0, {kA, kB}, 0},
        {"SameSizeLocksIncluded",
         {A(true), B(true, true), C()},
         CANVAS_CMD_SAME_SIZE,
         kNone,
         0,
         0,
         {kA, RectF(50, 30, 20, 10), kC},
         1},
        {"SameWidthKeepRatio",
         {A(true), B(true)},
         CANVAS_CMD_SAME_WIDTH,
         kNone,
         0,
         0,
         {kA, RectF(50, 30, 20, 80)},
         1},
        {"SameHeightKeepRatio",
         {A(true), C(true)},
         CANVAS_CMD_SAME_HEIGHT,
         kNone,
         0,
         0,
         {kA, RectF(100, 5, 10, 10)},
         1},
        {"RotateRightAboutCentre",
         {A(true)},
         CANVAS_CMD_ROTATE_RIGHT,
         kNone,
         0,
         0,
         {RectF(15, 5, 10, 20)},
         1},
        {"Rotate90AboutSelectionCentre",
         {{0, 0, 10, 10, true}, {30, 0, 10, 10, true}},
         CANVAS_CMD_ROTATE,
         kInt,
         90,
         0,
         {RectF(15, -15, 10, 10), RectF(15, 15, 10, 10)},
         1},
        {"RotateWholeTurnNoStep", {A(true)}, CANVAS_CMD_ROTATE, kInt, 360, 0, {kA}, 0},
        {"RotateNullData", {A(true)}, CANVAS_CMD_ROTATE, kNull, 0, 0, {kA}, 0},
        {"MirrorHorzAboutSelection",
         {{0, 0, 10, 10, true}, {30, 0, 10, 20, true}},
         CANVAS_CMD_MIRROR_HORZ,
         kNone,
         0,
         0,
         {RectF(30, 0, 10, 10), RectF(0, 0, 10, 20)},
         1},
        // SET_WIDTH 100 on 50 x 20, keep-ratio on, reference point the centre (OBJECT_XY 4).
        {"SetWidthAboutCentre",
         {{10, 10, 50, 20, true}},
         CANVAS_CMD_SET_WIDTH,
         kDouble,
         100,
         0,
         {RectF(-15, 0, 100, 40)},
         1},
        {"SetHeightAboutCentre",
         {{10, 10, 50, 20, true}},
         CANVAS_CMD_SET_HEIGHT,
         kDouble,
         10,
         0,
         {RectF(22.5f, 15, 25, 10)},
         1},
        {"SetWidthZeroRefused", {A(true)}, CANVAS_CMD_SET_WIDTH, kDouble, 0, 0, {kA}, 0},
        {"SetWidthNullData", {A(true)}, CANVAS_CMD_SET_WIDTH, kNull, 0, 0, {kA}, 0},
        {"SetWidthSameNoStep", {A(true)}, CANVAS_CMD_SET_WIDTH, kDouble, 20, 0, {kA}, 0},
    };
    return cases;
}

class ArrangeTable : public CommandFixture, public ::testing::WithParamInterface<SArrangeCase> {};

TEST_P(ArrangeTable, ShapesAndUndoSteps) {
    const SArrangeCase& c = GetParam();
    canvas::Module().ChangeSettings([](canvas::SSharedSettings& s) { s.objectXY = 4; });
    Doc().DocumentSettings().keepRatio = 1;
    Load(c.shapes);
    int before = Steps();
    float f2[2] = {static_cast<float>(c.a), static_cast<float>(c.b)};
    double d = c.a;
    int n = static_cast<int>(c.a);
    void* data = nullptr;
    switch (c.kind) {
        case kFloat2:
            data = f2;
            break;
        case kDouble:
            data = &d;
            break;
        case kInt:
            data = &n;
            break;
        default:
            break;
    }
    Exec(c.cmd, data);
    ASSERT_EQ(Shapes()->GetCount(), static_cast<int>(c.shapes.size()));
    for (int i = 0; i < Shapes()->GetCount(); ++i)
        EXPECT_TRUE(RectNear(RectAt(i), c.want[i])) << "shape " << i;
    EXPECT_EQ(Steps() - before, c.steps);
    if (c.steps) {
        // One undo step restores every shape.
        Doc().Document().Undo();
        for (int i = 0; i < Shapes()->GetCount(); ++i) {
            const SShapeRecipe& s = c.shapes[i];
            EXPECT_TRUE(RectNear(RectAt(i), RectF(s.x, s.y, s.w, s.h))) << "undo, shape " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, ArrangeTable, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SArrangeCase>& p) { return p.param.name; });

using Arrange = CommandFixture;

// A flat selection keeps its zero side: set width does nothing, same width with keep-ratio
// and a plain resize never stretch it from a zero extent.
TEST_F(Arrange, FlatSelectionKeepsItsZeroSide) {
    Doc().DocumentSettings().keepRatio = 1;
    LoadShapes({MakeLine(40, 10, 40, 50, true)});
    double w = 100;
    Exec(CANVAS_CMD_SET_WIDTH, &w);
    EXPECT_EQ(Steps(), 1);
    EXPECT_TRUE(RectNear(RectAt(0), RectF(40, 10, 0, 40)));

    Doc().ResizeSelection(0, 0, 30, 80);
    EXPECT_TRUE(RectNear(RectAt(0), RectF(0, 0, 0, 80)));
    for (float v : {RectAt(0).X, RectAt(0).Y, RectAt(0).Width, RectAt(0).Height})
        EXPECT_TRUE(std::isfinite(v));

    LoadShapes({canvastest::MakeRect({0, 0, 20, 10, true}), MakeLine(40, 10, 40, 50, true)});
    Exec(CANVAS_CMD_SAME_WIDTH);
    EXPECT_TRUE(RectNear(RectAt(1), RectF(40, 10, 0, 40)));
    EXPECT_EQ(Steps(), 1);  // nothing changed
}

// Ten repeats of a held arrow key are one undo step back to where the shapes were.
// A drag has the copies its move commits made on a worker while it runs; the release commits
// what a move without them commits: one step, the selection moved, the step before as it was.
// Copies made before the shapes changed (a nudge in place, a new step) are not used.
TEST_F(Arrange, APreparedMoveCommitsWhatAPlainMoveCommits) {
    const struct {
        const char* name;
        std::function<void(canvas::CCanvas&)> between;
        RectF before;  // shape A when the move starts
    } kCases[] = {
        {"nothing between", [](canvas::CCanvas&) {}, kA},
        {"nudged in place", [](canvas::CCanvas& d) { d.NudgeSelection(FALSE, 1, 0); }, RectF(11, 10, 20, 10)},
        {"a new step", [](canvas::CCanvas& d) { d.MoveSelectionBy(0, 4); }, RectF(10, 14, 20, 10)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Load({A(true), B()});
        Doc().MoveAhead().Prepare();
        c.between(Doc());
        const int steps = Steps();
        Doc().MoveSelectionBy(5, -3);
        EXPECT_EQ(Steps(), steps + 1);
        EXPECT_TRUE(RectNear(RectAt(0), RectF(c.before.X + 5, c.before.Y - 3, 20, 10)));
        EXPECT_TRUE(RectNear(RectAt(1), kB));
        ASSERT_EQ(Doc().Document().Undo(), 1);
        EXPECT_TRUE(RectNear(RectAt(0), c.before));
    }
}

// The first press of an arrow key takes the copies prepared for a move (after a drag or an
// earlier press): the same step, byte for byte, as a press without them, and undo gives back the
// list as it was. Copies made before a shape changed in place (moved, recoloured, locked) are not
// used.
TEST_F(Arrange, AFirstNudgeWithPreparedCopiesCommitsWhatAPlainNudgeCommits) {
    auto bytes = [this] {
        vl::ByteWriter w;
        EXPECT_TRUE(Shapes()->Save(w));
        return w.Take();
    };
    const struct {
        const char* name;
        std::function<void(CShapeList*)> between;  // on the document's list
    } kCases[] = {
        {"nothing between", [](CShapeList*) {}},
        {"moved in place", [](CShapeList* l) { l->EditShape(0)->Offset(0, 4); }},
        {"recoloured in place", [](CShapeList* l) { l->EditShape(0)->SetColor(RGB(0, 0, 255)); }},
        {"one of two locked in place", [](CShapeList* l) { l->EditShape(2)->Lock(TRUE); }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> after[2];
        for (int prepared = 0; prepared < 2; ++prepared) {
            Load({A(true), B(), C(true)});
            if (prepared) Doc().MoveAhead().Prepare();
            c.between(Doc().Document().EditShapesInPlace());
            const std::vector<uint8_t> before = bytes();
            std::vector<ShapeId> ids;
            for (int i = 0; i < Shapes()->GetCount(); ++i) ids.push_back(At(i)->GetId());
            const int steps = Steps();
            Doc().NudgeSelection(TRUE, 1, 0.5);
            EXPECT_EQ(Steps(), steps + 1);
            // The moved shapes are the same shapes: their ids stay.
            for (int i = 0; i < Shapes()->GetCount(); ++i)
                EXPECT_EQ(At(i)->GetId(), ids[static_cast<size_t>(i)]);
            EXPECT_TRUE(RectNear(RectAt(1), kB));
            after[prepared] = bytes();
            EXPECT_NE(after[prepared], before);
            ASSERT_EQ(Doc().Document().Undo(), 1);
            EXPECT_EQ(bytes(), before);
        }
        EXPECT_EQ(after[1], after[0]);
    }
}

// A large selection has the copies of its move made ahead once the document rests after a change
// (the view's prepare timer), with the Select tool; a held key's repeat puts that off; a small
// selection makes none (copying it at the press costs as little). A move starts a run of moves:
// the next move of the same shapes is made in place and wants no copies until another change
// ends the run.
TEST_F(Arrange, ALargeSelectionHasItsMoveCopiesMadeAhead) {
    auto tick = [this] {
        int id = static_cast<int>(canvas::kPrepareMoveTimerId);
        Exec(CANVAS_CMD_ON_TIMER, &id);
    };
    auto waiting = [this] { return view_.IsTimerRunning(canvas::kPrepareMoveTimerId); };
    std::vector<SShapeRecipe> many;
    for (int i = 0; i < canvas::kPrepareMoveShapes; ++i)
        many.push_back({static_cast<float>(i % 100) * 3, static_cast<float>(i / 100) * 3, 2, 2, true});
    Load(many);
    ASSERT_TRUE(waiting());
    tick();
    EXPECT_FALSE(waiting());
    EXPECT_TRUE(Doc().MoveAhead().Prepared());
    Doc().NudgeSelection(TRUE, 1, 0);  // takes them
    EXPECT_FALSE(Doc().MoveAhead().Prepared());
    tick();
    EXPECT_FALSE(Doc().MoveAhead().Prepared()) << "the next move goes on with the run in place";
    Doc().NudgeSelection(FALSE, 1, 0);  // a repeat, in place: it waits again
    EXPECT_TRUE(waiting());
    tick();
    EXPECT_FALSE(Doc().MoveAhead().Prepared());
    Exec(CANVAS_CMD_SELECT_ALL);  // a change in place ends the run
    EXPECT_TRUE(waiting());
    tick();
    EXPECT_TRUE(Doc().MoveAhead().Prepared());
    EXPECT_TRUE(RectNear(RectAt(0), RectF(2, 0, 2, 2)));

    many.pop_back();
    Load(many);
    tick();
    EXPECT_FALSE(Doc().MoveAhead().Prepared());
}

// Taps of an arrow key, each a press and its release: every tap is an undo step of its own, and
// after the first the shapes move in place, so no tap copies a shape or has copies made for the
// next one, and none is lost. Undo takes the taps back one by one, redo brings them again, and a
// tap after an undo goes on from there.
TEST_F(Arrange, TapsOfAnArrowKeyAreStepsOfTheirOwnThatCopyNoShape) {
    Load({A(true), B(), C(true)});
    Doc().ExecCommand(CANVAS_CMD_FIT_CANVAS_WIDTH, nullptr);
    auto tap = [this] {
        Doc().OnKeyDown(VK_RIGHT, 1, 0);
        Doc().OnKeyUp(VK_RIGHT, 1, 0);
    };
    auto movedBy = [this](float dx) {
        return RectNear(RectAt(0), RectF(kA.X + dx, kA.Y, kA.Width, kA.Height)) && RectNear(RectAt(1), kB) &&
               RectNear(RectAt(2), RectF(kC.X + dx, kC.Y, kC.Width, kC.Height));
    };
    const int steps = Steps();
    tap();
    const float step = RectAt(0).X - kA.X;
    ASSERT_GT(step, 0.0f);
    const uint64_t copies = CShape::CopiesMade();
    const int redraws = Doc().Viewport().GetRedrawCount();
    constexpr int kTaps = 6;
    for (int i = 1; i < kTaps; ++i) {
        tap();
        EXPECT_FALSE(Doc().MoveAhead().Prepared()) << "tap " << i;
    }
    EXPECT_EQ(Doc().Viewport().GetRedrawCount() - redraws, kTaps - 1);
    EXPECT_EQ(CShape::CopiesMade(), copies);
    EXPECT_EQ(Steps(), steps + kTaps);
    EXPECT_TRUE(movedBy(kTaps * step));
    for (int i = kTaps - 1; i >= 3; --i) {
        ASSERT_EQ(Doc().Document().Undo(), 1);
        EXPECT_TRUE(movedBy(static_cast<float>(i) * step)) << "undone to tap " << i;
    }
    ASSERT_EQ(Doc().Document().Redo(), 1);
    EXPECT_TRUE(movedBy(4 * step));
    // A tap after the undo: the steps undone are gone, the tap is the next one.
    tap();
    EXPECT_EQ(Steps(), steps + 5);
    EXPECT_TRUE(movedBy(5 * step));
    EXPECT_EQ(CShape::CopiesMade(), copies);
    for (int i = 4; i >= 0; --i) {
        ASSERT_EQ(Doc().Document().Undo(), 1);
        EXPECT_TRUE(movedBy(static_cast<float>(i) * step)) << "undone to tap " << i;
    }
    EXPECT_EQ(Steps(), steps + 5);
}

// A press while the copies of a move are still being made on a worker does not wait for them:
// the worker stops, the press takes what it made and copies the rest itself, and the tap is a
// step of its own, as without copies. (The gate holds the worker at its second copy until it is
// told to stop: a press that waited for every copy would never return.)
TEST_F(Arrange, APressWhileTheMoveCopiesAreBeingMadeDoesNotWaitForThem) {
    std::vector<SShapeRecipe> many;
    for (int i = 0; i < 40; ++i) many.push_back({static_cast<float>(i) * 3, 0, 2, 2, true});
    Load(many);
    std::atomic<int> asked{0};
    Doc().MoveAhead().SetCopyGate([&asked](const std::atomic<bool>& stop) {
        if (asked.fetch_add(1) == 0) return;
        while (!stop.load()) std::this_thread::yield();
    });
    Doc().MoveAhead().Prepare();
    ASSERT_TRUE(Doc().MoveAhead().Prepared());
    const int steps = Steps();
    Doc().OnKeyDown(VK_RIGHT, 1, 0);
    Doc().OnKeyUp(VK_RIGHT, 1, 0);
    Doc().MoveAhead().SetCopyGate(nullptr);
    EXPECT_FALSE(Doc().MoveAhead().Prepared());
    EXPECT_EQ(Steps(), steps + 1);
    const float step = RectAt(0).X;
    ASSERT_GT(step, 0.0f);
    for (int i = 0; i < Shapes()->GetCount(); ++i)
        EXPECT_TRUE(RectNear(RectAt(i), RectF(static_cast<float>(i) * 3 + step, 0, 2, 2))) << i;
    ASSERT_EQ(Doc().Document().Undo(), 1);
    for (int i = 0; i < Shapes()->GetCount(); ++i)
        EXPECT_TRUE(RectNear(RectAt(i), RectF(static_cast<float>(i) * 3, 0, 2, 2))) << i;
}

// A key release and a press of a large selection while its copies are being made: the release
// asks for the copies again (a move may follow) and finds the job under way, so it leaves it
// alone without reading what the job writes (ThreadSanitizer sees a read of the job's results
// before its end as a race); the press takes what was made and moves every shape.
TEST_F(Arrange, AReleaseAndAPressWhileALargeSelectionsCopiesAreBeingMade) {
    std::vector<SShapeRecipe> many;
    for (int i = 0; i < canvas::kPrepareMoveShapes; ++i)
        many.push_back({static_cast<float>(i % 100) * 3, static_cast<float>(i / 100) * 3, 2, 2, true});
    Load(many);
    view_.KillTimer(canvas::kPrepareMoveTimerId);
    std::atomic<int> asked{0};
    Doc().MoveAhead().SetCopyGate([&asked](const std::atomic<bool>& stop) {
        if (asked.fetch_add(1) < 2) return;
        while (!stop.load()) std::this_thread::yield();
    });
    Doc().MoveAhead().Prepare();
    while (asked.load() < 3) std::this_thread::yield();
    const int steps = Steps();
    Doc().OnKeyUp(VK_SHIFT, 1, 0);
    EXPECT_TRUE(Doc().MoveAhead().Prepared());
    EXPECT_EQ(asked.load(), 3) << "the job goes on, neither started again nor stopped";
    Doc().OnKeyDown(VK_RIGHT, 1, 0);
    Doc().OnKeyUp(VK_RIGHT, 1, 0);
    Doc().MoveAhead().SetCopyGate(nullptr);
    EXPECT_EQ(Steps(), steps + 1);
    const float step = RectAt(0).X;
    ASSERT_GT(step, 0.0f);
    for (int i = 0; i < Shapes()->GetCount(); ++i)
        ASSERT_TRUE(RectNear(
            RectAt(i), RectF(static_cast<float>(i % 100) * 3 + step, static_cast<float>(i / 100) * 3, 2, 2)))
            << i;
}

// The copies made ahead follow the document's changes with no word from a tool: a commit, an
// undo or a change of the selection drops them. A change in place while they are being made stops
// the job at once (what it made is kept) and the prepare timer is set again; the next preparation
// copies only the shapes not copied yet, so that with the move every shape is copied once. A
// cleared history (a save) ends the run of moves: the prepare timer is set for the next move.
TEST_F(Arrange, TheCopiesOfAMoveFollowTheDocumentsChanges) {
    const struct {
        const char* name;
        std::function<void(canvas::CCanvas&)> change;
    } kDrops[] = {
        {"a commit", [](canvas::CCanvas& d) { EXPECT_EQ(d.SetSelectionColor(RGB(4, 5, 6)), 1); }},
        {"an undo", [](canvas::CCanvas& d) { EXPECT_EQ(d.Document().Undo(), 1); }},
        {"a selection", [](canvas::CCanvas& d) { d.ExecCommand(CANVAS_CMD_SELECT_ALL, nullptr); }},
    };
    for (const auto& c : kDrops) {
        SCOPED_TRACE(c.name);
        Load({A(true), B()});
        ASSERT_EQ(Doc().SetSelectionColor(RGB(1, 2, 3)), 1);  // a step to undo
        Doc().MoveAhead().Prepare();
        ASSERT_TRUE(Doc().MoveAhead().Prepared());
        c.change(Doc());
        EXPECT_FALSE(Doc().MoveAhead().Prepared());
    }

    std::vector<SShapeRecipe> many;
    for (int i = 0; i < 40; ++i) many.push_back({static_cast<float>(i) * 3, 0, 2, 2, true});
    Load(many);
    view_.KillTimer(canvas::kPrepareMoveTimerId);
    // Each gate lets one copy through and holds the job at the next until it is told to stop.
    auto oneCopy = [](std::atomic<int>& asked) {
        return [&asked](const std::atomic<bool>& stop) {
            if (asked.fetch_add(1) == 0) return;
            while (!stop.load()) std::this_thread::yield();
        };
    };
    std::atomic<int> first{0}, second{0};
    const uint64_t copies = CShape::CopiesMade();
    Doc().MoveAhead().SetCopyGate(oneCopy(first));
    Doc().MoveAhead().Prepare();
    while (first.load() < 2) std::this_thread::yield();
    Doc().Document().EditShapesInPlace();  // returns once the job has stopped
    EXPECT_TRUE(Doc().MoveAhead().Prepared());
    EXPECT_TRUE(view_.IsTimerRunning(canvas::kPrepareMoveTimerId));
    Doc().MoveAhead().SetCopyGate(oneCopy(second));
    Doc().MoveAhead().Prepare();
    while (second.load() < 2) std::this_thread::yield();
    const int steps = Steps();
    Doc().MoveSelectionBy(5, 0);
    Doc().MoveAhead().SetCopyGate(nullptr);
    EXPECT_EQ(CShape::CopiesMade() - copies, static_cast<uint64_t>(Shapes()->GetCount()));
    EXPECT_EQ(Steps(), steps + 1);
    for (int i = 0; i < Shapes()->GetCount(); ++i)
        EXPECT_TRUE(RectNear(RectAt(i), RectF(static_cast<float>(i) * 3 + 5, 0, 2, 2))) << i;
    ASSERT_EQ(Doc().Document().Undo(), 1);
    for (int i = 0; i < Shapes()->GetCount(); ++i)
        EXPECT_TRUE(RectNear(RectAt(i), RectF(static_cast<float>(i) * 3, 0, 2, 2))) << i;

    Doc().MoveSelectionBy(1, 0);  // a run of moves: the next one is made in place
    view_.KillTimer(canvas::kPrepareMoveTimerId);
    Doc().Document().ClearHistory();
    EXPECT_TRUE(view_.IsTimerRunning(canvas::kPrepareMoveTimerId));
    Doc().MoveAhead().Prepare();
    EXPECT_TRUE(Doc().MoveAhead().Prepared());
}

TEST_F(Arrange, HeldNudgeIsOneUndoStep) {
    Load({A(true), B()});
    Doc().NudgeSelection(TRUE, 1, 0);
    for (int i = 0; i < 9; ++i) Doc().NudgeSelection(FALSE, 1, 0.5);
    EXPECT_TRUE(RectNear(RectAt(0), RectF(20, 14.5f, 20, 10)));
    EXPECT_TRUE(RectNear(RectAt(1), kB));
    EXPECT_EQ(Steps(), 2);
    ASSERT_EQ(Doc().Document().Undo(), 1);
    EXPECT_TRUE(RectNear(RectAt(0), kA));
    // Redo gives the shapes where the held key left them.
    ASSERT_EQ(Doc().Document().Redo(), 1);
    EXPECT_TRUE(RectNear(RectAt(0), RectF(20, 14.5f, 20, 10)));
}

// A held arrow key through the canvas: the press moves at once (an undo step of its own); the
// repeats wait for the view's nudge timer and then move once by their sum, or sooner when
// anything else comes (a command, a query, the release, the mouse).
TEST_F(Arrange, HeldKeyRepeatsMoveTogetherOnTheViewsNextTurn) {
    Load({A(true), B()});
    Doc().ExecCommand(CANVAS_CMD_FIT_CANVAS_WIDTH, nullptr);  // the shapes in the view: repaints count
    const UINT repeat = canvas::kKeyRepeatFlag;
    Doc().OnKeyDown(VK_RIGHT, 1, 0);
    const float step = RectAt(0).X - kA.X;
    ASSERT_GT(step, 0.0f);
    for (int i = 0; i < 3; ++i) Doc().OnKeyDown(VK_RIGHT, 1, repeat);
    EXPECT_TRUE(RectNear(RectAt(0), RectF(kA.X + step, kA.Y, kA.Width, kA.Height)));
    ASSERT_TRUE(view_.IsTimerRunning(canvas::kNudgeTimerId));
    const int redraws = Doc().Viewport().GetRedrawCount();
    int timer = static_cast<int>(canvas::kNudgeTimerId);
    Doc().ExecCommand(CANVAS_CMD_ON_TIMER, &timer);
    EXPECT_FALSE(view_.IsTimerRunning(canvas::kNudgeTimerId));
    EXPECT_EQ(Doc().Viewport().GetRedrawCount() - redraws, 1);
    EXPECT_TRUE(RectNear(RectAt(0), RectF(kA.X + 4 * step, kA.Y, kA.Width, kA.Height)));

    const std::function<void()> others[] = {
        [this] {
            float r[4];
            Doc().ExecCommand(CANVAS_CMD_GET_SELECTED_RECT, r);
        },
        [this] { Doc().OnMouse(MOUSE_MOVE, 0, 1, 1); },
        [this] { Doc().OnKeyUp(VK_RIGHT, 1, 0); },
    };
    float at = kA.X + 4 * step;
    for (const auto& other : others) {
        Doc().OnKeyDown(VK_RIGHT, 1, repeat);
        Doc().OnKeyDown(VK_RIGHT, 1, repeat);
        other();
        at += 2 * step;
        EXPECT_FALSE(view_.IsTimerRunning(canvas::kNudgeTimerId));
        EXPECT_TRUE(RectNear(RectAt(0), RectF(at, kA.Y, kA.Width, kA.Height)));
    }
    EXPECT_TRUE(RectNear(RectAt(1), kB));
    // Everything the key did, press and repeats, is one step.
    EXPECT_EQ(Steps(), 2);
    ASSERT_EQ(Doc().Document().Undo(), 1);
    EXPECT_TRUE(RectNear(RectAt(0), kA));
}

TEST_F(Arrange, NudgeWithNothingSelectedMakesNoStep) {
    Load({A(), B(true, true)});
    Doc().NudgeSelection(TRUE, 1, 0);
    Doc().NudgeSelection(FALSE, 1, 0);
    EXPECT_EQ(Steps(), 1);
    EXPECT_TRUE(RectNear(RectAt(0), kA));
    EXPECT_TRUE(RectNear(RectAt(1), kB));
}

// The rubber band selects what lies inside, edges included; add keeps the earlier selection.
TEST_F(Arrange, SelectShapesInRect) {
    Load({A(), B(), C(true)});
    Doc().SelectShapesInRect(FALSE, 10, 10, 50, 60);
    EXPECT_TRUE(At(0)->IsSelect());
    EXPECT_TRUE(At(1)->IsSelect());
    EXPECT_FALSE(At(2)->IsSelect());
    EXPECT_EQ(Doc().Document().GetStats().selected, 2);

    Doc().SelectShapesInRect(FALSE, 10.01f, 10, 50, 60);  // A's left edge is just outside
    EXPECT_FALSE(At(0)->IsSelect());
    EXPECT_TRUE(At(1)->IsSelect());

    Doc().SelectShapesInRect(TRUE, 90, 0, 50, 50);
    EXPECT_TRUE(At(1)->IsSelect());
    EXPECT_TRUE(At(2)->IsSelect());
    EXPECT_EQ(Steps(), 1);
}

// The size dialog's answer: top left fixed; sizes of about zero are refused; without a dialog
// the command changes nothing.
TEST_F(Arrange, OutputSize) {
    Load({A(true), B()});
    Exec(CANVAS_CMD_OUTPUT_SIZE);
    EXPECT_EQ(Steps(), 1);

    canvas::CCanvas::SSizeAnswer q;
    ASSERT_TRUE(Doc().OutputSizeRequest(q));
    EXPECT_DOUBLE_EQ(q.width, 20);
    EXPECT_DOUBLE_EQ(q.height, 10);
    EXPECT_DOUBLE_EQ(q.percentWidth, 100);
    q.width = 0;
    Doc().ApplyOutputSize(q);
    EXPECT_EQ(Steps(), 1);
    q.width = 40;
    q.height = 30;
    Doc().ApplyOutputSize(q);
    EXPECT_EQ(Steps(), 2);
    EXPECT_TRUE(RectNear(RectAt(0), RectF(10, 10, 40, 30)));

    Load({A(true, true)});
    EXPECT_FALSE(Doc().OutputSizeRequest(q));
}

// The commands ask through the window interface: the size dialog is preset with the selection and
// its answer applied as one step; a line keeps its zero side and sizes along the other one; the
// one-value dialog of the attach distance is kind 3 preset with the document's distance.
TEST_F(Arrange, DialogsAnsweredThroughTheWindowInterface) {
    canvastest::FakeCanvasUi ui{canvas::Module()};
    canvas::SSizeAnswer seen;
    ui.size = [&](canvas::CCanvas* doc, canvas::SSizeAnswer& a) {
        EXPECT_EQ(doc, &Doc());
        seen = a;
        a.width = 40;
        a.height = 30;
        return true;
    };
    Load({A(true), B()});
    Exec(CANVAS_CMD_OUTPUT_SIZE);
    EXPECT_DOUBLE_EQ(seen.width, 20);
    EXPECT_DOUBLE_EQ(seen.height, 10);
    EXPECT_EQ(Steps(), 2);
    EXPECT_TRUE(RectNear(RectAt(0), RectF(10, 10, 40, 30)));

    ui.size = [](canvas::CCanvas*, canvas::SSizeAnswer& a) {
        a.width = 7;  // the flat side's answer is ignored
        a.height = 80;
        return true;
    };
    LoadShapes({MakeLine(40, 10, 40, 50, true)});
    Exec(CANVAS_CMD_OUTPUT_SIZE);
    EXPECT_EQ(Steps(), 2);
    EXPECT_TRUE(RectNear(RectAt(0), RectF(40, 10, 0, 80)));

    double preset = -1;
    ui.oneValue = [&](canvas::CCanvas*, canvas::EONE_PARAM_TYPE kind, double& v) {
        EXPECT_EQ(kind, canvas::ONE_PARAM_ATTACH_LINE_DIST);
        preset = v;
        v = 4;
        return true;
    };
    Doc().DocumentSettings().attachDistance = 2.5;
    Exec(CANVAS_CMD_ATTACH_DISTANCE);
    EXPECT_DOUBLE_EQ(preset, 2.5);
    EXPECT_DOUBLE_EQ(Doc().Settings().document.attachDistance, 4);
}

// The attach distance: unchanged without the dialog; a set value is stored for new documents.
TEST_F(Arrange, AttachDistance) {
    Doc().DocumentSettings().attachDistance = 2.5;
    Exec(CANVAS_CMD_ATTACH_DISTANCE);
    EXPECT_DOUBLE_EQ(Doc().Settings().document.attachDistance, 2.5);
    Doc().SetAttachDistance(3.25);
    EXPECT_DOUBLE_EQ(Doc().Settings().document.attachDistance, 3.25);
    canvas::CCanvas next(canvas::Module());
    EXPECT_DOUBLE_EQ(next.Settings().document.attachDistance, 3.25);
}

}  // namespace

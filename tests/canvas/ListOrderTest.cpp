// The list as cutting order (moves within it, reversal, order options) and selecting by rule.
#include <algorithm>
#include <random>
#include <string>

#include "CommandFixture.h"
#include "interfaces/AlgorithmApi.h"
#include "support/FakeCanvasUi.h"

namespace {

using canvastest::CommandFixture;
using canvastest::MakeLine;
using canvastest::MakeRect;
using canvastest::SShapeRecipe;

// Shapes are told apart by their left edge: shape k sits at x = 10 k.
SShapeRecipe Nth(int k, bool sel = false) {
    return {10.0f * k, 0, 5, 5, sel};
}

std::string Order(const CShapeList* list) {
    std::string out;
    for (int i = 0; i < list->GetCount(); ++i)
        out += static_cast<char>('0' + static_cast<int>(list->GetShape(i)->GetRect(0).X / 10.0f + 0.5f));
    return out;
}

struct SMoveCase {
    const char* name;
    int cmd;
    std::vector<int> selected;  // indexes of the selected shapes among 0, 1, 2, 3
    const char* want;
};

void PrintTo(const SMoveCase& c, std::ostream* os) {
    *os << c.name;
}

class ListMoves : public CommandFixture, public ::testing::WithParamInterface<SMoveCase> {};

// Only the first selected shape moves; a move that cannot happen makes no undo step.
TEST_P(ListMoves, OrderAndUndo) {
    const SMoveCase& c = GetParam();
    std::vector<SShapeRecipe> recipes;
    for (int k = 0; k < 4; ++k) recipes.push_back(Nth(k));
    for (int k : c.selected) recipes[k].selected = true;
    Load(recipes);
    Exec(c.cmd);
    EXPECT_EQ(Order(Shapes()), c.want);
    bool moved = std::string(c.want) != "0123";
    EXPECT_EQ(Steps(), moved ? 2 : 1);
    if (moved) {
        Doc().Document().Undo();
        EXPECT_EQ(Order(Shapes()), "0123");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ListMoves,
    ::testing::Values(SMoveCase{"FirstFromMiddle", CANVAS_CMD_MOVE_FIRST, {2}, "2013"},
                      SMoveCase{"FirstAlreadyFirst", CANVAS_CMD_MOVE_FIRST, {0, 2}, "0123"},
                      SMoveCase{"PrevMovesOnlyFirstSelected", CANVAS_CMD_MOVE_PREV, {1, 3}, "1023"},
                      SMoveCase{"PrevAtHead", CANVAS_CMD_MOVE_PREV, {0}, "0123"},
                      SMoveCase{"NextFromHead", CANVAS_CMD_MOVE_NEXT, {0}, "1023"},
                      SMoveCase{"NextAtTail", CANVAS_CMD_MOVE_NEXT, {3}, "0123"},
                      SMoveCase{"LastFromHead", CANVAS_CMD_MOVE_LAST, {0, 1}, "1230"},
                      SMoveCase{"LastAtTail", CANVAS_CMD_MOVE_LAST, {3}, "0123"},
                      SMoveCase{"NothingSelected", CANVAS_CMD_MOVE_FIRST, {}, "0123"}),
    [](const ::testing::TestParamInfo<SMoveCase>& p) { return p.param.name; });

using ListOrder = CommandFixture;

PointF FirstPoint(const CShape* s) {
    return s->GetPath()->Points()[0];
}

// REVERSE turns every shape, selected or not; without a selection it does nothing.
TEST_F(ListOrder, ReverseTurnsEveryShape) {
    LoadShapes({MakeLine(0, 0, 10, 0, true), MakeLine(0, 5, 10, 5, false)});
    Exec(CANVAS_CMD_REVERSE);
    EXPECT_EQ(Steps(), 2);
    EXPECT_FLOAT_EQ(FirstPoint(At(0)).X, 10);
    EXPECT_FLOAT_EQ(FirstPoint(At(1)).X, 10);

    LoadShapes({MakeLine(0, 0, 10, 0, false)});
    Exec(CANVAS_CMD_REVERSE);
    EXPECT_EQ(Steps(), 1);
    EXPECT_FLOAT_EQ(FirstPoint(At(0)).X, 0);
}

// Without the dialog (cancelled) the process-wide order options stay as they were.
TEST_F(ListOrder, PathOrderCancelledKeepsOptions) {
    canvas::Module().ChangeSettings([](canvas::SSharedSettings& s) { s.order.BLOCK_COUNT = 7.5; });
    Exec(CANVAS_CMD_PATH_ORDER);
    EXPECT_DOUBLE_EQ(canvas::Module().Settings().order.BLOCK_COUNT, 7.5);
}

// The options dialog works on a copy: OK copies it back, cancel leaves the record alone.
TEST_F(ListOrder, PathOrderAnsweredCopiesBack) {
    canvastest::FakeCanvasUi ui{canvas::Module()};
    canvas::Module().ChangeSettings([](canvas::SSharedSettings& s) { s.order.BLOCK_COUNT = 7.5; });
    bool ok = false;
    ui.order = [&](canvas::CCanvas*, canvas::SOrderParam& o) {
        EXPECT_DOUBLE_EQ(o.BLOCK_COUNT, 7.5);
        o.BLOCK_COUNT = 12;
        return ok;
    };
    Exec(CANVAS_CMD_PATH_ORDER);
    EXPECT_DOUBLE_EQ(canvas::Module().Settings().order.BLOCK_COUNT, 7.5);
    ok = true;
    Exec(CANVAS_CMD_PATH_ORDER);
    EXPECT_DOUBLE_EQ(canvas::Module().Settings().order.BLOCK_COUNT, 12);
}

std::string Selection(const CShapeList* list) {
    std::string out;
    for (int i = 0; i < list->GetCount(); ++i) out += list->GetShape(i)->IsSelect() ? '1' : '0';
    return out;
}

CShape* Text() {
    auto* t = static_cast<CShapeText*>(CShape::NewShape(SHAPE_TYPE_TEXT));
    SText rec;
    rec.pText = const_cast<char*>("T");
    rec.dHeight = 10;
    t->SetText(rec);
    return t;
}

CShape* OpenGroup() {
    auto* g = static_cast<CShapeGroup*>(CShape::NewShape(SHAPE_TYPE_GROUP));
    g->GetShapeList()->Add(ShapePtr(MakeLine(0, 40, 10, 40, false)));
    g->ResetPath();
    return g;
}

// The selection rules act in place: no undo step, counters recomputed.
TEST_F(ListOrder, SelectionRules) {
    struct Row {
        int cmd;
        const char* before;
        const char* after;
    };
    // rect, open line, text, open group, rect (locked), open line
    const Row rows[] = {
        {CANVAS_CMD_SELECT_ALL, "000000", "111111"},
        {CANVAS_CMD_SELECT_INVERT, "110010", "001101"},
        {CANVAS_CMD_SELECT_UNCLOSED, "101010", "010001"},  // no text or group, even an open one
    };
    for (const Row& row : rows) {
        std::vector<CShape*> shapes = {MakeRect({0, 0, 5, 5}),
                                       MakeLine(0, 10, 5, 10, false),
                                       Text(),
                                       OpenGroup(),
                                       MakeRect({20, 0, 5, 5, false, true}),
                                       MakeLine(0, 20, 5, 20, false)};
        for (size_t i = 0; i < shapes.size(); ++i) shapes[i]->Select(row.before[i] == '1');
        LoadShapes(shapes);
        Exec(row.cmd);
        EXPECT_EQ(Selection(Shapes()), row.after) << row.cmd;
        EXPECT_EQ(Doc().Document().GetStats().selected,
                  static_cast<int>(std::count(row.after, row.after + 6, '1')));
        EXPECT_EQ(Steps(), 1);
    }
    // Inverting twice restores the selection.
    Exec(CANVAS_CMD_SELECT_INVERT);
    Exec(CANVAS_CMD_SELECT_INVERT);
    EXPECT_EQ(Selection(Shapes()), "010001");

    LoadShapes({});
    Exec(CANVAS_CMD_SELECT_ALL);
    EXPECT_EQ(Shapes()->GetCount(), 0);
}

// Without Algorithm the overlap rule does nothing at all, the selection included.
TEST_F(ListOrder, SelectOverlapWithoutAlgorithmDoesNothing) {
    Load({{0, 0, 10, 10, true}, {5, 5, 10, 10}});
    Exec(CANVAS_CMD_SELECT_OVERLAP);
    EXPECT_EQ(Selection(Shapes()), "10");
}

// Asking which commands apply, or about the first selected shape, only reads: shapes the undo
// history shares with the list stay shared, a group included.
TEST_F(ListOrder, AskingAboutTheSelectionCopiesNoShape) {
    Load({{0, 0, 10, 10, true}, {20, 0, 10, 10}});
    Exec(CANVAS_CMD_GROUP);
    Doc().Document().CommitShapeList(Shapes()->Clone(), FALSE);
    const CShapeList& list = *Shapes();
    std::vector<const CShape*> before;
    for (int i = 0; i < list.GetCount(); ++i) before.push_back(list.At(i));
    for (int cmd : {CANVAS_CMD_REVERSE, CANVAS_CMD_IMAGE_PROPERTY, CANVAS_CMD_UNGROUP, CANVAS_CMD_MOVE_NEXT})
        Doc().IsCommandEnabled(cmd);
    EXPECT_EQ(Doc().FirstSelectedImageIndex(), -1);
    Exec(CANVAS_CMD_IMAGE_PROPERTY);
    for (int i = 0; i < list.GetCount(); ++i) EXPECT_EQ(list.At(i), before[static_cast<size_t>(i)]) << i;
}

class SelectOverlap : public CommandFixture {
protected:
    SelectOverlap() : CommandFixture({"Algorithm", "PathOps", "CutOrder"}) {}
};

// Closed shapes that meet are selected; ones apart, and open shapes, are not.
TEST_F(SelectOverlap, SelectsClosedShapesThatMeet) {
    ASSERT_NE(canvas::Module().Plugins().algorithm, nullptr);
    LoadShapes({MakeRect({0, 0, 10, 10, true}), MakeRect({5, 5, 10, 10}), MakeRect({100, 100, 10, 10, true}),
                MakeLine(0, 0, 20, 20, true), MakeRect({30, 0, 10, 10}), MakeRect({32, 2, 4, 4}),
                MakeRect({60, 0, 10, 10}), MakeRect({70, 0, 10, 10})});
    Exec(CANVAS_CMD_SELECT_OVERLAP);
    // overlapping pair, lone square, open line, square holding another, squares sharing an edge
    EXPECT_EQ(Selection(Shapes()), "11001111");
    EXPECT_EQ(Steps(), 1);

    Load({{0, 0, 10, 10, true}});  // one shape: nothing changes
    Exec(CANVAS_CMD_SELECT_OVERLAP);
    EXPECT_EQ(Selection(Shapes()), "1");
}

// A crowded field selects what asking every pair would: squares and rounds on a coarse grid of
// sizes, so that many share a left edge, touch edge to edge, sit inside one another or start
// where another ends, with open lines among them.
TEST_F(SelectOverlap, AFieldSelectsWhatEveryPairAskedWould) {
    CAlgorithmApi* algorithm = canvas::Module().Plugins().algorithm;
    ASSERT_NE(algorithm, nullptr);
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> cell(0, 40), size(1, 6);
    std::vector<CShape*> shapes;
    for (int i = 0; i < 300; ++i) {
        const float x = 2.0f * cell(rng), y = 2.0f * cell(rng), w = 2.0f * size(rng), h = 2.0f * size(rng);
        if (i % 7 == 0) {
            shapes.push_back(MakeLine(x, y, x + w, y + h, false));
        } else {
            auto* s = new CShapeVector();
            if (i % 2)
                s->SetShapeRect(RectF(x, y, w, h));
            else
                s->SetShapeEllipse(RectF(x, y, w, h));
            shapes.push_back(s);
        }
    }
    LoadShapes(shapes);
    std::string want(shapes.size(), '0');
    for (int a = 0; a < Shapes()->GetCount(); ++a)
        for (int b = 0; b < Shapes()->GetCount(); ++b) {
            const CShape* sa = Shapes()->At(a);
            const CShape* sb = Shapes()->At(b);
            if (sa->IsClose() && sb->IsClose() &&
                algorithm->IsIntersect(const_cast<CShape*>(sa), const_cast<CShape*>(sb)))
                want[a] = want[b] = '1';
        }
    ASSERT_NE(want.find('1'), std::string::npos);
    ASSERT_NE(want.find('0'), std::string::npos);
    Exec(CANVAS_CMD_SELECT_OVERLAP);
    EXPECT_EQ(Selection(Shapes()), want);
}

}  // namespace

// Path operation commands with the build's Algorithm (PathOps behind it): what reaches the
// document, in how many undo steps, and that a command that changes nothing leaves no step.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "DocFixture.h"
#include "canvas/core/job/JobBuild.h"
#include "common/LangText.h"
#include "support/FakeCanvasUi.h"

namespace {

using canvastest::Area;
using canvastest::Circle;
using canvastest::DocSession;
using canvastest::Polyline;
using canvastest::Rect;
using canvastest::TotalArea;

void ExpectRect(const RectF& r, float x, float y, float w, float h, float tol = 0.01f) {
    EXPECT_NEAR(r.X, x, tol);
    EXPECT_NEAR(r.Y, y, tol);
    EXPECT_NEAR(r.Width, w, tol);
    EXPECT_NEAR(r.Height, h, tol);
}

// The one status bar text the command sent: the canvas's text of [PATH_STATUS] key.
void ExpectStatus(const DocSession& s, const char* key) {
    const std::string want = LangText("PATH_STATUS", key);
    EXPECT_FALSE(want.empty()) << key;
    EXPECT_EQ(s.view.statusTexts, std::vector<std::string>{want}) << key;
}

// A closed polygon.
CShape* Polygon(std::initializer_list<PointF> points, bool selected) {
    CShape* s = Polyline(points, selected);
    s->GetPath()->CloseFigure();
    return s;
}

TEST(PathCommands, WeldOverlappingShapesIsOneSelectedShapeInOneStep) {
    DocSession s;
    s.Add({Rect(0, 0, 20, 20, true), Rect(10, 10, 20, 20, true), Rect(100, 0, 5, 5)});
    const int steps = s.Steps();
    s.doc->ExecCommand(CANVAS_CMD_WELD, nullptr);
    ASSERT_EQ(s.Shapes()->GetCount(), 2);
    const CShape* welded = s.Shapes()->GetShape(1);
    EXPECT_TRUE(welded->IsSelect());
    EXPECT_FALSE(s.Shapes()->GetShape(0)->IsSelect());  // the unselected square stays first
    EXPECT_NEAR(Area(welded), 400 + 400 - 100, 0.5);
    ExpectRect(welded->GetRect(0), 0, 0, 30, 30);
    EXPECT_EQ(s.Steps(), steps + 1);
    s.doc->Document().Undo();
    EXPECT_EQ(s.Shapes()->GetCount(), 3);
}

// A clone of the drawing (an undo step, a backup's snapshot) shares its shapes: commands that
// only read shapes, or change some, leave the others shared instead of copying the drawing.
TEST(PathCommands, CommandsLeaveTheShapesTheyDoNotChangeShared) {
    struct Case {
        const char* name;
        std::function<void(canvas::CCanvas&)> run;
    };
    SGuideLine guide;
    guide.bLeadIn = 1;
    guide.dLeadInLen = 2.5;
    const Case cases[] = {
        {"count of shapes outside the canvas", [](canvas::CCanvas& d) { d.CountShapesOutsideCanvas(); }},
        {"copy", [](canvas::CCanvas& d) { d.CopySelection(); }},
        {"ungroup without a group", [](canvas::CCanvas& d) { d.ExecCommand(CANVAS_CMD_UNGROUP, nullptr); }},
        {"lead lines", [&guide](canvas::CCanvas& d) { EXPECT_EQ(d.SetLeadLines(guide), 1); }},
        {"weld", [](canvas::CCanvas& d) { EXPECT_EQ(d.CombineSelection(false), 1); }},
        {"selection job",
         [](canvas::CCanvas& d) {
             ShapeListPtr job = canvas::SelectionJobShapes(&d);
             ASSERT_EQ(job->GetCount(), 2);
             EXPECT_EQ(job->At(0), d.Document().GetShapes()->At(0));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocSession s;
        s.Add({Rect(0, 0, 20, 20, true), Rect(10, 10, 20, 20, true), Rect(100, 100, 5, 5)});
        ShapeListPtr held = s.Shapes()->Clone();
        c.run(*s.doc);
        EXPECT_GE(s.Shapes()->FindShape(held->At(2)), 0) << "the unselected square was copied";
    }
}

// Snapping gathers its lines from the document's shapes on the shown layers as they are: it holds
// them (each is shared from then on) and copies none.
TEST(PathCommands, SnappingHoldsTheDrawingsShapesWithoutCopies) {
    DocSession s({"PassBook"});
    ASSERT_NE(s.doc->Document().GetLayers(), nullptr);
    s.Add({Rect(0, 0, 20, 20, true), Rect(100, 100, 5, 5)});
    for (int i = 0; i < s.Shapes()->GetCount(); ++i) ASSERT_FALSE(s.Shapes()->At(i)->IsShared()) << i;
    s.doc->SnapValue(canvas::ATTACH_LEFT, canvas::SSnapOptions{0, 1}, 99.5);
    for (int i = 0; i < s.Shapes()->GetCount(); ++i) EXPECT_TRUE(s.Shapes()->At(i)->IsShared()) << i;
}

TEST(PathCommands, WeldChainsSquaresAndCircles) {
    DocSession s;
    // A square, a circle on its right edge and a square overlapping the circle.
    s.Add({Rect(0, 0, 20, 20, true), Circle(20, 10, 5, true), Rect(23, 8, 10, 4, true)});
    s.doc->CombineSelection(false);
    ASSERT_EQ(s.Shapes()->GetCount(), 1);
    ExpectRect(s.Shapes()->GetShape(0)->GetRect(0), 0, 0, 33, 20, 0.05f);
    // The square, the half disc outside it and the bar outside the disc (the disc covers
    // between 6 and 8 mm² of the bar).
    const double halfDisc = 3.14159265 * 25 / 2;
    EXPECT_GT(Area(s.Shapes()->GetShape(0)), 400 + halfDisc + 40 - 8);
    EXPECT_LT(Area(s.Shapes()->GetShape(0)), 400 + halfDisc + 40 - 6);
}

// Two C shapes facing each other make a square ring: the weld is one shape holding the outer
// outline and the hole, selected, in one undo step.
TEST(PathCommands, WeldOfTwoCsIsOneRingWithItsHole) {
    DocSession s;
    s.Add({Polygon({{0, 0}, {25, 0}, {25, 10}, {10, 10}, {10, 30}, {25, 30}, {25, 40}, {0, 40}}, true),
           Polygon({{15, 0}, {40, 0}, {40, 40}, {15, 40}, {15, 30}, {30, 30}, {30, 10}, {15, 10}}, true),
           Rect(100, 0, 5, 5)});
    const int steps = s.Steps();
    s.doc->ExecCommand(CANVAS_CMD_WELD, nullptr);
    EXPECT_EQ(s.Steps(), steps + 1);
    ASSERT_EQ(s.Shapes()->GetCount(), 2);
    const CShape* ring = s.Shapes()->GetShape(1);
    EXPECT_TRUE(ring->IsSelect());
    EXPECT_TRUE(ring->IsClose());
    EXPECT_EQ(ring->GetPath()->GetFigures().size(), 2u);
    ExpectRect(ring->GetRect(0), 0, 0, 40, 40);
    EXPECT_TRUE(ring->GetPath()->IsVisible(5, 20));    // the ring itself
    EXPECT_FALSE(ring->GetPath()->IsVisible(20, 20));  // its hole
    EXPECT_NEAR(Area(ring), 1600 + 400, 0.5);          // both outlines
    EXPECT_TRUE(s.view.statusTexts.empty());
    s.doc->Document().Undo();
    EXPECT_EQ(s.Shapes()->GetCount(), 3);
}

// A bar across both arms of a U: the intersection is two pieces from two shapes, and it is kept.
TEST(PathCommands, IntersectOfABarAcrossAUKeepsBothPieces) {
    DocSession s;
    s.Add({Polygon({{0, 0}, {10, 0}, {10, 30}, {30, 30}, {30, 0}, {40, 0}, {40, 40}, {0, 40}}, true),
           Rect(-5, 10, 50, 10, true)});
    const int steps = s.Steps();
    s.doc->ExecCommand(CANVAS_CMD_INTERSECT, nullptr);
    EXPECT_EQ(s.Steps(), steps + 1);
    ASSERT_EQ(s.Shapes()->GetCount(), 2);
    std::vector<float> left;
    for (int i = 0; i < 2; ++i) {
        const CShape* piece = s.Shapes()->GetShape(i);
        EXPECT_TRUE(piece->IsSelect());
        EXPECT_NEAR(Area(piece), 100, 0.5);
        const RectF r = piece->GetRect(0);
        ExpectRect(r, r.X, 10, 10, 10);
        left.push_back(r.X);
    }
    std::sort(left.begin(), left.end());
    EXPECT_NEAR(left[0], 0, 0.01);
    EXPECT_NEAR(left[1], 30, 0.01);
}

// Weld, intersect, trim, bridge, close and join that change nothing for a reason the operator can
// mend say it in the status bar, and leave the document and its history alone.
TEST(PathCommands, CommandsThatChangeNothingSayWhy) {
    canvastest::FakeCanvasUi ui{canvas::Module()};
    auto text = [] {
        CShape* t = CShape::NewShape(SHAPE_TYPE_TEXT);
        t->Select(TRUE);
        return t;
    };
    struct Case {
        const char* name;
        std::vector<CShape*> shapes;
        std::function<int(canvas::CCanvas&)> run;
        const char* why;
    };
    auto weld = [](canvas::CCanvas& d) { return d.CombineSelection(false); };
    auto intersect = [](canvas::CCanvas& d) { return d.CombineSelection(true); };
    std::vector<Case> cases = {
        {"weld of one vector and one text", {Rect(0, 0, 10, 10, true), text()}, weld, "TOO_FEW_VECTORS"},
        {"weld of two apart (a union of two outlines)",
         {Rect(0, 0, 10, 10, true), Rect(50, 0, 10, 10, true)},
         weld,
         "WELD_APART"},
        {"weld of bounds that meet, outlines that do not",
         {Rect(0, 0, 10, 10, true), Circle(12, 12, 2.5f, true)},
         weld,
         "WELD_APART"},
        {"weld with only one selected",
         {Rect(0, 0, 10, 10, true), Rect(5, 5, 10, 10)},
         weld,
         "TOO_FEW_VECTORS"},
        {"intersect of two apart",
         {Rect(0, 0, 10, 10, true), Rect(50, 0, 10, 10, true)},
         intersect,
         "INTERSECT_APART"},
        {"trim with a text selected too",
         {Rect(0, 0, 20, 20), Rect(15, 5, 20, 10, true), text()},
         [](canvas::CCanvas& d) { return d.ClipSelection(); },
         "TRIM_ONE_SHAPE"},
        {"trim that meets nothing",
         {Rect(0, 0, 20, 20), Rect(50, 50, 5, 5, true)},
         [](canvas::CCanvas& d) { return d.ClipSelection(); },
         "TRIM_NO_TARGET"},
        {"bridge with two selected",
         {Rect(0, 0, 20, 20), Rect(8, -5, 4, 30, true), Rect(50, 0, 4, 30, true)},
         [](canvas::CCanvas& d) { return d.BridgeSelection(); },
         "BRIDGE_ONE_SHAPE"},
        {"bridge that meets nothing",
         {Rect(0, 0, 20, 20), Rect(50, 0, 4, 30, true)},
         [](canvas::CCanvas& d) { return d.BridgeSelection(); },
         "BRIDGE_NO_PARTNER"},
        {"bridge inside the shape it meets",
         {Rect(0, 0, 20, 20), Rect(8, 5, 4, 10, true)},
         [](canvas::CCanvas& d) { return d.BridgeSelection(); },
         "BRIDGE_NO_CROSSING"},
        {"close with ends too far apart",
         {Polyline({{20, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 2}}, true)},
         [](canvas::CCanvas& d) { return d.CloseCurves(1.0); },
         "CLOSE_NOTHING"},
        {"join with ends too far apart",
         {Polyline({{0, 0}, {10, 0}}), Polyline({{12, 0}, {20, 0}})},
         [](canvas::CCanvas& d) { return d.LinkCurves(1.0); },
         "LINK_NOTHING"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocSession s;
        ShapeListPtr clone = s.Shapes()->Clone();
        for (CShape* shape : c.shapes) clone->Add(ShapePtr(shape));
        s.doc->Document().CommitShapeList(std::move(clone), FALSE);
        const CShapeList* before = s.Shapes();
        const int steps = s.Steps();
        EXPECT_EQ(c.run(*s.doc), 0);
        EXPECT_EQ(s.Shapes(), before);
        EXPECT_EQ(s.Steps(), steps);
        EXPECT_EQ(s.Shapes()->GetCount(), static_cast<int>(c.shapes.size()));
        ExpectStatus(s, c.why);
    }
}

TEST(PathCommands, IntersectKeepsTheCommonPart) {
    DocSession s;
    s.Add({Rect(0, 0, 20, 20, true), Rect(10, 10, 20, 20, true)});
    const int steps = s.Steps();
    s.doc->ExecCommand(CANVAS_CMD_INTERSECT, nullptr);
    ASSERT_EQ(s.Shapes()->GetCount(), 1);
    EXPECT_NEAR(Area(s.Shapes()->GetShape(0)), 100, 0.5);
    ExpectRect(s.Shapes()->GetShape(0)->GetRect(0), 10, 10, 10, 10);
    EXPECT_EQ(s.Steps(), steps + 1);
}

TEST(PathCommands, WithoutAlgorithmNothingHappens) {
    DocSession s(std::vector<std::string>{});
    s.Add({Rect(0, 0, 20, 20, true), Rect(10, 10, 20, 20, true)});
    const int steps = s.Steps();
    for (int cmd : {CANVAS_CMD_WELD, CANVAS_CMD_INTERSECT, CANVAS_CMD_CLIP, CANVAS_CMD_BRIDGE})
        s.doc->ExecCommand(cmd, nullptr);
    EXPECT_EQ(s.Shapes()->GetCount(), 2);
    EXPECT_EQ(s.Steps(), steps);
}

TEST(PathCommands, ClipCutsEveryShapeItMeetsAndLeaves) {
    DocSession s;
    // The cutter overlaps each square by 5 x 10 on their facing sides.
    s.Add({Rect(0, 0, 20, 20), Rect(30, 0, 20, 20), Rect(100, 100, 10, 10), Rect(15, 5, 20, 10, true)});
    const int steps = s.Steps();
    s.doc->ExecCommand(CANVAS_CMD_CLIP, nullptr);
    ASSERT_EQ(s.Shapes()->GetCount(), 3);
    EXPECT_EQ(s.Steps(), steps + 1);
    ExpectRect(s.Shapes()->GetShape(0)->GetRect(0), 100, 100, 10, 10);  // untouched, in front
    EXPECT_NEAR(Area(s.Shapes()->GetShape(1)), 350, 0.5);
    EXPECT_NEAR(Area(s.Shapes()->GetShape(2)), 350, 0.5);
    ExpectRect(s.Shapes()->GetShape(1)->GetRect(0), 0, 0, 20, 20);
    ExpectRect(s.Shapes()->GetShape(2)->GetRect(0), 30, 0, 20, 20);
    EXPECT_EQ(s.Shapes()->GetSelectedCount(0), 0);  // the cutter is gone
    s.doc->Document().Undo();
    EXPECT_EQ(s.Shapes()->GetCount(), 4);
}

TEST(PathCommands, ClipByACircle) {
    DocSession s;
    s.Add({Rect(0, 0, 20, 20), Circle(20, 10, 5, true)});
    s.doc->ClipSelection();
    ASSERT_EQ(s.Shapes()->GetCount(), 1);
    EXPECT_NEAR(Area(s.Shapes()->GetShape(0)), 400 - 3.14159265 * 25 / 2, 0.5);
}

TEST(PathCommands, ClipThatMeetsNothingOrIsNotAVectorChangesNothing) {
    DocSession s;
    s.Add({Rect(0, 0, 20, 20), Rect(50, 50, 5, 5, true)});
    const CShapeList* before = s.Shapes();
    const int steps = s.Steps();
    EXPECT_EQ(s.doc->ClipSelection(), 0);
    EXPECT_EQ(s.Shapes(), before);
    EXPECT_EQ(s.Steps(), steps);
    EXPECT_EQ(s.Shapes()->GetCount(), 2);

    // Two selected shapes: nothing either.
    s.Add({Rect(5, 5, 5, 5, true)});
    const int steps2 = s.Steps();
    EXPECT_EQ(s.doc->ClipSelection(), 0);
    EXPECT_EQ(s.Steps(), steps2);
}

TEST(PathCommands, BridgeTrimsTheFirstShapeItMeetsAndStays) {
    DocSession s;
    // A bar across the square's middle, and a second square the bar also meets (later in list).
    s.Add({Rect(0, 0, 20, 20), Rect(-20, -20, 5, 5), Rect(8, -5, 4, 30, true), Rect(5, 22, 10, 10)});
    const int steps = s.Steps();
    s.doc->ExecCommand(CANVAS_CMD_BRIDGE, nullptr);
    EXPECT_EQ(s.Steps(), steps + 1);
    const CShapeList* list = s.Shapes();
    // The first square became two open pieces at the end; the bar and the others stay.
    ASSERT_EQ(list->GetCount(), 5);
    EXPECT_TRUE(list->GetShape(1)->IsSelect());
    ExpectRect(list->GetShape(1)->GetRect(0), 8, -5, 4, 30);
    ExpectRect(list->GetShape(2)->GetRect(0), 5, 22, 10, 10);
    for (int i : {3, 4}) EXPECT_FALSE(list->GetShape(i)->IsClose());
    RectF a = list->GetShape(3)->GetRect(0), b = list->GetShape(4)->GetRect(0);
    EXPECT_NEAR(std::min(a.X, b.X), 0, 0.01);
    EXPECT_NEAR(std::max(a.X + a.Width, b.X + b.Width), 20, 0.01);
    EXPECT_NEAR(a.Width + b.Width, 16, 0.01);  // 8 mm each side of the bar
}

TEST(PathCommands, BridgeWithoutPartnerChangesNothing) {
    DocSession s;
    s.Add({Rect(0, 0, 20, 20), Rect(50, 0, 4, 30, true)});
    const int steps = s.Steps();
    EXPECT_EQ(s.doc->BridgeSelection(), 0);
    EXPECT_EQ(s.Steps(), steps);
}

TEST(PathCommands, CloseCurvesJoinsAndClosesWithinTheTolerance) {
    DocSession s;
    // Two halves of a square meeting within 0.5 mm, a U whose ends are 0.8 apart, an open
    // unselected line.
    s.Add({Polyline({{0, 0}, {10, 0}, {10, 10}}, true), Polyline({{10.3f, 10.2f}, {0, 10}, {0, 0.4f}}, true),
           Polyline({{20, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 0.8f}}, true), Polyline({{40, 0}, {50, 0}})});
    const int steps = s.Steps();
    EXPECT_EQ(s.doc->CloseCurves(1.0), 1);
    EXPECT_EQ(s.Steps(), steps + 1);
    const CShapeList* list = s.Shapes();
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_FALSE(list->GetShape(0)->IsClose());  // the unselected line
    int closed = 0;
    for (int i = 1; i < 3; ++i) closed += list->GetShape(i)->IsClose() ? 1 : 0;
    EXPECT_EQ(closed, 2);
    // Again: everything selected is closed already.
    EXPECT_EQ(s.doc->CloseCurves(1.0), 0);
    EXPECT_EQ(s.Steps(), steps + 1);
}

TEST(PathCommands, CloseCurvesThroughTheCommandAsksTheTolerance) {
    canvastest::FakeCanvasUi ui{canvas::Module()};
    DocSession s;
    s.Add({Polyline({{20, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 2}}, true)});
    const int steps = s.Steps();
    s.doc->ExecCommand(CANVAS_CMD_CLOSE_CURVES, nullptr);  // no dialog: cancelled
    EXPECT_EQ(s.Steps(), steps);
    double asked = -1;
    ui.oneValue = [&](canvas::CCanvas*, canvas::EONE_PARAM_TYPE kind, double& v) {
        EXPECT_EQ(kind, canvas::ONE_PARAM_GRAPHIC_CLOSE);
        asked = v;
        v = 1.0;  // too small for the 2 mm gap
        return true;
    };
    s.doc->ExecCommand(CANVAS_CMD_CLOSE_CURVES, nullptr);
    EXPECT_DOUBLE_EQ(asked, 1.0);
    EXPECT_EQ(s.Steps(), steps);
    ui.oneValue = [](canvas::CCanvas*, canvas::EONE_PARAM_TYPE, double& v) {
        v = 3.0;
        return true;
    };
    s.doc->ExecCommand(CANVAS_CMD_CLOSE_CURVES, nullptr);
    EXPECT_EQ(s.Steps(), steps + 1);
    EXPECT_TRUE(s.Shapes()->GetShape(0)->IsClose());
}

TEST(PathCommands, LinkCurvesJoinsUnselectedShapesToo) {
    canvastest::FakeCanvasUi ui{canvas::Module()};
    DocSession s;
    s.Add({Polyline({{0, 0}, {10, 0}}), Polyline({{10, 0}, {10, 10}}), Rect(50, 50, 5, 5)});
    const int steps = s.Steps();
    ui.oneValue = [](canvas::CCanvas*, canvas::EONE_PARAM_TYPE kind, double& v) {
        EXPECT_EQ(kind, canvas::ONE_PARAM_GRAPHIC_LINK);
        EXPECT_DOUBLE_EQ(v, 0.0);
        return true;
    };
    s.doc->ExecCommand(CANVAS_CMD_LINK_CURVES, nullptr);
    EXPECT_EQ(s.Steps(), steps + 1);
    ASSERT_EQ(s.Shapes()->GetCount(), 2);
    // Nothing left to join: no step.
    s.doc->ExecCommand(CANVAS_CMD_LINK_CURVES, nullptr);
    EXPECT_EQ(s.Steps(), steps + 1);
}

TEST(PathCommands, LeadLinesGoToSelectedVectorsAndGroupsOnly) {
    canvastest::FakeCanvasUi ui{canvas::Module()};
    DocSession s;
    auto* group = new CShapeGroup();
    group->GetShapeList()->Add(ShapePtr(Rect(0, 0, 5, 5)));
    group->ResetPath();
    group->Select(TRUE);
    CShape* text = CShape::NewShape(SHAPE_TYPE_TEXT);
    text->Select(TRUE);
    CShape* locked = Rect(10, 0, 5, 5, true);
    locked->Lock(TRUE);
    s.Add({Rect(0, 20, 5, 5, true), group, text, locked, Rect(30, 0, 5, 5)});
    const int steps = s.Steps();
    SGuideLine guide;
    guide.bLeadIn = 1;
    guide.dLeadInLen = 2.5;
    guide.nSide = 0;
    ui.leadLines = [&](canvas::CCanvas*, SGuideLine& g) {
        EXPECT_EQ(g.bLeadIn, 0);  // preset from the first selected shape
        g = guide;
        return true;
    };
    s.doc->ExecCommand(CANVAS_CMD_GUIDE_LINE, nullptr);
    EXPECT_EQ(s.Steps(), steps + 1);
    const CShapeList* list = s.Shapes();
    for (int i : {0, 1, 3}) EXPECT_EQ(list->GetShape(i)->GetGuideLine().bLeadIn, 1) << i;
    EXPECT_DOUBLE_EQ(list->GetShape(1)->GetGuideLine().dLeadInLen, 2.5);
    for (int i : {2, 4}) EXPECT_EQ(list->GetShape(i)->GetGuideLine().bLeadIn, 0) << i;
    // The same lead lines again change nothing.
    EXPECT_EQ(s.doc->SetLeadLines(guide), 0);
    EXPECT_EQ(s.Steps(), steps + 1);
}

TEST(PathCommands, OffsetDialogsOpenOnlyForASelectedUnlockedVector) {
    canvastest::FakeCanvasUi ui{canvas::Module()};
    DocSession s;
    std::vector<bool> opened;
    ui.offset = [&](canvas::CCanvas*, bool ex) {
        opened.push_back(ex);
        return false;
    };
    s.doc->ExecCommand(CANVAS_CMD_PARALLEL, nullptr);  // empty document
    CShape* locked = Rect(0, 0, 5, 5, true);
    locked->Lock(TRUE);
    s.Add({locked});
    s.doc->ExecCommand(CANVAS_CMD_PARALLEL, nullptr);
    EXPECT_TRUE(opened.empty());
    s.Add({Rect(10, 0, 5, 5, true)});
    s.doc->ExecCommand(CANVAS_CMD_PARALLEL, nullptr);
    s.doc->ExecCommand(CANVAS_CMD_PARALLEL_EX, nullptr);
    EXPECT_EQ(opened, (std::vector<bool>{false, true}));
}

}  // namespace

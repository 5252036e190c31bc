// The document object headless: a fake view, the real layer plug-in, project files and log
// where they matter, recording fakes elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "FakeView.h"
#include "HostFixture.h"
#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/core/document/UndoHistory.h"
#include "canvas/core/tools/Tool.h"
#include "interfaces/PassBookApi.h"
#include "outside/shape/Shape.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Notice.h"
#include "support/FakeCanvasUi.h"
#include "support/NoticeTargets.h"

namespace {

using canvas::CCanvas;
using canvas::Module;
using canvastest::FakeView;
using canvastest::HostFolder;

// A started component in a program folder with the given plug-ins; stopped at the end.
struct Session {
    // Builds the program folder with the named fake and real plug-ins, starts the module against
    // the recording host, then drains the probe. Later ProbeTake calls then return only calls the
    // test caused.
    Session(const std::vector<std::string>& fakes, const std::vector<std::string>& reals)
        : folder(fakes, reals) {
        // The host member is already constructed here, since all members are built before the
        // constructor body runs.
        Module().Init(&host, WM_CANVAS_NOTIFY);
        ProbeTake();
    }
    // Stops the module before the folder and host members are destroyed.
    ~Session() { Module().Exit(); }
    HostFolder folder;
    vltest::RecordingTarget host;
};

// Two distinct colours. With the layer plug-in, each colour used by a shape has its own layer,
// found by FindByColor.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Returns a new vector shape; the caller passes it on to a ShapePtr or to CommitWith.
CShape* Rect(float x, float y, float w, float h, COLORREF colour, bool selected = false) {
    auto* s = new CShapeVector();
    s->SetShapeRect(RectF(x, y, w, h));
    s->SetColor(colour);
    s->Select(selected ? TRUE : FALSE);
    return s;
}

// Commits a clone of the document with one more shape (one undo step).
void CommitWith(CCanvas& doc, CShape* shape) {
    // The current list is cloned, not edited. Committing the clone is what makes a new history
    // entry.
    ShapeListPtr clone = doc.Document().GetShapes()->Clone();
    clone->Add(ShapePtr(shape));
    doc.Document().CommitShapeList(std::move(clone), FALSE);
}

// The preset value is one no command answer here uses, so a command that writes nothing cannot
// pass as 0 or as a tool id.
int Query(CCanvas& doc, int cmd) {
    int v = -12345;
    doc.ExecCommand(cmd, &v);
    return v;
}

// ---------------------------------------------------------------- new document and view

TEST(CanvasDocument, NewDocumentAndPageGeometry) {
    // The real layer plug-in is loaded so the document has layers.
    Session session({}, {"PassBook"});
    CCanvas doc(canvas::Module());
    EXPECT_EQ(doc.GetName(), "Untitled");
    char path[260];
    // Filled with 'x' so the empty result shows the command really wrote an empty string.
    std::memset(path, 'x', sizeof path);
    doc.ExecCommand(CANVAS_CMD_GET_PATH, path);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(Query(doc, CANVAS_CMD_GET_TOOL), TOOL_TYPE_SELECT);
    EXPECT_EQ(Query(doc, CANVAS_CMD_GET_COUNT), 0);
    // A new document's canvas is 900 by 600.
    EXPECT_EQ(doc.Viewport().GetCanvasSize().width, 900.0f);
    EXPECT_EQ(doc.Viewport().GetCanvasSize().height, 600.0f);
    FakeView view;
    doc.SetWnd(&view);
    canvas::SPixelRect page = doc.Viewport().GetPageRect();
    // With the view set, the page's top left is at pixel (49550, 49700). Point (10, 20) then maps
    // to (49560, 49720), one pixel per millimetre at the default zoom.
    EXPECT_EQ(page.x, 49550);
    EXPECT_EQ(page.y, 49700);
    Point p = doc.Viewport().MmToPixelPoint(10.0f, 20.0f);
    EXPECT_EQ(p.X, 49560);
    EXPECT_EQ(p.Y, 49720);
    // A zoom of 0.25 is reported by the query as 400.
    doc.Viewport().SetZoom(0.25);
    EXPECT_EQ(Query(doc, CANVAS_CMD_GET_ZOOM), 400);
    // Each ruler starts past the other's thickness: the vertical one begins at y 20, below the
    // 20-high horizontal one, and the horizontal one at x 23, right of the 23-wide vertical one.
    canvas::SPixelRect vr = doc.Viewport().GetRulerRect(TRUE), hr = doc.Viewport().GetRulerRect(FALSE);
    EXPECT_EQ(vr.y, 20);
    EXPECT_EQ(vr.width, 23);
    EXPECT_EQ(hr.x, 23);
    EXPECT_EQ(hr.height, 20);
    // A fresh history has nothing to undo, while redraw is enabled anyway.
    EXPECT_FALSE(doc.IsCommandEnabled(CANVAS_CMD_UNDO));
    EXPECT_TRUE(doc.IsCommandEnabled(CANVAS_CMD_REDRAW));
}

TEST(CanvasDocument, ViewReadsTheCanvasSizeInThousandths) {
    Session session({}, {});
    // The key is written as the view reads it, "WDITH", and in thousandths: 1200000 and 800500.
    session.folder.dir_.Write("Data/tmpParam.ini", "[CANVAS]\nWDITH=1200000\nHEIGHT=800500\n");
    CCanvas doc(canvas::Module());
    FakeView view;
    doc.SetWnd(&view);
    // 1200000 / 1000 = 1200 and 800500 / 1000 = 800.5.
    EXPECT_FLOAT_EQ(doc.Viewport().GetCanvasSize().width, 1200.0f);
    EXPECT_FLOAT_EQ(doc.Viewport().GetCanvasSize().height, 800.5f);
}

TEST(CanvasDocument, MouseReachesTheToolInMillimetres) {
    Session session({}, {});
    CCanvas doc(canvas::Module());
    // Without a view the tool still gets the events and nothing is sent.
    doc.OnMouse(MOUSE_LBUTTON_DOWN, 0, 10, 10);
    // The tool captured the press even though there is no view; the matching release below ends
    // the capture.
    EXPECT_TRUE(doc.GetTool()->IsCaptured());
    doc.OnMouse(MOUSE_LBUTTON_UP, 0, 10, 10);
    FakeView view;
    doc.SetWnd(&view);
    // Page origin plus (100, 50) pixels; at one pixel per millimetre the cursor notice carries
    // (100, 50).
    doc.OnMouse(MOUSE_MOVE, 0, 49550 + 100, 49700 + 50);
    ASSERT_EQ(view.Count(NOTICE_CURSOR_POS, false), 1);
    EXPECT_FLOAT_EQ(view.notices.back().point.X, 100.0f);
    EXPECT_FLOAT_EQ(view.notices.back().point.Y, 50.0f);
    EXPECT_EQ(view.notices.back().msg, WM_CANVAS_NOTIFY);
    // With the view set, the press and release reach the view as exactly one capture and one
    // release. The earlier pair, sent before SetWnd, is not counted.
    doc.OnMouse(MOUSE_LBUTTON_DOWN, 0, 0, 0);
    doc.OnMouse(MOUSE_LBUTTON_UP, 0, 0, 0);
    EXPECT_EQ(view.captures, 1);
    EXPECT_EQ(view.releases, 1);
    doc.OnMouse(42, 0, 0, 0);  // unknown kinds do nothing
    EXPECT_EQ(view.Count(NOTICE_CURSOR_POS, false), 1);
}

// Escape (27) leaves the rectangle tool for selection and also deselects. The arrow keys (39
// right, 38 up) scroll the view.
TEST(CanvasDocument, EscapeReturnsToSelectionAndArrowsScroll) {
    Session session({}, {"PassBook"});
    CCanvas doc(canvas::Module());
    FakeView view;
    doc.SetWnd(&view);
    CommitWith(doc, Rect(0, 0, 10, 10, kRed, true));
    int rectTool = TOOL_TYPE_RECT;
    doc.ExecCommand(CANVAS_CMD_SET_TOOL, &rectTool);
    EXPECT_EQ(Query(doc, CANVAS_CMD_GET_TOOL), TOOL_TYPE_RECT);
    // The rectangle committed above was selected; after Escape neither the list nor the query
    // reports a selection.
    doc.OnKeyDown(27, 1, 0);
    EXPECT_EQ(Query(doc, CANVAS_CMD_GET_TOOL), TOOL_TYPE_SELECT);
    EXPECT_EQ(doc.Document().GetShapes()->GetSelectedCount(0), 0);
    EXPECT_EQ(Query(doc, CANVAS_CMD_GET_SELECTED_COUNT), 0);
    doc.OnKeyDown(39, 1, 0);  // right: + client width / 20
    doc.OnKeyDown(38, 1, 0);  // up: - client height / 20
    // One right step gives 40; the up step would go below 0 and stays at 0.
    EXPECT_EQ(doc.Viewport().GetScrollX(), 40);
    EXPECT_EQ(doc.Viewport().GetScrollY(), 0);  // clamped at the scroll square's edge
}

// A command naming no tool the document can make gives the selection tool: the document always
// has a tool for its mouse and key events.
TEST(CanvasDocument, UnknownOrMissingToolFallsBackToSelection) {
    // Each id is applied right after the edit-node tool is set, so the switch back to selection is
    // visible as a change. The mouse and key events then go to the fallback tool.
    Session session({}, {});
    CCanvas doc(canvas::Module());
    for (int id : {11, 18, 100, -5}) {
        int edit = TOOL_TYPE_EDIT_NODE;
        doc.ExecCommand(CANVAS_CMD_SET_TOOL, &edit);
        EXPECT_EQ(Query(doc, CANVAS_CMD_GET_TOOL), TOOL_TYPE_EDIT_NODE);
        doc.ExecCommand(CANVAS_CMD_SET_TOOL, &id);
        EXPECT_EQ(Query(doc, CANVAS_CMD_GET_TOOL), TOOL_TYPE_SELECT) << id;
        doc.OnMouse(MOUSE_LBUTTON_DOWN, 0, 1, 1);
        doc.OnKeyDown('A', 1, 0);
    }
    // A missing value falls back to the selection tool as well.
    doc.ExecCommand(CANVAS_CMD_SET_TOOL, nullptr);
    EXPECT_EQ(Query(doc, CANVAS_CMD_GET_TOOL), TOOL_TYPE_SELECT);
}

// ---------------------------------------------------------------- history

// The history follows its algorithm: a commit drops the redo tail, then appends. (Three commits,
// two undos and a new commit leave three entries, not four.)
TEST(CanvasDocument, HistoryTable) {
    // Length counts entries including the start entry, position is the current entry's index, and
    // shapes is the current count. Three commits give 4/3; two undos give 4/1; a commit then drops
    // entries 2 and 3 and appends, giving 3/2.
    Session session({}, {"PassBook"});
    CCanvas doc(canvas::Module());
    struct Step {
        const char* op;
        int length, position;
        bool undo, redo;
        int shapes;
    } steps[] = {
        {"start", 1, 0, false, false, 0}, {"commit", 2, 1, true, false, 1}, {"commit", 3, 2, true, false, 2},
        {"commit", 4, 3, true, false, 3}, {"undo", 4, 2, true, true, 2},    {"undo", 4, 1, true, true, 1},
        {"commit", 3, 2, true, false, 2}, {"redo", 3, 2, true, false, 2},   {"undo", 3, 1, true, true, 1},
        {"undo", 3, 0, false, true, 0},   {"undo", 3, 0, false, true, 0},   {"redo", 3, 1, true, true, 1},
        {"redo", 3, 2, true, false, 2},
    };
    float x = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.op) + " -> " + std::to_string(s.length) + "/" +
                     std::to_string(s.position));
        std::string op = s.op;
        // The position before the step predicts Undo's return: 1 when there was something to undo,
        // 0 at position 0.
        int before = doc.Document().GetHistory()->Position();
        if (op == "commit") {
            CommitWith(doc, Rect(x, 0, 5, 5, kRed));
            // Each commit's rectangle sits 10 further right, so every entry's list differs.
            x += 10;
        } else if (op == "undo") {
            EXPECT_EQ(doc.Document().Undo(), before > 0 ? 1 : 0);
        } else if (op == "redo") {
            // Redo at the last entry changes nothing, as the row after the new commit shows (3/2
            // stays 3/2).
            doc.ExecCommand(CANVAS_CMD_REDO, nullptr);
        }
        const canvas::CUndoHistory* h = doc.Document().GetHistory();
        EXPECT_EQ(h->Length(), s.length);
        EXPECT_EQ(h->Position(), s.position);
        // The document's shapes are the history's current entry itself, not a copy of it.
        EXPECT_EQ(doc.Document().GetShapes(), h->Current());
        EXPECT_EQ(doc.Document().GetShapes()->GetCount(), s.shapes);
        EXPECT_EQ(doc.IsCommandEnabled(CANVAS_CMD_UNDO) != 0, s.undo);
        EXPECT_EQ(doc.IsCommandEnabled(CANVAS_CMD_REDO) != 0, s.redo);
    }
}

// A commit brings the layers in line with the shapes' colours, notifies the view, and an undo
// takes back a layer whose last shape went.
TEST(CanvasDocument, CommitSynchronisesLayersAndTellsTheView) {
    Session session({}, {"PassBook"});
    CCanvas doc(canvas::Module());
    FakeView view;
    doc.SetWnd(&view);
    ASSERT_NE(doc.Document().GetLayers(), nullptr);
    CommitWith(doc, Rect(0, 0, 5, 5, kRed));
    CommitWith(doc, Rect(0, 0, 5, 5, kBlue));
    EXPECT_EQ(doc.Document().GetLayers()->GetCount(), 2);
    EXPECT_EQ(view.Count(NOTICE_DOC_CHANGED, true), 2);
    // Each commit needs to have sent at least one selection notice.
    EXPECT_GE(view.Count(NOTICE_SELECTION_CHANGED, true), 2);
    int redraws = doc.Viewport().GetRedrawCount();
    doc.Document().Undo();
    EXPECT_EQ(doc.Document().GetLayers()->GetCount(), 1);  // the blue layer went with its shape
    EXPECT_EQ(view.Count(NOTICE_DOC_CHANGED, true), 3);
    EXPECT_GT(doc.Viewport().GetRedrawCount(), redraws);
    // A new document's first commit enables undo.
    CCanvas other(canvas::Module());
    EXPECT_FALSE(other.IsCommandEnabled(CANVAS_CMD_UNDO));
    CommitWith(other, Rect(0, 0, 5, 5, kRed));
    EXPECT_TRUE(other.IsCommandEnabled(CANVAS_CMD_UNDO));
    other.Document().Undo();
    EXPECT_TRUE(other.IsCommandEnabled(CANVAS_CMD_REDO));
}

// ---------------------------------------------------------------- statistics and rules

TEST(CanvasDocument, StatisticsAndEnableRulesOnALiveDocument) {
    // Enable rules are read from the document's current statistics after each commit.
    Session session({}, {"PassBook"});
    CCanvas doc(canvas::Module());
    CommitWith(doc, Rect(10, 10, 20, 30, kRed, true));
    // With a single selected shape, PARALLEL_EX and DELETE are on, CLIP and ALIGN_LEFT off. Adding
    // a second, unselected shape turns CLIP and BRIDGE on.
    EXPECT_TRUE(doc.IsCommandEnabled(CANVAS_CMD_PARALLEL_EX));
    EXPECT_FALSE(doc.IsCommandEnabled(CANVAS_CMD_CLIP));
    EXPECT_FALSE(doc.IsCommandEnabled(CANVAS_CMD_ALIGN_LEFT));
    EXPECT_TRUE(doc.IsCommandEnabled(CANVAS_CMD_DELETE));
    CommitWith(doc, Rect(50, 10, 20, 30, kBlue));
    EXPECT_TRUE(doc.IsCommandEnabled(CANVAS_CMD_CLIP));
    EXPECT_TRUE(doc.IsCommandEnabled(CANVAS_CMD_BRIDGE));
    // A locked selected shape: unlock on, delete off.
    ShapeListPtr clone = doc.Document().GetShapes()->Clone();
    // Only the blue shape at index 1 is selected and locked. Unlock becomes enabled and delete
    // disabled.
    clone->Select(FALSE);
    clone->EditShape(1)->Select(TRUE);
    clone->EditShape(1)->Lock(TRUE);
    doc.Document().CommitShapeList(std::move(clone), FALSE);
    EXPECT_TRUE(doc.IsCommandEnabled(CANVAS_CMD_UNLOCK));
    EXPECT_FALSE(doc.IsCommandEnabled(CANVAS_CMD_DELETE));
    const canvas::SCanvasStats& st = doc.Document().GetStats();
    EXPECT_EQ(st.total, 2);
    EXPECT_EQ(st.vectors, 2);
    EXPECT_EQ(st.locked, 1);
    EXPECT_EQ(st.selLocked, 1);
    // A locked selected vector counts in selLocked but not in selVectors.
    EXPECT_EQ(st.selVectors, 0);
    EXPECT_TRUE(doc.IsCommandEnabled(CANVAS_CMD_MOVE_PREV));  // first selected is index 1
}

// Hiding a layer (OUTPUT = 0) and telling the document deselects that layer's shapes. They still
// count in the statistics, and the view is invalidated.
TEST(CanvasDocument, HiddenLayerDeselectsItsShapes) {
    Session session({}, {"PassBook"});
    CCanvas doc(canvas::Module());
    FakeView view;
    doc.SetWnd(&view);
    ShapeListPtr clone = doc.Document().GetShapes()->Clone();
    clone->Add(ShapePtr(Rect(0, 0, 5, 5, kRed, true)));
    clone->Add(ShapePtr(Rect(10, 0, 5, 5, kBlue, true)));
    doc.Document().CommitShapeList(std::move(clone), FALSE);
    EXPECT_EQ(Query(doc, CANVAS_CMD_GET_SELECTED_COUNT), 2);
    doc.Document().GetLayers()->FindByColor(kRed)->OUTPUT = 0;
    // LayersChanged is what applies the edited layer to the selection and statistics.
    doc.LayersChanged();
    EXPECT_EQ(Query(doc, CANVAS_CMD_GET_SELECTED_COUNT), 1);
    EXPECT_FALSE(doc.Document().GetShapes()->GetShape(0)->IsSelect());
    // The hidden shape still counts among the vectors: hiding changes selection, not membership.
    EXPECT_EQ(doc.Document().GetStats().vectors, 2);
    EXPECT_GT(view.invalidates, 0);
    // Selecting by colour of a hidden layer cannot keep it selected; a colour nobody has
    // selects nothing.
    doc.SelectByColor(kRed);
    // The hidden red shape stays unselected.
    EXPECT_EQ(doc.Document().GetShapes()->GetSelectedCount(0), 0);
    doc.SelectByColor(kBlue);
    EXPECT_EQ(doc.Document().GetShapes()->GetSelectedCount(0), 1);
    doc.SelectByColor(RGB(1, 2, 3));
    EXPECT_EQ(doc.Document().GetShapes()->GetSelectedCount(0), 0);
}

// The selection's and the drawing's bounds, kept between two changes, follow every kind of
// change: each step's answer is the one measured afresh.
TEST(CanvasDocument, KeptBoundsFollowEveryChange) {
    // Each step changes the shapes or the selection in a different way. The bounds the document
    // keeps must then match bounds measured from the shape list.
    Session session({}, {"PassBook"});
    CCanvas doc(canvas::Module());
    FakeView view;
    doc.SetWnd(&view);
    CommitWith(doc, Rect(0, 0, 10, 10, kRed, true));
    CommitWith(doc, Rect(40, 5, 10, 10, kBlue));
    const struct {
        const char* name;
        std::function<void()> change;
    } kSteps[] = {
        {"select all", [&] { doc.ExecCommand(CANVAS_CMD_SELECT_ALL, nullptr); }},
        {"nudge", [&] { doc.NudgeSelection(TRUE, 2.5, 0); }},
        {"held nudge", [&] { doc.NudgeSelection(FALSE, 0, -1.5); }},
        {"undo", [&] { doc.ExecCommand(CANVAS_CMD_UNDO, nullptr); }},
        {"redo", [&] { doc.ExecCommand(CANVAS_CMD_REDO, nullptr); }},
        {"escape", [&] { doc.OnKeyDown(27, 1, 0); }},
        {"select by colour", [&] { doc.SelectByColor(kBlue); }},
        {"commit", [&] { CommitWith(doc, Rect(-20, 30, 5, 5, kRed, true)); }},
        {"hidden layer",
         [&] {
             doc.Document().GetLayers()->FindByColor(kRed)->OUTPUT = 0;
             doc.LayersChanged();
         }},
        {"moved by the command",
         [&] {
             float by[2] = {3, 4};
             doc.ExecCommand(CANVAS_CMD_MOVE_BY, by);
         }},
    };
    for (const auto& step : kSteps) {
        EXPECT_TRUE(doc.GetSelectedRect().Equals(doc.GetSelectedRect()));  // kept before the step
        // Asking first fills the kept shapes bounds, so a value not refreshed by the step would
        // show as a mismatch.
        doc.GetShapesRect();
        step.change();
        const CShapeList* shapes = doc.Document().GetShapes();
        // Nothing selected: the kept selection bounds must be the empty RectF.
        const RectF selected = shapes->GetSelectedCount(0) ? shapes->GetSelectedRect() : RectF();
        EXPECT_TRUE(doc.GetSelectedRect().Equals(selected)) << step.name;
        EXPECT_TRUE(doc.GetShapesRect().Equals(shapes->GetRect(0))) << step.name;
    }
}

// The first rectangle crosses both the left and the top edge but counts once. The third reaches
// 895 + 10 = 905, past the 900-wide canvas. Two shapes in all.
TEST(CanvasDocument, ShapesOutsideTheCanvasCountOnce) {
    Session session({}, {});
    CCanvas doc(canvas::Module());
    ShapeListPtr clone = doc.Document().GetShapes()->Clone();
    clone->Add(ShapePtr(Rect(-5, -5, 10, 10, kRed)));    // out on two sides
    clone->Add(ShapePtr(Rect(10, 10, 10, 10, kRed)));    // inside
    clone->Add(ShapePtr(Rect(895, 100, 10, 10, kRed)));  // out on the right
    doc.Document().CommitShapeList(std::move(clone), FALSE);
    EXPECT_EQ(doc.CountShapesOutsideCanvas(), 2);
}

// ---------------------------------------------------------------- clipboard

TEST(CanvasDocument, PasteWithinTheDocumentStepsByTheSelectionSize) {
    // Copy turns paste on. Each paste adds the clipboard offset by the selection's size: (10 + 20,
    // 10 + 30) = (30, 40). The new shape is the only one selected.
    Session session({}, {"PassBook"});
    CCanvas doc(canvas::Module());
    CommitWith(doc, Rect(10, 10, 20, 30, kRed, true));
    EXPECT_FALSE(doc.IsCommandEnabled(CANVAS_CMD_PASTE));
    doc.ExecCommand(CANVAS_CMD_COPY, nullptr);
    EXPECT_TRUE(doc.IsCommandEnabled(CANVAS_CMD_PASTE));
    for (int round = 0; round < 2; ++round) {
        doc.ExecCommand(CANVAS_CMD_PASTE, nullptr);
        const CShapeList* shapes = doc.Document().GetShapes();
        ASSERT_EQ(shapes->GetCount(), 2 + round);
        const CShape* pasted = shapes->GetShape(shapes->GetCount() - 1);
        RectF r = pasted->GetRect(0);
        EXPECT_FLOAT_EQ(r.X, 30.0f);  // the clipboard itself never moves
        EXPECT_FLOAT_EQ(r.Y, 40.0f);
        EXPECT_EQ(shapes->GetSelectedCount(0), 1);
        EXPECT_TRUE(pasted->IsSelect());
    }
    // History entries: the start, the commit and two pastes, four in all.
    EXPECT_EQ(doc.Document().GetHistory()->Length(), 4);
}

// The target already has a blue layer with its own speed; the source brings red and blue.
TEST(CanvasDocument, PasteIntoAnotherDocumentBringsMissingLayers) {
    Session session({}, {"PassBook"});
    CCanvas source(canvas::Module()), target(canvas::Module());
    ShapeListPtr clone = source.Document().GetShapes()->Clone();
    clone->Add(ShapePtr(Rect(0, 0, 5, 5, kRed, true)));
    clone->Add(ShapePtr(Rect(10, 0, 5, 5, kBlue, true)));
    source.Document().CommitShapeList(std::move(clone), FALSE);
    source.Document().GetLayers()->FindByColor(kRed)->cut.CUT_SPEED = 77.0;
    source.Document().GetLayers()->FindByColor(kBlue)->cut.CUT_SPEED = 78.0;
    CommitWith(target, Rect(0, 0, 5, 5, kBlue));
    target.Document().GetLayers()->FindByColor(kBlue)->cut.CUT_SPEED = 11.0;
    source.CopySelection();
    // Paste returns 1 when something was pasted.
    ASSERT_EQ(target.Paste(), 1);
    ASSERT_NE(target.Document().GetLayers()->FindByColor(kRed), nullptr);
    // A layer missing in the target is added with the source's settings. An existing one keeps the
    // target's.
    EXPECT_DOUBLE_EQ(target.Document().GetLayers()->FindByColor(kRed)->cut.CUT_SPEED, 77.0);   // the source's
    EXPECT_DOUBLE_EQ(target.Document().GetLayers()->FindByColor(kBlue)->cut.CUT_SPEED, 11.0);  // kept
    EXPECT_EQ(target.Document().GetShapes()->GetCount(), 3);
    // Pasted at the copied place (no step into another document).
    EXPECT_FLOAT_EQ(target.Document().GetShapes()->GetShape(1)->GetRect(0).X, 0.0f);
    // Only the two pasted shapes are selected.
    EXPECT_EQ(target.Document().GetShapes()->GetSelectedCount(0), 2);
}

// The clipboard outlives the document it was copied from; a paste must not reach that document.
TEST(CanvasDocument, ClipboardForgetsADestroyedSource) {
    // The clipboard records its source document, and that document's destruction clears the
    // record. A later paste still brings the copied shape.
    Session session({}, {"PassBook"});
    auto source = std::make_unique<CCanvas>(canvas::Module());
    CommitWith(*source, Rect(0, 0, 5, 5, kRed, true));
    source->Document().GetLayers()->FindByColor(kRed)->cut.CUT_SPEED = 77.0;
    source->CopySelection();
    // Right after copying, the module names the copying document as the clipboard's source.
    EXPECT_EQ(Module().ClipboardSource(), source.get());
    source.reset();
    EXPECT_EQ(Module().ClipboardSource(), nullptr);
    CCanvas target(canvas::Module());
    // The paste works from the clipboard alone.
    ASSERT_EQ(target.Paste(), 1);
    EXPECT_EQ(target.Document().GetShapes()->GetCount(), 1);
    ASSERT_NE(target.Document().GetLayers()->FindByColor(kRed), nullptr);  // made by the synchronisation
}

// ---------------------------------------------------------------- colour and layer commands

TEST(CanvasDocument, SetLayerKeepsImagesAndLogsWhy) {
    // The log fake records the refusal. An image cannot take a layer, so nothing is committed; the
    // palette colour still becomes the drawing colour.
    Session session({"Log"}, {"PassBook"});
    CCanvas doc(canvas::Module());
    ShapeListPtr clone = doc.Document().GetShapes()->Clone();
    auto* image = new CShapeImage();
    image->SetColor(0x010101);
    image->Select(TRUE);
    clone->Add(ShapePtr(image));
    doc.Document().CommitShapeList(std::move(clone), FALSE);
    // The palette colour for index 3, used below as the expected shape and pen colour.
    COLORREF palette3 = doc.Document().GetLayers()->GetDefaultColor(3);
    int index = 3;
    doc.ExecCommand(CANVAS_CMD_SET_LAYER, &index);
    // Still the start entry and the one commit.
    EXPECT_EQ(doc.Document().GetHistory()->Length(), 2);  // nothing committed
    std::vector<std::string> calls = ProbeTake();
    ASSERT_FALSE(calls.empty());
    // rfind(..., 0) == 0 tests that the last call starts with this prefix. The remainder of the
    // call is not checked.
    EXPECT_EQ(calls.back().rfind("Log.Write(2,图像不能设置为图形图层！,src\\Canvas.cpp,", 0), 0u)
        << calls.back();
    EXPECT_EQ(Module().Settings().drawColor, palette3);

    // Now a vector shape is selected together with the image. The vector takes the palette colour,
    // the image keeps its own, and a message is logged.
    CommitWith(doc, Rect(0, 0, 5, 5, kRed, true));
    doc.ExecCommand(CANVAS_CMD_SET_LAYER, &index);
    calls = ProbeTake();
    EXPECT_NE(
        std::find_if(calls.begin(), calls.end(),
                     [](const std::string& c) { return c.find("只修改图形的颜色") != std::string::npos; }),
        calls.end());
    EXPECT_EQ(doc.Document().GetShapes()->GetShape(1)->GetColor(), palette3);
    EXPECT_EQ(doc.Document().GetShapes()->GetShape(0)->GetColor(), 0x010101u);

    // The colour dialog cancelled changes nothing; chosen, it colours the vector shape.
    int before = doc.Document().GetHistory()->Length();
    // FakeCanvasUi answers the colour chooser that layer index 20 opens. A false return means the
    // chooser was cancelled.
    canvastest::FakeCanvasUi ui{canvas::Module()};
    ui.chooseColour = [](COLORREF&) { return false; };
    int dialog = 20;
    doc.ExecCommand(CANVAS_CMD_SET_LAYER, &dialog);
    // A cancelled chooser leaves the history as it was.
    EXPECT_EQ(doc.Document().GetHistory()->Length(), before);
    ui.chooseColour = [](COLORREF& c) {
        c = RGB(9, 8, 7);
        return true;
    };
    doc.ExecCommand(CANVAS_CMD_SET_LAYER, &dialog);
    // Cleared right after use, so no later SET_LAYER call runs this handler.
    ui.chooseColour = nullptr;
    EXPECT_EQ(doc.Document().GetShapes()->GetShape(1)->GetColor(), RGB(9, 8, 7));
    // The pen colour stays the palette colour set earlier.
    EXPECT_EQ(Module().Settings().drawColor, palette3);  // the dialog's colour does not become the pen
}

TEST(CanvasDocument, SetColorLeavesImagesAndSkipsEmptyEdits) {
    Session session({}, {"PassBook"});
    CCanvas doc(canvas::Module());
    int colour = static_cast<int>(kBlue);
    // With nothing selected the colour command adds no history entry.
    doc.ExecCommand(CANVAS_CMD_SET_COLOR, &colour);
    EXPECT_EQ(doc.Document().GetHistory()->Length(), 1);  // nothing selected: no step
    CommitWith(doc, Rect(0, 0, 5, 5, kRed, true));
    doc.ExecCommand(CANVAS_CMD_SET_COLOR, &colour);
    EXPECT_EQ(doc.Document().GetShapes()->GetShape(0)->GetColor(), kBlue);
    // The start entry, the commit and the recolour: three.
    EXPECT_EQ(doc.Document().GetHistory()->Length(), 3);
    EXPECT_NE(doc.Document().GetLayers()->FindByColor(kBlue), nullptr);
    // The red layer goes with its last shape; a blue layer is made.
    EXPECT_EQ(doc.Document().GetLayers()->FindByColor(kRed), nullptr);
}

// Without the layer plug-in every shape counts as on a shown layer: the document stays editable;
// the palette commands, which belong to the layer plug-in, do nothing.
TEST(CanvasDocument, WorksWithoutTheLayerPlugin) {
    Session session({}, {});
    CCanvas doc(canvas::Module()), other(canvas::Module());
    // Without the layer plug-in the document has no layer list at all.
    EXPECT_EQ(doc.Document().GetLayers(), nullptr);
    CommitWith(doc, Rect(0, 0, 10, 10, kRed, true));
    EXPECT_EQ(Query(doc, CANVAS_CMD_GET_SELECTED_COUNT), 1);
    EXPECT_TRUE(doc.IsCommandEnabled(CANVAS_CMD_PARALLEL_EX));
    doc.CopySelection();
    EXPECT_EQ(doc.Paste(), 1);
    // Paste works in the copying document and in the other one.
    EXPECT_EQ(other.Paste(), 1);
    int colour = static_cast<int>(kBlue);
    doc.ExecCommand(CANVAS_CMD_SET_COLOR, &colour);
    EXPECT_EQ(doc.Document().GetShapes()->GetShape(1)->GetColor(), kBlue);
    int length = doc.Document().GetHistory()->Length();
    int index = 4;
    // Index 4 is a palette index, which needs the layer plug-in; the history length is unchanged.
    doc.ExecCommand(CANVAS_CMD_SET_LAYER, &index);
    EXPECT_EQ(doc.Document().GetHistory()->Length(), length);
    // Undoes the recolour, so the pasted shape at index 1 is red again.
    EXPECT_EQ(doc.Document().Undo(), 1);
    doc.SelectByColor(kRed);
    // Selecting red then selects both vectors, which shows every shape is treated as on a shown
    // layer.
    EXPECT_EQ(doc.Document().GetStats().selVectors, 2);
}

// ---------------------------------------------------------------- settings per document

TEST(CanvasDocument, DocumentSettingsReachOnlyNewDocuments) {
    // A per-document setting changed in one document is copied into documents made afterwards,
    // never into ones that already exist.
    Session session({}, {});
    CCanvas first(canvas::Module()), second(canvas::Module());
    int on = 1;
    first.ExecCommand(CANVAS_CMD_SET_SHOW_GRID, &on);
    EXPECT_EQ(Query(first, CANVAS_CMD_GET_SHOW_GRID), 1);
    EXPECT_EQ(Query(second, CANVAS_CMD_GET_SHOW_GRID), 0);
    CCanvas third(canvas::Module());
    EXPECT_EQ(Query(third, CANVAS_CMD_GET_SHOW_GRID), 1);
    first.ExecCommand(CANVAS_CMD_SET_ORDER_MAN, &on);
    // The order switch is process-wide: the second document sees it at once, and cfg.ini keeps it.
    EXPECT_EQ(Query(second, CANVAS_CMD_GET_ORDER_MAN), 1);  // process-wide
    EXPECT_EQ(vl::ini::GetInt("APP_CFG", "KEY_ORDER_MAN", -1, session.folder / "cfg.ini"), 1);
    // Polygon sides and corner radius go to the module's shared settings.
    int sides = 7;
    double radius = 2.5;
    first.ExecCommand(CANVAS_CMD_SET_POLYGON_SIDES, &sides);
    first.ExecCommand(CANVAS_CMD_SET_CORNER_RADIUS, &radius);
    EXPECT_EQ(Module().Settings().polygonSides, 7);
    EXPECT_DOUBLE_EQ(Module().Settings().cornerRadius, 2.5);
}

// Each option switch: the document (or all documents) reads back what was set, the settings file
// keeps it, and the view is repainted where the option shows.
TEST(CanvasDocument, OptionSwitchesAreReadBackStoredAndShown) {
    Session session({}, {});
    CCanvas doc(canvas::Module());
    struct Case {
        int get, set;
        const char* key;
        // Whether setting the switch repaints the view when nothing is selected.
        bool repaint;  // with nothing selected
    };
    const Case cases[] = {
        {CANVAS_CMD_GET_KEEP_RATIO, CANVAS_CMD_SET_KEEP_RATIO, "KEY_KEEP_RATIO", false},
        {CANVAS_CMD_GET_ATTACH_SHAPE, CANVAS_CMD_SET_ATTACH_SHAPE, "KEY_ATTACH_SHAPE", false},
        {CANVAS_CMD_GET_ATTACH_LINE, CANVAS_CMD_SET_ATTACH_LINE, "KEY_ATTACH_LINE", true},
        {CANVAS_CMD_GET_ATTACH_GRID, CANVAS_CMD_SET_ATTACH_GRID, "KEY_ATTACH_GRID", true},
        {CANVAS_CMD_GET_SHOW_PATH, CANVAS_CMD_SET_SHOW_PATH, "KEY_SHOW_PATH", true},
        {CANVAS_CMD_GET_ORDER_MAN, CANVAS_CMD_SET_ORDER_MAN, "KEY_ORDER_MAN", true},
        {CANVAS_CMD_GET_SHOW_GRID, CANVAS_CMD_SET_SHOW_GRID, "KEY_SHOW_GRID", true},
    };
    const std::string cfg = session.folder / "cfg.ini";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        for (int value : {0, 1}) {
            // Every set repaints once or not at all, for 0 and for 1 alike.
            const int redraws = doc.Viewport().GetRedrawCount();
            doc.ExecCommand(c.set, &value);
            EXPECT_EQ(Query(doc, c.get), value);
            EXPECT_EQ(vl::ini::GetInt("APP_CFG", c.key, -1, cfg), value);
            EXPECT_EQ(doc.Viewport().GetRedrawCount() - redraws, c.repaint ? 1 : 0);
        }
    }
    // The keep-ratio switch repaints once a shape is selected (its handles change).
    CommitWith(doc, Rect(0, 0, 10, 10, kRed, true));
    // Measured after the commit, so only the switch's own repaint is counted.
    const int redraws = doc.Viewport().GetRedrawCount();
    int off = 0;
    doc.ExecCommand(CANVAS_CMD_SET_KEEP_RATIO, &off);
    EXPECT_EQ(doc.Viewport().GetRedrawCount() - redraws, 1);
    doc.ExecCommand(CANVAS_CMD_SET_KEEP_RATIO, nullptr);  // no value: nothing changes
    EXPECT_EQ(Query(doc, CANVAS_CMD_GET_KEEP_RATIO), 0);
}

// ---------------------------------------------------------------- active document

// The active-canvas pointer and the device panel's owner are cleared when that document dies.
TEST(CanvasDocument, ActiveCanvasIsClearedWhenItsDocumentDies) {
    // Activation makes the document the module's active canvas. Its view's screen rect is then
    // reachable from the module, with a left edge of 100 here.
    Session session({"MachineHub", "AccountDesk"}, {"PassBook"});
    auto doc = std::make_unique<CCanvas>(canvas::Module());
    FakeView view;
    doc->SetWnd(&view);
    doc->ExecCommand(CANVAS_CMD_ACTIVATE, nullptr);
    EXPECT_EQ(Module().GetActiveCanvas(), doc.get());
    RECT r = Module().GetActiveViewScreenRect();
    EXPECT_EQ(r.left, 100);
    // Drains the probe, so the check after the reset sees only the call caused by the document's
    // death.
    ProbeTake();
    CCanvas other(canvas::Module());
    // Destroying the active document clears the pointer and tells the device panel there is no
    // active canvas.
    doc.reset();
    EXPECT_EQ(Module().GetActiveCanvas(), nullptr);
    EXPECT_EQ(ProbeTake(), (std::vector<std::string>{"MachineHub.SetActiveCanvas(0)"}));
    // Another document's death leaves the active one alone.
    other.Activate();
    { CCanvas third(canvas::Module()); }
    EXPECT_EQ(Module().GetActiveCanvas(), &other);
    // The user-dialog command repaints only the active document, once.
    Module().StaticCommand(STATIC_CMD_USER_DIALOG, nullptr);  // repaints the active one
    EXPECT_EQ(other.Viewport().GetRedrawCount(), 1);
    r = Module().GetActiveViewScreenRect();
    // The active document has no view, so the rect comes back with a right edge of 0.
    EXPECT_EQ(r.right, 0);  // no view
}

TEST(CanvasDocument, LinkStateGoesToTheHostWindow) {
    Session session({}, {});
    CCanvas doc(canvas::Module());
    doc.OnLinkState(LINK_NETWORK, 1, 0);
    ASSERT_EQ(session.host.sent.size(), 1u);
    // Exactly one notice reaches the host: NOTICE_CONNECTION with the value 11 for these
    // arguments.
    EXPECT_EQ(session.host.sent[0], std::make_pair(static_cast<int>(NOTICE_CONNECTION), 11));
}

// ---------------------------------------------------------------- print, property and simulation

TEST(CanvasDocument, WindowCommandsReachTheirWindowsWithTheDocument) {
    Session session({}, {"PassBook"});
    CCanvas doc(canvas::Module());
    // Each hook records which window was asked for and which document it got, so a command that
    // opens nothing leaves shown empty.
    canvastest::FakeCanvasUi ui{canvas::Module()};
    std::vector<std::pair<std::string, int>> shown;  // window, kind
    std::vector<CCanvas*> docs;
    ui.print = [&](CCanvas* d) { shown.emplace_back("print", -1), docs.push_back(d); };
    ui.property = [&](CCanvas* d, int kind) { shown.emplace_back("property", kind), docs.push_back(d); };
    ui.simulation = [&](CCanvas* d) { shown.emplace_back("simulation", -1), docs.push_back(d); };
    // Clears both records before each command, so each check sees only that command's window.
    auto run = [&](int cmd) {
        shown.clear();
        docs.clear();
        doc.ExecCommand(cmd, nullptr);
    };

    // An empty document: no image to describe, nothing to simulate; nothing is changed.
    const int steps = doc.Document().GetHistory()->Length();
    // Neither the image facts nor the simulation opens for an empty document.
    run(CANVAS_CMD_IMAGE_PROPERTY);
    EXPECT_TRUE(shown.empty());
    run(CANVAS_CMD_SIMULATE);
    EXPECT_TRUE(shown.empty());
    // The document facts open as property kind 0 even when the document is empty.
    run(CANVAS_CMD_CANVAS_INFO);
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, int>>{{"property", 0}}));
    run(CANVAS_CMD_PRINT);
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, int>>{{"print", -1}}));
    // Opening windows adds no history entry.
    EXPECT_EQ(doc.Document().GetHistory()->Length(), steps);

    // A selected shape that is not an image has no image facts either.
    CommitWith(doc, Rect(0, 0, 5, 5, kRed, true));
    // The selected shape is a rectangle, not an image, so no image facts are shown.
    run(CANVAS_CMD_IMAGE_PROPERTY);
    EXPECT_TRUE(shown.empty());

    // The first selected shape an image: its facts; shapes to simulate: the simulation window.
    ShapeListPtr clone = doc.Document().GetShapes()->Clone();
    clone->Select(FALSE);
    // The rectangle is deselected and a selected image added, so the first selected shape is an
    // image.
    auto* image = new CShapeImage();
    image->Select(TRUE);
    clone->Add(ShapePtr(image));
    doc.Document().CommitShapeList(std::move(clone), FALSE);
    // The image facts open as property kind 1, the document facts as kind 0. Print and simulation
    // take no kind and record -1.
    const std::vector<std::pair<std::string, int>> expected[] = {
        {{"property", 1}}, {{"property", 0}}, {{"print", -1}}, {{"simulation", -1}}};
    const int commands[] = {CANVAS_CMD_IMAGE_PROPERTY, CANVAS_CMD_CANVAS_INFO, CANVAS_CMD_PRINT,
                            CANVAS_CMD_SIMULATE};
    for (int i = 0; i < 4; ++i) {
        run(commands[i]);
        EXPECT_EQ(shown, expected[i]) << "command " << commands[i];
        // Every window gets this document.
        EXPECT_EQ(docs, std::vector<CCanvas*>{&doc}) << "command " << commands[i];
    }
}

}  // namespace

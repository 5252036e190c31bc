// The path-editing tools keep nothing of a document list that is no longer the current one. Each
// tool holds its state on the current list (the node tool in the middle of a drag, the corner tool
// with a preview, the eraser with a hot segment, the connect tool with a picked end); then an undo or a
// command replaces the list, and a save that clears the history frees the lists the state was taken from. The
// repaints and the mouse events that would have finished the held gesture then see the current list only: no
// use of a freed shape (the sanitizer stops the test), no undo step, no changed point. Afterwards the same
// gesture from its start works on the current list as usual.
//
// The document paints through the Qt painter with the real InkPanel, so every repaint runs the
// tool's overlay; the save goes through the real JobForge.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "canvas/core/backup/AutoBackup.h"
#include "canvas/core/commands/EditDialogs.h"
#include "canvas/core/job/JobBuild.h"
#include "canvas/core/tools/ToolConnect.h"
#include "canvas/core/tools/ToolEditNode.h"
#include "canvas/core/tools/ToolEraser.h"
#include "canvas/core/tools/ToolRoundCorner.h"
#include "canvas/tools/HeldShapes.h"
#include "canvas/tools/PathShapes.h"
#include "canvas/tools/ToolFixture.h"
#include "canvas/view/QtCanvasPainter.h"
#include "interfaces/JobForgeApi.h"
#include "interfaces/StrokeChainApi.h"
#include "platform/ByteIO.h"
#include "platform/Files.h"

namespace {

using canvastest::PointsOf;
using canvastest::Pts;
using canvastest::SamePoints;

// An open polyline whose corners B and C lie away from the selection's handles, and an open line
// E-F (unselected) for the connect tool to join it to.
const PointF A(10, 10), B(40, 10), C(40, 30), D(60, 30);
const PointF E(70, 50), F(90, 50);

CShape* Polyline(const Pts& pts, bool selected) {
    auto* s = new CShapeVector();
    GraphicsPath path;
    path.AddLines(pts.data(), static_cast<int>(pts.size()));
    s->SetPath(&path);
    s->Select(selected ? TRUE : FALSE);
    return s;
}

class StaleTool : public canvastest::ToolFixture {
protected:
    StaleTool() : ToolFixture({"JobForge", "PassBook", "InkPanel"}) {
        canvas::SetCanvasPainter(&canvas::QtPainterInstance());
    }
    ~StaleTool() override { canvas::SetCanvasPainter(nullptr); }

    canvas::CToolEditNode* Node() { return dynamic_cast<canvas::CToolEditNode*>(Tool()); }
    canvas::CToolRoundCorner* Corner() { return dynamic_cast<canvas::CToolRoundCorner*>(Tool()); }
    canvas::CToolEraser* Eraser() { return dynamic_cast<canvas::CToolEraser*>(Tool()); }
    canvas::CToolConnect* Connect() { return dynamic_cast<canvas::CToolConnect*>(Tool()); }
    void DoubleClick(float x, float y) {
        Click(x, y);
        Mouse(MOUSE_LBUTTON_DBLCLK, x, y);
        Mouse(MOUSE_LBUTTON_UP, x, y);
    }
};

// What replaces the document's list under the tool, and whether a save then clears the history.
struct SEvent {
    const char* name;
    bool undo;  // else a colour change of the selection (a command committing a clone)
    bool save;
};

// One tool: its id, the state it holds on the current list, the check that nothing of the old
// list is kept, the events that would finish the held gesture, and the gesture from its start
// (one undo step, checked on the current list).
struct STool {
    const char* name;
    int id;
    std::function<void()> hold, dropped, finish, fresh;
};

TEST_F(StaleTool, ReplacedListsLeaveNothingBehindInTheTools) {
    double radius = 5.0;
    Exec(CANVAS_CMD_SET_CORNER_RADIUS, &radius);
    const SEvent events[] = {
        {"Undo", true, false},
        {"Command", false, false},
        {"UndoThenSave", true, true},
        {"CommandThenSave", false, true},
    };
    const STool tools[] = {
        {"Node", TOOL_TYPE_EDIT_NODE,
         [&] {
             Mouse(MOUSE_LBUTTON_DOWN, B.X, B.Y);
             Mouse(MOUSE_MOVE, B.X, B.Y + 2);
             ASSERT_EQ(Node()->CurrentNode(), (canvas::SNodeRef{0, 1}));
             ASSERT_NE(Node()->PendingPath(), nullptr);
         },
         [&] {
             EXPECT_FALSE(Node()->CurrentNode().IsSet());
             EXPECT_FALSE(Node()->HotNode().IsSet());
             EXPECT_EQ(Node()->PendingPath(), nullptr);
             ASSERT_EQ(Node()->Records().size(), 1u);
             EXPECT_EQ(Node()->Records()[0].shape.Id(), At(0)->GetId());
         },
         [&] {
             Mouse(MOUSE_MOVE, B.X, B.Y + 4);
             Mouse(MOUSE_LBUTTON_UP, B.X, B.Y + 4);
         },
         [&] {
             Drag(B.X, B.Y, B.X, B.Y + 4);
             EXPECT_TRUE(SamePoints(PointsOf(At(0)), {A, {B.X, B.Y + 4}, C, D}));
         }},
        {"Corner", TOOL_TYPE_ROUND_CORNER,
         [&] {
             Mouse(MOUSE_MOVE, B.X + 0.2f, B.Y - 0.2f);
             ASSERT_NE(Corner()->Preview(), nullptr);
             ASSERT_EQ(Corner()->CornerShape(), At(0));
         },
         [&] {
             EXPECT_EQ(Corner()->Preview(), nullptr);
             EXPECT_EQ(Corner()->CornerShape(), nullptr);
             EXPECT_EQ(Corner()->CornerPoint(), -1);
         },
         // The click that would have rounded the previewed corner.
         [&] { Click(B.X + 0.2f, B.Y - 0.2f); },
         [&] {
             Mouse(MOUSE_MOVE, B.X + 0.2f, B.Y - 0.2f);
             EXPECT_EQ(Corner()->CornerShape(), At(0));
             Click(B.X + 0.2f, B.Y - 0.2f);
             EXPECT_GT(At(0)->GetPath()->GetPointCount(), 4);
         }},
        {"Eraser", TOOL_TYPE_ERASER,
         [&] {
             Mouse(MOUSE_MOVE, B.X + 0.1f, 20);
             ASSERT_NE(Eraser()->HotSegment(), nullptr);
         },
         [&] { EXPECT_EQ(Eraser()->HotSegment(), nullptr); }, [&] { Click(B.X + 0.1f, 20); },
         [&] {
             Mouse(MOUSE_MOVE, B.X + 0.1f, 20);
             ASSERT_NE(Eraser()->HotSegment(), nullptr);
             EXPECT_TRUE(SamePoints(PointsOf(Eraser()->HotSegment()), {B, C}));
             DoubleClick(B.X + 0.1f, 20);
             ASSERT_EQ(Shapes()->GetCount(), 4);
             EXPECT_TRUE(SamePoints(PointsOf(At(0)), {A, B}));
             EXPECT_TRUE(SamePoints(PointsOf(At(1)), {C, D}));
         }},
        {"Connect", TOOL_TYPE_CONNECT,
         [&] {
             Click(D.X, D.Y);
             ASSERT_EQ(Connect()->PickedShape(), At(0));
         },
         [&] { EXPECT_EQ(Connect()->PickedShape(), nullptr); },
         // The rubber line's move, then the click that would have joined: it picks E-F afresh.
         [&] {
             Mouse(MOUSE_MOVE, 65, 40);
             Click(E.X, E.Y);
             EXPECT_EQ(Connect()->PickedShape(), At(2));
         },
         [&] {
             Click(D.X, D.Y);
             // E-F, picked at its start, runs on through D to A; the polyline goes.
             ASSERT_EQ(Shapes()->GetCount(), 2);
             EXPECT_TRUE(SamePoints(PointsOf(At(1)), {F, E, D, C, B, A}));
         }},
    };
    const std::string saved = folder_ / "stale.vlp";
    for (const STool& tool : tools) {
        for (const SEvent& event : events) {
            SCOPED_TRACE(std::string(tool.name) + " x " + event.name);
            LoadShapes({Polyline({A, B, C, D}, true), canvastest::MakeRect({100, 100, 10, 10}),
                        Polyline({E, F}, false)});
            UseTool(tool.id);
            ASSERT_EQ(Tool()->GetToolType(), tool.id);
            // One step to undo; the shapes keep their points through every step here.
            int blue = RGB(0, 0, 255);
            Exec(CANVAS_CMD_SET_COLOR, &blue);
            ASSERT_EQ(Made(), 1);
            tool.hold();
            if (HasFatalFailure()) return;

            const CShapeList* held = Shapes();
            if (event.undo) {
                Exec(CANVAS_CMD_UNDO);
            } else {
                int red = RGB(255, 0, 0);
                Exec(CANVAS_CMD_SET_COLOR, &red);
            }
            ASSERT_NE(Shapes(), held);
            if (event.save) {
                // The list the state came from is freed here.
                ASSERT_TRUE(Doc().SaveProject(saved.c_str()));
                ASSERT_EQ(Steps(), 1);
            }
            tool.dropped();
            Doc().Viewport().Redraw();

            const int steps = Steps(), position = Doc().Document().GetHistory()->Position();
            tool.finish();
            Doc().Viewport().Redraw();
            EXPECT_EQ(Steps(), steps);
            EXPECT_EQ(Doc().Document().GetHistory()->Position(), position);
            ASSERT_EQ(Shapes()->GetCount(), 3);
            EXPECT_TRUE(SamePoints(PointsOf(At(0)), {A, B, C, D}));

            // After an undo the new step replaces the one undone.
            tool.fresh();
            EXPECT_EQ(Doc().Document().GetHistory()->Position(), position + 1);
            if (HasFatalFailure()) return;
        }
    }
}

// ---- background holders ----
//
// Every tool and dialog that keeps a shape of the document from one event to the next ends its
// gesture with the same result whatever another holder of the shapes does meanwhile: the backup
// writer saving a snapshot (and freeing it when done), a move prepared on a worker, the snapping's
// flattened copy being rebuilt. Such holders share the document's shapes; a read that copied a
// shared shape used to put a copy in the document's place without telling the tool, which then
// committed nothing or read the shape the holder freed (the sanitizer stops the test).

constexpr UINT kRight = 39;

using canvastest::HeldShapes;
using canvastest::Text;

// A holder of the document's shapes that is taken before some events of a gesture and let go
// after them.
struct SHolder {
    const char* name;
    std::function<void(HeldShapes&)> take, letGo;
};

// Nobody else, and the holders of the shapes that work beside the tools.
const SHolder kHolders[] = {
    {"nobody", [](HeldShapes&) {}, [](HeldShapes&) {}},
    // The timer's snapshot, written on the writer thread; the wait lets the writer free it.
    {"backup", [](HeldShapes& t) { ASSERT_TRUE(canvas::OnAutoBackupTimer(&t.Doc(), 1001)); },
     [](HeldShapes&) { canvas::Module().BackupRegistry()->WaitForWrites(); }},
    {"prepared move", [](HeldShapes& t) { t.Doc().MoveAhead().Prepare(); }, [](HeldShapes&) {}},
    {"snapping rebuilt",
     [](HeldShapes& t) {
         t.Doc().Snapping().Invalidate();
         const int was = t.Doc().DocumentSettings().attachShape;
         t.Doc().DocumentSettings().attachShape = 1;
         t.Doc().SnapValue(canvas::ATTACH_VCENTER, canvas::kSnapAll, 25.0);
         t.Doc().DocumentSettings().attachShape = was;
     },
     [](HeldShapes& t) { t.Doc().Snapping().Invalidate(); }},
    // The copies kept for the next move, then a backup sharing the shapes they were made of.
    {"prepared move and backup",
     [](HeldShapes& t) {
         t.Doc().MoveAhead().Prepare();
         ASSERT_TRUE(canvas::OnAutoBackupTimer(&t.Doc(), 1001));
     },
     [](HeldShapes&) { canvas::Module().BackupRegistry()->WaitForWrites(); }},
};

// A gesture: its tool, the events that start it (the state kept from here on), the events in the
// middle (where the holder is taken), the events that finish it.
struct SGesture {
    const char* name;
    int tool;
    std::function<void()> start, middle, finish;
    int steps = 1;  // the undo steps the gesture makes
};

TEST_F(HeldShapes, BackgroundHoldersChangeNothingInAGesture) {
    double radius = 5.0;
    Exec(CANVAS_CMD_SET_CORNER_RADIUS, &radius);
    std::unique_ptr<canvas::COffsetModel> offset;
    std::unique_ptr<canvas::CPasteArrayModel> array;
    std::unique_ptr<canvas::CRotateCloneModel> turned;
    std::unique_ptr<canvas::CTextModel> text;
    const SGesture gestures[] = {
        {"node drag", TOOL_TYPE_EDIT_NODE, [] {},
         [&] {
             Mouse(MOUSE_MOVE, 25, 10);        // over the selected shape, between its nodes
             Mouse(MOUSE_MOVE, E.X + 5, E.Y);  // over an unselected one
         },
         [&] { Drag(B.X, B.Y, B.X, B.Y + 4); }},
        {"connect", TOOL_TYPE_CONNECT, [&] { Click(D.X, D.Y); }, [&] { Mouse(MOUSE_MOVE, 65, 40); },
         [&] { Click(E.X, E.Y); }},
        {"corner", TOOL_TYPE_ROUND_CORNER, [&] { Mouse(MOUSE_MOVE, B.X + 0.2f, B.Y - 0.2f); },
         [&] { Mouse(MOUSE_MOVE, B.X + 0.2f, B.Y - 0.1f); }, [&] { Click(B.X + 0.2f, B.Y - 0.1f); }},
        {"eraser", TOOL_TYPE_ERASER, [&] { Mouse(MOUSE_MOVE, B.X + 0.1f, 20); },
         [&] { Mouse(MOUSE_MOVE, B.X + 0.1f, 21); }, [&] { DoubleClick(B.X + 0.1f, 21); }},
        {"rotate", TOOL_TYPE_ROTATE,
         [&] {
             const Point tr = Px(D.X, A.Y);  // the top-right handle of the selection's box
             MouseAtPixel(MOUSE_MOVE, tr.X + 2, tr.Y - 3);
             MouseAtPixel(MOUSE_LBUTTON_DOWN, tr.X + 2, tr.Y - 3);
         },
         [&] { Mouse(MOUSE_MOVE, 60, 40); }, [&] { Mouse(MOUSE_LBUTTON_UP, 60, 40); }},
        {"select drag", TOOL_TYPE_SELECT, [&] { Mouse(MOUSE_LBUTTON_DOWN, 40, 20); },
         [&] { Mouse(MOUSE_MOVE, 45, 25); },
         [&] {
             Mouse(MOUSE_MOVE, 50, 30);
             Mouse(MOUSE_LBUTTON_UP, 50, 30);
         }},
        {"held arrow", TOOL_TYPE_SELECT, [&] { Doc().OnKeyDown(kRight, 1, 0); },
         [&] { Doc().OnKeyDown(kRight, 1, 0); }, [&] { Doc().OnKeyUp(kRight, 1, 0); }},
        {"taps of an arrow", TOOL_TYPE_SELECT,
         [&] {
             Doc().OnKeyDown(kRight, 1, 0);
             Doc().OnKeyUp(kRight, 1, 0);
         },
         [&] { Doc().OnKeyDown(kRight, 1, 0); }, [&] { Doc().OnKeyUp(kRight, 1, 0); }, 2},
        {"offset dialog", TOOL_TYPE_SELECT,
         [&] { offset = std::make_unique<canvas::COffsetModel>(&Doc(), false); },
         [&] { Mouse(MOUSE_MOVE, 25, 10); },
         [&] {
             offset->distance.value = 4;
             EXPECT_TRUE(offset->Ok());
             offset.reset();
         }},
        {"array dialog", TOOL_TYPE_SELECT,
         [&] { array = std::make_unique<canvas::CPasteArrayModel>(&Doc()); },
         [&] { Mouse(MOUSE_MOVE, 25, 10); },
         [&] {
             array->columns.value = 2;
             array->rows.value = 1;
             EXPECT_TRUE(array->Ok());
             array.reset();
         }},
        {"rotated copies dialog", TOOL_TYPE_SELECT,
         [&] { turned = std::make_unique<canvas::CRotateCloneModel>(&Doc()); },
         [&] { Mouse(MOUSE_MOVE, 25, 10); },
         [&] {
             turned->count.value = 3;
             turned->step.value = 90;
             EXPECT_TRUE(turned->Ok());
             turned.reset();
         }},
        {"text dialog", TOOL_TYPE_SELECT,
         [&] {
             SelectOnly(3);
             text = std::make_unique<canvas::CTextModel>(&Doc());
             ASSERT_TRUE(text->Editing());
         },
         [&] { Mouse(MOUSE_MOVE, 152, 152); },
         [&] {
             text->text = "Ho";
             EXPECT_TRUE(text->Ok());
             text.reset();
         }},
    };
    for (const SGesture& gesture : gestures) {
        std::vector<uint8_t> want;
        int wantSteps = 0;
        for (const SHolder& holder : kHolders) {
            SCOPED_TRACE(std::string(gesture.name) + " with " + holder.name);
            LoadShapes({Polyline({A, B, C, D}, true), canvastest::MakeRect({100, 100, 10, 10}),
                        Polyline({E, F}, false), Text("Hi", 150, 150)});
            UseTool(gesture.tool);
            ASSERT_EQ(Tool()->GetToolType(), gesture.tool);
            gesture.start();
            holder.take(*this);
            gesture.middle();
            holder.letGo(*this);
            gesture.finish();
            if (HasFatalFailure()) return;
            if (want.empty()) {
                // Without another holder: the gesture's own step.
                want = Bytes();
                wantSteps = Made();
                EXPECT_EQ(wantSteps, gesture.steps);
                continue;
            }
            EXPECT_EQ(Made(), wantSteps);
            EXPECT_TRUE(Bytes() == want) << "the document differs from the gesture's result without a holder";
        }
    }
}

// The text dialog takes its text whole, however long: a new text of far more than 16,383 bytes
// (lines of letters and Chinese characters) keeps every character, and so does that text opened
// in the dialog again and given two more letters, with a backup written while the dialog is open.
TEST_F(HeldShapes, TheTextDialogKeepsALongTextWhole) {
    std::string typed;
    for (int line = 0; typed.size() < 24000; ++line) {
        if (line > 0) typed += "\r\n";
        typed += "Line " + std::to_string(line) + " of a long note, 长文本的一行 ABCDEFGHIJ";
    }
    LoadShapes({canvastest::MakeRect({0, 0, 10, 10})});
    auto textOf = [this](int i) {
        EXPECT_EQ(At(i)->GetShapeType(), SHAPE_TYPE_TEXT);
        return std::string(static_cast<const CShapeText*>(At(i))->GetTextP()->pText);
    };
    {
        canvas::CTextModel made(&Doc(), 20, 20);
        made.text = typed;
        ASSERT_TRUE(made.Ok());
    }
    ASSERT_EQ(Shapes()->GetCount(), 2);
    EXPECT_TRUE(textOf(1) == typed) << textOf(1).size() << " of " << typed.size() << " bytes";
    const float width = RectAt(1).Width;

    SelectOnly(1);
    {
        canvas::CTextModel edited(&Doc());
        ASSERT_TRUE(edited.Editing());
        EXPECT_TRUE(edited.text == typed) << edited.text.size() << " of " << typed.size() << " bytes";
        ASSERT_TRUE(canvas::OnAutoBackupTimer(&Doc(), 1001));
        edited.text += "XY";
        canvas::Module().BackupRegistry()->WaitForWrites();
        ASSERT_TRUE(edited.Ok());
    }
    ASSERT_EQ(Shapes()->GetCount(), 2);
    EXPECT_TRUE(textOf(1) == typed + "XY") << textOf(1).size() << " of " << typed.size() + 2 << " bytes";
    EXPECT_GE(RectAt(1).Width, width);
    EXPECT_EQ(Made(), 2);
}

// A Ctrl+click toggles the shape it hits while a save written on the worker shares the shapes: the
// click makes a copy of the shape to change it and lets go of the one the save holds, which the
// save's worker frees once the file is written. The gate holds the worker until the click has
// copied the shape; a click that read the shape's selection after its copy read what the worker
// was freeing (ThreadSanitizer reports the read and the free). The file holds the document as it
// was when the save started.
TEST_F(HeldShapes, ACtrlClickTogglesAShapeASaveOnTheWorkerHolds) {
    const struct {
        const char* name;
        bool selected;  // the clicked square before the click
    } cases[] = {{"selects", false}, {"deselects", true}};
    CJobForgeApi* forge = canvas::Module().Plugins().jobForge;
    ASSERT_NE(forge, nullptr);
    const std::string path = folder_ / "saved.vlp", expected = folder_ / "expected.vlp";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadShapes({canvastest::MakeRect({10, 10, 20, 20, c.selected}),
                    canvastest::MakeRect({50, 10, 20, 20, true})});
        UseTool(TOOL_TYPE_SELECT);
        ASSERT_EQ(forge->SaveProject(expected.c_str(), Shapes(), Doc().Document().GetLayers()), 0);
        const CShape* clicked = At(0);
        ASSERT_FALSE(clicked->IsShared()) << "only the document holds the square";
        // Until the click has copied the square the save's snapshot holds it with the document;
        // clickEnded lets the worker go should the click not copy it.
        std::atomic<bool> clickEnded{false};
        Doc().Saver().SetWriteGate([clicked, &clickEnded](const std::atomic<bool>& stop) {
            while (clicked->IsShared() && !stop.load() && !clickEnded.load()) std::this_thread::yield();
        });
        ASSERT_EQ(Doc().Saver().SaveSoon(path), SAVE_RESULT_WRITING);
        Doc().Saver().SetWriteGate(nullptr);
        Click(15, 10, canvastest::kCtrl);  // the square's top edge, away from the selection's handles
        clickEnded = true;
        EXPECT_EQ(Doc().Saver().Finish(), SAVE_RESULT_SAVED);
        EXPECT_EQ(Selection(), (std::vector<bool>{!c.selected, true}));
        EXPECT_EQ(Made(), 0);
        const auto got = vl::ReadFileBytes(path, 1u << 24), want = vl::ReadFileBytes(expected, 1u << 24);
        ASSERT_TRUE(got && want);
        EXPECT_TRUE(*got == *want) << "the file is not the document as it was when the save started";
    }
}

// A held arrow key moves its own step in place; an undo (or any commit) meanwhile makes the next
// repeat start a step of its own, and no step of the history changes in place.
TEST_F(HeldShapes, AHeldArrowKeyAcrossAnUndoStartsANewStep) {
    Load({{100, 100, 10, 10, true}});
    Doc().Document().UpdateCounts();
    const float x0 = RectAt(0).X;
    Doc().OnKeyDown(kRight, 1, 0);  // the press
    Doc().OnKeyDown(kRight, 1, 0);  // a repeat
    const float moved = RectAt(0).X;
    ASSERT_GT(moved, x0);
    EXPECT_EQ(Made(), 1);
    Exec(CANVAS_CMD_UNDO);
    EXPECT_FLOAT_EQ(RectAt(0).X, x0);
    Doc().OnKeyDown(kRight, 1, 0);  // repeats of the same held key
    Doc().OnKeyDown(kRight, 1, 0);
    Doc().OnKeyUp(kRight, 1, 0);
    EXPECT_FLOAT_EQ(RectAt(0).X, moved);
    // The step the repeats made replaced the one undone; the state before the press is still there.
    EXPECT_EQ(Made(), 1);
    Exec(CANVAS_CMD_UNDO);
    EXPECT_FLOAT_EQ(RectAt(0).X, x0);
    // A commit between two repeats does the same.
    Exec(CANVAS_CMD_REDO);
    Doc().OnKeyDown(kRight, 1, 0);
    int blue = RGB(0, 0, 255);
    Exec(CANVAS_CMD_SET_COLOR, &blue);
    const int steps = Steps();
    Doc().OnKeyDown(kRight, 1, 0);
    EXPECT_EQ(Steps(), steps + 1);
    Exec(CANVAS_CMD_UNDO);
    EXPECT_EQ(At(0)->GetColor(), static_cast<COLORREF>(blue));
}

// Reading the document never copies a shape, however many holders share it (here a clone the
// test keeps, as the undo history and the backup do); a selection rule copies only the shapes
// whose flag it changes. Each copy would also end the sharing with the undo history.
TEST_F(HeldShapes, ReadsCopyNoShape) {
    const SHolder& backup = *std::find_if(std::begin(kHolders), std::end(kHolders),
                                          [](const SHolder& h) { return std::string(h.name) == "backup"; });
    struct SRead {
        const char* name;
        int tool;
        std::function<void()> read;
        uint64_t copies;  // the shapes it may copy: those whose selection it changes
    };
    // The polyline, the square, the line E-F and the text are all black; the polyline is selected.
    const SRead reads[] = {
        {"select tool hover", TOOL_TYPE_SELECT, [&] { Mouse(MOUSE_MOVE, 25, 10); }, 0},
        {"select tool hover elsewhere", TOOL_TYPE_SELECT, [&] { Mouse(MOUSE_MOVE, E.X + 5, E.Y); }, 0},
        {"connect tool moves", TOOL_TYPE_CONNECT,
         [&] {
             Mouse(MOUSE_MOVE, D.X, D.Y);
             Mouse(MOUSE_MOVE, 65, 40);
         },
         0},
        // The preview is a shape of the tool's own, made from the one under the mouse.
        {"corner tool moves", TOOL_TYPE_ROUND_CORNER, [&] { Mouse(MOUSE_MOVE, B.X + 0.2f, B.Y - 0.2f); }, 1},
        {"eraser moves", TOOL_TYPE_ERASER, [&] { Mouse(MOUSE_MOVE, B.X + 0.1f, 20); }, 0},
        {"rotate tool moves", TOOL_TYPE_ROTATE, [&] { Mouse(MOUSE_MOVE, 62, 8); }, 0},
        {"node tool moves", TOOL_TYPE_EDIT_NODE,
         [&] {
             Mouse(MOUSE_MOVE, 25, 10);
             Mouse(MOUSE_MOVE, E.X + 5, E.Y);
         },
         0},
        {"selected shapes", TOOL_TYPE_SELECT,
         [&] { EXPECT_EQ(Doc().Document().CollectSelectedShapes()->GetCount(), 1); }, 0},
        {"queries of the first selected", TOOL_TYPE_SELECT,
         [&] {
             Doc().GetLeadLinePreset();
             Doc().FirstImageDpi();
             Doc().CanMakeImageDots();
             Doc().GetCommandState();
             Doc().GetSelectedRect();
         },
         0},
        {"job build", TOOL_TYPE_SELECT,
         [&] {
             CStrokeChainApi* chains = canvas::Module().Plugins().strokeChain;
             ASSERT_NE(chains, nullptr);
             // A start point chosen for the job changes the job's own copy of a shape: here the
             // order only reads.
             canvas::Module().ChangeSettings(
                 [](canvas::SSharedSettings& s) { s.order.CHECK_START_POINT = 0; });
             SPathSet set = canvas::EmptyPathSet();
             EXPECT_EQ(canvas::BuildOutput(&Doc(), &set, 1, 0), 0);
             EXPECT_NE(set.groups, nullptr);
             chains->FreeChains(set.groups);
             set = canvas::EmptyPathSet();
             EXPECT_EQ(canvas::BuildSelectionOutput(&Doc(), &set), 0);
             chains->FreeChains(set.groups);
         },
         0},
        {"snapping rebuilt", TOOL_TYPE_SELECT,
         [&] {
             kHolders[3].take(*this);
             kHolders[3].letGo(*this);
         },
         0},
        {"backup", TOOL_TYPE_SELECT,
         [&] {
             backup.take(*this);
             backup.letGo(*this);
         },
         0},
        {"rubber band", TOOL_TYPE_SELECT, [&] { Drag(95, 95, 115, 115); },
         2},  // the square in, the polyline out
        {"select unclosed", TOOL_TYPE_SELECT, [&] { Exec(CANVAS_CMD_SELECT_UNCLOSED); },
         2},                                                                         // polyline out, E-F in
        {"select by colour", TOOL_TYPE_SELECT, [&] { Doc().SelectByColor(0); }, 3},  // all but the polyline
    };
    for (const SRead& r : reads) {
        SCOPED_TRACE(r.name);
        LoadShapes({Polyline({A, B, C, D}, true), canvastest::MakeRect({100, 100, 10, 10}),
                    Polyline({E, F}, false), Text("Hi", 150, 150)});
        UseTool(r.tool);
        ShapeListPtr held = Shapes()->Clone();  // every shape is shared from here on
        const uint64_t before = CShape::CopiesMade();
        r.read();
        EXPECT_EQ(CShape::CopiesMade() - before, r.copies);
    }
}

// The snapping's flattened copy leaves out the shapes of hidden layers without copying or keeping
// them: rebuilt for every drag, it used to leak one copy of each such shape a time (LeakSanitizer
// reports the leak when the test program ends).
TEST_F(HeldShapes, SnappingLeavesHiddenLayersOutWithoutCopies) {
    CShape* red = canvastest::MakeRect({203.3f, 207.7f, 10, 10});
    red->SetColor(RGB(255, 0, 0));
    LoadShapes({Polyline({A, B, C, D}, true), red});
    SLayerParam* layer = Doc().Document().LayerOf(RGB(255, 0, 0));
    ASSERT_NE(layer, nullptr);
    layer->OUTPUT = 0;
    Doc().LayersChanged();
    Doc().DocumentSettings().attachShape = 1;
    const uint64_t before = CShape::CopiesMade();
    canvas::SnapLines lines;
    for (int i = 0; i < 200; ++i) {
        Doc().Snapping().Invalidate();
        lines.clear();
        Doc().GatherSnapLines(lines, canvas::kSnapAll);
    }
    EXPECT_EQ(CShape::CopiesMade(), before);
    // The hidden square gives no line; the polyline's do.
    EXPECT_FALSE(lines.empty());
    for (const auto& line : lines)
        for (double edge : {203.3, 208.3, 213.3, 207.7, 212.7, 217.7})
            EXPECT_GT(std::fabs(line.pos - edge), 1e-3);
}

// A copy that stands beside its original is a shape of its own: pasted, arrayed, turned and
// offset copies get ids of their own, so a tool or dialog that finds a shape by its id finds the
// one it kept.
TEST_F(HeldShapes, CopiesBesideTheirOriginalsHaveIdsOfTheirOwn) {
    auto idsUnique = [this] {
        std::vector<ShapeId> ids;
        for (int i = 0; i < Shapes()->GetCount(); ++i) ids.push_back(At(i)->GetId());
        std::sort(ids.begin(), ids.end());
        return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
    };
    const struct {
        const char* name;
        std::function<void()> copy;
    } cases[] = {
        {"paste",
         [&] {
             Exec(CANVAS_CMD_COPY);
             Exec(CANVAS_CMD_PASTE);
             Exec(CANVAS_CMD_PASTE);
         }},
        {"array",
         [&] {
             canvas::CPasteArrayModel m(&Doc());
             m.columns.value = 3;
             EXPECT_TRUE(m.Ok());
         }},
        {"rotated copies",
         [&] {
             canvas::CRotateCloneModel m(&Doc());
             m.count.value = 3;
             m.step.value = 90;
             EXPECT_TRUE(m.Ok());
         }},
        {"offset kept beside",
         [&] {
             canvas::COffsetModel m(&Doc(), false);
             m.deleteOld = 0;
             EXPECT_TRUE(m.Ok());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadShapes({Polyline({A, B, C, D, A}, true), canvastest::MakeRect({100, 100, 10, 10, true})});
        Doc().Document().UpdateCounts();
        c.copy();
        EXPECT_GT(Shapes()->GetCount(), 2);
        EXPECT_TRUE(idsUnique());
    }
}
}  // namespace

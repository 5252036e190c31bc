/*
 * Holds the shell's command table and answers every question about a command id from it: which row
 * handles the id, running its handler, the enabled and checked state of its element, its tooltip
 * and context-menu keys, and the keyboard accelerators. Rows are built at compile time by small
 * helpers (Row, Exec, Tool and others) and chained modifiers. Index() turns the table into an id
 * map once, with a range row listed under each of its ids. ExecuteCommand and UpdateCommand both
 * refuse view rows while no view is active. Handlers reach the canvas through ViewCore, global
 * settings through the host's StaticCommand, and windows and dialogs through ICommandShell.
 */
#include "CommandTable.h"

#include <algorithm>
#include <map>

#include "AppState.h"
#include "SelectionEdits.h"
#include "ShellIds.h"
#include "ViewCore.h"
#include "interfaces/CanvasApi.h"
#include "interfaces/SheetHostApi.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Strings.h"

namespace shell {
namespace {

// The pages opened by the link rows, and the mail address RunContact falls back to.
constexpr const char* kProductSite = "https://vorlenta.example/";
constexpr const char* kMakerSite = "https://vorlenta.example/about";
constexpr const char* kForumPage = "https://vorlenta.example/forum";
constexpr const char* kTutorialPage = "https://vorlenta.example/tutorials";
constexpr const char* kShopPage = "https://vorlenta.example/shop";
constexpr const char* kSupportMail = "mailto:support@vorlenta.example";

// May be null. Every handler that uses the host checks it first, while view calls need no such
// check because view rows only run with a view.
CSheetHostApi* HostOf(const CommandContext& ctx) {
    return ctx.app.host;
}

// Without a host the value stays 0, so the CheckedStatic and CheckedUnit rules then read as
// unchecked, or as unit 0.
int StaticQuery(const CommandContext& ctx, int code) {
    int v = 0;
    if (HostOf(ctx)) HostOf(ctx)->StaticCommand(code, &v);
    return v;
}

// The canvas gets the tool first and the option panel follows. Only view rows call this, so
// ctx.view is set.
void SelectTool(CommandContext& ctx, int tool) {
    ctx.view->Exec(CANVAS_CMD_SET_TOOL, &tool);
    ctx.shell.ShowToolPanel(tool);
}

// The index is kept app-wide before the canvas is told, because UpdateCommand's colour rules read
// ctx.app.colorIndex rather than the view.
void SetColor(CommandContext& ctx, int index) {
    ctx.app.colorIndex = index;
    ctx.view->Exec(CANVAS_CMD_SET_LAYER, &index);
}

// ---- handlers (view commands run only with a view) ----

void RunNothing(CommandContext&, const CommandRow&, int) {}

// The canvas command op.
void RunExec(CommandContext& ctx, const CommandRow& row, int) {
    // ExecuteCommand does not consult the row's update rule, so this sends op even when the
    // element is shown disabled. RunExecIfEnabled is the variant that asks the canvas again first.
    ctx.view->Exec(row.op);
}

void RunExecIfEnabled(CommandContext& ctx, const CommandRow& row, int) {
    if (ctx.view->IsEnabled(row.op)) ctx.view->Exec(row.op);
}

// Cut: the selection copied to the clipboard, then deleted (one undo step, the delete's).
void RunCut(CommandContext& ctx, const CommandRow&, int) {
    // Both copy and delete must be enabled or nothing happens. Copy runs first so the clipboard
    // holds the selection before it is deleted.
    if (!ctx.view->IsEnabled(CANVAS_CMD_COPY) || !ctx.view->IsEnabled(CANVAS_CMD_DELETE)) return;
    ctx.view->Exec(CANVAS_CMD_COPY);
    ctx.view->Exec(CANVAS_CMD_DELETE);
}

// The global command op.
void RunStatic(CommandContext& ctx, const CommandRow& row, int) {
    // Frame rows run this with or without a view; without a host nothing happens.
    if (HostOf(ctx)) HostOf(ctx)->StaticCommand(row.op, nullptr);
}

// The global command op, then the active view is repainted (a dialog that may change what the
// document shows).
void RunStaticInvalidate(CommandContext& ctx, const CommandRow& row, int id) {
    RunStatic(ctx, row, id);
    // Frame rows may run with no active view, so the repaint is skipped then.
    if (ctx.view) ctx.shell.InvalidateView(ctx.view);
}

// The tool op and its option panel.
void RunTool(CommandContext& ctx, const CommandRow& row, int) {
    SelectTool(ctx, row.op);
}

// Line or connect, by the line panel's choice.
void RunToolLine(CommandContext& ctx, const CommandRow&, int) {
    // Any non-zero lineChoice selects the connect tool; 0 selects the line tool.
    SelectTool(ctx, ctx.app.lineChoice ? TOOL_TYPE_CONNECT : TOOL_TYPE_LINE);
}

// The gap width first, then the eraser or the gap tool by the eraser panel's choice.
void RunToolErase(CommandContext& ctx, const CommandRow&, int) {
    // The width goes to the host before the tool is chosen, so the gap tool starts with the eraser
    // panel's width.
    if (HostOf(ctx)) HostOf(ctx)->StaticCommand(STATIC_CMD_SET_GAP_WIDTH, &ctx.app.gapWidth);
    SelectTool(ctx, ctx.app.eraserChoice ? TOOL_TYPE_GAP : TOOL_TYPE_ERASER);
}

// The query op, then the switch op2 with the negation.
void RunToggle(CommandContext& ctx, const CommandRow& row, int) {
    if (!HostOf(ctx)) return;
    // The row's op is the query and op2 the switch: a query result of 3 sends 0, and a result of 0
    // sends 1.
    int neg = !ctx.view->QueryInt(row.op);
    ctx.view->Exec(row.op2, &neg);
}

void RunToggleRuler(CommandContext& ctx, const CommandRow&, int) {
    if (!HostOf(ctx)) return;
    // The ruler setting is global to the host, but only the active view is redrawn here.
    int neg = !StaticQuery(ctx, STATIC_CMD_GET_SHOW_RULER);
    HostOf(ctx)->StaticCommand(STATIC_CMD_SET_SHOW_RULER, &neg);
    ctx.view->Exec(CANVAS_CMD_REDRAW);
}

// op: 0 inch, 1 mm.
void RunRulerUnit(CommandContext& ctx, const CommandRow& row, int) {
    int unit = row.op;
    // The unit is set globally; the selection rectangle is then refreshed and the view redrawn so
    // both show the new unit.
    if (HostOf(ctx)) HostOf(ctx)->StaticCommand(STATIC_CMD_SET_RULER_UNIT, &unit);
    ctx.shell.RefreshSelectionRect(ctx.view);
    ctx.view->Exec(CANVAS_CMD_REDRAW);
}

// op: percent.
void RunSetZoom(CommandContext& ctx, const CommandRow& row, int) {
    int percent = row.op;
    ctx.view->Exec(CANVAS_CMD_SET_ZOOM, &percent);
}

void RunColor(CommandContext& ctx, const CommandRow&, int id) {
    // The row covers a run of ids, and the offset from the first is the colour index:
    // ID_COLOR_FIRST + 3 selects colour 3.
    SetColor(ctx, id - ID_COLOR_FIRST);
}

// The ribbon's layer palette: colour 0 (its selection is not read).
void RunColorPalette(CommandContext& ctx, const CommandRow&, int) {
    SetColor(ctx, 0);
}

void RunColorMore(CommandContext& ctx, const CommandRow&, int) {
    ctx.shell.ChooseMoreColour(*ctx.view);
}

// op: 1 save as. The file is written in the background: the window does not wait for the disk.
void RunSave(CommandContext& ctx, const CommandRow& row, int) {
    // The first argument is true only for the save-as row (op 1).
    ctx.view->SaveDocument(row.op != 0, true);
}

void RunNewDocument(CommandContext& ctx, const CommandRow&, int) {
    ctx.shell.NewDocument();
}

void RunOpenProject(CommandContext& ctx, const CommandRow&, int) {
    ctx.shell.OpenProjectDialog();
}

void RunImport(CommandContext& ctx, const CommandRow&, int) {
    ctx.shell.ImportDialog(*ctx.view);
}

void RunRecent(CommandContext& ctx, const CommandRow&, int id) {
    // The offset in the recent range is the index in the ribbon's list: ID_RECENT_FIRST is entry
    // 0.
    ctx.shell.OpenRecent(id - ID_RECENT_FIRST);
}

// A language other than the current one, when the list has it; every text follows.
void RunLanguage(CommandContext& ctx, const CommandRow&, int id) {
    // The index is never negative when called through the range row. It is ignored when it names
    // the current language or lies past the loaded list, so no texts are reapplied then.
    const int i = id - ID_LANGUAGE_FIRST;
    if (i == ctx.app.langs.CurrentIndex() || i >= ctx.app.langs.Count()) return;
    ctx.app.SelectLanguage(i);
    ctx.shell.ApplyTexts();
}

void RunMinimise(CommandContext& ctx, const CommandRow&, int) {
    ctx.shell.Minimise();
}

void RunMaximise(CommandContext& ctx, const CommandRow&, int) {
    ctx.shell.ToggleMaximised();
}

void RunClose(CommandContext& ctx, const CommandRow&, int) {
    ctx.shell.CloseWindow();
}

// op: the Pane.
void RunTogglePane(CommandContext& ctx, const CommandRow& row, int) {
    ctx.shell.TogglePane(static_cast<Pane>(row.op));
}

// op: 1 the next view, 0 the previous one.
void RunNextView(CommandContext& ctx, const CommandRow& row, int) {
    ctx.shell.ActivateNextView(row.op != 0);
}

void RunLink(CommandContext& ctx, const CommandRow& row, int) {
    ctx.shell.OpenLink(row.link);
}

// The course in the program folder, or a message naming where it belongs.
void RunCourse(CommandContext& ctx, const CommandRow&, int) {
    // The course file is looked for in Doc under the program folder at each call.
    const std::string course = ctx.app.programFolder + "Doc/Course.pdf";
    if (vl::FileExists(course))
        ctx.shell.OpenLink(course);
    else
        vl::MessageBox(ctx.app.Text("MAINFRAME", "NO_COURSE", "The course is not installed:") + "\n" + course,
                       "", vl::MB_OK | vl::MB_ICONINFORMATION);
}

// The contact dialog in Chinese; a mail to the support elsewhere.
void RunContact(CommandContext& ctx, const CommandRow&, int) {
    // With no current language, or any folder other than "chs", the mail link opens.
    const SLanguage* lang = ctx.app.langs.Current();
    if (lang && vl::EqualsIgnoreCase(lang->szFolder, "chs"))
        ctx.shell.ShowContactDialog();
    else
        ctx.shell.OpenLink(kSupportMail);
}

void RunShortcutKeys(CommandContext& ctx, const CommandRow&, int) {
    ctx.shell.ShowShortcutKeys();
}

void RunWindowList(CommandContext& ctx, const CommandRow&, int) {
    ctx.shell.ShowWindowList();
}

void RunHelpMenu(CommandContext& ctx, const CommandRow&, int) {
    ctx.shell.ShowHelpMenu();
}

void RunPrintSetup(CommandContext& ctx, const CommandRow&, int) {
    ctx.shell.PrintSetup();
}

// While the preview is open its print command; otherwise the view printed without a dialog.
void RunPrintDirect(CommandContext& ctx, const CommandRow&, int) {
    // The preview's print command is posted rather than called, so it runs later from the event
    // queue.
    if (ctx.shell.IsPreviewShown())
        ctx.shell.PostPreviewCommand(AFX_ID_PREVIEW_PRINT);
    else
        ctx.shell.PrintDirect(*ctx.view);
}

// While the preview is open it closes; otherwise it opens on the view.
void RunPrintPreview(CommandContext& ctx, const CommandRow&, int) {
    if (ctx.shell.IsPreviewShown())
        ctx.shell.PostPreviewCommand(AFX_ID_PREVIEW_CLOSE);
    else
        ctx.shell.PrintPreview(*ctx.view);
}

// ---- rows ----

constexpr Target V = Target::View, F = Target::Frame, A = Target::App;
using U = UpdateRule;

// A single-id row: id and last are equal, so Index() lists it once.
constexpr CommandRow Row(int id, Target target, CommandHandler run, int op = 0, int op2 = 0) {
    CommandRow r;
    r.id = r.last = id;
    r.target = target;
    r.run = run;
    r.op = op;
    r.op2 = op2;
    return r;
}
// A run of ids sharing one row; the handler gets the actual id to tell them apart.
constexpr CommandRow Range(int first, int last, Target target, CommandHandler run) {
    CommandRow r = Row(first, target, run);
    r.last = last;
    return r;
}
// Frame target, so links open even with no document.
constexpr CommandRow Link(int id, const char* page) {
    CommandRow r = Row(id, F, &RunLink);
    r.link = page;
    return r;
}
// CheckedTool with the same tool twice: checked only while that tool is current.
constexpr CommandRow Tool(int id, int tool) {
    return Row(id, V, &RunTool, tool).Update(U::CheckedTool, tool, tool);
}
constexpr CommandRow Exec(int id, int op) {
    return Row(id, V, &RunExec, op);
}
constexpr CommandRow ExecEn(int id, int op) {
    return Exec(id, op).Update(U::Enabled, op);
}
// moreThan non-zero needs two or more selected shapes; 0 needs at least one.
constexpr CommandRow ExecSel(int id, int op, int moreThan) {
    return Exec(id, op).Update(moreThan ? U::SelAbove1 : U::SelAbove0);
}
// The checked state and the toggle both come from the get query, so the element shows what the
// switch will invert.
constexpr CommandRow Toggle(int id, int get, int set) {
    return Row(id, V, &RunToggle, get, set).Update(U::Checked, get);
}
// The row does nothing when run, but it makes the id handled, so its element gets an enabled state
// from its update rule.
constexpr CommandRow Nothing(int id, Target target) {
    return Row(id, target, &RunNothing);
}
// A host command with no argument, run from the frame whether or not a view exists.
constexpr CommandRow Static(int id, int op) {
    return Row(id, F, &RunStatic, op);
}

// The Pane is stored as an int in op and u1 and cast back by RunTogglePane and the PaneShown rule.
constexpr int kPane(Pane p) {
    return static_cast<int>(p);
}

// Index() uses emplace, so if an id ever appears in two rows, or a range overlaps a single row,
// only the earlier row is found.
constexpr CommandRow kCommandTable[] = {
    // Tools.
    Tool(ID_MODE_SELECT, TOOL_TYPE_SELECT).Icon(&glyph::Select).Tip("TOOLBAR", "ID_MODE_SELECT"),
    Tool(ID_MODE_RECT, TOOL_TYPE_RECT).Icon(&glyph::Rect).Tip("TOOLBAR", "ID_MODE_RECT"),
    Tool(ID_MODE_ELLIPSE, TOOL_TYPE_ELLIPSE).Icon(&glyph::Ellipse).Tip("TOOLBAR", "ID_MODE_ELLIPSE"),
    Tool(ID_MODE_TEXT, TOOL_TYPE_TEXT).Icon(&glyph::Text).Tip("TOOLBAR", "ID_MODE_TEXT"),
    Row(ID_MODE_LINE, V, &RunToolLine)
        .Update(U::CheckedTool, TOOL_TYPE_LINE, TOOL_TYPE_CONNECT)
        .Icon(&glyph::Line)
        .Tip("TOOLBAR", "ID_MODE_LINE"),
    Tool(ID_MODE_MEASURE, TOOL_TYPE_MEASURE).Icon(&glyph::Measure).Tip("TOOLBAR", "ID_MODE_MEASURE"),
    Tool(ID_MODE_ROTATE, TOOL_TYPE_ROTATE).Tip("TOOLBAR", "ID_MODE_ROTATE"),
    Tool(ID_MODE_ROUND_RECT, TOOL_TYPE_ROUND_RECT).Tip("TOOLBAR", "ID_MODE_ROUND_RECT"),
    Tool(ID_MODE_ISOGON, TOOL_TYPE_ISOGON).Tip("TOOLBAR", "ID_MODE_ISOGON"),
    Tool(ID_MODE_BEZIER, TOOL_TYPE_BEZIER).Icon(&glyph::Bezier).Tip("TOOLBAR", "ID_MODE_BEZIER"),
    Tool(ID_MODE_CUT, TOOL_TYPE_GAP).Tip("TOOLBAR", "ID_MODE_CUT"),
    Row(ID_MODE_ERASE, V, &RunToolErase)
        .Update(U::CheckedTool, TOOL_TYPE_GAP, TOOL_TYPE_ERASER)
        .Icon(&glyph::Erase)
        .Tip("TOOLBAR", "ID_MODE_ERASE"),
    Tool(ID_MODE_FILLET, TOOL_TYPE_ROUND_CORNER).Icon(&glyph::Fillet).Tip("TOOLBAR", "ID_MODE_FILLET"),
    Tool(IDC_BTN_EDIT_NODE, TOOL_TYPE_EDIT_NODE).Icon(&glyph::EditNode).Tip("TOOLBAR", "IDC_BTN_EDIT_NODE"),
    // Editing.
    Row(IDC_BTN_UNDO, V, &RunExecIfEnabled, CANVAS_CMD_UNDO)
        .Update(U::Enabled, CANVAS_CMD_UNDO)
        .Ribbon("IDC_BTN_UNDO", "IDC_BTN_UNDO_DSP")
        .Menu("IDC_BTN_UNDO"),
    Row(IDC_BTN_REDO, V, &RunExecIfEnabled, CANVAS_CMD_REDO)
        .Update(U::Enabled, CANVAS_CMD_REDO)
        .Ribbon("IDC_BTN_REDO", "IDC_BTN_REDO_DSP")
        .Menu("IDC_BTN_REDO"),
    ExecEn(IDC_EDIT_COPY, CANVAS_CMD_COPY).Menu("IDC_EDIT_COPY"),
    ExecEn(IDC_EDIT_PASTE, CANVAS_CMD_PASTE).Menu("IDC_EDIT_PASTE"),
    Row(IDC_EDIT_CUT, V, &RunCut).Update(U::Enabled, CANVAS_CMD_COPY),
    ExecEn(IDC_BTN_CLONE, CANVAS_CMD_PASTE_ARRAY).Ribbon("IDC_BTN_CLONE", "IDC_BTN_CLONE_DSP"),
    ExecEn(IDC_BTN_ROTATE_CLONE, CANVAS_CMD_ROTATE_CLONE)
        .Icon(&glyph::RotateClone)
        .Tip("RIBBON", "IDC_BTN_ROTATE_CLONE"),
    ExecEn(IDC_BTN_VECTOR_CLOSE, CANVAS_CMD_CLOSE_CURVES)
        .Icon(&glyph::CloseCurve)
        .Tip("TOOLBAR", "IDC_BTN_VECTOR_CLOSE")
        .Ribbon("IDC_BTN_VECTOR_CLOSE"),
    ExecEn(IDC_BTN_VECTOR_GUIDE_LINE, CANVAS_CMD_GUIDE_LINE).Ribbon("IDC_BTN_VECTOR_GUIDE_LINE"),
    ExecEn(IDC_BTN_VECTOR_PARALLEL, CANVAS_CMD_PARALLEL).Ribbon("IDC_BTN_VECTOR_PARALLEL"),
    ExecEn(IDC_BTN_VECTOR_PARALLEL_EX, CANVAS_CMD_PARALLEL_EX)
        .Icon(&glyph::Parallel)
        .Tip("TOOLBAR", "IDC_BTN_VECTOR_PARALLEL_EX"),
    ExecEn(IDC_BTN_VECTOR_WELD, CANVAS_CMD_WELD).Icon(&glyph::Weld).Tip("RIBBON", "IDC_BTN_VECTOR_WELD"),
    ExecEn(IDC_BTN_VECTOR_CLIP, CANVAS_CMD_CLIP).Icon(&glyph::Clip).Tip("RIBBON", "IDC_BTN_VECTOR_CLIP"),
    ExecEn(IDC_BTN_VECTOR_INTERSECTION, CANVAS_CMD_INTERSECT)
        .Icon(&glyph::Intersect)
        .Tip("RIBBON", "IDC_BTN_VECTOR_INTERSECTION"),
    ExecEn(IDC_BTN_VECTOR_BRIDGE, CANVAS_CMD_BRIDGE)
        .Icon(&glyph::Bridge)
        .Tip("RIBBON", "IDC_BTN_VECTOR_BRIDGE"),
    ExecSel(IDC_EDIT_DELETE, CANVAS_CMD_DELETE, 0).Menu("IDC_EDIT_DELETE"),
    ExecEn(IDC_EDIT_SELECT_ALL, CANVAS_CMD_SELECT_ALL),
    Exec(ID_SELECT_ALL, CANVAS_CMD_SELECT_ALL),
    ExecEn(ID_SELECT_INVERT, CANVAS_CMD_SELECT_INVERT),
    Exec(ID_SELECT_INVERT_2, CANVAS_CMD_SELECT_INVERT),
    ExecEn(ID_SELECT_UNCLOSED, CANVAS_CMD_SELECT_UNCLOSED),
    ExecEn(ID_SELECT_OVERLAP, CANVAS_CMD_SELECT_OVERLAP),
    ExecSel(ID_ALIGN_LEFT, CANVAS_CMD_ALIGN_LEFT, 1),
    ExecSel(ID_ALIGN_RIGHT, CANVAS_CMD_ALIGN_RIGHT, 1),
    ExecSel(ID_ALIGN_TOP, CANVAS_CMD_ALIGN_TOP, 1),
    ExecSel(ID_ALIGN_BOTTOM, CANVAS_CMD_ALIGN_BOTTOM, 1),
    ExecSel(ID_ALIGN_HORZ, CANVAS_CMD_ALIGN_HORZ, 1),
    ExecSel(ID_ALIGN_VERT, CANVAS_CMD_ALIGN_VERT, 1),
    ExecSel(ID_SAME_WIDTH, CANVAS_CMD_SAME_WIDTH, 1),
    ExecSel(ID_SAME_HEIGHT, CANVAS_CMD_SAME_HEIGHT, 1),
    ExecSel(ID_SAME_SIZE, CANVAS_CMD_SAME_SIZE, 1),
    // Distribution and the selection boxes: their values come from the ribbon's boxes.
    Row(ID_DISTRIBUTE_HORZ, V, &RunDistribute, CANVAS_CMD_SAME_DIS_HORZ, ID_EDIT_GAP_HORZ)
        .Update(U::Enabled, CANVAS_CMD_SAME_DIS_HORZ),
    Row(ID_DISTRIBUTE_VERT, V, &RunDistribute, CANVAS_CMD_SAME_DIS_VERT, ID_EDIT_GAP_VERT)
        .Update(U::Enabled, CANVAS_CMD_SAME_DIS_VERT),
    Nothing(ID_EDIT_GAP_HORZ, V).Update(U::SelAbove1),
    Nothing(ID_EDIT_GAP_VERT, V).Update(U::SelAbove1),
    Row(IDC_BTN_ROTATE, V, &RunAngleEdit).Update(U::SelAbove0).Ribbon("IDC_BTN_ROTATE", "IDC_BTN_ROTATE_DSP"),
    Nothing(ID_EDIT_ANGLE, V).Update(U::SelAbove0),
    ExecSel(ID_ROTATE_LEFT, CANVAS_CMD_ROTATE_LEFT, 0),
    ExecSel(ID_ROTATE_RIGHT, CANVAS_CMD_ROTATE_RIGHT, 0),
    ExecSel(IDC_BTN_MIRROR_HORZ, CANVAS_CMD_MIRROR_HORZ, 0)
        .Ribbon("IDC_BTN_MIRROR_HORZ", "IDC_BTN_MIRROR_HORZ_DSP"),
    ExecSel(IDC_BTN_MIRROR_VERT, CANVAS_CMD_MIRROR_VERT, 0)
        .Ribbon("IDC_BTN_MIRROR_VERT", "IDC_BTN_MIRROR_VERT_DSP"),
    Row(ID_EDIT_POS_X, V, &RunPositionEdit, 0).Update(U::SelAbove0),
    Row(ID_EDIT_POS_Y, V, &RunPositionEdit, 1).Update(U::SelAbove0),
    Row(ID_EDIT_WIDTH, V, &RunSizeEdit, CANVAS_CMD_SET_WIDTH).Update(U::SelAbove0),
    Row(ID_EDIT_HEIGHT, V, &RunSizeEdit, CANVAS_CMD_SET_HEIGHT).Update(U::SelAbove0),
    Row(ID_EDIT_SCALE_WIDTH, V, &RunScaleEdit, CANVAS_CMD_SET_WIDTH).Update(U::SelAbove0),
    Row(ID_EDIT_SCALE_HEIGHT, V, &RunScaleEdit, CANVAS_CMD_SET_HEIGHT).Update(U::SelAbove0),
    Row(IDC_BTN_LOCK_WH, V, &RunToggle, CANVAS_CMD_GET_KEEP_RATIO, CANVAS_CMD_SET_KEEP_RATIO)
        .Ribbon("IDC_BTN_LOCK_WH", "IDC_BTN_LOCK_WH_DSP"),
    Toggle(ID_KEEP_RATIO, CANVAS_CMD_GET_KEEP_RATIO, CANVAS_CMD_SET_KEEP_RATIO),
    ExecEn(IDC_EDIT_LOCK, CANVAS_CMD_LOCK).Menu("IDC_EDIT_LOCK"),
    ExecEn(IDC_EDIT_UNLOCK, CANVAS_CMD_UNLOCK).Menu("IDC_EDIT_UNLOCK"),
    ExecEn(IDC_EDIT_GROUP, CANVAS_CMD_GROUP).Menu("IDC_EDIT_GROUP"),
    ExecEn(IDC_EDIT_UNGROUP, CANVAS_CMD_UNGROUP).Menu("IDC_EDIT_UNGROUP"),
    ExecEn(IDC_BTN_MOVE_FIRST, CANVAS_CMD_MOVE_FIRST).Tip("TOOLBAR", "IDC_BTN_MOVE_FIRST"),
    ExecEn(IDC_BTN_MOVE_PREV, CANVAS_CMD_MOVE_PREV).Tip("TOOLBAR", "IDC_BTN_MOVE_PREV"),
    ExecEn(IDC_BTN_MOVE_NEXT, CANVAS_CMD_MOVE_NEXT).Tip("TOOLBAR", "IDC_BTN_MOVE_NEXT"),
    ExecEn(IDC_BTN_MOVE_LAST, CANVAS_CMD_MOVE_LAST).Tip("TOOLBAR", "IDC_BTN_MOVE_LAST"),
    ExecEn(IDC_BTN_REVERSE, CANVAS_CMD_REVERSE).Tip("TOOLBAR", "IDC_BTN_REVERSE"),
    ExecEn(ID_MOVETO_TOP_LEFT, CANVAS_CMD_MOVETO_TOP_LEFT),
    ExecEn(ID_MOVETO_TOP_RIGHT, CANVAS_CMD_MOVETO_TOP_RIGHT),
    ExecEn(ID_MOVETO_BOTTOM_LEFT, CANVAS_CMD_MOVETO_BOTTOM_LEFT),
    ExecEn(ID_MOVETO_BOTTOM_RIGHT, CANVAS_CMD_MOVETO_BOTTOM_RIGHT),
    ExecEn(ID_MOVETO_CENTER_HORZ, CANVAS_CMD_MOVETO_CENTER_HORZ),
    ExecEn(ID_MOVETO_CENTER_VERT, CANVAS_CMD_MOVETO_CENTER_VERT),
    // View.
    Exec(IDC_BTN_ZOOMIN, CANVAS_CMD_ZOOM_IN).Menu("IDC_BTN_ZOOMIN"),
    Exec(IDC_BTN_ZOOMOUT, CANVAS_CMD_ZOOM_OUT).Menu("IDC_BTN_ZOOMOUT"),
    Exec(ID_VIEW_FIT_CANVAS, CANVAS_CMD_FIT_CANVAS),
    Row(ID_ZOOM_100, V, &RunSetZoom, 100),
    Row(ID_ZOOM_50, V, &RunSetZoom, 50),
    // Images, objects, output.
    ExecEn(IDC_BTN_IMAGE_REVERSE, CANVAS_CMD_IMAGE_REVERSE).Ribbon("IDC_BTN_IMAGE_REVERSE"),
    ExecEn(IDC_BTN_IMAGE_DOTS, CANVAS_CMD_IMAGE_DOTS).Ribbon("IDC_BTN_IMAGE_DOTS"),
    ExecEn(IDC_BTN_IMAGE_CROP, CANVAS_CMD_IMAGE_CROP).Ribbon("IDC_BTN_IMAGE_CROP"),
    ExecEn(ID_IMAGE_EDIT, CANVAS_CMD_IMAGE_EDIT),
    ExecEn(IDC_BTN_IMAGE_OUTLINE, CANVAS_CMD_IMAGE_OUTLINE)
        .Icon(&glyph::ImageOutline)
        .Tip("TOOLBAR", "IDC_BTN_IMAGE_OUTLINE"),
    ExecEn(ID_TEXT_PROPERTY, CANVAS_CMD_TEXT_PROPERTY),
    ExecEn(ID_IMAGE_PROPERTY, CANVAS_CMD_IMAGE_PROPERTY),
    Exec(ID_CANVAS_INFO, CANVAS_CMD_CANVAS_INFO),
    ExecEn(ID_OUTPUT_SIZE, CANVAS_CMD_OUTPUT_SIZE),
    Exec(ID_ATTACH_LINE_DIST, CANVAS_CMD_ATTACH_DISTANCE).Ribbon("ID_ATTACH_LINE_DIST"),
    ExecEn(IDC_BTN_PATH, CANVAS_CMD_PATH_ORDER).Ribbon("IDC_BTN_PATH"),
    ExecEn(ID_SIMULATE, CANVAS_CMD_SIMULATE),
    ExecEn(IDC_BTN_EXPORT_PLT, CANVAS_CMD_EXPORT_PLT).Ribbon("IDC_BTN_EXPORT_PLT"),
    ExecEn(ID_EXPORT_DXF, CANVAS_CMD_EXPORT_DXF),
    ExecEn(IDC_BTN_EXPORT_TO_GALLERY, CANVAS_CMD_EXPORT_TO_GALLERY).Ribbon("IDC_BTN_EXPORT_TO_GALLERY"),
    ExecEn(IDC_BTN_TEXT_EFFECT, CANVAS_CMD_TEXT_EFFECT)
        .Icon(&glyph::TextEffect)
        .Tip("RIBBON", "IDC_BTN_TEXT_EFFECT"),
    ExecEn(IDC_BTN_JOINER_KIT, CANVAS_CMD_MAKE_BOX).Ribbon("IDC_BTN_JOINER_KIT", "IDC_BTN_JOINER_KIT_DSP"),
    Exec(ID_SETTINGS, CANVAS_CMD_SETTINGS),
    Exec(ID_FILE_PRINT, CANVAS_CMD_PRINT),
    ExecEn(ID_FILE_PRINT_2, CANVAS_CMD_PRINT),
    ExecEn(IDC_BTN_PRINT, CANVAS_CMD_PRINT).Ribbon("IDC_BTN_PRINT"),
    Row(ID_FILE_PRINT_DIRECT, V, &RunPrintDirect),
    Row(ID_FILE_PRINT_PREVIEW, V, &RunPrintPreview).Update(U::PreviewShown),
    Toggle(ID_SHOW_PATH, CANVAS_CMD_GET_SHOW_PATH, CANVAS_CMD_SET_SHOW_PATH),
    Toggle(ID_ORDER_MANUAL, CANVAS_CMD_GET_ORDER_MAN, CANVAS_CMD_SET_ORDER_MAN),
    Toggle(ID_CHECK_VIEW_SHOW_GRID, CANVAS_CMD_GET_SHOW_GRID, CANVAS_CMD_SET_SHOW_GRID)
        .Icon(&glyph::Grid)
        .Tip("TOOLBAR", "ID_CHECK_VIEW_SHOW_GRID"),
    Toggle(ID_CHECK_ATTACH_GRID, CANVAS_CMD_GET_ATTACH_GRID, CANVAS_CMD_SET_ATTACH_GRID),
    Toggle(ID_CHECK_ATTACH_LINE, CANVAS_CMD_GET_ATTACH_LINE, CANVAS_CMD_SET_ATTACH_LINE),
    Toggle(ID_CHECK_ATTACH_SHAPE, CANVAS_CMD_GET_ATTACH_SHAPE, CANVAS_CMD_SET_ATTACH_SHAPE)
        .Ribbon("ID_CHECK_ATTACH_SHAPE"),
    Row(ID_VIEW_RULER, V, &RunToggleRuler).Update(U::CheckedStatic, STATIC_CMD_GET_SHOW_RULER),
    Row(IDC_BTN_UNIT_INCH, V, &RunRulerUnit, 0).Update(U::CheckedUnit, 0).Ribbon("IDC_BTN_UNIT_INCH"),
    Row(IDC_BTN_UNIT_MM, V, &RunRulerUnit, 1).Update(U::CheckedUnit, 1).Ribbon("IDC_BTN_UNIT_MM"),
    Row(IDC_LAYER_PALETTE, V, &RunColorPalette).Update(U::SelAbove0),
    Range(ID_COLOR_FIRST, ID_COLOR_LAST, V, &RunColor).Update(U::CheckedColor),
    Row(ID_COLOR_MORE, V, &RunColorMore).Update(U::ColorMore),
    // Files.
    Row(ID_FILE_SAVE, V, &RunSave, 0)
        .Update(U::Enabled, CANVAS_CMD_SAVE)
        .Ribbon("ID_FILE_SAVE", "ID_FILE_SAVE"),
    Row(ID_FILE_SAVE_2, V, &RunSave, 0).Update(U::Enabled, CANVAS_CMD_SAVE),
    Row(ID_FILE_SAVE_AS, V, &RunSave, 1).Ribbon("ID_FILE_SAVE_AS", "ID_FILE_SAVE_AS"),
    Row(IDC_BTN_OPEN, V, &RunImport).Ribbon("IDC_BTN_OPEN", "IDC_BTN_OPEN_DSP"),
    Nothing(IDC_BTN_IMAGE, V).Ribbon("IDC_BTN_IMAGE", "IDC_BTN_IMAGE_DSP"),
    Nothing(IDC_BTN_ADV, V).Ribbon("IDC_BTN_ADV", "IDC_BTN_ADV_DSP"),
    // Main frame.
    Row(IDC_BTN_FACTORY, F, &RunStaticInvalidate, STATIC_CMD_FACTORY_DIALOG).Ribbon("IDC_BTN_FACTORY"),
    Static(IDC_BTN_USER, STATIC_CMD_USER_DIALOG).Ribbon("IDC_BTN_USER"),
    Static(IDC_BTN_DEVICE_DOC, STATIC_CMD_DEVICE_DOC).Ribbon("IDC_BTN_DEVICE_DOC"),
    Static(IDC_BTN_DEVICE_UFILE, STATIC_CMD_DEVICE_UFILE).Ribbon("IDC_BTN_DEVICE_UFILE"),
    Static(ID_STATUS_CONNECT_MGR, STATIC_CMD_CONNECTION_DIALOG),
    Row(IDC_BTN_OBJECT_XY, F, &RunOriginPalette).Ribbon("IDC_BTN_OBJECT_XY", "IDC_BTN_OBJECT_XY_DSP"),
    Row(IDC_BTN_SKEY, F, &RunShortcutKeys).Ribbon("IDC_BTN_SKEY"),
    Nothing(IDC_BTN_FILE, F).Ribbon("IDC_BTN_FILE", "IDC_BTN_FILE_DSP"),
    Nothing(ID_FILE_RECENT, F).Ribbon("ID_FILE_RECENT", "ID_FILE_RECENT"),
    Nothing(IDC_BTN_HELP, F).Ribbon("IDC_BTN_HELP"),
    Nothing(ID_STATUS_CONNECTION, F),
    Nothing(ID_STATUS_XY, F),
    Nothing(ID_STATUS_SPARE, F),
    Row(ID_APP_HIDE, F, &RunMinimise).Ribbon("", "ID_APP_HIDE"),
    Row(ID_APP_MAX, F, &RunMaximise).Ribbon("", "ID_APP_MAX"),
    Row(ID_APP_EXIT, F, &RunClose).Ribbon("", "ID_APP_EXIT"),
    Row(IDC_BTN_TOOLBAR_EX, F, &RunTogglePane, kPane(Pane::ExtraTools))
        .Update(U::PaneShown, kPane(Pane::ExtraTools))
        .Icon(&glyph::ExtraTools)
        .Tip("RIBBON", "IDC_BTN_TOOLBAR_EX"),
    Row(IDC_BTN_GALLERY, F, &RunTogglePane, kPane(Pane::Gallery))
        .Update(U::PaneShown, kPane(Pane::Gallery))
        .Ribbon("IDC_BTN_GALLERY", "IDC_BTN_GALLERY_DSP"),
    Row(ID_VIEW_COLOR_BAR, F, &RunTogglePane, kPane(Pane::ColourBar))
        .Update(U::PaneShown, kPane(Pane::ColourBar)),
    Row(ID_WINDOW_MANAGER, F, &RunWindowList),
    Row(IDC_HELP_DOC, F, &RunCourse).Ribbon("IDC_HELP_DOC"),
    Link(IDC_HELP_ONLINE, kProductSite).Ribbon("IDC_HELP_ONLINE"),
    Link(IDC_HELP_ABOUT, kMakerSite),
    Link(IDC_BTN_LINK1, kForumPage).Ribbon("IDC_BTN_LINK1", "IDC_BTN_LINK1_DSP"),
    Link(IDC_BTN_LINK2, kTutorialPage),
    Link(IDC_BTN_LINK3, kShopPage).Ribbon("IDC_BTN_LINK3", "IDC_BTN_LINK3_DSP"),
    Row(IDC_HELP_CONTRACT, F, &RunContact).Ribbon("IDC_HELP_CONTRACT"),
    Row(ID_HELP_MENU, F, &RunHelpMenu),
    Row(ID_NEXT_PANE, F, &RunNextView, 1),
    Row(ID_PREV_PANE, F, &RunNextView, 0),
    Range(ID_RECENT_FIRST, ID_RECENT_LAST, F, &RunRecent),
    Range(ID_LANGUAGE_FIRST, ID_LANGUAGE_LAST, F, &RunLanguage).Update(U::CurrentLanguage),
    // Application.
    Row(ID_FILE_NEW, A, &RunNewDocument).Ribbon("ID_FILE_NEW", "ID_FILE_NEW"),
    Row(ID_FILE_NEW_2, A, &RunNewDocument),
    Row(ID_FILE_OPEN, A, &RunOpenProject),
    Row(ID_FILE_PRINT_SETUP, A, &RunPrintSetup),
};

// The rows by id (a run of ids once per id).
const std::map<int, const CommandRow*>& Index() {
    // A function-local static, built on first use and thread-safe by the language's rules. A range
    // row adds one entry per id, all pointing at the same row: a range of 5..8 gives four entries.
    static const std::map<int, const CommandRow*> index = [] {
        std::map<int, const CommandRow*> m;
        for (const CommandRow& row : kCommandTable)
            for (int id = row.id; id <= row.last; ++id) m.emplace(id, &row);
        return m;
    }();
    return index;
}

}  // namespace

// The rows in table order, ranges once each.
std::span<const CommandRow> CommandRows() {
    return kCommandTable;
}

const CommandRow* FindCommand(int id) {
    auto it = Index().find(id);
    // Null for an id no row covers.
    return it == Index().end() ? nullptr : it->second;
}

std::optional<Target> CommandTarget(int id) {
    const CommandRow* row = FindCommand(id);
    return row ? std::optional<Target>(row->target) : std::nullopt;
}

bool ExecuteCommand(int id, CommandContext& ctx) {
    const CommandRow* row = FindCommand(id);
    // A view row without an active view is refused and nothing runs. Frame and App rows run even
    // when ctx.view is null.
    if (!row || (row->target == Target::View && !ctx.view)) return false;
    row->run(ctx, *row, id);
    return true;
}

// Gives a reason only for clip and bridge with a view, and an empty string otherwise. The checks
// run in order: nothing selected, more than one selected, no other shape, and finally the fallback
// once the counts pass. It does not ask whether the command is actually disabled.
std::string DisabledCommandReason(int id, CommandContext& ctx) {
    if ((id != IDC_BTN_VECTOR_CLIP && id != IDC_BTN_VECTOR_BRIDGE) || !ctx.view) return {};
    // With 3 shapes selected, the second text is used with "%d" replaced by "3".
    const int selected = ctx.view->QueryInt(CANVAS_CMD_GET_SELECTED_COUNT);
    const int total = ctx.view->QueryInt(CANVAS_CMD_GET_COUNT);
    std::string why;
    if (selected == 0)
        why = ctx.app.Text("MAINFRAME", "WHY_SELECT_ONE", "选中一个图形。");
    else if (selected > 1)
        why = vl::ReplaceAll(ctx.app.Text("MAINFRAME", "WHY_ONLY_ONE", "只能选中一个图形（已选中 %d 个）。"),
                             "%d", std::to_string(selected));
    else if (total < 2)
        why = ctx.app.Text("MAINFRAME", "WHY_NOTHING_ELSE", "没有别的图形。");
    else
        why = ctx.app.Text("MAINFRAME", "WHY_NOT_OUTLINE", "选中的图形不是矢量图形。");
    return why;
}

CommandUi UpdateCommand(int id, CommandContext& ctx) {
    CommandUi ui;
    const CommandRow* row = FindCommand(id);
    // An unknown id, or a view row with no view, gives handled, enabled and checked all false.
    if (!row || (row->target == Target::View && !ctx.view)) return ui;
    ui.handled = true;
    // Every rule starts from enabled. The checked rules leave it enabled, and the enable rules
    // leave checked false.
    ui.enabled = true;
    ViewCore* v = ctx.view;
    switch (row->update) {
        case UpdateRule::Always:
            break;
        case UpdateRule::Enabled:
            ui.enabled = v->IsEnabled(row->u1);
            break;
        case UpdateRule::SelAbove0:
            // The selection count comes from the active view; the view rows this rule is on
            // guarantee v is set.
            ui.enabled = v->QueryInt(CANVAS_CMD_GET_SELECTED_COUNT) > 0;
            break;
        case UpdateRule::SelAbove1:
            ui.enabled = v->QueryInt(CANVAS_CMD_GET_SELECTED_COUNT) > 1;
            break;
        case UpdateRule::Checked:
            ui.checked = v->QueryInt(row->u1) != 0;
            break;
        case UpdateRule::CheckedStatic:
            ui.checked = StaticQuery(ctx, row->u1) != 0;
            break;
        case UpdateRule::CheckedTool: {
            int tool = v->QueryInt(CANVAS_CMD_GET_TOOL);
            ui.checked = tool == row->u1 || tool == row->u2;
            break;
        }
        case UpdateRule::CheckedUnit:
            ui.checked = StaticQuery(ctx, STATIC_CMD_GET_RULER_UNIT) == row->u1;
            break;
        case UpdateRule::CheckedColor:
            // The id's offset in the colour range is compared with the app-wide index, so the
            // check follows the last colour chosen in any document.
            ui.checked = ctx.app.colorIndex == id - ID_COLOR_FIRST;
            break;
        case UpdateRule::ColorMore:
            // Unchecked for indexes 0 to 3 and for 10, and checked otherwise: index 2 gives
            // unchecked, 5 gives checked.
            ui.checked = !(ctx.app.colorIndex < 4 || ctx.app.colorIndex == 10);
            break;
        case UpdateRule::PaneShown:
            ui.checked = ctx.shell.IsPaneShown(static_cast<Pane>(row->u1));
            break;
        case UpdateRule::PreviewShown:
            ui.checked = ctx.shell.IsPreviewShown();
            break;
        case UpdateRule::CurrentLanguage:
            // The range row gives the offset of each language item: the current language's item
            // alone is checked.
            ui.checked = id - ID_LANGUAGE_FIRST == ctx.app.langs.CurrentIndex();
            break;
    }
    return ui;
}

const std::vector<Accelerator>& AcceleratorTable() {
    // Some key and modifier pairs appear twice, such as Ctrl+N for both new-document ids.
    // CommandForKey and UniqueAccelerators both keep the first entry of such a pair.
    static const std::vector<Accelerator> table = {
        {'N', kCtrl, ID_FILE_NEW},
        {'N', kCtrl, ID_FILE_NEW_2},
        {'O', kCtrl, ID_FILE_OPEN},
        {'P', kCtrl, ID_FILE_PRINT},
        {'S', kCtrl, ID_FILE_SAVE},
        {'S', kCtrl, ID_FILE_SAVE_2},
        {'C', kShift, ID_SETTINGS},
        {'Q', kAlt, ID_MODE_BEZIER},
        {'C', kAlt, ID_MODE_ELLIPSE},
        {'E', kAlt, ID_MODE_ERASE},
        {'F', kAlt, ID_MODE_FILLET},
        {'L', kAlt, ID_MODE_LINE},
        {'D', kAlt, ID_MODE_MEASURE},
        {'R', kAlt, ID_MODE_RECT},
        {'S', kAlt, ID_MODE_SELECT},
        {'T', kAlt, ID_MODE_TEXT},
        {VK_F6, 0, ID_NEXT_PANE},
        {VK_F6, kShift, ID_PREV_PANE},
        {'Y', kCtrl, IDC_BTN_REDO},
        {'Z', kCtrl, IDC_BTN_UNDO},
        {VK_OEM_MINUS, kAlt, IDC_BTN_VECTOR_CLIP},
        {VK_SUBTRACT, kAlt, IDC_BTN_VECTOR_CLIP},
        {VK_MULTIPLY, kAlt, IDC_BTN_VECTOR_INTERSECTION},
        {VK_ADD, kAlt, IDC_BTN_VECTOR_WELD},
        {VK_OEM_PLUS, kAlt, IDC_BTN_VECTOR_WELD},
        {VK_OEM_PLUS, kCtrl, IDC_BTN_ZOOMIN},
        {VK_OEM_MINUS, kCtrl, IDC_BTN_ZOOMOUT},
        {VK_HOME, 0, ID_VIEW_FIT_CANVAS},
        {'C', kCtrl, IDC_EDIT_COPY},
        {'X', kCtrl, IDC_EDIT_CUT},
        {VK_DELETE, 0, IDC_EDIT_DELETE},
        {'G', kCtrl, IDC_EDIT_GROUP},
        {'L', kCtrl, IDC_EDIT_LOCK},
        {'V', kCtrl, IDC_EDIT_PASTE},
        {'U', kCtrl, IDC_EDIT_UNGROUP},
        {'I', kCtrl, IDC_EDIT_ITALIC},
        {VK_F1, 0, IDC_HELP_DOC},
        {'A', kCtrl, IDC_EDIT_SELECT_ALL},
        {'W', kCtrl, IDC_BTN_JOINER_KIT},
    };
    return table;
}

std::vector<Accelerator> UniqueAccelerators() {
    std::vector<Accelerator> out;
    for (const Accelerator& a : AcceleratorTable()) {
        // A linear search over what is kept, so the first command listed for a key wins: Ctrl+S
        // keeps ID_FILE_SAVE and drops ID_FILE_SAVE_2.
        bool seen = std::any_of(out.begin(), out.end(),
                                [&](const Accelerator& b) { return b.key == a.key && b.mods == a.mods; });
        if (!seen) out.push_back(a);
    }
    return out;
}

int CommandForKey(int key, int mods) {
    for (const Accelerator& a : AcceleratorTable())
        if (a.key == key && a.mods == mods) return a.command;
    // 0 when no entry matches the key and modifiers exactly.
    return 0;
}

std::optional<TextKey> ToolbarTooltipKey(int id) {
    const CommandRow* row = FindCommand(id);
    // Only rows given a Tip() have a key; other rows, and unknown ids, give nullopt.
    return row && row->tooltip.key ? std::optional<TextKey>(row->tooltip) : std::nullopt;
}

std::string GetToolbarTooltip(const AppState& app, int id) {
    auto k = ToolbarTooltipKey(id);
    // An empty string when the command has no tooltip key.
    return k ? app.Text(k->section, k->key) : std::string();
}

std::vector<MenuItem> ContextMenuItems() {
    // A 0 marks a separator.
    static constexpr int kLayout[] = {IDC_BTN_UNDO,
                                      IDC_BTN_REDO,
                                      0,
                                      IDC_EDIT_COPY,
                                      IDC_EDIT_PASTE,
                                      IDC_EDIT_DELETE,
                                      0,
                                      IDC_EDIT_LOCK,
                                      IDC_EDIT_UNLOCK,
                                      0,
                                      IDC_EDIT_GROUP,
                                      IDC_EDIT_UNGROUP,
                                      0,
                                      IDC_BTN_ZOOMIN,
                                      IDC_BTN_ZOOMOUT};
    std::vector<MenuItem> items;
    for (int id : kLayout) {
        // Separators become {0, null}. An id with no row, or a row without a Menu() key, gets a
        // null key.
        const CommandRow* row = id ? FindCommand(id) : nullptr;
        items.push_back({id, row ? row->menuKey : nullptr});
    }
    return items;
}

}  // namespace shell

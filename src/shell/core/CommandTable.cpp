#include "CommandTable.h"

#include <algorithm>
#include <map>

#include "AppState.h"
#include "SelectionEdits.h"
#include "ShellIds.h"
#include "ViewCore.h"
#include "interfaces/CanvasApi.h"
#include "interfaces/SheetHostApi.h"

namespace shell {
namespace {

enum class Act {
    Nothing,        // a handler that does nothing
    Exec,           // ExecCommand(op, null)
    ExecIfEnabled,  // only when IsCommandEnabled(op)
    Static,         // StaticCommand(op, null)
    StaticInvalidate,
    Tool,       // SET_TOOL op, then ShowToolPanel
    ToolLine,   // line or connect by the line-panel choice
    ToolErase,  // gap width first, then eraser or gap by the eraser-panel choice
    Toggle,     // GET op, SET op2 with the negation
    ToggleRuler,
    RulerUnit,       // op: 0 inch, 1 mm
    SetZoom,         // op: percent
    ExecWithInt,     // ExecCommand(op, &int op2)
    ExecWithDouble,  // ExecCommand(op, &double 0): the gap edits are not in this shell's ribbon
    Color,           // index id - ID_COLOR_FIRST
    ColorPalette,    // index of the ribbon palette, 0 when it is missing
    Save,
    SaveAs,
    Local,          // ICommandShell::RunLocal
    SelectionEdit,  // the ribbon's boxes, rotation, distribution and origin palette
};

enum class Upd {
    None,  // no update handler: enabled
    Always,
    Enabled,  // IsCommandEnabled(u1)
    SelAbove0,
    SelAbove1,
    Checked,        // per-canvas query u1 non-zero
    CheckedStatic,  // global query u1 non-zero
    CheckedTool,    // current tool is u1 or u2
    CheckedUnit,    // ruler unit equals u1
    CheckedColor,   // colour index equals id - ID_COLOR_FIRST
    ColorMore,      // checked unless the index is below 4 or is 10
    LocalCheck,     // ICommandShell::LocalCheck
};

struct Entry {
    int id;
    Target target;
    Act act;
    int op = 0;
    int op2 = 0;
    Upd upd = Upd::None;
    int u1 = -1;
    int u2 = -1;
};

constexpr Target V = Target::View, F = Target::Frame, A = Target::App;

Entry Tool(int id, int tool) {
    return {id, V, Act::Tool, tool, 0, Upd::CheckedTool, tool, tool};
}
Entry Exec(int id, int op, Upd upd = Upd::None) {
    return {id, V, Act::Exec, op, 0, upd, upd == Upd::Enabled ? op : -1};
}
Entry ExecEn(int id, int op) {
    return Exec(id, op, Upd::Enabled);
}
Entry ExecSel(int id, int op, int n) {
    return {id, V, Act::Exec, op, 0, n ? Upd::SelAbove1 : Upd::SelAbove0};
}
Entry Toggle(int id, int get, int set) {
    return {id, V, Act::Toggle, get, set, Upd::Checked, get};
}
Entry Nothing(int id, Target t, Upd u = Upd::None) {
    return {id, t, Act::Nothing, 0, 0, u};
}
Entry Local(int id, Target t, Upd u = Upd::None) {
    return {id, t, Act::Local, 0, 0, u};
}
Entry Static(int id, int op) {
    return {id, F, Act::Static, op};
}

std::vector<Entry> BuildTable() {
    using namespace shell;
    std::vector<Entry> t = {
        // Tools.
        Tool(ID_MODE_SELECT, TOOL_TYPE_SELECT),
        Tool(ID_MODE_RECT, TOOL_TYPE_RECT),
        Tool(ID_MODE_ELLIPSE, TOOL_TYPE_ELLIPSE),
        Tool(ID_MODE_TEXT, TOOL_TYPE_TEXT),
        {ID_MODE_LINE, V, Act::ToolLine, 0, 0, Upd::CheckedTool, TOOL_TYPE_LINE, TOOL_TYPE_CONNECT},
        Tool(ID_MODE_MEASURE, TOOL_TYPE_MEASURE),
        Tool(ID_MODE_ROTATE, TOOL_TYPE_ROTATE),
        Tool(ID_MODE_ROUND_RECT, TOOL_TYPE_ROUND_RECT),
        Tool(ID_MODE_ISOGON, TOOL_TYPE_ISOGON),
        Tool(ID_MODE_BEZIER, TOOL_TYPE_BEZIER),
        Tool(ID_MODE_CUT, TOOL_TYPE_GAP),
        {ID_MODE_ERASE, V, Act::ToolErase, 0, 0, Upd::CheckedTool, TOOL_TYPE_GAP, TOOL_TYPE_ERASER},
        Tool(ID_MODE_FILLET, TOOL_TYPE_ROUND_CORNER),
        Tool(IDC_BTN_EDIT_NODE, TOOL_TYPE_EDIT_NODE),
        // Editing.
        {IDC_BTN_UNDO, V, Act::ExecIfEnabled, CANVAS_CMD_UNDO, 0, Upd::Enabled, CANVAS_CMD_UNDO},
        {IDC_BTN_REDO, V, Act::ExecIfEnabled, CANVAS_CMD_REDO, 0, Upd::Enabled, CANVAS_CMD_REDO},
        ExecEn(IDC_EDIT_COPY, CANVAS_CMD_COPY),
        ExecEn(IDC_EDIT_PASTE, CANVAS_CMD_PASTE),
        ExecEn(IDC_BTN_CLONE, CANVAS_CMD_PASTE_ARRAY),
        ExecEn(IDC_BTN_ROTATE_CLONE, CANVAS_CMD_ROTATE_CLONE),
        ExecEn(IDC_BTN_VECTOR_CLOSE, CANVAS_CMD_CLOSE_CURVES),
        ExecEn(IDC_BTN_VECTOR_GUIDE_LINE, CANVAS_CMD_GUIDE_LINE),
        ExecEn(IDC_BTN_VECTOR_PARALLEL, CANVAS_CMD_PARALLEL),
        ExecEn(IDC_BTN_VECTOR_PARALLEL_EX, CANVAS_CMD_PARALLEL_EX),
        ExecEn(IDC_BTN_VECTOR_WELD, CANVAS_CMD_WELD),
        ExecEn(IDC_BTN_VECTOR_CLIP, CANVAS_CMD_CLIP),
        ExecEn(IDC_BTN_VECTOR_INTERSECTION, CANVAS_CMD_INTERSECT),
        ExecEn(IDC_BTN_VECTOR_BRIDGE, CANVAS_CMD_BRIDGE),
        ExecSel(IDC_EDIT_DELETE, CANVAS_CMD_DELETE, 0),
        ExecEn(IDC_EDIT_SELECT_ALL, CANVAS_CMD_SELECT_ALL),
        Exec(ID_SELECT_ALL, CANVAS_CMD_SELECT_ALL),
        ExecEn(ID_SELECT_INVERT, CANVAS_CMD_SELECT_INVERT),
        Exec(ID_SELECT_INVERT_2, CANVAS_CMD_SELECT_INVERT, Upd::Always),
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
        // Distribution and the selection boxes: their values come from the ribbon's edits.
        {ID_DISTRIBUTE_HORZ, V, Act::SelectionEdit, 0, 0, Upd::Enabled, CANVAS_CMD_SAME_DIS_HORZ},
        {ID_DISTRIBUTE_VERT, V, Act::SelectionEdit, 0, 0, Upd::Enabled, CANVAS_CMD_SAME_DIS_VERT},
        Nothing(ID_EDIT_GAP_HORZ, V, Upd::SelAbove1),
        Nothing(ID_EDIT_GAP_VERT, V, Upd::SelAbove1),
        {IDC_BTN_ROTATE, V, Act::SelectionEdit, 0, 0, Upd::SelAbove0},
        Nothing(ID_EDIT_ANGLE, V, Upd::SelAbove0),
        ExecSel(ID_ROTATE_LEFT, CANVAS_CMD_ROTATE_LEFT, 0),
        ExecSel(ID_ROTATE_RIGHT, CANVAS_CMD_ROTATE_RIGHT, 0),
        ExecSel(IDC_BTN_MIRROR_HORZ, CANVAS_CMD_MIRROR_HORZ, 0),
        ExecSel(IDC_BTN_MIRROR_VERT, CANVAS_CMD_MIRROR_VERT, 0),
        {ID_EDIT_POS_X, V, Act::SelectionEdit, 0, 0, Upd::SelAbove0},
        {ID_EDIT_POS_Y, V, Act::SelectionEdit, 0, 0, Upd::SelAbove0},
        {ID_EDIT_WIDTH, V, Act::SelectionEdit, 0, 0, Upd::SelAbove0},
        {ID_EDIT_HEIGHT, V, Act::SelectionEdit, 0, 0, Upd::SelAbove0},
        {ID_EDIT_SCALE_WIDTH, V, Act::SelectionEdit, 0, 0, Upd::SelAbove0},
        {ID_EDIT_SCALE_HEIGHT, V, Act::SelectionEdit, 0, 0, Upd::SelAbove0},
        {IDC_BTN_LOCK_WH, V, Act::Toggle, CANVAS_CMD_GET_KEEP_RATIO, CANVAS_CMD_SET_KEEP_RATIO, Upd::Always},
        Toggle(ID_KEEP_RATIO, CANVAS_CMD_GET_KEEP_RATIO, CANVAS_CMD_SET_KEEP_RATIO),
        ExecEn(IDC_EDIT_LOCK, CANVAS_CMD_LOCK),
        ExecEn(IDC_EDIT_UNLOCK, CANVAS_CMD_UNLOCK),
        ExecEn(IDC_EDIT_GROUP, CANVAS_CMD_GROUP),
        ExecEn(IDC_EDIT_UNGROUP, CANVAS_CMD_UNGROUP),
        ExecEn(IDC_BTN_MOVE_FIRST, CANVAS_CMD_MOVE_FIRST),
        ExecEn(IDC_BTN_MOVE_PREV, CANVAS_CMD_MOVE_PREV),
        ExecEn(IDC_BTN_MOVE_NEXT, CANVAS_CMD_MOVE_NEXT),
        ExecEn(IDC_BTN_MOVE_LAST, CANVAS_CMD_MOVE_LAST),
        ExecEn(IDC_BTN_REVERSE, CANVAS_CMD_REVERSE),
        ExecEn(ID_MOVETO_TOP_LEFT, CANVAS_CMD_MOVETO_TOP_LEFT),
        ExecEn(ID_MOVETO_TOP_RIGHT, CANVAS_CMD_MOVETO_TOP_RIGHT),
        ExecEn(ID_MOVETO_BOTTOM_LEFT, CANVAS_CMD_MOVETO_BOTTOM_LEFT),
        ExecEn(ID_MOVETO_BOTTOM_RIGHT, CANVAS_CMD_MOVETO_BOTTOM_RIGHT),
        ExecEn(ID_MOVETO_CENTER_HORZ, CANVAS_CMD_MOVETO_CENTER_HORZ),
        ExecEn(ID_MOVETO_CENTER_VERT, CANVAS_CMD_MOVETO_CENTER_VERT),
        // View.
        Exec(IDC_BTN_ZOOMIN, CANVAS_CMD_ZOOM_IN),
        Exec(IDC_BTN_ZOOMOUT, CANVAS_CMD_ZOOM_OUT),
        Exec(ID_VIEW_FIT_CANVAS, CANVAS_CMD_FIT_CANVAS),
        {ID_ZOOM_100, V, Act::SetZoom, 100},
        {ID_ZOOM_50, V, Act::SetZoom, 50},
        // Images, objects, output.
        ExecEn(IDC_BTN_IMAGE_REVERSE, CANVAS_CMD_IMAGE_REVERSE),
        ExecEn(IDC_BTN_IMAGE_DOTS, CANVAS_CMD_IMAGE_DOTS),
        ExecEn(IDC_BTN_IMAGE_CROP, CANVAS_CMD_IMAGE_CROP),
        ExecEn(ID_IMAGE_EDIT, CANVAS_CMD_IMAGE_EDIT),
        ExecEn(IDC_BTN_IMAGE_OUTLINE, CANVAS_CMD_IMAGE_OUTLINE),
        ExecEn(ID_TEXT_PROPERTY, CANVAS_CMD_TEXT_PROPERTY),
        ExecEn(ID_IMAGE_PROPERTY, CANVAS_CMD_IMAGE_PROPERTY),
        Exec(ID_CANVAS_INFO, CANVAS_CMD_CANVAS_INFO, Upd::Always),
        ExecEn(ID_OUTPUT_SIZE, CANVAS_CMD_OUTPUT_SIZE),
        Exec(ID_ATTACH_LINE_DIST, CANVAS_CMD_ATTACH_DISTANCE),
        ExecEn(IDC_BTN_PATH, CANVAS_CMD_PATH_ORDER),
        ExecEn(ID_SIMULATE, CANVAS_CMD_SIMULATE),
        ExecEn(IDC_BTN_EXPORT_PLT, CANVAS_CMD_EXPORT_PLT),
        ExecEn(ID_EXPORT_DXF, CANVAS_CMD_EXPORT_DXF),
        ExecEn(IDC_BTN_EXPORT_TO_GALLERY, CANVAS_CMD_EXPORT_TO_GALLERY),
        ExecEn(IDC_BTN_TEXT_EFFECT, CANVAS_CMD_TEXT_EFFECT),
        ExecEn(IDC_BTN_JOINER_KIT, CANVAS_CMD_MAKE_BOX),
        Exec(ID_SETTINGS, CANVAS_CMD_SETTINGS, Upd::Always),
        Exec(ID_FILE_PRINT, CANVAS_CMD_PRINT),
        ExecEn(ID_FILE_PRINT_2, CANVAS_CMD_PRINT),
        ExecEn(IDC_BTN_PRINT, CANVAS_CMD_PRINT),
        Local(ID_FILE_PRINT_DIRECT, V),
        Local(ID_FILE_PRINT_PREVIEW, V),
        Toggle(ID_SHOW_PATH, CANVAS_CMD_GET_SHOW_PATH, CANVAS_CMD_SET_SHOW_PATH),
        Toggle(ID_ORDER_MANUAL, CANVAS_CMD_GET_ORDER_MAN, CANVAS_CMD_SET_ORDER_MAN),
        Toggle(ID_CHECK_VIEW_SHOW_GRID, CANVAS_CMD_GET_SHOW_GRID, CANVAS_CMD_SET_SHOW_GRID),
        Toggle(ID_CHECK_ATTACH_GRID, CANVAS_CMD_GET_ATTACH_GRID, CANVAS_CMD_SET_ATTACH_GRID),
        Toggle(ID_CHECK_ATTACH_LINE, CANVAS_CMD_GET_ATTACH_LINE, CANVAS_CMD_SET_ATTACH_LINE),
        Toggle(ID_CHECK_ATTACH_SHAPE, CANVAS_CMD_GET_ATTACH_SHAPE, CANVAS_CMD_SET_ATTACH_SHAPE),
        {ID_VIEW_RULER, V, Act::ToggleRuler, 0, 0, Upd::CheckedStatic, STATIC_CMD_GET_SHOW_RULER},
        {IDC_BTN_UNIT_INCH, V, Act::RulerUnit, 0, 0, Upd::CheckedUnit, 0},
        {IDC_BTN_UNIT_MM, V, Act::RulerUnit, 1, 0, Upd::CheckedUnit, 1},
        {IDC_LAYER_PALETTE, V, Act::ColorPalette, 0, 0, Upd::SelAbove0},
        Local(ID_COLOR_MORE, V, Upd::ColorMore),
        // Files.
        {ID_FILE_SAVE, V, Act::Save, 0, 0, Upd::Enabled, CANVAS_CMD_SAVE},
        {ID_FILE_SAVE_2, V, Act::Save, 0, 0, Upd::Enabled, CANVAS_CMD_SAVE},
        {ID_FILE_SAVE_AS, V, Act::SaveAs, 0, 0, Upd::Always},
        Local(IDC_BTN_OPEN, V),
        Nothing(IDC_BTN_IMAGE, V, Upd::Always),
        Nothing(IDC_BTN_ADV, V),
        Nothing(ID_INERT_1, V, Upd::Always),
        Nothing(ID_INERT_2, V, Upd::Always),
        Nothing(ID_INERT_3, V),
        Nothing(ID_INERT_4, V),
        // Main frame.
        {IDC_BTN_FACTORY, F, Act::StaticInvalidate, STATIC_CMD_FACTORY_DIALOG},
        Static(IDC_BTN_USER, STATIC_CMD_USER_DIALOG),
        Static(IDC_BTN_DEVICE_DOC, STATIC_CMD_DEVICE_DOC),
        Static(IDC_BTN_DEVICE_UFILE, STATIC_CMD_DEVICE_UFILE),
        Static(ID_STATUS_CONNECT_MGR, STATIC_CMD_CONNECTION_DIALOG),
        {IDC_BTN_OBJECT_XY, F, Act::SelectionEdit, 0, 0, Upd::Always},
        Local(IDC_BTN_SKEY, F),
        Nothing(IDC_BTN_FILE, F),
        Nothing(ID_FILE_RECENT, F),
        Nothing(IDC_BTN_HELP, F),
        Nothing(ID_STATUS_CONNECTION, F),
        Nothing(ID_STATUS_XY, F),
        Nothing(ID_STATUS_SPARE, F),
        Nothing(ID_INERT_5, F, Upd::Always),
        Nothing(ID_INERT_6, F, Upd::Always),
        Nothing(ID_INERT_7, F),
        Local(ID_APP_HIDE, F),
        Local(ID_APP_MAX, F),
        Local(ID_APP_EXIT, F),
        Local(IDC_BTN_TOOLBAR_EX, F, Upd::LocalCheck),
        Local(IDC_BTN_GALLERY, F, Upd::LocalCheck),
        Local(ID_VIEW_COLOR_BAR, F, Upd::LocalCheck),
        Local(ID_WINDOW_MANAGER, F),
        Local(IDC_HELP_DOC, F),
        Local(IDC_HELP_ONLINE, F),
        Local(IDC_HELP_ABOUT, F),
        Local(IDC_BTN_LINK1, F),
        Local(IDC_BTN_LINK2, F),
        Local(IDC_BTN_LINK3, F),
        Local(IDC_HELP_CONTRACT, F),
        Local(ID_HELP_MENU, F),
        Local(ID_NEXT_PANE, F),
        Local(ID_PREV_PANE, F),
        // Application.
        Local(ID_FILE_NEW, A),
        Local(ID_FILE_NEW_2, A),
        Local(ID_FILE_OPEN, A),
        Local(ID_FILE_PRINT_SETUP, A),
    };
    for (int id = ID_COLOR_FIRST; id <= ID_COLOR_LAST; ++id)
        t.push_back({id, V, Act::Color, 0, 0, Upd::CheckedColor});
    for (int id = ID_RECENT_FIRST; id <= ID_RECENT_LAST; ++id) t.push_back(Local(id, F));
    for (int id = ID_LANGUAGE_FIRST; id <= ID_LANGUAGE_LAST; ++id) t.push_back(Local(id, F, Upd::LocalCheck));
    return t;
}

const std::map<int, Entry>& Table() {
    static const std::map<int, Entry> table = [] {
        std::map<int, Entry> m;
        for (const Entry& e : BuildTable()) m.emplace(e.id, e);
        return m;
    }();
    return table;
}

const Entry* Find(int id) {
    auto it = Table().find(id);
    return it == Table().end() ? nullptr : &it->second;
}

CSheetHostApi* HostOf(const CommandContext& ctx) {
    return ctx.app.host;
}

int StaticQuery(const CommandContext& ctx, int code) {
    int v = 0;
    if (HostOf(ctx)) HostOf(ctx)->StaticCommand(code, &v);
    return v;
}

void SelectTool(CommandContext& ctx, int tool) {
    ctx.view->Exec(CANVAS_CMD_SET_TOOL, &tool);
    ctx.shell.ShowToolPanel(tool);
}

void SetColor(CommandContext& ctx, int index) {
    ctx.view->colorIndex = index;
    ctx.view->Exec(CANVAS_CMD_SET_LAYER, &ctx.view->colorIndex);
}

}  // namespace

std::optional<Target> CommandTarget(int id) {
    const Entry* e = Find(id);
    return e ? std::optional<Target>(e->target) : std::nullopt;
}

bool ExecuteCommand(int id, CommandContext& ctx) {
    const Entry* e = Find(id);
    if (!e || (e->target == Target::View && !ctx.view)) return false;
    ViewCore* v = ctx.view;
    CSheetHostApi* host = HostOf(ctx);
    switch (e->act) {
        case Act::Nothing:
            break;
        case Act::Exec:
            v->Exec(e->op);
            break;
        case Act::ExecIfEnabled:
            if (v->IsEnabled(e->op)) v->Exec(e->op);
            break;
        case Act::Static:
            if (host) host->StaticCommand(e->op, nullptr);
            break;
        case Act::StaticInvalidate:
            if (host) host->StaticCommand(e->op, nullptr);
            if (v) ctx.shell.InvalidateView(v);
            break;
        case Act::Tool:
            SelectTool(ctx, e->op);
            break;
        case Act::ToolLine:
            SelectTool(ctx, ctx.app.lineChoice ? TOOL_TYPE_CONNECT : TOOL_TYPE_LINE);
            break;
        case Act::ToolErase:
            if (host) host->StaticCommand(STATIC_CMD_SET_GAP_WIDTH, &ctx.app.gapWidth);
            SelectTool(ctx, ctx.app.eraserChoice ? TOOL_TYPE_GAP : TOOL_TYPE_ERASER);
            break;
        case Act::Toggle:
            if (host) {
                int value = v->QueryInt(e->op);
                int neg = !value;
                v->Exec(e->op2, &neg);
            }
            break;
        case Act::ToggleRuler:
            if (host) {
                int neg = !StaticQuery(ctx, STATIC_CMD_GET_SHOW_RULER);
                host->StaticCommand(STATIC_CMD_SET_SHOW_RULER, &neg);
                v->Exec(CANVAS_CMD_REDRAW);
            }
            break;
        case Act::RulerUnit: {
            int unit = e->op;
            if (host) host->StaticCommand(STATIC_CMD_SET_RULER_UNIT, &unit);
            ctx.shell.RefreshSelectionRect(v);
            v->Exec(CANVAS_CMD_REDRAW);
            break;
        }
        case Act::SetZoom: {
            int percent = e->op;
            v->Exec(CANVAS_CMD_SET_ZOOM, &percent);
            break;
        }
        case Act::ExecWithInt: {
            int value = e->op2;
            v->Exec(e->op, &value);
            break;
        }
        case Act::ExecWithDouble: {
            double value = 0.0;
            v->Exec(e->op, &value);
            break;
        }
        case Act::Color:
            SetColor(ctx, id - ID_COLOR_FIRST);
            break;
        case Act::ColorPalette:
            SetColor(ctx, 0);
            break;
        case Act::Save:
            v->SaveDocument(false);
            break;
        case Act::SaveAs:
            v->SaveDocument(true);
            break;
        case Act::Local:
            ctx.shell.RunLocal(id, v);
            break;
        case Act::SelectionEdit:
            RunSelectionEdit(id, ctx);
            break;
    }
    return true;
}

CommandUi UpdateCommand(int id, CommandContext& ctx) {
    CommandUi ui;
    const Entry* e = Find(id);
    if (!e || (e->target == Target::View && !ctx.view)) return ui;
    ui.handled = true;
    ui.enabled = true;
    ViewCore* v = ctx.view;
    switch (e->upd) {
        case Upd::None:
        case Upd::Always:
            break;
        case Upd::Enabled:
            ui.enabled = v->IsEnabled(e->u1);
            break;
        case Upd::SelAbove0:
            ui.enabled = v->QueryInt(CANVAS_CMD_GET_SELECTED_COUNT) > 0;
            break;
        case Upd::SelAbove1:
            ui.enabled = v->QueryInt(CANVAS_CMD_GET_SELECTED_COUNT) > 1;
            break;
        case Upd::Checked:
            ui.checked = v->QueryInt(e->u1) != 0;
            break;
        case Upd::CheckedStatic:
            ui.checked = StaticQuery(ctx, e->u1) != 0;
            break;
        case Upd::CheckedTool: {
            int tool = v->QueryInt(CANVAS_CMD_GET_TOOL);
            ui.checked = tool == e->u1 || tool == e->u2;
            break;
        }
        case Upd::CheckedUnit:
            ui.checked = StaticQuery(ctx, STATIC_CMD_GET_RULER_UNIT) == e->u1;
            break;
        case Upd::CheckedColor:
            ui.checked = v->colorIndex == id - ID_COLOR_FIRST;
            break;
        case Upd::ColorMore:
            ui.checked = !(v->colorIndex < 4 || v->colorIndex == 10);
            break;
        case Upd::LocalCheck:
            ui.checked = ctx.shell.LocalCheck(id).value_or(false);
            break;
    }
    return ui;
}

const std::vector<Accelerator>& AcceleratorTable() {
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
        bool seen = std::any_of(out.begin(), out.end(),
                                [&](const Accelerator& b) { return b.key == a.key && b.mods == a.mods; });
        if (!seen) out.push_back(a);
    }
    return out;
}

int CommandForKey(int key, int mods) {
    for (const Accelerator& a : AcceleratorTable())
        if (a.key == key && a.mods == mods) return a.command;
    return 0;
}

std::optional<TextKey> ToolbarTooltipKey(int id) {
    static const std::map<int, TextKey> table = {
        {ID_MODE_SELECT, {"TOOLBAR", "ID_MODE_SELECT"}},
        {ID_MODE_RECT, {"TOOLBAR", "ID_MODE_RECT"}},
        {ID_MODE_ELLIPSE, {"TOOLBAR", "ID_MODE_ELLIPSE"}},
        {ID_MODE_TEXT, {"TOOLBAR", "ID_MODE_TEXT"}},
        {ID_MODE_REMARKS, {"TOOLBAR", "ID_MODE_REMARKS"}},
        {IDC_BTN_MOVE_FIRST, {"TOOLBAR", "IDC_BTN_MOVE_FIRST"}},
        {IDC_BTN_MOVE_PREV, {"TOOLBAR", "IDC_BTN_MOVE_PREV"}},
        {IDC_BTN_MOVE_NEXT, {"TOOLBAR", "IDC_BTN_MOVE_NEXT"}},
        {IDC_BTN_MOVE_LAST, {"TOOLBAR", "IDC_BTN_MOVE_LAST"}},
        {ID_MODE_CUT_IMAGE, {"TOOLBAR", "ID_MODE_CUT_IMAGE"}},
        {ID_MODE_LINE, {"TOOLBAR", "ID_MODE_LINE"}},
        {ID_CHECK_VIEW_SHOW_GRID, {"TOOLBAR", "ID_CHECK_VIEW_SHOW_GRID"}},
        {IDC_BTN_TEXT_EFFECT, {"RIBBON", "IDC_BTN_TEXT_EFFECT"}},
        {ID_MODE_CUTLINE, {"TOOLBAR", "ID_MODE_CUTLINE"}},
        {ID_MODE_MEASURE, {"TOOLBAR", "ID_MODE_MEASURE"}},
        {IDC_BTN_IMAGE_OUTLINE, {"TOOLBAR", "IDC_BTN_IMAGE_OUTLINE"}},
        {ID_MODE_MOULD, {"TOOLBAR", "ID_MODE_MOULD"}},
        {IDC_BTN_REVERSE, {"TOOLBAR", "IDC_BTN_REVERSE"}},
        {IDC_BTN_VECTOR_CLOSE, {"TOOLBAR", "IDC_BTN_VECTOR_CLOSE"}},
        {IDC_BTN_VECTOR_WELD, {"RIBBON", "IDC_BTN_VECTOR_WELD"}},
        {IDC_BTN_VECTOR_CLIP, {"RIBBON", "IDC_BTN_VECTOR_CLIP"}},
        {ID_MODE_ROTATE, {"TOOLBAR", "ID_MODE_ROTATE"}},
        {IDC_BTN_VECTOR_BRIDGE, {"RIBBON", "IDC_BTN_VECTOR_BRIDGE"}},
        {ID_MODE_ROUND_RECT, {"TOOLBAR", "ID_MODE_ROUND_RECT"}},
        {IDC_BTN_VECTOR_PARALLEL_EX, {"TOOLBAR", "IDC_BTN_VECTOR_PARALLEL_EX"}},
        {ID_MODE_ISOGON, {"TOOLBAR", "ID_MODE_ISOGON"}},
        {ID_MODE_BEZIER, {"TOOLBAR", "ID_MODE_BEZIER"}},
        {ID_MODE_CUT, {"TOOLBAR", "ID_MODE_CUT"}},
        {ID_MODE_ERASE, {"TOOLBAR", "ID_MODE_ERASE"}},
        {ID_MODE_FILLET, {"TOOLBAR", "ID_MODE_FILLET"}},
        {IDC_BTN_VECTOR_INTERSECTION, {"RIBBON", "IDC_BTN_VECTOR_INTERSECTION"}},
        {IDC_BTN_ROTATE_CLONE, {"RIBBON", "IDC_BTN_ROTATE_CLONE"}},
        {IDC_BTN_TOOLBAR_EX, {"RIBBON", "IDC_BTN_TOOLBAR_EX"}},
        {IDC_BTN_EDIT_NODE, {"TOOLBAR", "IDC_BTN_EDIT_NODE"}},
    };
    auto it = table.find(id);
    return it == table.end() ? std::nullopt : std::optional<TextKey>(it->second);
}

std::string GetToolbarTooltip(const AppState& app, int id) {
    auto k = ToolbarTooltipKey(id);
    return k ? app.Text(k->section, k->key) : std::string();
}

const std::vector<MenuItem>& ContextMenuItems() {
    static const std::vector<MenuItem> items = {
        {IDC_BTN_UNDO, "IDC_BTN_UNDO"},
        {IDC_BTN_REDO, "IDC_BTN_REDO"},
        {0, nullptr},
        {IDC_EDIT_COPY, "IDC_EDIT_COPY"},
        {IDC_EDIT_PASTE, "IDC_EDIT_PASTE"},
        {IDC_EDIT_DELETE, "IDC_EDIT_DELETE"},
        {0, nullptr},
        {IDC_EDIT_LOCK, "IDC_EDIT_LOCK"},
        {IDC_EDIT_UNLOCK, "IDC_EDIT_UNLOCK"},
        {0, nullptr},
        {IDC_EDIT_GROUP, "IDC_EDIT_GROUP"},
        {IDC_EDIT_UNGROUP, "IDC_EDIT_UNGROUP"},
        {0, nullptr},
        {IDC_BTN_ZOOMIN, "IDC_BTN_ZOOMIN"},
        {IDC_BTN_ZOOMOUT, "IDC_BTN_ZOOMOUT"},
    };
    return items;
}

}  // namespace shell

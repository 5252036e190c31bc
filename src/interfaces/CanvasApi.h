// The canvas component (Canvas.so): one document object per open drawing behind CCanvasApi, the
// module exports SheetHost calls, and the numbers shared by the shell, the host and the canvas.
// Every number in this file is binding: the shell's command tables and SheetHost pass them on.
#pragma once

#include <cstddef>
#include <string>

#include "SharedEnums.h"
#include "WinTypes.h"

class ICanvasView;
struct MSG;  // a message of the host's loop; opaque to the canvas core

namespace vl {
class INoticeTarget;
}

// Per-document commands: CCanvasApi::ExecCommand(id, data) and IsCommandEnabled(id).
// The comment names the data pointer; "out" means the canvas writes through it.
enum ECANVAS_CMD : int {
    CANVAS_CMD_REDRAW = 0,
    CANVAS_CMD_UNDO = 1,
    CANVAS_CMD_REDO = 2,
    CANVAS_CMD_COPY = 3,
    CANVAS_CMD_PASTE = 4,
    CANVAS_CMD_PASTE_ARRAY = 5,
    CANVAS_CMD_ROTATE_CLONE = 6,
    CANVAS_CMD_CLOSE_CURVES = 7,
    CANVAS_CMD_GUIDE_LINE = 8,
    CANVAS_CMD_PARALLEL = 9,
    CANVAS_CMD_PARALLEL_EX = 10,
    CANVAS_CMD_LINK_CURVES = 11,
    CANVAS_CMD_WELD = 12,
    CANVAS_CMD_CLIP = 13,
    CANVAS_CMD_INTERSECT = 14,
    CANVAS_CMD_BRIDGE = 15,
    CANVAS_CMD_DELETE = 16,
    CANVAS_CMD_SELECT_ALL = 17,
    CANVAS_CMD_SELECT_INVERT = 18,
    CANVAS_CMD_SELECT_UNCLOSED = 19,
    CANVAS_CMD_SELECT_OVERLAP = 20,
    CANVAS_CMD_RESERVED_21 = 21,
    CANVAS_CMD_ALIGN_LEFT = 22,
    CANVAS_CMD_ALIGN_RIGHT = 23,
    CANVAS_CMD_ALIGN_TOP = 24,
    CANVAS_CMD_ALIGN_BOTTOM = 25,
    CANVAS_CMD_ALIGN_HORZ = 26,
    CANVAS_CMD_ALIGN_VERT = 27,
    CANVAS_CMD_SAME_WIDTH = 28,
    CANVAS_CMD_SAME_HEIGHT = 29,
    CANVAS_CMD_SAME_SIZE = 30,
    CANVAS_CMD_SAME_DIS_HORZ = 31,  // double* gap in mm
    CANVAS_CMD_SAME_DIS_VERT = 32,  // double* gap in mm
    CANVAS_CMD_ROTATE = 33,         // int* degrees
    CANVAS_CMD_ROTATE_LEFT = 34,
    CANVAS_CMD_ROTATE_RIGHT = 35,
    CANVAS_CMD_MIRROR_HORZ = 36,
    CANVAS_CMD_MIRROR_VERT = 37,
    CANVAS_CMD_ZOOM_IN = 38,
    CANVAS_CMD_ZOOM_OUT = 39,
    CANVAS_CMD_ZOOM_ACTUAL = 40,
    CANVAS_CMD_FIT_CANVAS_WIDTH = 41,
    CANVAS_CMD_FIT_CANVAS_HEIGHT = 42,
    CANVAS_CMD_FIT_CANVAS = 43,
    CANVAS_CMD_FIT_SHAPES_WIDTH = 44,
    CANVAS_CMD_FIT_SHAPES_HEIGHT = 45,
    CANVAS_CMD_FIT_SHAPES = 46,
    CANVAS_CMD_CENTER_VIEW = 47,
    CANVAS_CMD_LOCK = 48,
    CANVAS_CMD_UNLOCK = 49,
    CANVAS_CMD_MOVE_FIRST = 50,
    CANVAS_CMD_MOVE_PREV = 51,
    CANVAS_CMD_MOVE_NEXT = 52,
    CANVAS_CMD_MOVE_LAST = 53,
    CANVAS_CMD_REVERSE = 54,
    CANVAS_CMD_MOVETO_TOP_LEFT = 55,
    CANVAS_CMD_MOVETO_TOP_RIGHT = 56,
    CANVAS_CMD_MOVETO_BOTTOM_LEFT = 57,
    CANVAS_CMD_MOVETO_BOTTOM_RIGHT = 58,
    CANVAS_CMD_MOVETO_CENTER_HORZ = 59,
    CANVAS_CMD_MOVETO_CENTER_VERT = 60,
    CANVAS_CMD_PRINT = 61,
    CANVAS_CMD_IMAGE_PROPERTY = 62,
    CANVAS_CMD_TEXT_PROPERTY = 63,
    CANVAS_CMD_CANVAS_INFO = 64,
    CANVAS_CMD_ACTIVATE = 65,
    CANVAS_CMD_IMAGE_REVERSE = 66,
    CANVAS_CMD_IMAGE_DOTS = 67,
    CANVAS_CMD_IMAGE_CROP = 68,
    CANVAS_CMD_IMAGE_EDIT = 69,
    CANVAS_CMD_IMAGE_OUTLINE = 70,
    CANVAS_CMD_MOVE_BY = 71,     // float[2] {dx, dy} mm
    CANVAS_CMD_SET_WIDTH = 72,   // double* mm
    CANVAS_CMD_SET_HEIGHT = 73,  // double* mm
    CANVAS_CMD_RESERVED_74 = 74,
    CANVAS_CMD_RESERVED_75 = 75,
    CANVAS_CMD_SET_LANGUAGE = 76,  // SLanguage*; does nothing
    CANVAS_CMD_SAVE = 77,          // int* in/out or null: ESAVE_RESULT
    CANVAS_CMD_SAVE_AS = 78,       // int* in/out or null: ESAVE_RESULT
    CANVAS_CMD_OPEN = 79,          // const char* path
    CANVAS_CMD_IMPORT = 80,        // const char* path
    CANVAS_CMD_ATTACH_DISTANCE = 81,
    CANVAS_CMD_OUTPUT_SIZE = 82,
    CANVAS_CMD_SET_COLOR = 83,  // int* COLORREF
    CANVAS_CMD_SET_LAYER = 84,  // int* palette index 0-20
    CANVAS_CMD_PATH_ORDER = 85,
    CANVAS_CMD_SETTINGS = 86,
    CANVAS_CMD_SIMULATE = 87,
    CANVAS_CMD_EXPORT_PLT = 88,
    CANVAS_CMD_EXPORT_DXF = 89,
    CANVAS_CMD_EXPORT_TO_GALLERY = 90,
    CANVAS_CMD_TEXT_EFFECT = 91,
    CANVAS_CMD_MAKE_BOX = 92,
    CANVAS_CMD_GROUP = 93,
    CANVAS_CMD_UNGROUP = 94,
    CANVAS_CMD_GET_SELECTED_RECT = 95,   // RectF* out {x, y, width, height} mm
    CANVAS_CMD_GET_SELECTED_COUNT = 96,  // int* out
    CANVAS_CMD_GET_COUNT = 97,           // int* out
    CANVAS_CMD_GET_PATH = 98,            // char[260] out
    CANVAS_CMD_GET_TOOL = 99,            // int* out
    CANVAS_CMD_GET_ZOOM = 100,           // int* out: integer part of 100 / zoom
    CANVAS_CMD_GET_KEEP_RATIO = 101,     // int* out
    CANVAS_CMD_GET_ATTACH_SHAPE = 102,   // int* out
    CANVAS_CMD_GET_ATTACH_LINE = 103,    // int* out
    CANVAS_CMD_GET_ATTACH_GRID = 104,    // int* out
    CANVAS_CMD_GET_SHOW_PATH = 105,      // int* out
    CANVAS_CMD_GET_ORDER_MAN = 106,      // int* out
    CANVAS_CMD_GET_SHOW_GRID = 107,      // int* out
    CANVAS_CMD_SET_TOOL = 108,           // int* ETOOL_TYPE
    CANVAS_CMD_SET_ZOOM = 109,           // int* percent
    CANVAS_CMD_SET_KEEP_RATIO = 110,     // int*
    CANVAS_CMD_SET_ATTACH_SHAPE = 111,   // int*
    CANVAS_CMD_SET_ATTACH_LINE = 112,    // int*
    CANVAS_CMD_SET_ATTACH_GRID = 113,    // int*
    CANVAS_CMD_SET_SHOW_PATH = 114,      // int*
    CANVAS_CMD_SET_ORDER_MAN = 115,      // int*
    CANVAS_CMD_SET_SHOW_GRID = 116,      // int*
    CANVAS_CMD_SET_POLYGON_SIDES = 117,  // int*
    CANVAS_CMD_SET_CORNER_RADIUS = 118,  // double* mm
    CANVAS_CMD_ON_TIMER = 119,           // int* timer id
    CANVAS_CMD_INIT_AUTO_BACKUP = 120,
    // int* out: 1 when a layer's settings or the layer order changed in the layer panel since
    // the document was made, opened or saved (such changes leave no undo step), else 0.
    CANVAS_CMD_GET_LAYERS_CHANGED = 121,
    CANVAS_CMD_RESTORE = 122,  // SRestoredDoc* (its result out)
};
constexpr int kCanvasCommandCount = 123;

// What CANVAS_CMD_SAVE and CANVAS_CMD_SAVE_AS did: the project file was written (the document's
// path is that file and its history starts there), the save dialog was cancelled, the file could
// not be written (the canvas has shown its failure message, the file and why; path and history
// are kept), or the file is being written on a worker. The last only when the caller set its int
// to SAVE_RESULT_WRITING before the command: the window goes on at once, and the view hears
// NOTICE_SAVED once the file is written (a failure shows its message as above). With any other
// value the command returns when the file is written.
enum ESAVE_RESULT : int {
    SAVE_RESULT_CANCELLED = 0,
    SAVE_RESULT_SAVED = 1,
    SAVE_RESULT_FAILED = 2,
    SAVE_RESULT_WRITING = 3,
};

// A document kept by the auto-backup of an earlier run, as the restore offer hands it to the
// host (NOTICE_RESTORE_FILES) and the host to a document (CANVAS_CMD_RESTORE). The document
// goes on as the one the backup was made of: saving writes to its path (the save-as dialog when
// it has none), and the backup is deleted once it is saved or closed unsaved.
struct SRestoredDoc {
    std::string backup;  // the backup's project file
    std::string path;    // the project file the document was saved as; empty when it had none
    std::string name;    // the document's name (what its tab showed)
    int result = 0;      // out of CANVAS_CMD_RESTORE: 1 when the backup was read into the document
};

// The WM_CANVAS_NOTIFY code after the ECANVAS_NOTICE ones, to the host: the restore offer's
// documents, lParam a std::vector<SRestoredDoc>*; each becomes a document of its own.
constexpr int NOTICE_RESTORE_FILES = NOTICE_OPEN_FILES + 1;
// The shell and the plug-ins pass these codes as plain numbers.
static_assert(CANVAS_CMD_GET_SELECTED_RECT == 95 && CANVAS_CMD_SET_TOOL == 108 &&
              CANVAS_CMD_INIT_AUTO_BACKUP == 120 && CANVAS_CMD_GET_LAYERS_CHANGED == 121);
static_assert(kCanvasCommandCount == 123 && CANVAS_CMD_RESTORE == kCanvasCommandCount - 1);

// Global commands: the StaticCommand export (code, data). Codes above 21 do nothing.
enum ESTATIC_CMD : int {
    STATIC_CMD_SET_LANGUAGE = 0,          // SLanguage*
    STATIC_CMD_CREATE_LAYER_PANEL = 1,    // SPanelCreate*
    STATIC_CMD_CREATE_DEVICE_PANEL = 2,   // SPanelCreate*
    STATIC_CMD_CREATE_GALLERY_PANEL = 3,  // SPanelCreate*
    STATIC_CMD_FACTORY_DIALOG = 4,
    STATIC_CMD_USER_DIALOG = 5,
    STATIC_CMD_GET_ZERO = 6,  // int* out: 0
    STATIC_CMD_RESERVED = 7,
    STATIC_CMD_CONNECTION_DIALOG = 8,
    STATIC_CMD_GET_RULER_UNIT = 9,   // int* out
    STATIC_CMD_SET_RULER_UNIT = 10,  // int* in: 1 millimetres, 0 inches
    STATIC_CMD_GET_SHOW_RULER = 11,  // int* out
    STATIC_CMD_SET_SHOW_RULER = 12,  // int* in
    STATIC_CMD_DEVICE_STARTUP = 13,
    STATIC_CMD_INIT_MAINTENANCE = 14,
    STATIC_CMD_SET_OBJECT_XY = 15,  // int* in: 0-8
    STATIC_CMD_GET_OBJECT_XY = 16,  // int* out
    STATIC_CMD_SET_GAP_WIDTH = 17,  // double* in, mm
    STATIC_CMD_DEVICE_UFILE = 18,
    STATIC_CMD_DEVICE_DOC = 19,
    STATIC_CMD_MERGE_SETUP_LIBRARY = 20,
    STATIC_CMD_AUTO_RESTORE = 21,
};
constexpr int kStaticCommandCount = 22;
static_assert(kStaticCommandCount == 22 && STATIC_CMD_AUTO_RESTORE == kStaticCommandCount - 1);

// Drawing tools (CANVAS_CMD_SET_TOOL, CANVAS_CMD_GET_TOOL).
enum ETOOL_TYPE : int {
    TOOL_TYPE_SELECT = 0,
    TOOL_TYPE_MOVE = 1,
    TOOL_TYPE_TEXT = 2,
    TOOL_TYPE_RECT = 3,
    TOOL_TYPE_ELLIPSE = 4,
    TOOL_TYPE_ROUND_RECT = 5,
    TOOL_TYPE_LINE = 6,
    TOOL_TYPE_ISOGON = 7,
    TOOL_TYPE_BEZIER = 8,
    TOOL_TYPE_MEASURE = 9,
    TOOL_TYPE_ORDER = 10,
    TOOL_TYPE_DRAG = 11,  // the gallery's drag tool; never made by CANVAS_CMD_SET_TOOL
    TOOL_TYPE_ROTATE = 12,
    TOOL_TYPE_GAP = 13,
    TOOL_TYPE_ERASER = 14,
    TOOL_TYPE_ROUND_CORNER = 15,
    TOOL_TYPE_CONNECT = 16,
    TOOL_TYPE_EDIT_NODE = 17,
};
static_assert(TOOL_TYPE_EDIT_NODE == 17);

// Data of STATIC_CMD_CREATE_*_PANEL. Windows are the Qt layer's QWidget* seen as HWND.
struct SPanelCreate {
    HWND pParent;  // in: the window that will hold the panel
    HWND pWnd;     // out (null on entry): the panel the plug-in created
    int nVariant;  // in: edition variant, passed through
};
static_assert(offsetof(SPanelCreate, pWnd) > offsetof(SPanelCreate, pParent));

// One open drawing. Slot order is binding (SheetHost calls through this vtable).
class CCanvasApi {
public:
    virtual ~CCanvasApi() = default;  // 0
    // The view that shows this document; it must outlive the document or be replaced first.
    virtual void SetWnd(ICanvasView* view) = 0;  // 1
    // kind: EMOUSE_EVENT; x, y: client pixels of the view.
    virtual void OnMouse(int kind, UINT flags, int x, int y) = 0;      // 2
    virtual void OnVScroll(UINT code, UINT pos, void* scrollBar) = 0;  // 3
    virtual void OnHScroll(UINT code, UINT pos, void* scrollBar) = 0;  // 4
    // x, y: screen pixels. Returns 0 without a view, else 1.
    virtual BOOL OnMouseWheel(UINT flags, short delta, int x, int y) = 0;  // 5
    virtual void ScrollView(BOOL horizontal, UINT type, int pos) = 0;      // 6
    virtual int OnKeyDown(UINT key, UINT repeat, UINT flags) = 0;          // 7
    virtual int OnKeyUp(UINT key, UINT repeat, UINT flags) = 0;            // 8
    // id: ECANVAS_CMD; ids without an action and ids above 122 do nothing.
    virtual void ExecCommand(int cmd, void* data) = 0;  // 9
    virtual BOOL IsCommandEnabled(int cmd) = 0;         // 10
    // The document's name (UTF-8), "Untitled" for a new one.
    virtual std::string GetName() = 0;                  // 11
    virtual void SetName(const std::string& name) = 0;  // 12
};

// The module's exports (C linkage), called by SheetHost.
// Init: host is the main window's notice target (receives NOTICE_CONNECTION, NOTICE_OPEN_FILES
// and NOTICE_RESTORE_FILES), notifyMsg the id of WM_CANVAS_NOTIFY. Exit: settings written,
// plug-ins unloaded. Both return 0; callers ignore the result.
using CanvasInitFn = int (*)(vl::INoticeTarget* host, UINT notifyMsg);
using CanvasExitFn = int (*)();
using CanvasStaticCommandFn = void (*)(int code, void* data);
using CanvasPreTranslateFn = BOOL (*)(MSG* msg);
using CanvasNewInterfaceFn = void* (*)();          // a new CCanvasApi*
using CanvasReleaseInterfaceFn = void (*)(void*);  // null: nothing

// Numbers shared by several libraries of the suite. The values are binding: they cross library
// boundaries, stored files and the shell's command tables.
#pragma once

// Shape kinds, from CShape::GetShapeType.
enum ESHAPE_TYPE : int {
    SHAPE_TYPE_IMAGE = 0,
    SHAPE_TYPE_VECTOR = 1,
    SHAPE_TYPE_TEXT = 2,
    SHAPE_TYPE_GROUP = 3,
};

// Mouse event kinds passed from a view to its canvas.
enum EMOUSE_EVENT : int {
    MOUSE_LBUTTON_DOWN = 0,
    MOUSE_LBUTTON_UP = 1,
    MOUSE_LBUTTON_DBLCLK = 2,
    MOUSE_MOVE = 3,
    MOUSE_RBUTTON_DOWN = 4,
    MOUSE_RBUTTON_UP = 5,
    MOUSE_OTHER_EVENT = 6,  // never sent by the shell
};

// Message id of the canvas notices (given to the canvas's Init by the shell).
constexpr unsigned WM_CANVAS_NOTIFY = 1324;

// Codes of WM_CANVAS_NOTIFY (wParam); 0-4, 6, 8 and 9 go to the document's view, 5 and 7 to the
// host.
enum ECANVAS_NOTICE : int {
    NOTICE_GET_DOC_NAME = 0,       // lParam: char[64], out: the document title
    NOTICE_SELECTION_CHANGED = 1,  // posted
    NOTICE_DOC_CHANGED = 2,        // posted
    NOTICE_SHAPE_RECT = 3,         // lParam: RectF* in mm of the shape being drawn or moved
    NOTICE_CURSOR_POS = 4,         // lParam: PointF* cursor in mm
    NOTICE_CONNECTION = 5,         // lParam: link kind + 10 x connected
    NOTICE_NAME_CHANGED = 6,
    NOTICE_OPEN_FILES = 7,  // lParam: const std::vector<std::string>* of paths
    // lParam: const char*, UTF-8: why a command changed nothing, for the status bar
    NOTICE_STATUS_TEXT = 8,
    // sent: a save that went on on a worker wrote the project file; it is the document's path
    NOTICE_SAVED = 9,
};

// File types by extension, shared by the canvas and Reader.
enum EFILE_TYPE : int {
    FILE_TYPE_NONE = 0,
    FILE_TYPE_VLP = 1,
    FILE_TYPE_BMP = 2,
    FILE_TYPE_JPG = 3,
    FILE_TYPE_TIF = 4,
    FILE_TYPE_PNG = 5,
    FILE_TYPE_PDF = 6,
    FILE_TYPE_PLT = 7,
    FILE_TYPE_DST = 8,
    FILE_TYPE_DSB = 9,
    FILE_TYPE_PRM = 10,
    FILE_TYPE_DXF = 11,
    FILE_TYPE_AI = 12,
    FILE_TYPE_SVG = 13,
    FILE_TYPE_XLS = 14,
    FILE_TYPE_XLSX = 15,
};

// Results of the controller driver (also shown by FaultBook).
enum EDRIVER_CODE : int {
    DRIVER_OK = 0,
    DRIVER_ERR_CONNECT = 1001,
    DRIVER_ERR_READ = 1002,
    DRIVER_ERR_SET = 1003,
    DRIVER_ERR_RUNNING = 1004,
    DRIVER_ERR_FAILED = 1005,  // also what callers report when no driver is loaded
    DRIVER_ERR_BOX_OUT_OF_PLATFORM = 1006,
    DRIVER_ERR_JOB_FILE = 1007,
    DRIVER_ONLINE = 1008,
    DRIVER_ERR_PARAM_NOT_UPLOADED = 1009,
    DRIVER_ERR_STATUS = 1010,
};

// Controller link kinds.
enum ELINK_TYPE : int {
    LINK_SERIAL_PORT = 0,  // serial port by number
    LINK_NETWORK = 1,      // network address
    LINK_SERIAL_AUTO = 2,  // the serial port MotionKit finds itself
};

// The canvas's long-task numbers (BusyRunner task flag).
enum EBUSY_TASK : int {
    BUSY_TASK_IMPORT_FILES = 0,
    BUSY_TASK_DOWNLOAD = 1,
    BUSY_TASK_DOWNLOAD_SELECTED = 2,
    BUSY_TASK_CALC_WORK_TIME = 3,
    BUSY_TASK_SAVE_UFILE = 4,
    BUSY_TASK_IMAGE_DOT = 5,
    // Tasks of this system's own, numbered apart from the ones above, which every peer knows
    // (6 to 99 name no task: their progress text is empty).
    BUSY_TASK_SIMULATION = 100,  // the chains of the simulation window
    BUSY_TASK_SAVE_PROJECT = 101,
};

// Drawing unit the DXF readers assume (factor 1, 10, 25.4).
enum EIMPORT_UNIT_TYPE : int {
    IMPORT_UNIT_MM = 0,
    IMPORT_UNIT_CM = 1,
    IMPORT_UNIT_INCH = 2,
};

// Log levels of the Log component.
enum ELOG_LEVEL : int {
    LOG_INFO = 1,
    LOG_WARNING = 2,
    LOG_ERROR = 3,
};

// Start-point rule shared by CutOrder and StrokeChain.
enum ESTART_POINT_TYPE : int {
    START_POINT_CUT = 0,
    START_POINT_MIN_SPACE = 1,
    START_POINT_CROSS = 2,
};

// Command ids of the shell's elements (ribbon, toolbar buttons, context menu, accelerators, status
// bar) and of the ids it answers without an element. Every id the shell handles has one row in
// the command table (CommandTable.cpp); its text keys in the language files carry the id's name.
#pragma once

namespace shell {

// Tools.
constexpr int ID_MODE_SELECT = 32829;
// Ids are neither sorted nor contiguous (ID_MODE_LINE's 33077 falls between 32833 and 33187), so
// each is matched by its own name; only the colour, recent and language blocks are used as ranges.
constexpr int ID_MODE_RECT = 32831;
constexpr int ID_MODE_ELLIPSE = 32832;
constexpr int ID_MODE_TEXT = 32833;
constexpr int ID_MODE_LINE = 33077;
constexpr int ID_MODE_MEASURE = 33187;
constexpr int ID_MODE_ROTATE = 33255;
constexpr int ID_MODE_ROUND_RECT = 33261;
constexpr int ID_MODE_ISOGON = 33264;
constexpr int ID_MODE_BEZIER = 33265;
constexpr int ID_MODE_CUT = 33266;
constexpr int ID_MODE_ERASE = 33267;
constexpr int ID_MODE_FILLET = 33268;
constexpr int IDC_BTN_EDIT_NODE = 33281;

// Editing.
constexpr int IDC_BTN_UNDO = 33142;
constexpr int IDC_BTN_REDO = 33143;
constexpr int IDC_EDIT_COPY = 32907;
constexpr int IDC_EDIT_PASTE = 32908;
constexpr int IDC_EDIT_CUT = 32870;     // Ctrl+X: copy, then delete
constexpr int IDC_EDIT_ITALIC = 32868;  // accelerator only; no handler
constexpr int IDC_EDIT_DELETE = 32839;
constexpr int IDC_EDIT_SELECT_ALL = 33156;
constexpr int IDC_EDIT_LOCK = 33283;
constexpr int IDC_EDIT_UNLOCK = 33285;
constexpr int IDC_EDIT_GROUP = 33109;
constexpr int IDC_EDIT_UNGROUP = 33110;
constexpr int IDC_BTN_CLONE = 33152;
constexpr int IDC_BTN_ROTATE_CLONE = 33277;
constexpr int IDC_BTN_VECTOR_CLOSE = 33233;
constexpr int IDC_BTN_VECTOR_GUIDE_LINE = 33241;
constexpr int IDC_BTN_VECTOR_PARALLEL = 33239;
constexpr int IDC_BTN_VECTOR_PARALLEL_EX = 33263;
constexpr int IDC_BTN_VECTOR_WELD = 33236;
constexpr int IDC_BTN_VECTOR_CLIP = 33237;
constexpr int IDC_BTN_VECTOR_INTERSECTION = 33276;
constexpr int IDC_BTN_VECTOR_BRIDGE = 33260;
constexpr int IDC_BTN_IMAGE_OUTLINE = 33225;
constexpr int ID_SELECT_ALL = 32841;
constexpr int ID_SELECT_INVERT = 33158;
// ID_SELECT_INVERT_2 has a value apart from ID_SELECT_INVERT; since every handled id has one row,
// each paired id (the _2 file ids as well) needs a row of its own.
constexpr int ID_SELECT_INVERT_2 = 32840;
constexpr int ID_SELECT_UNCLOSED = 33190;
constexpr int ID_SELECT_OVERLAP = 33192;

// Arranging the selection.
constexpr int ID_ALIGN_LEFT = 32854;
constexpr int ID_ALIGN_RIGHT = 32855;
constexpr int ID_ALIGN_TOP = 32856;
constexpr int ID_ALIGN_BOTTOM = 32857;
constexpr int ID_ALIGN_HORZ = 32858;
constexpr int ID_ALIGN_VERT = 32859;
constexpr int ID_SAME_WIDTH = 32845;
constexpr int ID_SAME_HEIGHT = 32846;
constexpr int ID_SAME_SIZE = 32847;
constexpr int ID_DISTRIBUTE_HORZ = 32860;
constexpr int ID_DISTRIBUTE_VERT = 32861;
constexpr int ID_EDIT_GAP_HORZ = 32862;  // the gap edits
// Each gap box belongs to a distribution through the op2 of the distribution's row: RunDistribute
// reads the box (gap 0 when it is missing), and InitGapEdits refills both texts from the
// remembered gaps only when the ribbon has them.
constexpr int ID_EDIT_GAP_VERT = 32863;
constexpr int IDC_BTN_ROTATE = 32850;
constexpr int ID_EDIT_ANGLE = 32853;  // the angle edit
constexpr int ID_ROTATE_LEFT = 32848;
constexpr int ID_ROTATE_RIGHT = 32849;
constexpr int IDC_BTN_MIRROR_HORZ = 32851;
constexpr int IDC_BTN_MIRROR_VERT = 32852;
constexpr int ID_EDIT_POS_X = 32873;  // the position, size and scale edits
constexpr int ID_EDIT_POS_Y = 32874;
constexpr int ID_EDIT_WIDTH = 32875;
constexpr int ID_EDIT_HEIGHT = 32876;
// The scale boxes sit at 33248 and 33249, far from the other four boxes at 32873-32876; they hold
// a percent rather than a length.
constexpr int ID_EDIT_SCALE_WIDTH = 33248;
constexpr int ID_EDIT_SCALE_HEIGHT = 33249;
constexpr int IDC_BTN_LOCK_WH = 33217;
constexpr int ID_KEEP_RATIO = 32982;
constexpr int IDC_BTN_MOVE_FIRST = 32864;
constexpr int IDC_BTN_MOVE_PREV = 32865;
constexpr int IDC_BTN_MOVE_NEXT = 32866;
constexpr int IDC_BTN_MOVE_LAST = 32867;
constexpr int IDC_BTN_REVERSE = 33228;
// There is no 33009 between TOP_LEFT and TOP_RIGHT, and the centre moves lie at 33059 and 33060,
// so the six moves form no range.
constexpr int ID_MOVETO_TOP_LEFT = 33008;
constexpr int ID_MOVETO_TOP_RIGHT = 33010;
constexpr int ID_MOVETO_BOTTOM_LEFT = 33011;
constexpr int ID_MOVETO_BOTTOM_RIGHT = 33012;
constexpr int ID_MOVETO_CENTER_HORZ = 33059;
constexpr int ID_MOVETO_CENTER_VERT = 33060;

// Images, objects and output.
constexpr int IDC_BTN_IMAGE_REVERSE = 33218;
constexpr int IDC_BTN_IMAGE_DOTS = 33221;
constexpr int IDC_BTN_IMAGE_CROP = 33222;
constexpr int ID_IMAGE_EDIT = 33226;
constexpr int ID_TEXT_PROPERTY = 32920;
constexpr int ID_IMAGE_PROPERTY = 32922;
constexpr int ID_CANVAS_INFO = 32914;
constexpr int ID_OUTPUT_SIZE = 33138;
constexpr int ID_ATTACH_LINE_DIST = 33136;
constexpr int IDC_BTN_PATH = 33214;
constexpr int ID_SIMULATE = 33231;
constexpr int IDC_BTN_EXPORT_PLT = 33234;
constexpr int ID_EXPORT_DXF = 33271;
constexpr int IDC_BTN_EXPORT_TO_GALLERY = 33253;
constexpr int ID_FILE_PRINT_2 = 32869;
constexpr int IDC_BTN_PRINT = 33247;
constexpr int ID_FILE_PRINT_DIRECT = 57608;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;
// The print preview's own commands: print what it shows, close it.
constexpr int AFX_ID_PREVIEW_PRINT = 58116;
constexpr int AFX_ID_PREVIEW_CLOSE = 58112;
constexpr int IDC_BTN_TEXT_EFFECT = 33094;
constexpr int IDC_BTN_JOINER_KIT = 33258;
constexpr int IDC_BTN_ZOOMIN = 32842;
constexpr int IDC_BTN_ZOOMOUT = 32843;
constexpr int ID_VIEW_FIT_CANVAS = 32844;
constexpr int ID_ZOOM_100 = 32880;
constexpr int ID_ZOOM_50 = 32775;
constexpr int ID_CHECK_VIEW_SHOW_GRID = 33083;
constexpr int ID_CHECK_ATTACH_GRID = 33084;
constexpr int ID_CHECK_ATTACH_LINE = 33085;
constexpr int ID_CHECK_ATTACH_SHAPE = 33088;
constexpr int ID_SHOW_PATH = 33220;
constexpr int ID_ORDER_MANUAL = 33254;
constexpr int ID_VIEW_RULER = 32888;
constexpr int IDC_BTN_UNIT_INCH = 32965;
constexpr int IDC_BTN_UNIT_MM = 32966;
constexpr int ID_SETTINGS = 32779;
// ID_FILE_PRINT with its setup, direct and preview ids takes 57606-57609, beside the file ids at
// 57600-57604 and the panes at 57680/57681, while ID_FILE_PRINT_2 and IDC_BTN_PRINT are ordinary
// ids of the 32xxx-33xxx blocks.
constexpr int ID_FILE_PRINT = 57607;

// Colours.
constexpr int ID_COLOR_FIRST = 33193;  // 33193-33212: colour indexes 0-19
// An id from FIRST to LAST gives the colour index id - ID_COLOR_FIRST: 33200 gives 7. Its
// neighbours here are ID_SELECT_OVERLAP at 33192 and IDC_BTN_PATH at 33214, so only 33213 is free
// to widen it.
constexpr int ID_COLOR_LAST = 33212;
// ID_COLOR_MORE lies outside 33193-33212, so the range test never takes it for a colour.
constexpr int ID_COLOR_MORE = 33278;
constexpr int IDC_LAYER_PALETTE = 33245;  // the ribbon's layer palette

// Files.
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_NEW_2 = 33099;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_SAVE_2 = 33100;
constexpr int ID_FILE_SAVE_AS = 57604;
constexpr int ID_FILE_PRINT_SETUP = 57606;
constexpr int IDC_BTN_OPEN = 33139;  // the import dialog

// Drop-down elements of the ribbon (no action of their own).
constexpr int IDC_BTN_IMAGE = 33223;
constexpr int IDC_BTN_ADV = 33251;
constexpr int IDC_BTN_FILE = 33246;
constexpr int ID_FILE_RECENT = 33252;
constexpr int IDC_BTN_HELP = 33269;

// Main frame.
constexpr int IDC_BTN_FACTORY = 33215;
constexpr int IDC_BTN_USER = 33216;
constexpr int IDC_BTN_DEVICE_DOC = 33275;
constexpr int IDC_BTN_DEVICE_UFILE = 33273;
constexpr int IDC_BTN_OBJECT_XY = 33250;
constexpr int ID_APP_HIDE = 33025;
constexpr int ID_APP_MAX = 33230;
constexpr int ID_APP_EXIT = 33130;
constexpr int IDC_BTN_TOOLBAR_EX = 33280;
constexpr int IDC_BTN_GALLERY = 33232;
constexpr int ID_VIEW_COLOR_BAR = 33244;
constexpr int ID_WINDOW_MANAGER = 131;
// The recent-file ids span 2270 to 2290, far below every other block; no other id here falls in
// that span.
constexpr int ID_RECENT_FIRST = 2270;
constexpr int ID_RECENT_LAST = 2290;
// The status bar's pane ids are small numbers, like ID_WINDOW_MANAGER, kept apart from the command
// blocks.
constexpr int ID_STATUS_CONNECT_MGR = 121;
constexpr int ID_STATUS_CONNECTION = 122;
constexpr int ID_STATUS_XY = 132;
constexpr int ID_STATUS_SPARE = 133;
constexpr int ID_NEXT_PANE = 57680;
constexpr int ID_PREV_PANE = 57681;
constexpr int IDC_HELP_DOC = 32892;
constexpr int IDC_HELP_ONLINE = 32893;
constexpr int IDC_HELP_CONTRACT = 32894;
constexpr int IDC_HELP_ABOUT = 32776;
constexpr int ID_HELP_MENU = 57664;
constexpr int IDC_BTN_LINK1 = 33238;  // forum
constexpr int IDC_BTN_LINK2 = 33240;  // tutorial site
constexpr int IDC_BTN_LINK3 = 33259;  // shop
constexpr int IDC_BTN_SKEY = 33270;
// Language items: id - ID_LANGUAGE_FIRST is the index in the language list.
constexpr int ID_LANGUAGE_FIRST = 33119;
// Example: 33122 - 33119 gives index 3. The next value taken here is ID_APP_EXIT's 33130, so the
// range can grow by two ids.
constexpr int ID_LANGUAGE_LAST = 33127;

}  // namespace shell

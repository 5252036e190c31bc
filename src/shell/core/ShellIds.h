// Command ids of the shell's elements (toolbar buttons, context menu, accelerators, status bar)
// and of the ids it answers without an element. The values are binding: the language files,
// the ribbon and the canvas's tables use the same numbers.
#pragma once

namespace shell {

// Tools.
constexpr int ID_MODE_SELECT = 32829;
constexpr int ID_MODE_RECT = 32831;
constexpr int ID_MODE_ELLIPSE = 32832;
constexpr int ID_MODE_TEXT = 32833;
constexpr int ID_MODE_REMARKS = 32834;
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
constexpr int IDC_EDIT_CUT = 32870;     // accelerator only; no handler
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
constexpr int IDC_BTN_VECTOR_PARALLEL_EX = 33263;
constexpr int IDC_BTN_VECTOR_WELD = 33236;
constexpr int IDC_BTN_VECTOR_CLIP = 33237;
constexpr int IDC_BTN_VECTOR_INTERSECTION = 33276;
constexpr int IDC_BTN_VECTOR_BRIDGE = 33260;
constexpr int IDC_BTN_IMAGE_OUTLINE = 33225;
constexpr int IDC_BTN_TEXT_EFFECT = 33094;
constexpr int IDC_BTN_JOINER_KIT = 33258;
constexpr int IDC_BTN_ZOOMIN = 32842;
constexpr int IDC_BTN_ZOOMOUT = 32843;
constexpr int ID_VIEW_FIT_CANVAS = 32844;
constexpr int ID_CHECK_VIEW_SHOW_GRID = 33083;
constexpr int ID_SETTINGS = 32779;
constexpr int ID_FILE_PRINT = 57607;

// Colours.
constexpr int ID_COLOR_FIRST = 33193;  // 33193-33212: colour indexes 0-19
constexpr int ID_COLOR_LAST = 33212;
constexpr int ID_COLOR_MORE = 33278;

// Files.
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_NEW_2 = 33099;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_SAVE_2 = 33100;
constexpr int ID_FILE_SAVE_AS = 57604;
constexpr int ID_FILE_PRINT_SETUP = 57606;
constexpr int IDC_BTN_OPEN = 33139;  // the import dialog

// Main frame.
constexpr int ID_APP_HIDE = 33025;
constexpr int ID_APP_MAX = 33230;
constexpr int ID_APP_EXIT = 33130;
constexpr int IDC_BTN_TOOLBAR_EX = 33280;
constexpr int IDC_BTN_GALLERY = 33232;
constexpr int ID_VIEW_COLOR_BAR = 33244;
constexpr int ID_WINDOW_MANAGER = 131;
constexpr int ID_RECENT_FIRST = 2270;
constexpr int ID_RECENT_LAST = 2290;
constexpr int ID_STATUS_CONNECT_MGR = 121;
constexpr int ID_STATUS_CONNECTION = 122;
constexpr int ID_STATUS_XY = 132;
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

}  // namespace shell

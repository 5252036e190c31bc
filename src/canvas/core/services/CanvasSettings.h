// The canvas component's settings files: "cfg.ini" (section APP_CFG, view and snapping options)
// and "Data/tmpParam.ini" (remembered dialog and job values) in the program folder. Every helper
// builds its path anew and every write reaches the file at once (other deliverables read and
// write the same files). Lengths are stored as whole thousandths of a millimetre.
#pragma once

#include <string>
#include <string_view>

#include "interfaces/ParamRecords.h"
#include "platform/SettingsTable.h"

namespace canvas {

constexpr const char* kAppCfg = "APP_CFG";
constexpr const char* kKeyShowPath = "KEY_SHOW_PATH";
constexpr const char* kKeyOrderMan = "KEY_ORDER_MAN";
constexpr const char* kKeyRulerUnit = "KEY_RULER_UNIT";
constexpr const char* kKeyShowRuler = "KEY_SHOW_RULER";
constexpr const char* kKeyKeepRatio = "KEY_KEEP_RATIO";
constexpr const char* kKeyAttachDist = "KEY_ATTACH_DIST";
constexpr const char* kKeyAttachLine = "KEY_ATTACH_LINE";
constexpr const char* kKeyAttachShape = "KEY_ATTACH_SHAPE";
constexpr const char* kKeyAttachGrid = "KEY_ATTACH_GRID";
constexpr const char* kKeyShowGrid = "KEY_SHOW_GRID";
constexpr const char* kKeyEnableRotateSweep = "KEY_ENABLE_ROTATE_SWP";

std::string GetCfgIniPath();    // <program folder>cfg.ini
std::string GetTmpParamPath();  // <program folder>Data/tmpParam.ini

// cfg.ini's APP_CFG as the place of a settings table (SettingsTable.h).
vl::settings::CPlace CfgSection();
// [APP_CFG] key as an integer, def when missing.
int ReadCfgInt(std::string_view key, int def);
// Writers of single APP_CFG keys ("%d").
void WriteCfgInt(std::string_view key, int value);
inline void WriteShowPath(int v) {
    WriteCfgInt(kKeyShowPath, v);
}
inline void WriteOrderMan(int v) {
    WriteCfgInt(kKeyOrderMan, v);
}
inline void WriteRulerUnit(int v) {
    WriteCfgInt(kKeyRulerUnit, v);
}
inline void WriteShowRuler(int v) {
    WriteCfgInt(kKeyShowRuler, v);
}
inline void WriteKeepRatio(int v) {
    WriteCfgInt(kKeyKeepRatio, v);
}
inline void WriteAttachLine(int v) {
    WriteCfgInt(kKeyAttachLine, v);
}
inline void WriteAttachShape(int v) {
    WriteCfgInt(kKeyAttachShape, v);
}
inline void WriteAttachGrid(int v) {
    WriteCfgInt(kKeyAttachGrid, v);
}
inline void WriteShowGrid(int v) {
    WriteCfgInt(kKeyShowGrid, v);
}
// Stored as thousandths, rounded to nearest (0.25 -> 250; 0.0004 -> 0).
void WriteAttachDist(double mm);
// [APP_CFG] KEY_ENABLE_ROTATE_SWP, default 1 (read at each job build).
int ReadRotateSweepSetting();

// Per-document options, read by every new document.
struct SDocumentSettings {
    int keepRatio = 1;
    double attachDistance = 0.0;  // mm
    int attachLine = 1;
    int attachShape = 1;
    int attachGrid = 0;
    int showGrid = 0;
};
SDocumentSettings ReadDocumentSettings();

// The job-order options (section DLG_ORDER of Data/tmpParam.ini), in their record order.
struct SOrderParam {
    int CHECK_ORDER = 1;
    int CHECK_IN_TO_OUT = 1;
    int CHECK_BLOCK = 0;
    int BLOCK_TYPE = 0;
    double BLOCK_COUNT = 5.0;  // band height, mm
    int CHECK_START_POINT = 0;
    int START_POINT = 2;  // ESTART_POINT_TYPE
};

// The options every document shares. The module holds them (read by its Init, written by its
// Exit) and hands each open document a copy whenever one changes.
struct SSharedSettings {
    int showPath = 0;   // paths and their direction drawn
    int orderMan = 0;   // the operator orders the output by hand
    int rulerUnit = 1;  // 0 inches, else millimetres
    int showRuler = 1;
    int objectXY = 4;  // the point of the selection a typed size keeps (3 x 3, row by row)
    SOrderParam order;
    double gapWidth = 1.0;  // mm, the gap tool
    int polygonSides = 3;
    double cornerRadius = 5.0;      // mm, the round-corner tool
    COLORREF drawColor = 0x000000;  // the colour of new shapes
    SUserParam user;                // the user settings read at start-up
};

// The settings one document works with, handed to it as a value: its own options (given when it
// is made) and the shared ones (given by the module).
struct SCanvasSettings {
    SDocumentSettings document;
    SSharedSettings shared;
};

// Data/tmpParam.ini. Strings are read through a 256-byte buffer (at most 255 bytes, cut on a
// character boundary); a missing key gives "" or def.
std::string ReadTmpParamString(std::string_view section, std::string_view key);
int ReadTmpParamInt(std::string_view section, std::string_view key, int def);
void WriteTmpParamString(std::string_view section, std::string_view key, std::string_view value);
void WriteTmpParamInt(std::string_view section, std::string_view key, int value);
// A length in mm kept as thousandths (the default is given in mm).
double ReadTmpParamMm(std::string_view section, std::string_view key, double defMm);
void WriteTmpParamMm(std::string_view section, std::string_view key, double mm);
// A section of Data/tmpParam.ini as the place of a settings table (SettingsTable.h); its texts
// are read as ReadTmpParamString reads them.
vl::settings::CPlace TmpParamSection(std::string_view section);

}  // namespace canvas

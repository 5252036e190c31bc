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

std::string GetCfgIniPath();    // <program folder>cfg.ini
std::string GetTmpParamPath();  // <program folder>Data/tmpParam.ini

// cfg.ini's APP_CFG as the place of a settings table (SettingsTable.h).
vl::settings::CPlace CfgSection();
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

// The document options in cfg.ini's APP_CFG, each row declared once: every new document reads
// the table (ReadDocumentSettings), the command that changes an option writes its row at once
// (StoreCfgSetting).
namespace cfg {
using D = SDocumentSettings;
inline constexpr vl::settings::SKey<D> kKeepRatio = vl::settings::Int<&D::keepRatio>("KEY_KEEP_RATIO");
// Thousandths, rounded to nearest (0.25 -> 250; 0.0004 -> 0).
inline constexpr vl::settings::SKey<D> kAttachDist = vl::settings::Mm<&D::attachDistance>("KEY_ATTACH_DIST");
inline constexpr vl::settings::SKey<D> kAttachLine = vl::settings::Int<&D::attachLine>("KEY_ATTACH_LINE");
inline constexpr vl::settings::SKey<D> kAttachShape = vl::settings::Int<&D::attachShape>("KEY_ATTACH_SHAPE");
inline constexpr vl::settings::SKey<D> kAttachGrid = vl::settings::Int<&D::attachGrid>("KEY_ATTACH_GRID");
inline constexpr vl::settings::SKey<D> kShowGrid = vl::settings::Int<&D::showGrid>("KEY_SHOW_GRID");
inline constexpr vl::settings::SKey<D> kDocumentKeys[] = {kKeepRatio,   kAttachDist, kAttachLine,
                                                          kAttachShape, kAttachGrid, kShowGrid};
}  // namespace cfg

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

// The shared options in cfg.ini's APP_CFG, each row declared once. The module reads kStartKeys
// at its start and writes kRulerKeys at its end; the command that changes one of the four writes
// its row at once (StoreCfgSetting). Whether paths are drawn is written but never read back:
// every start draws none.
namespace cfg {
using S = SSharedSettings;
inline constexpr vl::settings::SKey<S> kShowPath = vl::settings::Int<&S::showPath>("KEY_SHOW_PATH");
inline constexpr vl::settings::SKey<S> kOrderMan = vl::settings::Int<&S::orderMan>("KEY_ORDER_MAN");
inline constexpr vl::settings::SKey<S> kRulerUnit = vl::settings::Int<&S::rulerUnit>("KEY_RULER_UNIT");
inline constexpr vl::settings::SKey<S> kShowRuler = vl::settings::Int<&S::showRuler>("KEY_SHOW_RULER");
inline constexpr vl::settings::SKey<S> kStartKeys[] = {kOrderMan, kRulerUnit, kShowRuler};
inline constexpr vl::settings::SKey<S> kRulerKeys[] = {kRulerUnit, kShowRuler};
}  // namespace cfg

// Writes one row of a cfg.ini table above (the option a command changed) at once.
template <class Rec>
void StoreCfgSetting(const Rec& settings, const vl::settings::SKey<Rec>& key) {
    vl::settings::WriteKey(CfgSection(), settings, key);
}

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

// The settings the shell keeps in the application's profile: a record a section, each key declared
// once in its section's row below and read and written by the one loop of SettingsTable.h.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/SettingsTable.h"

namespace shell {

// The application's profile: "Software\<registry key>\Vorlenta\<section>" in the profile store.
std::string AppProfileKey(std::string_view section);
int GetProfileInt(std::string_view section, std::string_view key, int def);
bool WriteProfileInt(std::string_view section, std::string_view key, int value);
std::string GetProfileString(std::string_view section, std::string_view key, std::string_view def);
bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value);

// A section of the application's profile (AppProfileKey) and its keys.
template <class Rec, size_t N>
struct SProfileSection {
    std::string_view name;
    std::array<vl::settings::SKey<Rec>, N> keys;
};

template <class Rec, class... More>
constexpr SProfileSection<Rec, 1 + sizeof...(More)> ProfileSection(std::string_view name,
                                                                   vl::settings::SKey<Rec> first,
                                                                   More... more) {
    return {name, {first, more...}};
}

// The section's record: every key missing from the profile keeps the record's default.
template <class Rec, size_t N>
Rec LoadProfile(const SProfileSection<Rec, N>& section) {
    Rec rec;
    vl::settings::Read(vl::settings::CPlace::ProfileKey(AppProfileKey(section.name)), rec, section.keys);
    return rec;
}

// Every key of the section in one write.
template <class Rec, size_t N>
bool SaveProfile(const SProfileSection<Rec, N>& section, const Rec& rec) {
    return vl::settings::Write(vl::settings::CPlace::ProfileKey(AppProfileKey(section.name)), rec,
                               section.keys);
}

// Every setting the shell keeps in the profile, with the value it has before one was saved. A
// section's table reads and writes its own fields; the others keep these defaults.
struct SShellSettings {
    int maxMode = 1;              // the main window opens maximized
    int polygonSides = 3;         // the polygon tool
    double cornerRadius = 5.0;    // mm: the rounded rectangle tool (kept in hundredths)
    int eraserChoice = 0;         // 0 the eraser, 1 the gap
    double gapWidth = 1.0;        // mm: the gap tool (kept in tenths)
    int lineChoice = 0;           // 0 draw, 1 connect
    double distributeHorz = 5.0;  // mm: the gaps of the distribution commands, side by side
    double distributeVert = 5.0;  // and one above the other (kept in thousandths)
    int importFilterIndex = 0;    // the import dialog's last file type (1-based; 0: none yet)
};

// The sections, each a row of keys.
namespace sections {
using S = SShellSettings;
using vl::settings::Int;
using vl::settings::Mm;
using vl::settings::Parts;
inline constexpr auto kWindow = ProfileSection("MAINFRAME", Int<&S::maxMode>("MAX_MODE"));
inline constexpr auto kPolygon = ProfileSection("APP_PANEL_POLYGON", Int<&S::polygonSides>("COUNT"));
inline constexpr auto kRoundRect =
    ProfileSection("APP_PANEL_ROUNDRECT", Parts<100, &S::cornerRadius>("RADIUS"));
inline constexpr auto kEraser =
    ProfileSection("APP_PANEL_ERASER", Int<&S::eraserChoice>("INDEX"), Parts<10, &S::gapWidth>("VALUE"));
inline constexpr auto kLine = ProfileSection("APP_PANEL_LINE", Int<&S::lineChoice>("INDEX"));
inline constexpr auto kDistribute = ProfileSection("RIBBON", Mm<&S::distributeHorz>("SAME_DIS_HORZ"),
                                                   Mm<&S::distributeVert>("SAME_DIS_VERT"));
inline constexpr auto kImport =
    ProfileSection("RCMAINDOC", Int<&S::importFilterIndex>("IMPORT_FILTER_INDEX"));
}  // namespace sections

}  // namespace shell

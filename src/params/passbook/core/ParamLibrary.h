// The process-parameter library: tube types with their powers, materials with the crafts and
// thicknesses offered for each, cut and engrave records found by a key (tube type, tube power,
// thickness, craft, material), and the key each layer colour chose last.
//
// Every entry is owned through a unique_ptr so it keeps its address while dialogs show it.
// Invariants kept by SortTubes and MergeLibrary: each tube type once, ordered by type; a type's
// powers distinct and ascending; a material's crafts distinct and ascending; a craft's
// thicknesses ascending.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/WinTypes.h"

namespace passbook {

template <typename T>
using OwnedList = std::vector<std::unique_ptr<T>>;

// Texts of the library: names and remarks, each at most kMaxLibTextUnits bytes of the old code
// page (the fields they came from held 256 bytes and a terminator).
constexpr size_t kMaxLibTextUnits = 256;
// Index 0 simplified Chinese, 1 traditional Chinese, 2 English.
using SLibNames = std::array<std::string, 3>;

enum ELASER_TUBE : int {
    LASER_TUBE_GLASS = 0,
    LASER_TUBE_RF = 1,  // kept in the table; no dialog offers it
    LASER_TUBE_RF_PREIGNITION = 2,
};

// Thicknesses within this distance are the same thickness (mm).
constexpr double kThicknessTolMm = 1e-6;

struct STubePower {
    int watts = 0;
    int removable = 0;  // only removable powers can be deleted in the tube dialog
};

struct STubeType {
    int type = 0;
    OwnedList<STubePower> powers;
};

struct SLibThickness {
    double thickness = 0.0;  // mm
    int tubeType = -1;       // negative: offered for every tube
    int tubePower = -1;      // W; negative: offered for every tube
};

struct SLibCraft {
    int craft = 0;  // EWORK_TYPE
    OwnedList<SLibThickness> thicknesses;
};

struct SLibMaterial {
    SLibNames names;
    OwnedList<SLibCraft> crafts;
};

struct SLibKey {
    int tubeType = 0;
    int tubePower = 80;
    double thickness = 1.0;
    int craft = 2;
    SLibNames names;
};

// Crafts 0 and 1.
struct SLibCutRecord {
    SLibKey key;
    double speed = 100.0;  // mm/s
    int frequency = 20000;
    double powerMax = 8.0;
    double powerMin = 5.0;
    int blow = 1;
    double jointLen = 0.0;  // mm
    SLibNames remark;
};

// Crafts 2 and 3.
struct SLibSweepRecord {
    SLibKey key;
    double speed = 200.0;  // mm/s
    double power = 8.0;
    int frequency = 20000;
    int dpiIndex = 5;
    int sweepType = 0;
    double inclineLen = 0.0;  // mm
    int blow = 1;
    SLibNames remark;
};

struct SLibLastChoice {
    COLORREF color = 0;
    SLibKey key;
};

struct SParamLibrary {
    int version = 4;
    OwnedList<STubeType> tubes;
    OwnedList<SLibMaterial> materials;
    OwnedList<SLibCutRecord> cutRecords;
    OwnedList<SLibSweepRecord> sweepRecords;
    OwnedList<SLibLastChoice> lastChoices;

    // Appends types 0 (40, 60, 80, 100, 130 W), 1 (30, 50 W) and 2 (30, 50 W), none removable.
    void BuildDefaultTubes();
    // First tube type of the table with that type, null when none.
    STubeType* FindTube(int type) const;
    // First material whose first name equals name byte for byte; -1 when none.
    int FindMaterial(const std::string& name) const;
    // First record with equal tube type, tube power and craft, thickness within 1e-6 and equal
    // first material name; -1 when none.
    int FindCutRecord(const SLibKey& key) const;
    int FindSweepRecord(const SLibKey& key) const;
    // First last choice of that colour, null when none.
    SLibLastChoice* FindLastChoice(COLORREF color) const;
    // Tube types ascending by type, each type's powers ascending by watts.
    void SortTubes();
};

// First craft entry of that craft value, null when none.
SLibCraft* FindCraft(const SLibMaterial& material, int craft);
// First thickness entry within 1e-6 of thickness with equal tube type and tube power; -1 when none.
int FindThickness(const SLibCraft& craft, double thickness, int tubeType, int tubePower);
void SortThicknesses(SLibCraft& craft);
// Crafts ascending, and each craft's thicknesses ascending.
void SortCrafts(SLibMaterial& material);

// Moves into target every entry of source that target lacks (tube types and powers, materials,
// crafts and thicknesses, cut and sweep records); existing target entries are never changed.
// Last choices are not merged. What stays in source is freed with it.
void MergeLibrary(SParamLibrary& source, SParamLibrary& target);

// Which of the three names the dialogs show for a language folder: "CHS" (any case) 0, "TWS" 1,
// anything else 2; no language record 0.
int NameIndexForLanguage(const char* folderOrNull);

}  // namespace passbook

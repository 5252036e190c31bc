// The library dialog's work on the parameter library, without windows: which materials, crafts
// and thicknesses it lists for a layer and a tube, and the edits it makes (materials added,
// renamed and deleted, thicknesses added and deleted, records found or made for a key).
//
// Renaming a material carries the records and last choices filed under its old first name over
// to the new names, so that a renamed material keeps its parameters.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "LibraryChoice.h"
#include "ParamLibrary.h"

namespace passbook {

// Crafts 0 to 3 as check marks of the name dialog.
using SCraftChecks = std::array<bool, 4>;

// The name dialog's OK rule: at least one craft checked and, when the language folder is
// "CHS", "TWS" or "ENG"/"EN" (any case), that language's name not empty. An OK it refuses does
// nothing: the dialog stays open as it is.
bool NameDialogAccepts(const char* languageFolder, const SLibNames& names, const SCraftChecks& crafts);

class CLibraryEditor {
public:
    // nameIndex: which name the lists show (NameIndexForLanguage); unit 1 mm, 0 inches.
    CLibraryEditor(SParamLibrary& library, const SLayerParam& layer, int nameIndex, int unit);

    SParamLibrary& Library() { return lib_; }
    int TubeType() const { return tubeType_; }
    int TubePower() const { return tubePower_; }
    void SetTube(int type, int power) {
        tubeType_ = type;
        tubePower_ = power;
    }

    // Lists. A craft row is the craft's value, a thickness row the entry it shows.
    int MaterialCount() const { return static_cast<int>(lib_.materials.size()); }
    std::string MaterialText(int m) const;
    int InitialMaterial() const;
    std::vector<int> CraftsOffered(int m) const;
    int InitialCraft(const std::vector<int>& crafts) const;
    std::vector<SLibThickness*> ThicknessesOffered(int m, int craft) const;
    int InitialThickness(const std::vector<SLibThickness*>& rows) const;
    // "%.2f" of the thickness in the unit ("3.00" in millimetres, "1.00" for 25.4 mm in inches).
    std::string ThicknessText(double mm) const;

    SLibKey KeyFor(int m, int craft, double thickness) const;
    // The record of key, a default one with that key appended when there is none.
    SLibCutRecord& CutRecord(const SLibKey& key);
    SLibSweepRecord& SweepRecord(const SLibKey& key);

    // Edits; each returns false (and changes nothing) when it is refused.
    // New material with the names and the checked crafts, appended; refused when its first
    // name is already used.
    bool AddMaterial(const SLibNames& names, const SCraftChecks& crafts);
    // New names (cut to 63 bytes) and crafts; records and last choices filed under the old first
    // name move with it. Refused when another material has the new first name.
    bool EditMaterial(int m, const SLibNames& names, const SCraftChecks& crafts);
    void DeleteMaterial(int m);
    // A thickness for the current tube with its record's parameters (taken from cut or sweep
    // depending on the craft); refused when the craft has that thickness for the tube already.
    // Returns the new entry.
    SLibThickness* AddThickness(int m, int craft, double thickness, const SLibCutRecord& cut,
                                const SLibSweepRecord& sweep);
    void DeleteThickness(int m, int craft, const SLibThickness* entry);
    // OK: the layer takes the record of (m, craft, thickness) and the colour remembers the key.
    void Apply(SLayerParam& layer, int m, int craft, double thickness);

    const SLibLastChoice* LastChoice() const { return last_; }

private:
    SParamLibrary& lib_;
    bool imageLayer_;
    int nameIndex_;
    int unit_;
    int tubeType_ = 0;
    int tubePower_ = 80;
    const SLibLastChoice* last_;
};

}  // namespace passbook

/*
 * Backs the library dialog. CLibraryEditor holds the library, the layer's image flag, a name
 * index, the length unit and the last choice for the layer's colour, found once at construction.
 * The dialog lists materials, then the crafts of one material, then the thicknesses of one craft
 * for the current tube; the Initial helpers preselect the row that matches the last choice. Edits
 * add, rename or delete materials and thicknesses and create records keyed by names, craft,
 * thickness and tube, and Apply hands the chosen key to ApplyLibraryChoice.
 */
#include "LibraryEditor.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ParamForm.h"

namespace passbook {

// Refused when no craft is checked; with no folder, anything else passes. Folder names compare
// without case: "tws" with an empty names[1] is refused, while an unknown folder needs no name.
bool NameDialogAccepts(const char* folder, const SLibNames& names, const SCraftChecks& crafts) {
    if (std::none_of(crafts.begin(), crafts.end(), [](bool b) { return b; })) return false;
    if (!folder) return true;
    int required = -1;
    if (strcasecmp(folder, "CHS") == 0) required = 0;
    if (strcasecmp(folder, "TWS") == 0) required = 1;
    if (strcasecmp(folder, "ENG") == 0 || strcasecmp(folder, "EN") == 0) required = 2;
    return required < 0 || !names[static_cast<size_t>(required)].empty();
}

CLibraryEditor::CLibraryEditor(SParamLibrary& library, const SLayerParam& layer, int nameIndex, int unit)
    : lib_(library),
      imageLayer_(layer.bImageLayer != 0),
      nameIndex_(nameIndex),
      unit_(unit),
      last_(library.FindLastChoice(layer.COLOR)) {}

std::string CLibraryEditor::MaterialText(int m) const {
    if (m < 0 || m >= MaterialCount()) return {};
    // nameIndex_ is clamped into 0..2, so an index of 5 shows names[2].
    return lib_.materials[static_cast<size_t>(m)]->names[static_cast<size_t>(std::clamp(nameIndex_, 0, 2))];
}

int CLibraryEditor::InitialMaterial() const {
    if (MaterialCount() == 0) return -1;
    // A material is matched to the last choice by its first name only.
    if (last_)
        for (int m = 0; m < MaterialCount(); ++m)
            if (lib_.materials[static_cast<size_t>(m)]->names[0] == last_->key.names[0]) return m;
    return 0;
}

std::vector<int> CLibraryEditor::CraftsOffered(int m) const {
    std::vector<int> out;
    if (m < 0 || m >= MaterialCount()) return out;
    for (const auto& c : lib_.materials[static_cast<size_t>(m)]->crafts)
        if (c->craft == EWORK_SWP_SHALLOW || c->craft == EWORK_SWP_DEEP ||
            (!imageLayer_ && (c->craft == EWORK_CUT_CUT || c->craft == EWORK_CUT_TRC)))
            out.push_back(c->craft);
    return out;
}

int CLibraryEditor::InitialCraft(const std::vector<int>& crafts) const {
    // Returns a position in crafts, not a craft value, and 0 when the last craft is not among
    // them.
    if (crafts.empty()) return -1;
    if (last_)
        for (size_t i = 0; i < crafts.size(); ++i)
            if (crafts[i] == last_->key.craft) return static_cast<int>(i);
    return 0;
}

std::vector<SLibThickness*> CLibraryEditor::ThicknessesOffered(int m, int craft) const {
    std::vector<SLibThickness*> out;
    if (m < 0 || m >= MaterialCount()) return out;
    SLibCraft* c = FindCraft(*lib_.materials[static_cast<size_t>(m)], craft);
    if (!c) return out;
    for (const auto& t : c->thicknesses)
        if (ThicknessOffered(*t, tubeType_, tubePower_)) out.push_back(t.get());
    return out;
}

int CLibraryEditor::InitialThickness(const std::vector<SLibThickness*>& rows) const {
    if (rows.empty()) return -1;
    if (last_)
        for (size_t i = 0; i < rows.size(); ++i)
            if (std::fabs(rows[i]->thickness - last_->key.thickness) <= kThicknessTolMm)
                return static_cast<int>(i);
    return 0;
}

std::string CLibraryEditor::ThicknessText(double mm) const {
    char buf[64];
    // Lengths stay in millimetres and are converted to the dialog's unit only for display, with
    // two decimals: a shown value of 2.5 becomes "2.50".
    std::snprintf(buf, sizeof buf, "%.2f", ToShownLength(mm, unit_));
    return buf;
}

SLibKey CLibraryEditor::KeyFor(int m, int craft, double thickness) const {
    SLibKey key;
    key.tubeType = tubeType_;
    key.tubePower = tubePower_;
    key.thickness = thickness;
    key.craft = craft;
    if (m >= 0 && m < MaterialCount()) key.names = lib_.materials[static_cast<size_t>(m)]->names;
    return key;
}

SLibCutRecord& CLibraryEditor::CutRecord(const SLibKey& key) {
    int i = lib_.FindCutRecord(key);
    // A missing record is appended with default values and the key. The reference stays valid
    // while the vector grows, because each record is held through a unique_ptr.
    if (i < 0) {
        lib_.cutRecords.push_back(std::make_unique<SLibCutRecord>());
        lib_.cutRecords.back()->key = key;
        return *lib_.cutRecords.back();
    }
    return *lib_.cutRecords[static_cast<size_t>(i)];
}

SLibSweepRecord& CLibraryEditor::SweepRecord(const SLibKey& key) {
    int i = lib_.FindSweepRecord(key);
    if (i < 0) {
        lib_.sweepRecords.push_back(std::make_unique<SLibSweepRecord>());
        lib_.sweepRecords.back()->key = key;
        return *lib_.sweepRecords.back();
    }
    return *lib_.sweepRecords[static_cast<size_t>(i)];
}

namespace {

SLibNames CutNames(const SLibNames& names) {
    SLibNames out;
    // Every name goes through CutLibName before it is stored or compared.
    for (size_t i = 0; i < out.size(); ++i) out[i] = CutLibName(names[i]);
    return out;
}

}  // namespace

bool CLibraryEditor::AddMaterial(const SLibNames& given, const SCraftChecks& crafts) {
    const SLibNames names = CutNames(given);
    // Duplicates are checked by the first name after CutLibName; on a duplicate the library is
    // left unchanged.
    if (lib_.FindMaterial(names[0]) >= 0) return false;
    auto material = std::make_unique<SLibMaterial>();
    material->names = names;
    for (int c = 0; c < 4; ++c)
        if (crafts[static_cast<size_t>(c)]) {
            material->crafts.push_back(std::make_unique<SLibCraft>());
            material->crafts.back()->craft = c;
        }
    lib_.materials.push_back(std::move(material));
    return true;
}

bool CLibraryEditor::EditMaterial(int m, const SLibNames& given, const SCraftChecks& crafts) {
    if (m < 0 || m >= MaterialCount()) return false;
    const SLibNames names = CutNames(given);
    SLibMaterial& material = *lib_.materials[static_cast<size_t>(m)];
    // Another material with the same first name refuses the edit before anything is changed.
    for (int i = 0; i < MaterialCount(); ++i)
        if (i != m && lib_.materials[static_cast<size_t>(i)]->names[0] == names[0]) return false;

    const std::string oldFirst = material.names[0];
    if (oldFirst != names[0] || material.names != names) {
        // Records and last choices are found by the first name: they follow the material.
        for (auto& r : lib_.cutRecords)
            if (r->key.names[0] == oldFirst) r->key.names = names;
        for (auto& r : lib_.sweepRecords)
            if (r->key.names[0] == oldFirst) r->key.names = names;
        for (auto& l : lib_.lastChoices)
            if (l->key.names[0] == oldFirst) l->key.names = names;
    }
    material.names = names;
    // Newly checked crafts get an empty craft entry. Unchecked ones are erased with their
    // thickness entries, but their records stay in the library.
    for (int c = 0; c < 4; ++c) {
        const bool has = FindCraft(material, c) != nullptr;
        if (crafts[static_cast<size_t>(c)] && !has) {
            material.crafts.push_back(std::make_unique<SLibCraft>());
            material.crafts.back()->craft = c;
        } else if (!crafts[static_cast<size_t>(c)] && has) {
            std::erase_if(material.crafts,
                          [c](const std::unique_ptr<SLibCraft>& e) { return e->craft == c; });
        }
    }
    SortCrafts(material);
    return true;
}

void CLibraryEditor::DeleteMaterial(int m) {
    if (m < 0 || m >= MaterialCount()) return;
    // Only the material is removed; its records and last choices stay in the library.
    lib_.materials.erase(lib_.materials.begin() + m);
}

SLibThickness* CLibraryEditor::AddThickness(int m, int craft, double thickness, const SLibCutRecord& cut,
                                            const SLibSweepRecord& sweep) {
    if (m < 0 || m >= MaterialCount()) return nullptr;
    SLibCraft* c = FindCraft(*lib_.materials[static_cast<size_t>(m)], craft);
    // Fails when the material or craft is missing, or when the same thickness already exists for
    // the current tube.
    if (!c || FindThickness(*c, thickness, tubeType_, tubePower_) >= 0) return nullptr;
    const SLibKey key = KeyFor(m, craft, thickness);
    if (craft == EWORK_SWP_SHALLOW || craft == EWORK_SWP_DEEP) {
        SLibSweepRecord& r = SweepRecord(key);
        // The given record is copied whole, then the key is written again so the copy's own key
        // cannot replace it.
        r = sweep;
        r.key = key;
    } else {
        SLibCutRecord& r = CutRecord(key);
        r = cut;
        r.key = key;
    }
    auto entry = std::make_unique<SLibThickness>();
    entry->thickness = thickness;
    entry->tubeType = tubeType_;
    entry->tubePower = tubePower_;
    SLibThickness* added = entry.get();
    c->thicknesses.push_back(std::move(entry));
    // The returned pointer still finds the entry after sorting, because only the unique_ptrs move.
    SortThicknesses(*c);
    return added;
}

void CLibraryEditor::DeleteThickness(int m, int craft, const SLibThickness* entry) {
    if (m < 0 || m >= MaterialCount() || !entry) return;
    // Entries are matched by address; the record for that thickness is kept.
    if (SLibCraft* c = FindCraft(*lib_.materials[static_cast<size_t>(m)], craft))
        std::erase_if(c->thicknesses,
                      [entry](const std::unique_ptr<SLibThickness>& t) { return t.get() == entry; });
}

void CLibraryEditor::Apply(SLayerParam& layer, int m, int craft, double thickness) {
    // Besides changing the layer, this may append a last choice and a record to the library.
    ApplyLibraryChoice(lib_, layer, KeyFor(m, craft, thickness));
}

}  // namespace passbook

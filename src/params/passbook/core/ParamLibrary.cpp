/*
 * Holds the lookup, sort and merge rules of the parameter library. Lookups scan linearly and
 * return the first match. Record keys match on tube type, tube power, craft, first material name
 * and a thickness tolerance. The sorts are stable, so equal keys keep their relative order.
 * MergeLibrary moves owned entries from source into target level by level: tubes, materials,
 * crafts with thicknesses, then records. It re-sorts what it touched so target keeps the ordering
 * the dialogs rely on, and the moved-from slots left null in source are skipped.
 */
#include "ParamLibrary.h"

#include <strings.h>

#include <algorithm>
#include <cmath>

namespace passbook {

namespace {

// Only names[0] is compared, so records differing only in the other two names are the same key;
// the tolerance here is inclusive.
bool SameKey(const SLibKey& a, const SLibKey& b) {
    return a.tubeType == b.tubeType && a.tubePower == b.tubePower && a.craft == b.craft &&
           std::fabs(a.thickness - b.thickness) <= kThicknessTolMm && a.names[0] == b.names[0];
}

template <typename Record>
int FindRecord(const OwnedList<Record>& list, const SLibKey& key) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (SameKey(list[i]->key, key)) return static_cast<int>(i);
    }
    return -1;
}

void SortPowers(STubeType& tube) {
    std::stable_sort(tube.powers.begin(), tube.powers.end(),
                     [](const auto& a, const auto& b) { return a->watts < b->watts; });
}

bool HasPower(const STubeType& tube, int watts) {
    return std::any_of(tube.powers.begin(), tube.powers.end(),
                       [&](const auto& p) { return p->watts == watts; });
}

}  // namespace

// Appends without checking what tubes already holds, so a second call duplicates every type.
void SParamLibrary::BuildDefaultTubes() {
    const std::vector<std::pair<int, std::vector<int>>> table = {
        {LASER_TUBE_GLASS, {40, 60, 80, 100, 130}},
        {LASER_TUBE_RF, {30, 50}},
        {LASER_TUBE_RF_PREIGNITION, {30, 50}},
    };
    for (const auto& [type, watts] : table) {
        auto tube = std::make_unique<STubeType>();
        tube->type = type;
        // Each power starts with removable 0.
        for (int w : watts) tube->powers.push_back(std::make_unique<STubePower>(STubePower{w, 0}));
        tubes.push_back(std::move(tube));
    }
}

STubeType* SParamLibrary::FindTube(int type) const {
    for (const auto& t : tubes) {
        if (t->type == type) return t.get();
    }
    return nullptr;
}

int SParamLibrary::FindMaterial(const std::string& name) const {
    for (size_t i = 0; i < materials.size(); ++i) {
        if (materials[i]->names[0] == name) return static_cast<int>(i);
    }
    return -1;
}

int SParamLibrary::FindCutRecord(const SLibKey& key) const {
    return FindRecord(cutRecords, key);
}
int SParamLibrary::FindSweepRecord(const SLibKey& key) const {
    return FindRecord(sweepRecords, key);
}

SLibLastChoice* SParamLibrary::FindLastChoice(COLORREF color) const {
    for (const auto& c : lastChoices) {
        if (c->color == color) return c.get();
    }
    return nullptr;
}

void SParamLibrary::SortTubes() {
    std::stable_sort(tubes.begin(), tubes.end(),
                     [](const auto& a, const auto& b) { return a->type < b->type; });
    // Powers are sorted only after the types are ordered, covering powers appended by
    // MergeLibrary.
    for (auto& t : tubes) SortPowers(*t);
}

SLibCraft* FindCraft(const SLibMaterial& material, int craft) {
    for (const auto& c : material.crafts) {
        if (c->craft == craft) return c.get();
    }
    return nullptr;
}

// Tube type and power must match exactly, so an entry with -1 (every tube) is found only by a -1
// query.
int FindThickness(const SLibCraft& craft, double thickness, int tubeType, int tubePower) {
    for (size_t i = 0; i < craft.thicknesses.size(); ++i) {
        const SLibThickness& t = *craft.thicknesses[i];
        if (std::fabs(t.thickness - thickness) < kThicknessTolMm && t.tubeType == tubeType &&
            t.tubePower == tubePower) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void SortThicknesses(SLibCraft& craft) {
    std::stable_sort(craft.thicknesses.begin(), craft.thicknesses.end(),
                     [](const auto& a, const auto& b) { return a->thickness < b->thickness; });
}

void SortCrafts(SLibMaterial& material) {
    std::stable_sort(material.crafts.begin(), material.crafts.end(),
                     [](const auto& a, const auto& b) { return a->craft < b->craft; });
    for (auto& c : material.crafts) SortThicknesses(*c);
}

void MergeLibrary(SParamLibrary& source, SParamLibrary& target) {
    // 1. Tube types and powers.
    for (auto& srcTube : source.tubes) {
        if (!srcTube) continue;
        // HasPower checks against dst as it grows, so a watt value that appears twice in source is
        // moved once.
        if (STubeType* dst = target.FindTube(srcTube->type)) {
            for (auto& p : srcTube->powers) {
                if (p && !HasPower(*dst, p->watts)) dst->powers.push_back(std::move(p));
            }
        } else {
            // The whole type moves with its powers in their own order; the SortTubes call below
            // orders them.
            target.tubes.push_back(std::move(srcTube));
        }
    }
    target.SortTubes();

    // 2. Materials, their crafts and thicknesses.
    for (auto& srcMat : source.materials) {
        if (!srcMat) continue;
        // Materials match on their first name alone.
        const int i = target.FindMaterial(srcMat->names[0]);
        if (i < 0) {
            // A new material moves with its crafts as they stand and is not re-sorted here.
            target.materials.push_back(std::move(srcMat));
            continue;
        }
        SLibMaterial& dstMat = *target.materials[static_cast<size_t>(i)];
        for (auto& srcCraft : srcMat->crafts) {
            if (!srcCraft) continue;
            if (SLibCraft* dstCraft = FindCraft(dstMat, srcCraft->craft)) {
                for (auto& t : srcCraft->thicknesses) {
                    if (t && FindThickness(*dstCraft, t->thickness, t->tubeType, t->tubePower) < 0) {
                        dstCraft->thicknesses.push_back(std::move(t));
                    }
                }
                // Appended thicknesses land at the end, so re-sorting restores ascending order.
                SortThicknesses(*dstCraft);
            } else {
                dstMat.crafts.push_back(std::move(srcCraft));
            }
        }
        // Also re-sorts each craft's thicknesses, including those of crafts moved in whole.
        SortCrafts(dstMat);
    }

    // 3, 4. Records whose key the target lacks.
    for (auto& r : source.cutRecords) {
        // Lookups see records already moved, so when source holds two records of one key that
        // target lacks, only the first moves.
        if (r && target.FindCutRecord(r->key) < 0) target.cutRecords.push_back(std::move(r));
    }
    for (auto& r : source.sweepRecords) {
        if (r && target.FindSweepRecord(r->key) < 0) target.sweepRecords.push_back(std::move(r));
    }
}

int NameIndexForLanguage(const char* folder) {
    if (!folder) return 0;
    // Comparison ignores case: "chs" gives 0, "ENG" gives 2.
    if (strcasecmp(folder, "CHS") == 0) return 0;
    if (strcasecmp(folder, "TWS") == 0) return 1;
    return 2;
}

}  // namespace passbook

/*
 * Builds the tube dialog's power list from one tube type and edits the library's power table.
 * Listing only reads the table; adding sorts it afterwards, and deleting erases by object address.
 */
#include "TubeList.h"

#include <algorithm>

namespace passbook {

STubeRows ListTubePowers(const STubeType* type, int p) {
    STubeRows out;
    out.chosen = p;
    if (!type) return out;
    for (const auto& power : type->powers) {
        // On glass tubes 30 and 50 W are never listed, so a p of 30 there falls back to the first
        // listed row.
        if (type->type == LASER_TUBE_GLASS && (power->watts == 30 || power->watts == 50)) continue;
        if (out.selected < 0 && power->watts == p) out.selected = static_cast<int>(out.rows.size());
        out.rows.push_back(power.get());
    }
    if (out.rows.empty()) return out;
    if (out.selected < 0) out.selected = 0;
    out.chosen = out.rows[static_cast<size_t>(out.selected)]->watts;
    return out;
}

ETubeAdd AddTubePower(SParamLibrary& library, int type, int watts) {
    STubeType* t = library.FindTube(type);
    if (!t || watts <= 0) return ETubeAdd::Refused;
    if (std::any_of(t->powers.begin(), t->powers.end(), [watts](const auto& p) { return p->watts == watts; }))
        return ETubeAdd::Existing;
    auto power = std::make_unique<STubePower>();
    power->watts = watts;
    t->powers.push_back(std::move(power));
    // After sorting, the new power need not be the last entry.
    library.SortTubes();
    return ETubeAdd::Added;
}

bool DeleteTubePower(SParamLibrary& library, int type, const STubePower* power) {
    STubeType* t = library.FindTube(type);
    if (!t || !power || !power->removable) return false;
    // The match is by address, so only that very object is erased; a pointer to none of the type's
    // powers erases nothing and gives false.
    return std::erase_if(t->powers, [power](const auto& p) { return p.get() == power; }) > 0;
}

}  // namespace passbook

// Colour groups of an import result beyond what its colour table holds.
#pragma once

#include <functional>

#include "interfaces/CadImportApi.h"

namespace readers {

// Groups past the first kImportColorCount of the ring join the group of the nearest colour
// (RGB distance) among those first ones, their paths appended in order; the emptied groups are
// freed. colourOf gives a group's colour. Nothing happens to a ring of at most
// kImportColorCount groups. merged, when given, hears of each group joining another before its
// paths move.
void MergeOverflowGroups(SPathGroup*& ring, const std::function<COLORREF(const SPathGroup*)>& colourOf,
                         const std::function<void(SPathGroup* from, SPathGroup* to)>& merged = nullptr);

}  // namespace readers

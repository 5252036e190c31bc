// Colour groups of an import result beyond the colours its reader keeps (the Illustrator reader
// keeps kImportColorCount).
#pragma once

#include <functional>

#include "interfaces/CadImportApi.h"

namespace readers {

// Groups past the first kImportColorCount of the ring join the group of the nearest colour
// (RGB distance) among those first ones, their paths appended in order; the emptied groups are
// freed. colourOf gives a group's colour. Nothing happens to a ring of at most
// kImportColorCount groups.
void MergeOverflowGroups(SPathGroup*& ring, const std::function<COLORREF(const SPathGroup*)>& colourOf);

}  // namespace readers

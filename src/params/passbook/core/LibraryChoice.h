// Giving a layer its parameters from the library, as the library dialog's OK does, and the rule
// for which thicknesses a tube lists.
#pragma once

#include "ParamLibrary.h"
#include "interfaces/ParamRecords.h"

namespace passbook {

// A thickness entry is listed for every tube when its tube type or power is negative, else only
// for its own tube type and power.
bool ThicknessOffered(const SLibThickness& entry, int tubeType, int tubePower);

// The last choice of the layer's colour takes key (a new one is appended when the colour has
// none); the record of key (a default record with key is appended when there is none) gives the
// layer its values: crafts 2 and 3 the engrave block with both lasers on at the record's power,
// crafts 0 and 1 the cut block with both lasers on. WORK_TYPE becomes the craft and BLOW the
// record's; every other field of the layer stays.
void ApplyLibraryChoice(SParamLibrary& library, SLayerParam& layer, const SLibKey& key);

}  // namespace passbook

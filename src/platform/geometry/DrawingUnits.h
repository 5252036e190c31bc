// Lengths of the units drawings come in, as millimetres per unit.
#pragma once

#include <optional>

#include "interfaces/SharedEnums.h"

namespace vl::geom {

constexpr double kMmPerInch = 25.4;

// Millimetres per drawing unit of a DXF "$INSUNITS" code: 1 inch, 2 foot, 3 mile, 4 millimetre,
// 5 centimetre, 6 metre, 14 decimetre; nullopt for 0 (no unit) and every code not listed.
constexpr std::optional<double> DxfUnitMm(int insUnits) {
    switch (insUnits) {
        case 1:
            return kMmPerInch;
        case 2:
            return 304.8;
        case 3:
            return 1609344.0;
        case 4:
            return 1.0;
        case 5:
            return 10.0;
        case 6:
            return 1000.0;
        case 14:
            return 100.0;
        default:
            return std::nullopt;
    }
}

// Millimetres per unit of the EIMPORT_UNIT_TYPE the user picks for drawings without a unit of
// their own: centimetre, inch, anything else millimetre.
constexpr double ImportUnitMm(int importUnit) {
    if (importUnit == IMPORT_UNIT_CM) return 10.0;
    if (importUnit == IMPORT_UNIT_INCH) return kMmPerInch;
    return 1.0;
}

// Millimetres per unit of a DXF drawing: its "$INSUNITS" when that names a known unit, else the
// user's import unit.
constexpr double DxfDrawingMm(int insUnits, int importUnit) {
    return DxfUnitMm(insUnits).value_or(ImportUnitMm(importUnit));
}

}  // namespace vl::geom

// The DXF writer of CadImportPlus: a shape list as an AutoCAD 2000 drawing through dxflib.
#pragma once

#include <string>

#include "interfaces/WinTypes.h"

class CShapeList;

namespace cadplus {

// The colour number a colour goes out as: the first number of the suite's palette (AciColors.h)
// that reads back to it (exact), else the nearest number. White goes out as 7, which every reader
// draws black on paper. trueColour: the colour also goes out as a 24-bit colour (group 420), as
// it does when the number is not exact or when the suite's row of the number differs from the
// standard table other programs show the numbers with; this reader reads the 24-bit colour, so
// the drawing reads back to the same colours here and shows them everywhere.
struct SAciNumber {
    int number;
    bool exact;
    bool trueColour;
};
SAciNumber AciNumberOf(COLORREF colour);

// Writes the shapes as an AutoCAD 2000 drawing that a reader repairing nothing loads: every record
// with its handle and owner, layer "0" always, model and paper space, the root dictionary, and
// nothing else the drawing does not need. One layer per distinct colour (named "0", "1"... in
// order of first appearance, at most 256; further colours join the nearest layer); every figure
// of every shape flattened into one LWPOLYLINE in model space, closed (group 70 = 1) when the
// figure is or its ends meet (FigureClosing.h), in the shape's own colour (AciNumberOf, the layers
// likewise); y negated so the drawing reads back as the
// page shows it; millimetre units. The file is written whole to a temporary name and renamed; on
// failure the target is untouched. Returns 0 on success, else 1.
int ExportDxf(const std::string& path, const CShapeList& shapes);

}  // namespace cadplus

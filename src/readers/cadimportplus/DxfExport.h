// The DXF writer of CadImportPlus: a shape list as an AutoCAD 2000 drawing through dxflib.
#pragma once

#include <string>

#include "interfaces/WinTypes.h"

class CShapeList;

namespace cadplus {

// The colour number of the standard palette nearest to the colour (1-255; black and white give
// 7, which readers draw black on paper).
int NearestAciIndex(COLORREF colour);

// Writes the shapes: one layer per distinct colour (named "0", "1"... in order of first
// appearance, at most 256; further colours join the nearest layer), every figure of every shape
// flattened into one LWPOLYLINE on its colour's layer (colour and line type by layer), y negated
// so the drawing reads back as the page shows it, millimetre units. The file is written whole to a
// temporary name and renamed; on failure the target is untouched. Returns 0 on success, else 1.
int ExportDxf(const std::string& path, const CShapeList& shapes);

}  // namespace cadplus

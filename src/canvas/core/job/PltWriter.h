// The HPGL plotter file the document exports (CCanvas::WritePlt): its text, and the pen each
// layer colour is drawn with.
#pragma once

#include <string>
#include <vector>

#include "interfaces/PathModel.h"
#include "interfaces/WinTypes.h"

namespace canvas {

// The plotter file's text for the chains; height is the document's height (the file's y points
// up). Each group is drawn with the pen of its colour (PlotterPenOf). With origin (x, y in mm on
// the drawing), a comment after the header names where the file's origin lay, for the import.
// A set without groups and origin gives the 161-byte header and "SP0;".
std::string FormatPlt(const SPathSet& set, double height, const double* origin = nullptr);
// The pen of a layer colour: palette colour i has pen i + 1; other colours take the pens after
// the palette's, in the order others (the colours met so far) gets them.
int PlotterPenOf(COLORREF colour, std::vector<COLORREF>& others);
// The comment text the plotter file's origin follows ("<text> <x> <y>", mm).
inline constexpr const char* kPltOriginComment = "Vorlenta origin";

}  // namespace canvas

// Files in and out of a document: the file type by extension, the import task (spreadsheets read
// here, everything else through Reader), the cleaning, fitting and centring of what came in, the
// HPGL plotter file and the save into the custom gallery.
#pragma once

#include <string>

#include "interfaces/PathModel.h"
#include "interfaces/SharedEnums.h"
#include "interfaces/WinTypes.h"

class CShapeList;

namespace canvas {

class CCanvas;

// Largest width and height of an import, mm.
inline constexpr double kImportMaxSize = 3300.0;

// The type by the extension (from the last '.', any case); FILE_TYPE_NONE for others.
EFILE_TYPE GetFileTypeFromPath(const char* path);

// The spreadsheet's first sheet as text shapes laid out from (0, 0) by Data/CustomCfg.ini
// [CUSTOM_CFG_EXCEL]. A workbook that cannot be read adds nothing and leaves its reason in
// doc->importError. Returns 0.
int ImportSpreadsheet(CShapeList* out, CCanvas* doc, const char* path, BOOL xml);
// Drops degenerate shapes, then joins (0.01 mm) and closes the paths through Algorithm. Returns 1.
int CleanImportedShapes(CShapeList* list);

// The plotter file's text for the chains; height is the document's height (the file's y points
// up). A set without groups gives the 161-byte header and "SP0;".
std::string FormatPlt(const SPathSet& set, double height);

// path with ext appended unless it already ends in ext (any case).
std::string WithExtension(const std::string& path, const std::string& ext);

}  // namespace canvas

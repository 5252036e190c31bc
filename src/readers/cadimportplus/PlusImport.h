// The whole import of CadImportPlus: the drawing read by dxflib into the adapter, then turned
// into vector shapes appended to the caller's list.
#pragma once

#include <string>
#include <string_view>

#include "interfaces/CadImportPlusApi.h"
#include "interfaces/CurveKitApi.h"

class CShapeList;

namespace cadplus {

// Appends the drawing's shapes to out and returns an ECADPLUS_IMPORT_RESULT; on any other result than
// CADPLUS_IMPORT_OK out is unchanged. kit may
// be null (splines then give no shape). Only the shapes of this import are scaled to millimetres.
int ImportFile(const std::string& path, int unit, CShapeList* out, CCurveKitApi* kit);
int ImportData(std::string_view data, int unit, CShapeList* out, CCurveKitApi* kit);

}  // namespace cadplus

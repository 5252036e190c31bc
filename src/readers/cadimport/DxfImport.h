// The whole import: read, convert, scale to millimetres, colour table.
#pragma once

#include <string>
#include <string_view>

#include "interfaces/CadImportApi.h"
#include "interfaces/CurveKitApi.h"

namespace cadimport {

// The import quality CadImport uses (see SegmentFactor).
constexpr double kImportQuality = 80;

// Fills out as CCadImportApi::Import does, with the given spline converter (may be null); with a
// sink, as ImportTo does. outputBudget: the points the import may make (below 0: OutputBudgetFor
// the drawing's size), which the tests and the fuzz target may make small.
int ImportFile(const std::string& path, int unit, SImportResult* out, CCurveKitApi* kit,
               CImportPathSink* sink = nullptr, long long outputBudget = -1);
int ImportData(std::string_view data, int unit, SImportResult* out, CCurveKitApi* kit,
               CImportPathSink* sink = nullptr, long long outputBudget = -1);

}  // namespace cadimport

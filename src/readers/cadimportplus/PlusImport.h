// The whole import of CadImportPlus: the drawing read by dxflib into the adapter, then turned
// into vector shapes appended to the caller's list.
#pragma once

#include <string>
#include <string_view>

#include "DxfEntities.h"
#include "interfaces/CadImportPlusApi.h"
#include "interfaces/CurveKitApi.h"

class CShapeList;

namespace cadplus {

// The work of one import, for the tests and the fuzz target: the insert budget may be set
// beforehand, the shapes made are counted.
struct SPlusImportWork {
    // In: the shapes inserts may make (0: InsertBudgetFor the drawing's size); out: the budget used.
    long long insertBudget = 0;
    // In: the points their shapes may hold (0: InsertPointBudgetFor the drawing's size); out: the
    // budget used.
    long long insertPointBudget = 0;
    long long shapesMade = 0;    // out: shapes converted or copied, temporaries included
    long long insertPoints = 0;  // out: the points the inserts' shapes hold, as the budget counts them
    // In: the entities are read in pieces of at least this many bytes, each by a library reader of
    // its own on a thread of its own (0: kEntityPieceBytes); out: the pieces they were read in
    // (1: in one go with the rest of the drawing).
    size_t pieceBytes = 0;
    int pieces = 0;
};

// Entities of a drawing smaller than this are read in one go.
constexpr size_t kEntityPieceBytes = size_t{4} << 20;

// Appends the drawing's shapes to out and returns an ECADPLUS_IMPORT_RESULT: CADPLUS_IMPORT_OK,
// CADPLUS_IMPORT_CUT_OFF for a file that ends before its end marker and CADPLUS_IMPORT_CUT_SHORT
// for one whose inserts make more than the budget (their shapes up to there are appended),
// CADPLUS_IMPORT_DAMAGED for a whole file whose entities were all lost; on any other result out
// is unchanged. kit may be null (splines then give no shape). Only the shapes of
// this import are scaled to millimetres. Entities beyond kMaxCoordinateMm give no shape.
int ImportFile(const std::string& path, int unit, CShapeList* out, CCurveKitApi* kit,
               SPlusImportWork* work = nullptr);
int ImportData(std::string_view data, int unit, CShapeList* out, CCurveKitApi* kit,
               SPlusImportWork* work = nullptr);

}  // namespace cadplus

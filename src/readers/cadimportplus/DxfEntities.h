// What CadImportPlus collects from a drawing (layers, blocks, inserts and the curve entities) and
// how each entity becomes one vector shape. Shape coordinates are drawing coordinates with y
// negated (drawing y up, shape y down), in drawing units until the import scales them.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "interfaces/CurveKitApi.h"
#include "interfaces/WinTypes.h"
#include "outside/shape/Shape.h"
#include "platform/ImportBudget.h"
#include "platform/geometry/CoordinateLimit.h"
#include "platform/geometry/GraphicsPath.h"
#include "platform/geometry/Tolerances.h"
#include "readers/common/InsertLimits.h"

class DL_Attributes;

namespace cadplus {

class CDX_Block;
class CDX_Layer;

// Limits of one import's block expansion: nesting depth (CadImport's); the points the shapes
// inserts make may hold, each MINSERT copy and the copies of copies counted, each shape's own
// besides its outline's: an import's output budget (platform/ImportBudget.h); and the shapes
// they may make, the blocks' own conversions and the inserts followed counted too: as many as
// those points hold at a shape's own, at most kMaxInsertedShapes.
using readers::kMaxInsertDepth;
constexpr long long kMaxInsertedShapes = readers::kMaxInsertedEntities;
inline long long InsertPointBudgetFor(size_t drawingBytes) {
    return vl::budget::OutputBudgetFor(drawingBytes);
}
inline long long InsertBudgetFor(size_t drawingBytes) {
    return std::min(kMaxInsertedShapes, InsertPointBudgetFor(drawingBytes) / vl::budget::kShapePoints);
}
// What a shape takes from the points of the insert budget.
inline long long InsertedPoints(const CShape& shape) {
    return vl::budget::kShapePoints + shape.GetPointCount();
}

// State of one import, handed down the conversion: nothing of it lives in globals, so two
// imports (a gallery thumbnail during a long import) never see each other's data.
struct SConvertContext {
    CCurveKitApi* kit = nullptr;                                      // may be null: splines give no shape
    const std::vector<std::unique_ptr<CDX_Layer>>* layers = nullptr;  // for colour by layer
    std::unordered_set<std::string> offLayers;                        // names of the layers that are off
    // How far from the origin (drawing units) an entity may reach; one beyond gives no shape.
    double limit = vl::geom::kMaxCoordinateMm;
    // The ends of a figure this near each other (drawing units) make it closed.
    double closeTolerance = vl::geom::kSamePointMm;
    long long budget = kMaxInsertedShapes;  // shapes the inserts may make
    long long insertedShapes = 0;           // taken from the budget so far
    long long insertMade = 0;               // shapes made for inserts so far (never beyond the budget)
    // The points the inserts' shapes may hold (InsertedPoints each), and those they hold so far.
    long long pointBudget = InsertPointBudgetFor(0);
    long long insertPoints = 0;
    bool cutShort = false;     // an insert had more copies than the budget left
    long long shapesMade = 0;  // every shape converted or copied, temporaries included
    int depth = 0;
    std::vector<const CDX_Block*> open;  // blocks being expanded (a cycle stops there)
    struct SBlockWork {
        long long shapes;  // the block's conversion gives, copies of copies included
        long long made;    // it makes, its inserts (each a unit) and their own conversions besides
    };
    std::unordered_map<const CDX_Block*, SBlockWork> work;  // by block, worked out once
};

class CDX_Base {
public:
    virtual ~CDX_Base() = default;
    void SetAttributes(const DL_Attributes& attributes);
    // A new shape of the entity moved by (dx, dy) in drawing units, or null (no geometry, a
    // degenerate or non-finite entity).
    virtual ShapePtr ToShape(double dx, double dy, const SConvertContext& ctx) const;
    // Sets the shape's colour: the 24-bit colour when the entity (or, by layer, its layer) has
    // one, else the colour number (256: the layer's) from the suite's palette; white is drawn
    // black.
    void ApplyColor(CShape* shape, const SConvertContext& ctx) const;

    std::string layer;
    int color = 256;  // 256 by layer, 0 by block
    int color24 = -1;
    int width = 0;
    std::string lineType;
    double lineTypeScale = 1.0;
    int handle = 0;
    bool paperSpace = false;
};

class CDX_Point final : public CDX_Base {
public:
    // A mark of no length: a line from the point to itself.
    ShapePtr ToShape(double dx, double dy, const SConvertContext& ctx) const override;
    double x = 0, y = 0, z = 0;
};

class CDX_Line final : public CDX_Base {
public:
    ShapePtr ToShape(double dx, double dy, const SConvertContext& ctx) const override;
    double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
};

class CDX_Arc final : public CDX_Base {
public:
    ShapePtr ToShape(double dx, double dy, const SConvertContext& ctx) const override;
    double cx = 0, cy = 0, cz = 0, radius = 0, startAngle = 0, endAngle = 0;  // degrees
};

class CDX_Circle final : public CDX_Base {
public:
    ShapePtr ToShape(double dx, double dy, const SConvertContext& ctx) const override;
    double cx = 0, cy = 0, cz = 0, radius = 0;
};

class CDX_Ellipse final : public CDX_Base {
public:
    ShapePtr ToShape(double dx, double dy, const SConvertContext& ctx) const override;
    double cx = 0, cy = 0, cz = 0;
    double mx = 0, my = 0, mz = 0;  // major-axis end point relative to the centre
    double ratio = 0;
    double angle1 = 0, angle2 = 0;  // parameters in radians
    double extrusionZ = 1.0;
};

struct SPlusVertex {
    double x, y, z, bulge;
    int flags;
};

class CDX_Polyline final : public CDX_Base {
public:
    ShapePtr ToShape(double dx, double dy, const SConvertContext& ctx) const override;
    unsigned number = 0, m = 0, n = 0;
    double elevation = 0;
    int flags = 0;  // bit 1: closed
    std::vector<SPlusVertex> vertices;
    bool refused = false;  // a vertex is not finite: no shape
};

class CDX_SPLine final : public CDX_Base {
public:
    ShapePtr ToShape(double dx, double dy, const SConvertContext& ctx) const override;
    unsigned degree = 3, nKnots = 0, nControl = 0, nFit = 0;
    int flags = 0;
    double tangentStart[3] = {0, 0, 0}, tangentEnd[3] = {0, 0, 0};
    std::vector<double> knots;
    std::vector<std::array<double, 4>> controlPoints;  // x, y, z, weight
    std::vector<std::array<double, 3>> fitPoints;
};

class CDX_Insert final : public CDX_Base {
public:
    // Appends the bound block's shapes, scaled, rotated and repeated, to out. (dx, dy) moves the
    // insertion point only (the block's content is in block coordinates).
    void Expand(double dx, double dy, CShapeList* out, SConvertContext& ctx) const;

    std::string blockName;
    double ipx = 0, ipy = 0, ipz = 0;
    double sx = 1, sy = 1, sz = 1;
    double angle = 0;  // degrees
    int cols = 1, rows = 1;
    double colSp = 0, rowSp = 0;
    const CDX_Block* block = nullptr;  // borrowed
};

// The entity lists a layer or a block owns, and their conversion.
struct SEntityLists {
    std::vector<std::unique_ptr<CDX_Insert>> inserts;
    std::vector<std::unique_ptr<CDX_Point>> points;
    std::vector<std::unique_ptr<CDX_Ellipse>> ellipses;
    std::vector<std::unique_ptr<CDX_Circle>> circles;
    std::vector<std::unique_ptr<CDX_Arc>> arcs;
    std::vector<std::unique_ptr<CDX_Line>> lines;
    std::vector<std::unique_ptr<CDX_Polyline>> polylines;
    std::vector<std::unique_ptr<CDX_SPLine>> splines;

    // Points, lines, circles, arcs, ellipses, splines, polylines (each in file order), then the
    // inserts. inBlock: entities on a layer that is off are left out (a layer's own entities
    // are left out with it).
    void Convert(CShapeList* out, double dx, double dy, SConvertContext& ctx, bool inBlock) const;
    // The entities that may give a shape themselves (inserts not counted).
    size_t OwnCount() const;
};

class CDX_Block final : public CDX_Base {
public:
    // The block's shapes with its base point on the origin, appended to out.
    void Convert(CShapeList* out, SConvertContext& ctx) const;

    std::string name;
    int flags = 0;
    double bx = 0, by = 0, bz = 0;
    SEntityLists entities;
};

class CDX_Layer final {
public:
    std::string name;
    int flags = 0;
    bool off = false;
    int color = 0;
    int color24 = -1;  // group 420 of the layer record, -1 without
    std::string lineType;
    int width = 0;
    SEntityLists entities;
};

// What converting the block gives and makes, its inserts' copies of copies included: upper
// bounds (a cycle counts once), at most ctx.budget + 1 each. Kept in ctx.work.
SConvertContext::SBlockWork BlockWork(const CDX_Block* block, SConvertContext& ctx);

// Binds every insert (of the layers and of the blocks) to the first block of that exact name;
// a block's inserts of itself are dropped. Cycles through several blocks stay bound and are
// stopped when expanded.
void ResolveBlocks(std::vector<std::unique_ptr<CDX_Layer>>& layers,
                   std::vector<std::unique_ptr<CDX_Block>>& blocks);

// The bulge segment from p0 to p1 (shape coordinates): a line, or the arc whose included angle is
// 4 atan |bulge|, counter-clockwise in drawing coordinates for a positive bulge. An arc whose
// radius exceeds maxRadius (a bulge that is all but flat) is drawn straight.
void AddBulgeSegment(GraphicsPath& path, double bulge, double x0, double y0, double x1, double y1,
                     double maxRadius = vl::geom::kMaxCoordinateMm);
// The direction from (cx, cy) to (px, py) in radians, [0, 2 pi); differences within 1e-6 count as 0.
double PointAngle(double cx, double cy, double px, double py);

}  // namespace cadplus

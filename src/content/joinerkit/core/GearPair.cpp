// Two meshing spur gears of one module with involute teeth and a bore each.
#include <cmath>
#include <numbers>

#include "content/joinerkit/core/GeneratorParts.h"
#include "content/joinerkit/core/Generators.h"
#include "outside/shape/Shape.h"
#include "platform/geometry/Matrix.h"

namespace joinerkit {

namespace {

// Page ranges in millimetres, inclusive. kMaxStoredFlute only bounds a finger width read from the
// profile; the slider works out its own maximum.
constexpr double kPressureAngleRad = 0.3490658503988659;  // 20 degrees
// Step of the involute roll parameter t, in radians.
constexpr float kInvoluteStep = 0.005f;

// Chains from's path onto to with the connect flag set, so the teeth built in MakeGear join into
// one figure for CloseFigure to shut.
void AppendConnected(CShape* to, const CShape* from) {
    to->GetPath()->AddPath(from->GetPath(), TRUE);
}

// A nonzero first draws gear 1 at the origin; zero draws gear 2 at centre distance a on the x
// axis. Either way the bore is added before the outline. With z1 = 12, z2 = 23 and m = 3, a =
// 52.5.
int MakeGear(int first, CShapeList* list, SGearData gear1, SGearData gear2, double m, double angle) {
    const int z1 = gear1.nGCount, z2 = gear2.nGCount;
    const double a = (z2 * m + z1 * m) / 2;
    const int z = first ? z1 : z2;
    const PointF centre(first ? 0.0f : static_cast<float>(a), 0.0f);
    const double bore = first ? gear1.dCDiameter : gear2.dCDiameter;

    // Pitch diameter, then base, tip and root radii. For z = 12 and m = 3: dp = 36, rb ≈ 16.9, ra
    // = 21 and rf = 14.25.
    const double dp = z * m;
    const double rb = dp * std::cos(kPressureAngleRad) / 2;
    const double ra = (z + 2) * m / 2;
    const double rf = (dp - 2.5 * m) / 2;

    ShapePtr boreShape(CShape::NewShape(SHAPE_TYPE_VECTOR));
    boreShape->GetPath()->AddEllipse(static_cast<float>(centre.X - bore / 2),
                                     static_cast<float>(centre.Y - bore / 2), static_cast<float>(bore),
                                     static_cast<float>(bore));
    list->Add(std::move(boreShape));

    std::vector<PointF> flank;
    const PointF root =
        RotatePointDegrees(PointF(static_cast<float>(rf), 0.0f), PointF(0, 0), std::numbers::pi / z);
    flank.push_back(root);
    // Stops at the first involute point beyond the tip radius. For those numbers that is near t =
    // 0.74, after about 148 points.
    for (float t = 0.0f; t < std::numbers::pi / 2; t += kInvoluteStep) {
        const double x = rb * (std::cos(t) + t * std::sin(t));
        const double y = rb * (std::sin(t) - t * std::cos(t));
        if (std::hypot(x, y) > ra) break;
        flank.push_back(PointF(static_cast<float>(x), static_cast<float>(y)));
    }

    ShapePtr tooth = NewOpenVector(flank);
    // Turns the flank back by a quarter of the pitch angle, 7.5 degrees for z = 12. The reversed
    // copy, mirrored at 0, runs from tip to root, so the joined tooth goes up one flank and down
    // the other.
    tooth->Rotate(-90.0 / z, PointF(0, 0));
    ShapePtr mirrored = tooth->Clone();
    mirrored->ReverseDir();
    mirrored->MirrorY(0.0f);
    AppendConnected(tooth.get(), mirrored.get());

    ShapePtr outline = tooth->Clone();
    for (int i = 1; i < z; ++i) {
        ShapePtr turned = tooth->Clone();
        turned->Rotate(i * 360.0 / z, PointF(0, 0));
        AppendConnected(outline.get(), turned.get());
    }
    outline->GetPath()->CloseFigure();

    // Gear 2 is moved to its centre, mirrored there and turned by half a pitch (180/23 ≈ 7.8
    // degrees) less the angle, so it turns opposite to gear 1.
    if (first) {
        outline->Rotate(angle, PointF(0, 0));
    } else {
        outline->Offset(a, 0);
        outline->MirrorX(static_cast<float>(a));
        outline->Rotate(180.0 / z2 - angle, centre);
    }
    list->Add(std::move(outline));
    return 1;
}

}  // namespace

PointF RotatePointDegrees(PointF point, PointF centre, double degrees) {
    Matrix m;
    m.RotateAt(static_cast<float>(degrees), centre);
    return m.Map(point);
}

bool CheckGearPair(const SGearPairParam& p) {
    const double values[] = {p.sGear1.dCDiameter, p.sGear2.dCDiameter, p.dModulus, p.dPreviewAngle};
    for (double v : values)
        if (!std::isfinite(v)) return false;
    if (p.dModulus <= 0 || p.sGear1.dCDiameter <= 0 || p.sGear2.dCDiameter <= 0) return false;
    for (int z : {p.sGear1.nGCount, p.sGear2.nGCount})
        if (z < 1 || z > kMaxTeeth) return false;
    // Sizes that stay finite and within single precision once multiplied out.
    return (p.sGear1.nGCount + p.sGear2.nGCount + 2.0) * p.dModulus < 1e30;
}

int GenerateGearPair(SGearPairParam p, CShapeList* list) {
    // A null list or a refused record adds nothing, yet 1 is still returned.
    if (!list || !CheckGearPair(p)) return 1;
    MakeGear(0, list, p.sGear1, p.sGear2, p.dModulus, p.dPreviewAngle);
    MakeGear(1, list, p.sGear1, p.sGear2, p.dModulus, p.dPreviewAngle);
    const RectF r = list->GetRect(0);
    list->Offset(-r.X, -r.Y);
    return 1;
}

}  // namespace joinerkit

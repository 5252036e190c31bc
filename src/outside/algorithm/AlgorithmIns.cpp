/*
 * Passes the canvas's path and cut-order calls on to the two libraries that Init loads, and
 * answers kNotLoaded when a library is missing. Until Init has run, every forwarded call answers
 * kNotLoaded. IsIntersect and ImageToDots never need a library: they use the platform geometry and
 * MakeHalftoneDots here. The destructor unloads whatever Init loaded.
 */
#include "AlgorithmIns.h"

#include <cmath>

#include "ImageDots.h"
#include "common/PluginLoader.h"
#include "outside/shape/Shape.h"
#include "platform/geometry/PathsMeet.h"
#include "platform/image/Image.h"

namespace {

// The answer of every forwarded call whose library is absent, except SetStartPoint, which answers
// 0 instead.
constexpr int kNotLoaded = -1;

}  // namespace

CAlgorithmIns::~CAlgorithmIns() {
    UnloadInterface(cutOrder_);
    UnloadInterface(pathOps_);
}

// Each library is loaded only once, so a repeated Init keeps the loaded one and only hands host
// and msg on again. The result is 0 even when neither library loaded; callers then see only the
// kNotLoaded answers.
int CAlgorithmIns::Init(HWND host, UINT msg) {
    if (!pathOps_) pathOps_ = LoadInterfaceAs<CPathOpsApi>("PathOps.dll", true);
    if (!cutOrder_) cutOrder_ = LoadInterfaceAs<CCutOrderApi>("CutOrder.dll", true);
    if (pathOps_) pathOps_->Init(host, msg);
    if (cutOrder_) cutOrder_->Init(host, msg);
    return 0;
}

int CAlgorithmIns::Reserved2(UINT a, UINT b) {
    return pathOps_ ? pathOps_->Reserved2(a, b) : kNotLoaded;
}

int CAlgorithmIns::OffsetList(CShapeList* shapes, EOFFSET_TYPE type, double distance) {
    return pathOps_ ? pathOps_->OffsetList(shapes, type, distance) : kNotLoaded;
}

int CAlgorithmIns::OffsetShape(const CShape* shape, EOFFSET_SIDE side, double distance, EOFFSET_CAP cap,
                               CShapeList* out) {
    return pathOps_ ? pathOps_->OffsetShape(shape, side, distance, cap, out) : kNotLoaded;
}

int CAlgorithmIns::OffsetInPlace(CShape* shape, double distance) {
    return pathOps_ ? pathOps_->OffsetInPlace(shape, distance) : kNotLoaded;
}

int CAlgorithmIns::JoinPaths(const CShapeList* in, double tolerance, CShapeList* out) {
    return pathOps_ ? pathOps_->JoinPaths(in, tolerance, out) : kNotLoaded;
}

int CAlgorithmIns::JoinPathsInPlace(CShapeList* shapes, double tolerance) {
    return pathOps_ ? pathOps_->JoinPathsInPlace(shapes, tolerance) : kNotLoaded;
}

int CAlgorithmIns::Reserved7(UINT a, UINT b, UINT c, UINT d) {
    return pathOps_ ? pathOps_->Reserved7(a, b, c, d) : kNotLoaded;
}

int CAlgorithmIns::CloseShapes(const CShapeList* in, double tolerance, CShapeList* out) {
    return pathOps_ ? pathOps_->CloseShapes(in, tolerance, out) : kNotLoaded;
}

int CAlgorithmIns::Union(const CShape* a, const CShape* b, CShapeList* out) {
    return pathOps_ ? pathOps_->Union(a, b, out) : kNotLoaded;
}

int CAlgorithmIns::Intersect(const CShape* a, const CShape* b, CShapeList* out) {
    return pathOps_ ? pathOps_->Intersect(a, b, out) : kNotLoaded;
}

int CAlgorithmIns::Subtract(const CShape* a, const CShape* b, CShapeList* out) {
    return pathOps_ ? pathOps_->Subtract(a, b, out) : kNotLoaded;
}

int CAlgorithmIns::Trim(const CShape* a, const CShape* b, CShapeList* out) {
    return pathOps_ ? pathOps_->Trim(a, b, out) : kNotLoaded;
}

// A null shape answers 0. The same shape given twice asks whether its path crosses itself, while
// two different shapes ask whether their paths meet. The answer is 1 or 0.
int CAlgorithmIns::IsIntersect(const CShape* a, const CShape* b) {
    if (!a || !b) return 0;
    if (a == b) return vl::geom::PathCrossesItself(*a->GetPath()) ? 1 : 0;
    return vl::geom::PathsMeet(*a->GetPath(), *b->GetPath()) ? 1 : 0;
}

int CAlgorithmIns::ImageToDots(CShapeImage* image, double mmPerDot) {
    // No picture, or a pitch that is zero, negative, NaN or infinite, answers 1 and leaves the
    // picture untouched.
    if (!image || !image->GetImage() || !(mmPerDot > 0) || !std::isfinite(mmPerDot)) return 1;
    // The picture's own frame: its top edge and its left edge on the page.
    PointF c[4];
    image->GetCorners(c);
    // The sides are measured as the lengths of the top and left edges, so a turned picture still
    // gets its true width and height.
    const double width = std::hypot(c[1].X - c[0].X, c[1].Y - c[0].Y);
    const double height = std::hypot(c[3].X - c[0].X, c[3].Y - c[0].Y);
    const double cols = std::round(width / mmPerDot), rows = std::round(height / mmPerDot);
    // The check is made in double so it cannot overflow, and a NaN product also fails it. For
    // example, 100 x 50 mm at 0.1 mm per dot gives 1000 x 500 = 500,000 dots, which passes.
    if (!(cols * rows <= static_cast<double>(kMaxDots))) return 1;
    vl::Image* picture = image->GetImage();
    // A side that rounds to 0 dots still gets 1.
    if (!MakeHalftoneDots(*picture, static_cast<int>(std::max(1.0, cols)),
                          static_cast<int>(std::max(1.0, rows))))
        return 1;
    // For example, 0.1 mm per dot gives 25.4 / 0.1 = 254 dpi, so the dot grid keeps the picture's
    // size on the page.
    const int dpi = static_cast<int>(std::lround(25.4 / mmPerDot));
    picture->SetXDpi(dpi);
    picture->SetYDpi(dpi);
    return 0;
}

int CAlgorithmIns::SortInnerFirst(CShapeList* shapes, float x, float y) {
    return cutOrder_ ? cutOrder_->SortInnerFirst(shapes, x, y) : kNotLoaded;
}

int CAlgorithmIns::SortNearest(CShapeList* shapes, float x, float y) {
    return cutOrder_ ? cutOrder_->SortNearest(shapes, x, y) : kNotLoaded;
}

int CAlgorithmIns::SetStartPoints(CShapeList* shapes, ESTART_POINT_TYPE mode) {
    return cutOrder_ ? cutOrder_->SetStartPoints(shapes, mode) : kNotLoaded;
}

int CAlgorithmIns::SetStartPoint(CShape* shape, float x, float y) {
    // 0 without CutOrder: the canvas commits the shape on any other answer.
    return cutOrder_ ? cutOrder_->SetStartPoint(shape, x, y) : 0;
}

VL_PLUGIN_EXPORTS(CAlgorithmIns, CAlgorithmApi)

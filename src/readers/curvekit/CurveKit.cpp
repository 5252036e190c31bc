// The CurveKit plug-in: SSpline in, one PATH_BEZIER path out.
#include <cmath>
#include <vector>

#include "BezierSplit.h"
#include "common/PluginLoader.h"
#include "interfaces/CurveKitApi.h"

namespace {

class CCurveKitIns : public CCurveKitApi {
public:
    // Always returns 0. A null *out after the call means no path, whether the spline was refused
    // or memory ran out.
    int ConvertSpline(const SSpline* spline, SPath** out) override {
        if (!out) return 0;
        *out = nullptr;
        try {
            Convert(spline, out);
        } catch (...) {  // out of memory: no path
            // *out is set before the segments are added, so a throw while adding them frees that
            // partial path here.
            if (*out) FreePathChain(*out, TRUE);
            *out = nullptr;
        }
        return 0;
    }
    int FreePath(SPath* ring) override {
        if (ring) FreePathChain(ring, TRUE);
        return 0;
    }

private:
    static void Convert(const SSpline* spline, SPath** out) {
        if (!spline || !spline->controlPoints || !spline->knots || spline->controlCount <= 0 ||
            spline->knotCount <= 0)
            return;
        std::vector<curvekit::Pt> pts(spline->controlCount);
        for (int i = 0; i < spline->controlCount; ++i)
            pts[i] = {spline->controlPoints[4 * i], spline->controlPoints[4 * i + 1]};
        std::vector<double> knots(spline->knots, spline->knots + spline->knotCount);
        // Knots run from 0 to 1, as the readers' other tools expect; the curve does not change.
        const double first = knots.front(), span = knots.back() - knots.front();
        // A span within 1e-6 is left unscaled rather than divided by a near-zero width.
        if (std::abs(span) > 1e-6)
            for (double& k : knots) k = (k - first) / span;
        std::vector<curvekit::Pt> cubic = curvekit::SplineToCubics(spline->degree, pts, knots);
        // Fewer than four points holds no whole cubic, so no path is made.
        if (cubic.size() < 4) return;
        SPath* path = NewPath();
        path->kind = PATH_BEZIER;
        path->prev = path->next = path;
        *out = path;
        // Each consecutive pair of points, control points included, becomes one segment. So 1 + 3k
        // points give 3k segments.
        for (size_t i = 1; i < cubic.size(); ++i)
            AddLineSegment(path, cubic[i - 1].x, cubic[i - 1].y, cubic[i].x, cubic[i].y);
    }
};

}  // namespace

VL_PLUGIN_EXPORTS(CCurveKitIns, CCurveKitApi)

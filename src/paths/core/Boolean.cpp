#include "Boolean.h"

#include <cmath>
#include <cstddef>

#include "clipper.hpp"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vl::paths {
namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;

// The largest double below one half. For |v| < 2^52, v + copysign(kJustBelowHalf, v) taken
// toward zero is v rounded to the nearest integer with halves away from zero (llround's rule):
// the sum is rounded once and reaches the next integer exactly when v's fraction is a half or
// more. Two additions and a truncation per coordinate, and the same in wide registers.
constexpr double kJustBelowHalf = 0.49999999999999994;
// On the grid, beyond any drawing (1e10 mm); also false for a coordinate that is not a number.
bool OnGrid(double v) {
    return std::fabs(v) < 1e15;
}

// Scales n points onto the grid; false (out partly written) when one of them cannot be.
bool ScaleToGrid(const Pt* in, IntPoint* out, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const double x = in[i].x * kClipperScale, y = in[i].y * kClipperScale;
        if (!OnGrid(x) || !OnGrid(y)) return false;
        out[i].X = static_cast<cInt>(x + std::copysign(kJustBelowHalf, x));
        out[i].Y = static_cast<cInt>(y + std::copysign(kJustBelowHalf, y));
    }
    return true;
}

#if defined(__x86_64__)
static_assert(sizeof(Pt) == 2 * sizeof(double) && sizeof(IntPoint) == 2 * sizeof(cInt));

// The same for the first n - n % 2 points, two points (four coordinates) a step: the same
// products, sums and truncations, so the same grid points.
__attribute__((target("avx512f,avx512dq,avx512vl"))) bool ScalePairsToGrid(const Pt* in, IntPoint* out,
                                                                           size_t n) {
    const __m256d scale = _mm256_set1_pd(kClipperScale), limit = _mm256_set1_pd(1e15);
    const __m256d half = _mm256_set1_pd(kJustBelowHalf), sign = _mm256_set1_pd(-0.0);
    bool ok = true;
    for (size_t i = 0; ok && i + 2 <= n; i += 2) {
        const __m256d v = _mm256_mul_pd(_mm256_loadu_pd(&in[i].x), scale);
        ok = _mm256_cmp_pd_mask(_mm256_andnot_pd(sign, v), limit, _CMP_LT_OQ) == 0xf;
        const __m256d away = _mm256_or_pd(_mm256_and_pd(sign, v), half);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(&out[i]), _mm256_cvttpd_epi64(_mm256_add_pd(v, away)));
    }
    // Leave no wide state behind for the clipper's scalar code.
    _mm256_zeroupper();
    return ok;
}

// Grid points back to millimetres, the first n - n % 2 of them two a step: the same conversions
// and quotients as one at a time.
__attribute__((target("avx512f,avx512dq,avx512vl"))) void PairsFromGrid(const IntPoint* in, Pt* out,
                                                                        size_t n) {
    const __m256d scale = _mm256_set1_pd(kClipperScale);
    for (size_t i = 0; i + 2 <= n; i += 2) {
        const __m256i k = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&in[i]));
        _mm256_storeu_pd(&out[i].x, _mm256_div_pd(_mm256_cvtepi64_pd(k), scale));
    }
    _mm256_zeroupper();
}

bool HaveWide() {
    static const bool have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                             __builtin_cpu_supports("avx512vl");
    return have;
}
#endif

// Each contour on the grid as a path of the clipper; one with fewer than 3 points or a point
// that cannot go on the grid is left out.
ClipperLib::Paths ToClipper(const std::vector<Contour>& contours) {
    ClipperLib::Paths out;
    out.reserve(contours.size());
    for (const Contour& c : contours) {
        if (c.size() < 3) continue;
        ClipperLib::Path& p = out.emplace_back(c.size());
        size_t done = 0;
        bool usable = true;
#if defined(__x86_64__)
        if (HaveWide()) {
            done = c.size() - c.size() % 2;
            usable = ScalePairsToGrid(c.data(), p.data(), done);
        }
#endif
        if (!usable || !ScaleToGrid(c.data() + done, p.data() + done, c.size() - done)) out.pop_back();
    }
    return out;
}

}  // namespace

std::vector<Contour> BooleanContours(const std::vector<Contour>& subject, const std::vector<Contour>& clip,
                                     BoolOp op, FillRule clipRule) {
    ClipperLib::Paths solution;
    {
        ClipperLib::Clipper c;
        {
            const ClipperLib::Paths subj = ToClipper(subject);
            const ClipperLib::Paths clp = ToClipper(clip);
            // AddPaths throws for coordinates beyond the clipper's range; such input yields nothing.
            try {
                c.AddPaths(subj, ClipperLib::ptSubject, true);
                c.AddPaths(clp, ClipperLib::ptClip, true);
            } catch (const ClipperLib::clipperException&) {
                return {};
            }
        }
        const ClipperLib::ClipType type = op == BoolOp::Union       ? ClipperLib::ctUnion
                                          : op == BoolOp::Intersect ? ClipperLib::ctIntersection
                                                                    : ClipperLib::ctDifference;
        if (!c.Execute(type, solution, ClipperLib::pftEvenOdd,
                       clipRule == FillRule::EvenOdd ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero))
            return {};
        // The clipper's working memory goes back before the result is built: allocated while it
        // is still held, the result's large blocks had the allocator sort through the thousands
        // of small blocks the clipper had freed, which cost more than the conversion itself.
    }
    std::vector<Contour> out;
    out.reserve(solution.size());
    for (const ClipperLib::Path& p : solution) {
        if (p.size() <= 2) continue;
        Contour& c2 = out.emplace_back(p.size());
        size_t done = 0;
#if defined(__x86_64__)
        if (HaveWide()) {
            done = p.size() - p.size() % 2;
            PairsFromGrid(p.data(), c2.data(), done);
        }
#endif
        for (size_t i = done; i < p.size(); ++i)
            c2[i] = {static_cast<double>(p[i].X) / kClipperScale,
                     static_cast<double>(p[i].Y) / kClipperScale};
    }
    return out;
}

}  // namespace vl::paths

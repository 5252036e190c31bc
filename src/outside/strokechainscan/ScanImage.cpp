/*
 * Turns the dark pixels of an image into horizontal spans on rows spaced by interval across the
 * rectangle the image is placed in. The vector and sink overloads wrap their target in a SpanOutOf
 * adapter and call the third overload, which does the work. For each scan row it picks the pixel
 * row under it and finds that row's runs of dark pixels. It then converts the run bounds to x
 * positions and hands them to EmitRow. The runs of the last pixel row read are cached, so scan
 * rows closer together than a pixel share one pass over the image.
 */
#include <algorithm>
#include <cmath>

#include "ScanFill.h"
#include "ScanGrid.h"
#include "platform/image/Image.h"

namespace scanfill {

using namespace detail;

namespace {

// Adapts any callable taking (y, x0, x1) to the SpanOut interface, so both wrapper overloads reach
// the one scanning routine; the callable is held by value.
template <typename F>
class SpanOutOf final : public SpanOut {
public:
    explicit SpanOutOf(F f) : f_(f) {}
    void Put(double y, double x0, double x1) override { f_(y, x0, x1); }

private:
    F f_;
};

}  // namespace

bool ScanImage(const vl::Image& image, double x, double y, double width, double height, double interval,
               bool bothWays, std::vector<Span>& out) {
    // Spans are appended in the order they are emitted; out is not cleared first.
    SpanOutOf push([&out](double sy, double x0, double x1) { out.push_back(Span{sy, x0, x1}); });
    return ScanImage(image, x, y, width, height, interval, bothWays, push);
}

bool ScanImage(const vl::Image& image, double x, double y, double width, double height, double interval,
               bool bothWays, const SpanSink& sink) {
    SpanOutOf call([&sink](double sy, double x0, double x1) { sink(Span{sy, x0, x1}); });
    return ScanImage(image, x, y, width, height, interval, bothWays, call);
}

bool ScanImage(const vl::Image& image, double x, double y, double width, double height, double interval,
               bool bothWays, SpanOut& out) {
    // Every bad input returns false before any span is emitted; a valid image with no dark pixel
    // still returns true.
    if (!UsableInterval(interval) || !image.IsValid()) return false;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height))
        return false;
    if (width <= 0.0 || height <= 0.0) return false;
    if (!RowIndexInRange(y, interval) || !RowIndexInRange(y + height, interval)) return false;
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    const bool alpha = image.HasAlpha();
    // Output width of one pixel column: a width of 50 over 200 columns gives 0.25, so a run [4, 8)
    // becomes x + 1 to x + 2.
    const double pixelW = width / w;

    std::vector<std::pair<int, int>> runs;  // [first, end) pixel columns of the cached row
    int cachedRow = -1;
    size_t rowsWithSpans = 0;
    std::vector<double> xs;
    const int64_t k0 = FirstRowAtOrAfter(y, interval);
    const int64_t k1 = LastRowBefore(y + height, interval);
    for (int64_t k = k0; k <= k1; ++k) {
        const double ry = RowY(k, interval);
        // Example: height 10, h 100, a row 2.35 below y gives 23.5, so pixel row 23; the clamp
        // keeps a row on the bottom edge at h - 1.
        const int py = std::clamp(static_cast<int>(std::floor((ry - y) / height * h)), 0, h - 1);
        // Consecutive scan rows that land on the same pixel row reuse its runs instead of reading
        // the row again.
        if (py != cachedRow) {
            runs.clear();
            int start = -1;
            for (int px = 0; px < w; ++px) {
                bool dark = image.GetPixelGray(px, py) < kDarkBelow;
                // With alpha, a dark pixel also needs alpha of at least 128, so faint transparent
                // pixels are not engraved.
                if (dark && alpha) dark = image.GetPixelColor(px, py).a >= 128;
                if (dark && start < 0) start = px;
                if (!dark && start >= 0) {
                    runs.push_back({start, px});
                    start = -1;
                }
            }
            // A run still open at the right edge ends at column w.
            if (start >= 0) runs.push_back({start, w});
            cachedRow = py;
        }
        xs.clear();
        for (const auto& [a, b] : runs) {
            xs.push_back(x + a * pixelW);
            // A run reaching the right edge ends at exactly x + width, not at x + w * pixelW,
            // which rounding could move.
            xs.push_back(b == w ? x + width : x + b * pixelW);
        }
        auto put = [&out](double sy, double x0, double x1) { out.Put(sy, x0, x1); };
        // With bothWays, the direction flips only after rows that produced spans, so empty rows do
        // not break the alternation. The getter is the identity because xs already holds doubles.
        if (EmitRow(
                ry, xs.data(), xs.size(), bothWays && (rowsWithSpans % 2 == 1), [](double v) { return v; },
                put))
            ++rowsWithSpans;
    }
    return true;
}

}  // namespace scanfill

// The parsed drawing of an SVG file: shapes with their paints and cubic paths in millimetres,
// y pointing down as in the file. No Qt and no shape library here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace markup {

struct SvgPoint {
    double x = 0, y = 0;
};

// kind: 0 none, 1 colour, 2 linear gradient, 3 radial gradient. colour: red in the low byte,
// then green, blue and the opacity times 255 in the high byte.
struct SvgPaint {
    int kind = 0;
    uint32_t colour = 0;
};

// The start point followed by three points (two control points, the end) per cubic.
struct SvgPath {
    std::vector<SvgPoint> points;
    bool closed = false;
};

// One drawn element; its paths newest subpath first.
struct SvgShape {
    SvgPaint fill, stroke;
    std::vector<SvgPath> paths;
};

struct SvgImage {
    std::vector<SvgShape> shapes;
    double width = 0, height = 0;  // the root's size in millimetres (0 when unknown)
    bool truncated = false;        // the point budget ended the drawing early
};

// Limits that keep a hostile file from hanging or exhausting the process.
struct SvgLimits {
    int maxDepth = 256;              // elements nested deeper are skipped
    size_t maxPoints = 8'000'000;    // points per import, cubic and flattened together
    size_t maxVisits = 4'000'000;    // elements drawn (use references count again)
    size_t maxElements = 4'000'000;  // elements kept from the markup
};

enum class SvgStatus { Ok, CannotOpen, NotSvg };

struct SvgResult {
    SvgStatus status = SvgStatus::NotSvg;
    std::unique_ptr<SvgImage> image;  // set when status is Ok
};

// Parses markup; a document that breaks after its first shapes keeps them.
SvgResult ParseSvg(std::string_view text, const SvgLimits& limits = {});
SvgResult ParseSvgFile(const std::string& path, const SvgLimits& limits = {});

// Flattening of a path into a polyline: every cubic is halved until the curve point at the
// middle lies within tolerance of its chord, at most maxDepth halvings deep; a piece at the
// limit still gives its end point. Appends to out.
constexpr double kFlattenTolerance = 0.05;
void FlattenPath(const SvgPath& path, std::vector<SvgPoint>& out, double tolerance = kFlattenTolerance,
                 int maxDepth = 12);

// One outline of the import: a flattened subpath with the colour of its element's stroke or,
// failing that, its fill (hasColour false: neither is a plain colour).
struct SvgOutline {
    std::vector<SvgPoint> points;
    bool closed = false;
    bool hasColour = false;
    uint32_t colour = 0;  // COLORREF: red in the low byte, no opacity
};

// Every subpath of every shape in order, newest subpath of an element first, handed to f; a
// subpath that flattens to fewer than two points gives none. Stops before the outline that would
// pass maxPoints points in all and then returns false.
constexpr size_t kMaxOutlinePoints = 32'000'000;
bool ForEachOutline(const SvgImage& image, const std::function<void(const SvgOutline&)>& f,
                    size_t maxPoints = kMaxOutlinePoints);
std::vector<SvgOutline> MakeOutlines(const SvgImage& image, size_t maxPoints = kMaxOutlinePoints);

}  // namespace markup

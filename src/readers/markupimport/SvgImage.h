// The parsed drawing of an SVG file: shapes with their paints and cubic paths in millimetres,
// y pointing down as in the file. No Qt and no shape library here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry/CoordinateLimit.h"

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

// Points farther than this from the origin (millimetres) are refused with their element.
using vl::geom::kMaxCoordinateMm;

// The work one import may do, in units: an element kept from the markup or drawn (again through
// every use of it) costs kElementWork, a style rule tried on an element or a class name read one,
// a point made (curve points while parsing, flattened points afterwards) one. A file gets the
// allowance plus kWorkPerByte for each of its bytes; legitimate drawings stay far below it. The
// parse may spend half of it, so that what it made can still be flattened.
constexpr long long kWorkAllowance = 1 << 21;
constexpr long long kWorkPerByte = 8;
constexpr long long kElementWork = 16;
long long WorkBudgetFor(size_t inputBytes);

struct SvgImage {
    std::vector<SvgShape> shapes;
    double width = 0, height = 0;  // the root's size in millimetres (0 when unknown)
    long long budget = 0;          // the import's work budget
    long long work = 0;            // spent while parsing (never more than half the budget)
    // A limit ended the drawing early (the work budget, nesting too deep, uses within uses too
    // deep, too many elements): shapes holds what came before.
    bool cutShort = false;
    // Elements ended by an error: a number that is not finite or a point out of range (path
    // data keeps what came before the error, other elements give nothing).
    int errors = 0;
};

// Limits that keep a hostile file from hanging or exhausting the process.
struct SvgLimits {
    int maxDepth = 256;              // elements nested deeper are not drawn
    int maxUseDepth = 16;            // uses followed within uses
    size_t maxElements = 4'000'000;  // elements kept from the markup
    long long budget = -1;           // work units; below 0: WorkBudgetFor the markup's size
};

// Options of a reading. language: the suite's language as a primary language tag ("zh", "en"),
// which a switch compares with its children's systemLanguage.
struct SvgOptions {
    SvgLimits limits;
    std::string language = "zh";
};

enum class SvgStatus { Ok, CannotOpen, NotSvg };

struct SvgResult {
    SvgStatus status = SvgStatus::NotSvg;
    std::unique_ptr<SvgImage> image;  // set when status is Ok
};

// Parses markup; a document that breaks after its first shapes keeps them. Markup compressed
// with gzip (an .svgz file, told by its first bytes) is read as the markup it holds, with the
// limits and work budget of that markup's size; at most kInflateRatio times the compressed
// bytes and kInflateAllowance besides are taken from it (a file that holds more is cut short
// there, and so is one whose compressed data breaks off).
constexpr size_t kInflateRatio = 64;
constexpr size_t kInflateAllowance = size_t{16} << 20;
SvgResult ParseSvg(std::string_view text, const SvgOptions& options = {});
SvgResult ParseSvgFile(const std::string& path, const SvgOptions& options = {});

// Flattening of a path into a polyline: every cubic is halved until the curve point at the
// middle lies within tolerance of its chord, at most maxDepth halvings deep; a piece at the
// limit still gives its end point. Appends to out; each point takes one unit of *left (when
// given). The points are counted first: a path that needs more than is left appends nothing
// and takes no memory, *left is then below 0 and false is returned.
constexpr double kFlattenTolerance = 0.05;
bool FlattenPath(const SvgPath& path, std::vector<SvgPoint>& out, double tolerance = kFlattenTolerance,
                 int maxDepth = 12, long long* left = nullptr);

// One outline of the import: a flattened subpath with the colour of its element's stroke or,
// failing that, its fill (hasColour false: neither is a plain colour).
struct SvgOutline {
    std::vector<SvgPoint> points;
    bool closed = false;
    bool hasColour = false;
    uint32_t colour = 0;  // COLORREF: red in the low byte, no opacity
};

// Every subpath of every shape in order, newest subpath of an element first, handed to f; a
// subpath that flattens to fewer than two points gives none. The flattened points draw on what
// the parse left of the image's budget: when it runs out the outlines stop before the one that
// would pass it, and false is returned (the import is cut short).
bool ForEachOutline(const SvgImage& image, const std::function<void(const SvgOutline&)>& f);
std::vector<SvgOutline> MakeOutlines(const SvgImage& image, bool* whole = nullptr);

}  // namespace markup

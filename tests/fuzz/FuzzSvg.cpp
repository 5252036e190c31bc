// SVG markup (plain or gzip-compressed) through the whole reading: the element tree, styles,
// uses, switches, shapes and the flattening, within the import's work budget; every outline
// point finite and in range.
#include <cmath>

#include "FuzzSupport.h"
#include "readers/markupimport/SvgImage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    markup::SvgOptions options;
    options.language = size % 2 ? "en" : "zh";
    markup::SvgResult r = markup::ParseSvg(text, options);
    if (!r.image) return 0;
    const markup::SvgImage& image = *r.image;
    // Compressed markup has the budget of what it holds.
    const bool gzip = size >= 2 && data[0] == 0x1f && data[1] == 0x8b;
    if ((!gzip && image.budget != markup::WorkBudgetFor(size)) || image.work > image.budget) __builtin_trap();
    long long points = 0;
    markup::ForEachOutline(image, [&](const markup::SvgOutline& o) {
        points += static_cast<long long>(o.points.size());
        for (const markup::SvgPoint& p : o.points)
            if (!(std::fabs(p.x) <= markup::kMaxCoordinateMm && std::fabs(p.y) <= markup::kMaxCoordinateMm))
                __builtin_trap();
    });
    if (image.work + points > image.budget) __builtin_trap();
    return 0;
}

// The small languages inside SVG attributes that more than one part of the reader reads: white
// space and case rules, numbers, and transform lists. Internal to the reader.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "SvgImage.h"
#include "platform/geometry/Affine.h"

namespace markup::detail {

bool IsSpace(char c);
std::string_view Trim(std::string_view s);
std::string Lower(std::string_view s);

// A number larger than this in magnitude is taken as not finite: it does not fit the single
// precision of the shapes' points.
constexpr double kMaxNumber = 3.4e38;

// Number scanner of the path language, transforms, lengths and point lists: each call either
// reads a number or consumes nothing.
struct Scanner {
    const char* p;
    const char* e;
    bool bad = false;  // a number that is not finite (or beyond kMaxNumber) was read

    explicit Scanner(std::string_view s) : p(s.data()), e(s.data() + s.size()) {}
    bool AtEnd() const { return p >= e; }
    void SkipSeparators();  // white space and commas
    void SkipSpaces();
    // Optional sign, digits with an optional fraction, optional exponent.
    bool Number(double& out);
    // An arc flag: the single character 0 or 1.
    bool Flag(double& out);
};

// The number an attribute value starts with (after white space); nullopt when it starts with
// none, or with one that is not finite.
std::optional<double> ParseNumber(std::string_view s);

// x' = a x + c y + e, y' = b x + d y + f: the platform's affine map.
using Matrix = vl::geom::Affine;

inline SvgPoint Apply(const Matrix& m, SvgPoint p) {
    const vl::geom::PointD q = m.Apply({p.x, p.y});
    return {q.x, q.y};
}
// Every value of the map is finite and within kMaxNumber.
bool Finite(const Matrix& m);

// A transform list: matrix, translate, scale, rotate (degrees, with an optional centre), skewX
// and skewY, each applied before the ones on its left. An item with the wrong number of values
// or an unknown name is left out; nullopt when a value, or the resulting map, is not finite.
std::optional<Matrix> ParseTransform(std::string_view s);

}  // namespace markup::detail

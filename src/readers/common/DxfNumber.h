// Decimal numbers of DXF values, read alike by both DXF readers: a value that is a number but
// not a finite one (nan, inf, or beyond the range of a double such as 1e999) is told apart from
// one that holds no number, so that the entity it belongs to can be refused.
#pragma once

#include <string_view>

namespace readers {

struct DxfReal {
    enum Kind { None, Finite, NotFinite } kind = None;
    double value = 0;  // 0 unless Finite; a number too small for a double is 0
};

// The leading number of a value (blanks around it and a leading '+' allowed, anything after it
// ignored), as atof reads it but without regard to the locale.
DxfReal ReadDxfReal(std::string_view value);

// Group codes whose values are real numbers: coordinates, distances, angles and scales.
inline bool IsRealGroupCode(int code) {
    return (code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
           (code >= 460 && code <= 469) || (code >= 1010 && code <= 1059);
}

}  // namespace readers

#include "readers/common/DxfNumber.h"

#include <charconv>
#include <cmath>

namespace readers {

namespace {

bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// A number out of a double's range that is too small for it rather than too large: its exponent
// is negative, or without one it has no digit before its point that is not zero.
bool TooSmall(std::string_view v) {
    size_t i = 0;
    if (i < v.size() && v[i] == '-') ++i;
    bool leadingZeros = true;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i)
        if (v[i] != '0') leadingZeros = false;
    if (i < v.size() && v[i] == '.') {
        ++i;
        while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
    }
    if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) return i + 1 < v.size() && v[i + 1] == '-';
    return leadingZeros;
}

}  // namespace

DxfReal ReadDxfReal(std::string_view v) {
    while (!v.empty() && Blank(v.front())) v.remove_prefix(1);
    while (!v.empty() && Blank(v.back())) v.remove_suffix(1);
    if (!v.empty() && v[0] == '+') v.remove_prefix(1);
    DxfReal out;
    double d = 0;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), d, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        out.kind = TooSmall(v) ? DxfReal::Finite : DxfReal::NotFinite;
        return out;
    }
    if (r.ec != std::errc()) return out;
    if (!std::isfinite(d)) {
        out.kind = DxfReal::NotFinite;
        return out;
    }
    out.kind = DxfReal::Finite;
    out.value = d;
    return out;
}

}  // namespace readers

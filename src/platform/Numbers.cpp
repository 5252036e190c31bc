/*
 * Locale-free conversions between numbers and text, built on std::to_chars and std::from_chars,
 * which never consult the C locale. Alongside them are rounding to whole fractional parts and
 * lenient atoi/atof-style leading-number reads.
 */
#include "Numbers.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vl {

int ToThousandths(double value) {
    return ToWholeParts(value, 1000);
}

// Non-finite input gives 0. Otherwise value * parts is rounded half away from zero and clamped to
// the int range, e.g. -0.0015 with 1000 gives -1.5, which rounds to -2.
int ToWholeParts(double value, int parts) {
    if (!std::isfinite(value)) return 0;
    double t = std::round(value * parts);
    constexpr double kMax = std::numeric_limits<int>::max();
    constexpr double kMin = std::numeric_limits<int>::min();
    if (t > kMax) return std::numeric_limits<int>::max();
    if (t < kMin) return std::numeric_limits<int>::min();
    return static_cast<int>(t);
}

std::string FormatFixed(double value, int decimals) {
    char buf[512];
    // When the text does not fit in the buffer (a huge decimals count), the result is "0".
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return "0";
    return std::string(buf, r.ptr);
}

std::string FormatShortest(double value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    if (r.ec != std::errc()) return "0";
    return std::string(buf, r.ptr);
}

// Thirty-two bytes hold any long long, so no error is checked.
std::string FormatInt(long long value) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

static std::string_view TrimBlanks(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\r' || t.front() == '\n'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r' || t.back() == '\n'))
        t.remove_suffix(1);
    return t;
}

// The '+' is dropped because from_chars accepts only '-'. The whole trimmed text must be consumed:
// "1.5x" gives nullopt.
std::optional<double> ParseDouble(std::string_view text) {
    std::string_view t = TrimBlanks(text);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    double v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

std::optional<long long> ParseInt(std::string_view text) {
    std::string_view t = TrimBlanks(text);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    long long v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

// Only spaces and tabs are skipped, and the leading number is taken: "3.5kg" gives 3.5. A parse
// failure or out-of-range result gives 0.0.
double AtoF(std::string_view text) {
    std::string_view t = text;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    double v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc() ? v : 0.0;
}

// Digits accumulate in a long long and stop once past 2147483648, so v cannot overflow before
// clamping. "99999999999" stops at ten digits and gives INT_MAX, "-2147483648" gives INT_MIN
// exactly, "12ab" gives 12, and "abc" gives 0.
int AtoI(std::string_view text) {
    std::string_view t = text;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    bool neg = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        neg = t.front() == '-';
        t.remove_prefix(1);
    }
    long long v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
        if (v > 0x7FFFFFFFLL + 1) break;  // out of range: saturate below
    }
    if (neg) v = -v;
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Only LC_NUMERIC changes, which affects C library calls such as printf and strtod.
void ForceCNumericLocale() {
    std::setlocale(LC_NUMERIC, "C");
}

}  // namespace vl

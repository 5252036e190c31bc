/*
 * Shared readers for the text inside SVG attribute values: ASCII white space and case helpers, a
 * number scanner, and a transform-list parser. ParseNumber and ParseTransform both run a Scanner
 * over a string_view and read its bad flag afterwards, returning nullopt when a number beyond
 * kMaxNumber was seen.
 */
#include "SvgSyntax.h"

#include <charconv>
#include <cmath>
#include <string>

namespace markup::detail {
namespace {

constexpr double kPi = 3.14159265358979323846;

bool Digit(char c) {
    return c >= '0' && c <= '9';
}
bool Alpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

// Only the six ASCII white-space bytes count; bytes above 0x7F are never white space, so Trim
// leaves multibyte UTF-8 text alone.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Only ASCII A to Z are lowered; every other byte, including each byte of a multibyte UTF-8
// character, is copied unchanged.
std::string Lower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

void Scanner::SkipSeparators() {
    while (p < e && (IsSpace(*p) || *p == ',')) ++p;
}

void Scanner::SkipSpaces() {
    while (p < e && IsSpace(*p)) ++p;
}

bool Scanner::Number(double& out) {
    const char* q = p;
    if (q < e && (*q == '+' || *q == '-')) ++q;
    const char* digits = q;
    while (q < e && Digit(*q)) ++q;
    bool any = q > digits;
    // A dot counts only with a digit on one side: "5." and ".5" are read, while a lone "." leaves
    // nothing read and the call returns false.
    if (q < e && *q == '.') {
        const char* frac = q + 1;
        const char* r = frac;
        while (r < e && Digit(*r)) ++r;
        if (r > frac || any) {
            any = any || r > frac;
            q = r;
        }
    }
    if (!any) return false;
    // The exponent is taken only when a digit follows the e and its sign; in "2e" or "2e+" the e
    // is left for the caller and 2 is read.
    if (q < e && (*q == 'e' || *q == 'E')) {
        const char* r = q + 1;
        if (r < e && (*r == '+' || *r == '-')) ++r;
        if (r < e && Digit(*r)) {
            while (r < e && Digit(*r)) ++r;
            q = r;
        }
    }
    // from_chars rejects a leading plus, so it is skipped; a minus is left for from_chars to read.
    const char* start = (*p == '+') ? p + 1 : p;
    double v = 0;
    auto res = std::from_chars(start, q, v);
    // On out_of_range from_chars leaves v untouched, so v is set from the exponent's sign: "1e400"
    // gives HUGE_VAL, "1e-400" gives 0, and a long digit run with no exponent keeps huge true.
    if (res.ec == std::errc::result_out_of_range) {
        // Too large is not finite; too small is zero.
        bool huge = true;
        for (const char* r = start; r < q; ++r)
            if (*r == 'e' || *r == 'E') huge = r + 1 < q && r[1] != '-';
        v = huge ? HUGE_VAL : 0.0;
    }
    // The negated test also catches NaN. A bad number is still consumed and returned, so a list
    // scan stays in step and the caller checks bad afterwards.
    if (!(std::fabs(v) <= kMaxNumber)) bad = true;
    out = v;
    p = q;
    return true;
}

// One character only, so a packed flag pair such as "10" reads as 1 and then 0.
bool Scanner::Flag(double& out) {
    if (p < e && (*p == '0' || *p == '1')) {
        out = *p == '1' ? 1 : 0;
        ++p;
        return true;
    }
    return false;
}

// Text after the number is ignored: " 12px" gives 12.
std::optional<double> ParseNumber(std::string_view s) {
    s = Trim(s);
    Scanner sc(s);
    double v = 0;
    if (!sc.Number(v) || sc.bad) return std::nullopt;
    return v;
}

bool Finite(const Matrix& m) {
    for (double v : {m.a, m.b, m.c, m.d, m.e, m.f})
        if (!(std::fabs(v) <= kMaxNumber)) return false;
    return true;
}

std::optional<Matrix> ParseTransform(std::string_view s) {
    Matrix m;
    size_t i = 0;
    // Characters between items that are not letters, such as spaces, commas or stray digits, are
    // passed over one at a time.
    while (i < s.size()) {
        if (!Alpha(s[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < s.size() && Alpha(s[j])) ++j;
        const std::string_view name = s.substr(i, j - i);
        size_t open = j;
        while (open < s.size() && IsSpace(s[open])) ++open;
        // A name not followed by "(" is skipped; a missing ")" ends the list, keeping the items
        // already folded into m.
        if (open >= s.size() || s[open] != '(') {
            i = j;
            continue;
        }
        const size_t close = s.find(')', open);
        if (close == std::string_view::npos) break;
        Scanner sc(s.substr(open + 1, close - open - 1));
        double v[6] = {};
        int n = 0;
        // Characters that start no number are skipped one at a time. n counts every number, even
        // past six, so an item with too many values fails the count checks below.
        while (true) {
            sc.SkipSeparators();
            if (sc.AtEnd()) break;
            double x;
            if (!sc.Number(x)) {
                ++sc.p;
                continue;
            }
            if (n < 6) v[n] = x;
            ++n;
        }
        i = close + 1;
        if (sc.bad) return std::nullopt;
        Matrix t;
        bool use = true;
        if (name == "matrix" && n == 6) {
            t = {v[0], v[1], v[2], v[3], v[4], v[5]};
        } else if (name == "translate" && (n == 1 || n == 2)) {
            t = Matrix::Translate(v[0], n == 2 ? v[1] : 0);
        } else if (name == "scale" && (n == 1 || n == 2)) {
            t = Matrix::Scale(v[0], n == 2 ? v[1] : v[0]);
        } else if (name == "rotate" && (n == 1 || n == 3)) {
            t = Matrix::Rotate(v[0] * kPi / 180);
            // The centre form is translate(cx, cy) * rotate * translate(-cx, -cy); with rotate(90
            // 10 10) the point (10, 10) maps to itself.
            if (n == 3) t = Matrix::Translate(v[1], v[2]) * (t * Matrix::Translate(-v[1], -v[2]));
        } else if (name == "skewX" && n == 1) {
            t = {1, 0, std::tan(v[0] * kPi / 180), 1, 0, 0};
        } else if (name == "skewY" && n == 1) {
            t = {1, std::tan(v[0] * kPi / 180), 0, 1, 0, 0};
        } else {
            use = false;
        }
        // Items fold into m from the left. Names compare case sensitively, so "Translate(5)" is
        // skipped as unknown.
        if (use) m = m * t;
        // Checked after every item, so an overflow partway through rejects the whole list, even if
        // later items would shrink the values again.
        if (!Finite(m)) return std::nullopt;
    }
    return m;
}

}  // namespace markup::detail

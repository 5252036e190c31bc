/*
 * Converts between stored parameter values and the forms the dialogs show. Scan resolution is
 * stored as an index into one DPI table and shown in a second, ascending table, and the position
 * functions cross between the two by matching the DPI value. Lengths switch between mm and inches
 * by unit, numbers print trimmed, frequencies become capped whole kHz, percentages are clamped and
 * library texts are cut by code-page length.
 */
#include "ParamForm.h"

#include <cmath>
#include <cstdio>

#include "ParamLibrary.h"
#include "platform/Utf8.h"

namespace passbook {

namespace {

// Stored index order, with 70 appended at index 12.
constexpr int kDpiByIndex[kDpiCount] = {50, 100, 150, 200, 250, 300, 350, 400, 500, 600, 800, 1000, 70};
constexpr int kDpiList[kDpiCount] = {50, 70, 100, 150, 200, 250, 300, 350, 400, 500, 600, 800, 1000};
constexpr double kMmPerInch = 25.4;

}  // namespace

int DpiOfIndex(int index) {
    return index >= 0 && index < kDpiCount ? kDpiByIndex[index] : -1;
}

int DpiAtListPosition(int position) {
    return position >= 0 && position < kDpiCount ? kDpiList[position] : -1;
}

// Goes through the DPI value: index 12 gives 70, found at position 1; an out-of-range index gives
// -1, which no entry matches.
int DpiListPosition(int index) {
    const int dpi = DpiOfIndex(index);
    for (int p = 0; p < kDpiCount; ++p)
        if (kDpiList[p] == dpi) return p;
    return -1;
}

// Reverse of DpiListPosition: position 1 gives 70, found at stored index 12.
int DpiIndexOfListPosition(int position) {
    const int dpi = DpiAtListPosition(position);
    for (int i = 0; i < kDpiCount; ++i)
        if (kDpiByIndex[i] == dpi) return i;
    return -1;
}

double ToShownLength(double mm, int unit) {
    // Unit 0 shows inches, so 254 mm shows as 10; any other unit shows mm unchanged.
    return unit == 0 ? mm / kMmPerInch : mm;
}

double FromShownLength(double shown, int unit) {
    return unit == 0 ? shown * kMmPerInch : shown;
}

std::string ShownNumber(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A small negative such as -0.00001 prints "-0.0000", which trims to "-0".
    if (s == "-0") s = "0";
    return s;
}

int FrequencyShownKHz(int hz, bool lowZero) {
    // Integer division truncates: 1999 Hz gives 1, and 25000 Hz gives 25, shown as 20.
    const int k = hz / 1000;
    // k is already 0 for 0 to 999 Hz, so lowZero changes only values of -1000 Hz or less.
    if (lowZero && k < 1) return 0;
    return k > 19 ? 20 : k;
}

double ClampPercent(double v) {
    // The negated test also sends NaN to 0.
    if (!(v > 0)) return 0;
    return v > 100 ? 100 : v;
}

std::string CutLibName(std::string_view s) {
    return vl::CutToCodePageLength(s, kMaxLibNameUnits);
}

std::string CutLibRemark(std::string_view s) {
    return vl::CutToCodePageLength(s, kMaxLibTextUnits);
}

}  // namespace passbook

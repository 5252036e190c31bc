// The rules the parameter dialogs show and take values by: units, the scan-resolution table,
// the frequency shown in kHz, power clamps and the library's text limits.
#pragma once

#include <string>
#include <string_view>

namespace passbook {

// Stored scan-resolution index -> DPI: 0..11 are 50, 100, ..., 1000 and 12 is 70.
constexpr int kDpiCount = 13;
// DPI of a stored index; -1 outside 0..12.
int DpiOfIndex(int index);
// The DPI list as the dialog shows it, ascending: 50, 70, 100, ... 1000.
int DpiAtListPosition(int position);
// Position in the shown list of a stored index; -1 outside 0..12.
int DpiListPosition(int index);
// Stored index of a list position; -1 outside the list.
int DpiIndexOfListPosition(int position);

// Lengths and speeds as shown: mm (mm/s) for unit 1, inches (inch/s) for unit 0.
double ToShownLength(double mm, int unit);
double FromShownLength(double shown, int unit);
// Text of a shown value: up to four decimals, trailing zeros dropped.
std::string ShownNumber(double v);

// Frequency in kHz as the dialogs show it: whole kHz, 20 above 19; lowZero also shows values
// below 1 kHz as 0.
int FrequencyShownKHz(int hz, bool lowZero);
double ClampPercent(double v);

// Library texts: a material name is at most 63 bytes, a remark kMaxLibTextUnits bytes of the
// old code page, cut on a character boundary.
constexpr size_t kMaxLibNameUnits = 63;
std::string CutLibName(std::string_view s);
std::string CutLibRemark(std::string_view s);

}  // namespace passbook

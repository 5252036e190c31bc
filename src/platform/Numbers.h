// Locale-independent numbers. Qt sets the C library's locale from the user's, so every number
// that goes into or comes out of a file passes through these functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "interfaces/Export.h"

namespace vl {

// Lengths and angles are stored in settings as whole thousandths. Rounds to nearest, so a
// stored 1.001 comes back as 1.001 (truncation would give 1.000 for 1000.9999...).
VL_EXPORT int ToThousandths(double value);
// The same in whole parts of 1/parts (10: tenths, 100: hundredths).
VL_EXPORT int ToWholeParts(double value, int parts);
inline double FromThousandths(int value) {
    return value / 1000.0;
}

// printf-style "%f" (six decimals) and shortest round-trip forms, always with a '.'.
VL_EXPORT std::string FormatFixed(double value, int decimals = 6);
VL_EXPORT std::string FormatShortest(double value);
VL_EXPORT std::string FormatInt(long long value);

// Whole-string parses (blanks around allowed); nullopt when it is not a number.
VL_EXPORT std::optional<double> ParseDouble(std::string_view text);
VL_EXPORT std::optional<long long> ParseInt(std::string_view text);
// atof/atoi-like: leading number of the text, 0 when none.
VL_EXPORT double AtoF(std::string_view text);
VL_EXPORT int AtoI(std::string_view text);

// Sets LC_NUMERIC to "C" (call at start-up, after Qt has set the locale).
VL_EXPORT void ForceCNumericLocale();

}  // namespace vl

// Small string helpers shared by every component.
#pragma once

#include <string>
#include <string_view>

#include "interfaces/Export.h"

namespace vl {

// s with every occurrence of what replaced by with, left to right, each search going on after
// the previous match (replacements are not searched again). An empty `what` changes nothing.
VL_EXPORT std::string ReplaceAll(std::string s, std::string_view what, std::string_view with);
// Equal when compared with ASCII letters folded to one case (other bytes as they stand), whatever
// the locale.
VL_EXPORT bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// True when s ends with suffix, ASCII letters compared without case (".vlp" ends "A.VLP").
VL_EXPORT bool EndsWithNoCase(std::string_view s, std::string_view suffix);

}  // namespace vl

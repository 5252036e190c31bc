// The end marker of a DXF file, which both DXF readers look for: a file without it was cut off
// (or damaged), and what was read from it is imported with a warning.
#pragma once

#include <optional>
#include <string_view>

namespace readers {

// Whether the data ends with the group "0" / "EOF" (the last two lines that are not blank, blanks
// around them allowed). whole: the data is the whole file; otherwise it is the file's tail, and
// the answer is nullopt when that tail runs out before both lines are found.
std::optional<bool> EndsWithEofIn(std::string_view data, bool whole);

}  // namespace readers

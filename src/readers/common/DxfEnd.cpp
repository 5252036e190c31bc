/*
 * Checks whether DXF text ends with the group "0" / "EOF" by peeling trimmed lines off the end of
 * the data one at a time. For a file's tail rather than the whole file, reaching the start of the
 * data before both lines are found makes the answer unknown.
 */
#include "readers/common/DxfEnd.h"

namespace readers {
namespace {

bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<bool> EndsWithEofIn(std::string_view data, bool whole) {
    bool ranOut = false;
    auto lastLine = [&]() {
        data = Trim(data);
        if (data.empty()) ranOut = true;
        const size_t lf = data.find_last_of('\n');
        std::string_view line = lf == std::string_view::npos ? data : data.substr(lf + 1);
        data = lf == std::string_view::npos ? std::string_view() : data.substr(0, lf);
        if (lf == std::string_view::npos) ranOut = true;
        return Trim(line);
    };
    // A last line other than EOF is false for a whole file. For a tail of at most one line it is
    // unknown, since a tail like "...OF" may be cut mid-line.
    if (lastLine() != "EOF") return ranOut && !whole ? std::nullopt : std::optional<bool>(false);
    // If EOF was the only line, the second line is empty and not "0", so a whole file then gives
    // false.
    const bool zero = lastLine() == "0";
    if (ranOut && !whole) return std::nullopt;
    return zero;
}

}  // namespace readers

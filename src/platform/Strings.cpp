#include "Strings.h"

namespace vl {

std::string ReplaceAll(std::string s, std::string_view what, std::string_view with) {
    if (what.empty()) return s;
    std::string out;
    size_t from = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, from)) {
        out.append(s, from, at - from);
        out.append(with);
        from = at + what.size();
    }
    if (from == 0) return s;
    out.append(s, from, std::string::npos);
    return out;
}

}  // namespace vl

#include "DxfPrescan.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <vector>

namespace cadplus {

namespace {

// A count group and the group code of the items it counts, in records of the given type.
struct SCountRule {
    const char* record;
    int countCode;
    int itemCode;
};

constexpr SCountRule kCountRules[] = {
    {"LWPOLYLINE", 90, 10}, {"SPLINE", 72, 40}, {"SPLINE", 73, 10},
    {"SPLINE", 74, 11},     {"LEADER", 76, 10}, {"LTYPE", 73, 49},
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool SameWord(std::string_view a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return i == a.size() && !b[i];
}

// The integer the library reads from a code line (leading digits, 0 when there are none).
int GroupCode(std::string_view line) {
    std::string s(Trim(line));
    long v = std::strtol(s.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

}  // namespace

bool IsBinaryDxf(std::string_view data) {
    constexpr std::string_view kSentinel = "AutoCAD Binary DXF";
    return data.substr(0, kSentinel.size()) == kSentinel;
}

std::string PrepareForLibrary(std::string_view data) {
    constexpr size_t kMaxContent = kLibraryLineBuffer - 2;  // the line end and the zero fit too
    std::vector<std::string_view> lines;
    lines.reserve(data.size() / 8 + 1);
    size_t pos = 0;
    while (pos < data.size()) {
        size_t end = data.find('\n', pos);
        if (end == std::string_view::npos) end = data.size();
        std::string_view line = data.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line.substr(0, kMaxContent));
        pos = end + 1;
    }
    std::vector<int> codes((lines.size() + 1) / 2);
    for (size_t i = 0; i < lines.size(); i += 2) codes[i / 2] = GroupCode(lines[i]);
    std::vector<long> counts(codes.size(), -1);  // a rewritten count value, by group

    // Per record (from one code 0 to the next): set each count to the number of its items.
    auto finishRecord = [&](size_t first, size_t end) {
        if (first * 2 + 1 >= lines.size()) return;
        const std::string_view type = Trim(lines[first * 2 + 1]);
        for (const SCountRule& rule : kCountRules) {
            if (!SameWord(type, rule.record)) continue;
            long items = 0;
            for (size_t g = first + 1; g < end; ++g)
                if (codes[g] == rule.itemCode) ++items;
            for (size_t g = first + 1; g < end; ++g)
                if (codes[g] == rule.countCode) counts[g] = items;
        }
    };
    size_t recordStart = 0;
    for (size_t g = 0; g < codes.size(); ++g) {
        if (codes[g] != 0) continue;
        finishRecord(recordStart, g);
        recordStart = g;
    }
    finishRecord(recordStart, codes.size());

    std::string out;
    out.reserve(data.size() + lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t g = i / 2;
        if (i % 2 == 0)
            out += std::to_string(codes[g]);
        else if (counts[g] >= 0)
            out += std::to_string(counts[g]);
        else
            out += lines[i];
        out += '\n';
    }
    return out;
}

}  // namespace cadplus

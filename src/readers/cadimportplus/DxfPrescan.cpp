#include "DxfPrescan.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <vector>

#include "readers/common/DxfNumber.h"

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

namespace {

template <class S>
void Prepare(std::string_view data, S& out) {
    constexpr size_t kMaxContent = kLibraryLineBuffer - 2;  // the line end and the zero fit too
    struct SGroup {
        int code;
        std::string_view value;  // cut to the buffer
        bool hasValue;
    };
    out.clear();
    out.reserve(data.size() + data.size() / 16);
    std::vector<SGroup> record;  // the groups from one code 0 to the next
    // Per count rule of the record: the items it counts and the group its count is written
    // before (or in place of). Kept from record to record.
    struct SRuleUse {
        int countCode, itemCode;
        long items = 0;
        size_t at = 0;
    };
    std::vector<SRuleUse> uses;
    // A number written straight into out (no string made per group: a drawing has millions).
    auto number = [&out](long v) {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, r.ptr);
    };

    // Writes the record with one count group per rule, holding the number of its items: where the
    // first one stood when it comes before the items, else just before the first item (the library
    // keeps no item before it has seen the count), and right after the record's type when it has
    // neither (the library would take the last record's items again); further count groups of the
    // rule are dropped.
    auto flush = [&] {
        uses.clear();
        if (!record.empty() && record[0].code == 0) {
            const std::string_view type = Trim(record[0].value);
            for (const SCountRule& rule : kCountRules) {
                if (!SameWord(type, rule.record)) continue;
                SRuleUse u{rule.countCode, rule.itemCode};
                size_t firstCount = record.size(), firstItem = record.size();
                for (size_t k = 1; k < record.size(); ++k) {
                    if (record[k].code == rule.itemCode) {
                        ++u.items;
                        firstItem = std::min(firstItem, k);
                    } else if (record[k].code == rule.countCode) {
                        firstCount = std::min(firstCount, k);
                    }
                }
                const size_t given = std::min(firstCount, firstItem);
                u.at = given < record.size() ? given : 1;
                uses.push_back(u);
            }
        }
        auto count = [&](const SRuleUse& u) {
            number(u.countCode);
            out += '\n';
            number(u.items);
            out += '\n';
        };
        for (size_t k = 0; k < record.size(); ++k) {
            bool dropped = false;
            for (const SRuleUse& u : uses) {
                if (k == u.at) count(u);
                if (record[k].code == u.countCode && k > 0) dropped = true;
            }
            if (dropped) continue;
            number(record[k].code);
            out += '\n';
            if (!record[k].hasValue) {
                record.clear();
                return;
            }
            // A real value that is blank reads as no number at all, which the library leaves unset
            // (what it then takes is whatever its memory held): it gets the 0 a blank value means.
            if (readers::IsRealGroupCode(record[k].code) && Trim(record[k].value).empty())
                out += '0';
            else
                out += record[k].value;
            out += '\n';
        }
        // A record of its type line alone gets its counts after it.
        for (const SRuleUse& u : uses)
            if (u.at == record.size()) count(u);
        record.clear();
    };
    auto nextLine = [&](size_t& pos, std::string_view& line) {
        if (pos >= data.size()) return false;
        size_t end = data.find('\n', pos);
        if (end == std::string_view::npos) end = data.size();
        line = data.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = line.substr(0, kMaxContent);
        pos = end + 1;
        return true;
    };
    size_t pos = 0;
    std::string_view codeLine, value;
    while (nextLine(pos, codeLine)) {
        SGroup g{GroupCode(codeLine), {}, nextLine(pos, value)};
        if (g.hasValue) g.value = value;
        if (g.code == 0) flush();
        record.push_back(g);
    }
    flush();
}

}  // namespace

std::string PrepareForLibrary(std::string_view data) {
    std::string out;
    Prepare(data, out);
    return out;
}

void PrepareForLibrary(std::string_view data, PreparedText& out) {
    Prepare(data, out);
}

}  // namespace cadplus

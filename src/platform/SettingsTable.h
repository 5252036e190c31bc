// A record's settings declared once: a table of rows, each a key, the field of the record it
// holds and the form its value is stored in. One loop reads a table and one loop writes it, so a
// key, its place in the file and its stored form can never differ between the two.
//
//     using R = SBoxParam;
//     constexpr vl::settings::SKey<R> kBoxKeys[] = {
//         vl::settings::Mm<&R::dWidth>("dWidth"),            // whole thousandths
//         vl::settings::Int<&R::sCorner, &SCornerParam::nCount>("sCorner.nCount"),
//     };
//     vl::settings::Read(place, rec, kBoxKeys);   // a missing key leaves its field as it was
//     vl::settings::Write(place, rec, kBoxKeys);  // every key in one write of the file
//     vl::settings::WriteKey(place, rec, kBoxKeys[0]);  // one row, when its field changed
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "interfaces/Export.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"

namespace vl::settings {

// Where a table's values live: one section of an ini file, or one key of the profile store
// (ProfileStore.h).
class VL_EXPORT CPlace {
public:
    // Texts are read through a buffer of bufSize bytes (see ini::GetString).
    static CPlace IniSection(std::string path, std::string section, int bufSize = ini::kDefaultBufSize);
    static CPlace ProfileKey(std::string keyPath);

    int GetInt(std::string_view key, int def) const;
    std::string GetString(std::string_view key, std::string_view def) const;

    // Integers are written as "%d", texts as ini::WriteString or profile::WriteString write them.
    using Value = std::variant<int, std::string>;
    // Every value in one write of the file, in the order given (all or nothing).
    bool WriteAll(const std::vector<std::pair<std::string_view, Value>>& values) const;

private:
    CPlace(bool profile, std::string where, std::string section, int bufSize)
        : profile_(profile), where_(std::move(where)), section_(std::move(section)), bufSize_(bufSize) {}
    bool profile_;
    std::string where_;    // the ini file, or the profile key path
    std::string section_;  // the ini section
    int bufSize_;
};

// How a field's value is stored.
enum class EStored {
    Int,    // an int field as a whole number
    Parts,  // a double field (a length or an angle) as whole parts (thousandths, ...),
            // rounded to nearest
    Text,   // a std::string field as it is
    Real,   // a double field as a decimal text (one that does not parse reads as 0)
};

template <class Rec>
struct SKey {
    std::string_view key;
    EStored stored;
    int parts = 1;  // EStored::Parts: parts of a unit
    int& (*intField)(Rec&) = nullptr;
    double& (*realField)(Rec&) = nullptr;
    std::string& (*textField)(Rec&) = nullptr;
};

namespace detail {
template <class C, class M>
C OwnerOf(M C::*);
template <auto First, auto...>
struct SPath {
    using Owner = decltype(OwnerOf(First));
};
template <auto... Path>
using Owner = typename SPath<Path...>::Owner;
// The field reached from a record through a path of members (a member of a member ...).
template <auto First, auto... Rest>
constexpr auto& Field(Owner<First>& rec) {
    return ((rec.*First).*....*Rest);
}
}  // namespace detail

// Rows; the template arguments are the path of members from the record to the field.
template <auto... Path>
constexpr SKey<detail::Owner<Path...>> Int(std::string_view key) {
    return {key, EStored::Int, 1, &detail::Field<Path...>, nullptr, nullptr};
}
// A double as whole parts of a unit: Parts<10, ...> in tenths, Mm in thousandths.
template <int N, auto... Path>
constexpr SKey<detail::Owner<Path...>> Parts(std::string_view key) {
    return {key, EStored::Parts, N, nullptr, &detail::Field<Path...>, nullptr};
}
template <auto... Path>
constexpr SKey<detail::Owner<Path...>> Mm(std::string_view key) {
    return Parts<1000, Path...>(key);
}
template <auto... Path>
constexpr SKey<detail::Owner<Path...>> Text(std::string_view key) {
    return {key, EStored::Text, 1, nullptr, nullptr, &detail::Field<Path...>};
}
template <auto... Path>
constexpr SKey<detail::Owner<Path...>> Real(std::string_view key) {
    return {key, EStored::Real, 1, nullptr, &detail::Field<Path...>, nullptr};
}

// The value of a whole-number row's field (the accessors take the record to change it; this
// only reads through one).
template <class Rec>
int IntOf(const SKey<Rec>& k, const Rec& rec) {
    return k.intField(const_cast<Rec&>(rec));
}

namespace detail {
template <class Rec>
void ReadTable(const CPlace& place, Rec& rec, std::span<const SKey<Rec>> table) {
    for (const SKey<Rec>& k : table) {
        switch (k.stored) {
            case EStored::Int: {
                int& f = k.intField(rec);
                f = place.GetInt(k.key, f);
                break;
            }
            case EStored::Parts: {
                double& f = k.realField(rec);
                f = place.GetInt(k.key, ToWholeParts(f, k.parts)) / static_cast<double>(k.parts);
                break;
            }
            case EStored::Text: {
                std::string& f = k.textField(rec);
                f = place.GetString(k.key, f);
                break;
            }
            case EStored::Real: {
                double& f = k.realField(rec);
                f = ParseDouble(place.GetString(k.key, FormatShortest(f))).value_or(0.0);
                break;
            }
        }
    }
}

// The accessors take the record to change it; writing only reads through them.
template <class Rec>
void TableValues(const Rec& rec, std::span<const SKey<Rec>> table,
                 std::vector<std::pair<std::string_view, CPlace::Value>>& values) {
    Rec& r = const_cast<Rec&>(rec);
    for (const SKey<Rec>& k : table) {
        switch (k.stored) {
            case EStored::Int:
                values.emplace_back(k.key, k.intField(r));
                break;
            case EStored::Parts:
                values.emplace_back(k.key, ToWholeParts(k.realField(r), k.parts));
                break;
            case EStored::Text:
                values.emplace_back(k.key, k.textField(r));
                break;
            case EStored::Real:
                values.emplace_back(k.key, FormatShortest(k.realField(r)));
                break;
        }
    }
}
}  // namespace detail

// Reads every key of the tables into rec, table by table; a missing key leaves its field as it
// was (the field's value is the default).
template <class Rec, class... Tables>
void Read(const CPlace& place, Rec& rec, const Tables&... tables) {
    (detail::ReadTable(place, rec, std::span<const SKey<Rec>>(tables)), ...);
}

// Writes every key of the tables, in table order, in one write of the file.
template <class Rec, class... Tables>
bool Write(const CPlace& place, const Rec& rec, const Tables&... tables) {
    std::vector<std::pair<std::string_view, CPlace::Value>> values;
    (detail::TableValues(rec, std::span<const SKey<Rec>>(tables), values), ...);
    return place.WriteAll(values);
}

// Writes one row of a table (the one whose field changed).
template <class Rec>
bool WriteKey(const CPlace& place, const Rec& rec, const SKey<Rec>& key) {
    return Write(place, rec, std::span<const SKey<Rec>>(&key, 1));
}

}  // namespace vl::settings

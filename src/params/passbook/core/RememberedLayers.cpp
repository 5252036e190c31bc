#include "RememberedLayers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>

#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "platform/Utf8.h"
#include "platform/WorkMeter.h"

namespace passbook {

namespace {

constexpr char kCountSection[] = "LAYER_PARAMS";
constexpr char kCountKey[] = "LAYER_COUNT";
// The values went through 32-byte buffers.
constexpr int kValueBuf = 32;

// One key of a record: an integer or a real of the record, in file order.
struct SField {
    const char* key;
    bool real;
    int* (*intOf)(SLayerParam&);
    double* (*realOf)(SLayerParam&);
};

#define PB_INT(name, expr)                                                                           \
    {                                                                                                \
        name, false, [](SLayerParam& p) -> int* { return reinterpret_cast<int*>(&(expr)); }, nullptr \
    }
#define PB_REAL(name, expr)                                                    \
    {                                                                          \
        name, true, nullptr, [](SLayerParam& p) -> double* { return &(expr); } \
    }
#define PB_LASER(prefix, block, i)                                                                    \
    PB_INT(prefix "_ENABLE", p.block.laser[i].ENABLE), PB_INT(prefix "_FREQ", p.block.laser[i].FREQ), \
        PB_REAL(prefix "_POWER_MIN", p.block.laser[i].POWER_MIN),                                     \
        PB_REAL(prefix "_POWER_MAX", p.block.laser[i].POWER_MAX)

const SField kFields[] = {
    PB_INT("COLOR", p.COLOR),
    PB_INT("WORK_TYPE", p.WORK_TYPE),
    PB_INT("OUTPUT", p.OUTPUT),
    PB_INT("BLOW", p.BLOW),
    PB_REAL("CUT_SPEED", p.cut.CUT_SPEED),
    PB_REAL("CUT_JOINT_LEN", p.cut.CUT_JOINT_LEN),
    PB_LASER("CUT_LASER1", cut, 0),
    PB_LASER("CUT_LASER2", cut, 1),
    PB_REAL("SWEEP_SPEED", p.sweep.SWEEP_SPEED),
    PB_INT("SWEEP_TYPE", p.sweep.SWEEP_TYPE),
    PB_REAL("SWEEP_INCLINE_LEN", p.sweep.SWEEP_INCLINE_LEN),
    PB_INT("SWEEP_DPI", p.sweep.SWEEP_DPI),
    PB_LASER("SWEEP_LASER1", sweep, 0),
    PB_LASER("SWEEP_LASER2", sweep, 1),
};

#undef PB_LASER
#undef PB_REAL
#undef PB_INT

constexpr size_t kFieldCount = std::size(kFields);
using Values = std::array<std::string_view, kFieldCount>;

std::string SectionOf(size_t i) {
    return "LAYER" + std::to_string(i);
}

std::string FormatField(const SField& f, SLayerParam& p) {
    return f.real ? vl::FormatFixed(*f.realOf(p), 6) : vl::FormatInt(*f.intOf(p));
}

// The value as the reads give it: cut to their buffer (storage keeps a cut copy).
std::string_view CutToBuffer(std::string_view value, std::string& storage) {
    if (value.size() < static_cast<size_t>(kValueBuf)) return value;
    storage = vl::Utf8CutBytes(value, kValueBuf - 1);
    return storage;
}

// Sets the field from its value in the file.
void ReadField(const SField& f, SLayerParam& p, std::string_view value) {
    std::string storage;
    value = CutToBuffer(value, storage);
    if (f.real) {
        *f.realOf(p) = vl::AtoF(value);
    } else {
        *f.intOf(p) = vl::AtoI(value);
    }
}

// The file exactly as SaveRememberedFile writes it: "[LAYER_PARAMS]", "LAYER_COUNT=...", then for
// i = 0, 1, ... a blank line, "[LAYER<i>]" and the record's keys in the table's order, each line
// "KEY=value". Lines end in a line feed alone, the last one too; no carriage return, no
// byte-order mark. To the ini rules such a file holds one section of each name and one entry of
// each key, in the order the reads ask for them, so it is read and rewritten by walking its lines
// once. Gives LAYER_COUNT's text and, for each section, its number, the offset of the blank line
// before it and its values as they stand after "KEY="; false as soon as a line differs from the
// layout (the callers then take the ini engine's road). The lines walked are charged.
template <class OnSection>
bool WalkOwnLayout(std::string_view file, std::string_view& count, const OnSection& onSection) {
    if (file.find('\r') != std::string_view::npos) return false;
    size_t pos = 0, lines = 0;
    auto next = [&](std::string_view& line) {
        const size_t nl = file.find('\n', pos);
        if (nl == std::string_view::npos) return false;
        line = file.substr(pos, nl - pos);
        pos = nl + 1;
        ++lines;
        return true;
    };
    auto keyLine = [&](std::string_view key, std::string_view& value) {
        std::string_view line;
        if (!next(line) || line.size() <= key.size() || line[key.size()] != '=' || !line.starts_with(key))
            return false;
        value = line.substr(key.size() + 1);
        return true;
    };
    std::string_view line;
    const bool own = next(line) && line == "[LAYER_PARAMS]" && keyLine(kCountKey, count) && [&] {
        Values values;
        for (size_t i = 0; pos < file.size(); ++i) {
            const size_t start = pos;
            char number[24];
            const std::string_view digits(
                number, static_cast<size_t>(std::to_chars(number, number + sizeof number, i).ptr - number));
            if (!next(line) || !line.empty() || !next(line) || line.size() != digits.size() + 7 ||
                !line.starts_with("[LAYER") || line.back() != ']' || line.substr(6, digits.size()) != digits)
                return false;
            for (size_t k = 0; k < kFieldCount; ++k)
                if (!keyLine(kFields[k].key, values[k])) return false;
            onSection(i, start, values);
        }
        return true;
    }();
    vl::work::Charge(lines);
    return own;
}

// The fewest bytes a record takes in the layout written here: the blank line, its header and a
// line a key with an empty value.
size_t SmallestOwnRecordBytes() {
    size_t bytes = std::string_view("\n[LAYER0]\n").size();
    for (const SField& f : kFields) bytes += std::string_view(f.key).size() + 2;
    return bytes;
}

// Records 0 to LAYER_COUNT - 1 of a file in the layout written here.
bool ReadOwnLayout(std::string_view file, std::vector<SLayerParam>& out) {
    std::string_view countText;
    std::vector<SLayerParam> records;
    if (!WalkOwnLayout(file, countText, [&](size_t, size_t start, const Values& values) {
            // Once a first record stands in the layout, the list grows once: to no more records
            // than the rest of the file can hold in it. Any other file reserves nothing.
            if (records.empty()) records.reserve((file.size() - start) / SmallestOwnRecordBytes() + 1);
            SLayerParam& p = records.emplace_back(0);
            for (size_t k = 0; k < kFieldCount; ++k) ReadField(kFields[k], p, vl::ini::EntryValue(values[k]));
        }))
        return false;
    std::string storage;
    const int count = vl::AtoI(CutToBuffer(vl::ini::EntryValue(countText), storage));
    if (count > 0 && static_cast<size_t>(count) < records.size()) records.resize(static_cast<size_t>(count));
    if (count <= 0) records.clear();
    out = std::move(records);
    return true;
}

// Any other file, through the ini engine's reading of it: the same lookups as GetString's, the
// file found once.
std::vector<SLayerParam> ReadThroughIni(const std::string& path) {
    std::vector<SLayerParam> out;
    const vl::ini::Snapshot file(path);
    const int count = vl::AtoI(file.Section(kCountSection).GetString(kCountKey, "0", kValueBuf));
    // A missing key keeps the value of a new record, read back from its text.
    std::array<std::string, kFieldCount> defaults;
    SLayerParam fresh(0);
    for (size_t k = 0; k < kFieldCount; ++k) defaults[k] = FormatField(kFields[k], fresh);
    size_t keys = 0;
    for (int i = 0; i < count; ++i) {
        // A count larger than the file's sections (a damaged file) ends at the first gap.
        const vl::ini::Snapshot::SectionView section = file.Section(SectionOf(static_cast<size_t>(i)));
        if (!section.Exists()) break;
        SLayerParam& p = out.emplace_back(0);
        for (size_t k = 0; k < kFieldCount; ++k)
            ReadField(kFields[k], p, section.GetString(kFields[k].key, defaults[k], kValueBuf));
        keys += kFieldCount;
    }
    vl::work::Charge(keys);
    return out;
}

// The text SaveRememberedFile gives a new file: every line the editor would write, in one pass.
std::string OwnLayoutText(const std::vector<SLayerParam>& records) {
    std::string out;
    out.reserve(32 + records.size() * 640);
    out += "[LAYER_PARAMS]\n";
    out += kCountKey;
    out += '=';
    out += vl::FormatInt(static_cast<int>(records.size()));
    out += '\n';
    for (size_t i = 0; i < records.size(); ++i) {
        SLayerParam p = records[i];
        out += "\n[LAYER";
        out += vl::FormatInt(static_cast<long long>(i));
        out += "]\n";
        for (const SField& f : kFields) {
            out += f.key;
            out += '=';
            out += FormatField(f, p);
            out += '\n';
        }
    }
    vl::work::Charge(records.size() * (kFieldCount + 2) + 2);
    return out;
}

}  // namespace

std::vector<SLayerParam> LoadRememberedFile(const std::string& path) {
    std::vector<SLayerParam> out;
    if (!vl::FileExists(path)) return out;
    if (const auto bytes = vl::ReadFileText(path); bytes && ReadOwnLayout(*bytes, out)) return out;
    return ReadThroughIni(path);
}

bool SaveRememberedFile(const std::string& path, const std::vector<SLayerParam>& records) {
    // A new or empty file, or one in the layout written here, is written in one pass: the bytes the
    // editor gives it, and the sections of higher numbers left from a longer list as they stand.
    std::optional<std::string> old = vl::ReadFileText(path);
    if (!old && !vl::FileExists(path)) old.emplace();
    if (old) {
        std::string_view count;
        size_t tail = old->size();
        if (old->empty() || WalkOwnLayout(*old, count, [&](size_t i, size_t start, const Values&) {
                if (i == records.size()) tail = start;
            })) {
            std::string text = OwnLayoutText(records);
            text.append(*old, tail);
            return vl::ini::WriteWhole(path, text);
        }
    }
    // Any other file through the editor, which keeps what else it holds.
    return vl::ini::Edit(path, [&](vl::ini::Editor& ed) {
        ed.SetInt(kCountSection, kCountKey, static_cast<int>(records.size()));
        for (size_t i = 0; i < records.size(); ++i) {
            SLayerParam p = records[i];
            const std::string section = SectionOf(i);
            for (const SField& f : kFields) ed.Set(section, f.key, FormatField(f, p));
        }
    });
}

void CRememberedLayers::LoadOnce() {
    std::call_once(loaded_, [this] {
        records_ = LoadRememberedFile(path_);
        index_.Build(records_.size(), [this](size_t i) { return records_[i].COLOR; });
    });
}

size_t CRememberedLayers::FirstOf(COLORREF color) const {
    return index_.FindBuilt(color, [this](size_t i) { return records_[i].COLOR; });
}

const SLayerParam* CRememberedLayers::Find(COLORREF color) const {
    const size_t at = FirstOf(color);
    return at == vl::CLayerColourIndex::npos ? nullptr : &records_[at];
}

bool CRememberedLayers::RememberAll(const std::vector<const SLayerParam*>& layers) {
    LoadOnce();
    for (const SLayerParam* layer : layers) {
        const size_t at = FirstOf(layer->COLOR);
        if (at != vl::CLayerColourIndex::npos) {
            records_[at] = *layer;
        } else {
            records_.push_back(*layer);
            index_.Appended(records_.size() - 1, layer->COLOR);  // keeps the index built
        }
    }
    return SaveRememberedFile(path_, records_);
}

}  // namespace passbook

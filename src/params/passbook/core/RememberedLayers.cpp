#include "RememberedLayers.h"

#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"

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

std::string SectionOf(size_t i) {
    return "LAYER" + std::to_string(i);
}

std::string FormatField(const SField& f, SLayerParam& p) {
    return f.real ? vl::FormatFixed(*f.realOf(p), 6) : vl::FormatInt(*f.intOf(p));
}

}  // namespace

std::vector<SLayerParam> LoadRememberedFile(const std::string& path) {
    std::vector<SLayerParam> out;
    if (!vl::FileExists(path)) return out;
    const int count = vl::AtoI(vl::ini::GetString(kCountSection, kCountKey, "0", path, kValueBuf));
    for (int i = 0; i < count; ++i) {
        const std::string section = SectionOf(static_cast<size_t>(i));
        // A count larger than the file's sections (a damaged file) ends at the first gap.
        if (!vl::ini::HasSection(section, path)) break;
        SLayerParam p(0);
        for (const SField& f : kFields) {
            const std::string text = vl::ini::GetString(section, f.key, FormatField(f, p), path, kValueBuf);
            if (f.real) {
                *f.realOf(p) = vl::AtoF(text);
            } else {
                *f.intOf(p) = vl::AtoI(text);
            }
        }
        out.push_back(p);
    }
    return out;
}

bool SaveRememberedFile(const std::string& path, const std::vector<SLayerParam>& records) {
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

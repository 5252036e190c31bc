// The remembered layers' file read and written key by key through the ini engine by path, as it
// was before the one-pass roads: the reference their tests and benchmark compare with. Each
// value is one GetString (the lock, the file's time stamp and the cache each time), each written
// key one Set of an edit. Same keys, defaults and buffer as the code under test, spelled out
// again here.
#pragma once

#include <string>
#include <vector>

#include "interfaces/ParamRecords.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"

namespace pbtest {

struct SRememberedKey {
    const char* key;
    bool real;
    int* (*intOf)(SLayerParam&);
    double* (*realOf)(SLayerParam&);
};

#define PBT_INT(name, expr)                                                                          \
    {                                                                                                \
        name, false, [](SLayerParam& p) -> int* { return reinterpret_cast<int*>(&(expr)); }, nullptr \
    }
#define PBT_REAL(name, expr)                                                   \
    {                                                                          \
        name, true, nullptr, [](SLayerParam& p) -> double* { return &(expr); } \
    }
#define PBT_LASER(prefix, block, i)                                                                     \
    PBT_INT(prefix "_ENABLE", p.block.laser[i].ENABLE), PBT_INT(prefix "_FREQ", p.block.laser[i].FREQ), \
        PBT_REAL(prefix "_POWER_MIN", p.block.laser[i].POWER_MIN),                                      \
        PBT_REAL(prefix "_POWER_MAX", p.block.laser[i].POWER_MAX)

inline const SRememberedKey kRememberedKeys[] = {
    PBT_INT("COLOR", p.COLOR),
    PBT_INT("WORK_TYPE", p.WORK_TYPE),
    PBT_INT("OUTPUT", p.OUTPUT),
    PBT_INT("BLOW", p.BLOW),
    PBT_REAL("CUT_SPEED", p.cut.CUT_SPEED),
    PBT_REAL("CUT_JOINT_LEN", p.cut.CUT_JOINT_LEN),
    PBT_LASER("CUT_LASER1", cut, 0),
    PBT_LASER("CUT_LASER2", cut, 1),
    PBT_REAL("SWEEP_SPEED", p.sweep.SWEEP_SPEED),
    PBT_INT("SWEEP_TYPE", p.sweep.SWEEP_TYPE),
    PBT_REAL("SWEEP_INCLINE_LEN", p.sweep.SWEEP_INCLINE_LEN),
    PBT_INT("SWEEP_DPI", p.sweep.SWEEP_DPI),
    PBT_LASER("SWEEP_LASER1", sweep, 0),
    PBT_LASER("SWEEP_LASER2", sweep, 1),
};

#undef PBT_LASER
#undef PBT_REAL
#undef PBT_INT

inline std::string RememberedText(const SRememberedKey& k, SLayerParam& p) {
    return k.real ? vl::FormatFixed(*k.realOf(p), 6) : vl::FormatInt(*k.intOf(p));
}

inline std::vector<SLayerParam> ReferenceLoadRemembered(const std::string& path) {
    std::vector<SLayerParam> out;
    if (!vl::FileExists(path)) return out;
    const int count = vl::AtoI(vl::ini::GetString("LAYER_PARAMS", "LAYER_COUNT", "0", path, 32));
    for (int i = 0; i < count; ++i) {
        const std::string section = "LAYER" + std::to_string(i);
        if (!vl::ini::HasSection(section, path)) break;
        SLayerParam p(0);
        for (const SRememberedKey& k : kRememberedKeys) {
            const std::string text = vl::ini::GetString(section, k.key, RememberedText(k, p), path, 32);
            if (k.real) {
                *k.realOf(p) = vl::AtoF(text);
            } else {
                *k.intOf(p) = vl::AtoI(text);
            }
        }
        out.push_back(p);
    }
    return out;
}

inline bool ReferenceSaveRemembered(const std::string& path, const std::vector<SLayerParam>& records) {
    return vl::ini::Edit(path, [&](vl::ini::Editor& ed) {
        ed.SetInt("LAYER_PARAMS", "LAYER_COUNT", static_cast<int>(records.size()));
        for (size_t i = 0; i < records.size(); ++i) {
            SLayerParam p = records[i];
            const std::string section = "LAYER" + std::to_string(i);
            for (const SRememberedKey& k : kRememberedKeys) ed.Set(section, k.key, RememberedText(k, p));
        }
    });
}

}  // namespace pbtest

/*
 * Keeps the user record in the USER_PARAM section of an INI file. A table, built once, pairs each
 * stored key with a getter that formats its field as text and a setter that parses the text back.
 * ReadUserParam starts from a default record and applies only the keys the file holds.
 * WriteUserParam writes every key of the table. CUserStore holds one record behind a mutex and
 * copies it in or out, so file reading and writing run outside the lock.
 */
#include "AccountDeskStore.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

#include "common/Utils.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"

namespace accountdesk {

namespace {
constexpr const char* kSection = "USER_PARAM";

// One stored field: its key and how it is read from and written into the record.
struct SField {
    // The key under USER_PARAM. The table's order is the order in which the keys are written.
    std::string key;
    std::function<std::string(const SUserParam&)> get;
    std::function<void(SUserParam&, const std::string&)> set;
};

// When the text does not parse, the setter leaves the member as it was, so a malformed entry keeps
// the default.
SField DoubleField(std::string key, double SUserParam::*member) {
    return {std::move(key), [member](const SUserParam& p) { return vl::FormatFixed(p.*member, 9); },
            [member](SUserParam& p, const std::string& v) {
                if (auto d = vl::ParseDouble(v)) p.*member = *d;
            }};
}

// Integers are parsed as doubles and truncated toward zero: "3.7" gives 3 and "-2.5" gives -2, and
// "1e2" is accepted as 100.
SField IntField(std::string key, int SUserParam::*member) {
    return {std::move(key), [member](const SUserParam& p) { return std::to_string(p.*member); },
            [member](SUserParam& p, const std::string& v) {
                if (auto d = vl::ParseDouble(v)) p.*member = static_cast<int>(*d);
            }};
}

// The table is a function-local static, built on first use; C++ makes that initialisation happen
// once even when several threads call it.
const std::vector<SField>& Fields() {
    static const std::vector<SField> fields = [] {
        std::vector<SField> f;
        f.push_back(DoubleField("MACHINE_PARA_4104", &SUserParam::dMachinePara4104));
        f.push_back(DoubleField("MACHINE_PARA_4106", &SUserParam::dMachinePara4106));
        f.push_back(DoubleField("MACHINE_PARA_4360", &SUserParam::dMachinePara4360));
        f.push_back(IntField("SCAN_REVERSE", &SUserParam::bScanReverse));
        // Members nested in sOffsetTable or sAutoBackup are not direct members of SUserParam, so a
        // member pointer cannot reach them; those fields get their own lambdas instead.
        f.push_back({"OFFSET_ENABLE",
                     [](const SUserParam& p) { return std::to_string(p.sOffsetTable.bEnable); },
                     [](SUserParam& p, const std::string& v) {
                         if (auto d = vl::ParseDouble(v)) p.sOffsetTable.bEnable = static_cast<int>(*d);
                     }});
        f.push_back({"OFFSET_COUNT",
                     [](const SUserParam& p) { return std::to_string(p.sOffsetTable.nValue); },
                     [](SUserParam& p, const std::string& v) {
                         if (auto d = vl::ParseDouble(v)) p.sOffsetTable.nValue = static_cast<int>(*d);
                     }});
        // This adds OFFSET_SPEED_0 to OFFSET_SPEED_9 and OFFSET_VALUE_0 to OFFSET_VALUE_9. Each
        // lambda captures its own copy of i.
        for (int i = 0; i < 10; ++i) {
            std::string n = std::to_string(i);
            f.push_back(
                {"OFFSET_SPEED_" + n,
                 [i](const SUserParam& p) { return vl::FormatFixed(p.sOffsetTable.sItem[i].dSpeed, 9); },
                 [i](SUserParam& p, const std::string& v) {
                     if (auto d = vl::ParseDouble(v)) p.sOffsetTable.sItem[i].dSpeed = *d;
                 }});
            f.push_back(
                {"OFFSET_VALUE_" + n,
                 [i](const SUserParam& p) { return vl::FormatFixed(p.sOffsetTable.sItem[i].dOffset, 9); },
                 [i](SUserParam& p, const std::string& v) {
                     if (auto d = vl::ParseDouble(v)) p.sOffsetTable.sItem[i].dOffset = *d;
                 }});
        }
        f.push_back(DoubleField("MACHINE_PARA_4105", &SUserParam::dMachinePara4105));
        f.push_back(DoubleField("AXIS_ANGLE", &SUserParam::dAxisAngle));
        f.push_back(DoubleField("MACHINE_PARA_5378", &SUserParam::dMachinePara5378));
        f.push_back(IntField("MACHINE_PARA_4098", &SUserParam::nMachinePara4098));
        f.push_back(DoubleField("NUDGE_STEP", &SUserParam::dNudgeStep));
        f.push_back(DoubleField("GRID_STEP", &SUserParam::dGridStep));
        f.push_back(IntField("REF_POINT_MODE", &SUserParam::nRefPointMode));
        f.push_back(IntField("MACHINE_PARA_5377", &SUserParam::nMachinePara5377));
        f.push_back(IntField("MACHINE_PARA_5120", &SUserParam::nMachinePara5120));
        f.push_back(IntField("ORDER_MODE", &SUserParam::nOrderMode));
        f.push_back(IntField("ROTARY", &SUserParam::bRotary));
        f.push_back(DoubleField("ROTARY_PULSE", &SUserParam::dRotaryPulse));
        f.push_back(DoubleField("ROTARY_DIAMETER", &SUserParam::dRotaryDiameter));
        f.push_back(IntField("IMPORT_UNIT", &SUserParam::nImportUnit));
        f.push_back(IntField("CUSTOM_PARA_22", &SUserParam::nCustomPara22));
        f.push_back(IntField("OPTION_A", &SUserParam::nOptionA));
        f.push_back(DoubleField("OPTION_A_VALUE", &SUserParam::dOptionA));
        f.push_back(IntField("OPTION_B", &SUserParam::nOptionB));
        f.push_back(DoubleField("OPTION_B_VALUE", &SUserParam::dOptionB));
        f.push_back(IntField("RESTORE_LAYERS", &SUserParam::bRestoreLayers));
        f.push_back({"AUTO_BACKUP", [](const SUserParam& p) { return std::to_string(p.sAutoBackup.bEnable); },
                     [](SUserParam& p, const std::string& v) {
                         if (auto d = vl::ParseDouble(v)) p.sAutoBackup.bEnable = static_cast<int>(*d);
                     }});
        f.push_back({"AUTO_BACKUP_MINUTES",
                     [](const SUserParam& p) { return std::to_string(p.sAutoBackup.nMinutes); },
                     [](SUserParam& p, const std::string& v) {
                         if (auto d = vl::ParseDouble(v)) p.sAutoBackup.nMinutes = static_cast<int>(*d);
                     }});
        // The getter copies up to the first null byte, so it relies on the folder buffer being
        // terminated.
        f.push_back({"AUTO_BACKUP_FOLDER",
                     [](const SUserParam& p) { return std::string(p.sAutoBackup.szFolder); },
                     [](SUserParam& p, const std::string& v) {
                         // Too long for the record: the folder keeps its previous value.
                         if (v.size() < sizeof p.sAutoBackup.szFolder) {
                             std::memset(p.sAutoBackup.szFolder, 0, sizeof p.sAutoBackup.szFolder);
                             std::memcpy(p.sAutoBackup.szFolder, v.data(), v.size());
                         }
                     }});
        return f;
    }();
    return fields;
}
}  // namespace

// Only keys that are present are applied. A missing AUTO_BACKUP_FOLDER key would otherwise read as
// "" and clear the default folder.
SUserParam ReadUserParam(const std::string& path) {
    SUserParam p;
    for (const SField& f : Fields()) {
        if (!vl::ini::HasKey(kSection, f.key, path)) continue;
        f.set(p, vl::ini::GetString(kSection, f.key, "", path));
    }
    return p;
}

// The result is whatever vl::ini::Edit reports. Every key is written on each save, including ones
// the file did not have before.
bool WriteUserParam(const SUserParam& param, const std::string& path) {
    return vl::ini::Edit(path, [&](vl::ini::Editor& e) {
        for (const SField& f : Fields()) e.Set(kSection, f.key, f.get(param));
    });
}

// An empty path selects Data/UserParam.ini under the module's folder.
CUserStore::CUserStore(std::string path) : path_(std::move(path)) {
    if (path_.empty()) path_ = GetModuleFolder() + "Data/UserParam.ini";
}

void CUserStore::Load() {
    // The file is read before the lock is taken, so Get and Set are not held up by disk access.
    SUserParam p = ReadUserParam(path_);
    std::lock_guard g(lock_);
    param_ = p;
}

bool CUserStore::Save() {
    // Saves a copy taken under the lock; a Set made during the write takes effect only at the next
    // Save.
    SUserParam p = Get();
    const std::string folder = vl::FolderOf(path_);
    // The folder is created first so that the write can create the file; a path with no folder
    // part skips this step.
    if (!folder.empty()) EnsureFolder(folder.c_str());
    return WriteUserParam(p, path_);
}

// Returns a copy, so the caller can edit it freely; changes reach the store only through Set.
SUserParam CUserStore::Get() const {
    std::lock_guard g(lock_);
    return param_;
}

void CUserStore::Set(const SUserParam& param) {
    std::lock_guard g(lock_);
    param_ = param;
}

}  // namespace accountdesk

/*
 * Reads and writes the factory record as an ini file: a file section holding the flag and a
 * creation stamp, then five parameter sections. VisitRecord lists every stored field once, with
 * its section, key and default. SReader pulls each field from the file through the ini library.
 * SWriter appends each field as a key line to one text, and that text is then written whole.
 * Reading checks the flag first and fills a copy, so the caller's record changes only after the
 * flag has passed.
 */
#include "params/plantconfig/core/FactoryParamFile.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "common/LangText.h"
#include "common/Utils.h"
#include "interfaces/NoticeBoxApi.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"

namespace plantconfig {
namespace {

// This is the section of the flag and the creation stamp; the stamp is never visited, so reading
// ignores it.
constexpr const char* kSecFile = "FACTORY_PARAM";
constexpr const char* kFileFlagKey = "FILE_FLAG";  // holds kFactoryFileFlag
constexpr const char* kSecLaser = "FACTORY_PARAM_LASER";
constexpr const char* kSecMotor = "FACTORY_PARAM_MOTOR";
constexpr const char* kSecMachine = "FACTORY_PARAM_MACHINE";
constexpr const char* kSecSpeed = "FACTORY_PARAM_SPEED";

// Per-head and per-motor keys carry a one-based suffix: Indexed("MOTOR_SIZE", 2) gives
// "MOTOR_SIZE_2", the key of motor[1].
std::string Indexed(const char* key, int n) {
    return std::string(key) + "_" + std::to_string(n);
}

std::string PathOr(const std::string& path) {
    return path.empty() ? DefaultFactoryParamPath() : path;
}

// "%f" without a fixed buffer: a large value is written in full.
std::string FormatDouble(double v) {
    // The first call only measures the text: 1.5 needs 8 characters ("1.500000"), so the string
    // gets 8. The second call writes those 8 plus the terminator into the slot std::string keeps
    // after its last character. A negative count leaves the string empty.
    int n = std::snprintf(nullptr, 0, "%f", v);
    std::string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(s.data(), s.size() + 1, "%f", v);
    return s;
}

// The visitor walks every stored field in file order; Read and Write share it so the two can
// never disagree about keys, order or defaults.
template <class V>
void VisitRecord(V& v, SFactoryParam& r) {
    SLaserParam& l = r.laser;
    v.Int(kSecLaser, "LASER_COUNT", l.LASER_COUNT, 1);
    v.Int(kSecLaser, "LASER_TYPE", l.LASER_TYPE, 0);
    // Both heads are visited whatever LASER_COUNT holds, so a written file always has the second
    // head's keys.
    for (int h = 0; h < 2; ++h) {
        SLaserHead& hd = l.head[h];
        const int n = h + 1;
        v.Int(kSecLaser, Indexed("LASER_POWER", n), hd.LASER_POWER, 80);
        v.Dbl(kSecLaser, Indexed("LASER_POWER_MIN", n), hd.LASER_POWER_MIN, 0.0);
        v.Dbl(kSecLaser, Indexed("LASER_POWER_MAX", n), hd.LASER_POWER_MAX, 100.0);
        v.Dbl(kSecLaser, Indexed("LASER_POWER_REDUCTION", n), hd.LASER_POWER_REDUCTION, 0.0);
        v.Dbl(kSecLaser, Indexed("LASER_FREQUENCY", n), hd.LASER_FREQUENCY, 20000.0);
        v.Dbl(kSecLaser, Indexed("LASER_BURNING_FREQUENCY", n), hd.LASER_BURNING_FREQUENCY, 5000.0);
        v.Dbl(kSecLaser, Indexed("LASER_BURNING_WIDTH", n), hd.LASER_BURNING_WIDTH, 0.5);
        v.Int(kSecLaser, Indexed("LASER_SWITCH_SIGNAL", n), hd.LASER_SWITCH_SIGNAL, 0);
        v.Int(kSecLaser, Indexed("LASER_WATER_PROTECT", n), hd.LASER_WATER_PROTECT, 0);
    }
    for (int m = 0; m < 4; ++m) {
        SMotorParam& mp = r.motor[m];
        const int n = m + 1;
        v.Int(kSecMotor, Indexed("MOTOR_DIRECTION_POLAR", n), mp.MOTOR_DIRECTION_POLAR, 0);
        v.Int(kSecMotor, Indexed("MOTOR_LIMIT_POLAR", n), mp.MOTOR_LIMIT_POLAR, 0);
        v.Int(kSecMotor, Indexed("MOTOR_CONTROL_TYPE", n), mp.MOTOR_CONTROL_TYPE, 0);
        v.Int(kSecMotor, Indexed("MOTOR_PWM_EDGE", n), mp.MOTOR_PWM_EDGE, 0);
        v.Int(kSecMotor, Indexed("MOTOR_KEY_DIRECTION", n), mp.MOTOR_KEY_DIRECTION, 0);
        v.Int(kSecMotor, Indexed("MOTOR_HARD_LIMIT_PROTECT", n), mp.MOTOR_HARD_LIMIT_PROTECT, 0);
        v.Int(kSecMotor, Indexed("MOTOR_RESET_ENABLE", n), mp.MOTOR_RESET_ENABLE, 0);
        v.Int(kSecMotor, Indexed("MOTOR_STARTUP_RESET", n), mp.MOTOR_STARTUP_RESET, 0);
        v.Dbl(kSecMotor, Indexed("MOTOR_PULSE_PER_MM", n), mp.MOTOR_PULSE_PER_MM, 1.0);
        v.Dbl(kSecMotor, Indexed("MOTOR_SIZE", n), mp.MOTOR_SIZE, 900.0);
        v.Dbl(kSecMotor, Indexed("MOTOR_ZERO_OFFSET", n), mp.MOTOR_ZERO_OFFSET, 0.0);
        v.Dbl(kSecMotor, Indexed("MOTOR_SPEED_JUMP", n), mp.MOTOR_SPEED_JUMP, 5.0);
        v.Dbl(kSecMotor, Indexed("MOTOR_SPEED_MAX", n), mp.MOTOR_SPEED_MAX, 1000.0);
        v.Dbl(kSecMotor, Indexed("MOTOR_ACC_MAX", n), mp.MOTOR_ACC_MAX, 8000.0);
        v.Dbl(kSecMotor, Indexed("MOTOR_ACC_URGENT_STOP", n), mp.MOTOR_ACC_URGENT_STOP, 5000.0);
        v.Dbl(kSecMotor, Indexed("MOTOR_ACC_KEY", n), mp.MOTOR_ACC_KEY, 3000.0);
        v.Dbl(kSecMotor, Indexed("MOTOR_SPEED_KEY_JUMP", n), mp.MOTOR_SPEED_KEY_JUMP, 5.0);
    }
    SMachineParam& mc = r.machine;
    v.Int(kSecMachine, "MACHINE_MACHINE_TYPE", mc.MACHINE_MACHINE_TYPE, 0);
    v.Int(kSecMachine, "MACHINE_MOTIVE_MODE", mc.MACHINE_MOTIVE_MODE, 0);
    v.Int(kSecMachine, "MACHINE_FEED_MODE", mc.MACHINE_FEED_MODE, 0);
    v.Int(kSecMachine, "MACHINE_ZERO", mc.MACHINE_ZERO, 0);
    v.Int(kSecMachine, "MACHINE_OPEN_PROJECT", mc.MACHINE_OPEN_PROJECT, 0);
    v.Int(kSecMachine, "MACHINE_BLOW", mc.MACHINE_BLOW, 0);
    v.Int(kSecMachine, "MACHINE_OUTAGE_DELAY", mc.MACHINE_OUTAGE_DELAY, 0);
    v.Dbl(kSecMachine, "MACHINE_LASER_SPACE", mc.MACHINE_LASER_SPACE, 0.0);
    SSpeedParam& s = r.speed;
    v.Dbl(kSecSpeed, "SPEED_CUT_SPEED_SPACE", s.SPEED_CUT_SPEED_SPACE, 50.0);
    v.Dbl(kSecSpeed, "SPEED_CUT_SPEED_CORNER", s.SPEED_CUT_SPEED_CORNER, 50.0);
    v.Dbl(kSecSpeed, "SPEED_CUT_ACC_SPACE", s.SPEED_CUT_ACC_SPACE, 800.0);
    v.Dbl(kSecSpeed, "SPEED_CUT_ACC_CORNER", s.SPEED_CUT_ACC_CORNER, 500.0);
    v.Dbl(kSecSpeed, "SPEED_CUT_ACC_WORK", s.SPEED_CUT_ACC_WORK, 800.0);
    v.Dbl(kSecSpeed, "SPEED_SWEEP_SPEED_XSTART", s.SPEED_SWEEP_SPEED_XSTART, 5.0);
    v.Dbl(kSecSpeed, "SPEED_SWEEP_SPEED_YSTART", s.SPEED_SWEEP_SPEED_YSTART, 5.0);
    v.Dbl(kSecSpeed, "SPEED_SWEEP_SPEED_NEWLINE", s.SPEED_SWEEP_SPEED_NEWLINE, 5.0);
    v.Dbl(kSecSpeed, "SPEED_SWEEP_ACC_X", s.SPEED_SWEEP_ACC_X, 800.0);
    v.Dbl(kSecSpeed, "SPEED_SWEEP_ACC_Y", s.SPEED_SWEEP_ACC_Y, 800.0);
    v.Dbl(kSecSpeed, "SPEED_PANEL_SPEED_RESET", s.SPEED_PANEL_SPEED_RESET, 50.0);
}

struct SReader {
    const std::string& file;
    void Int(const char* sec, const std::string& key, int& field, int def) {
        // A missing key or an empty value gives the default; anything else its leading number.
        field = vl::ini::GetString(sec, key, "", file).empty() ? def : vl::ini::GetInt(sec, key, def, file);
    }
    // A missing key comes back as def; a value without a leading number gives 0.0, as atof does.
    void Dbl(const char* sec, const std::string& key, double& field, double def) {
        field = ReadIniDouble(def, file, sec, key.c_str());
    }
};

// The file text in section order; a section header is written when the section changes.
struct SWriter {
    std::string text;
    std::string section;
    void Put(const char* sec, const std::string& key, const std::string& value) {
        // VisitRecord visits each section as one unbroken run, so each header is written once.
        if (section != sec) {
            section = sec;
            text += "[" + section + "]\n";
        }
        text += key + "=" + value + "\n";
    }
    // The default argument is only for the reader; the writer stores the field as it stands.
    void Int(const char* sec, const std::string& key, int& field, int) {
        Put(sec, key, std::to_string(field));
    }
    void Dbl(const char* sec, const std::string& key, double& field, double) {
        Put(sec, key, FormatDouble(field));
    }
};

}  // namespace

std::string DefaultFactoryParamPath() {
    return GetModuleFolder() + "Data/FactoryParam.ini";
}

double ReadIniDouble(double def, const std::string& file, const char* section, const char* key) {
    // The default goes in as text, so a missing key comes back through atof as def to six
    // decimals: 0.5 becomes "0.500000" and returns 0.5, while 1e-7 becomes "0.000000" and returns
    // 0.
    const std::string text = vl::ini::GetString(section, key, FormatDouble(def), file, 32);
    return std::atof(text.c_str());
}

int ReadFactoryParamFile(SFactoryParam& record, const std::string& path) {
    const std::string file = PathOr(path);
    // A missing file shows no message, unlike a wrong flag.
    if (!vl::FileExists(file)) return 0;
    if (vl::ini::GetString(kSecFile, kFileFlagKey, "", file, 32) != kFactoryFileFlag) {
        vl::MessageBox(LangText("MSG", "MSG_FILE_FLAG_ERROR", "文件标识不正确!"), std::string(), vl::MB_OK);
        return 0;
    }
    // Fields are read into a copy that is assigned at the end, so record is not touched during the
    // visit. Fields the visitor skips, such as the heads' enabled flags, come through unchanged
    // from the copy.
    SFactoryParam read = record;
    SReader reader{file};
    VisitRecord(reader, read);
    record = read;
    return 1;
}

int WriteFactoryParamFile(const SFactoryParam& record, const std::string& path) {
    const std::string file = PathOr(path);
    SWriter w;
    // The flag and stamp are put first so the file section heads the text; reading checks only the
    // flag.
    w.Put(kSecFile, kFileFlagKey, kFactoryFileFlag);
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    // localtime_r fills this local tm, so concurrent writers do not share the static result that
    // localtime returns.
    localtime_r(&now, &t);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%i%i%i%02i%02i%02i", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    w.Put(kSecFile, "CREATE_TIME", stamp);
    // VisitRecord takes a mutable record for the reader's sake; the writer only reads fields, so
    // it visits a copy of the const input.
    SFactoryParam copy = record;
    VisitRecord(w, copy);
    if (!vl::WriteFileAtomic(file, w.text)) {
        NoticeBoxRun(LangText("MSG", "MSG_FILE_CREATE_ERROR", "创建文件失败!").c_str(), 0);
        return 0;
    }
    return 1;
}

}  // namespace plantconfig

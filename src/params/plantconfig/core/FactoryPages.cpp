/*
 * Supplies the row rules of the four grid pages. Each page gives its row names from the language
 * table and the editor a cell opens: none, a drop-down list or an edit box. It also gives the text
 * a cell shows, a list's choices and selected index, and how an edited text or chosen index goes
 * back into the page's own copy of its block. Motor rows reach their fields through two switch
 * tables and speed rows through an address array. Laser rows go through a kinds list rebuilt from
 * the tube type. ShowRecord copies a record into the pages and CollectRecord copies them back,
 * forcing a few fields on the way.
 */
#include "params/plantconfig/core/FactoryPages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/LangText.h"

namespace plantconfig {
namespace {

// Text without a leading number reads as 0.0, so "abc" commits as 0 and "12mm" as 12.
double Num(const std::string& text) {
    return std::atof(text.c_str());
}

std::string T(const char* section, const char* key, const char* def = "") {
    return LangText(section, key, def);
}

// The two-entry rows: {key of 0, key of 1}.
struct SPair {
    const char* off;
    const char* on;
};

// Indexed by motor rows 0 to 4, the list rows. Choose stores the picked list index straight into
// the field, so index 0 means .off and 1 means .on.
constexpr SPair kMotorPairs[5] = {{"POLAR_NAGETIVE", "POLAR_POSITIVE"},
                                  {"PULSE_DIRECTION", "PULSE_DOUBLE"},
                                  {"EDGE_FALLING", "EDGE_RISING"},
                                  {"KEY_POSITIVE", "KEY_NAGETIVE"},
                                  {"BOOL_FALSE", "BOOL_TRUE"}};
// Row 8 is a separator. Neither MotorInt nor MotorDouble maps it, so its motor cells show empty
// text.
constexpr const char* kMotorRows[15] = {
    "ROW_DIRECTION_POLAR", "ROW_CONTROL_TYPE", "ROW_PWM_EDGE",      "ROW_KEY_DIRECTION",
    "ROW_STARTUP_RESET",   "ROW_PULSE_PER_MM", "ROW_SIZE",          "ROW_ZERO_OFFSET",
    "ROW_BLANK",           "ROW_SPEED_JUMP",   "ROW_SPEED_MAX",     "ROW_ACC_MAX",
    "ROW_ACC_URGENT_STOP", "ROW_ACC_KEY",      "ROW_SPEED_KEY_JUMP"};

// Rows 0 to 4 are the integer list rows. Any other row gives null, which Text uses to fall through
// to MotorDouble.
int* MotorInt(SMotorParam& m, int row) {
    switch (row) {
        case 0:
            return &m.MOTOR_DIRECTION_POLAR;
        case 1:
            return &m.MOTOR_CONTROL_TYPE;
        case 2:
            return &m.MOTOR_PWM_EDGE;
        case 3:
            return &m.MOTOR_KEY_DIRECTION;
        case 4:
            return &m.MOTOR_STARTUP_RESET;
        default:
            return nullptr;
    }
}

// Rows 5 to 7 and 9 to 14 are the numeric edit rows. Row 8 and the list rows give null.
double* MotorDouble(SMotorParam& m, int row) {
    switch (row) {
        case 5:
            return &m.MOTOR_PULSE_PER_MM;
        case 6:
            return &m.MOTOR_SIZE;
        case 7:
            return &m.MOTOR_ZERO_OFFSET;
        case 9:
            return &m.MOTOR_SPEED_JUMP;
        case 10:
            return &m.MOTOR_SPEED_MAX;
        case 11:
            return &m.MOTOR_ACC_MAX;
        case 12:
            return &m.MOTOR_ACC_URGENT_STOP;
        case 13:
            return &m.MOTOR_ACC_KEY;
        case 14:
            return &m.MOTOR_SPEED_KEY_JUMP;
        default:
            return nullptr;
    }
}

// Key direction shows its "on" word only for exactly 1; the other rows for any non-zero value.
int PairIndex(int row, int v) {
    // Example: a stored 2 on row 3 shows the "off" word, while a stored 2 on any other list row
    // shows the "on" word.
    return row == 3 ? (v == 1 ? 1 : 0) : (v != 0 ? 1 : 0);
}

struct SLaserKind {
    const char* key;
    const char* def;
};
constexpr SLaserKind kLaserKinds[9] = {{"ROW_WATER_PROTECT", "水保护"},
                                       {"ROW_SWITCH_SIGNAL", "开关信息电平"},
                                       {"ROW_POWER_MIN", "最小能量(%)"},
                                       {"ROW_POWER_MAX", "最大能量(%)"},
                                       {"ROW_POWER_REDUCTION", "激光衰减(%)"},
                                       {"ROW_LASER_FREQUENCY", "激光频率(KHZ)"},
                                       {"ROW_BURNING_FREQUENCY", "预燃频率(KHZ)"},
                                       {"ROW_BURNING_WIDTH", "预燃脉宽(%)"},
                                       {"ROW_POWER", "激光器功率(W)"}};

constexpr const char* kMachineRows[5] = {"ROW_MOTIVE_MODE", "ROW_LASER_SPACE", "ROW_MACHINE_ZERO",
                                         "ROW_OPEN_PROTECT", "ROW_BLOW"};
constexpr const char* kMotiveModes[4] = {"EMM_BELT_STEP", "EMM_BELT_SERVO", "EMM_SCREW_STEP",
                                         "EMM_SCREW_SERVO"};

constexpr const char* kSpeedRows[11] = {
    "ROW_CUT_SPEED_SPACE", "ROW_CUT_SPEED_CORNER",   "ROW_CUT_ACC_SPACE",      "ROW_CUT_ACC_CORNER",
    "ROW_CUT_ACC_WORK",    "ROW_SWEEP_SPEED_XSTART", "ROW_SWEEP_SPEED_YSTART", "ROW_SWEEP_SPEED_NEWLINE",
    "ROW_SWEEP_ACC_X",     "ROW_SWEEP_ACC_Y",        "ROW_PANEL_SPEED_RESET"};

// The address table is built on each call from the given record, and its order must match
// kSpeedRows. A row outside 0 to 10 gives null.
double* SpeedField(SSpeedParam& s, int row) {
    double* f[11] = {&s.SPEED_CUT_SPEED_SPACE,    &s.SPEED_CUT_SPEED_CORNER,    &s.SPEED_CUT_ACC_SPACE,
                     &s.SPEED_CUT_ACC_CORNER,     &s.SPEED_CUT_ACC_WORK,        &s.SPEED_SWEEP_SPEED_XSTART,
                     &s.SPEED_SWEEP_SPEED_YSTART, &s.SPEED_SWEEP_SPEED_NEWLINE, &s.SPEED_SWEEP_ACC_X,
                     &s.SPEED_SWEEP_ACC_Y,        &s.SPEED_PANEL_SPEED_RESET};
    return row >= 0 && row < 11 ? f[row] : nullptr;
}

}  // namespace

// Two decimals. A value too wide for the 64-byte buffer, such as 1e100, is formatted a second time
// into a string sized from the length snprintf returned.
std::string Fixed2(double v) {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%.2f", v);
    if (n < static_cast<int>(sizeof buf)) return buf;
    std::string s(static_cast<size_t>(n), '\0');
    std::snprintf(s.data(), s.size() + 1, "%.2f", v);
    return s;
}

// Negative values and NaN both give 0.0, because NaN > 0 is false.
double NotNegative(double v) {
    return v > 0 ? v : 0.0;
}

// ---- motor ----------------------------------------------------------------------------------

std::string CMotorPage::RowName(int row) const {
    return row >= 0 && row < 15 ? T(Section(), kMotorRows[row]) : std::string();
}

EEditor CMotorPage::Editor(int row, int col) const {
    // Columns 1 to 4 are motors 1 to 4, and column 0 holds the row name. The blank row never opens
    // an editor.
    if (col < 1 || col > 4 || row < 0 || row >= 15 || row == kBlankRow) return EEditor::None;
    return row < 5 ? EEditor::List : EEditor::Edit;
}

std::string CMotorPage::Text(int row, int col) const {
    // Column 0, and any column out of range, shows the row name.
    if (col < 1 || col > 4) return RowName(row);
    // A copy is taken because MotorInt and MotorDouble take a non-const record while this method
    // is const.
    SMotorParam m = motor[col - 1];
    if (int* i = MotorInt(m, row)) {
        const SPair& p = kMotorPairs[row];
        return T(Section(), PairIndex(row, *i) ? p.on : p.off);
    }
    if (double* d = MotorDouble(m, row)) return Fixed2(*d);
    return std::string();
}

std::vector<std::string> CMotorPage::Choices(int row) const {
    if (row < 0 || row >= 5) return {};
    return {T(Section(), kMotorPairs[row].off), T(Section(), kMotorPairs[row].on)};
}

int CMotorPage::Selected(int row, int col) const {
    if (Editor(row, col) != EEditor::List) return -1;
    SMotorParam m = motor[col - 1];
    // An Editor result of List guarantees a row from 0 to 4, so MotorInt is not null here.
    return PairIndex(row, *MotorInt(m, row));
}

void CMotorPage::Commit(int row, int col, const std::string& text) {
    // Edit implies a MotorDouble row, so the pointer written through is never null. Negative or
    // non-numeric text stores 0.
    if (Editor(row, col) != EEditor::Edit) return;
    *MotorDouble(motor[col - 1], row) = NotNegative(Num(text));
}

void CMotorPage::Choose(int row, int col, int index) {
    // Only 0 or 1 is accepted, so a key direction that held some other value is rewritten to 0 or
    // 1.
    if (Editor(row, col) != EEditor::List || index < 0 || index > 1) return;
    *MotorInt(motor[col - 1], row) = index;
}

// ---- laser ----------------------------------------------------------------------------------

const std::vector<int>& CLaserPage::RatedPowers() {
    // The order here fixes the list index of each rated power used by Selected and Choose.
    static const std::vector<int> powers{30, 40, 50, 60, 80, 100, 130};
    return powers;
}

// Every other laser method reaches its row through kinds, so rows are stale until this runs again
// after LASER_TYPE changes. Each tube type gets water protect, min and max power, reduction,
// frequency and rated power. Type 0 adds the switch level after water protect, and type 2 adds the
// two pre-burn rows. Example: type 2 gives {0,2,3,4,5,6,7,8}, eight rows, while type 1 gives six.
void CLaserPage::BuildRows() {
    const int tube = laser.LASER_TYPE;
    kinds = {0};
    if (tube == 0) kinds.push_back(1);
    kinds.insert(kinds.end(), {2, 3, 4, 5});
    if (tube == 2) kinds.insert(kinds.end(), {6, 7});
    kinds.push_back(8);
}

std::string CLaserPage::RowName(int row) const {
    if (row < 0 || row >= RowCount()) return std::string();
    const SLaserKind& k = kLaserKinds[kinds[row]];
    return T(Section(), k.key, k.def);
}

EEditor CLaserPage::Editor(int row, int col) const {
    if (row < 0 || row >= RowCount() || col < 1 || col > 2) return EEditor::None;
    // With a single laser the second head's column shows values but cannot be edited.
    if (col == 2 && laser.LASER_COUNT == 1) return EEditor::None;
    const int kind = kinds[row];
    if (kind == 0 || kind == 1 || kind == 8) return EEditor::List;
    // BuildRows adds the pre-burn kinds only for type 2. This check also refuses them when kinds
    // was built for an earlier type.
    if ((kind == 6 || kind == 7) && laser.LASER_TYPE != 2) return EEditor::None;
    return EEditor::Edit;
}

std::string CLaserPage::Text(int row, int col) const {
    if (col < 1 || col > 2) return RowName(row);
    if (row < 0 || row >= RowCount()) return std::string();
    const SLaserHead& h = laser.head[col - 1];
    switch (kinds[row]) {
        case 0:
            return h.LASER_WATER_PROTECT ? T(Section(), "OPEN", "开") : T(Section(), "CLOSE", "关");
        case 1:
            return h.LASER_SWITCH_SIGNAL ? T(Section(), "LEVEL_HIGHT", "高电平")
                                         : T(Section(), "LEVEL_LOW", "低电平");
        case 2:
            return Fixed2(h.LASER_POWER_MIN);
        case 3:
            return Fixed2(h.LASER_POWER_MAX);
        case 4:
            return Fixed2(h.LASER_POWER_REDUCTION);
        case 5:
            // The frequency is held in Hz, so 20000 shows as 20.00.
            return Fixed2(h.LASER_FREQUENCY / 1000.0);  // kHz, as the row name says
        case 6:
            return Fixed2(h.LASER_BURNING_FREQUENCY / 1000.0);
        case 7:
            return Fixed2(h.LASER_BURNING_WIDTH);
        case 8:
            // Rated power is a whole number of watts and shows without decimals.
            return std::to_string(h.LASER_POWER);
    }
    return std::string();
}

std::vector<std::string> CLaserPage::Choices(int row) const {
    if (row < 0 || row >= RowCount()) return {};
    switch (kinds[row]) {
        case 0:
            return {T(Section(), "CLOSE", "关"), T(Section(), "OPEN", "开")};
        case 1:
            return {T(Section(), "LEVEL_LOW", "低电平"), T(Section(), "LEVEL_HIGHT", "高电平")};
        case 8: {
            std::vector<std::string> out;
            for (int p : RatedPowers()) out.push_back(std::to_string(p));
            return out;
        }
    }
    return {};
}

int CLaserPage::Selected(int row, int col) const {
    if (Editor(row, col) != EEditor::List) return -1;
    const SLaserHead& h = laser.head[col - 1];
    switch (kinds[row]) {
        case 0:
            return h.LASER_WATER_PROTECT ? 1 : 0;
        case 1:
            return h.LASER_SWITCH_SIGNAL ? 1 : 0;
        case 8: {
            const auto& p = RatedPowers();
            auto it = std::find(p.begin(), p.end(), h.LASER_POWER);
            // A rated power that is not in the list gives -1.
            return it == p.end() ? -1 : static_cast<int>(it - p.begin());
        }
    }
    return -1;
}

void CLaserPage::Commit(int row, int col, const std::string& text) {
    if (Editor(row, col) != EEditor::Edit) return;
    SLaserHead& h = laser.head[col - 1];
    const double v = Num(text);
    switch (kinds[row]) {
        case 2:
            // Min is capped at max, and forced to 0 when the entry or max is not positive.
            // Example: with max 80, entering 90 stores 80 and entering -5 stores 0. With max 0,
            // any entry stores 0.
            h.LASER_POWER_MIN = (v <= 0 || h.LASER_POWER_MAX <= 0) ? 0.0 : std::min(v, h.LASER_POWER_MAX);
            break;
        case 3: {
            // Max is capped at 100 and never goes below min. Example: with min 20, entering 150
            // stores 100 and entering 10 stores 20.
            const double m = std::min(v, 100.0);
            h.LASER_POWER_MAX = h.LASER_POWER_MIN >= m ? h.LASER_POWER_MIN : m;
            break;
        }
        case 4:
            // Example: -3 stores 0, and 120 stores 100.
            h.LASER_POWER_REDUCTION = std::clamp(NotNegative(v), 0.0, 100.0);
            break;
        case 5:
            // The value is entered in kHz and stored in Hz, so 20 stores 20000.
            h.LASER_FREQUENCY = NotNegative(v) * 1000.0;
            break;
        case 6:
            // The entry is in kHz and is held to 1 to 10 kHz, stored in Hz. Example: 0.5 stores
            // 1000, 4 stores 4000 and 25 stores 10000. Exactly 1 falls to the last branch and
            // stores 1000.
            h.LASER_BURNING_FREQUENCY = v > 10 ? 10000.0 : v > 1 ? v * 1000.0 : 1000.0;
            break;
        case 7:
            h.LASER_BURNING_WIDTH = NotNegative(v);
            break;
    }
}

void CLaserPage::Choose(int row, int col, int index) {
    if (Editor(row, col) != EEditor::List || index < 0) return;
    SLaserHead& h = laser.head[col - 1];
    switch (kinds[row]) {
        case 0:
            if (index <= 1) h.LASER_WATER_PROTECT = index;
            break;
        case 1:
            if (index <= 1) h.LASER_SWITCH_SIGNAL = index;
            break;
        case 8:
            // An index past the end of the list is ignored, and the field keeps its value.
            if (index < static_cast<int>(RatedPowers().size())) h.LASER_POWER = RatedPowers()[index];
            break;
    }
}

// ---- machine --------------------------------------------------------------------------------

std::string CMachinePage::RowName(int row) const {
    return row >= 0 && row < 5 ? T(Section(), kMachineRows[row]) : std::string();
}

EEditor CMachinePage::Editor(int row, int col) const {
    // The machine page has a single value column, column 1.
    if (col != 1 || row < 0 || row >= 5) return EEditor::None;
    // Only laser space, row 1, is typed. The other four rows are lists.
    return row == 1 ? EEditor::Edit : EEditor::List;
}

std::string CMachinePage::Text(int row, int col) const {
    if (col != 1) return RowName(row);
    switch (row) {
        case 0: {
            const int m = machine.MACHINE_MOTIVE_MODE;
            // A motive mode outside 0 to 3 shows empty text, and Selected gives -1 for it.
            return m >= 0 && m < 4 ? T(Section(), kMotiveModes[m]) : std::string();
        }
        case 1:
            return Fixed2(machine.MACHINE_LASER_SPACE);
        case 2:
            // Any non-zero value shows top right.
            return T(Section(), machine.MACHINE_ZERO ? "EMZ_TOP_RIGHT" : "EMZ_TOP_LEFT");
        case 3:
            return T(Section(), machine.MACHINE_OPEN_PROJECT ? "BOOL_TRUE" : "BOOL_FALSE");
        case 4:
            return T(Section(), machine.MACHINE_BLOW ? "BOOL_TRUE" : "BOOL_FALSE");
    }
    return std::string();
}

std::vector<std::string> CMachinePage::Choices(int row) const {
    switch (row) {
        case 0:
            return {T(Section(), kMotiveModes[0]), T(Section(), kMotiveModes[1]),
                    T(Section(), kMotiveModes[2]), T(Section(), kMotiveModes[3])};
        case 2:
            return {T(Section(), "EMZ_TOP_LEFT"), T(Section(), "EMZ_TOP_RIGHT")};
        case 3:
        case 4:
            return {T(Section(), "BOOL_FALSE"), T(Section(), "BOOL_TRUE")};
    }
    return {};
}

int CMachinePage::Selected(int row, int col) const {
    if (Editor(row, col) != EEditor::List) return -1;
    switch (row) {
        case 0:
            return machine.MACHINE_MOTIVE_MODE >= 0 && machine.MACHINE_MOTIVE_MODE < 4
                       ? machine.MACHINE_MOTIVE_MODE
                       : -1;
        case 2:
            return machine.MACHINE_ZERO ? 1 : 0;
        case 3:
            return machine.MACHINE_OPEN_PROJECT ? 1 : 0;
        case 4:
            return machine.MACHINE_BLOW ? 1 : 0;
    }
    return -1;
}

void CMachinePage::Commit(int row, int col, const std::string& text) {
    if (Editor(row, col) == EEditor::Edit) machine.MACHINE_LASER_SPACE = NotNegative(Num(text));
}

void CMachinePage::Choose(int row, int col, int index) {
    // The index is bounded by the choice count: 4 for the motive mode and 2 for the other list
    // rows.
    if (Editor(row, col) != EEditor::List || index < 0 || index >= static_cast<int>(Choices(row).size()))
        return;
    switch (row) {
        case 0:
            machine.MACHINE_MOTIVE_MODE = index;
            break;
        case 2:
            machine.MACHINE_ZERO = index;
            break;
        case 3:
            machine.MACHINE_OPEN_PROJECT = index;
            break;
        case 4:
            machine.MACHINE_BLOW = index;
            break;
    }
}

// ---- speed ----------------------------------------------------------------------------------

std::string CSpeedPage::RowName(int row) const {
    return row >= 0 && row < 11 ? T(Section(), kSpeedRows[row]) : std::string();
}

EEditor CSpeedPage::Editor(int row, int col) const {
    return col == 1 && row >= 0 && row < 11 ? EEditor::Edit : EEditor::None;
}

std::string CSpeedPage::Text(int row, int col) const {
    if (col != 1) return RowName(row);
    // A copy is taken because SpeedField takes a non-const record while this method is const.
    SSpeedParam s = speed;
    double* f = SpeedField(s, row);
    return f ? Fixed2(*f) : std::string();
}

void CSpeedPage::Commit(int row, int col, const std::string& text) {
    // Edit guarantees a row from 0 to 10, so SpeedField is not null here.
    if (Editor(row, col) == EEditor::Edit) *SpeedField(speed, row) = NotNegative(Num(text));
}

// ---- record ---------------------------------------------------------------------------------

void ShowRecord(const SFactoryParam& r, CMotorPage& m, CLaserPage& l, CMachinePage& mc, CSpeedPage& s) {
    // Each page gets its own copy. Edits stay in the pages until CollectRecord copies them back.
    for (int i = 0; i < 4; ++i) m.motor[i] = r.motor[i];
    l.laser = r.laser;
    mc.machine = r.machine;
    s.speed = r.speed;
}

void CollectRecord(SFactoryParam& r, CMotorPage& m, const CLaserPage& l, const CMachinePage& mc,
                   const CSpeedPage& s) {
    // Hard-limit protection and reset enable are set to 1 on every motor page copy before it is
    // copied. The record therefore always carries 1 for both, whatever was read, and the page
    // copies change too.
    for (SMotorParam& mp : m.motor) {
        mp.MOTOR_HARD_LIMIT_PROTECT = 1;
        mp.MOTOR_RESET_ENABLE = 1;
    }
    r.laser = l.laser;
    // Both heads are marked enabled whatever LASER_COUNT holds.
    r.laser.head[0].enabled = r.laser.head[1].enabled = 1;
    for (int i = 0; i < 4; ++i) r.motor[i] = m.motor[i];
    r.machine = mc.machine;
    r.speed = s.speed;
}

}  // namespace plantconfig

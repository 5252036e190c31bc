// Parameter transfer: the machine record and the operator's settings to and from the
// controller's numbered parameters, through the library's copy of them.
#include <climits>
#include <cmath>
#include <type_traits>
#include <variant>

#include "CtrlBridgeIns.h"

namespace {

// Integers read from double parameters are truncated toward zero (and kept in range).
int TruncToInt(double v) {
    // Only NaN compares unequal to itself, so NaN maps to 0.
    if (!(v == v)) return 0;
    // Values out of range saturate, so 3e9 gives INT_MAX. In range the cast truncates, so -2.7
    // gives -2.
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

// Fractional values kept as custom (integer) parameters in thousandths.
int ToThousandthsTrunc(double v) {
    return TruncToInt(v * 1000.0);
}
// std::round rounds halves away from zero. A scaled value of 2.5 is therefore sent as 3, where the
// truncating form sends 2.
int ToThousandthsRound(double v) {
    double r = std::round(v * 1000.0);
    return TruncToInt(r);
}

// Gives the order in which motor field numbers are transferred. Each of 0 to 15 appears once, with
// 15 sent fourth and 14 sent before 13.
constexpr int kMotorOrder[16] = {0, 1, 2, 15, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 13};

// Reads and writes go through these so the tables below stay one list each.
struct ParamIo {
    // The write flag sets the direction of every call. k is the library whose parameter copy is
    // read or set.
    IMotionKit& k;
    bool write;
    void Machine(int id, double& v) {
        if (write) {
            k.SetMachinePara(id, v);
        } else {
            double t;
            if (k.GetMachinePara(id, &t) == 0) v = t;  // an entry the controller lacks stays
        }
    }
    // Integer fields travel as doubles. Reading truncates through TruncToInt, so 7.9 from the
    // controller becomes 7.
    void Machine(int id, int& v) {
        if (write) {
            k.SetMachinePara(id, static_cast<double>(v));
        } else {
            double t;
            if (k.GetMachinePara(id, &t) == 0) v = TruncToInt(t);
        }
    }
    // Returns true only for a successful read, never for a write. Callers attach their read-only
    // range checks to this result, so a write sends the caller's value unchanged.
    bool Custom(int id, int& v) {
        if (write) {
            k.SetCustomPara(id, v);
            return false;
        }
        int t;
        if (k.GetCustomPara(id, &t) != 0) return false;
        v = t;
        return true;
    }
};

// A motor's fields by their number k in its block of machine parameters (base + k).
using MotorMember = std::variant<int SMotorParam::*, double SMotorParam::*>;
// Index k is the offset from a motor's base id. Int and double members share one table through the
// variant.
constexpr MotorMember kMotorFields[16] = {
    &SMotorParam::MOTOR_DIRECTION_POLAR,
    &SMotorParam::MOTOR_LIMIT_POLAR,
    &SMotorParam::MOTOR_CONTROL_TYPE,
    &SMotorParam::MOTOR_PULSE_PER_MM,
    &SMotorParam::MOTOR_SIZE,
    &SMotorParam::MOTOR_SPEED_MAX,
    &SMotorParam::MOTOR_SPEED_JUMP,
    &SMotorParam::MOTOR_ACC_MAX,
    &SMotorParam::MOTOR_ACC_URGENT_STOP,
    &SMotorParam::MOTOR_HARD_LIMIT_PROTECT,
    &SMotorParam::MOTOR_RESET_ENABLE,
    &SMotorParam::MOTOR_ZERO_OFFSET,
    &SMotorParam::MOTOR_KEY_DIRECTION,
    &SMotorParam::MOTOR_SPEED_KEY_JUMP,
    &SMotorParam::MOTOR_ACC_KEY,
    &SMotorParam::MOTOR_PWM_EDGE,
};

void MotorField(ParamIo& io, SMotorParam& m, int base, int k) {
    // std::visit picks the int or double overload of Machine from the member's type. Example:
    // motor 2 has base 512, so k 3 is id 515, MOTOR_PULSE_PER_MM.
    std::visit([&](auto member) { io.Machine(base + k, m.*member); }, kMotorFields[k]);
}

// Only the listed ratings pass; any other value, such as 45, becomes 80. It is applied only after
// a successful read of LASER_POWER.
int RatedPower(int w) {
    switch (w) {
        case 30:
        case 40:
        case 50:
        case 60:
        case 80:
        case 100:
        case 130:
            return w;
        default:
            return 80;
    }
}

// A custom parameter holding a fractional value in thousandths.
void Thousandths(ParamIo& io, int id, double& v, bool truncate) {
    // Example: 1.5 is sent as 1500 and read back as 1.5. A failed read leaves v as it was.
    if (io.write) {
        io.k.SetCustomPara(id, truncate ? ToThousandthsTrunc(v) : ToThousandthsRound(v));
        return;
    }
    int t;
    if (io.k.GetCustomPara(id, &t) == 0) v = t / 1000.0;
}

// A custom parameter holding a double as a whole number.
void WholeNumber(ParamIo& io, int id, double& v) {
    // The fraction is dropped in both directions, so a grid step of 2.5 is sent as 2. On a read, v
    // changes only when the read succeeds.
    int t = TruncToInt(v);
    if (io.Custom(id, t) && !io.write) v = t;
}

// The machine and speed blocks of the factory record: parameter number and field, in the order
// of the transfer.
template <class Block, class T>
struct SNumberedField {
    int id;
    T Block::*member;
};
// Ids 0x500 to 0x505 carry the six machine fields.
constexpr SNumberedField<SMachineParam, int> kMachineFields[] = {
    {0x500, &SMachineParam::MACHINE_MACHINE_TYPE}, {0x501, &SMachineParam::MACHINE_MOTIVE_MODE},
    {0x502, &SMachineParam::MACHINE_FEED_MODE},    {0x503, &SMachineParam::MACHINE_OUTAGE_DELAY},
    {0x504, &SMachineParam::MACHINE_OPEN_PROJECT}, {0x505, &SMachineParam::MACHINE_BLOW},
};
// 0x1002 is not in this table; it carries the user record's nMachinePara4098.
constexpr SNumberedField<SSpeedParam, double> kSpeedFields[] = {
    {0x1000, &SSpeedParam::SPEED_CUT_SPEED_SPACE},    {0x1001, &SSpeedParam::SPEED_CUT_ACC_SPACE},
    {0x1003, &SSpeedParam::SPEED_CUT_SPEED_CORNER},   {0x1004, &SSpeedParam::SPEED_CUT_ACC_CORNER},
    {0x1005, &SSpeedParam::SPEED_CUT_ACC_WORK},       {0x1100, &SSpeedParam::SPEED_SWEEP_SPEED_XSTART},
    {0x1101, &SSpeedParam::SPEED_SWEEP_SPEED_YSTART}, {0x1102, &SSpeedParam::SPEED_SWEEP_ACC_X},
    {0x1103, &SSpeedParam::SPEED_SWEEP_ACC_Y},        {0x1104, &SSpeedParam::SPEED_SWEEP_SPEED_NEWLINE},
    {0x1300, &SSpeedParam::SPEED_PANEL_SPEED_RESET},
};

// The factory record in the order of the transfer; reading applies the read rules.
void TransferFactory(ParamIo& io, SFactoryParam& p) {
    // Motor n's block starts at n * 256, so the four blocks begin at 0, 256, 512 and 768.
    for (int n = 0; n < 4; ++n) {
        for (int k : kMotorOrder) MotorField(io, p.motor[n], n * 256, k);
    }
    // The startup reset of motors 0 to 3 uses ids 4865 to 4868, outside the motor blocks.
    for (int n = 0; n < 4; ++n) io.Machine(4865 + n, p.motor[n].MOTOR_STARTUP_RESET);

    SLaserParam& L = p.laser;
    if (io.write) {
        // The controller keeps the count minus one, so two lasers are sent as 1. Sending a local
        // copy leaves LASER_COUNT unchanged.
        int sent = L.LASER_COUNT - 1;
        io.Machine(0x400, sent);
    } else {
        // If the read fails, count stays at the old value minus one, and the line below restores
        // the old value.
        int count = L.LASER_COUNT - 1;
        double t;
        if (io.k.GetMachinePara(0x400, &t) == 0) count = TruncToInt(t);
        L.LASER_COUNT = count + 1;
    }
    io.Machine(0x401, L.LASER_TYPE);
    // Per-head values sit in pairs of ids, head 0 at the first and head 1 at the next. For
    // example, 0x405 and 0x406 hold the minimum powers.
    io.Machine(0x403, L.head[0].enabled);
    io.Machine(0x404, L.head[1].enabled);
    for (int h = 0; h < 2; ++h) {
        // The rated powers of the two heads use custom ids 26 and 27.
        if (io.Custom(26 + h, L.head[h].LASER_POWER))
            L.head[h].LASER_POWER = RatedPower(L.head[h].LASER_POWER);
    }
    for (int h = 0; h < 2; ++h) io.Machine(0x405 + h, L.head[h].LASER_POWER_MIN);
    for (int h = 0; h < 2; ++h) io.Machine(0x407 + h, L.head[h].LASER_POWER_MAX);
    for (int h = 0; h < 2; ++h) io.Machine(0x409 + h, L.head[h].LASER_FREQUENCY);
    for (int h = 0; h < 2; ++h) io.Machine(0x40B + h, L.head[h].LASER_BURNING_FREQUENCY);
    for (int h = 0; h < 2; ++h) io.Machine(0x40D + h, L.head[h].LASER_BURNING_WIDTH);
    for (int h = 0; h < 2; ++h) io.Machine(0x40F + h, L.head[h].LASER_SWITCH_SIGNAL);
    for (int h = 0; h < 2; ++h) io.Machine(0x411 + h, L.head[h].LASER_WATER_PROTECT);
    // Power reduction is kept in custom ids 0 and 1 as whole numbers.
    for (int h = 0; h < 2; ++h) WholeNumber(io, h, L.head[h].LASER_POWER_REDUCTION);

    SMachineParam& M = p.machine;
    for (const auto& [id, member] : kMachineFields) io.Machine(id, M.*member);
    // A read value is clamped to 0 or 1, so 5 gives 1 and -3 gives 0.
    if (io.Custom(4, M.MACHINE_ZERO))
        M.MACHINE_ZERO = M.MACHINE_ZERO > 1 ? 1 : (M.MACHINE_ZERO <= 0 ? 0 : M.MACHINE_ZERO);

    for (const auto& [id, member] : kSpeedFields) io.Machine(id, p.speed.*member);
}

void TransferUser(ParamIo& io, SUserParam& u) {
    // These user fields are named by the decimal form of their ids; 0x1008 is 4104.
    io.Machine(0x1008, u.dMachinePara4104);
    io.Machine(0x100A, u.dMachinePara4106);
    io.Machine(0x1108, u.dMachinePara4360);
    // Only a read resets a value other than 0 or 1 to 0. A write sends the value as it is.
    if (io.Custom(24, u.bScanReverse) && u.bScanReverse != 0 && u.bScanReverse != 1) u.bScanReverse = 0;
    SScanOffsetTable& t = u.sOffsetTable;
    if (io.Custom(8, t.bEnable) && t.bEnable != 0 && t.bEnable != 1) t.bEnable = 0;
    // A read value outside 0 to 100 becomes 20.
    if (io.Custom(9, t.nValue) && (t.nValue > 100 || t.nValue < 0)) t.nValue = 20;
    for (int i = 0; i < 10; ++i) {
        // Offsets use custom ids 10 to 19 and are truncated on write. A read offset outside -10 to
        // 10 becomes 0.
        Thousandths(io, 10 + i, t.sItem[i].dOffset, true);
        if (!io.write && (t.sItem[i].dOffset < -10 || t.sItem[i].dOffset > 10)) t.sItem[i].dOffset = 0;
    }
    io.Machine(0x1009, u.dMachinePara4105);
    io.Machine(0x1002, u.nMachinePara4098);
    io.Machine(0x1502, u.dMachinePara5378);
    io.Machine(0x1400, u.nMachinePara5120);
    io.Machine(0x1501, u.nMachinePara5377);
    // This is the reference-point mode that selects the job file's mode and shift in WriteJob.
    io.Custom(2, u.nRefPointMode);
    // The axis angle, the rotary diameter and the nudge step keep their fractions.
    Thousandths(io, 3, u.dAxisAngle, false);
    Thousandths(io, 5, u.dRotaryDiameter, false);
    WholeNumber(io, 7, u.dRotaryPulse);
    io.Custom(6, u.bRotary);
    io.Custom(21, u.nImportUnit);
    io.Custom(22, u.nCustomPara22);
    // Writing and reading touch ids 20, 23 and 25 in different orders. Only a read resets a nudge
    // step outside 0.01 to 10 to 1.0, and a grid step outside 0.01 to 100 to 10.0.
    if (io.write) {
        Thousandths(io, 20, u.dNudgeStep, false);
        io.Custom(23, u.nOrderMode);
        WholeNumber(io, 25, u.dGridStep);
    } else {
        Thousandths(io, 20, u.dNudgeStep, false);
        if (u.dNudgeStep < 0.01 || u.dNudgeStep > 10) u.dNudgeStep = 1.0;
        WholeNumber(io, 25, u.dGridStep);
        if (u.dGridStep < 0.01 || u.dGridStep > 100) u.dGridStep = 10.0;
        io.Custom(23, u.nOrderMode);
    }
}

}  // namespace

// Vendor values are fetched before user values. The first failure is logged and returns
// DRIVER_ERR_READ, and paramsUploaded_ is set only when both fetches succeed.
int CCtrlBridgeIns::UploadParams() {
    if (kit_->UploadVendorPara() != 0) {
        Log(LOG_ERROR, CB_SRC_PARAM, __LINE__, "MK_UploadVendorPara失败");
        return DRIVER_ERR_READ;
    }
    if (kit_->UploadUserPara() != 0) {
        Log(LOG_ERROR, CB_SRC_PARAM, __LINE__, "MK_UploadUserPara失败");
        return DRIVER_ERR_READ;
    }
    paramsUploaded_ = true;
    return 0;
}

int CCtrlBridgeIns::DownloadParams() {
    // Refused until an upload has succeeded on this object; nothing in this file clears the flag.
    // A failed download also returns DRIVER_ERR_READ.
    if (!paramsUploaded_) return DRIVER_ERR_PARAM_NOT_UPLOADED;
    if (kit_->DownloadVendorPara() != 0) {
        Log(LOG_ERROR, CB_SRC_PARAM, __LINE__, "MK_DownloadVendorPara失败");
        return DRIVER_ERR_READ;
    }
    if (kit_->DownloadUserPara() != 0) {
        Log(LOG_ERROR, CB_SRC_PARAM, __LINE__, "MK_DownloadUserPara失败");
        return DRIVER_ERR_READ;
    }
    return 0;
}

template <class Rec, class Transfer>
int CCtrlBridgeIns::ReadRecord(Rec* param, Transfer transfer) {
    // The upload runs even for a null record, which then returns 0.
    return OnLink(CB_SRC_PARAM, [&]() -> int {
        int rc = UploadParams();
        if (rc != 0) {
            Log(LOG_ERROR, CB_SRC_PARAM, __LINE__, "读取参数失败");
            return rc;
        }
        if (!param) return 0;
        // The transfer works on a copy that starts from the caller's values, so any field whose
        // read fails keeps its value. The whole copy is assigned back at the end.
        Rec copy = *param;
        ParamIo io{*kit_, false};
        transfer(io, copy);
        *param = copy;
        return 0;
    });
}

template <class Rec, class Transfer, class Before>
int CCtrlBridgeIns::WriteRecord(Rec* param, Transfer transfer, Before before) {
    return OnLink(CB_SRC_PARAM, [&]() -> int {
        // A null record fails before before() runs, so that callback may dereference param.
        if (!param) return DRIVER_ERR_FAILED;
        before();
        // The copy drops const because the transfer functions take fields by reference. Writing
        // only sets values in the library and never changes *param.
        std::remove_const_t<Rec> copy = *param;
        ParamIo io{*kit_, true};
        transfer(io, copy);
        // Returns DRIVER_ERR_PARAM_NOT_UPLOADED if no upload has succeeded, even though the values
        // above are already set in the library's copy.
        return DownloadParams();
    });
}

int CCtrlBridgeIns::ReadFactoryParams(SFactoryParam* param) {
    return ReadRecord(param, TransferFactory);
}

int CCtrlBridgeIns::WriteFactoryParams(SFactoryParam* param) {
    // The hard limits are always protected; the caller's record says so afterwards.
    return WriteRecord(param, TransferFactory, [&] {
        // Runs after the null check in WriteRecord and changes the caller's record itself, not the
        // copy.
        for (SMotorParam& m : param->motor) m.MOTOR_HARD_LIMIT_PROTECT = 1;
    });
}

int CCtrlBridgeIns::ReadUserParams(SUserParam* param) {
    return ReadRecord(param, TransferUser);
}

int CCtrlBridgeIns::WriteUserParams(const SUserParam* param) {
    // Clears custom id 63 before the transfer; the result of that call is ignored.
    return WriteRecord(param, TransferUser, [&] { kit_->SetCustomPara(63, 0); });
}

// The three fixed-layout parameter records that cross library boundaries as raw memory:
// SLayerParam (one colour layer), SFactoryParam (the machine) and SUserParam (the operator).
// Field order, widths and signedness are binding: every library compiles this one definition,
// copies the records with a byte copy, and stored files and the controller depend on them.
// Lengths are mm, speeds mm/s, powers per cent, frequencies Hz unless a field says otherwise.
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <new>

#include "WinTypes.h"

// ---- layer ---------------------------------------------------------------------------------

enum EWORK_TYPE : int {
    EWORK_CUT_CUT = 0,      // cut (vector output, cut block)
    EWORK_CUT_TRC = 1,      // trace (vector output, cut block)
    EWORK_SWP_SHALLOW = 2,  // shallow engrave (scan output, sweep block)
    EWORK_SWP_DEEP = 3,     // deep engrave (scan output, sweep block)
};

// True for the work types that output vectors through the cut block; every other value scans.
constexpr bool IsVectorWorkType(int workType) {
    return workType == EWORK_CUT_CUT || workType == EWORK_CUT_TRC;
}

enum ESWEEP_TYPE : int {
    SWEEP_HORZ_DOUBLE = 0,  // horizontal scan lines in both directions
    SWEEP_HORZ_SINGLE = 1,  // horizontal scan lines in one direction
};

struct SLayerLaser {
    int ENABLE;
    double POWER_MAX;  // per cent, the working power
    double POWER_MIN;  // per cent, the power at corners
    int FREQ;          // Hz
};

struct SLayerCut {
    SLayerLaser laser[2];
    double CUT_SPEED;
    double CUT_JOINT_LEN;  // overlap at the closing point of a closed path
};

struct SLayerSweep {
    SLayerLaser laser[2];
    double SWEEP_SPEED;
    int SWEEP_TYPE;  // ESWEEP_TYPE
    int SWEEP_DPI;   // index into the scan-resolution table
    double SWEEP_INCLINE_LEN;
};

struct SLayerParam {
    COLORREF COLOR;
    int bImageLayer;  // 1 for the layer made for image shapes
    int WORK_TYPE;    // EWORK_TYPE
    int OUTPUT;       // 0: left out of jobs, plotter output and simulation
    int BLOW;         // air assist
    SLayerCut cut;
    SLayerSweep sweep;

    // A defaulted cut layer of the given colour: output and air on, laser 1 on at 20 %.
    explicit SLayerParam(COLORREF color = 0);
};

// ---- factory -------------------------------------------------------------------------------

struct SMotorParam {
    int MOTOR_DIRECTION_POLAR;
    int MOTOR_LIMIT_POLAR;
    int MOTOR_CONTROL_TYPE;
    int MOTOR_PWM_EDGE;
    int MOTOR_KEY_DIRECTION;
    double MOTOR_PULSE_PER_MM;
    double MOTOR_SIZE;  // axis travel, mm
    double MOTOR_ZERO_OFFSET;
    int MOTOR_HARD_LIMIT_PROTECT;
    int MOTOR_RESET_ENABLE;
    int MOTOR_STARTUP_RESET;
    double MOTOR_SPEED_JUMP;
    double MOTOR_SPEED_MAX;
    double MOTOR_ACC_MAX;
    double MOTOR_ACC_URGENT_STOP;
    double MOTOR_ACC_KEY;
    double MOTOR_SPEED_KEY_JUMP;
};

struct SLaserHead {
    int enabled;  // always 1; not kept in the settings file
    double LASER_POWER_MIN;
    double LASER_POWER_MAX;
    int LASER_POWER;  // rated tube power, W
    double LASER_POWER_REDUCTION;
    double LASER_FREQUENCY;
    double LASER_BURNING_FREQUENCY;
    double LASER_BURNING_WIDTH;
    int LASER_SWITCH_SIGNAL;
    int LASER_WATER_PROTECT;
};

struct SLaserParam {
    int LASER_COUNT;
    int LASER_TYPE;  // 0 glass, 1 RF without pre-ignition, 2 RF with pre-ignition
    SLaserHead head[2];
    SLaserParam();
};

struct SMachineParam {
    int MACHINE_MACHINE_TYPE;
    int MACHINE_MOTIVE_MODE;
    int MACHINE_FEED_MODE;
    int MACHINE_ZERO;  // 0 machine zero top left, 1 top right (X is mirrored)
    int MACHINE_OPEN_PROJECT;
    int MACHINE_BLOW;
    double MACHINE_LASER_SPACE;
    int MACHINE_OUTAGE_DELAY;
};

struct SSpeedParam {
    double SPEED_PANEL_SPEED_RESET;
    double SPEED_SWEEP_SPEED_XSTART;
    double SPEED_SWEEP_SPEED_YSTART;
    double SPEED_SWEEP_SPEED_NEWLINE;
    double SPEED_SWEEP_ACC_X;
    double SPEED_SWEEP_ACC_Y;
    double SPEED_CUT_SPEED_SPACE;
    double SPEED_CUT_SPEED_CORNER;
    double SPEED_CUT_ACC_SPACE;
    double SPEED_CUT_ACC_CORNER;
    double SPEED_CUT_ACC_WORK;
};

struct SFactoryParam {
    SMotorParam motor[4];  // X, Y, Z, U; the work area is motor[0] by motor[1] MOTOR_SIZE
    SLaserParam laser;
    SMachineParam machine;
    SSpeedParam speed;
    SFactoryParam();
};

// ---- user ----------------------------------------------------------------------------------

struct SScanOffset {
    double dSpeed;
    double dOffset;  // mm
    double dReserved;
    SScanOffset();
};

struct SScanOffsetTable {
    int bEnable;
    int nValue;
    SScanOffset sItem[10];
    SScanOffsetTable();
};

struct SAutoBackup {
    int bEnable;
    int nMinutes;
    char szFolder[256];
};

struct SUserParam {
    double dMachinePara4104;
    double dMachinePara4106;
    double dMachinePara4360;
    int bScanReverse;
    SScanOffsetTable sOffsetTable;
    double dMachinePara4105;
    double dAxisAngle;  // degrees between the X and Y axes
    double dReserved;
    double dMachinePara5378;
    int nMachinePara4098;
    double dNudgeStep;  // arrow-key step of the selection tool, mm
    double dGridStep;   // grid spacing, mm
    int nRefPointMode;
    int nMachinePara5377;
    int nMachinePara5120;
    int nOrderMode;  // 1: output shape by shape in list order; else layer by layer
    int bRotary;
    double dRotaryPulse;
    double dRotaryDiameter;
    int nImportUnit;  // EIMPORT_UNIT_TYPE
    int nCustomPara22;
    int nOptionA;
    double dOptionA;
    int nOptionB;
    double dOptionB;
    int bRestoreLayers;
    int nReserved;
    SAutoBackup sAutoBackup;
    SUserParam();
};

// The records are exchanged byte for byte between libraries, files and the controller.
static_assert(sizeof(SLayerLaser) == 32);
static_assert(sizeof(SLayerCut) == 80);
static_assert(sizeof(SLayerSweep) == 88);
static_assert(sizeof(SLayerParam) == 192);
static_assert(offsetof(SLayerParam, cut) == 24 && offsetof(SLayerParam, sweep) == 104);
static_assert(sizeof(SMotorParam) == 112);
static_assert(sizeof(SLaserHead) == 72);
static_assert(sizeof(SLaserParam) == 152);
static_assert(sizeof(SMachineParam) == 40);
static_assert(sizeof(SSpeedParam) == 88);
static_assert(sizeof(SFactoryParam) == 728);
static_assert(offsetof(SFactoryParam, laser) == 448 && offsetof(SFactoryParam, machine) == 600 &&
              offsetof(SFactoryParam, speed) == 640);
static_assert(sizeof(SScanOffsetTable) == 248);
static_assert(sizeof(SUserParam) == 688);
static_assert(offsetof(SUserParam, sOffsetTable) == 32 && offsetof(SUserParam, dAxisAngle) == 288 &&
              offsetof(SUserParam, nRefPointMode) == 336 && offsetof(SUserParam, nOrderMode) == 348 &&
              offsetof(SUserParam, nImportUnit) == 376 && offsetof(SUserParam, sAutoBackup) == 424);

// ---- inline defaults (header-only so every library builds the same records) ---------------

inline SLayerParam::SLayerParam(COLORREF color) {
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    COLOR = color;
    bImageLayer = 0;
    WORK_TYPE = EWORK_CUT_CUT;
    OUTPUT = 1;
    BLOW = 1;
    for (SLayerLaser* block : {cut.laser, sweep.laser}) {
        for (int i = 0; i < 2; ++i) {
            block[i].ENABLE = (i == 0) ? 1 : 0;
            block[i].POWER_MAX = 20.0;
            block[i].POWER_MIN = 20.0;
            block[i].FREQ = 20000;
        }
    }
    cut.CUT_SPEED = 100.0;
    cut.CUT_JOINT_LEN = 0.0;
    sweep.SWEEP_SPEED = 500.0;
    sweep.SWEEP_TYPE = SWEEP_HORZ_DOUBLE;
    sweep.SWEEP_DPI = 5;
    sweep.SWEEP_INCLINE_LEN = 0.0;
}

inline SLaserParam::SLaserParam() {
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    LASER_COUNT = 2;
    LASER_TYPE = 0;
    for (SLaserHead& h : head) {
        h.enabled = 1;
        h.LASER_POWER_MIN = 10.0;
        h.LASER_POWER_MAX = 100.0;
        h.LASER_POWER = 80;
        h.LASER_POWER_REDUCTION = 0.0;
        h.LASER_FREQUENCY = 20000.0;
        h.LASER_BURNING_FREQUENCY = 5000.0;
        h.LASER_BURNING_WIDTH = 0.5;
        h.LASER_SWITCH_SIGNAL = 0;
        h.LASER_WATER_PROTECT = 1;
    }
}

inline SFactoryParam::SFactoryParam() {
    // Zero the whole record first (padding included) so byte copies and files are reproducible.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    for (SMotorParam& m : motor) {
        m.MOTOR_PULSE_PER_MM = 1.0;
        m.MOTOR_SIZE = 900.0;
        m.MOTOR_ZERO_OFFSET = 0.0;
        m.MOTOR_RESET_ENABLE = 1;
        m.MOTOR_SPEED_JUMP = 5.0;
        m.MOTOR_SPEED_MAX = 1000.0;
        m.MOTOR_ACC_MAX = 8000.0;
        m.MOTOR_ACC_URGENT_STOP = 5000.0;
        m.MOTOR_ACC_KEY = 3000.0;
        m.MOTOR_SPEED_KEY_JUMP = 5.0;
    }
    new (&laser) SLaserParam();
    machine.MACHINE_OUTAGE_DELAY = 1000;
    speed = SSpeedParam{50.0, 5.0, 5.0, 20.0, 2000.0, 2000.0, 300.0, 50.0, 2000.0, 800.0, 2000.0};
}

inline SScanOffset::SScanOffset() : dSpeed(0.0), dOffset(0.0), dReserved(0.0) {}

inline SScanOffsetTable::SScanOffsetTable() : bEnable(0), nValue(20) {
    for (int i = 0; i < 10; ++i) sItem[i].dSpeed = 100.0 * (i + 1);
}

inline SUserParam::SUserParam() {
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    dMachinePara4104 = 100.0;
    dMachinePara4106 = 100.0;
    dMachinePara4360 = 100.0;
    bScanReverse = 1;
    new (&sOffsetTable) SScanOffsetTable();
    dMachinePara4105 = 100.0;
    dAxisAngle = 90.0;
    dNudgeStep = 0.01;
    dGridStep = 10.0;
    nRefPointMode = 1;
    nMachinePara5377 = 1;
    dRotaryPulse = 16000.0;
    dRotaryDiameter = 10.0;
    nOptionA = 1;
    dOptionA = 0.1;
    nOptionB = 1;
    dOptionB = 0.1;
    sAutoBackup.bEnable = 1;
    sAutoBackup.nMinutes = 10;
}

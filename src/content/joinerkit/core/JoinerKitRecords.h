// The parameter records of the three generators, as the pages keep them and the generators take
// them (by value). Lengths in millimetres, angles in degrees.
#pragma once

#include <cstdint>

namespace joinerkit {

// Finger-jointed box.
struct SRectBoxParam {
    double dWidth = 100.0;     // W
    double dHeight = 100.0;    // H
    double dDepth = 100.0;     // D
    double dFlute = 25.0;      // finger width e
    double dThickness = 3.0;   // material thickness t
    double dLaserWidth = 0.3;  // kerf allowance k
    int32_t bInSize = 0;       // 0: W, H, D are outer sizes; 1: inner sizes
    int32_t bNoTop = 0;
    int32_t bNoBottom = 0;
};

struct SCornerParam {
    double dRadius = 5.0;  // corner radius R
    double dXSpace = 0.7;  // distance between slit columns
    double dYSpace = 2.0;  // length of the bridges between the slits of one column
    int32_t nYCount = 1;   // slits per column
};

// Rounded box whose walls bend through slit hinges.
struct SFilletBoxParam {
    double dWidth = 100.0;
    double dHeight = 100.0;
    double dDepth = 100.0;
    double dFlute = 25.0;
    double dThickness = 3.0;
    double dLaserWidth = 0.3;
    int32_t bInSize = 0;
    int32_t bNoTop = 0;
    int32_t bNoBottom = 0;
    SCornerParam sCorner;
    int32_t bNoFlute3Edge = 0;  // the second side wall and the matching lid side stay plain
};

struct SGearData {
    double dCDiameter = 3.0;  // bore diameter
    int32_t nGCount = 12;     // tooth count
};

struct SGearPairParam {
    SGearData sGear1{3.0, 12};
    SGearData sGear2{3.0, 23};
    double dModulus = 3.0;
    double dPreviewAngle = 0.0;
};

// What a page asks of the dialog after an accepted change: regenerate from its record.
enum EGenMessage : int {
    WM_GEN_FILLET_BOX = 0x808,
    WM_GEN_RECT_BOX = 0x809,
    WM_GEN_GEAR = 0x80A,
};

}  // namespace joinerkit

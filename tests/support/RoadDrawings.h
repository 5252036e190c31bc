// Drawings the road tests import, made here as text.
#pragma once

#include <string>

namespace vltest {

// An R12 drawing of four LINEs on layer 0 in red, corners (0, 0) and (w, h) in millimetres.
inline std::string DxfRectangle(double w, double h) {
    std::string s = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    const double pts[5][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        s += "0\nLINE\n8\n0\n62\n1\n10\n" + std::to_string(pts[i][0]) + "\n20\n" + std::to_string(pts[i][1]) +
             "\n30\n0\n11\n" + std::to_string(pts[i + 1][0]) + "\n21\n" + std::to_string(pts[i + 1][1]) +
             "\n31\n0\n";
    }
    return s + "0\nENDSEC\n0\nEOF\n";
}

}  // namespace vltest

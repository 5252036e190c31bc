// The text-heavy drawing the import and stall benchmarks share: lines, circles, arcs, bulged
// polylines, splines, 10 % texts and block inserts on eight layers (one of them dashed), laid out
// on a 3 mm grid. Deterministic: the same size gives the same file.
#pragma once

#include <cstdio>
#include <string>

#include "platform/Files.h"

namespace vlbench {

struct Counts {
    long lines = 0, circles = 0, arcs = 0, polylines = 0, splines = 0, texts = 0, inserts = 0;
    long hatches = 0, dimensions = 0;  // which give no paths
    long Total() const { return lines + circles + arcs + polylines + splines + texts + inserts; }
    long All() const { return Total() + hatches + dimensions; }
};

// One group of a DXF file: its code right-aligned in three columns, then its value.
inline void DxfGroup(std::string& s, int code, const std::string& v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%3d\n", code);
    s += buf;
    s += v;
    s += '\n';
}

// A coordinate as the drawings write it: six decimals.
inline std::string DxfNum(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return std::string(buf);
}

// Writes the text-heavy drawing of about megabytes MB to path and returns what it holds.
inline Counts WriteTextHeavyDxf(const std::string& path, double megabytes) {
    std::string s;
    s.reserve(static_cast<size_t>(megabytes * 1.05e6));
    auto g = [&s](int code, const std::string& v) { DxfGroup(s, code, v); };
    const auto num = DxfNum;
    g(0, "SECTION"), g(2, "HEADER"), g(9, "$ACADVER"), g(1, "AC1015"), g(9, "$INSUNITS"), g(70, "4"),
        g(0, "ENDSEC");
    g(0, "SECTION"), g(2, "TABLES");
    g(0, "TABLE"), g(2, "LTYPE"), g(70, "2");
    g(0, "LTYPE"), g(2, "CONTINUOUS"), g(70, "0"), g(3, "Solid"), g(72, "65"), g(73, "0"), g(40, "0.0");
    g(0, "LTYPE"), g(2, "DASHED"), g(70, "0"), g(3, "__ __"), g(72, "65"), g(73, "2"), g(40, "15.0"),
        g(49, "10.0"), g(74, "0"), g(49, "-5.0"), g(74, "0");
    g(0, "ENDTAB");
    g(0, "TABLE"), g(2, "LAYER"), g(70, "8");
    for (int i = 0; i < 8; ++i)
        g(0, "LAYER"), g(2, "L" + std::to_string(i)), g(70, "0"), g(62, std::to_string(i + 1)),
            g(6, i == 7 ? "DASHED" : "CONTINUOUS");
    g(0, "ENDTAB"), g(0, "ENDSEC");
    g(0, "SECTION"), g(2, "BLOCKS"), g(0, "BLOCK"), g(8, "0"), g(2, "PART"), g(70, "0"), g(10, "0"),
        g(20, "0"), g(30, "0");
    g(0, "LINE"), g(8, "0"), g(10, "0"), g(20, "0"), g(30, "0"), g(11, "5"), g(21, "0"), g(31, "0");
    g(0, "CIRCLE"), g(8, "0"), g(10, "2"), g(20, "2"), g(30, "0"), g(40, "1");
    g(0, "ENDBLK"), g(8, "0"), g(0, "ENDSEC");
    g(0, "SECTION"), g(2, "ENTITIES");
    Counts c;
    long i = 0;
    while (s.size() < megabytes * 1e6) {
        const double x = (i % 1000) * 3.0, y = (i / 1000 % 1000) * 3.0;
        const std::string layer = "L" + std::to_string(i % 8);
        switch (i % 10) {
            case 0:
            case 1:
            case 2:
                g(0, "LINE"), g(8, layer), g(10, num(x)), g(20, num(y)), g(30, "0"), g(11, num(x + 2)),
                    g(21, num(y + 1)), g(31, "0");
                ++c.lines;
                break;
            case 3:
                g(0, "CIRCLE"), g(8, layer), g(10, num(x)), g(20, num(y)), g(30, "0"), g(40, num(1 + i % 7));
                ++c.circles;
                break;
            case 4:
                g(0, "ARC"), g(8, layer), g(10, num(x)), g(20, num(y)), g(30, "0"), g(40, "2.5"), g(50, "15"),
                    g(51, "200");
                ++c.arcs;
                break;
            case 5:
            case 6:
                g(0, "LWPOLYLINE"), g(8, layer), g(90, "6"), g(70, "1");
                for (int k = 0; k < 6; ++k) {
                    g(10, num(x + k)), g(20, num(y + (k % 2)));
                    if (k == 2) g(42, "0.5");
                }
                ++c.polylines;
                break;
            case 7:
                g(0, "SPLINE"), g(8, layer), g(70, "8"), g(71, "3"), g(72, "9"), g(73, "5"), g(74, "0");
                for (double k : {0, 0, 0, 0, 1, 2, 2, 2, 2}) g(40, num(k));
                for (int k = 0; k < 5; ++k) g(10, num(x + k)), g(20, num(y + (k % 2) * 2)), g(30, "0");
                ++c.splines;
                break;
            case 8:
                g(0, "TEXT"), g(8, layer), g(10, num(x)), g(20, num(y)), g(30, "0"), g(40, "2.5"),
                    g(1, "Part " + std::to_string(i));
                ++c.texts;
                break;
            default:
                g(0, "INSERT"), g(8, layer), g(2, "PART"), g(10, num(x)), g(20, num(y)), g(30, "0"),
                    g(50, "30");
                ++c.inserts;
                break;
        }
        ++i;
    }
    g(0, "ENDSEC"), g(0, "EOF");
    vl::WriteFileAtomic(path, s);
    return c;
}

}  // namespace vlbench

// A drawing rich in hatches and dimensions, as a drawing office's sheets are: per ten entities
// four HATCHes (an edge loop of lines, one of arcs, an elliptic arc and a spline, a polyline loop
// with bulges, and a hatch of two polyline loops, solid or patterned), three DIMENSIONs, each
// drawn by a block of its own (two lines, two arrow SOLIDs, a TEXT), and three LINEs, on eight
// layers. Hatches and dimensions give no paths: the lines are what the import makes.
// Deterministic: the same size gives the same file.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "TextHeavyDxf.h"
#include "platform/Files.h"

namespace vlbench {

// Writes the drawing of about megabytes MB to path and returns what its ENTITIES section holds
// (the dimensions' blocks hold three counted entities each: two lines and a text).
inline Counts WriteHatchDimensionDxf(const std::string& path, double megabytes) {
    std::string blocks, ents;
    const size_t want = static_cast<size_t>(megabytes * 1e6);
    blocks.reserve(want / 2);
    ents.reserve(want);
    const auto g = DxfGroup;
    const auto num = DxfNum;
    Counts c;
    long i = 0;
    while (blocks.size() + ents.size() < want) {
        const double x = (i % 1000) * 10.0, y = (i / 1000 % 1000) * 10.0;
        const std::string layer = "L" + std::to_string(i % 8);
        auto head = [&](const char* kind) {
            g(ents, 0, kind), g(ents, 5, std::to_string(0x100 + i)), g(ents, 100, "AcDbEntity"),
                g(ents, 8, layer);
        };
        auto hatch = [&](const char* pattern, int loops) {
            head("HATCH");
            g(ents, 100, "AcDbHatch"), g(ents, 10, "0"), g(ents, 20, "0"), g(ents, 30, "0"),
                g(ents, 210, "0"), g(ents, 220, "0"), g(ents, 230, "1"), g(ents, 2, pattern),
                g(ents, 70, pattern[0] == 'S' ? "1" : "0"), g(ents, 71, "0"),
                g(ents, 91, std::to_string(loops));
        };
        auto hatchEnd = [&](bool solid) {
            g(ents, 75, "1"), g(ents, 76, "1");
            if (!solid) {
                g(ents, 52, "45"), g(ents, 41, "1"), g(ents, 77, "0"), g(ents, 78, "1"), g(ents, 53, "45"),
                    g(ents, 43, "0"), g(ents, 44, "0"), g(ents, 45, "-2.2"), g(ents, 46, "2.2"),
                    g(ents, 79, "0");
            }
            g(ents, 98, "1"), g(ents, 10, num(x + 1)), g(ents, 20, num(y + 1));
            ++c.hatches;
        };
        auto polyLoop = [&](double x0, double y0, double w, int n, bool bulges) {
            g(ents, 92, "7"), g(ents, 72, bulges ? "1" : "0"), g(ents, 73, "1"),
                g(ents, 93, std::to_string(n));
            for (int k = 0; k < n; ++k) {
                const double a = 6.283185307179586 * k / n;
                g(ents, 10, num(x0 + w / 2 + w / 2 * std::cos(a))),
                    g(ents, 20, num(y0 + w / 2 + w / 2 * std::sin(a)));
                if (bulges) g(ents, 42, k % 2 ? "0.25" : "0");
            }
            g(ents, 97, "0");
        };
        switch (i % 10) {
            case 0: {  // an edge loop of four lines
                hatch("ANSI31", 1);
                g(ents, 92, "1"), g(ents, 93, "4");
                const double px[] = {x, x + 8, x + 8, x}, py[] = {y, y, y + 8, y + 8};
                for (int k = 0; k < 4; ++k)
                    g(ents, 72, "1"), g(ents, 10, num(px[k])), g(ents, 20, num(py[k])),
                        g(ents, 11, num(px[(k + 1) % 4])), g(ents, 21, num(py[(k + 1) % 4]));
                g(ents, 97, "0");
                hatchEnd(false);
                break;
            }
            case 1: {  // an edge loop of an arc, an elliptic arc and a spline
                hatch("SOLID", 1);
                g(ents, 92, "1"), g(ents, 93, "3");
                g(ents, 72, "2"), g(ents, 10, num(x + 4)), g(ents, 20, num(y)), g(ents, 40, "4"),
                    g(ents, 50, "0"), g(ents, 51, "180"), g(ents, 73, "1");
                g(ents, 72, "3"), g(ents, 10, num(x + 4)), g(ents, 20, num(y)), g(ents, 11, "-4"),
                    g(ents, 21, "0"), g(ents, 40, "0.5"), g(ents, 50, "180"), g(ents, 51, "270"),
                    g(ents, 73, "1");
                g(ents, 72, "4"), g(ents, 94, "3"), g(ents, 73, "0"), g(ents, 74, "0"), g(ents, 95, "8"),
                    g(ents, 96, "4");
                for (double k : {0, 0, 0, 0, 1, 1, 1, 1}) g(ents, 40, num(k));
                for (int k = 0; k < 4; ++k)
                    g(ents, 10, num(x + 4 + k * 1.3)), g(ents, 20, num(y - 2 + (k % 2)));
                g(ents, 97, "0");
                hatchEnd(true);
                break;
            }
            case 2:  // a polyline loop with bulges
                hatch("SOLID", 1);
                polyLoop(x, y, 8, 12, true);
                hatchEnd(true);
                break;
            case 3:  // an outline with a hole
                hatch("ANSI37", 2);
                polyLoop(x, y, 9, 16, false);
                polyLoop(x + 3, y + 3, 3, 8, false);
                hatchEnd(false);
                break;
            case 4:
            case 5:
            case 6: {  // a dimension and the block that draws it
                const std::string name = "*D" + std::to_string(i);
                const double len = 5 + i % 7;
                g(blocks, 0, "BLOCK"), g(blocks, 8, "0"), g(blocks, 2, name), g(blocks, 70, "1"),
                    g(blocks, 10, "0"), g(blocks, 20, "0"), g(blocks, 30, "0"), g(blocks, 3, name);
                g(blocks, 0, "LINE"), g(blocks, 8, "0"), g(blocks, 10, num(x)), g(blocks, 20, num(y + 3)),
                    g(blocks, 11, num(x + len)), g(blocks, 21, num(y + 3));
                g(blocks, 0, "LINE"), g(blocks, 8, "0"), g(blocks, 10, num(x)), g(blocks, 20, num(y)),
                    g(blocks, 11, num(x)), g(blocks, 21, num(y + 3.5));
                for (double ax : {x, x + len})
                    g(blocks, 0, "SOLID"), g(blocks, 8, "0"), g(blocks, 10, num(ax)),
                        g(blocks, 20, num(y + 3)), g(blocks, 11, num(ax + (ax == x ? 1 : -1))),
                        g(blocks, 21, num(y + 3.2)), g(blocks, 12, num(ax + (ax == x ? 1 : -1))),
                        g(blocks, 22, num(y + 2.8)), g(blocks, 13, num(ax + (ax == x ? 1 : -1))),
                        g(blocks, 23, num(y + 2.8));
                g(blocks, 0, "TEXT"), g(blocks, 8, "0"), g(blocks, 10, num(x + len / 2)),
                    g(blocks, 20, num(y + 3.5)), g(blocks, 40, "2.5"), g(blocks, 1, num(len).substr(0, 4));
                g(blocks, 0, "ENDBLK"), g(blocks, 8, "0");
                head("DIMENSION");
                g(ents, 100, "AcDbDimension"), g(ents, 2, name), g(ents, 10, num(x + len)),
                    g(ents, 20, num(y + 3)), g(ents, 30, "0"), g(ents, 11, num(x + len / 2)),
                    g(ents, 21, num(y + 3.5)), g(ents, 31, "0"), g(ents, 70, i % 2 ? "33" : "32"),
                    g(ents, 3, "STANDARD"), g(ents, 100, "AcDbAlignedDimension"), g(ents, 13, num(x)),
                    g(ents, 23, num(y)), g(ents, 33, "0"), g(ents, 14, num(x + len)), g(ents, 24, num(y)),
                    g(ents, 34, "0");
                if (i % 2 == 0) g(ents, 100, "AcDbRotatedDimension");
                ++c.dimensions;
                break;
            }
            default:
                head("LINE");
                g(ents, 100, "AcDbLine"), g(ents, 10, num(x)), g(ents, 20, num(y + 9)), g(ents, 30, "0"),
                    g(ents, 11, num(x + 9)), g(ents, 21, num(y + 9)), g(ents, 31, "0");
                ++c.lines;
                break;
        }
        ++i;
    }
    std::string s;
    s.reserve(blocks.size() + ents.size() + 1024);
    g(s, 0, "SECTION"), g(s, 2, "HEADER"), g(s, 9, "$ACADVER"), g(s, 1, "AC1015"), g(s, 9, "$INSUNITS"),
        g(s, 70, "4"), g(s, 0, "ENDSEC");
    g(s, 0, "SECTION"), g(s, 2, "TABLES"), g(s, 0, "TABLE"), g(s, 2, "LAYER"), g(s, 70, "8");
    for (int k = 0; k < 8; ++k)
        g(s, 0, "LAYER"), g(s, 2, "L" + std::to_string(k)), g(s, 70, "0"), g(s, 62, std::to_string(k + 1)),
            g(s, 6, "CONTINUOUS");
    g(s, 0, "ENDTAB"), g(s, 0, "ENDSEC");
    g(s, 0, "SECTION"), g(s, 2, "BLOCKS");
    s += blocks;
    g(s, 0, "ENDSEC");
    g(s, 0, "SECTION"), g(s, 2, "ENTITIES");
    s += ents;
    g(s, 0, "ENDSEC"), g(s, 0, "EOF");
    blocks.clear();
    blocks.shrink_to_fit();
    ents.clear();
    ents.shrink_to_fit();
    vl::WriteFileAtomic(path, s);
    return c;
}

}  // namespace vlbench

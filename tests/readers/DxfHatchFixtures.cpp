/*
 * Builds DXF test drawings from compact "code|value|..." texts, where HatchGroups turns each pipe
 * into a group line. The HATCH, DIMENSION and block builders return pipe texts, and
 * HatchDimensionDrawings wraps them in sections and converts them into named whole files.
 * HostileHatches pairs malformed HATCH texts with the counts the reader should keep of them.
 * DimensionsOfOneBlock writes newline text itself and needs no conversion.
 */
#include "DxfHatchFixtures.h"

namespace dxftest {

// The loop runs while i <= size, so the piece after the last pipe also gets its newline. For
// "0|LINE", k=1 gives "0\n", then i=2 finds no pipe, so k=6 gives "LINE\n" and i=7 ends the loop.
// An empty text gives "\n", and a trailing pipe adds an empty line.
std::string HatchGroups(const std::string& text) {
    std::string out;
    size_t i = 0;
    while (i <= text.size()) {
        size_t k = text.find('|', i);
        if (k == std::string::npos) k = text.size();
        out += text.substr(i, k - i);
        out += '\n';
        i = k + 1;
    }
    return out;
}

std::string HatchEntity(const std::string& layer, double x) {
    // X and X10 are the left and right x of both loops, so every edge and vertex shifts with x.
    // std::to_string prints six decimals.
    const std::string X = std::to_string(x), X10 = std::to_string(x + 10);
    // Group 91 says two loops, matching the edge loop and the polyline loop. In the edge loop, 93
    // says four edges (line, arc, elliptic arc, spline), and the spline declares 8 knots (95) and
    // 4 control points (96).
    return "0|HATCH|5|2A|100|AcDbEntity|8|" + layer +
           "|100|AcDbHatch|10|0|20|0|30|0|210|0|220|0|230|1|2|SOLID|70|1|71|0|91|2"
           // an edge loop: line, arc, elliptic arc, spline
           "|92|1|93|4"
           "|72|1|10|" +
           X + "|20|0|11|" + X10 +
           "|21|0"
           "|72|2|10|" +
           X + "|20|5|40|5|50|0|51|90|73|1|72|3|10|" + X +
           "|20|0|11|4|21|0|40|0.5|50|0|51|180|73|0"
           "|72|4|94|3|73|0|74|0|95|8|96|4|40|0|40|0|40|0|40|0|40|1|40|1|40|1|40|1"
           "|10|0|20|0|10|1|20|2|10|3|20|2|10|4|20|0|97|0"
           // a polyline loop with bulges, closed
           "|92|7|72|1|73|1|93|4|10|" +
           X + "|20|0|42|0|10|" + X10 + "|20|0|42|0.5|10|" + X10 + "|20|10|42|0|10|" + X +
           "|20|10|42|0"
           "|97|0|75|0|76|1|98|1|10|1|20|1";
}

std::string DimensionEntity(const std::string& layer, const std::string& block) {
    return "0|DIMENSION|5|3B|100|AcDbEntity|8|" + layer + "|100|AcDbDimension|2|" + block +
           "|10|50|20|10|30|0|11|25|21|12|31|0|70|32|1|50|100|AcDbAlignedDimension|13|0|23|0|14|50|24|0";
}

std::string DimensionBlock(const std::string& name) {
    return "0|BLOCK|8|0|2|" + name + "|70|1|10|0|20|0|30|0|3|" + name +
           "|0|LINE|8|0|10|0|20|10|11|50|21|10"
           "|0|ARC|8|0|10|25|20|10|40|2|50|0|51|180"
           "|0|TEXT|8|0|10|20|20|11|40|2.5|1|50"
           "|0|SOLID|8|0|10|0|20|10|11|1|21|10.5|12|1|22|9.5|13|1|23|9.5"
           "|0|ENDBLK|8|0";
}

// Each block LINE i sets only its start x, end x and end y, so n=3 gives three lines at x 0, 1 and
// 2.
std::string DimensionsOfOneBlock(int n, bool dimensions) {
    std::string s = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\n*D1\n10\n0\n20\n0\n";
    for (int i = 0; i < n; ++i) {
        const std::string x = std::to_string(i);
        s += "0\nLINE\n10\n" + x + "\n11\n" + x + "\n21\n1\n";
    }
    s += "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    // The drawing's own LINE and the INSERT come before any DIMENSION, so they appear whether or
    // not dimensions is set.
    s += "0\nLINE\n10\n-1\n11\n-1\n21\n1\n0\nINSERT\n2\n*D1\n10\n0\n20\n5\n";
    if (dimensions)
        for (int i = 0; i < n; ++i) s += "0\nDIMENSION\n2\n*D1\n";
    return s + "0\nENDSEC\n0\nEOF\n";
}

std::vector<HostileHatch> HostileHatches() {
    const std::string head = "0|HATCH|8|0|2|SOLID|70|1|91|1";
    const std::string square = "|10|0|20|0|10|5|20|0|10|5|20|5|10|0|20|5";
    const std::string line = "|72|1|10|0|20|0|11|1|21|1";
    // Integer division gives 0 for i of 0 to 3, 1 for 4 to 7, and so on up to 4, making 20
    // non-decreasing knots. The spline case declares 20 knots but only 2 points.
    const std::string knots20 = [] {
        std::string s;
        for (int i = 0; i < 20; ++i) s += "|40|" + std::to_string(i / 4);
        return s;
    }();
    // The numbers follow HostileHatch's field order: loops, vertices, lines, arcs, ellipses,
    // splines, then the bound on kept spline values.
    return {
        {"polyline loop count of two billion",
         head + "|92|2|72|0|73|1|93|2000000000|10|0|20|0|10|5|20|0|97|0", 1, 2, 0, 0, 0, 0, 0},
        {"polyline loop count short of its vertices", head + "|92|2|72|0|73|1|93|2" + square + "|97|0", 1, 2,
         0, 0, 0, 0, 0},
        {"polyline loop count negative", head + "|92|2|72|0|73|1|93|-7" + square + "|97|0", 1, 0, 0, 0, 0, 0,
         0},
        {"vertices before their count", head + "|92|2|10|1|20|1|93|1|10|2|20|2|97|0", 1, 0, 0, 0, 0, 0, 0},
        {"bulges past the count", head + "|92|2|72|1|73|1|93|1|10|0|20|0|42|1|42|1|42|1|10|9|20|9|42|1|97|0",
         1, 1, 0, 0, 0, 0, 0},
        {"edge count of two billion", head + "|92|1|93|2000000000" + line + "|97|0", 0, 0, 1, 0, 0, 0, 0},
        {"edge count short of its edges", head + "|92|1|93|1" + line + line + line + "|97|0", 0, 0, 1, 0, 0,
         0, 0},
        {"edge types out of range",
         head + "|92|1|93|4|72|9|10|0|20|0|72|-3|10|0|72|2147483647|11|1|72|99999999999|40|1|97|0", 0, 0, 0,
         0, 0, 0, 0},
        {"edges without a count", head + "|92|1" + line + "|72|2|10|0|20|0|40|1|50|0|51|90", 0, 0, 0, 0, 0, 0,
         0},
        {"spline edge with more knots than points",
         head + "|92|1|93|1|72|4|94|3|95|20|96|2" + knots20 + "|10|0|20|0|10|1|20|1|97|0", 0, 0, 0, 0, 0, 1,
         24},
        {"spline edge of two billion points",
         head + "|92|1|93|1|72|4|94|3|95|4|96|2000000000|40|0|40|0|40|1|40|1|10|0|20|0|10|1|20|1|97|0", 0, 0,
         0, 0, 0, 1, 9},
        {"spline edge of two billion knots",
         head + "|92|1|93|1|72|4|94|3|95|2000000000|96|2|40|0|40|1|10|0|20|0|10|1|20|1|97|0", 0, 0, 0, 0, 0,
         1, 8},
        {"loop count of two billion and a loop short of its groups",
         "0|HATCH|8|0|91|2000000000|92|2|93|3|10|0", 1, 1, 0, 0, 0, 0, 0},
        {"every edge kind, counted right",
         head + "|92|1|93|3" + line +
             "|72|2|10|0|20|0|40|1|50|0|51|90|73|0"
             "|72|3|10|0|20|0|11|2|21|0|40|0.5|50|0|51|90|73|1|97|0",
         0, 0, 1, 1, 1, 0, 0},
    };
}

std::vector<NamedDxf> HatchDimensionDrawings() {
    // A BLOCKS section is written only when blocks is non-empty. ENTITIES and EOF always follow.
    auto drawing = [](const std::string& entities, const std::string& blocks) {
        std::string s;
        if (!blocks.empty()) s += HatchGroups("0|SECTION|2|BLOCKS|" + blocks + "|0|ENDSEC");
        s += HatchGroups("0|SECTION|2|ENTITIES|" + entities + "|0|ENDSEC|0|EOF");
        return s;
    };
    std::vector<NamedDxf> out;
    // *D1 is defined before HATCHED, whose own DIMENSION names *D1, so reading HATCHED reaches one
    // block through another.
    const std::string blocks = DimensionBlock("*D1") + "|0|BLOCK|8|0|2|HATCHED|70|0|10|0|20|0|30|0|" +
                               HatchEntity("H") + "|0|LINE|8|0|10|0|20|0|11|10|21|0|" +
                               DimensionEntity("0", "*D1") + "|0|ENDBLK|8|0";
    // The last DIMENSION names *MISSING, which no block in this drawing defines.
    out.push_back(
        {"hatch-dimension.dxf",
         drawing(HatchEntity("B") + "|0|LINE|8|C|10|100|20|0|11|110|21|0|" + DimensionEntity("B", "*D1") +
                     "|0|LINE|8|B|10|200|20|0|11|210|21|0|0|INSERT|8|C|2|HATCHED|10|300|20|0|" +
                     DimensionEntity("C", "*MISSING"),
                 blocks)});
    int i = 0;
    // Each hostile entity is followed by a plain LINE. Files are numbered in the order
    // HostileHatches returns them.
    for (const HostileHatch& h : HostileHatches())
        out.push_back({"hostile-hatch-" + std::to_string(i++) + ".dxf",
                       drawing(h.entity + "|0|LINE|8|0|10|1|20|1|11|2|21|2", "")});
    out.push_back(
        {"hostile-dimension.dxf",
         drawing("0|DIMENSION|8|0|2|*NOPE|10|0|20|0|11|1|21|1|0|LINE|8|0|10|1|20|1|11|2|21|2", "")});
    // The default dimensions=true gives 600 DIMENSIONs naming one block of 600 LINEs.
    out.push_back({"hostile-dimension-copies.dxf", DimensionsOfOneBlock(600)});
    return out;
}

}  // namespace dxftest

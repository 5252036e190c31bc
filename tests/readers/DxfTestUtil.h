// Helpers for the DXF import tests: drawings written as "code|value|code|value..." and a plain
// summary of an import result.
#pragma once

#include <string>
#include <vector>

#include "interfaces/CadImportApi.h"
#include "interfaces/CurveKitApi.h"

namespace dxftest {

// "0|LINE|8|0" -> "0\nLINE\n8\n0\n" (values may contain spaces; '|' separates, and a
// broken bar stands for a '|' inside a value).
std::string Groups(const std::string& text);
// A drawing with the given header groups (may be empty), tables and entities.
std::string Drawing(const std::string& entities, const std::string& header = "",
                    const std::string& tables = "", const std::string& blocks = "");

struct Seg {
    double x0, y0, z0, x1, y1, z1;
};
struct PathInfo {
    int kind;
    double minX, minY, minZ, maxX, maxY;
    std::vector<Seg> segs;
};
struct GroupInfo {
    int index;
    COLORREF rgb;
    std::vector<PathInfo> paths;
};
struct TextInfo {
    std::string text, style;
    double x, y, height, widthFactor, rotation;
    int color, alignment;
};
struct Result {
    int rc = -1;
    int count = 0;
    bool placeholder = false;  // the list starts with an item without text
    std::vector<GroupInfo> groups;
    std::vector<TextInfo> texts;
    int PathCount() const;
};

// Reads the result and frees everything it holds.
Result Summarize(int rc, SImportResult& r);
// Imports the drawing text with the given converter (null: no splines) and output budget
// (below 0: the drawing's own).
Result ImportText(const std::string& dxf, int unit = 0, CCurveKitApi* kit = nullptr,
                  long long outputBudget = -1);
Result ImportPath(const std::string& path, int unit = 0, CCurveKitApi* kit = nullptr);

// CurveKit loaded from the build for the whole test program.
CCurveKitApi* Kit();

}  // namespace dxftest

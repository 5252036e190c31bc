// CadImport: DXF drawings as coloured path groups and text items.
//
// Conventions of SImportResult (shared by every reader that fills one; the Reader relies on
// them when it turns a result into shapes):
// - Lengths are millimetres. Path coordinates (segment ends and path bounds) are the drawing's
//   own, y pointing up.
// - PATH_CIRCLE and PATH_ARC: the segment spans the full ellipse's box, (x0, y0) its low corner
//   and (x1, y1) its high corner, y up. The angles (segment z0 start, z1 sweep, path minZ the
//   major-axis rotation, all in degrees) are those of the drawing seen with y pointing down:
//   the page's angles, clockwise-positive, as an arc is added to a page path. An angle a in the
//   drawing is the page angle -a.
// - PATH_BEZIER: the legs of the control polygons, three segments per cubic, each cubic
//   starting where the previous one ended.
// - Text items: (x, y) lies on the base line of the text's first line (for a single line, the
//   insertion point), at its left end, middle or right end by the alignment; y is already
//   negated (page y). Rotation is in degrees, counter-clockwise as seen in the drawing; height
//   in millimetres (of the capitals where capitalHeight says so, else the font's em size);
//   lines are separated by line feeds and lie the font's own line spacing apart. The Reader
//   stands a text whose height is its capitals' (a DXF text) on that base line; another (an
//   Illustrator text) it places with its outline's bottom at (x, y).
// - A DXF MTEXT gives one item per line, in order, each on its own base line (the drawing's
//   line spacing apart) and aligned by itself; an empty line gives an item without text.
#pragma once

#include <cstring>
#include <vector>

#include "PathModel.h"
#include "WinTypes.h"

// One imported text. Made with new, its strings with new[]; freed with FreeTextItems.
struct STextItem {
    char* text = nullptr;  // UTF-8; null when empty
    double x = 0;
    double y = 0;  // page y (the drawing's y negated)
    double height = 1.0;
    double widthFactor = 1.0;
    double rotation = 0;    // degrees, counter-clockwise in the drawing
    int color = 0;          // ACI colour index
    char* style = nullptr;  // font or style name; may be null
    int alignment = 0;      // 0 left; 1 centre; 2 or -1 right (TEXT 72 / MTEXT attachment)
    // The height is that of the capitals (a DXF text's), not the font's em size (Illustrator's).
    bool capitalHeight = false;
    STextItem* next = nullptr;
};

inline void SetTextItemString(const char* s, char*& field) {
    if (!s) return;
    delete[] field;
    field = nullptr;
    size_t n = std::strlen(s);
    if (n == 0) return;
    field = new char[n + 1];
    std::memcpy(field, s, n + 1);
}
// A null string leaves the item unchanged; an empty one clears the field.
inline void SetTextItemText(const char* s, STextItem* item) {
    SetTextItemString(s, item->text);
}
inline void SetTextItemStyle(const char* s, STextItem* item) {
    SetTextItemString(s, item->style);
}
// Frees the list from item on, strings included.
inline void FreeTextItems(STextItem* item) {
    while (item) {
        STextItem* next = item->next;
        delete[] item->text;
        delete[] item->style;
        delete item;
        item = next;
    }
}

// The colour tables of the Illustrator and plotter readers hold at most this many colours (the
// DXF reader keeps every colour of its drawing).
constexpr int kImportColorCount = 32;

// Filled by Import; the caller hands it in empty ({}) and owns everything it points to afterwards
// (groups: FreePathGroupRing; texts: FreeTextItems).
struct SImportResult {
    SPathGroup* groups;  // ring of colour groups; group index i (1-based) has colours[i - 1]
    STextItem* texts;    // list; its head is a placeholder item without text
    std::vector<COLORREF> colours;
    int count;  // valid entries of colours (its size)
};

// What Import returns.
enum EIMPORT_RESULT : int {
    IMPORT_OK = 0,
    IMPORT_ERR_OPEN = 1,        // the file cannot be read, or is empty
    IMPORT_ERR_BINARY_DXF = 2,  // a binary DXF, which is not read
    IMPORT_ERR_PDF_BASED = 3,   // an Illustrator file in the PDF-based form, which is not read
    IMPORT_ERR_DAMAGED = 4,     // a truncated or damaged file (no end marker) that gave nothing
    // The drawing makes more than one import may (its output is bounded by its size): *out
    // holds what came before the import stopped.
    IMPORT_CUT_SHORT = 5,
    IMPORT_ERR_FAILED = 6,  // the import failed inside (out of memory): nothing was read
    // The file ends before its end marker (cut off or damaged): *out holds what was read.
    IMPORT_CUT_OFF = 7,
};

// Takes the paths of an import one by one as they are made, in place of the result's group
// rings (which then hold no paths): a large drawing is never held as paths and as whatever the
// taker makes of them at once. The paths a group is given, in the order given, are the paths
// its ring would hold.
class CImportPathSink {
public:
    virtual ~CImportPathSink() = default;
    // path (a ring of one, millimetres, by the result's conventions) belongs to group, one of the
    // groups of the result being made. The sink owns the path from now on (it frees it with its
    // segments), also when it throws.
    virtual void TakePath(SPathGroup* group, SPath* path) = 0;
};

class CCadImportApi {
public:
    virtual ~CCadImportApi() = default;
    // Reads the DXF file and fills *out. unit (EIMPORT_UNIT_TYPE) applies only when the drawing
    // does not declare its own units. On failure out gets the placeholder text alone and no
    // groups, and the result says why. Nothing is thrown.
    virtual int Import(const char* file, int unit, SImportResult* out) = 0;
    // Import, the paths going to sink as they are made (out's groups hold none). What the sink
    // took counts only when the result is one that brings shapes (OK, cut short, cut off).
    virtual int ImportTo(const char* file, int unit, SImportResult* out, CImportPathSink* sink) = 0;
};

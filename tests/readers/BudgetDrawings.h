// Inputs that weigh an import's output budget, written at run time for the tests and the import
// budget benchmark. Floods: small files whose texts or polylines a block array or a shared string
// repeats far past what one import may make, bare or padded with comments to megabytes. Ordinary
// batches: name plates, label workbooks and sheet sets of general notes, which import whole.
// Deterministic: the same arguments give the same bytes.
#pragma once

#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "outside/sheetreader/SheetFixtures.h"

namespace budgetcases {

// One group of a DXF file, code and value on lines of their own.
inline void Group(std::string& s, int code, const std::string& value) {
    s += std::to_string(code);
    s += '\n';
    s += value;
    s += '\n';
}

inline std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// count copies of a character (UTF-8).
inline std::string Repeat(const std::string& character, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += character;
    return s;
}

constexpr const char* kSnowman = "\xE2\x98\x83";  // U+2603, some 1,238 outline points
// Sixteen Chinese characters of many strokes (177 to 322 outline points each).
constexpr const char* kManyStrokes = "龘齉灣鬱麤爨纛齾鑿驫籲鸞鑾饕鸝爩";

// count characters of kManyStrokes in turn.
inline std::string ManyStrokes(int count) {
    const std::string all = kManyStrokes;  // three bytes each
    std::string s;
    for (int i = 0; i < count; ++i) s += all.substr(static_cast<size_t>(i % 16) * 3, 3);
    return s;
}

// Ordinary sentences of count characters at most, ending in a word (DXF values lose trailing
// blanks).
inline std::string Sentence(int count) {
    const std::string words = "The quick brown fox jumps over the lazy dog. ";
    std::string s;
    while (static_cast<int>(s.size()) < count) s += words;
    s.resize(static_cast<size_t>(count));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Comments (group 999) after the entities, padding the drawing to about padTo bytes.
inline std::string Padded(std::string head, size_t padTo) {
    const std::string line = "999\n" + std::string(96, '-') + "\n";
    std::string pad;
    while (head.size() + pad.size() + line.size() + 32 < padTo) pad += line;
    return head + pad;
}

// A drawing of a block B that holds entity, drawn by one INSERT of rows x cols copies, padded to
// about padTo bytes.
inline std::string BlockArrayDxf(const std::string& entity, int rows, int cols, double step,
                                 size_t padTo = 0) {
    std::string s;
    Group(s, 0, "SECTION"), Group(s, 2, "BLOCKS");
    Group(s, 0, "BLOCK"), Group(s, 8, "0"), Group(s, 2, "B"), Group(s, 70, "0"), Group(s, 10, "0"),
        Group(s, 20, "0");
    s += entity;
    Group(s, 0, "ENDBLK"), Group(s, 0, "ENDSEC");
    Group(s, 0, "SECTION"), Group(s, 2, "ENTITIES");
    Group(s, 0, "INSERT"), Group(s, 8, "0"), Group(s, 2, "B"), Group(s, 10, "0"), Group(s, 20, "0"),
        Group(s, 70, std::to_string(cols)), Group(s, 71, std::to_string(rows)), Group(s, 44, Num(step)),
        Group(s, 45, Num(step));
    if (padTo > 0) s = Padded(s, padTo);
    Group(s, 0, "ENDSEC"), Group(s, 0, "EOF");
    return s;
}

// A TEXT (or, mtext, an MTEXT) of text 2.5 high at the block's origin.
inline std::string TextEntity(const std::string& text, bool mtext = false) {
    std::string s;
    Group(s, 0, mtext ? "MTEXT" : "TEXT"), Group(s, 8, "0"), Group(s, 10, "0"), Group(s, 20, "0"),
        Group(s, 40, "2.5"), Group(s, 1, text);
    return s;
}

// A thousand by a thousand copies of a block that holds one text (an MTEXT with mtext).
inline std::string TextArrayDxf(const std::string& text, bool mtext = false, size_t padTo = 0) {
    return BlockArrayDxf(TextEntity(text, mtext), 1000, 1000, 1000, padTo);
}

// A thousand by a thousand copies of a block that holds one open LWPOLYLINE of the vertices.
inline std::string PolylineArrayDxf(int vertices) {
    std::string e;
    Group(e, 0, "LWPOLYLINE"), Group(e, 8, "0"), Group(e, 90, std::to_string(vertices)), Group(e, 70, "0");
    for (int i = 0; i < vertices; ++i)
        Group(e, 10, std::to_string(i % 100)), Group(e, 20, std::to_string(i / 100));
    return BlockArrayDxf(e, 1000, 1000, 200);
}

// Eight thousand cells, eight to a row, that refer to one shared string of 86 snowmen (write
// them with sharing texts).
inline std::vector<sheetfix::Cell> SnowmanCells() {
    std::vector<sheetfix::Cell> cells;
    const std::string text = Repeat(kSnowman, 86);
    for (int i = 0; i < 8000; ++i) cells.push_back({i / 8, i % 8, text, false, 0});
    return cells;
}

// ---- ordinary batches ---------------------------------------------------------------------------

// An R12 drawing of a name plate block (a closed frame and three TEXT labels of about 30
// characters) inserted plates times, 50 to a row: plates * 4 shapes.
inline std::string NamePlatesDxf(int plates = 10000) {
    std::string s;
    Group(s, 0, "SECTION"), Group(s, 2, "HEADER"), Group(s, 9, "$ACADVER"), Group(s, 1, "AC1009"),
        Group(s, 0, "ENDSEC");
    Group(s, 0, "SECTION"), Group(s, 2, "BLOCKS");
    Group(s, 0, "BLOCK"), Group(s, 8, "0"), Group(s, 2, "PLATE"), Group(s, 70, "0"), Group(s, 10, "0"),
        Group(s, 20, "0");
    Group(s, 0, "POLYLINE"), Group(s, 8, "0"), Group(s, 66, "1"), Group(s, 70, "1");
    for (const auto& [x, y] : {std::pair{0, 0}, {80, 0}, {80, 30}, {0, 30}})
        Group(s, 0, "VERTEX"), Group(s, 8, "0"), Group(s, 10, std::to_string(x)),
            Group(s, 20, std::to_string(y));
    Group(s, 0, "SEQEND");
    const char* labels[] = {"VORLENTA LASER CUTTER VL-6040", "POWER 80 W  INPUT 220 V 50 HZ",
                            "MADE IN 2026  WWW.VORLENTA.COM"};
    for (int i = 0; i < 3; ++i)
        Group(s, 0, "TEXT"), Group(s, 8, "0"), Group(s, 10, "4"), Group(s, 20, std::to_string(22 - 8 * i)),
            Group(s, 40, "3"), Group(s, 1, labels[i]);
    Group(s, 0, "ENDBLK"), Group(s, 0, "ENDSEC");
    Group(s, 0, "SECTION"), Group(s, 2, "ENTITIES");
    for (int i = 0; i < plates; ++i)
        Group(s, 0, "INSERT"), Group(s, 8, "0"), Group(s, 2, "PLATE"),
            Group(s, 10, std::to_string(90 * (i % 50))), Group(s, 20, std::to_string(40 * (i / 50)));
    Group(s, 0, "ENDSEC"), Group(s, 0, "EOF");
    return s;
}

// A label batch: rows of a name, a serial and an address (names and addresses from short lists),
// each cell its own shared string: rows * 3 texts.
inline std::vector<sheetfix::Cell> LabelCells(int rows = 10000) {
    const char* names[] = {"张伟明", "王芳芳", "李娜娜", "刘洋洋", "陈静怡",
                           "杨磊鑫", "赵敏慧", "黄强盛", "周杰伦", "吴霞光"};
    const char* streets[] = {"广东省广州市天河区体育西路", "广东省深圳市南山区科技园中路",
                             "浙江省杭州市西湖区文三路",   "四川省成都市武侯区天府大道",
                             "江苏省南京市鼓楼区中山北路", "湖北省武汉市洪山区珞喻路"};
    const char* buildings[] = {"科技大厦", "创新中心", "国际广场", "金融大厦"};
    std::vector<sheetfix::Cell> cells;
    for (int r = 0; r < rows; ++r) {
        char serial[32];
        std::snprintf(serial, sizeof serial, "SN-2026-%06d", r + 1);
        cells.push_back({r, 0, names[r % 10], false, 0});
        cells.push_back({r, 1, serial, false, 0});
        cells.push_back({r, 2,
                         std::string(streets[r % 6]) + std::to_string(r % 300 + 1) + "号院" +
                             buildings[r % 4] + std::to_string(r % 20 + 1) + "层" +
                             std::to_string(r % 40 + 101) + "室",
                         false, 0});
    }
    return cells;
}

// A sheet set: a block of an A3 frame (an outer and an inner rectangle) and 2,000 characters of
// general notes in 40 TEXT lines, inserted sheets times, beside 150 circles: sheets * 42 + 150
// shapes.
inline std::string NotesSheetsDxf(int sheets = 200) {
    std::string s;
    Group(s, 0, "SECTION"), Group(s, 2, "BLOCKS");
    Group(s, 0, "BLOCK"), Group(s, 8, "0"), Group(s, 2, "A3"), Group(s, 70, "0"), Group(s, 10, "0"),
        Group(s, 20, "0");
    for (const auto& [x0, y0, x1, y1] : {std::tuple{0, 0, 420, 297}, {10, 10, 410, 287}}) {
        Group(s, 0, "LWPOLYLINE"), Group(s, 8, "0"), Group(s, 90, "4"), Group(s, 70, "1");
        for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
            Group(s, 10, std::to_string(x)), Group(s, 20, std::to_string(y));
    }
    const std::string notes =
        "ALL DIMENSIONS IN MILLIMETRES. REMOVE BURRS AND BREAK SHARP EDGES. "
        "CUT FROM 3 MM ACRYLIC UNLESS NOTED. ";
    for (int i = 0; i < 40; ++i)
        Group(s, 0, "TEXT"), Group(s, 8, "0"), Group(s, 10, "20"), Group(s, 20, std::to_string(270 - 6 * i)),
            Group(s, 40, "3.5"), Group(s, 1, notes.substr(static_cast<size_t>(i % 7) * 7, 50));
    Group(s, 0, "ENDBLK"), Group(s, 0, "ENDSEC");
    Group(s, 0, "SECTION"), Group(s, 2, "ENTITIES");
    for (int i = 0; i < sheets; ++i)
        Group(s, 0, "INSERT"), Group(s, 8, "0"), Group(s, 2, "A3"),
            Group(s, 10, std::to_string(450 * (i % 20))), Group(s, 20, std::to_string(320 * (i / 20)));
    for (int i = 0; i < 150; ++i)
        Group(s, 0, "CIRCLE"), Group(s, 8, "0"), Group(s, 10, std::to_string(20 * i)), Group(s, 20, "-50"),
            Group(s, 40, "5");
    Group(s, 0, "ENDSEC"), Group(s, 0, "EOF");
    return s;
}

}  // namespace budgetcases

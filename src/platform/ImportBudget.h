// What one import may make of its file, for every reader whose output can outgrow its input (a
// block's texts and curves drawn by an array of copies, a spreadsheet's shared string in every
// cell), counted in what the canvas will hold of it: points of its shapes' outlines, each some 9
// bytes (its coordinates and its type). Before a reader makes a thing it takes from the budget:
//  - for a path, kShapePoints for the shape of its own (a shape's record and its path's arrays,
//    some 180 bytes) and the points of its outline (a circle or an arc, of a circle or of an
//    ellipse, kCurvePoints at most);
//  - for a text, TextItemPoints for its shape and its text, and the points of the outline the
//    canvas makes of its characters in the face it is drawn in (CShapeText::OutlinePointsOf:
//    some 10 to 50 for a letter, 40 to 320 for a Chinese character, 1,238 for U+2603), every
//    copy of a text as much as the first.
// A reader may count steps of its work besides (a dash pattern's gaps, a spline's points).
//
// The budget is kOutputAllowance, and kOutputPointsPerByte for each byte of what the import reads
// (a workbook's parts as they inflate, not the package's compressed bytes). The allowance lets
// any file make 2^25 points, some 300 MB of outlines; the largest ordinary batches measured hold
// well under it: ten thousand name plates of a frame and three labels of about 30 characters 20
// million points, a label workbook of ten thousand rows (30,000 cells of names, serials and
// Chinese addresses) 24 million, a sheet of 2,000 characters of notes inserted 200 times 10
// million. A drawing's own geometry costs a point or less per byte of it, a text of letters some
// 30 points per byte of it, of Chinese characters 30 to 100: eight points a byte keep a large
// drawing's texts, while a small file that asks for more stops within some 300 MB, and one padded
// to 5 MB within 75 million points, some 700 MB for the whole program with its outlines built (a
// text of snowmen or of Chinese characters of many strokes repeated by a block array; measured).
// An import that reaches its budget is cut short and keeps what came before.
#pragma once

#include <cstddef>

namespace vl::budget {

constexpr long long kOutputAllowance = 1 << 25;
constexpr long long kOutputPointsPerByte = 8;
// What a shape of its own takes besides its points.
constexpr long long kShapePoints = 20;
// The most points the canvas outlines a circle or an arc in (four Bezier quarters).
constexpr long long kCurvePoints = 13;

// The points an import that reads inputBytes may make.
inline long long OutputBudgetFor(size_t inputBytes) {
    return kOutputAllowance + kOutputPointsPerByte * static_cast<long long>(inputBytes);
}

// What a text item takes besides its outline: its shape (a text shape's record, some 400 bytes)
// and its text, which the item and the shape both hold.
inline long long TextItemPoints(size_t textBytes) {
    return 48 + static_cast<long long>(textBytes / 4);
}

}  // namespace vl::budget

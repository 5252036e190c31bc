// What one import may make of its file, for every reader whose output can outgrow its input
// (a block's text drawn by an array of copies, a spreadsheet's shared string in every cell): a
// fixed allowance and kOutputPiecesPerByte pieces per byte of the file. What a piece is belongs
// to each reader (a segment, a point, a step of a dash pattern); a text item takes the same
// pieces in every reader, TextItemPieces for the item and GlyphPieces for what the canvas
// outlines of it (each glyph some 10 to 80 points of 9 bytes in the usual faces, a Chinese
// character up to a few hundred). A file thus never makes more glyph outlines than it has bytes
// beyond the allowance (a text drawn once costs about its own bytes); legitimate files stay far
// below it. An import that reaches the budget is cut short and keeps what came before.
#pragma once

#include <cstddef>
#include <string_view>

namespace vl::budget {

constexpr long long kOutputAllowance = 1 << 18;
constexpr long long kOutputPiecesPerByte = 1;
constexpr long long kOutputPiecesPerGlyph = 1;

// The pieces an import of a file of inputBytes may make.
inline long long OutputBudgetFor(size_t inputBytes) {
    return kOutputAllowance + kOutputPiecesPerByte * static_cast<long long>(inputBytes);
}

// What a text item takes besides its glyphs: one, and one more per 64 bytes of its text.
inline long long TextItemPieces(size_t textBytes) {
    return 1 + static_cast<long long>(textBytes / 64);
}

// What the glyphs of a text item's text (UTF-8) take: every character but the ASCII blanks and
// control characters, which the canvas outlines nothing for.
inline long long GlyphPieces(std::string_view text) {
    long long drawn = 0;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c & 0xC0) != 0x80 && c > 0x20 && c != 0x7F) ++drawn;  // a character's first byte
    }
    return drawn * kOutputPiecesPerGlyph;
}

}  // namespace vl::budget

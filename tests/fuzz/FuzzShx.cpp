// SHX fonts and the texts drawn with them: a big font, a shape font and a text taken from the
// input (two little-endian 16-bit lengths, the fonts, then the text), drawn as TEXT or MTEXT in the
// font kind the text's length picks, on a budget of points.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "readers/cadimport/ShxRead.h"
#include "readers/cadimport/ShxText.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    const size_t bigSize = data[0] | (data[1] << 8), shapeSize = data[2] | (data[3] << 8);
    const uint8_t mode = data[4];
    size_t at = 5;
    auto take = [&](size_t n) {
        n = std::min(n, size - at);
        std::vector<uint8_t> b(data + at, data + at + n);
        at += n;
        return b;
    };
    cadimport::ShxFontFile big, shape;
    big.loaded = big.readable = shape.loaded = shape.readable = true;
    big.path = "big.shx";
    shape.path = "txt.shx";
    big.bytes = take(bigSize);
    shape.bytes = take(shapeSize);
    const std::string text(reinterpret_cast<const char*>(data + at), size - at);
    cadimport::CShxRead reader(&big, &shape);
    reader.SetPointBudget(1 << 20);
    cadimport::ShxRun run;
    run.kind = mode % 5;
    run.height = 10;
    run.width = 1 + (mode >> 5) / 4.0;
    run.angle = (mode >> 3 & 3) * 0.7;
    run.mtext = (mode & 0x80) != 0;
    run.refWidth = run.mtext ? 200 : 0;
    cadimport::DrawShxRun(reader, run, text);
    // Within its budget, whatever the fonts hold.
    size_t points = 0;
    for (const auto& s : reader.strokes) points += s.size();
    if (points > (1u << 20)) __builtin_trap();
    return 0;
}

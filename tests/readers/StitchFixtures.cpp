/*
 * Builds Tajima stitch-file bytes for tests. File walks the steps and splits each move into pieces
 * of at most 121 steps per axis. It encodes each piece with Record and keeps the record count, the
 * number of colour changes and the extents of the step end points, which go into a 512-byte header
 * padded with spaces. Record turns each axis offset into balanced-ternary digits with Digits, sets
 * one plus or minus bit per non-zero digit, and then marks jump and colour-change records in the
 * third byte.
 */
#include "StitchFixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace stitchfix {
namespace {

// The largest offset that five balanced-ternary digits can hold: 1 + 3 + 9 + 27 + 81.
constexpr int kMaxStep = 121;

// Balanced ternary digits of v (|v| <= 121) for 1, 3, 9, 27 and 81.
void Digits(int v, int out[5]) {
    for (int k = 0; k < 5; ++k) {
        // The remainder is forced into 0..2 so that negative v works; a remainder of 2 becomes
        // digit -1 and carries one up. For v = 5 the digits are -1, -1, 1, which give -1 - 3 + 9.
        int r = ((v % 3) + 3) % 3;
        if (r == 2) r = -1;
        out[k] = r;
        v = (v - r) / 3;
    }
}

}  // namespace

std::string Record(Step::Kind kind, int dx, int dy) {
    unsigned char b[3] = {0, 0, 0x03};
    int x[5], y[5];
    Digits(dx, x);
    Digits(dy, y);
    // (byte, plus mask, minus mask) for 1, 3, 9, 27, 81 on each axis.
    const int xb[5][3] = {
        {0, 0x01, 0x02}, {1, 0x01, 0x02}, {0, 0x04, 0x08}, {1, 0x04, 0x08}, {2, 0x04, 0x08}};
    const int yb[5][3] = {
        {0, 0x80, 0x40}, {1, 0x80, 0x40}, {0, 0x20, 0x10}, {1, 0x20, 0x10}, {2, 0x20, 0x10}};
    for (int k = 0; k < 5; ++k) {
        if (x[k]) b[xb[k][0]] |= static_cast<unsigned char>(x[k] > 0 ? xb[k][1] : xb[k][2]);
        if (y[k]) b[yb[k][0]] |= static_cast<unsigned char>(y[k] > 0 ? yb[k][1] : yb[k][2]);
    }
    if (kind == Step::Jump) b[2] |= 0x80;
    if (kind == Step::ColourChange) b[2] |= 0xC0;
    return std::string(reinterpret_cast<const char*>(b), 3);
}

std::string EndRecord() {
    return std::string("\x00\x00\xF3", 3);
}

std::string File(const std::vector<Step>& steps, bool withEnd, const std::string& label) {
    std::string records;
    int count = 0, colours = 0, x = 0, y = 0, minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const Step& s : steps) {
        colours += s.kind == Step::ColourChange;
        // The number of pieces needed so that no piece passes 121 on either axis. For dx = 250
        // there are 3 pieces, cut at 83, 166 and 250, which gives records of 83, 83 and 84.
        const int parts = std::max(
            {1, (std::abs(s.dx) + kMaxStep - 1) / kMaxStep, (std::abs(s.dy) + kMaxStep - 1) / kMaxStep});
        int doneX = 0, doneY = 0;
        for (int p = 1; p <= parts; ++p) {
            const int tx = s.dx * p / parts, ty = s.dy * p / parts;
            // Only the last piece of a split colour change carries the change; the earlier pieces
            // move as jumps.
            const Step::Kind kind = s.kind == Step::ColourChange && p < parts ? Step::Jump : s.kind;
            records += Record(kind, tx - doneX, ty - doneY);
            doneX = tx;
            doneY = ty;
            ++count;
        }
        // Extents follow the end point of each step, not of each piece, and start from the origin.
        x += s.dx;
        y += s.dy;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    char header[512];
    std::fill(std::begin(header), std::end(header), ' ');
    const int n =
        std::snprintf(header, sizeof header,
                      "LA:%-16.16s\rST:%7d\rCO:%3d\r+X:%5d\r-X:%5d\r+Y:%5d\r-Y:%5d\rAX:+%5d\rAY:+%5d\r"
                      "MX:+%5d\rMY:+%5d\rPD:******\r\x1A",
                      label.c_str(), count, colours, maxX, -minX, maxY, -minY, 0, 0, 0, 0);
    header[n] = ' ';  // the terminating zero becomes padding
    std::string out(header, sizeof header);
    out += records;
    if (withEnd) out += EndRecord();
    return out;
}

}  // namespace stitchfix

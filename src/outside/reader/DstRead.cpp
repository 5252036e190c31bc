// Tajima stitch files: a text header of 512 bytes, then one 3-byte record per needle move.
#include <cstdint>

#include "PlotterFiles.h"

namespace reader {
namespace {

constexpr size_t kHeaderBytes = 512;
constexpr size_t kRecordBytes = 3;

// The kind of a record by the flags of its third byte (whose two low bits are always set).
enum class Record { Stitch, Jump, ColourChange, End };

Record KindOf(uint8_t b2) {
    if ((b2 & 0xF3) == 0xF3) return Record::End;
    if ((b2 & 0xC3) == 0xC3) return Record::ColourChange;
    if ((b2 & 0x83) == 0x83) return Record::Jump;
    return Record::Stitch;
}

// The move of a record in steps of 0.1 mm, y up: each axis is a sum of +-1, 3, 9, 27 and 81.
void MoveOf(const uint8_t r[3], int& dx, int& dy) {
    struct Bit {
        int byte;
        uint8_t mask;
        int x, y;
    };
    static constexpr Bit kBits[] = {
        {0, 0x01, 1, 0},   {0, 0x02, -1, 0},  {0, 0x04, 9, 0},   {0, 0x08, -9, 0}, {0, 0x80, 0, 1},
        {0, 0x40, 0, -1},  {0, 0x20, 0, 9},   {0, 0x10, 0, -9},  {1, 0x01, 3, 0},  {1, 0x02, -3, 0},
        {1, 0x04, 27, 0},  {1, 0x08, -27, 0}, {1, 0x80, 0, 3},   {1, 0x40, 0, -3}, {1, 0x20, 0, 27},
        {1, 0x10, 0, -27}, {2, 0x04, 81, 0},  {2, 0x08, -81, 0}, {2, 0x20, 0, 81}, {2, 0x10, 0, -81},
    };
    dx = dy = 0;
    for (const Bit& b : kBits)
        if (r[b.byte] & b.mask) {
            dx += b.x;
            dy += b.y;
        }
}

}  // namespace

int ReadDst(std::string_view data, SImportResult* out, long long budget) {
    if (!out || data.empty()) return IMPORT_ERR_OPEN;
    if (data.size() < kHeaderBytes) return IMPORT_ERR_DAMAGED;
    PolylineSink sink(out, budget >= 0 ? budget : PlotBudgetFor(data.size()));
    // Positions in steps; a file cannot move farther than 121 steps per record.
    long long x = 0, y = 0;
    int block = 1;
    bool ended = false, needleDown = false;
    for (size_t i = kHeaderBytes; i + kRecordBytes <= data.size() && !sink.CutShort(); i += kRecordBytes) {
        const uint8_t r[3] = {static_cast<uint8_t>(data[i]), static_cast<uint8_t>(data[i + 1]),
                              static_cast<uint8_t>(data[i + 2])};
        const Record kind = KindOf(r[2]);
        if (kind == Record::End) {
            ended = true;
            break;
        }
        int dx = 0, dy = 0;
        MoveOf(r, dx, dy);
        x += dx;
        y += dy;
        const double mx = static_cast<double>(x) * kStitchUnitMm, my = static_cast<double>(y) * kStitchUnitMm;
        if (kind == Record::Stitch) {
            sink.LineTo(mx, my);
            needleDown = true;
            continue;
        }
        if (kind == Record::ColourChange) sink.SetColour(PenColour(++block));
        sink.MoveTo(mx, my);
    }
    sink.Finish();
    if (sink.CutShort()) return IMPORT_CUT_SHORT;
    if (!ended) return needleDown ? IMPORT_CUT_OFF : IMPORT_ERR_DAMAGED;
    return IMPORT_OK;
}

}  // namespace reader

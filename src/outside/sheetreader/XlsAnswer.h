// The answer of the .xls reader's child program (XlsRead), which opens a workbook with libfreexl
// and sends its first sheet's cells to the reader through a pipe. Little-endian: "VLX1", then
// records, each a u8 kind:
//   'C' u32 row, u32 col                  a used cell without text
//   'T' u32 row, u32 col, u32 n, n bytes  a text cell (UTF-8)
//   'E' u8 code                           the workbook failed (XlsFailure) and nothing follows
//   'D'                                   the whole sheet was sent; nothing follows
#pragma once

#include <cstdint>

namespace vl::sheet {

inline constexpr char kXlsAnswerMagic[4] = {'V', 'L', 'X', '1'};

enum XlsFailure : uint8_t {
    kXlsCannotOpen = 1,
    kXlsTooLarge = 2,
    kXlsDamaged = 3,
    kXlsEncrypted = 4,
    kXlsNoSheet = 5,
    kXlsFirstSheet = 6,
    kXlsTooManyCells = 7,
};

// The size of a BIFF8 sheet.
inline constexpr uint32_t kXlsMaxRows = 65536, kXlsMaxCols = 256;

}  // namespace vl::sheet

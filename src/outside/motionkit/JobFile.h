// The controller job file (".hv"): one codec for the writer in MotionKit, the simulated
// controller and the tests.
//
// Layout, little-endian throughout:
//   header   "MKJ1" (4 bytes), u16 version (1), u16 reserved (0)
//   records  u16 tag, u16 payload length, payload: the fields of the tag's layout in order
//            (i = int32, u = uint32, d = IEEE 754 double)
//   end      u16 kTagEnd, u16 8, u32 number of records before it, u32 CRC-32 (zlib) of every
//            byte from the start of the file up to the end record
// The file is self-delimiting: a reader stops after the end record. Each MK_w* call of the
// library writes exactly one record (MK_wSetFileEnd writes the end record).
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "interfaces/Export.h"

namespace mk::job {

enum Tag : uint16_t {
    kTagRefPointMode = 1,        // i mode
    kTagAbsProcess = 2,          //
    kTagStrtProcess = 3,         //
    kTagFeedRepeat = 4,          // i repeat, d feed
    kTagProcessTopLeft = 5,      // d x, d y
    kTagProcessBottomRight = 6,  // d x, d y
    kTagPListVel = 7,            // i pen, d speed
    kTagPListFreq = 8,           // i pen, i laser, d frequency
    kTagPListMinP = 9,           // i pen, i laser, d power %
    kTagPListMaxP = 10,          // i pen, i laser, d power %
    kTagPListColor = 11,         // i pen, u colour
    kTagPListMaxLayer = 12,      // i last pen
    kTagArrayStrt = 13,          // i mode
    kTagArrayMinPoint = 14,      // d x, d y
    kTagArrayMaxPoint = 15,      // d x, d y
    kTagArrayAdd = 16,           // d x, d y
    kTagArrayMirror = 17,        // i, i, i, i
    kTagArrayRepeat = 18,        // i columns, i rows, d dx, d dy
    kTagArrayEnd = 19,           //
    kTagWorkMode = 20,           // i mode (0 vector, 1 engrave both ways, 2 engrave one way)
    kTagLayerNum = 21,           // i pen
    kTagLayerDevice = 22,        // i device
    kTagLayerBlower = 23,        // i blower
    kTagEnLaserTube = 24,        // i laser 1, i laser 2
    kTagLaserOn2 = 25,           // d delay
    kTagLaserOff2 = 26,          // d delay
    kTagMoveTo = 27,             // d x, d y  (travel, laser off)
    kTagLineTo = 28,             // d x, d y  (work, laser on)
    kTagEnd = 29,                // u count, u crc (written by Writer::Finish only)
    kTagCount
};

// Coordinates beyond this (millimetres, either sign) are on no machine: a job holding one is
// damaged. Every double of a job is finite.
constexpr double kMaxCoordinateMm = 100000.0;
// The slowest pen speed (mm/s) a job may ask for; slower ones would never end.
constexpr double kMinSpeedMmPerS = 0.001;

// Field layout of a tag ("" for none); null for an unknown tag.
VL_EXPORT const char* LayoutOf(uint16_t tag);
VL_EXPORT const char* NameOf(uint16_t tag);

struct Record {
    uint16_t tag = 0;
    int32_t i[4] = {0, 0, 0, 0};  // integer fields in layout order (u fields as their bit pattern)
    double d[4] = {0, 0, 0, 0};   // double fields in layout order
};

// Why a record cannot be in a job (null when it can): a non-finite value, or a coordinate beyond
// kMaxCoordinateMm. Writing also refuses pen speeds below kMinSpeedMmPerS (writing: true).
VL_EXPORT const char* RecordFault(const Record& rec, bool writing);

// Streams records to a file. Every call returns false once the file cannot be written.
class VL_EXPORT Writer {
public:
    Writer() = default;
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool Open(const std::string& path);  // creates or truncates, writes the header
    bool IsOpen() const { return file_ != nullptr; }
    // Appends one record; ints and doubles are taken in layout order. A record with a fault
    // (RecordFault) is refused and not written; the file stays open.
    bool Put(uint16_t tag, std::initializer_list<int32_t> ints = {},
             std::initializer_list<double> doubles = {});
    // Writes the end record and closes the file.
    bool Finish();
    // Closes without an end record (the file stays incomplete).
    void Abandon();
    uint32_t RecordCount() const { return count_; }

private:
    bool Emit(const void* p, size_t n);
    bool FlushBuffer();
    FILE* file_ = nullptr;
    std::vector<uint8_t> buf_;
    uint32_t crc_ = 0;
    uint32_t count_ = 0;
    bool ok_ = false;
};

// Encodes records into memory (tests, generators); the same bytes Writer produces.
VL_EXPORT std::vector<uint8_t> Encode(const std::vector<Record>& records);

struct DecodeResult {
    bool ok = false;
    std::string error;     // why decoding stopped
    size_t bytesUsed = 0;  // up to and including the end record
    uint32_t count = 0;    // records before the end record
};

// Decodes a whole job. Each record is handed to onRecord (return false to stop with an error).
// Checks the header, every tag and length against its layout, every value (RecordFault), the
// record count and the CRC.
VL_EXPORT DecodeResult Decode(const uint8_t* data, size_t size,
                              const std::function<bool(const Record&)>& onRecord);
VL_EXPORT DecodeResult DecodeAll(const std::vector<uint8_t>& data, std::vector<Record>* out);

}  // namespace mk::job

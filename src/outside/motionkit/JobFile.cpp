/*
 * Implements the job-file codec. A table indexed by tag gives each record's name and field layout,
 * AppendRecord lays out fields by it, and RecordFault vets the values. Writer streams records
 * through a 64 KiB buffer into a file while keeping a running CRC-32 of every byte it emits, so
 * Finish can close with an end record holding the count and that CRC. Encode builds the same bytes
 * in memory, and Decode walks them back one record at a time, checking tag, length, values, count
 * and CRC before it reports success.
 */
#include "JobFile.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ByteIO.h"

namespace mk::job {

namespace {

// Layout letters are read one per field: 'd' is an 8-byte double, and every other letter is a
// 4-byte integer.
struct TagInfo {
    const char* name;
    const char* layout;
};

// The array index is the tag value, so entries must stay in the order of the Tag enum. Entry 0 is
// empty, which makes tag 0 unknown to LayoutOf and NameOf.
const TagInfo kTags[kTagCount] = {
    {nullptr, nullptr},
    {"RefPointMode", "i"},
    {"AbsProcess", ""},
    {"StrtProcess", ""},
    {"FeedRepeat", "id"},
    {"ProcessTopLeft", "dd"},
    {"ProcessBottomRight", "dd"},
    {"PListVel", "id"},
    {"PListFreq", "iid"},
    {"PListMinP", "iid"},
    {"PListMaxP", "iid"},
    {"PListColor", "iu"},
    {"PListMaxLayer", "i"},
    {"ArrayStrt", "i"},
    {"ArrayMinPoint", "dd"},
    {"ArrayMaxPoint", "dd"},
    {"ArrayAdd", "dd"},
    {"ArrayMirror", "iiii"},
    {"ArrayRepeat", "iidd"},
    {"ArrayEnd", ""},
    {"WorkMode", "i"},
    {"LayerNum", "i"},
    {"LayerDevice", "i"},
    {"LayerBlower", "i"},
    {"EnLaserTube", "ii"},
    {"LaserOn2", "d"},
    {"LaserOff2", "d"},
    {"MoveTo", "dd"},
    {"LineTo", "dd"},
    {"End", "uu"},
};

constexpr char kMagic[4] = {'M', 'K', 'J', '1'};
constexpr uint16_t kVersion = 1;

// Payload bytes for a layout: "iid" gives 4 + 4 + 8 = 16, and "" gives 0. Decode requires a
// record's length to equal this exactly.
size_t PayloadSize(const char* layout) {
    size_t n = 0;
    for (const char* c = layout; *c; ++c) n += (*c == 'd') ? 8 : 4;
    return n;
}

// Serialises one record (tag, length, fields) into out.
void AppendRecord(std::vector<uint8_t>& out, uint16_t tag, const int32_t* ints, size_t nInts,
                  const double* doubles, size_t nDoubles) {
    // The length written comes from the layout, not from the counts passed. Missing values are
    // written as 0 and values beyond the layout are ignored, so a MoveTo given one double still
    // occupies 16 payload bytes.
    const char* layout = LayoutOf(tag);
    vl::ByteWriter w;
    w.Write<uint16_t>(tag);
    w.Write<uint16_t>(static_cast<uint16_t>(PayloadSize(layout)));
    size_t ii = 0, di = 0;
    for (const char* c = layout; *c; ++c) {
        if (*c == 'd') {
            w.WriteF64(di < nDoubles ? doubles[di] : 0.0);
            ++di;
        } else {
            w.WriteI32(ii < nInts ? ints[ii] : 0);
            ++ii;
        }
    }
    const auto& b = w.Bytes();
    out.insert(out.end(), b.begin(), b.end());
}

std::vector<uint8_t> HeaderBytes() {
    vl::ByteWriter w;
    w.WriteBytes(kMagic, 4);
    w.Write<uint16_t>(kVersion);
    w.Write<uint16_t>(0);
    return w.Take();
}

}  // namespace

// Only tags 1 to kTagCount - 1 have a layout. kTagEnd is among them, so callers that must not
// write it check for it themselves.
const char* LayoutOf(uint16_t tag) {
    return (tag >= 1 && tag < kTagCount) ? kTags[tag].layout : nullptr;
}
const char* NameOf(uint16_t tag) {
    return (tag >= 1 && tag < kTagCount) ? kTags[tag].name : "?";
}

// Each 'd' of the layout consumes the next element of rec.d, so only the doubles a tag actually
// carries are tested; unused slots are never looked at.
const char* RecordFault(const Record& rec, bool writing) {
    const char* layout = LayoutOf(rec.tag);
    if (!layout) return "unknown record";
    size_t di = 0;
    for (const char* c = layout; *c; ++c)
        if (*c == 'd' && !std::isfinite(rec.d[di++])) return "a value that is not a number";
    switch (rec.tag) {
        case kTagProcessTopLeft:
        case kTagProcessBottomRight:
        case kTagArrayMinPoint:
        case kTagArrayMaxPoint:
        case kTagArrayAdd:
        case kTagMoveTo:
        case kTagLineTo:
            if (std::fabs(rec.d[0]) > kMaxCoordinateMm || std::fabs(rec.d[1]) > kMaxCoordinateMm)
                return "a coordinate beyond the machine";
            break;
        case kTagArrayRepeat:
            if (std::fabs(rec.d[0]) > kMaxCoordinateMm || std::fabs(rec.d[1]) > kMaxCoordinateMm)
                return "an array step beyond the machine";
            break;
        case kTagPListVel:
            // The negated comparison also refuses zero and negative speeds. Reading skips this
            // test, so Decode accepts a slow speed that Put would refuse.
            if (writing && !(rec.d[0] >= kMinSpeedMmPerS)) return "a pen speed too small to run";
            break;
        default:
            break;
    }
    return nullptr;
}

// ---- Writer --------------------------------------------------------------------------------

Writer::~Writer() {
    Abandon();
}

bool Writer::Open(const std::string& path) {
    // Any file already open is closed without an end record first. The header goes through Emit,
    // so it is part of the CRC.
    Abandon();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    ok_ = true;
    crc_ = static_cast<uint32_t>(crc32(0L, Z_NULL, 0));
    count_ = 0;
    buf_.clear();
    buf_.reserve(1 << 16);
    std::vector<uint8_t> h = HeaderBytes();
    return Emit(h.data(), h.size());
}

bool Writer::Emit(const void* p, size_t n) {
    // Once ok_ is false, every later Emit, and so every Put, fails. The CRC is updated before
    // buffering, so each emitted byte counts toward it.
    if (!ok_) return false;
    const uint8_t* b = static_cast<const uint8_t*>(p);
    crc_ = static_cast<uint32_t>(crc32(crc_, b, static_cast<uInt>(n)));
    buf_.insert(buf_.end(), b, b + n);
    if (buf_.size() >= (1 << 16)) return FlushBuffer();
    return true;
}

bool Writer::FlushBuffer() {
    if (!file_) return false;
    // A short write leaves ok_ false for good. The buffer is dropped either way, so bytes that
    // failed to reach the file are not written again.
    if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), file_) != buf_.size()) ok_ = false;
    buf_.clear();
    return ok_;
}

bool Writer::Put(uint16_t tag, std::initializer_list<int32_t> ints, std::initializer_list<double> doubles) {
    // kTagEnd is refused here so that only Finish writes the end record. The check record takes at
    // most four values of each kind, the size of Record's arrays.
    if (!file_ || !ok_ || !LayoutOf(tag) || tag == kTagEnd) return false;
    Record check;
    check.tag = tag;
    std::copy_n(ints.begin(), std::min<size_t>(ints.size(), 4), check.i);
    std::copy_n(doubles.begin(), std::min<size_t>(doubles.size(), 4), check.d);
    if (RecordFault(check, true)) return false;
    std::vector<uint8_t> rec;
    AppendRecord(rec, tag, ints.begin(), ints.size(), doubles.begin(), doubles.size());
    if (!Emit(rec.data(), rec.size())) return false;
    ++count_;
    return true;
}

bool Writer::Finish() {
    if (!file_) return false;
    bool good = ok_;
    // When an earlier write failed, no end record is written, but the file is still closed and
    // false is returned.
    if (good) {
        vl::ByteWriter w;
        w.Write<uint16_t>(kTagEnd);
        w.Write<uint16_t>(8);
        w.WriteU32(count_);
        w.WriteU32(crc_);  // covers everything before the end record
        const auto& b = w.Bytes();
        // The end record goes straight into buf_ rather than through Emit, which keeps its own
        // bytes out of the CRC it carries.
        buf_.insert(buf_.end(), b.begin(), b.end());
        good = FlushBuffer();
    }
    if (std::fclose(file_) != 0) good = false;
    file_ = nullptr;
    ok_ = false;
    return good;
}

void Writer::Abandon() {
    if (file_) {
        // The buffered records are flushed before closing, so the file holds every accepted record
        // but no end record; Decode reports it as ending without one.
        FlushBuffer();
        std::fclose(file_);
        file_ = nullptr;
    }
    ok_ = false;
}

// ---- memory encoding and decoding ----------------------------------------------------------

std::vector<uint8_t> Encode(const std::vector<Record>& records) {
    std::vector<uint8_t> out = HeaderBytes();
    uint32_t count = 0;
    for (const Record& r : records) {
        // Unknown tags and any kTagEnd in the input are skipped and not counted, so the count in
        // the end record matches the records actually encoded.
        if (!LayoutOf(r.tag) || r.tag == kTagEnd) continue;
        AppendRecord(out, r.tag, r.i, 4, r.d, 4);
        ++count;
    }
    uint32_t crc = static_cast<uint32_t>(crc32(0L, out.data(), static_cast<uInt>(out.size())));
    vl::ByteWriter w;
    w.Write<uint16_t>(kTagEnd);
    w.Write<uint16_t>(8);
    w.WriteU32(count);
    w.WriteU32(crc);
    out.insert(out.end(), w.Bytes().begin(), w.Bytes().end());
    return out;
}

DecodeResult Decode(const uint8_t* data, size_t size, const std::function<bool(const Record&)>& onRecord) {
    DecodeResult res;
    vl::ByteReader r(data, size);
    char magic[4];
    uint16_t version = 0, reserved = 0;
    if (!r.ReadBytes(magic, 4) || std::memcmp(magic, kMagic, 4) != 0) {
        res.error = "not a job file";
        return res;
    }
    if (!r.Read(version) || !r.Read(reserved) || version != kVersion) {
        res.error = "unknown job file version";
        return res;
    }
    uint32_t count = 0;
    while (true) {
        size_t recordStart = r.Position();
        uint16_t tag = 0, len = 0;
        if (!r.Read(tag) || !r.Read(len)) {
            res.error = "job file ends without an end record";
            return res;
        }
        const char* layout = LayoutOf(tag);
        if (!layout) {
            res.error =
                "unknown record tag " + std::to_string(tag) + " at byte " + std::to_string(recordStart);
            return res;
        }
        if (len != PayloadSize(layout)) {
            res.error = std::string("bad length of record ") + NameOf(tag);
            return res;
        }
        // Checked once for the whole payload, so each field read below has its bytes.
        if (r.Remaining() < len) {
            res.error = "job file cut short";
            return res;
        }
        Record rec;
        rec.tag = tag;
        size_t ii = 0, di = 0;
        for (const char* c = layout; *c; ++c) {
            if (*c == 'd') {
                r.ReadF64(rec.d[di++]);
            } else {
                r.ReadI32(rec.i[ii++]);
            }
        }
        // Decoding passes writing = false, so only non-finite values and out-of-range coordinates
        // stop it.
        if (const char* fault = RecordFault(rec, false)) {
            res.error = std::string(NameOf(tag)) + " record with " + fault + " at byte " +
                        std::to_string(recordStart);
            return res;
        }
        // The end record's two 'u' fields arrive as bit patterns in rec.i and are cast back to
        // unsigned. The count is compared before the CRC, so a file missing a record reports the
        // count.
        if (tag == kTagEnd) {
            uint32_t wantCount = static_cast<uint32_t>(rec.i[0]);
            uint32_t wantCrc = static_cast<uint32_t>(rec.i[1]);
            uint32_t crc = static_cast<uint32_t>(crc32(0L, data, static_cast<uInt>(recordStart)));
            if (wantCount != count) {
                res.error = "record count does not match";
                return res;
            }
            if (wantCrc != crc) {
                res.error = "checksum does not match";
                return res;
            }
            res.ok = true;
            res.count = count;
            // Bytes after the end record are never read; bytesUsed tells the caller where the job
            // stopped.
            res.bytesUsed = r.Position();
            return res;
        }
        ++count;
        if (onRecord && !onRecord(rec)) {
            res.error = "stopped by the reader";
            return res;
        }
    }
}

DecodeResult DecodeAll(const std::vector<uint8_t>& data, std::vector<Record>* out) {
    // out is cleared first, and on failure it keeps the records decoded before the error. A null
    // out decodes and checks without keeping anything.
    if (out) out->clear();
    return Decode(data.data(), data.size(), [out](const Record& rec) {
        if (out) out->push_back(rec);
        return true;
    });
}

}  // namespace mk::job

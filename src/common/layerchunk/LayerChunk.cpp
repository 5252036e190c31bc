/*
 * Reads and writes the layer chunk of project files. The header's version picks a record size and
 * field layout; ReadLayerChunk reads records one at a time through ParseLayerRecord, and
 * SerializeLayerChunk always writes the version-6 layout through AppendLayerRecord. Versions above
 * 6 go through LayoutVersion first, in both LayerChunkBytes and ReadLayerChunk, so both agree on a
 * chunk's size. Reading is all or nothing: layers reach the caller's list only after every record
 * has parsed.
 */
#include "LayerChunk.h"

#include "platform/ByteIO.h"

namespace vl {

namespace {

bool ReadLaser(ByteReader& r, SLayerLaser& l) {
    return r.ReadInt(l.ENABLE) && r.ReadInt(l.FREQ) && r.ReadF64(l.POWER_MIN) && r.ReadF64(l.POWER_MAX);
}

void WriteLaser(ByteWriter& w, const SLayerLaser& l) {
    w.WriteI32(l.ENABLE);
    w.WriteI32(l.FREQ);
    w.WriteF64(l.POWER_MIN);
    w.WriteF64(l.POWER_MAX);
}

// The stream's bytes after its position, or -1 when it cannot tell (not seekable).
long BytesLeft(FILE* file) {
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0 || end < here) return -1;
    return end - here;
}

// A chunk of a newer program is laid out as the newest this one knows: a version above 6 is read
// as 6, so a project saved by a newer version still opens.
int32_t LayoutVersion(int32_t version) {
    return version > kLayerChunkVersion ? kLayerChunkVersion : version;
}

}  // namespace

// Sizes follow ParseLayerRecord's fields. Version 6 is 156 bytes, and version 5 adds a 4-byte
// spare (160). Versions 3 and 4 drop the 4-byte image flag but keep that spare (156). Version 2
// adds an 8-byte spare after the joint length (164), and versions 0 and 1 also drop the 8-byte
// sweep speed (156).
size_t LayerRecordSize(int32_t version) {
    switch (version) {
        case 0:
        case 1:
        case 3:
        case 4:
        case 6:
            return 156;
        case 2:
            return 164;
        case 5:
            return 160;
        default:
            return 0;
    }
}

uint64_t LayerChunkBytes(const uint8_t* data, size_t size) {
    ByteReader r(data, size);
    int32_t version = 0;
    if (!r.ReadI32(version)) return 0;
    version = LayoutVersion(version);
    const size_t recordSize = LayerRecordSize(version);
    if (recordSize == 0) return 0;
    uint32_t count = kOldChunkRecordCount;
    if (version >= 4 && !r.ReadU32(count)) return 0;
    // Example: version 6 with count 3 gives 8 + 3 * 156 = 476 bytes; version 2 has no count word
    // and 21 records, giving 4 + 21 * 164 = 3448.
    return r.Position() + static_cast<uint64_t>(count) * recordSize;
}

bool ParseLayerRecord(const uint8_t* bytes, size_t size, int32_t version, SLayerParam& layer) {
    ByteReader r(bytes, size);
    int32_t color = 0;
    // Single read results are not checked; a short buffer shows up in the Ok test at the end.
    r.ReadI32(color);
    layer.COLOR = static_cast<COLORREF>(color);
    r.ReadInt(layer.WORK_TYPE);
    r.ReadInt(layer.OUTPUT);
    r.ReadInt(layer.BLOW);
    if (version >= 5) r.ReadInt(layer.bImageLayer);
    r.ReadF64(layer.cut.CUT_SPEED);
    if (version <= 1) layer.sweep.SWEEP_SPEED = layer.cut.CUT_SPEED;  // one speed for both blocks
    r.ReadF64(layer.cut.CUT_JOINT_LEN);
    if (version <= 2) r.Skip(8);
    ReadLaser(r, layer.cut.laser[0]);
    ReadLaser(r, layer.cut.laser[1]);
    if (version >= 2) r.ReadF64(layer.sweep.SWEEP_SPEED);
    r.ReadInt(layer.sweep.SWEEP_TYPE);
    if (version <= 5) r.Skip(4);
    r.ReadF64(layer.sweep.SWEEP_INCLINE_LEN);
    r.ReadInt(layer.sweep.SWEEP_DPI);
    ReadLaser(r, layer.sweep.laser[0]);
    ReadLaser(r, layer.sweep.laser[1]);
    // AtEnd requires the version's fields to use exactly the record size, so a size that does not
    // match the version's layout is rejected.
    return r.Ok() && r.AtEnd();
}

void AppendLayerRecord(std::vector<uint8_t>& out, const SLayerParam& l) {
    ByteWriter w;
    w.WriteI32(static_cast<int32_t>(l.COLOR));
    w.WriteI32(l.WORK_TYPE);
    w.WriteI32(l.OUTPUT);
    w.WriteI32(l.BLOW);
    // The image flag is always written and no spare words are, which gives the 156-byte version-6
    // layout.
    w.WriteI32(l.bImageLayer);
    w.WriteF64(l.cut.CUT_SPEED);
    w.WriteF64(l.cut.CUT_JOINT_LEN);
    WriteLaser(w, l.cut.laser[0]);
    WriteLaser(w, l.cut.laser[1]);
    w.WriteF64(l.sweep.SWEEP_SPEED);
    w.WriteI32(l.sweep.SWEEP_TYPE);
    w.WriteF64(l.sweep.SWEEP_INCLINE_LEN);
    w.WriteI32(l.sweep.SWEEP_DPI);
    WriteLaser(w, l.sweep.laser[0]);
    WriteLaser(w, l.sweep.laser[1]);
    out.insert(out.end(), w.Bytes().begin(), w.Bytes().end());
}

EChunkRead ReadLayerChunk(FILE* file, std::vector<std::unique_ptr<SLayerParam>>& out) {
    const long start = std::ftell(file);
    auto fail = [&] {
        if (start >= 0) std::fseek(file, start, SEEK_SET);
        return EChunkRead::Damaged;
    };
    uint8_t word[4];
    if (std::fread(word, 1, 4, file) != 4) return fail();
    int32_t version = 0;
    ByteReader(word, 4).ReadI32(version);
    version = LayoutVersion(version);
    const size_t recordSize = LayerRecordSize(version);
    if (recordSize == 0) return fail();  // negative
    uint32_t count = kOldChunkRecordCount;
    if (version >= 4) {
        if (std::fread(word, 1, 4, file) != 4) return fail();
        ByteReader(word, 4).ReadU32(count);
    }
    // The count is checked against the bytes left before any record is read, so a damaged count
    // fails at once instead of after a long loop; a stream that cannot be measured skips this
    // check.
    const long left = BytesLeft(file);
    if (left >= 0 && static_cast<uint64_t>(count) * recordSize > static_cast<uint64_t>(left)) return fail();

    // Records are read one at a time, so a stream that cannot tell its length still costs no
    // more memory than the bytes it really holds.
    std::vector<std::unique_ptr<SLayerParam>> layers;
    std::vector<uint8_t> record(recordSize);
    for (uint32_t i = 0; i < count; ++i) {
        if (std::fread(record.data(), 1, recordSize, file) != recordSize) return fail();
        auto layer = std::make_unique<SLayerParam>(0);
        if (!ParseLayerRecord(record.data(), recordSize, version, *layer)) return fail();
        layers.push_back(std::move(layer));
    }
    // Appending only here leaves out untouched when any record fails.
    for (auto& l : layers) out.push_back(std::move(l));
    return EChunkRead::Ok;
}

std::vector<uint8_t> SerializeLayerChunk(const std::vector<const SLayerParam*>& layers) {
    ByteWriter head;
    head.WriteI32(kLayerChunkVersion);
    // The count is written as int32, the same four bytes the reader takes as uint32.
    head.WriteI32(static_cast<int32_t>(layers.size()));
    std::vector<uint8_t> out = head.Take();
    for (const SLayerParam* l : layers) AppendLayerRecord(out, *l);
    return out;
}

bool WriteLayerChunk(FILE* file, const std::vector<const SLayerParam*>& layers) {
    const std::vector<uint8_t> bytes = SerializeLayerChunk(layers);
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

}  // namespace vl

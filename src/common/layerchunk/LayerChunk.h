// The layer chunk of project files: int32 version (6 written), int32 count (from version 4 on;
// versions 0 to 3 always hold 21 records), then the records field by field, little-endian.
// Older versions differ in which fields are present and in spare words (see LayerRecordSize).
//
// A library of its own: the layer plug-in reads and writes the chunk for its layer sets, and the
// project files measure it before any layer set reads it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "interfaces/ParamRecords.h"

namespace vl {

constexpr int32_t kLayerChunkVersion = 6;
constexpr uint32_t kOldChunkRecordCount = 21;

// Bytes of one record of that version (0 to 6); 0 for an unknown version.
size_t LayerRecordSize(int32_t version);

// Reads one record of the version from the reader's bytes into a defaulted layer.
bool ParseLayerRecord(const uint8_t* bytes, size_t size, int32_t version, SLayerParam& layer);
// One version-6 record.
void AppendLayerRecord(std::vector<uint8_t>& out, const SLayerParam& layer);

// Bytes of the chunk whose header starts data (header and records), from its version and count;
// 0 when the header is short or its version negative. A version above 6 (a newer program's)
// counts as 6 here and in ReadLayerChunk. A chunk kept in a block of its own must
// fill it: the project file checks this before the layer set reads anything.
uint64_t LayerChunkBytes(const uint8_t* data, size_t size);

enum class EChunkRead { Ok, Damaged };

// Reads one chunk from the stream's position. On Ok the layers are appended to out and the
// stream stands right after the chunk. A short chunk, a negative version, or a count
// the rest of the stream cannot hold gives Damaged: out is untouched and a seekable stream is
// put back where it was.
EChunkRead ReadLayerChunk(FILE* file, std::vector<std::unique_ptr<SLayerParam>>& out);
// Header with version 6 and the count, then one record per layer. False on a write error.
bool WriteLayerChunk(FILE* file, const std::vector<const SLayerParam*>& layers);
std::vector<uint8_t> SerializeLayerChunk(const std::vector<const SLayerParam*>& layers);

}  // namespace vl

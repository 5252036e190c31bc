// The layer chunk of project files, read from a stream.
#include <cstdio>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "common/layerchunk/LayerChunk.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The raw bytes are tried on their own before being read as a stream.
    vl::LayerChunkBytes(data, size);
    if (size == 0) return 0;
    // The input is opened as a read-only stream over its own bytes; empty input has already
    // returned.
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!f) return 0;
    std::vector<std::unique_ptr<SLayerParam>> out;
    // A read judged damaged must keep no layers, so any layer left in out is a finding.
    if (vl::ReadLayerChunk(f, out) == vl::EChunkRead::Damaged && !out.empty()) __builtin_trap();
    std::fclose(f);
    return 0;
}

// The JobForge stand-in: project files (".vlp") of our own format, little-endian:
//   "VLPJ"  u32 version (1)
//   u32 n   n bytes: the shape list as the Shape library saves it
//   u32 m   m bytes: the layer chunk as the layer set saves it (0 bytes: no layers)
// Nothing follows. A load reads everything into fresh objects first and changes the caller's
// list only when the whole file was read; a save writes a temporary file renamed over the old.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/PluginLoader.h"
#include "common/layerchunk/LayerChunk.h"
#include "interfaces/JobForgeApi.h"
#include "interfaces/PassBookApi.h"
#include "outside/shape/Shape.h"
#include "platform/ByteIO.h"
#include "platform/Files.h"

namespace {

constexpr char kMagic[4] = {'V', 'L', 'P', 'J'};
constexpr uint32_t kVersion = 1;
constexpr size_t kMaxProjectBytes = size_t(1) << 30;

enum : int { kOk = 0, kMissing = 1, kNotProject = 2, kDamaged = 3, kWriteFailed = 4 };

// The layer chunk through the layer set's stream interface, in memory.
bool SaveLayers(CPassBookApi* layers, std::vector<uint8_t>& out) {
    out.clear();
    if (!layers) return true;
    char* buf = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&buf, &size);
    if (!f) return false;
    int rc = layers->Save(f);
    bool ok = std::fclose(f) == 0 && rc == 0;
    if (ok) out.assign(reinterpret_cast<uint8_t*>(buf), reinterpret_cast<uint8_t*>(buf) + size);
    std::free(buf);
    return ok;
}

bool ReadLayers(CPassBookApi* layers, const uint8_t* data, size_t size) {
    if (!layers || size == 0) return true;
    // The chunk must fill its block exactly; that is known from its header, so a chunk that
    // would read well but leave bytes over never reaches the caller's layer set.
    if (vl::LayerChunkBytes(data, size) != size) return false;
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!f) return false;
    int rc = layers->Read(f);
    bool whole = rc == 0 && std::ftell(f) == static_cast<long>(size);
    std::fclose(f);
    return whole;
}

class CJobForgeIns : public CJobForgeApi {
public:
    int LoadProject(const char* path, CShapeList* shapes, CPassBookApi* layers) override {
        if (!path || !shapes) return kMissing;
        auto bytes = vl::ReadFileBytes(path, kMaxProjectBytes);
        if (!bytes) return kMissing;
        vl::ByteReader in(*bytes);
        char magic[4];
        uint32_t version = 0, shapeBytes = 0, layerBytes = 0;
        if (!in.ReadBytes(magic, 4) || std::memcmp(magic, kMagic, 4) != 0 || !in.ReadU32(version) ||
            version != kVersion)
            return kNotProject;
        if (!in.ReadU32(shapeBytes) || in.Remaining() < shapeBytes) return kDamaged;
        const uint8_t* shapeData = bytes->data() + in.Position();
        in.Skip(shapeBytes);
        if (!in.ReadU32(layerBytes) || in.Remaining() != layerBytes) return kDamaged;
        const uint8_t* layerData = bytes->data() + in.Position();

        ShapeListPtr fresh = NewShapeList();
        vl::ByteReader shapeIn(shapeData, shapeBytes);
        if (!fresh->Read(shapeIn) || !shapeIn.AtEnd()) return kDamaged;
        if (!ReadLayers(layers, layerData, layerBytes)) return kDamaged;

        shapes->DeleteAll();
        shapes->Splice(*fresh);
        return kOk;
    }

    int SaveProject(const char* path, const CShapeList* shapes, CPassBookApi* layers) override {
        if (!path || !shapes) return kMissing;
        vl::ByteWriter shapeOut;
        if (!shapes->Save(shapeOut)) return kWriteFailed;
        std::vector<uint8_t> layerBytes;
        if (!SaveLayers(layers, layerBytes)) return kWriteFailed;
        vl::ByteWriter out;
        out.WriteBytes(kMagic, 4);
        out.WriteU32(kVersion);
        out.WriteU32(static_cast<uint32_t>(shapeOut.Size()));
        out.WriteBytes(shapeOut.Bytes().data(), shapeOut.Size());
        out.WriteU32(static_cast<uint32_t>(layerBytes.size()));
        out.WriteBytes(layerBytes.data(), layerBytes.size());
        return vl::WriteFileAtomic(path, out.Bytes()) ? kOk : kWriteFailed;
    }
};

}  // namespace

VL_PLUGIN_EXPORTS(CJobForgeIns, CJobForgeApi)

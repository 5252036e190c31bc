// A document's layer set as it was at one moment, for work that goes on while the document may
// change (a job written on a worker, a backup written on its thread). It answers the reading
// calls of the layer set from copies of the records, and Save with the layer chunk's bytes when
// those were taken; it refuses every change.
#pragma once

#include <memory>
#include <vector>

#include "common/LayerColourIndex.h"
#include "interfaces/PassBookApi.h"

namespace canvas {

class CLayerSetCopy final : public CPassBookApi {
public:
    // Copies of every record of layers, in order, and its image colour; with chunk also the layer
    // chunk's bytes (null when the set could not write them). Null for a null set. The user-
    // interface thread.
    static std::unique_ptr<CLayerSetCopy> Take(CPassBookApi* layers, bool chunk);

    void SyncWithShapes(const CShapeList*) override {}
    void Activate() override {}
    int GetCount() override { return static_cast<int>(records_.size()); }
    COLORREF GetDefaultColor(int) override { return 0; }
    COLORREF GetImageColor() override { return imageColour_; }
    SLayerParam* FindByColor(COLORREF colour) override;
    SLayerParam* GetAt(unsigned index) override;
    int IndexOf(SLayerParam* layer) override;
    int GetOutputLayers(std::vector<SLayerParam*>& out) override;
    SLayerParam* AddLayer(SLayerParam*) override { return nullptr; }
    int MoveLayer(int, int) override { return 0; }
    int Read(FILE*) override { return 2; }
    // The chunk's bytes as taken (2 when none were).
    int Save(FILE* file) override;
    int RestoreRemembered() override { return GetCount(); }

private:
    std::vector<SLayerParam> records_;
    vl::CLayerColourIndex index_;  // built when taken, then only read
    COLORREF imageColour_ = 0;
    bool haveChunk_ = false;
    std::vector<char> chunk_;
};

}  // namespace canvas

// The segment-chain plug-in object: builds chains, picks start points and frees the chains its
// callers hand back on its own thread.
#pragma once

#include <vector>

#include "FreeQueue.h"
#include "interfaces/StrokeChainApi.h"

class CStrokeChainScanApi;

class CStrokeChainIns final : public CStrokeChainApi {
public:
    // release: how a returned ring is freed (tests watch the order); by default all of it.
    explicit CStrokeChainIns(
        strokechain::FreeQueue::Release release = strokechain::FreeQueue::DefaultRelease);
    // Frees everything still queued, joins the freeing thread, then unloads the scan plug-in.
    ~CStrokeChainIns() override;

    // Loads "StrokeChainScan.dll" (reporting a failure) and starts the freeing thread. A second
    // call does nothing. Returns 0.
    int Init(HWND host, UINT message) override;
    int BuildChains(const CShapeList* shapes, float x, float y, float w, float h,
                    std::vector<SLayerParam*> layers, SUserParam* user, SFactoryParam* factory,
                    BOOL rotarySweep, SPathSet* out) override;
    int FreeChains(SPathGroup* head) override;
    int OptimizeStartPoints(SPathSet* chains, ESTART_POINT_TYPE mode, std::vector<SLayerParam*> layers,
                            float x, float y) override;

    CStrokeChainScanApi* Scan() const { return scan_; }
    bool FreeThreadRunning() const { return queue_.Running(); }

private:
    CStrokeChainScanApi* scan_ = nullptr;
    bool initialised_ = false;
    strokechain::FreeQueue queue_;
};

#include "StrokeChainIns.h"

#include "ChainBuilder.h"
#include "ChainFix.h"
#include "common/PluginLoader.h"
#include "interfaces/StrokeChainScanApi.h"

CStrokeChainIns::CStrokeChainIns(strokechain::FreeQueue::Release release) : queue_(std::move(release)) {}

CStrokeChainIns::~CStrokeChainIns() {
    queue_.Stop();
    if (scan_) UnloadInterface(scan_);
}

int CStrokeChainIns::Init(HWND, UINT) {
    if (initialised_) return 0;
    initialised_ = true;
    scan_ = LoadInterfaceAs<CStrokeChainScanApi>("StrokeChainScan.dll", true);
    queue_.Start();
    return 0;
}

int CStrokeChainIns::BuildChains(const CShapeList* shapes, float, float, float, float,
                                 std::vector<SLayerParam*> layers, SUserParam* user, SFactoryParam* factory,
                                 BOOL rotarySweep, SPathSet* out) {
    // The chains handed back before are freed first: their records are taken again at once, and
    // the build does not share the memory with their freeing.
    queue_.WaitUntilFreed();
    // Missing records count as defaulted ones rather than crashing the build.
    const SUserParam defaultUser;
    const SFactoryParam defaultFactory;
    return strokechain::BuildChains(shapes, layers, user ? *user : defaultUser,
                                    factory ? *factory : defaultFactory, rotarySweep != 0, scan_, out);
}

int CStrokeChainIns::FreeChains(SPathGroup* head) {
    queue_.Push(head);
    return 0;
}

int CStrokeChainIns::OptimizeStartPoints(SPathSet* chains, ESTART_POINT_TYPE mode,
                                         std::vector<SLayerParam*> layers, float x, float y) {
    strokechain::OptimizeStartPoints(chains, mode, layers, x, y);
    return 0;
}

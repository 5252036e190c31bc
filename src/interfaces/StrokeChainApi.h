// The segment-chain plug-in StrokeChain (StrokeChain.so): turns a job's shapes into chains of
// straight segments (the path model) for the controller driver, the plotter export and the
// simulation. Results are given back with FreeChains, which frees them on the plug-in's own
// thread. Slot order is binding.
#pragma once

#include <utility>
#include <vector>

#include "ParamRecords.h"
#include "PathModel.h"
#include "SharedEnums.h"
#include "WinTypes.h"

class CShapeList;

class CStrokeChainApi {
public:
    virtual ~CStrokeChainApi() = default;  // 0
    // The arguments are not used; loads the scan plug-in and starts the freeing thread. Returns 0.
    virtual int Init(HWND host, UINT message) = 0;  // 1
    // Fills out with a ring of groups of line chains, per layer in the order of layers (per
    // shape when user->nOrderMode is 1), measured from the origin of the shapes' bounds.
    // The four floats are not read; the shapes are only read (a text's pending outline is made).
    // Returns 4 (out untouched) for an empty list, else 0.
    virtual int BuildChains(const CShapeList* shapes, float x, float y, float w, float h,
                            std::vector<SLayerParam*> layers, SUserParam* user, SFactoryParam* factory,
                            BOOL rotarySweep, SPathSet* out) = 0;  // 2
    // Queues the ring for freeing and returns at once; null is accepted. Returns 0.
    virtual int FreeChains(SPathGroup* head) = 0;  // 3
    // Chooses the start points of the vector layers' chains from (x, y). Returns 0.
    virtual int OptimizeStartPoints(SPathSet* chains, ESTART_POINT_TYPE mode,
                                    std::vector<SLayerParam*> layers, float x, float y) = 0;  // 4
};

// The chains of one BuildChains call, owned: given back to the plug-in's FreeChains when the
// handle goes or is reset, so no road forgets the call or makes it twice. Moved, never copied.
// Without the plug-in (a null api) the handle frees what was put in it itself.
//     CChainSet chains(api);
//     api->BuildChains(..., chains.Out());
class CChainSet {
public:
    explicit CChainSet(CStrokeChainApi* api) : api_(api) {}
    ~CChainSet() { Reset(); }
    CChainSet(CChainSet&& other) noexcept
        : api_(std::exchange(other.api_, nullptr)), set_(std::exchange(other.set_, SPathSet{})) {}
    CChainSet& operator=(CChainSet&& other) noexcept {
        if (this != &other) {
            Reset();
            api_ = std::exchange(other.api_, nullptr);
            set_ = std::exchange(other.set_, SPathSet{});
        }
        return *this;
    }
    CChainSet(const CChainSet&) = delete;
    CChainSet& operator=(const CChainSet&) = delete;

    // The set to fill; chains held before are given back first.
    SPathSet* Out() {
        Reset();
        return &set_;
    }
    SPathSet& Set() { return set_; }
    const SPathSet& Set() const { return set_; }
    SPathGroup* Groups() const { return set_.groups; }

    // Takes the chains out of the handle: the caller frees them (FreePathGroupRing).
    SPathGroup* Release() {
        SPathGroup* head = set_.groups;
        set_ = SPathSet{};
        return head;
    }
    // Gives the chains back now (an empty set needs no call) and leaves the set zeroed.
    void Reset() {
        if (api_ && set_.groups)
            api_->FreeChains(set_.groups);
        else
            FreePathGroupRing(&set_.groups);
        set_ = SPathSet{};
    }

private:
    CStrokeChainApi* api_;
    SPathSet set_{};
};

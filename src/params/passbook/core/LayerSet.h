// One document's layer set: ordered colour layers (owned records with stable addresses) and the
// process-wide remembered list they draw on. The Shape-dependent entry SyncWithShapes is left to
// the plug-in, which walks the shape list through SyncWith.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "RememberedLayers.h"
#include "common/LayerColourIndex.h"
#include "interfaces/PassBookApi.h"

namespace passbook {

// The layer dialog as the layer sets see it. Set by the dialog while it exists.
class ILayerView {
public:
    virtual ~ILayerView() = default;
    // Make set the shown one, refill the list and the move buttons.
    virtual void ShowSet(CPassBookApi* set) = 0;
    // set is being destroyed: forget it when it is the shown one.
    virtual void SetDestroyed(CPassBookApi* set) = 0;
    // The language changed: read every text again.
    virtual void TextsChanged() = 0;
    // The unit changed: refill the list and the move buttons.
    virtual void UnitChanged() = 0;
};

// What every layer set of the process shares.
struct SLayerShared {
    explicit SLayerShared(std::string rememberedPath) : remembered(std::move(rememberedPath)) {}
    CRememberedLayers remembered;
    ILayerView* view = nullptr;
};

// The shapes a synchronisation visits: the count is asked again before every step.
class IShapeColours {
public:
    virtual ~IShapeColours() = default;
    virtual int Count() = 0;
    // Colour of shape i; image tells whether it is an image shape.
    virtual COLORREF ColourAt(int i, bool& image) = 0;
};

constexpr COLORREF kImageColour = 0x010101;
// Palette colour for index 1 to 19, 0 otherwise.
COLORREF DefaultLayerColour(int index);

class CLayerSet : public CPassBookApi {
public:
    CLayerSet(std::shared_ptr<SLayerShared> shared, CPassBookOwner* owner);
    ~CLayerSet() override;
    CLayerSet(const CLayerSet&) = delete;
    CLayerSet& operator=(const CLayerSet&) = delete;

    // One layer per colour of the shapes; returns true when the set changed (and then the layer
    // dialog, when it exists, shows this set). Costs one lookup per shape, whatever the number
    // of layers.
    bool SyncWith(IShapeColours& shapes);

    void Activate() override;
    int GetCount() override;
    COLORREF GetDefaultColor(int index) override;
    COLORREF GetImageColor() override;
    SLayerParam* FindByColor(COLORREF color) override;
    SLayerParam* GetAt(unsigned index) override;
    int IndexOf(SLayerParam* layer) override;
    int GetOutputLayers(std::vector<SLayerParam*>& out) override;
    SLayerParam* AddLayer(SLayerParam* layer) override;
    int MoveLayer(int from, int to) override;
    int Read(FILE* file) override;
    int Save(FILE* file) override;
    int RestoreRemembered() override;

    // Stores every layer in the remembered list and writes "old.lpl"; false when not written.
    bool RememberAll();
    CPassBookOwner* Owner() const { return owner_; }
    const CRememberedLayers& Remembered() const { return shared_->remembered; }
    // Layer records read or moved by syncs and lookups so far, and remembered records read by
    // the remembered list's index builds, for tests that count the work.
    size_t LookupWork() const { return work_ + index_.Work() + shared_->remembered.LookupWork(); }

private:
    // Position of the first layer of that colour, npos when none.
    size_t FirstOf(COLORREF color);

    std::shared_ptr<SLayerShared> shared_;
    CPassBookOwner* owner_;
    std::vector<std::unique_ptr<SLayerParam>> layers_;
    vl::CLayerColourIndex index_;
    size_t work_ = 0;
};

}  // namespace passbook

/*
 * Keeps one document's layers as owned records in a vector, with a colour index (index_) that is
 * told whenever the list is rebuilt, appended to or a record is handed out. SyncWith rebuilds the
 * list from shape colours and asks the shared view to show the set only when the result differs;
 * Activate always asks. All sets share the remembered list and the view through shared_, so a
 * dying set tells the view to drop it.
 */
#include "LayerSet.h"

#include <unordered_set>

#include "common/layerchunk/LayerChunk.h"
#include "interfaces/LayerPalette.h"

namespace passbook {

// Index 0 and any index from kLayerPaletteSize up give 0, as do negative ones.
COLORREF DefaultLayerColour(int index) {
    return index >= 1 && index < kLayerPaletteSize ? kLayerPalette[index] : 0;
}

CLayerSet::CLayerSet(std::shared_ptr<SLayerShared> shared, CPassBookOwner* owner)
    : shared_(std::move(shared)), owner_(owner) {
    shared_->remembered.LoadOnce();
}

CLayerSet::~CLayerSet() {
    // Without this the view could keep showing a set whose layers are already freed.
    if (shared_->view) shared_->view->SetDestroyed(this);
}

bool CLayerSet::SyncWith(IShapeColours& shapes) {
    const size_t n = layers_.size();
    // The old colours decide afterwards whether the visible list changed; used marks old layers
    // that still have a shape of their colour.
    std::vector<COLORREF> snapshot(n);
    std::vector<char> used(n, 0);
    for (size_t i = 0; i < n; ++i) snapshot[i] = layers_[i]->COLOR;
    work_ += n;

    // A colour's first old layer is found through the index, the layers added by their colours.
    std::vector<std::unique_ptr<SLayerParam>> added;
    std::unordered_set<COLORREF> addedColours;
    // FirstOf sees only the old layers, because new ones wait in added, so addedColours stops a
    // second shape of a new colour from making another layer. Example: layers red, green, blue and
    // shapes green, yellow, green, yellow end as green, yellow.
    for (int s = 0; s < shapes.Count(); ++s) {
        bool image = false;
        const COLORREF c = shapes.ColourAt(s, image);
        const size_t old = FirstOf(c);
        if (old != vl::CLayerColourIndex::npos) {
            used[old] = 1;
            continue;
        }
        if (!addedColours.insert(c).second) continue;
        auto layer = std::make_unique<SLayerParam>(c);
        // A remembered record of this colour, when there is one, replaces the defaults; COLOR is
        // written again after the copy.
        if (const SLayerParam* r = shared_->remembered.Find(c)) *layer = *r;
        layer->COLOR = c;
        if (image) {  // the first shape of a colour decides
            layer->bImageLayer = 1;
            layer->WORK_TYPE = EWORK_SWP_SHALLOW;
            layer->sweep.SWEEP_TYPE = SWEEP_HORZ_DOUBLE;
        } else {
            layer->bImageLayer = 0;
        }
        added.push_back(std::move(layer));
    }
    // The unused layers go in one pass, the others keeping their order.
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        if (used[i]) layers_[kept++] = std::move(layers_[i]);
    }
    layers_.resize(kept);
    for (auto& l : added) layers_.push_back(std::move(l));
    work_ += n + added.size();
    // The index is told to rebuild only when a layer left or came.
    if (kept != n || !added.empty()) index_.ListChanged();

    // Changed when the size differs or one of the first n positions holds another colour; in the
    // example above, size 2 against 3 already makes it true.
    bool changed = layers_.size() != n;
    for (size_t i = 0; i < n && i < layers_.size() && !changed; ++i)
        changed = layers_[i]->COLOR != snapshot[i];
    if (changed && shared_->view) shared_->view->ShowSet(this);
    return changed;
}

void CLayerSet::Activate() {
    if (shared_->view) shared_->view->ShowSet(this);
}

int CLayerSet::GetCount() {
    return static_cast<int>(layers_.size());
}

COLORREF CLayerSet::GetDefaultColor(int index) {
    return DefaultLayerColour(index);
}

COLORREF CLayerSet::GetImageColor() {
    return kImageColour;
}

size_t CLayerSet::FirstOf(COLORREF color) {
    return index_.Find(color, layers_.size(), [this](size_t i) { return layers_[i]->COLOR; });
}

SLayerParam* CLayerSet::FindByColor(COLORREF color) {
    const size_t at = FirstOf(color);
    if (at == vl::CLayerColourIndex::npos) return nullptr;
    // Every record returned to a caller is reported to the index through HandedOut.
    index_.HandedOut(at);
    return layers_[at].get();
}

SLayerParam* CLayerSet::GetAt(unsigned index) {
    if (index >= layers_.size()) return nullptr;
    index_.HandedOut(index);
    return layers_[index].get();
}

int CLayerSet::IndexOf(SLayerParam* layer) {
    for (size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i].get() == layer) return static_cast<int>(i);
    }
    return -1;
}

int CLayerSet::GetOutputLayers(std::vector<SLayerParam*>& out) {
    for (size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i]->OUTPUT == 0) continue;
        out.push_back(layers_[i].get());
        index_.HandedOut(i);
    }
    return static_cast<int>(layers_.size());
}

SLayerParam* CLayerSet::AddLayer(SLayerParam* layer) {
    if (!layer) return nullptr;
    // When a layer of that colour exists, it is returned and the given record is not taken into
    // the set; otherwise the set owns it from here.
    if (SLayerParam* same = FindByColor(layer->COLOR)) return same;
    layers_.emplace_back(layer);
    index_.Appended(layers_.size() - 1, layer->COLOR);
    index_.HandedOut(layers_.size() - 1);
    return layer;
}

int CLayerSet::MoveLayer(int from, int to) {
    const int count = GetCount();
    // Bad indexes or from == to return 0 and change nothing. With four layers, MoveLayer(0, 2)
    // removes the first, leaving three, and reinserts it at position 2, so it ends third.
    if (from < 0 || to < 0 || from >= count || to >= count || from == to) return 0;
    auto moving = std::move(layers_[static_cast<size_t>(from)]);
    layers_.erase(layers_.begin() + from);
    layers_.insert(layers_.begin() + to, std::move(moving));
    index_.ListChanged();
    return 1;
}

int CLayerSet::Read(FILE* file) {
    // Returns 1 for no file, 0 when the chunk read Ok, 2 otherwise; the index is rebuilt in every
    // case because the read may have changed layers_.
    if (!file) return 1;
    const vl::EChunkRead read = vl::ReadLayerChunk(file, layers_);
    index_.ListChanged();
    return read == vl::EChunkRead::Ok ? 0 : 2;
}

int CLayerSet::Save(FILE* file) {
    if (!file) return 1;
    std::vector<const SLayerParam*> layers;
    for (const auto& l : layers_) layers.push_back(l.get());
    return vl::WriteLayerChunk(file, layers) ? 0 : 2;
}

int CLayerSet::RestoreRemembered() {
    for (auto& l : layers_) {
        const SLayerParam* r = shared_->remembered.Find(l->COLOR);
        if (!r) continue;
        // "old.lpl" does not keep the image flag: a restored image layer would otherwise lose
        // it and could come back as a cut layer, which an image cannot be.
        const int image = l->bImageLayer;
        // WORK_TYPE is kept back only for image layers; other layers take the remembered one.
        const int workType = l->WORK_TYPE;
        *l = *r;
        l->bImageLayer = image;
        if (image) l->WORK_TYPE = workType;
    }
    return GetCount();
}

bool CLayerSet::RememberAll() {
    std::vector<const SLayerParam*> layers;
    for (const auto& l : layers_) layers.push_back(l.get());
    return shared_->remembered.RememberAll(layers);
}

}  // namespace passbook

// Finds the first layer of a colour among a layer set's records through an index instead of a
// walk: a lookup costs the same whatever the number of layers.
//
// The set tells the index when its list changes (a layer added, removed or moved, the list read
// anew). Records also change in place through the pointers the set hands out (the layer dialog
// exchanges two records' contents, colours included): the set tells the index each position it
// hands out, and the next lookup compares those records' colours with the ones indexed, building
// the index again when one differs. A record found under a colour it no longer has does the same
// (a pointer kept while other lookups were made, then changed).
//
// A set that nobody changes (a copy read on several threads) builds its index once, while it is
// its maker's alone, and then only reads it (FindBuilt).
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "interfaces/WinTypes.h"

namespace vl {

class CLayerColourIndex {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    // Layers were added, removed or moved: the next lookup builds the index again.
    void ListChanged() {
        stale_ = true;
        handedOut_.clear();
    }
    // A layer of that colour was appended at position at (the list's end).
    void Appended(size_t at, COLORREF colour) {
        if (stale_ || at != colours_.size()) return ListChanged();
        colours_.push_back(colour);
        first_.emplace(colour, at);
    }
    // The record at that position went out to a caller who may change it.
    void HandedOut(size_t at) {
        if (stale_) return;
        // As many checks as records: building again costs no more.
        if (handedOut_.size() >= colours_.size()) return ListChanged();
        handedOut_.push_back(at);
    }

    // The position of the first record of that colour, npos when none. colourAt(i) reads the
    // colour of the record at position i, for i below count.
    template <class ColourAt>
    size_t Find(COLORREF colour, size_t count, const ColourAt& colourAt) {
        Settle(count, colourAt);
        ++work_;
        auto it = first_.find(colour);
        if (it == first_.end()) return npos;
        if (colourAt(it->second) == colour) return it->second;
        // A record changed after it was checked (a pointer kept from earlier).
        Build(count, colourAt);
        it = first_.find(colour);
        return it == first_.end() ? npos : it->second;
    }

    // As Find, in an index built with Build over records nobody changes; reads only. A record
    // whose colour is not the one indexed (a change the set's users must not make) is met by a
    // walk.
    template <class ColourAt>
    size_t FindBuilt(COLORREF colour, const ColourAt& colourAt) const {
        const auto it = first_.find(colour);
        if (it == first_.end()) return npos;
        if (colourAt(it->second) == colour) return it->second;
        for (size_t i = 0; i < colours_.size(); ++i)
            if (colourAt(i) == colour) return i;
        return npos;
    }

    // Indexes the count records colourAt reads.
    template <class ColourAt>
    void Build(size_t count, const ColourAt& colourAt) {
        first_.clear();
        first_.reserve(count);
        colours_.resize(count);
        for (size_t i = 0; i < count; ++i) {
            colours_[i] = colourAt(i);
            first_.emplace(colours_[i], i);  // an earlier record of the colour stays
        }
        work_ += count;
        handedOut_.clear();
        stale_ = false;
    }

    // Records read so far (by builds, checks and lookups), for tests that count the work.
    size_t Work() const { return work_; }

private:
    template <class ColourAt>
    void Settle(size_t count, const ColourAt& colourAt) {
        if (!stale_ && count != colours_.size()) stale_ = true;
        for (size_t i = 0; i < handedOut_.size() && !stale_; ++i, ++work_) {
            const size_t at = handedOut_[i];
            stale_ = at >= count || colourAt(at) != colours_[at];
        }
        handedOut_.clear();
        if (stale_) Build(count, colourAt);
    }

    std::unordered_map<COLORREF, size_t> first_;
    std::vector<COLORREF> colours_;  // each position's colour when it was indexed
    std::vector<size_t> handedOut_;  // positions handed out since the last lookup
    bool stale_ = true;
    size_t work_ = 0;
};

// The position of the first layer of each colour among count layers that nobody changes while
// it is used (a job's copies of its layers): layerAt(i) reads layer i, null ones passed over. A
// second layer of a colour is never found, as with the walk from the first layer.
template <class LayerAt>
std::unordered_map<COLORREF, size_t> FirstLayerOfEachColour(size_t count, const LayerAt& layerAt) {
    std::unordered_map<COLORREF, size_t> first;
    first.reserve(count);
    for (size_t i = 0; i < count; ++i)
        if (const auto* layer = layerAt(i)) first.emplace(layer->COLOR, i);  // an earlier one stays
    return first;
}

}  // namespace vl

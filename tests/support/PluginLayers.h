// The layer set of the layer plug-in's core, synchronised with shapes as the plug-in does: for
// tests and tools that read or write projects outside a document.
#pragma once

#include "outside/shape/Shape.h"
#include "params/passbook/ShapeListColours.h"
#include "params/passbook/core/LayerSet.h"

namespace vltest {

class PluginLayers final : public passbook::CLayerSet {
public:
    using CLayerSet::CLayerSet;
    void SyncWithShapes(const CShapeList* shapes) override {
        if (!shapes) return;
        passbook::CShapeListColours<const CShapeList> colours(*shapes);
        SyncWith(colours);
    }
};

}  // namespace vltest

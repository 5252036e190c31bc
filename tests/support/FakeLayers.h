// A layer set held in a vector: the layers a test adds, found by colour and index.
#pragma once

#include <cstdio>
#include <vector>

#include "interfaces/ParamRecords.h"
#include "interfaces/PassBookApi.h"

namespace vltest {

class FakeLayers final : public CPassBookApi {
public:
    std::vector<SLayerParam> layers;
    // The reference points into the vector, and a later Add may reallocate it, so it and pointers
    // from FindByColor, GetAt or GetOutputLayers hold only until the next Add.
    SLayerParam& Add(COLORREF color, int workType = EWORK_CUT_CUT) {
        layers.emplace_back(color);
        layers.back().WORK_TYPE = workType;
        return layers.back();
    }
    void SyncWithShapes(const CShapeList*) override {}
    void Activate() override {}
    int GetCount() override { return static_cast<int>(layers.size()); }
    COLORREF GetDefaultColor(int) override { return 0; }
    COLORREF GetImageColor() override { return 0x010101; }
    SLayerParam* FindByColor(COLORREF c) override {
        for (auto& l : layers)
            if (l.COLOR == c) return &l;
        return nullptr;
    }
    // An index past the end yields null.
    SLayerParam* GetAt(unsigned i) override { return i < layers.size() ? &layers[i] : nullptr; }
    int IndexOf(SLayerParam* p) override {
        for (size_t i = 0; i < layers.size(); ++i)
            if (&layers[i] == p) return static_cast<int>(i);
        return -1;
    }
    // Appends without clearing out, and returns the count of all layers rather than of the ones
    // appended.
    int GetOutputLayers(std::vector<SLayerParam*>& out) override {
        for (auto& l : layers)
            if (l.OUTPUT) out.push_back(&l);
        return GetCount();
    }
    // Adding and moving through the interface change nothing; tests build the set with Add.
    SLayerParam* AddLayer(SLayerParam*) override { return nullptr; }
    int MoveLayer(int, int) override { return 0; }
    // Read and Save touch no file and always report 1.
    int Read(FILE*) override { return 1; }
    int Save(FILE*) override { return 1; }
    int RestoreRemembered() override { return GetCount(); }
};

}  // namespace vltest

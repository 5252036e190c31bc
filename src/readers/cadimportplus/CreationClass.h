// The dxflib adapter of CadImportPlus: collects layers, blocks and the curve entities while the
// library reads a drawing. Entities inside a BLOCK go to that block, all others to their layer
// (created on first use, so every entity has one).
#pragma once

#include <dxflib/dl_creationadapter.h>

#include <memory>
#include <string>
#include <vector>

#include "DxfEntities.h"

namespace cadplus {

class CCadImportPlus_CreationClass final : public DL_CreationAdapter {
public:
    CCadImportPlus_CreationClass() = default;

    void setVariableInt(const std::string& key, int value, int code) override;
    void setVariableVector(const std::string& key, double v1, double v2, double v3, int code) override;
    void processCodeValuePair(unsigned int code, const std::string& value) override;

    void addLayer(const DL_LayerData& data) override;
    void addBlock(const DL_BlockData& data) override;
    void endBlock() override;
    void addPoint(const DL_PointData& data) override;
    void addLine(const DL_LineData& data) override;
    void addArc(const DL_ArcData& data) override;
    void addCircle(const DL_CircleData& data) override;
    void addEllipse(const DL_EllipseData& data) override;
    void addPolyline(const DL_PolylineData& data) override;
    void addVertex(const DL_VertexData& data) override;
    void addSpline(const DL_SplineData& data) override;
    void addControlPoint(const DL_ControlPointData& data) override;
    void addFitPoint(const DL_FitPointData& data) override;
    void addKnot(const DL_KnotData& data) override;
    void addInsert(const DL_InsertData& data) override;

    // Entities read now go to their layers (not into a block left open).
    bool InLayerContext() const { return nesting_.empty() || nesting_.back() == 0; }
    // Takes other's layers and their entities, as if other's records had come after this one's:
    // entities join the lists of their layer of the same name, layers new to this one come last.
    void Append(CCadImportPlus_CreationClass& other);
    // The drawing's ENTITIES section held entities of the kinds this reader draws, and not one
    // of them was taken (each was damaged, or swallowed by something left open).
    bool LostEveryEntity() const { return entitiesMet_ > 0 && entitiesTaken_ == 0; }

    double ucsX = 0, ucsY = 0;
    int insUnits = -1;
    std::vector<std::unique_ptr<CDX_Layer>> layers;
    std::vector<std::unique_ptr<CDX_Block>> blocks;

private:
    // The groups of one record as they pass: the library calls the record's callback only when
    // the next record begins, so the finished record's values are kept apart.
    struct SRecordGroups {
        std::string type;
        int flags = 0;  // group 70
        bool has62 = false, has6 = false, has370 = false, has420 = false;
        int colour62 = 0;  // a layer's negative colour number marks it off
        // A real value is a number but not a finite one (nan, inf, 1e999): the record is refused.
        bool notFinite = false;
    };

    void UseLayer(const std::string& name);
    SEntityLists* Container();
    template <class T>
    T* Place(std::unique_ptr<T> e, std::vector<std::unique_ptr<T>> SEntityLists::*list);

    SRecordGroups record_, finished_;
    CDX_Polyline* polyline_ = nullptr;
    CDX_SPLine* spline_ = nullptr;
    CDX_Block* block_ = nullptr;
    CDX_Layer* layer_ = nullptr;
    std::vector<int> nesting_;  // 0: layer context, 1: inside a block
    bool inEntities_ = false;   // reading the ENTITIES section
    long long entitiesMet_ = 0, entitiesTaken_ = 0;
};

}  // namespace cadplus

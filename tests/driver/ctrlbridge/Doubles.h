// Test doubles of the driver's neighbours: a layer set and a log that records its lines.
#pragma once

#include <string>
#include <vector>

#include "interfaces/LogApi.h"
#include "interfaces/ParamRecords.h"
#include "interfaces/PassBookApi.h"
#include "interfaces/PathModel.h"

class FakeLayers final : public CPassBookApi {
public:
    std::vector<SLayerParam> layers;
    SLayerParam& Add(COLORREF color, int workType = EWORK_CUT_CUT) {
        layers.emplace_back(color);
        layers.back().WORK_TYPE = workType;
        return layers.back();
    }
    void SyncWithShapes(CShapeList*) override {}
    void Activate() override {}
    int GetCount() override { return static_cast<int>(layers.size()); }
    COLORREF GetDefaultColor(int) override { return 0; }
    COLORREF GetImageColor() override { return 0x010101; }
    SLayerParam* FindByColor(COLORREF c) override {
        for (auto& l : layers)
            if (l.COLOR == c) return &l;
        return nullptr;
    }
    SLayerParam* GetAt(unsigned i) override { return i < layers.size() ? &layers[i] : nullptr; }
    int IndexOf(SLayerParam* p) override {
        for (size_t i = 0; i < layers.size(); ++i)
            if (&layers[i] == p) return static_cast<int>(i);
        return -1;
    }
    int GetOutputLayers(std::vector<SLayerParam*>& out) override {
        for (auto& l : layers)
            if (l.OUTPUT) out.push_back(&l);
        return GetCount();
    }
    SLayerParam* AddLayer(SLayerParam*) override { return nullptr; }
    int MoveLayer(int, int) override { return 0; }
    int Read(FILE*) override { return 1; }
    int Save(FILE*) override { return 1; }
    int RestoreRemembered() override { return GetCount(); }
};

class RecordingLog final : public CLogApi {
public:
    struct Line {
        int level;
        std::string text, source;
        int line;
    };
    std::vector<Line> lines;
    int Init(int, int) override { return 0; }
    int Write(int level, const char* text, const char* source, int line) override {
        lines.push_back({level, text, source, line});
        return 0;
    }
    int WriteError(const char* text, const char* source, int line) override {
        return Write(3, text, source, line);
    }
    int Close() override { return 0; }
    bool Has(const std::string& text) const {
        for (auto& l : lines)
            if (l.text == text) return true;
        return false;
    }
};

// A chain set built by hand: groups of one colour each, every path a polyline.
class Chains {
public:
    Chains(double x, double y, double w, double h) {
        set_.groups = nullptr;
        set_.x = x;
        set_.y = y;
        set_.width = w;
        set_.height = h;
    }
    ~Chains() { FreePathGroupRing(&set_.groups); }
    // A group of that colour with one path per polyline ({x0,y0,x1,y1,...}).
    Chains& Group(COLORREF color, std::vector<std::vector<double>> polylines) {
        SPathGroup* g = NewPathGroup();
        g->color = color;
        for (auto& pl : polylines) {
            SPath* p = NewPath();
            for (size_t i = 0; i + 3 < pl.size(); i += 2)
                AddLineSegment(p, pl[i], pl[i + 1], pl[i + 2], pl[i + 3]);
            AppendPath(&g->paths, p);
        }
        AppendPathGroup(&set_.groups, g);
        return *this;
    }
    SPathSet* get() { return &set_; }

private:
    SPathSet set_;
};

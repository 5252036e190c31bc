// Chain sets built by hand for the driver's job files; the layer set and the log are the shared ones.
#pragma once

#include <string>
#include <vector>

#include "interfaces/PathModel.h"
#include "support/FakeLayers.h"
#include "support/RecordingLog.h"

using vltest::FakeLayers;
using vltest::RecordingLog;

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

#include "canvas/core/job/JobOrder.h"

#include <algorithm>
#include <vector>

#include "canvas/core/geometry/CanvasGeometry.h"
#include "common/LayerColourIndex.h"
#include "interfaces/AccountDeskApi.h"
#include "interfaces/AlgorithmApi.h"
#include "interfaces/PassBookApi.h"
#include "outside/shape/Shape.h"
#include "platform/WorkMeter.h"
#include "platform/geometry/GraphicsPath.h"

namespace canvas {

namespace {

void SortWhole(CShapeList* list, const SOrderParam& o, CAlgorithmApi* algorithm) {
    if (!algorithm) return;
    RectF r = list->GetRect(0);
    if (o.CHECK_IN_TO_OUT)
        algorithm->SortInnerFirst(list, r.X, r.Y);
    else
        algorithm->SortNearest(list, r.X, r.Y);
}

void SortBand(CShapeList* band, const SOrderParam& o, float x, float y, CAlgorithmApi* algorithm) {
    if (!algorithm) return;
    algorithm->SortNearest(band, x, y);
    if (o.CHECK_IN_TO_OUT) algorithm->SortInnerFirst(band, x, y);
}

void SetStartPoints(CShapeList* list, const SOrderParam& o, CAlgorithmApi* algorithm) {
    if (algorithm) algorithm->SetStartPoints(list, static_cast<ESTART_POINT_TYPE>(o.START_POINT));
}

// Steps shared by both orders on out (the clone of the list): true when the work is done already.
bool OrderTrivially(CShapeList* out, CPassBookApi* layers, const SOrderParam& o, CAlgorithmApi* algorithm) {
    if (out->GetCount() <= 1) {
        ExpandTextsForCut(out, layers, algorithm);
        return true;
    }
    if (o.CHECK_START_POINT && !o.CHECK_ORDER) {
        SetStartPoints(out, o, algorithm);
        return true;
    }
    return false;
}

// Hands out the shapes of a list portion by portion, each portion's shapes in list order with
// their holds, after one pass that puts the portions at the list's end, the first portion last:
// each portion then leaves from the end, where taking shapes out moves no other shape.
class CPortions {
public:
    // portionOf[i]: the portion (0 .. portions - 1) of the list's shape i, or -1 for a shape that
    // stays in the list (in its order).
    CPortions(CShapeList* list, const std::vector<int>& portionOf, int portions)
        : list_(list), sizes_(static_cast<size_t>(portions), 0) {
        const size_t n = portionOf.size();
        size_t stay = 0;
        for (int p : portionOf) (p < 0 ? stay : sizes_[static_cast<size_t>(p)]) += 1;
        // Where each portion starts in the new order: the shapes that stay, then the last portion
        // first.
        std::vector<size_t> at(sizes_.size());
        size_t next = stay;
        for (size_t p = sizes_.size(); p-- > 0;) {
            at[p] = next;
            next += sizes_[p];
        }
        std::vector<int> order(n);
        size_t stayAt = 0;
        for (size_t i = 0; i < n; ++i) {
            const int p = portionOf[i];
            order[p < 0 ? stayAt++ : at[static_cast<size_t>(p)]++] = static_cast<int>(i);
        }
        list_->Reorder(order);
        vl::work::Charge(2 * n + sizes_.size());
    }
    // Moves portion p's shapes to the end of out; portions are taken in order, 0 first, each once.
    void Take(int p, CShapeList* out) {
        const int size = static_cast<int>(sizes_[static_cast<size_t>(p)]);
        if (size == 0) return;
        out->Splice(*list_, list_->GetCount() - size, size);
        vl::work::Charge(static_cast<size_t>(size));
    }

private:
    CShapeList* list_;
    std::vector<size_t> sizes_;
};

}  // namespace

void OrderInBands(CShapeList* list, const SOrderParam& o, CShapeList* output, CAlgorithmApi* algorithm) {
    RectF r = list->GetRect(0);
    const double x = r.X, y = r.Y, w = r.Width, bottom = static_cast<double>(r.Y) + r.Height;
    const double b = o.BLOCK_COUNT;
    // A band height that does not advance would never end; such a value orders in one band.
    const bool oneBand = !(b > 0.0);
    const bool topDown = oneBand || o.BLOCK_TYPE == 0;
    // A band takes every shape left whose top lies before its far edge (bands go down from the
    // top, or up from the bottom): with the tops sorted in the bands' direction, the shapes a band
    // takes are the next ones in that order. A top that is not a number lies in no band.
    const int n = list->GetCount();
    std::vector<double> top(static_cast<size_t>(n));
    std::vector<int> byTop;
    byTop.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        top[static_cast<size_t>(i)] = list->GetShape(i)->GetRect(0).Y;
        if (oneBand || top[static_cast<size_t>(i)] == top[static_cast<size_t>(i)]) byTop.push_back(i);
    }
    if (!oneBand) {
        std::sort(byTop.begin(), byTop.end(), [&top, topDown](int a, int c) {
            const double ta = top[static_cast<size_t>(a)], tc = top[static_cast<size_t>(c)];
            return topDown ? ta < tc : ta > tc;
        });
    }
    // The bands in the order they are worked; those that take shapes become portions.
    struct Band {
        double top;
        bool fromLeft;
    };
    std::vector<Band> bands;
    std::vector<int> bandOf(static_cast<size_t>(n), -1);
    size_t taken = 0, visited = 0;
    bool fromLeft = true;
    auto place = [&](double t) {
        ++visited;
        const size_t first = taken;
        while (taken < byTop.size()) {
            const double shapeTop = top[static_cast<size_t>(byTop[taken])];
            const bool inBand = oneBand || (topDown ? shapeTop < t + b + 1.0 : shapeTop > t - 1.0);
            if (!inBand) break;
            bandOf[static_cast<size_t>(byTop[taken++])] = static_cast<int>(bands.size());
        }
        if (taken > first) bands.push_back({t, fromLeft});
        fromLeft = !fromLeft;
    };
    if (oneBand) {
        place(y);
    } else if (topDown) {
        for (double t = y; t <= bottom; t += b) place(t);
    } else {
        for (double t = bottom - b; t + b >= y; t -= b) place(t);
    }
    vl::work::Charge(2 * static_cast<size_t>(n) + visited);
    CPortions portions(list, bandOf, static_cast<int>(bands.size()));
    for (size_t k = 0; k < bands.size(); ++k) {
        ShapeListPtr band = NewShapeList();
        portions.Take(static_cast<int>(k), band.get());
        const double t = bands[k].top;
        double sx = bands[k].fromLeft ? x - 1.0 : x + w + 1.0;
        double sy = topDown ? t - 1.0 : t + b + 1.0;
        SortBand(band.get(), o, static_cast<float>(sx), static_cast<float>(sy), algorithm);
        output->Splice(*band);
    }
    if (oneBand) return;
    // Whatever no band took (values beyond the walk's reach) keeps its place at the end.
    output->Splice(*list);
}

ShapeListPtr OrderByLayer(const CShapeList* list, CPassBookApi* layers, const SOrderParam& o,
                          CAlgorithmApi* algorithm) {
    ShapeListPtr work = list->Clone();
    if (OrderTrivially(work.get(), layers, o, algorithm)) return work;
    // Each shape goes to the first layer of its colour (a second layer of the colour gets none),
    // found through an index: a walk of the shapes for every layer grew with their product.
    const int count = layers->GetCount();
    std::vector<SLayerParam*> layerAt(static_cast<size_t>(std::max(count, 0)));
    for (size_t li = 0; li < layerAt.size(); ++li) layerAt[li] = layers->GetAt(static_cast<unsigned>(li));
    const auto firstLayer =
        vl::FirstLayerOfEachColour(layerAt.size(), [&](size_t li) { return layerAt[li]; });
    std::vector<int> layerOf(static_cast<size_t>(work->GetCount()), -1);
    for (int i = 0; i < work->GetCount(); ++i) {
        const auto it = firstLayer.find(work->GetShape(i)->GetColor());
        if (it != firstLayer.end()) layerOf[static_cast<size_t>(i)] = static_cast<int>(it->second);
    }
    vl::work::Charge(layerAt.size() + layerOf.size());
    CPortions portions(work.get(), layerOf, count);
    ShapeListPtr result = NewShapeList();
    for (int li = 0; li < count; ++li) {
        SLayerParam* layer = layerAt[static_cast<size_t>(li)];
        if (!layer) continue;
        ShapeListPtr part = NewShapeList();
        portions.Take(li, part.get());
        if (o.CHECK_BLOCK) {
            ShapeListPtr banded = NewShapeList();
            OrderInBands(part.get(), o, banded.get(), algorithm);
            result->Splice(*banded);
        } else if (part->GetCount() > 0) {
            SortWhole(part.get(), o, algorithm);
            result->Splice(*part);
        }
    }
    ExpandTextsForCut(result.get(), layers, algorithm);
    if (o.CHECK_START_POINT) SetStartPoints(result.get(), o, algorithm);
    work->DeleteAll();  // shapes whose colour has no layer
    work->Splice(*result);
    return work;
}

ShapeListPtr OrderByShape(const CShapeList* list, CPassBookApi* layers, const SOrderParam& o,
                          CAlgorithmApi* algorithm) {
    ShapeListPtr work = list->Clone();
    if (OrderTrivially(work.get(), layers, o, algorithm)) return work;
    if (o.CHECK_BLOCK) {
        ShapeListPtr banded = NewShapeList();
        OrderInBands(work.get(), o, banded.get(), algorithm);
        work->Splice(*banded);
    } else {
        SortWhole(work.get(), o, algorithm);
    }
    ExpandTextsForCut(work.get(), layers, algorithm);
    if (o.CHECK_START_POINT) SetStartPoints(work.get(), o, algorithm);
    return work;
}

void ExpandTextsForCut(CShapeList* list, CPassBookApi* layers, CAlgorithmApi* algorithm) {
    if (!list || !layers) return;
    // The list's shapes pass on to out with their holds, nothing copied; a text gives way to its
    // figures. The list is turned round first, so that each shape leaves from its end: taken from
    // the front, every shape moved all the others.
    const int n = list->GetCount();
    std::vector<int> reversed(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) reversed[static_cast<size_t>(k)] = n - 1 - k;
    list->Reorder(reversed);
    ShapeListPtr out = NewShapeList();
    size_t steps = 2 * static_cast<size_t>(n);
    for (int last = n - 1; last >= 0; --last) {
        const CShape* s = list->At(last);
        SLayerParam* layer =
            s->GetShapeType() == SHAPE_TYPE_TEXT ? layers->FindByColor(s->GetColor()) : nullptr;
        if (!layer || (layer->WORK_TYPE != 0 && layer->WORK_TYPE != 1)) {
            out->Splice(*list, last, 1);
            continue;
        }
        ShapeListPtr figures = SplitShapeFigures(s);
        if (algorithm) algorithm->SortInnerFirst(figures.get(), 0.0f, 0.0f);
        steps += static_cast<size_t>(figures->GetCount());
        out->Splice(*figures);
        list->Delete(last);
    }
    list->Splice(*out);
    vl::work::Charge(steps);
}

ShapeListPtr OrderForOutput(SOrderParam options, CPassBookApi* layers, const CShapeList* list,
                            const SUserParam& user, CAlgorithmApi* algorithm) {
    if (!list || !layers) return nullptr;
    options.CHECK_IN_TO_OUT = 1;
    if (user.nOrderMode == 1) return OrderByShape(list, layers, options, algorithm);
    return OrderByLayer(list, layers, options, algorithm);
}

}  // namespace canvas

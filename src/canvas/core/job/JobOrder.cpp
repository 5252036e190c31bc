#include "canvas/core/job/JobOrder.h"

#include <vector>

#include "canvas/core/geometry/CanvasGeometry.h"
#include "interfaces/AccountDeskApi.h"
#include "interfaces/AlgorithmApi.h"
#include "interfaces/PassBookApi.h"
#include "outside/shape/Shape.h"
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

}  // namespace

void OrderInBands(CShapeList* list, const SOrderParam& o, CShapeList* output, CAlgorithmApi* algorithm) {
    RectF r = list->GetRect(0);
    const double x = r.X, y = r.Y, w = r.Width, bottom = static_cast<double>(r.Y) + r.Height;
    const double b = o.BLOCK_COUNT;
    // A band height that does not advance would never end; such a value orders in one band.
    const bool oneBand = !(b > 0.0);
    bool fromLeft = true;
    auto place = [&](double top, bool topDown) {
        ShapeListPtr band = NewShapeList();
        for (int i = list->GetCount() - 1; i >= 0; --i) {
            double shapeTop = list->GetShape(i)->GetRect(0).Y;
            bool inBand = oneBand || (topDown ? shapeTop < top + b + 1.0 : shapeTop > top - 1.0);
            if (inBand) band->Splice(*list, i, 1, 0);
        }
        if (band->GetCount() > 0) {
            double sx = fromLeft ? x - 1.0 : x + w + 1.0;
            double sy = topDown ? top - 1.0 : top + b + 1.0;
            SortBand(band.get(), o, static_cast<float>(sx), static_cast<float>(sy), algorithm);
            output->Splice(*band);
        }
        fromLeft = !fromLeft;
    };
    if (oneBand) {
        place(y, true);
        return;
    }
    if (o.BLOCK_TYPE == 0) {
        for (double t = y; t <= bottom; t += b) place(t, true);
    } else {
        for (double t = bottom - b; t + b >= y; t -= b) place(t, false);
    }
    // Whatever no band took (values beyond the walk's reach) keeps its place at the end.
    output->Splice(*list);
}

ShapeListPtr OrderByLayer(const CShapeList* list, CPassBookApi* layers, const SOrderParam& o,
                          CAlgorithmApi* algorithm) {
    ShapeListPtr work = list->Clone();
    if (OrderTrivially(work.get(), layers, o, algorithm)) return work;
    ShapeListPtr result = NewShapeList();
    const int count = layers->GetCount();
    for (int li = 0; li < count; ++li) {
        SLayerParam* layer = layers->GetAt(static_cast<unsigned>(li));
        if (!layer) continue;
        ShapeListPtr part = NewShapeList();
        for (int i = 0; i < work->GetCount();) {
            if (work->GetShape(i)->GetColor() == layer->COLOR)
                part->Splice(*work, i, 1);
            else
                ++i;
        }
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
    // figures.
    ShapeListPtr out = NewShapeList();
    while (list->GetCount() > 0) {
        const CShape* s = list->At(0);
        SLayerParam* layer =
            s->GetShapeType() == SHAPE_TYPE_TEXT ? layers->FindByColor(s->GetColor()) : nullptr;
        if (!layer || (layer->WORK_TYPE != 0 && layer->WORK_TYPE != 1)) {
            out->Splice(*list, 0, 1);
            continue;
        }
        ShapeListPtr figures = SplitShapeFigures(s);
        if (algorithm) algorithm->SortInnerFirst(figures.get(), 0.0f, 0.0f);
        out->Splice(*figures);
        list->Delete(0);
    }
    list->Splice(*out);
}

ShapeListPtr OrderForOutput(SOrderParam options, CPassBookApi* layers, const CShapeList* list,
                            const SUserParam& user, CAlgorithmApi* algorithm) {
    if (!list || !layers) return nullptr;
    options.CHECK_IN_TO_OUT = 1;
    if (user.nOrderMode == 1) return OrderByShape(list, layers, options, algorithm);
    return OrderByLayer(list, layers, options, algorithm);
}

}  // namespace canvas

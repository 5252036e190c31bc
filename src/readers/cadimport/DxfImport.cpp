#include "DxfImport.h"

#include <cmath>

#include "DxfConvert.h"
#include "DxfOutput.h"
#include "DxfParser.h"
#include "platform/geometry/DrawingUnits.h"

namespace cadimport {
namespace {

STextItem* Placeholder() {
    STextItem* t = new STextItem();
    SetTextItemStyle("STANDARD", t);
    return t;
}

int Finish(Drawing& d, int unit, SImportResult* out, CCurveKitApi* kit, STextItem* head,
           CImportPathSink* sink, long long outputBudget) {
    BuildLayerOutputs(d, DimensionCopyBudgetFor(d.sourceBytes));
    const double scale = vl::geom::DxfDrawingMm(d.insUnits, unit);
    Converter conv(d, kit, SegmentFactor(kImportQuality) / scale);
    conv.SetCoordinateLimit(vl::geom::kMaxCoordinateMm / scale);
    if (sink) conv.SetPathSink(sink, scale);
    if (outputBudget >= 0) conv.SetOutputBudget(outputBudget);
    conv.Run(&head->next, &d.outputs);  // each layer's records go once converted
    out->groups = conv.TakeGroups();    // freed with the result should anything below throw
    if (scale != 1.0) {
        ScalePathGroups(scale, 0, 0, out->groups);
        for (STextItem* t = head->next; t; t = t->next) {
            t->x *= scale;
            t->y *= scale;
            t->height *= scale;
        }
    }
    // Every colour keeps its group: the table holds as many colours as the drawing has.
    SPathGroup* groups = out->groups;
    int i = 0;
    out->colours.clear();
    for (SPathGroup* g : RingRange<SPathGroup>(groups)) {
        out->colours.push_back(aci::VisibleOnPage(ColourOfKey(g->index)));
        g->index = ++i;
        g->color = 0;
    }
    out->count = i;
    const bool cutShort = conv.CutShort();
    // A cut-off or damaged file that gave nothing is reported rather than imported as empty.
    out->groups = nullptr;
    if (!d.complete && !groups && !head->next) {
        out->count = 0;
        out->colours.clear();
        out->texts = head;
        return IMPORT_ERR_DAMAGED;
    }
    if (groups) out->groups = groups;
    out->texts = head;
    // A file that ends before its end marker brings what was read, and says so.
    if (!d.complete) return IMPORT_CUT_OFF;
    return cutShort ? IMPORT_CUT_SHORT : IMPORT_OK;
}

// Runs an import; an exception (out of memory) frees whatever was made and gives
// IMPORT_ERR_FAILED with the placeholder text alone.
template <class F>
int Guarded(SImportResult* out, F&& run) {
    try {
        return run();
    } catch (...) {
        FreePathGroupRing(&out->groups);
        FreeTextItems(out->texts);
        out->texts = nullptr;
        out->count = 0;
        out->colours.clear();
        try {
            out->texts = Placeholder();
        } catch (...) {
        }
        return IMPORT_ERR_FAILED;
    }
}

int Fail(LoadStatus st, SImportResult* out, STextItem* head) {
    out->texts = head;
    out->count = 0;
    return st == LoadStatus::Binary ? IMPORT_ERR_BINARY_DXF : IMPORT_ERR_OPEN;
}

}  // namespace

int ImportFile(const std::string& path, int unit, SImportResult* out, CCurveKitApi* kit,
               CImportPathSink* sink, long long outputBudget) {
    if (!out) return IMPORT_ERR_OPEN;
    return Guarded(out, [&] {
        out->texts = Placeholder();
        Drawing d;
        LoadStatus st = LoadDrawing(path, d);
        if (st != LoadStatus::Ok) return Fail(st, out, out->texts);
        return Finish(d, unit, out, kit, out->texts, sink, outputBudget);
    });
}

int ImportData(std::string_view data, int unit, SImportResult* out, CCurveKitApi* kit, CImportPathSink* sink,
               long long outputBudget) {
    if (!out) return IMPORT_ERR_OPEN;
    return Guarded(out, [&] {
        out->texts = Placeholder();
        Drawing d;
        if (data.empty()) return Fail(LoadStatus::CannotRead, out, out->texts);
        LoadStatus st = ParseDrawing(data, d);
        if (st != LoadStatus::Ok) return Fail(st, out, out->texts);
        return Finish(d, unit, out, kit, out->texts, sink, outputBudget);
    });
}

}  // namespace cadimport

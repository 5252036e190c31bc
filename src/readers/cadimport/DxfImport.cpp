#include "DxfImport.h"

#include <cmath>

#include "DxfConvert.h"
#include "DxfParser.h"
#include "readers/common/ImportGroups.h"

namespace cadimport {
namespace {

STextItem* Placeholder() {
    STextItem* t = new STextItem();
    SetTextItemStyle("STANDARD", t);
    return t;
}

int Finish(Drawing& d, int unit, SImportResult* out, CCurveKitApi* kit, STextItem* head) {
    const double scale = UnitScale(d.insUnits, unit);
    Converter conv(d, kit, SegmentFactor(kImportQuality) / scale);
    conv.Run(&head->next);
    SPathGroup* groups = conv.TakeGroups();
    if (scale != 1.0) {
        ScalePathGroups(scale, 0, 0, groups);
        for (STextItem* t = head->next; t; t = t->next) {
            t->x *= scale;
            t->y *= scale;
            t->height *= scale;
        }
    }
    readers::MergeOverflowGroups(groups, [](const SPathGroup* g) { return AciToRgb(g->index); });
    int i = 0;
    for (SPathGroup* g : RingRange<SPathGroup>(groups)) {
        out->colours[i] = aci::AciToPageRgb(g->index);
        g->index = ++i;
        g->color = 0;
    }
    out->count = i;
    // A cut-off or damaged file that gave nothing is reported rather than imported as empty.
    if (!d.complete && !groups && !head->next) {
        out->count = 0;
        out->texts = head;
        return IMPORT_ERR_DAMAGED;
    }
    if (groups) out->groups = groups;
    out->texts = head;
    return IMPORT_OK;
}

int Fail(LoadStatus st, SImportResult* out, STextItem* head) {
    out->texts = head;
    out->count = 0;
    return st == LoadStatus::Binary ? IMPORT_ERR_BINARY_DXF : IMPORT_ERR_OPEN;
}

}  // namespace

int ImportFile(const std::string& path, int unit, SImportResult* out, CCurveKitApi* kit) {
    if (!out) return IMPORT_ERR_OPEN;
    STextItem* head = Placeholder();
    Drawing d;
    LoadStatus st = LoadDrawing(path, d);
    if (st != LoadStatus::Ok) return Fail(st, out, head);
    return Finish(d, unit, out, kit, head);
}

int ImportData(std::string_view data, int unit, SImportResult* out, CCurveKitApi* kit) {
    if (!out) return IMPORT_ERR_OPEN;
    STextItem* head = Placeholder();
    Drawing d;
    if (data.empty()) return Fail(LoadStatus::CannotRead, out, head);
    LoadStatus st = ParseDrawing(data, d);
    if (st != LoadStatus::Ok) return Fail(st, out, head);
    return Finish(d, unit, out, kit, head);
}

}  // namespace cadimport

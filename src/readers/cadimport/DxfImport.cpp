#include "DxfImport.h"

#include <cmath>

#include "DxfConvert.h"
#include "DxfParser.h"

namespace cadimport {
namespace {

STextItem* Placeholder() {
    STextItem* t = new STextItem();
    SetTextItemStyle("STANDARD", t);
    return t;
}

double ColorDistance(COLORREF a, COLORREF b) {
    const double dr = GetRValue(a) - GetRValue(b), dg = GetGValue(a) - GetGValue(b),
                 db = GetBValue(a) - GetBValue(b);
    return dr * dr + dg * dg + db * db;
}

// Groups past the 32 the colour table holds join the group of the nearest colour among the
// first 32, so nothing is lost and every index stays valid.
void MergeOverflowGroups(SPathGroup*& ring) {
    int n = 0;
    SPathGroup* keep[kImportColorCount] = {};
    for (SPathGroup* g : RingRange<SPathGroup>(ring)) {
        if (n < kImportColorCount) keep[n] = g;
        ++n;
    }
    if (n <= kImportColorCount) return;
    SPathGroup* g = keep[kImportColorCount - 1]->next;
    while (g != ring) {
        SPathGroup* next = g->next;
        const COLORREF c = AciToRgb(g->index);
        SPathGroup* target = keep[0];
        for (SPathGroup* k : keep)
            if (ColorDistance(AciToRgb(k->index), c) < ColorDistance(AciToRgb(target->index), c)) target = k;
        while (g->paths) {
            SPath* p = g->paths;
            if (p->next == p) {
                g->paths = nullptr;
            } else {
                p->prev->next = p->next;
                p->next->prev = p->prev;
                g->paths = p->next;
            }
            AppendPath(&target->paths, p);
        }
        g->prev->next = g->next;
        g->next->prev = g->prev;
        DeletePathGroup(&g);
        g = next;
    }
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
    MergeOverflowGroups(groups);
    int i = 0;
    for (SPathGroup* g : RingRange<SPathGroup>(groups)) {
        out->colours[i] = AciToRgb(g->index);
        g->index = ++i;
        g->color = 0;
    }
    out->count = i;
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

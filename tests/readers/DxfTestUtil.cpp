/*
 * Turns pipe-separated group text into DXF drawing text, runs the import on a string or a file,
 * and copies the rings it returns into plain vectors. ImportText and ImportPath each start from a
 * zeroed SImportResult and pass it to Summarize, which frees what the import allocated. Tests
 * therefore read only the copied Result. Kit loads the curve library once for the whole program.
 */
#include "DxfTestUtil.h"

#include "common/PluginLoader.h"
#include "readers/cadimport/DxfImport.h"
#include "support/TestSupport.h"

namespace dxftest {

std::string Groups(const std::string& text) {
    std::string out;
    size_t i = 0;
    // The loop runs while i equals the size too, so a trailing '|' gives a last empty line: "0|A|"
    // gives "0\nA\n\n", and empty text gives "\n".
    while (i <= text.size()) {
        size_t k = text.find('|', i);
        if (k == std::string::npos) k = text.size();
        std::string piece = text.substr(i, k - i);
        // Broken bars are swapped for '|' only after the split, so they never separate values.
        for (size_t b; (b = piece.find("\xC2\xA6")) != std::string::npos;) piece.replace(b, 2, "|");
        out += piece;
        out += '\n';
        i = k + 1;
    }
    return out;
}

std::string Drawing(const std::string& entities, const std::string& header, const std::string& tables,
                    const std::string& blocks) {
    std::string s;
    if (!header.empty()) s += Groups("0|SECTION|2|HEADER|" + header + "|0|ENDSEC");
    if (!tables.empty()) s += Groups("0|SECTION|2|TABLES|" + tables + "|0|ENDSEC");
    if (!blocks.empty()) s += Groups("0|SECTION|2|BLOCKS|" + blocks + "|0|ENDSEC");
    s += Groups("0|SECTION|2|ENTITIES|" + entities + "|0|ENDSEC|0|EOF");
    return s;
}

int Result::PathCount() const {
    int n = 0;
    for (const auto& g : groups) n += static_cast<int>(g.paths.size());
    return n;
}

Result Summarize(int rc, SImportResult& r) {
    Result out;
    out.rc = rc;
    out.count = r.count;
    for (SPathGroup* g : RingRange<SPathGroup>(r.groups)) {
        // The colour is read only for an index in 1..count; any other index gets 0 rather than
        // making at() throw.
        GroupInfo gi{g->index, (g->index >= 1 && g->index <= r.count) ? r.colours.at(g->index - 1) : 0u, {}};
        for (SPath* p : RingRange<SPath>(g->paths)) {
            PathInfo pi{p->kind, p->minX, p->minY, p->minZ, p->maxX, p->maxY, {}};
            for (SSegment* s : RingRange<SSegment>(p->segments))
                pi.segs.push_back({s->x0, s->y0, s->z0, s->x1, s->y1, s->z1});
            gi.paths.push_back(pi);
        }
        out.groups.push_back(gi);
    }
    STextItem* t = r.texts;
    // A first text item without text is marked as a placeholder and skipped.
    if (t && !t->text) {
        out.placeholder = true;
        t = t->next;
    }
    for (; t; t = t->next)
        out.texts.push_back({t->text ? t->text : "", t->style ? t->style : "", t->x, t->y, t->height,
                             t->widthFactor, t->rotation, t->color, t->alignment});
    FreePathGroupRing(&r.groups);
    FreeTextItems(r.texts);
    // The freed text list is not reachable through r afterwards.
    r.texts = nullptr;
    return out;
}

Result ImportText(const std::string& dxf, int unit, CCurveKitApi* kit, long long outputBudget) {
    SImportResult r{};
    int rc = cadimport::ImportData(dxf, unit, &r, kit, nullptr, outputBudget);
    return Summarize(rc, r);
}

Result ImportPath(const std::string& path, int unit, CCurveKitApi* kit) {
    SImportResult r{};
    int rc = cadimport::ImportFile(path, unit, &r, kit);
    return Summarize(rc, r);
}

CCurveKitApi* Kit() {
    struct Holder {
        CCurveKitApi* kit = LoadInterfaceAs<CCurveKitApi>(vltest::BinDir() + "CurveKit.so", false);
        ~Holder() { UnloadInterface(kit); }
    };
    // The static is built on the first call, and its destructor unloads the library at program
    // exit.
    static Holder h;
    return h.kit;
}

}  // namespace dxftest

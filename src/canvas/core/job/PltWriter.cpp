// The HPGL plotter file's text and its pens.
#include "canvas/core/job/PltWriter.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "interfaces/LayerPalette.h"
#include "platform/Numbers.h"
#include "platform/WorkMeter.h"

namespace canvas {

namespace {
constexpr double kPlotterUnits = 1016.0 / 25.4;  // plotter units (0.025 mm) per mm

void AppendPoint(std::string& out, const char* cmd, double x, double y, double height) {
    out += cmd;
    out += vl::FormatFixed(x * kPlotterUnits, 6);
    out += ' ';
    out += vl::FormatFixed((height - y) * kPlotterUnits, 6);
    out += ";\n";
}
}  // namespace

int PlotterPenOf(COLORREF colour, std::vector<COLORREF>& others) {
    const int index = LayerPaletteIndex(colour);
    if (index >= 0) return index + 1;
    auto it = std::find(others.begin(), others.end(), colour);
    if (it == others.end()) it = others.insert(others.end(), colour);
    return kLayerPaletteSize + 1 + static_cast<int>(it - others.begin());
}

std::string FormatPlt(const SPathSet& set, double height, const double* origin) {
    std::string out = "IN;\n";
    for (int pen = 1; pen <= 8; ++pen) out += "VS32," + std::to_string(pen) + ";\n";
    out += "WU0;\n";
    for (int pen = 1; pen <= 8; ++pen) out += "PW0.350," + std::to_string(pen) + ";\n";
    if (origin) {
        // A comment plotters pass over: where the file's origin lay on the drawing, so that the
        // import puts the drawing back there.
        out += std::string("CO\"") + kPltOriginComment + " " + vl::FormatFixed(origin[0], 4) + " " +
               vl::FormatFixed(origin[1], 4) + "\";\n";
    }
    // The pens of the colours met so far outside the palette, as PlotterPenOf gives them, through
    // an index: a walk of those colours for every group grew with groups x colours.
    std::unordered_map<COLORREF, int> others;
    auto penOf = [&others](COLORREF colour) {
        const int index = LayerPaletteIndex(colour);
        if (index >= 0) return index + 1;
        return others.emplace(colour, kLayerPaletteSize + 1 + static_cast<int>(others.size())).first->second;
    };
    size_t groups = 0;
    const SPathGroup* g = set.groups;
    if (g) do {
            // Each layer with its own pen: the pen of its palette colour.
            ++groups;
            out += "SP" + std::to_string(penOf(g->color)) + ";\n";
            const SPath* p = g->paths;
            if (p) do {
                    out += "LT;\n";
                    const SSegment* s = p->segments;
                    if (s) {
                        AppendPoint(out, "PU", s->x0, s->y0, height);
                        do {
                            AppendPoint(out, "PD", s->x1, s->y1, height);
                            s = s->next;
                        } while (s && s != p->segments);
                    }
                    p = p->next;
                } while (p && p != g->paths);
            g = g->next;
        } while (g && g != set.groups);
    out += "SP0;";
    vl::work::Charge(groups);
    return out;
}

}  // namespace canvas

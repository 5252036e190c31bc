// SVG import speed: a generated drawing of about 20 MB of curves and arcs imported by
// MarkupImport's core (markup, styles, path data, flattening to outlines), against expat's bare
// parse of the same bytes (a handler that only counts elements), in the same run.
//
//   bench_markup [megabytes]
#include <expat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Files.h"
#include "readers/markupimport/SvgImage.h"

namespace {

// Groups of paths of cubic, quadratic and arc commands, some with a transform and a class.
std::string Generate(double megabytes, long* elements, long* paths) {
    std::string s =
        "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"600mm\" height=\"400mm\" "
        "viewBox=\"0 0 600 400\">\n<style>.a { stroke: #c03000; fill: none }</style>\n";
    const size_t target = static_cast<size_t>(megabytes * 1e6);
    long n = 1, i = 0;
    char buf[512];
    while (s.size() < target) {
        if (i % 50 == 0) {
            s += i ? "</g>\n<g transform=\"translate(1.5 2) rotate(3)\">\n" : "<g>\n";
            ++n;
        }
        const double x = (i * 7) % 560 + 10, y = (i * 13) % 360 + 10;
        std::snprintf(buf, sizeof buf,
                      "<path class=\"a\" d=\"M%.3f %.3f c 3.5 -8.25 12.75 -8.25 16.5 0 s 12.75 8.25 16.5 0 "
                      "q 6 -9 12 0 t 12 0 a 7.5 4.25 %ld 0 1 -15 6.5 A 12 12 0 1 0 %.3f %.3f z\"/>\n",
                      x, y, i % 90, x + 3, y + 9);
        s += buf;
        ++n;
        ++i;
    }
    s += "</g>\n</svg>\n";
    *elements = n + 1;  // and the style element
    *paths = i;
    return s;
}

double Seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    const double mb = argc > 1 ? std::atof(argv[1]) : 20.0;
    long want = 0, paths = 0;
    const std::string text = Generate(mb, &want, &paths);
    const std::string path = "/tmp/vl_bench_markup.svg";
    if (!vl::WriteFileAtomic(path, text)) return 1;

    auto t0 = std::chrono::steady_clock::now();
    markup::SvgResult r = markup::ParseSvgFile(path);
    size_t outlines = 0, points = 0;
    bool whole = false;
    if (r.image)
        whole = markup::ForEachOutline(*r.image, [&](const markup::SvgOutline& o) {
            ++outlines;
            points += o.points.size();
        });
    const double ours = Seconds(t0);

    t0 = std::chrono::steady_clock::now();
    long seen = 0;
    XML_Parser p = XML_ParserCreate(nullptr);
    XML_SetUserData(p, &seen);
    XML_SetStartElementHandler(p,
                               [](void* d, const XML_Char*, const XML_Char**) { ++*static_cast<long*>(d); });
    const std::string bytes = vl::ReadFileText(path).value_or(std::string());
    const bool parsed = XML_Parse(p, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(p);
    const double bare = Seconds(t0);
    std::remove(path.c_str());

    std::printf("drawing: %.1f MB, %ld elements\n", text.size() / 1e6, want);
    std::printf("MarkupImport: %.3f s, %zu outlines, %zu points, cut short %d\n", ours, outlines, points,
                r.image ? int(r.image->cutShort) : -1);
    std::printf("expat bare parse: %.3f s, %ld elements\n", bare, seen);
    std::printf("RATIO markup-import-to-expat-parse %.2f 15\n", ours / bare);
    // Every path gives one outline: all elements but the root, the style and the groups.
    if (!parsed || seen != want || !r.image || r.image->cutShort || !whole ||
        static_cast<long>(outlines) != paths) {
        std::printf("a run failed or saw a different drawing\n");
        return 1;
    }
    return 0;
}

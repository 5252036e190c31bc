// The facts the property dialog shows: of a document (kind 0) or of its first selected image
// (kind 1), as groups of label and value rows. Labels are keys of [DLG_PROPERTY].
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace canvas {

class CCanvas;

struct SPropertyRow {
    std::string key, value;
};
struct SPropertyGroup {
    std::string key;
    std::vector<SPropertyRow> rows;
};

// The name of a document: its file's name, or the name its view reports while it has no file.
std::string DocumentDisplayName(CCanvas* canvas);
// "(%.2f KB)" below 1 MiB, else "(%.2f MB)"; a size that could not be read is 0 MB.
std::string FormatFileSize(std::int64_t bytes);
// "(%.2f X %.2f)" of the pixels per inch, "-" for a side of no length.
std::string FormatResolution(int pixelWidth, int pixelHeight, double widthMm, double heightMm);

// kind 0: the document's facts (the canvas size refreshed from the machine's work area);
// kind 1: the first selected shape's when it is an image, else nothing.
std::vector<SPropertyGroup> PropertyFacts(CCanvas* canvas, int kind);

}  // namespace canvas

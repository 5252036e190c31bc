/*
 * Gathers the label and value rows the property dialog shows, formatting each value as text. Kind
 * 0 gives the document's name, canvas size, bounding box and shape counts. Any other kind gives
 * facts only when the first selected shape is an image: its file path, file size, pixel size,
 * placement and pixels per inch.
 */
#include "canvas/core/commands/PropertyFacts.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "canvas/core/Canvas.h"
#include "interfaces/SharedEnums.h"
#include "outside/shape/Shape.h"
#include "platform/Files.h"

namespace canvas {

namespace {

template <typename... Args>
std::string Format(const char* format, Args... args) {
    // Values longer than 127 characters are cut short, which is why the unbounded file path is
    // never passed through here.
    char buf[128];
    std::snprintf(buf, sizeof buf, format, args...);
    return buf;
}

}  // namespace

std::string DocumentDisplayName(CCanvas* canvas) {
    const std::string& path = canvas->Document().GetPath();
    // A path written the Windows way is split at its backslashes too.
    if (!path.empty()) return vl::FileNameOf(vl::ToSlashes(path));
    // With neither a file path nor a view, the name is empty.
    if (!canvas->Viewport().GetView()) return {};
    char buffer[260];
    // Zeroing the buffer first means a view that writes nothing yields an empty name.
    std::memset(buffer, 0, sizeof buffer);
    canvas->SendToView(NOTICE_GET_DOC_NAME, reinterpret_cast<LPARAM>(buffer));
    // Ends the string even if the view filled all 260 bytes.
    buffer[sizeof buffer - 1] = 0;
    return buffer;
}

std::string FormatFileSize(std::int64_t bytes) {
    if (bytes < 0) bytes = 0;
    // 0x100000 is 1 MiB: 524288 bytes gives "(512.00 KB)", and 3145728 gives "(3.00 MB)".
    if (bytes < 0x100000) return Format("(%.2f KB)", bytes / 1024.0);
    return Format("(%.2f MB)", bytes / 1024.0 / 1024.0);
}

std::string FormatResolution(int pixelWidth, int pixelHeight, double widthMm, double heightMm) {
    // A side of no length has no resolution: shown as "-" rather than inf or nan.
    if (!(widthMm > 0.0) || !(heightMm > 0.0)) return "-";
    // Pixels per mm times 25.4 mm per inch: 1000 px over 50.8 mm gives 500.00.
    return Format("(%.2f X %.2f)", pixelWidth / widthMm * 25.4, pixelHeight / heightMm * 25.4);
}

std::vector<SPropertyGroup> PropertyFacts(CCanvas* canvas, int kind) {
    std::vector<SPropertyGroup> groups;
    if (!canvas) return groups;
    if (kind == 0) {
        const std::string name = DocumentDisplayName(canvas);
        const SSizeF size = canvas->Viewport().GetCanvasSize();  // the machine's current work area
        const RectF box = canvas->Document().GetShapes()->GetRect(0);
        groups.push_back({"GROUP_CANVAS",
                          {{"CANVAS_NAME", name},
                           {"CANVAS_SIZE", Format("(%.2f X %.2f)mm", size.width, size.height)},
                           {"CANVAS_EFFECDT_SIZE", Format("(%.2f X %.2f)mm", box.Width, box.Height)}}});
        const SCanvasStats& s = canvas->Document().GetStats();
        groups.push_back({"GROUP_SHAPE",
                          {{"SHAPE_IMAGE_COUNT", Format("%d", s.images)},
                           {"SHAPE_GRAPHICS_COUNT", Format("%d", s.vectors)},
                           {"SHAPE_TEXT_COUNT", Format("%d", s.texts)},
                           {"OTHER_OUTOF_CANVAS", Format("%d", canvas->CountShapesOutsideCanvas())}}});
        return groups;
    }
    const CShape* shape = std::as_const(*canvas->Document().GetShapes()).GetFirstSelectedShape();
    if (!shape || shape->GetShapeType() != SHAPE_TYPE_IMAGE) return groups;
    const auto* image = static_cast<const CShapeImage*>(shape);
    const RectF r = image->GetRect(0);
    const SIZE px = image->GetOriginalPixelSize();
    // The size from the file system; a file that cannot be read shows 0.
    std::error_code ec;
    // The error_code overload reports failure in ec instead of throwing.
    std::int64_t bytes = static_cast<std::int64_t>(std::filesystem::file_size(image->GetFilename(), ec));
    // On failure file_size returns the all-ones value, so the size is reset to 0.
    if (ec) bytes = 0;
    groups.push_back(
        {"GROUP_FILE",
         {{"FILE_PATH", image->GetFilename()},
          {"FILE_SIZE", ec ? Format("(%.2f MB)", 0.0) : FormatFileSize(bytes)},
          {"FILE_PIXEL_SIZE", Format("(%d X %d)", static_cast<int>(px.cx), static_cast<int>(px.cy))}}});
    groups.push_back({"GROUP_OUTPUT",
                      {{"OUTPUT_POINT", Format("(%.2f, %.2f)mm", r.X, r.Y)},
                       {"OUTPUT_SIZE", Format("(%.2f X %.2f)mm", r.Width, r.Height)},
                       {"OUTPUT_DPI", FormatResolution(px.cx, px.cy, r.Width, r.Height)}}});
    return groups;
}

}  // namespace canvas

// MK_CreatePreviewBMP: the moves of a local job file drawn into a bitmap file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "JobFile.h"
#include "MotionKit.h"
#include "platform/ByteIO.h"
#include "platform/Files.h"

extern "C" short MK_CreatePreviewBMP(const char* jobFile, const char* bmpFile, int width, int height,
                                     int flags) {
    // The 8192 cap keeps the pixel data within the u32 size fields: a 24576-byte stride times 8192
    // rows is 201326592 bytes.
    if (!jobFile || !bmpFile || width <= 0 || height <= 0 || width > 8192 || height > 8192)
        return MK_ERR_ARGUMENT;
    auto bytes = vl::ReadFileBytes(jobFile);
    if (!bytes) return MK_ERR_FILE;
    struct Line {
        double x0, y0, x1, y1;
    };
    std::vector<Line> lines;
    double cx = 0, cy = 0;
    // Only MoveTo and LineTo records matter; a LineTo before any MoveTo starts at the origin,
    // since cx and cy start at 0.
    auto res = mk::job::Decode(bytes->data(), bytes->size(), [&](const mk::job::Record& r) {
        if (r.tag == mk::job::kTagMoveTo) {
            cx = r.d[0];
            cy = r.d[1];
        } else if (r.tag == mk::job::kTagLineTo) {
            lines.push_back({cx, cy, r.d[0], r.d[1]});
            cx = r.d[0];
            cy = r.d[1];
        }
        return true;
    });
    if (!res.ok) return MK_ERR_FILE;
    // With no lines the bounds stay 0..1 and the bitmap stays all white.
    double minX = 0, minY = 0, maxX = 1, maxY = 1;
    if (!lines.empty()) {
        minX = maxX = lines[0].x0;
        minY = maxY = lines[0].y0;
        for (const Line& l : lines) {
            minX = std::min({minX, l.x0, l.x1});
            maxX = std::max({maxX, l.x0, l.x1});
            minY = std::min({minY, l.y0, l.y1});
            maxY = std::max({maxY, l.y0, l.y1});
        }
    }
    // Decoding took only finite coordinates within the machine, so every span below is finite.
    // A bitmap of 4 pixels or less has no margin: the moves fill it.
    const int margin = (width > 4 && height > 4) ? 2 : 0;
    const double spanX = margin ? width - 2 * margin : width - 1;
    const double spanY = margin ? height - 2 * margin : height - 1;
    // One scale for both axes keeps the proportions: 200 by 100 pixels with margin 2 gives spans
    // 196 and 96, and moves spanning 50 by 10 mm get min(3.92, 9.6) = 3.92 pixels per mm. The 1e-9
    // floor prevents a division by zero.
    double scale = std::min(spanX / std::max(maxX - minX, 1e-9), spanY / std::max(maxY - minY, 1e-9));
    if (!(scale >= 0) || !std::isfinite(scale)) scale = 0;
    // Rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes and gets 16.
    const int stride = (width * 3 + 3) & ~3;
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * height, 0xFF);
    auto plot = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        size_t row = static_cast<size_t>(height - 1 - y);  // bottom-up rows; y grows downwards
        uint8_t* p = &pixels[row * stride + static_cast<size_t>(x) * 3];
        p[0] = p[1] = p[2] = 0;
    };
    for (const Line& l : lines) {
        double x0 = margin + (l.x0 - minX) * scale, y0 = margin + (l.y0 - minY) * scale;
        double x1 = margin + (l.x1 - minX) * scale, y1 = margin + (l.y1 - minY) * scale;
        // Every point lies within the bitmap, so no line takes more steps than its size.
        const double longest =
            std::min(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)), static_cast<double>(width + height));
        // One step more than the longer pixel delta leaves no gaps: a 10-pixel line takes 11 steps
        // and plots 12 points.
        int steps = static_cast<int>(std::ceil(longest)) + 1;
        for (int i = 0; i <= steps; ++i) {
            double t = static_cast<double>(i) / steps;
            plot(static_cast<int>(std::lround(x0 + (x1 - x0) * t)),
                 static_cast<int>(std::lround(y0 + (y1 - y0) * t)));
        }
    }
    // A 14-byte file header plus a 40-byte info header gives the 54-byte pixel offset; the
    // positive height means bottom-up rows, 24 bits per pixel, uncompressed.
    vl::ByteWriter w;
    uint32_t dataSize = static_cast<uint32_t>(pixels.size());
    w.WriteBytes("BM", 2);
    w.WriteU32(54 + dataSize);
    w.WriteU32(0);
    w.WriteU32(54);
    w.WriteU32(40);
    w.WriteI32(width);
    w.WriteI32(height);
    w.Write<uint16_t>(1);
    w.Write<uint16_t>(24);
    w.WriteU32(0);
    w.WriteU32(dataSize);
    w.WriteI32(2835);
    w.WriteI32(2835);
    w.WriteU32(0);
    w.WriteU32(0);
    w.WriteBytes(pixels.data(), pixels.size());
    return vl::WriteFileAtomic(bmpFile, w.Bytes()) ? MK_OK : MK_ERR_FILE;
}

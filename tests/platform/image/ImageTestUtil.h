// Small pictures made by hand for the image tests.
#pragma once

#include <cstdint>

#include "platform/image/Image.h"

namespace imagetest {

// A w x h picture of the given depth with a pattern that differs from pixel to pixel (indices
// cycle through the palette; colours vary on every channel; alpha varies at 32 bpp).
inline vl::Image Pattern(int w, int h, int bpp) {
    vl::Image im(w, h, bpp);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (bpp <= 8) {
                im.SetPixelIndex(x, y, static_cast<uint8_t>((x * 7 + y * 3) % (1 << bpp)));
            } else {
                vl::ImageColor c(static_cast<uint8_t>(x * 37 + y), static_cast<uint8_t>(y * 53 + x * 2),
                                 static_cast<uint8_t>((x ^ y) * 29),
                                 bpp == 32 ? static_cast<uint8_t>(255 - x * 11) : 255);
                im.SetPixelColor(x, y, c);
            }
        }
    return im;
}

// A colourful palette for paletted pictures that are not grey.
inline void ColourPalette(vl::Image& im) {
    int n = im.GetPaletteSize();
    for (int i = 0; i < n; ++i)
        im.SetPaletteColor(i, vl::ImageColor(static_cast<uint8_t>(i * 97), static_cast<uint8_t>(255 - i * 13),
                                             static_cast<uint8_t>(i * 31 + 7)));
}

inline bool SamePixels(const vl::Image& a, const vl::Image& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (!(a.GetPixelColor(x, y) == b.GetPixelColor(x, y))) return false;
    return true;
}

}  // namespace imagetest

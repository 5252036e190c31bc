// The suite's layer colours: black, then the colours the layer set gives new layers in turn (the
// colour bar's first three and the "more colours" list). A plotter file is written with pen i + 1
// for a layer of palette colour i, and a plotter file is read with pen n in palette colour n - 1,
// so the suite's own plotter files come back in their layers' colours.
#pragma once

#include "WinTypes.h"

inline constexpr int kLayerPaletteSize = 20;
inline constexpr COLORREF kLayerPalette[kLayerPaletteSize] = {
    0x000000, 0x3C46E4, 0x0BABFF, 0xF48244, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x000080, 0x008000, 0x800000,
    0x808000, 0x800080, 0x008080, 0x808080, 0x8080FF, 0x80FF80, 0xFF8080, 0xFFFF80, 0xFF80FF, 0x80FFFF,
};

// The place of colour in the palette, -1 when it is not a palette colour.
constexpr int LayerPaletteIndex(COLORREF colour) {
    for (int i = 0; i < kLayerPaletteSize; ++i)
        if (kLayerPalette[i] == colour) return i;
    return -1;
}

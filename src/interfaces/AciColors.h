// The colour table of DXF colour indices (ACI) as the readers and the Reader use it: the colour
// of a text item, and of a group before it gets its palette position. It is the suite's own
// table (rows 1-9 and 250-255 among others differ from the usual palette).
#pragma once

#include "WinTypes.h"

namespace aci {

// Rows 1..255: red, green, blue (row 0 is unused).
inline constexpr unsigned char kAci[256][3] = {
    {0, 0, 0},       {255, 0, 0},     {255, 255, 0},   {0, 255, 0},     {0, 255, 255}, {0, 0, 255},
    {255, 0, 255},   {255, 255, 255}, {128, 128, 128}, {192, 192, 192}, {255, 0, 0},   {255, 120, 112},
    {192, 0, 0},     {207, 103, 96},  {144, 0, 0},     {144, 72, 79},   {127, 0, 0},   {112, 56, 48},
    {79, 0, 0},      {79, 39, 32},    {255, 56, 0},    {255, 159, 127}, {192, 48, 0},  {207, 127, 96},
    {144, 32, 0},    {144, 88, 64},   {112, 24, 0},    {127, 72, 63},   {79, 16, 0},   {64, 40, 31},
    {255, 127, 0},   {255, 191, 127}, {207, 103, 0},   {192, 151, 96},  {159, 72, 0},  {144, 112, 79},
    {127, 63, 0},    {127, 95, 63},   {64, 32, 0},     {64, 55, 31},    {255, 191, 0}, {255, 216, 127},
    {207, 152, 0},   {192, 175, 96},  {144, 112, 0},   {144, 128, 64},  {112, 88, 0},  {127, 111, 63},
    {64, 55, 0},     {64, 63, 31},    {255, 255, 0},   {255, 255, 112}, {207, 200, 0}, {192, 200, 96},
    {144, 151, 0},   {144, 151, 64},  {144, 152, 0},   {127, 120, 63},  {79, 72, 0},   {79, 72, 32},
    {191, 255, 0},   {208, 255, 112}, {144, 200, 0},   {176, 200, 96},  {111, 151, 0}, {128, 151, 79},
    {95, 127, 0},    {111, 127, 63},  {48, 72, 0},     {63, 72, 31},    {127, 255, 0}, {191, 255, 127},
    {95, 200, 0},    {159, 200, 96},  {64, 151, 0},    {111, 151, 64},  {63, 120, 0},  {95, 127, 63},
    {31, 72, 0},     {48, 72, 32},    {63, 255, 0},    {159, 255, 127}, {47, 200, 0},  {127, 200, 96},
    {31, 151, 0},    {80, 151, 64},   {31, 127, 0},    {79, 127, 63},   {15, 72, 0},   {47, 72, 32},
    {0, 255, 0},     {127, 255, 127}, {0, 200, 0},     {95, 200, 95},   {0, 151, 0},   {79, 151, 79},
    {0, 127, 0},     {63, 127, 63},   {0, 72, 0},      {32, 72, 32},    {0, 255, 63},  {127, 255, 159},
    {0, 200, 47},    {95, 200, 112},  {0, 151, 32},    {64, 151, 95},   {0, 120, 31},  {63, 127, 79},
    {0, 72, 15},     {32, 72, 47},    {0, 255, 127},   {127, 255, 191}, {0, 200, 96},  {95, 200, 144},
    {0, 151, 64},    {79, 151, 111},  {0, 127, 63},    {63, 127, 95},   {0, 72, 32},   {31, 72, 48},
    {0, 255, 191},   {127, 255, 223}, {0, 200, 144},   {95, 200, 175},  {0, 151, 111}, {79, 151, 128},
    {0, 120, 95},    {63, 127, 111},  {0, 72, 48},     {32, 72, 63},    {0, 255, 255}, {127, 255, 255},
    {0, 200, 207},   {96, 200, 207},  {0, 151, 144},   {64, 151, 144},  {0, 127, 127}, {63, 127, 127},
    {0, 72, 79},     {32, 72, 79},    {0, 191, 255},   {127, 223, 255}, {0, 152, 207}, {96, 176, 207},
    {0, 111, 144},   {64, 128, 144},  {0, 95, 127},    {63, 111, 127},  {0, 55, 64},   {31, 63, 64},
    {0, 127, 255},   {112, 184, 255}, {0, 96, 192},    {96, 151, 207},  {0, 72, 159},  {79, 112, 144},
    {0, 63, 127},    {63, 95, 127},   {0, 39, 79},     {32, 56, 79},    {0, 63, 255},  {127, 159, 255},
    {0, 48, 207},    {96, 127, 207},  {0, 39, 159},    {64, 95, 144},   {0, 24, 127},  {63, 79, 127},
    {0, 15, 64},     {32, 47, 79},    {0, 0, 255},     {127, 127, 255}, {0, 0, 207},   {95, 96, 192},
    {0, 0, 144},     {79, 72, 159},   {0, 0, 127},     {63, 63, 127},   {0, 0, 64},    {32, 39, 79},
    {63, 0, 255},    {159, 127, 255}, {47, 0, 192},    {127, 103, 207}, {32, 0, 144},  {80, 72, 144},
    {31, 0, 127},    {79, 63, 127},   {15, 0, 79},     {47, 39, 79},    {127, 0, 255}, {191, 127, 255},
    {96, 0, 207},    {144, 103, 207}, {79, 0, 144},    {111, 72, 144},  {63, 0, 127},  {95, 63, 127},
    {31, 0, 64},     {48, 39, 79},    {191, 0, 255},   {223, 127, 255}, {144, 0, 207}, {175, 96, 192},
    {111, 0, 144},   {128, 72, 159},  {95, 0, 127},    {96, 56, 112},   {48, 0, 64},   {64, 39, 79},
    {255, 0, 255},   {255, 127, 255}, {192, 0, 192},   {192, 96, 192},  {144, 0, 144}, {144, 72, 144},
    {127, 0, 127},   {127, 63, 127},  {79, 0, 79},     {64, 32, 64},    {255, 0, 191}, {255, 127, 223},
    {192, 0, 144},   {192, 96, 175},  {144, 0, 111},   {144, 72, 128},  {127, 0, 95},  {127, 56, 111},
    {64, 0, 48},     {79, 39, 63},    {255, 0, 127},   {255, 127, 191}, {192, 0, 95},  {192, 96, 144},
    {159, 0, 79},    {144, 72, 111},  {127, 0, 63},    {127, 63, 95},   {64, 0, 31},   {64, 32, 48},
    {255, 0, 63},    {255, 127, 159}, {207, 0, 48},    {207, 103, 127}, {144, 0, 32},  {144, 72, 95},
    {127, 0, 31},    {127, 63, 79},   {79, 0, 15},     {64, 32, 47},    {47, 47, 47},  {80, 88, 80},
    {128, 128, 128}, {175, 175, 175}, {208, 215, 208}, {255, 255, 255},
};

// Index 1..255 gives its row; anything else gives row 1.
inline COLORREF AciToRgb(int index) {
    if (index < 1 || index > 255) index = 1;
    return RGB(kAci[index][0], kAci[index][1], kAci[index][2]);
}

// White lines vanish on the white page, so a colour of exactly white is drawn black: the readers'
// results and the Reader's shapes all go through this.
inline COLORREF VisibleOnPage(COLORREF c) {
    return c == RGB(255, 255, 255) ? RGB(0, 0, 0) : c;
}

// The colour an imported ACI index is drawn with (colour 7 and 255 give black).
inline COLORREF AciToPageRgb(int index) {
    return VisibleOnPage(AciToRgb(index));
}

// The standard colour index table of DXF, as other CAD programs show the numbers: 1-9 the named
// colours and two greys, 250-255 six greys, and 10-249 in rows of ten per hue (every 15 degrees
// from red): even numbers the full colour, odd ones half washed out, at the brightnesses 255,
// 165, 127, 76 and 38 (each channel cut down to a whole number). Index 1..255; anything else
// gives row 1.
inline COLORREF StandardAciToRgb(int index) {
    if (index < 1 || index > 255) index = 1;
    static constexpr unsigned char kNamed[10][3] = {
        {0, 0, 0},   {255, 0, 0},   {255, 255, 0},   {0, 255, 0},     {0, 255, 255},
        {0, 0, 255}, {255, 0, 255}, {255, 255, 255}, {128, 128, 128}, {192, 192, 192}};
    if (index < 10) return RGB(kNamed[index][0], kNamed[index][1], kNamed[index][2]);
    if (index >= 250) {
        static constexpr unsigned char kGreys[6] = {51, 91, 132, 173, 214, 255};
        const unsigned char g = kGreys[index - 250];
        return RGB(g, g, g);
    }
    static constexpr double kValues[5] = {255, 165, 127, 76, 38};
    const double value = kValues[(index % 10) / 2];
    const double low = index % 2 ? value / 2 : 0;       // the smallest channel
    const double hue = (index / 10 - 1) * 15.0 / 60.0;  // sixths of the circle
    const int sector = static_cast<int>(hue);
    const double f = hue - sector;
    const double rising = low + (value - low) * f, falling = value - (value - low) * f;
    double r = 0, g = 0, b = 0;
    switch (sector) {
        case 0:
            r = value, g = rising, b = low;
            break;
        case 1:
            r = falling, g = value, b = low;
            break;
        case 2:
            r = low, g = value, b = rising;
            break;
        case 3:
            r = low, g = falling, b = value;
            break;
        case 4:
            r = rising, g = low, b = value;
            break;
        default:
            r = value, g = low, b = falling;
            break;
    }
    return RGB(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b));
}

}  // namespace aci

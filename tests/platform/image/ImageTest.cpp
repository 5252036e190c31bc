// The picture in memory: layout, pixel access, depth changes, geometry and colour operations on
// tiny pictures made by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "ImageTestUtil.h"
#include "platform/image/Image.h"

using imagetest::Pattern;
using imagetest::SamePixels;
using vl::Image;
using vl::ImageColor;
using vl::ResampleMode;

namespace {

// Reading outside a picture is expected to give kBlack, and a fully transparent pixel flattens to
// kWhite.
const ImageColor kWhite(255, 255, 255), kBlack(0, 0, 0);

// A grey 8-bit picture from rows of values (top row first).
Image Grey(std::initializer_list<std::initializer_list<int>> rows) {
    // The width comes from the first row, so every row is expected to have the same length.
    int h = static_cast<int>(rows.size()), w = static_cast<int>(rows.begin()->size());
    // A new 8-bit picture has the grey palette, so each value set below is also that pixel's
    // intensity.
    Image im(w, h, 8);
    int y = 0;
    for (const auto& r : rows) {
        int x = 0;
        for (int v : r) im.SetPixelIndex(x++, y, static_cast<uint8_t>(v));
        ++y;
    }
    return im;
}

}  // namespace

TEST(Image, RowsAreTopDownAndPaddedToFourBytes) {
    Image im(5, 3, 24);
    ASSERT_TRUE(im.IsValid());
    // 5 pixels x 3 bytes = 15, rounded up to a multiple of 4 is 16, and 3 rows make 48.
    EXPECT_EQ(im.GetRowBytes(), 16u);  // 15 bytes of pixels + 1 padding
    EXPECT_EQ(im.GetImageSize(), 48u);
    im.SetPixelColor(1, 0, ImageColor(10, 20, 30));
    const uint8_t* top = im.GetBits(0);
    // Pixel 1 starts at byte 3, with channels stored blue, green, red.
    EXPECT_EQ(top[3], 30);  // B, G, R
    EXPECT_EQ(top[4], 20);
    EXPECT_EQ(top[5], 10);
    // Row 1 follows row 0 directly at the padded stride, so row 0 is the top row.
    EXPECT_EQ(im.GetBits(1), top + 16);
    // Rows outside 0..height-1 give null rather than an address.
    EXPECT_EQ(im.GetBits(3), nullptr);
    EXPECT_EQ(im.GetBits(-1), nullptr);

    Image bits(10, 2, 1);
    // 10 one-bit pixels need 2 bytes, padded to 4.
    EXPECT_EQ(bits.GetRowBytes(), 4u);
    bits.SetPixelIndex(0, 0, 1);
    bits.SetPixelIndex(9, 1, 1);
    EXPECT_EQ(bits.GetBits(0)[0], 0x80);  // leftmost pixel in the high bit
    // Pixel 9 is the second pixel of the second byte, so its bit is 0x40.
    EXPECT_EQ(bits.GetBits(1)[1], 0x40);
    Image nib(3, 1, 4);
    nib.SetPixelIndex(0, 0, 0xA);
    nib.SetPixelIndex(1, 0, 0x5);
    // Two pixels per byte with the first in the high nibble: 0xA and 0x5 give 0xA5.
    EXPECT_EQ(nib.GetBits(0)[0], 0xA5);
}

TEST(Image, BadSizesAndOutOfRangeAccessAreHarmless) {
    Image im;
    // Zero or negative sides, a depth of 16, a side above kMaxSide, and a kMaxSide square (whose
    // pixel count passes the limit) are each refused.
    EXPECT_FALSE(im.Create(0, 5, 24));
    EXPECT_FALSE(im.Create(5, -1, 24));
    EXPECT_FALSE(im.Create(5, 5, 16));
    EXPECT_FALSE(im.Create(Image::kMaxSide + 1, 1, 8));
    EXPECT_FALSE(im.Create(Image::kMaxSide, Image::kMaxSide, 8));  // beyond the pixel limit
    EXPECT_FALSE(im.IsValid());
    ASSERT_TRUE(im.Create(2, 2, 8));
    // Writes outside the picture report failure rather than touching memory.
    EXPECT_FALSE(im.SetPixelColor(2, 0, kWhite));
    EXPECT_FALSE(im.SetPixelIndex(0, -1, 3));
    // Reads outside the picture return black or index 0.
    EXPECT_EQ(im.GetPixelColor(-1, 0), kBlack);
    EXPECT_EQ(im.GetPixelIndex(0, 2), 0);
    // Palette indices go only up to 255.
    EXPECT_FALSE(im.SetPaletteColor(256, kWhite));
    // The move carries the pixels to the new picture and leaves the source empty.
    Image moved(std::move(im));
    EXPECT_TRUE(moved.IsValid());
    EXPECT_FALSE(im.IsValid());  // NOLINT: a moved-from picture is empty
}

TEST(Image, NewPicturesAreBlackWithTheGreyPalette) {
    for (int bpp : {1, 4, 8}) {
        Image im(3, 3, bpp);
        EXPECT_TRUE(im.IsGrayRamp()) << bpp;
        // 2, 16 and 256 entries, the last one white.
        EXPECT_EQ(im.GetPaletteSize(), 1 << bpp);
        EXPECT_EQ(im.GetPaletteColor((1 << bpp) - 1), kWhite);
        EXPECT_EQ(im.GetPixelColor(1, 1), kBlack);
    }
    Image colour(2, 2, 24);
    EXPECT_EQ(colour.GetPaletteSize(), 0);
    // A new picture's resolution is 96 dpi.
    EXPECT_EQ(colour.GetXDpi(), 96);
    // Paletted pictures take the nearest palette entry for a colour.
    Image one(2, 1, 1);
    one.SetPixelColor(0, 0, ImageColor(200, 200, 200));
    one.SetPixelColor(1, 0, ImageColor(40, 40, 40));
    // 200 is nearer white (255) than black, so it takes index 1; 40 takes index 0.
    EXPECT_EQ(one.GetPixelIndex(0, 0), 1);
    EXPECT_EQ(one.GetPixelIndex(1, 0), 0);
    EXPECT_EQ(Image(1, 1, 24).GetPixelGray(0, 0), 0);
    Image c(1, 1, 24);
    c.SetPixelColor(0, 0, ImageColor(255, 0, 0));
    // 76 is the grey of pure red: 0.299 x 255 = 76.2, rounded down.
    EXPECT_EQ(c.GetPixelGray(0, 0), 76);
}

TEST(Image, RaisingTheDepthKeepsTheLook) {
    struct Case {
        int from, to;
        bool colourPalette;
    };
    const Case cases[] = {{1, 4, false}, {1, 8, false}, {1, 24, false}, {4, 8, false},  {4, 8, true},
                          {4, 32, true}, {8, 24, true}, {8, 32, false}, {24, 32, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        Image src = Pattern(11, 5, c.from);
        if (c.colourPalette) imagetest::ColourPalette(src);
        // The copy is raised and compared with the untouched source.
        Image im(src);
        ASSERT_TRUE(im.IncreaseBpp(c.to));
        EXPECT_EQ(im.GetBpp(), c.to);
        EXPECT_TRUE(SamePixels(src, im));
    }
    // A grey picture raised to 8 bits gets index = intensity, so it can be read byte by byte.
    Image bw(2, 1, 1);
    bw.SetPixelIndex(1, 0, 1);
    // Raising a 1-bit grey picture gives indices 0 and 255, so the new index is the intensity and
    // not the old index.
    ASSERT_TRUE(bw.IncreaseBpp(8));
    EXPECT_TRUE(bw.IsGrayRamp());
    EXPECT_EQ(bw.GetBits(0)[0], 0);
    EXPECT_EQ(bw.GetBits(0)[1], 255);
    // Raising to a lower depth leaves the picture alone.
    Image deep = Pattern(3, 3, 24);
    // A target depth below the current one succeeds and leaves the depth unchanged.
    EXPECT_TRUE(deep.IncreaseBpp(8));
    EXPECT_EQ(deep.GetBpp(), 24);
}

TEST(Image, LoweringTheDepthPicksNearestColours) {
    Image grey(4, 1, 24);
    for (int x = 0; x < 4; ++x)
        grey.SetPixelColor(x, 0, ImageColor(uint8_t(x * 80), uint8_t(x * 80), uint8_t(x * 80)));
    Image g8(grey);
    ASSERT_TRUE(g8.DecreaseBpp(8));
    EXPECT_TRUE(g8.IsGrayRamp());
    EXPECT_TRUE(SamePixels(grey, g8));  // an all-grey colour picture keeps every level

    Image colour(2, 1, 24);
    colour.SetPixelColor(0, 0, ImageColor(250, 5, 5));
    colour.SetPixelColor(1, 0, ImageColor(10, 100, 200));
    Image c8(colour);
    ASSERT_TRUE(c8.DecreaseBpp(8));
    EXPECT_EQ(c8.GetPixelColor(0, 0), ImageColor(255, 0, 0));
    // Each channel lands on the nearest multiple of 51: 10 gives 0, 100 gives 102, 200 gives 204,
    // and 250 gives 255.
    EXPECT_EQ(c8.GetPixelColor(1, 0), ImageColor(0, 102, 204));
    Image c4(colour);
    ASSERT_TRUE(c4.DecreaseBpp(4));
    EXPECT_EQ(c4.GetPixelColor(0, 0), ImageColor(255, 0, 0));
    Image c1(colour);
    ASSERT_TRUE(c1.DecreaseBpp(1));
    EXPECT_EQ(c1.GetPixelColor(0, 0), kBlack);  // intensity 80 is nearer black
    // 2 bits is not an available depth.
    EXPECT_FALSE(c1.DecreaseBpp(2));
}

TEST(Image, GreyThresholdAndDitherMakeTheExpectedPictures) {
    Image colour(3, 1, 32);
    colour.SetPixelColor(0, 0, ImageColor(255, 0, 0));
    colour.SetPixelColor(1, 0, ImageColor(0, 0, 0, 0));  // transparent counts as white
    colour.SetPixelColor(2, 0, ImageColor(0, 0, 0, 255));
    Image g(colour);
    ASSERT_TRUE(g.GrayScale());
    EXPECT_EQ(g.GetBpp(), 8);
    EXPECT_TRUE(g.IsGrayRamp());
    // Pure red gives 76; the transparent pixel gives 255 and opaque black gives 0.
    EXPECT_EQ(g.GetBits(0)[0], 76);
    EXPECT_EQ(g.GetBits(0)[1], 255);
    EXPECT_EQ(g.GetBits(0)[2], 0);

    Image t = Grey({{0, 127, 128, 255}});
    ASSERT_TRUE(t.Threshold(128));
    EXPECT_EQ(t.GetBpp(), 1);
    // 127 stays below the threshold and 128 reaches it, so values equal to the threshold become
    // white.
    EXPECT_EQ(t.GetPixelIndex(1, 0), 0);
    EXPECT_EQ(t.GetPixelIndex(2, 0), 1);

    // Mid grey dithers to about half the pixels white; black and white stay as they are.
    Image mid(16, 16, 8);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) mid.SetPixelIndex(x, y, x < 8 ? 128 : (y < 8 ? 0 : 255));
    ASSERT_TRUE(mid.Dither());
    EXPECT_EQ(mid.GetBpp(), 1);
    int white = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) white += mid.GetPixelIndex(x, y);
    // 128 mid-grey pixels with about half white gives 64, allowing 4 either way.
    EXPECT_NEAR(white, 64, 4);
    EXPECT_EQ(mid.GetPixelIndex(12, 2), 0);
    EXPECT_EQ(mid.GetPixelIndex(12, 12), 1);
}

TEST(Image, CropCutsAndClips) {
    Image src = Pattern(10, 6, 1);
    Image im(src);
    ASSERT_TRUE(im.Crop(3, 1, 8, 4));
    // The right and bottom edges are exclusive: 8 - 3 = 5 wide and 4 - 1 = 3 high.
    ASSERT_EQ(im.GetWidth(), 5);
    ASSERT_EQ(im.GetHeight(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(im.GetPixelIndex(x, y), src.GetPixelIndex(x + 3, y + 1));

    // Clipped to the picture; with a target the source stays whole.
    Image part;
    Image colour = Pattern(4, 4, 24);
    colour.SetXDpi(300);
    // (-5, 2)-(100, 100) is clipped to (0, 2)-(4, 4), giving 4 x 2, so part's (1, 0) is colour's
    // (1, 2).
    ASSERT_TRUE(colour.Crop(-5, 2, 100, 100, &part));
    EXPECT_EQ(colour.GetWidth(), 4);
    EXPECT_EQ(part.GetWidth(), 4);
    EXPECT_EQ(part.GetHeight(), 2);
    EXPECT_EQ(part.GetPixelColor(1, 0), colour.GetPixelColor(1, 2));
    // The resolution goes with the cut.
    EXPECT_EQ(part.GetXDpi(), 300);

    // Nothing inside, or an inverted rectangle: refused, picture unchanged.
    EXPECT_FALSE(colour.Crop(5, 0, 9, 4));
    EXPECT_FALSE(colour.Crop(3, 3, 1, 1));
    EXPECT_EQ(colour.GetWidth(), 4);
}

TEST(Image, NegativeKeepsGreyRampsCanonical) {
    Image bw(3, 1, 1);
    bw.SetPixelIndex(1, 0, 1);
    ASSERT_TRUE(bw.Negative());
    EXPECT_TRUE(bw.IsGrayRamp());  // indices turned round, palette kept
    EXPECT_EQ(bw.GetPixelIndex(0, 0), 1);
    EXPECT_EQ(bw.GetPixelIndex(1, 0), 0);
    // The 3 pixels use the top 3 bits; the other 5 bits of the byte must stay zero after
    // inverting.
    EXPECT_EQ(bw.GetBits(0)[0] & 0x1F, 0);  // bits beyond the width stay clear

    Image g = Grey({{0, 100, 255}});
    ASSERT_TRUE(g.Negative());
    // 255 - 100 = 155.
    EXPECT_EQ(g.GetBits(0)[1], 155);

    Image pal = Pattern(3, 1, 4);
    imagetest::ColourPalette(pal);
    Image before(pal);
    ASSERT_TRUE(pal.Negative());
    ImageColor a = before.GetPixelColor(2, 0), b = pal.GetPixelColor(2, 0);
    // A colour-palette picture is inverted through its palette, so the colour changes while the
    // index stays.
    EXPECT_EQ(b, ImageColor(uint8_t(255 - a.r), uint8_t(255 - a.g), uint8_t(255 - a.b)));
    EXPECT_EQ(pal.GetPixelIndex(2, 0), before.GetPixelIndex(2, 0));

    Image rgba(1, 1, 32);
    rgba.SetPixelColor(0, 0, ImageColor(10, 20, 30, 40));
    ASSERT_TRUE(rgba.Negative());
    // Colour channels are inverted, but alpha keeps its 40.
    EXPECT_EQ(rgba.GetPixelColor(0, 0), ImageColor(245, 235, 225, 40));
}

TEST(Image, LightStretchesAroundTheMiddle) {
    // Contrast 50: (i - 128) x 1.5 + 128; brightness adds.
    const std::pair<int, int> contrast50[] = {{0, 0}, {64, 32}, {128, 128}, {200, 236}, {255, 255}};
    // 64 gives (64 - 128) x 1.5 + 128 = 32 and 200 gives 72 x 1.5 + 128 = 236; 0 and 255 would
    // leave the range and are clamped.
    for (auto [in, out] : contrast50) {
        Image g = Grey({{in}});
        ASSERT_TRUE(g.Light(0, 50));
        EXPECT_EQ(g.GetBits(0)[0], out) << in;
    }
    Image c(1, 1, 24);
    c.SetPixelColor(0, 0, ImageColor(10, 100, 250));
    ASSERT_TRUE(c.Light(20, 0));
    // Brightness 20 adds to each channel, and 250 + 20 is clamped to 255.
    EXPECT_EQ(c.GetPixelColor(0, 0), ImageColor(30, 120, 255));
    // The lowest brightness together with negative contrast drives every channel to 0.
    ASSERT_TRUE(c.Light(-255, -100));
    EXPECT_EQ(c.GetPixelColor(0, 0), kBlack);
}

TEST(Image, SaturationAndGamma) {
    Image c(1, 1, 24);
    c.SetPixelColor(0, 0, ImageColor(200, 100, 50));
    Image grey(c);
    ASSERT_TRUE(grey.Saturate(-100));
    ImageColor g = grey.GetPixelColor(0, 0);
    EXPECT_EQ(g.r, g.g);
    EXPECT_EQ(g.g, g.b);
    // Full desaturation gives the same grey that GetPixelGray reports for the original colour.
    EXPECT_EQ(g.r, c.GetPixelGray(0, 0));
    Image more(c);
    ASSERT_TRUE(more.Saturate(50));
    // More saturation pushes the strongest channel up and the weakest down.
    EXPECT_GT(more.GetPixelColor(0, 0).r, 200);
    EXPECT_LT(more.GetPixelColor(0, 0).b, 50);
    Image gam = Grey({{0, 64, 255}});
    ASSERT_TRUE(gam.Gamma(2.0));
    EXPECT_EQ(gam.GetBits(0)[0], 0);
    // The exponent is 1 / gamma: 255 x (64 / 255)^0.5 = 127.7, giving 128; 0 and 255 stay fixed.
    EXPECT_EQ(gam.GetBits(0)[1], 128);
    EXPECT_EQ(gam.GetBits(0)[2], 255);
    // A gamma of 0 is refused.
    EXPECT_FALSE(gam.Gamma(0));
}

TEST(Image, GaussianBlurSpreadsAndKeepsUniformAreas) {
    Image flat(9, 9, 24);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) flat.SetPixelColor(x, y, ImageColor(90, 60, 30));
    Image before(flat);
    // A blur much wider than the picture must still leave a uniform area unchanged, so the edges
    // must not darken it.
    ASSERT_TRUE(flat.GaussianBlur(16.0));
    EXPECT_TRUE(SamePixels(before, flat));

    Image dot(9, 9, 8);
    dot.SetPixelIndex(4, 4, 255);
    // A single 255 dot blurred with sigma 1 spreads evenly to its neighbours.
    ASSERT_TRUE(dot.GaussianBlur(1.0));
    EXPECT_TRUE(dot.IsGrayRamp());
    EXPECT_LT(dot.GetPixelIndex(4, 4), 255);
    EXPECT_GT(dot.GetPixelIndex(4, 4), dot.GetPixelIndex(5, 4));
    EXPECT_EQ(dot.GetPixelIndex(3, 4), dot.GetPixelIndex(5, 4));  // symmetric
    EXPECT_EQ(dot.GetPixelIndex(4, 3), dot.GetPixelIndex(4, 5));
    EXPECT_GT(dot.GetPixelIndex(5, 4), 0);
    int sum = 0;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) sum += dot.GetPixelIndex(x, y);
    // The blur should keep the total brightness: the sum stays near the dot's 255, within 12 for
    // rounding.
    EXPECT_NEAR(sum, 255, 12);

    // A colour-palette picture is raised to 24 bits; 32-bit alpha is left alone.
    Image pal = Pattern(4, 4, 8);
    imagetest::ColourPalette(pal);
    ASSERT_TRUE(pal.GaussianBlur(1.0));
    // A colour palette cannot hold blended colours, so the picture is raised to 24 bits.
    EXPECT_EQ(pal.GetBpp(), 24);
    Image rgba = Pattern(4, 4, 32);
    ASSERT_TRUE(rgba.GaussianBlur(2.0));
    // The blur works on the colour channels only; the alpha at this pixel must still be 244
    // afterwards.
    EXPECT_EQ(rgba.GetPixelColor(1, 0).a, 255 - 11);

    // A wide blur of a step edge follows the normal curve: half way at the edge, about 84 %
    // one standard deviation into the bright side.
    Image step(80, 3, 8);
    for (int y = 0; y < 3; ++y)
        for (int x = 40; x < 80; ++x) step.SetPixelIndex(x, y, 255);
    ASSERT_TRUE(step.GaussianBlur(8.0));
    // The edge lies between columns 39 and 40, so their mean is half way.
    EXPECT_NEAR((step.GetPixelIndex(39, 1) + step.GetPixelIndex(40, 1)) / 2.0, 127.5, 4);
    // Column 48 is about one sigma into the bright side: 0.841 x 255 = 214; column 31 mirrors it
    // at 0.159 x 255 = 41.
    EXPECT_NEAR(step.GetPixelIndex(48, 1), 214, 8);
    EXPECT_NEAR(step.GetPixelIndex(31, 1), 41, 8);
    // The blurred step must never fall from left to right.
    for (int x = 1; x < 80; ++x) EXPECT_GE(step.GetPixelIndex(x, 1), step.GetPixelIndex(x - 1, 1));

    Image sharp = Grey({{100, 100, 200, 200}});
    ASSERT_TRUE(sharp.Sharpen(100));
    // Sharpening overshoots on both sides of the edge: darker than 100 before it and brighter than
    // 200 after it.
    EXPECT_LT(sharp.GetBits(0)[1], 100);
    EXPECT_GT(sharp.GetBits(0)[2], 200);
}

TEST(Image, SketchStepsKeepWhiteWhiteAndBlackBlack) {
    // The pencil-sketch effect: A = contrast 50, B = blurred negative; v = a + n a / (256 - n).
    for (int level : {0, 255}) {
        Image p(6, 6, 24);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                p.SetPixelColor(x, y, ImageColor(uint8_t(level), uint8_t(level), uint8_t(level)));
        Image a(p), b(p);
        ASSERT_TRUE(a.Light(0, 50));
        ASSERT_TRUE(b.Negative());
        ASSERT_TRUE(b.GaussianBlur(16.0));
        int av = a.GetPixelColor(3, 3).r, n = b.GetPixelColor(3, 3).r;
        // n can be at most 255, so the divisor is at least 1; the sum is clamped to 255. For level
        // 255, a = 255 and n = 0; for level 0, a = 0; either way v = level.
        int v = std::min(255, av + (n * av) / (256 - n));
        EXPECT_EQ(v, level);
    }
}

TEST(Image, ResampleModes) {
    Image src = Grey({{0, 255}, {255, 0}});
    Image big;
    ASSERT_TRUE(src.Resample(4, 4, ResampleMode::Nearest, &big));
    // Nearest scaling from 2 x 2 to 4 x 4 turns each source pixel into a 2 x 2 block.
    EXPECT_EQ(big.GetPixelIndex(1, 1), 0);
    EXPECT_EQ(big.GetPixelIndex(2, 1), 255);
    EXPECT_EQ(big.GetPixelIndex(3, 3), 0);

    Image checker(8, 8, 24);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) checker.SetPixelColor(x, y, (x + y) % 2 ? kWhite : kBlack);
    Image small(checker);
    // Each box of 2 x 2 holds two white and two black pixels, averaging 127.5.
    ASSERT_TRUE(small.Resample(4, 4, ResampleMode::Box));
    EXPECT_EQ(small.GetWidth(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_NEAR(small.GetPixelColor(x, y).g, 128, 1);

    Image smooth = Grey({{0, 200}});
    ASSERT_TRUE(smooth.Resample(4, 1, ResampleMode::Bilinear));
    // Output centres map to source x = (x + 0.5) / 2 - 0.5, that is -0.25, 0.25, 0.75 and 1.25;
    // clamped at the ends this gives 0, 50, 150 and 200.
    EXPECT_EQ(smooth.GetBits(0)[0], 0);
    EXPECT_EQ(smooth.GetBits(0)[1], 50);
    EXPECT_EQ(smooth.GetBits(0)[2], 150);
    EXPECT_EQ(smooth.GetBits(0)[3], 200);

    // Colour palettes are never blended: they keep their depth and colours.
    Image pal = Pattern(5, 5, 4);
    imagetest::ColourPalette(pal);
    ASSERT_TRUE(pal.Resample(10, 10, ResampleMode::Bilinear));
    // The bilinear mode is not applied to the colour palette, so the depth stays at 4.
    EXPECT_EQ(pal.GetBpp(), 4);
    // A zero width is refused.
    EXPECT_FALSE(pal.Resample(0, 10));
}

TEST(Image, FlipMirrorAndQuarterTurns) {
    // 3 x 2: a b c / d e f
    Image src(3, 2, 8);
    // Indices 10..15 in reading order; at() subtracts 10, so a..f are 0..5.
    for (int i = 0; i < 6; ++i) src.SetPixelIndex(i % 3, i / 3, static_cast<uint8_t>(10 + i));
    src.SetXDpi(100);
    src.SetYDpi(200);
    auto at = [](const Image& im, int x, int y) { return int(im.GetPixelIndex(x, y)) - 10; };

    Image f(src);
    ASSERT_TRUE(f.Flip());
    // Flip turns the picture upside down, putting d at the top left; Mirror swaps left and right,
    // putting c there.
    EXPECT_EQ(at(f, 0, 0), 3);
    Image m(src);
    ASSERT_TRUE(m.Mirror());
    EXPECT_EQ(at(m, 0, 0), 2);
    EXPECT_EQ(at(m, 2, 1), 3);

    Image l(src);  // counterclockwise: c f / b e / a d
    ASSERT_TRUE(l.RotateLeft());
    ASSERT_EQ(l.GetWidth(), 2);
    ASSERT_EQ(l.GetHeight(), 3);
    EXPECT_EQ(at(l, 0, 0), 2);
    EXPECT_EQ(at(l, 1, 0), 5);
    EXPECT_EQ(at(l, 0, 2), 0);
    // A quarter turn swaps the two resolutions as well as the sides.
    EXPECT_EQ(l.GetXDpi(), 200);

    Image r(src);  // clockwise: d a / e b / f c
    ASSERT_TRUE(r.RotateRight());
    EXPECT_EQ(at(r, 0, 0), 3);
    EXPECT_EQ(at(r, 1, 0), 0);
    EXPECT_EQ(at(r, 1, 2), 2);

    Image bits = Pattern(9, 3, 1);  // the 1-bit path too
    Image turned(bits);
    // Four right turns of a 9-pixel-wide 1-bit picture, with a partial last byte, must give back
    // the original.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(turned.RotateRight());
    EXPECT_TRUE(SamePixels(bits, turned));
}

TEST(Image, AlphaFlattensOverTheBackground) {
    Image im(2, 1, 32);
    im.SetPixelColor(0, 0, ImageColor(0, 0, 0, 0));
    im.SetPixelColor(1, 0, ImageColor(0, 0, 0, 128));
    ASSERT_TRUE(im.HasAlpha());
    ASSERT_TRUE(im.FlattenAlpha(kWhite));
    EXPECT_EQ(im.GetBpp(), 24);
    EXPECT_EQ(im.GetPixelColor(0, 0), kWhite);
    // Black at alpha 128 over white: 255 x (1 - 128 / 255) = 127.
    EXPECT_EQ(im.GetPixelColor(1, 0), ImageColor(127, 127, 127));
    // Setting alpha raises the picture to 32 bits again and gives every pixel that alpha.
    ASSERT_TRUE(im.SetAlpha(7));
    EXPECT_EQ(im.GetBpp(), 32);
    EXPECT_EQ(im.GetPixelColor(0, 0).a, 7);
}

// The content stamp names what a picture holds: every change (each member that can change the
// size, depth, pixels, palette or resolution) names it anew, with a number never seen before;
// copies carry it until one of them changes; what only reads leaves it.
TEST(Image, EveryChangeGivesANewContentStamp) {
    std::vector<uint8_t> png;
    {
        // The inner scope leaves only the PNG bytes, used by the Decode case.
        Image src = Grey({{10, 200}, {90, 30}});
        ASSERT_TRUE(src.Encode(png, vl::ImageFormat::Png));
    }
    // Every entry maps to 0, so ApplyTable changes all pixel values.
    const uint8_t table[256] = {};
    struct SCase {
        const char* name;
        int bpp;  // the picture the change starts from (3 x 2)
        std::function<void(Image&)> change;
    };
    const std::vector<SCase> cases = {
        {"Create", 24, [](Image& im) { im.Create(3, 2, 24); }},
        {"Destroy", 24, [](Image& im) { im.Destroy(); }},
        {"GetBits", 24, [](Image& im) { im.GetBits(1)[0] ^= 0xFF; }},
        {"SetXDpi", 24, [](Image& im) { im.SetXDpi(300); }},
        {"SetYDpi", 24, [](Image& im) { im.SetYDpi(300); }},
        {"SetPaletteColor", 8, [](Image& im) { im.SetPaletteColor(3, ImageColor(1, 2, 3)); }},
        {"SetPalette", 8, [](Image& im) { im.SetPalette({ImageColor(9, 9, 9)}); }},
        {"SetGrayPalette", 8, [](Image& im) { im.SetGrayPalette(); }},
        {"SetPixelColor", 24, [](Image& im) { im.SetPixelColor(2, 1, ImageColor(7, 8, 9)); }},
        {"SetPixelIndex", 8, [](Image& im) { im.SetPixelIndex(2, 1, 77); }},
        {"FlattenAlpha", 32, [](Image& im) { im.FlattenAlpha(); }},
        {"SetAlpha", 32, [](Image& im) { im.SetAlpha(10); }},
        {"Load", 24, [](Image& im) { im.Load("/nonexistent/picture.png"); }},
        {"Decode", 24, [&png](Image& im) { im.Decode(png); }},
        {"Crop", 24, [](Image& im) { im.Crop(1, 0, 3, 2); }},
        {"Resample", 24, [](Image& im) { im.Resample(6, 4); }},
        {"Resample nearest", 8, [](Image& im) { im.Resample(6, 4, ResampleMode::Nearest); }},
        {"Flip", 24, [](Image& im) { im.Flip(); }},
        {"Mirror", 24, [](Image& im) { im.Mirror(); }},
        {"RotateLeft", 24, [](Image& im) { im.RotateLeft(); }},
        {"RotateRight", 24, [](Image& im) { im.RotateRight(); }},
        {"IncreaseBpp", 8, [](Image& im) { im.IncreaseBpp(24); }},
        {"DecreaseBpp", 24, [](Image& im) { im.DecreaseBpp(8); }},
        {"GrayScale", 24, [](Image& im) { im.GrayScale(); }},
        {"Threshold", 8, [](Image& im) { im.Threshold(); }},
        {"Dither", 8, [](Image& im) { im.Dither(); }},
        {"ApplyTable", 24, [&table](Image& im) { im.ApplyTable(table); }},
        {"ApplyTable on a palette", 8,
         [&table](Image& im) {
             im.SetPaletteColor(0, ImageColor(1, 2, 3));  // not a grey ramp: the palette changes
             const uint64_t before = im.ContentStamp();
             im.ApplyTable(table);
             EXPECT_NE(im.ContentStamp(), before);
         }},
        {"Negative", 24, [](Image& im) { im.Negative(); }},
        {"Light", 24, [](Image& im) { im.Light(40, 10); }},
        {"Gamma", 24, [](Image& im) { im.Gamma(2.0); }},
        {"Saturate", 24, [](Image& im) { im.Saturate(50); }},
        {"GaussianBlur", 24, [](Image& im) { im.GaussianBlur(1.0); }},
        {"Sharpen", 24, [](Image& im) { im.Sharpen(50); }},
        {"copy assigned over", 24, [](Image& im) { im = Image(5, 5, 8); }},
        {"moved over", 24,
         [](Image& im) {
             Image other(5, 5, 8);
             im = std::move(other);
         }},
    };
    std::vector<uint64_t> seen;
    for (const SCase& c : cases) {
        // Each case starts from a new 3 x 2 picture at its depth; the alpha of 200 matters only to
        // the 32-bit cases, and paletted pictures take the nearest entry.
        Image im(3, 2, c.bpp);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) im.SetPixelColor(x, y, ImageColor(40 * x, 90 * y, 20, 200));
        const uint64_t before = im.ContentStamp();
        // Zero never names a content.
        EXPECT_NE(before, 0u) << c.name;
        // Reading names nothing new.
        const Image& view = im;
        (void)view.GetBits(0);
        (void)im.GetPixelColor(1, 1);
        std::vector<uint8_t> out;
        // Encoding only reads, so it must not change the stamp.
        im.Encode(out, vl::ImageFormat::Bmp);
        EXPECT_EQ(im.ContentStamp(), before) << c.name;
        Image copy(im);
        EXPECT_EQ(copy.ContentStamp(), before) << c.name << ": a copy carries the stamp";
        // Some changes fail (Load from a missing path) and are still expected to give a new stamp.
        c.change(im);
        const uint64_t after = im.ContentStamp();
        EXPECT_NE(after, 0u) << c.name;
        EXPECT_NE(after, before) << c.name;
        EXPECT_EQ(copy.ContentStamp(), before) << c.name << ": the copy keeps its own";
        // The new stamp must differ from every stamp before or after any earlier case.
        EXPECT_EQ(std::find(seen.begin(), seen.end(), after), seen.end())
            << c.name << ": a number seen before";
        seen.push_back(before);
        seen.push_back(after);
    }
}

TEST(Image, CopiesAndMovesCarryTheStampUntilOneChanges) {
    Image a(4, 4, 24);
    const uint64_t s = a.ContentStamp();
    Image b;
    // Copy assignment carries the stamp.
    b = a;
    EXPECT_EQ(b.ContentStamp(), s);
    Image c(std::move(b));
    EXPECT_EQ(c.ContentStamp(), s);
    // The moved-from picture must not keep the stamp, so it cannot be taken for the content that
    // moved.
    EXPECT_NE(b.ContentStamp(), s) << "the emptied source holds something else";
    // Writing rows through the copy leaves the original's stamp.
    c.GetBits(2)[3] = 1;
    // A write through c's non-const GetBits gives c a new stamp, while a keeps its own.
    EXPECT_NE(c.ContentStamp(), s);
    EXPECT_EQ(a.ContentStamp(), s);
    // A cut or a resample into another picture leaves this one as it is.
    Image cut, small;
    ASSERT_TRUE(a.Crop(0, 0, 2, 2, &cut));
    ASSERT_TRUE(a.Resample(2, 2, ResampleMode::Box, &small));
    EXPECT_EQ(a.ContentStamp(), s);
    // Each target gets its own new stamp, different from the source and from the other target.
    EXPECT_NE(cut.ContentStamp(), s);
    EXPECT_NE(small.ContentStamp(), s);
    EXPECT_NE(cut.ContentStamp(), small.ContentStamp());
}

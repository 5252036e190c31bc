// Reading and writing pictures: round trips in the four formats, BMP variants written by hand,
// and damaged files that must fail cleanly (run under the address sanitizer).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ImageTestUtil.h"
#include "platform/ByteIO.h"
#include "platform/Files.h"
#include "platform/image/Image.h"
#include "support/TestSupport.h"

using imagetest::Pattern;
using imagetest::SamePixels;
using vl::Image;
using vl::ImageColor;
using vl::ImageFormat;

namespace {

// One lossless round-trip case: the format to write, the starting depth, whether the grey palette
// is replaced by a colour one, and the depth the decoded picture must have.
struct RoundTrip {
    ImageFormat format;
    int bpp;
    bool colourPalette;
    int expectBpp;  // depth after reading back
};

// Short label used only in SCOPED_TRACE messages; any value outside the four named formats prints
// as "unknown".
std::string Name(ImageFormat f) {
    switch (f) {
        case ImageFormat::Bmp:
            return "bmp";
        case ImageFormat::Png:
            return "png";
        case ImageFormat::Jpeg:
            return "jpg";
        case ImageFormat::Tiff:
            return "tif";
        default:
            return "unknown";
    }
}

}  // namespace

// Each case encodes a 13 x 7 pattern, detects the format from the bytes alone, decodes without
// naming the format, and compares depth, pixels, both resolutions and the grey-ramp flag. JPEG is
// absent because it is lossy, and BMP and TIFF get 4 bits only with a colour palette.
TEST(ImageCodec, LosslessRoundTripsKeepEveryPixelDepthAndResolution) {
    const RoundTrip cases[] = {
        {ImageFormat::Bmp, 1, false, 1},    {ImageFormat::Bmp, 4, true, 4},
        {ImageFormat::Bmp, 8, false, 8},    {ImageFormat::Bmp, 8, true, 8},
        {ImageFormat::Bmp, 24, false, 24},  {ImageFormat::Bmp, 32, false, 32},
        {ImageFormat::Png, 1, false, 1},    {ImageFormat::Png, 4, false, 4},
        {ImageFormat::Png, 4, true, 4},     {ImageFormat::Png, 8, false, 8},
        {ImageFormat::Png, 8, true, 8},     {ImageFormat::Png, 24, false, 24},
        {ImageFormat::Png, 32, false, 32},  {ImageFormat::Tiff, 1, false, 1},
        {ImageFormat::Tiff, 4, true, 4},    {ImageFormat::Tiff, 8, false, 8},
        {ImageFormat::Tiff, 8, true, 8},    {ImageFormat::Tiff, 24, false, 24},
        {ImageFormat::Tiff, 32, false, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Name(c.format) + " " + std::to_string(c.bpp) +
                     (c.colourPalette ? " colour palette" : ""));
        // Odd sizes exercise row padding and partial bytes.
        Image src = Pattern(13, 7, c.bpp);
        // With a colour palette IsGrayRamp is false, so the last check also proves that a non-grey
        // palette is not read back as grey.
        if (c.colourPalette) imagetest::ColourPalette(src);
        // Different horizontal and vertical resolutions, so swapped fields would fail the checks
        // below.
        src.SetXDpi(300);
        src.SetYDpi(150);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(src.Encode(bytes, c.format)) << src.GetLastError();
        EXPECT_EQ(Image::DetectFormat(bytes.data(), bytes.size()), c.format);
        Image back;
        // No format is passed, so this decode also depends on detection from the file's own bytes.
        ASSERT_TRUE(back.Decode(bytes)) << back.GetLastError();
        EXPECT_EQ(back.GetBpp(), c.expectBpp);
        EXPECT_TRUE(SamePixels(src, back));
        EXPECT_EQ(back.GetXDpi(), 300);
        EXPECT_EQ(back.GetYDpi(), 150);
        EXPECT_EQ(back.IsGrayRamp(), src.IsGrayRamp());
    }
}

TEST(ImageCodec, JpegRoundTripIsCloseAndKeepsGreyPicturesGrey) {
    // A smooth colour gradient survives JPEG within a few levels per channel.
    Image src(32, 16, 24);
    // Red runs 0..248 in steps of 8 across the picture, green 0..240 in steps of 16 down it, and
    // blue stays at 128, so each channel changes slowly and JPEG can keep it close.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            src.SetPixelColor(x, y, ImageColor(uint8_t(x * 8), uint8_t(y * 16), uint8_t(128)));
    src.SetXDpi(254);
    src.SetYDpi(254);
    std::vector<uint8_t> bytes;
    // Quality 95 is high enough that a worst per-channel error of 12 levels is expected to hold.
    ASSERT_TRUE(src.Encode(bytes, ImageFormat::Jpeg, 95));
    Image back;
    ASSERT_TRUE(back.Decode(bytes)) << back.GetLastError();
    ASSERT_EQ(back.GetBpp(), 24);
    EXPECT_EQ(back.GetXDpi(), 254);
    int worst = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            ImageColor a = src.GetPixelColor(x, y), b = back.GetPixelColor(x, y);
            // Keeps the largest absolute difference over every pixel and all three channels;
            // std::max takes an initializer list so all four values are compared at once.
            worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        }
    EXPECT_LE(worst, 12);

    // The pattern's indices are overwritten: the left five columns become 0 and the right four
    // become 255, giving a hard vertical edge.
    Image grey = Pattern(9, 9, 8);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) grey.SetPixelIndex(x, y, uint8_t(x < 5 ? 0 : 255));
    // The same byte vector is written again, and the decode below expects to find only the grey
    // picture in it.
    ASSERT_TRUE(grey.Encode(bytes, ImageFormat::Jpeg, 95));
    ASSERT_TRUE(back.Decode(bytes));
    // A grey picture must come back as 8 bits with a grey ramp, not as 24-bit colour.
    EXPECT_EQ(back.GetBpp(), 8);
    EXPECT_TRUE(back.IsGrayRamp());
    // The corners lie well away from the edge between columns 4 and 5, so ringing there must stay
    // within 10 levels of pure black and white.
    EXPECT_LE(back.GetPixelIndex(0, 0), 10);
    EXPECT_GE(back.GetPixelIndex(8, 8), 245);
}

// Save chooses the format from the extension, in either letter case and with jpeg as well as jpg;
// Load reads the file back regardless of its name.
TEST(ImageCodec, SaveGoesByExtensionAndLoadReadsItBack) {
    vltest::TempDir dir;
    Image src = Pattern(5, 4, 24);
    for (const char* name : {"a.bmp", "b.PNG", "c.tif", "d.jpeg"}) {
        SCOPED_TRACE(name);
        // Joining the temporary folder with a name gives a plain string path.
        std::string path = dir / name;
        ASSERT_TRUE(src.Save(path)) << src.GetLastError();
        Image back;
        ASSERT_TRUE(back.Load(path)) << back.GetLastError();
        EXPECT_EQ(back.GetWidth(), 5);
        EXPECT_EQ(back.GetHeight(), 4);
    }
    // No temporary files are left beside the pictures.
    EXPECT_EQ(vl::ListFiles(dir.path()).size(), 4u);
    // An extension with no matching writer must fail.
    EXPECT_FALSE(src.Save(dir / "e.gif"));
    // A folder that does not exist cannot be written into, so Save must report failure.
    EXPECT_FALSE(src.Save(dir / "missing/folder/f.bmp"));
    Image none;
    // Loading a missing file fails and must leave a message in GetLastError.
    EXPECT_FALSE(none.Load(dir / "nothing.bmp"));
    EXPECT_FALSE(none.GetLastError().empty());
    // The failed save must also leave no file behind.
    EXPECT_FALSE(none.Save(dir / "g.bmp"));  // an empty picture is not written
    EXPECT_FALSE(vl::FileExists(dir / "g.bmp"));
}

namespace {

// A BMP file written field by field for the reader tests.
std::vector<uint8_t> MakeBmp(int32_t w, int32_t h, uint16_t bpp, uint32_t compression,
                             const std::vector<uint32_t>& palette, const std::vector<uint32_t>& masks,
                             const std::vector<uint8_t>& pixelData, uint32_t headerSize = 40) {
    // The pixel offset is the 14-byte file header, the info header and 4 bytes per palette entry;
    // with a 40-byte header the bit-field masks follow it and are counted too, while larger
    // headers hold them inside. For 3 x 2 at 24 bits with no palette this gives 54, and a file of
    // 54 + 24 = 78 bytes.
    vl::ByteWriter wr;
    uint32_t off = 14 + headerSize + static_cast<uint32_t>(palette.size() * 4);
    if (headerSize == 40) off += static_cast<uint32_t>(masks.size() * 4);
    // The two signature bytes every BMP file starts with.
    wr.Write<uint8_t>('B');
    wr.Write<uint8_t>('M');
    // Total file size: headers plus pixel data.
    wr.WriteU32(off + static_cast<uint32_t>(pixelData.size()));
    // Two reserved 16-bit fields, written together as one zero 32-bit word.
    wr.WriteU32(0);
    wr.WriteU32(off);
    // Start of the info header; its first field is its own size, 40 here unless a larger header is
    // asked for.
    wr.WriteU32(headerSize);
    wr.WriteI32(w);
    // A negative height makes the file top-down; positive heights store the bottom row first.
    wr.WriteI32(h);
    // One colour plane, as the format requires.
    wr.Write<uint16_t>(1);
    wr.Write<uint16_t>(bpp);
    // Standard BMP compression codes: 0 none, 1 8-bit run-length, 2 4-bit run-length, 3 bit
    // fields, 4 embedded JPEG.
    wr.WriteU32(compression);
    wr.WriteU32(static_cast<uint32_t>(pixelData.size()));
    // Resolution is stored in pixels per metre: 3937 / 39.37 is 100, which the reader checks in
    // dots per inch.
    wr.WriteI32(3937);  // 100 dpi
    wr.WriteI32(3937);
    // Colours used is the palette size; the important-colours field after it is zero.
    wr.WriteU32(static_cast<uint32_t>(palette.size()));
    wr.WriteU32(0);
    // The larger header keeps its four masks (red, green, blue, alpha) right after the first 40
    // bytes and zero-fills the rest; for 108 bytes that is 40 + 16 + 52.
    if (headerSize > 40) {
        for (size_t i = 0; i < 4; ++i) wr.WriteU32(i < masks.size() ? masks[i] : 0);
        wr.WriteZeros(headerSize - 56);
    } else {
        // With the 40-byte header the masks come after it, where the offset computed above already
        // leaves room for them.
        for (uint32_t m : masks) wr.WriteU32(m);
    }
    // Each palette entry is a little-endian 0x00RRGGBB word, so in the file it reads blue, green,
    // red, 0.
    for (uint32_t c : palette) wr.WriteU32(c);
    wr.WriteBytes(pixelData.data(), pixelData.size());
    return wr.Take();
}

}  // namespace

// Every variant encodes the same 3 x 2 picture in a different way, and each one must decode to the
// same colours, size and resolution.
TEST(ImageCodec, BmpVariantsReadTheSamePicture) {
    // The same 3 x 2 picture: top row red, green, blue; bottom row white, black, grey.
    const ImageColor top[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    const ImageColor bottom[3] = {{255, 255, 255}, {0, 0, 0}, {128, 128, 128}};
    // Shared check: the decode succeeds at the expected depth and size, the resolution is 100 dpi,
    // and every pixel matches the top and bottom rows.
    auto check = [&](const std::vector<uint8_t>& file, int bpp) {
        Image im;
        ASSERT_TRUE(im.Decode(file)) << im.GetLastError();
        EXPECT_EQ(im.GetBpp(), bpp);
        ASSERT_EQ(im.GetWidth(), 3);
        ASSERT_EQ(im.GetHeight(), 2);
        EXPECT_EQ(im.GetXDpi(), 100);
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(im.GetPixelColor(x, 0), top[x]) << x;
            EXPECT_EQ(im.GetPixelColor(x, 1), bottom[x]) << x;
        }
    };
    // 24 bpp bottom-up: the file starts with the bottom row.
    std::vector<uint8_t> rows24 = {255, 255, 255, 0, 0,   0, 128, 128, 128, 0, 0, 0,
                                   0,   0,   255, 0, 255, 0, 255, 0,   0,   0, 0, 0};
    {
        SCOPED_TRACE("24 bottom-up");
        // Each 24-bit row is 9 bytes of blue, green and red plus 3 padding bytes to reach 12;
        // stored bottom row first, so 0,0,255 is red.
        check(MakeBmp(3, 2, 24, 0, {}, {}, rows24), 24);
    }
    {
        SCOPED_TRACE("24 top-down");
        // The top-down file is the same two 12-byte rows swapped, marked by the negative height.
        std::vector<uint8_t> td(rows24.begin() + 12, rows24.end());
        td.insert(td.end(), rows24.begin(), rows24.begin() + 12);
        check(MakeBmp(3, -2, 24, 0, {}, {}, td), 24);
    }
    // Indices 0..5 are red, green, blue, white, black and grey, matching the two rows of the
    // picture.
    std::vector<uint32_t> pal = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080};
    {
        SCOPED_TRACE("8 with palette");
        // 8-bit rows are 3 index bytes plus 1 padding byte, bottom row (3, 4, 5) first, then the
        // top row (0, 1, 2).
        check(MakeBmp(3, 2, 8, 0, pal, {}, {3, 4, 5, 0, 0, 1, 2, 0}), 8);
    }
    {
        SCOPED_TRACE("4 with palette");
        // Two pixels per byte, high nibble first: 0x34 0x50 holds 3, 4, 5 plus an unused nibble,
        // padded to 4 bytes per row.
        check(MakeBmp(3, 2, 4, 0, pal, {}, {0x34, 0x50, 0, 0, 0x01, 0x20, 0, 0}), 4);
    }
    {
        SCOPED_TRACE("8 run-length");
        // RLE8 stream: 0,3 starts an absolute run of indices 3,4,5, padded to an even length with
        // a 0; 0,0 ends the line; 1,0, 1,1 and 1,2 are runs of one pixel each; 0,1 ends the
        // bitmap.
        check(MakeBmp(3, 2, 8, 1, pal, {}, {0, 3, 3, 4, 5, 0, 0, 0, 1, 0, 1, 1, 1, 2, 0, 1}), 8);
    }
    {
        SCOPED_TRACE("4 run-length");
        // RLE4 stream: an absolute run of 3 nibbles (3, 4, 5) in two bytes; end of line; a run of
        // 2 alternating the nibbles of 0x01, giving 0 then 1; a run of 1 from 0x22, giving 2; end
        // of bitmap.
        check(MakeBmp(3, 2, 4, 2, pal, {}, {0, 3, 0x34, 0x50, 0, 0, 2, 0x01, 1, 0x22, 0, 1}), 4);
    }
    {
        SCOPED_TRACE("32 bit fields with a 108-byte header");
        std::vector<uint8_t> px;
        // With these masks each pixel is stored as the bytes r, g, b, 255, and 3 pixels of 4 bytes
        // need no row padding.
        auto put = [&](ImageColor c) {  // masks: R in the low byte, G, B, A in the high byte
            px.insert(px.end(), {c.r, c.g, c.b, 255});
        };
        for (auto c : bottom) put(c);
        for (auto c : top) put(c);
        // With the 108-byte header the masks sit inside it, so the pixels start at 14 + 108 = 122.
        check(MakeBmp(3, 2, 32, 3, {}, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, px, 108), 32);
    }
    {
        SCOPED_TRACE("32 plain with an unused fourth byte is opaque");
        std::vector<uint8_t> px;
        // Plain 32 bits are blue, green, red and a fourth byte that is 0 here; the checks require
        // that byte to be read as full opacity rather than transparency.
        for (auto c : bottom) px.insert(px.end(), {c.b, c.g, c.r, 0});
        for (auto c : top) px.insert(px.end(), {c.b, c.g, c.r, 0});
        Image im;
        ASSERT_TRUE(im.Decode(MakeBmp(3, 2, 32, 0, {}, {}, px)));
        EXPECT_EQ(im.GetPixelColor(0, 0), top[0]);
        EXPECT_EQ(im.GetPixelColor(1, 1).a, 255);
    }
    {
        SCOPED_TRACE("16 bit 5-6-5 fields");
        auto p565 = [](int r, int g, int b) {
            // Packs 5 bits of red, 6 of green and 5 of blue into one little-endian word; for pure
            // red this is 31 << 11 = 0xF800, stored as 0x00, 0xF8.
            uint16_t v = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            return std::vector<uint8_t>{uint8_t(v & 0xFF), uint8_t(v >> 8)};
        };
        std::vector<uint8_t> px;
        // Each row is 3 pixels of 2 bytes plus 2 zero bytes of padding, bottom row first.
        for (auto c : {p565(255, 255, 255), p565(0, 0, 0), p565(0, 0, 0), std::vector<uint8_t>{0, 0},
                       p565(255, 0, 0), p565(0, 255, 0), p565(0, 0, 255), std::vector<uint8_t>{0, 0}})
            px.insert(px.end(), c.begin(), c.end());
        Image im;
        ASSERT_TRUE(im.Decode(MakeBmp(3, 2, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, px)));
        // 16-bit fields decode to 24 bits, and full 5- and 6-bit values must come back as exactly
        // 255 for these colour comparisons to pass.
        EXPECT_EQ(im.GetBpp(), 24);
        EXPECT_EQ(im.GetPixelColor(0, 0), top[0]);
        EXPECT_EQ(im.GetPixelColor(2, 0), top[2]);
        EXPECT_EQ(im.GetPixelColor(0, 1), bottom[0]);
    }
}

// Every file has a field no real picture can have; each must fail, leave the picture invalid and
// set a message.
TEST(ImageCodec, BmpWithImpossibleFieldsIsRefused) {
    std::vector<uint8_t> px(8, 0);
    const std::vector<uint8_t> cases[] = {
        MakeBmp(0, 2, 24, 0, {}, {}, px),                        // no width
        MakeBmp(3, 0, 24, 0, {}, {}, px),                        // no height
        MakeBmp(1 << 20, 1 << 20, 1, 0, {}, {}, px),             // beyond the pixel limit
        MakeBmp(100, 100, 24, 0, {}, {}, px),                    // pixel data shorter than stated
        MakeBmp(3, -2, 8, 1, {0}, {}, px),                       // run-length data cannot be top-down
        MakeBmp(3, 2, 7, 0, {}, {}, px),                         // no such depth
        MakeBmp(3, 2, 32, 3, {}, {0xF0F0, 0xFF0000, 0xFF}, px),  // gaps in a bit field
        MakeBmp(3, 2, 24, 4, {}, {}, px),                        // embedded JPEG is not taken
    };
    // The index is streamed with each check so that a failure names which case passed through.
    for (size_t i = 0; i < std::size(cases); ++i) {
        Image im;
        EXPECT_FALSE(im.Decode(cases[i])) << i;
        EXPECT_FALSE(im.IsValid()) << i;
        EXPECT_FALSE(im.GetLastError().empty()) << i;
    }
}

// A little-endian TIFF of one tiled picture: width x height at 1 bit, tiles of 4096 x 4096 whose
// data all point at the same bytes, padded to fileSize.
std::vector<uint8_t> TiledTiff(uint32_t width, uint32_t height, size_t fileSize) {
    // Tiles are 4096 pixels square, so the count is the rounded-up tiles across times down: 16384
    // x 16384 gives 4 x 4 = 16.
    const uint32_t tile = 4096;
    const uint32_t tiles = ((width + tile - 1) / tile) * ((height + tile - 1) / tile);
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    // The directory follows the 8-byte header; each of its 9 entries is 12 bytes, after a 2-byte
    // count and before a 4-byte next-directory offset.
    const uint32_t ifdAt = 8, entries = 9;
    // The offset and count tables follow the directory: 8 + 2 + 108 + 4 = 122, then 122 + 64 = 186
    // and 186 + 64 = 250 for 16 tiles.
    const uint32_t offsetsAt = ifdAt + 2 + entries * 12 + 4;
    const uint32_t countsAt = offsetsAt + tiles * 4;
    const uint32_t dataAt = countsAt + tiles * 4;
    // Standard TIFF tags: image width and length, bits per sample 1, compression 1 (none),
    // photometric 1, tile width and length, then tile offsets and tile byte counts that point at
    // the tables.
    const Entry e[entries] = {
        {256, 4, 1, width},
        {257, 4, 1, height},
        {258, 3, 1, 1},
        {259, 3, 1, 1},
        {262, 3, 1, 1},
        {322, 4, 1, tile},
        {323, 4, 1, tile},
        {324, 4, tiles, offsetsAt},
        {325, 4, tiles, countsAt},
    };
    vl::ByteWriter w;
    // "II" marks little-endian byte order and 42 is the TIFF magic number.
    w.WriteBytes("II*\0", 4);
    w.WriteU32(ifdAt);
    w.Write<uint16_t>(entries);
    for (const Entry& x : e) {
        w.Write<uint16_t>(x.tag);
        w.Write<uint16_t>(x.type);
        w.WriteU32(x.count);
        w.WriteU32(x.value);
    }
    // A next-directory offset of 0 ends the chain after this one directory.
    w.WriteU32(0);
    // Every tile's data points at the same place, so the file stays small whatever the declared
    // size.
    for (uint32_t i = 0; i < tiles; ++i) w.WriteU32(dataAt);
    // Each tile claims 16 bytes, far fewer than a 4096 x 4096 tile would really need.
    for (uint32_t i = 0; i < tiles; ++i) w.WriteU32(16);
    std::vector<uint8_t> b = w.Take();
    // Pads with zeros to the requested size, and always to at least 16 bytes past the tables so
    // the shared tile data lies inside the file; 8200 pads a 250-byte header.
    b.resize(std::max(fileSize, b.size() + 16), 0);
    return b;
}

// Small files that declare huge pictures: refused by the size checks before the pixels take any
// memory (the other messages would come from an allocation of hundreds of megabytes).
TEST(ImageCodec, HugeDeclaredPicturesAreRefusedBeforeTakingMemory) {
    // Only 12 bytes of pixel data, so every file here is tiny compared with what it declares.
    std::vector<uint8_t> px(12, 0);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"BMP beyond the memory budget", MakeBmp(60000, 4000, 24, 0, {}, {}, px), "too large"},
        {"BMP at the pixel limit in 32 bits", MakeBmp(16384, 16384, 32, 0, {}, {}, px), "too large"},
        {"BMP whose 66 bytes cannot hold its rows", MakeBmp(16000, 8000, 24, 0, {}, {}, px), "truncated"},
        {"tiled TIFF of 8 KB unpacking to a gigabyte", TiledTiff(16384, 16384, 8200), "too large"},
    };
    // The message must contain the expected word, which shows which check refused the file rather
    // than merely that something failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image im;
        EXPECT_FALSE(im.Decode(c.bytes));
        EXPECT_FALSE(im.IsValid());
        EXPECT_NE(im.GetLastError().find(c.error), std::string::npos) << im.GetLastError();
    }
    // 14 + 40 + 12 = 66 bytes, while 8000 rows of 48000 bytes would need 384,000,000.
    EXPECT_EQ(MakeBmp(16000, 8000, 24, 0, {}, {}, px).size(), 66u);
}

namespace {

// Encodes a picture rich enough to have many chunks/strips/segments.
std::vector<uint8_t> Sample(ImageFormat f, int bpp) {
    // 40 x 30 is large enough to give several chunks, strips or segments; a failed encode is
    // reported here, but the bytes are still returned.
    Image src = Pattern(40, 30, bpp);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(src.Encode(bytes, f));
    return bytes;
}

}  // namespace

TEST(ImageCodec, TruncatedFilesFailCleanly) {
    const std::pair<ImageFormat, int> kinds[] = {
        {ImageFormat::Bmp, 8},   {ImageFormat::Bmp, 24},  {ImageFormat::Png, 24}, {ImageFormat::Png, 4},
        {ImageFormat::Jpeg, 24}, {ImageFormat::Tiff, 24}, {ImageFormat::Tiff, 1}};
    for (auto [format, bpp] : kinds) {
        SCOPED_TRACE(Name(format) + " " + std::to_string(bpp));
        std::vector<uint8_t> full = Sample(format, bpp);
        ASSERT_GT(full.size(), 16u);
        Image ok;
        // The full file must decode first; the cut results below are compared with this picture.
        ASSERT_TRUE(ok.Decode(full)) << ok.GetLastError();
        // A cut file either fails (and leaves an empty picture) or, when only trailing bytes
        // that carry no pixels are lost (PNG's end chunk, JPEG's end marker, TIFF tag values
        // stored after the directory), gives the whole picture: never a partial one.
        size_t step = std::max<size_t>(1, full.size() / 97);
        for (size_t n = 0; n < full.size(); n += step) {
            // The prefix of n bytes; n starts at 0, so an empty buffer is tried too.
            std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(n));
            Image im;
            // The format is forced, because detection alone might reject a short prefix before the
            // codec itself is reached.
            bool loaded = im.Decode(cut, format);
            if (loaded) {
                EXPECT_TRUE(SamePixels(im, ok)) << "cut at " << n;
                // Only a cut within the last 32 bytes may still load, as only trailing data
                // without pixels can be missing.
                EXPECT_GE(n + 32, full.size()) << "cut at " << n << " loaded";
            } else {
                EXPECT_FALSE(im.IsValid());
            }
        }
    }
}

TEST(ImageCodec, FlippedBytesNeverCrash) {
    const std::pair<ImageFormat, int> kinds[] = {
        {ImageFormat::Bmp, 4},  {ImageFormat::Bmp, 32},  {ImageFormat::Png, 8},  {ImageFormat::Png, 32},
        {ImageFormat::Jpeg, 8}, {ImageFormat::Jpeg, 24}, {ImageFormat::Tiff, 8}, {ImageFormat::Tiff, 32}};
    // A fixed seed makes the damaged files the same on every run, so a failure can be repeated.
    std::srand(12345);
    for (auto [format, bpp] : kinds) {
        SCOPED_TRACE(Name(format) + " " + std::to_string(bpp));
        std::vector<uint8_t> full = Sample(format, bpp);
        for (int round = 0; round < 300; ++round) {
            std::vector<uint8_t> bad = full;
            // Rounds cycle through 1, 2, 3 and 4 damaged bytes.
            int flips = 1 + round % 4;
            for (int i = 0; i < flips; ++i) {
                size_t at = static_cast<size_t>(std::rand()) % bad.size();
                // Early rounds hit the headers, where sizes and offsets live.
                if (round < 150) at %= std::min<size_t>(bad.size(), 200);
                // Odd rounds invert every bit of the byte, even rounds put a random value there.
                bad[at] = static_cast<uint8_t>(round % 2 ? bad[at] ^ 0xFF : std::rand());
            }
            Image im;
            if (im.Decode(bad)) {
                EXPECT_TRUE(im.IsValid());
                // A decode that succeeds anyway must still keep within the pixel limit.
                EXPECT_LE(uint64_t(im.GetWidth()) * uint64_t(im.GetHeight()), Image::kMaxPixels);
                // The picture is whole: every row is there.
                EXPECT_NE(im.GetBits(im.GetHeight() - 1), nullptr);
            } else {
                EXPECT_FALSE(im.IsValid());
            }
        }
    }
}

TEST(ImageCodec, UnknownOrEmptyDataIsRefused) {
    Image im;
    // Null data of zero length is refused rather than read.
    EXPECT_FALSE(im.Decode(nullptr, 0));
    // A GIF signature is not one of the four formats, so both decoding and detection refuse it.
    const uint8_t junk[] = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
    EXPECT_FALSE(im.Decode(junk, sizeof(junk)));
    EXPECT_EQ(Image::DetectFormat(junk, sizeof(junk)), ImageFormat::Unknown);
    // A format forced by the caller that the data does not match fails too.
    std::vector<uint8_t> png = Sample(ImageFormat::Png, 8);
    // PNG bytes forced to another codec must fail instead of being detected and read as PNG.
    EXPECT_FALSE(im.Decode(png, ImageFormat::Bmp));
    EXPECT_FALSE(im.Decode(png, ImageFormat::Jpeg));
    EXPECT_FALSE(im.Decode(png, ImageFormat::Tiff));
    // The extension is taken from the last dot of the file name only, in any letter case; a dot in
    // a folder name gives no extension.
    EXPECT_EQ(Image::FormatFromExtension("x/y.z/pic.JPG"), ImageFormat::Jpeg);
    EXPECT_EQ(Image::FormatFromExtension("x/y.png/pic"), ImageFormat::Unknown);
    EXPECT_EQ(Image::FormatFromExtension("a.TIFF"), ImageFormat::Tiff);
}

#include <jpeglib.h>

#include <cstdio>

namespace {

// A progressive JPEG of a small colour picture, written with libjpeg's standard scan script.
std::vector<uint8_t> ProgressiveJpeg() {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The standard libjpeg error manager is used; it has to be installed before the compressor
    // object is created.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long len = 0;
    // libjpeg allocates and grows the output buffer, then reports its address and length through
    // buf and len.
    jpeg_mem_dest(&c, &buf, &len);
    c.image_width = 16;
    c.image_height = 16;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The input colour space must be set before jpeg_set_defaults, which reads it; progression is
    // chosen after the defaults.
    jpeg_set_defaults(&c);
    jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(16 * 3);
    for (int y = 0; y < 16; ++y) {
        // Values wrap in the uint8_t cast (x * 5 + y * 9 goes past 255), giving a busy picture
        // across all three channels.
        for (int x = 0; x < 16 * 3; ++x) row[static_cast<size_t>(x)] = static_cast<uint8_t>(x * 5 + y * 9);
        JSAMPROW r = row.data();
        // One scanline is written per call, through a one-row pointer array.
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    // The buffer holds the whole file only after jpeg_finish_compress, so it is copied from then
    // on.
    std::vector<uint8_t> out(buf, buf + len);
    jpeg_destroy_compress(&c);
    // The memory destination's buffer is released by the caller with free, after the compressor is
    // destroyed.
    std::free(buf);
    return out;
}

// The file with its last scan repeated `times` more times before the end marker.
std::vector<uint8_t> RepeatLastScan(const std::vector<uint8_t>& f, int times) {
    size_t sos = 0;
    // Byte stuffing inside entropy-coded data keeps 0xFF 0xDA from appearing except as a
    // start-of-scan marker, and the loop keeps the last one found.
    for (size_t i = 0; i + 1 < f.size(); ++i)
        if (f[i] == 0xFF && f[i + 1] == 0xDA) sos = i;
    // The last scan runs from its marker up to the 2-byte end-of-image marker, which libjpeg
    // always writes last.
    std::vector<uint8_t> scan(f.begin() + static_cast<long>(sos), f.end() - 2);
    std::vector<uint8_t> out(f.begin(), f.end() - 2);
    // The file minus its end marker, followed by the copies, and then the end marker again.
    for (int i = 0; i < times; ++i) out.insert(out.end(), scan.begin(), scan.end());
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

}  // namespace

// A few repeated scans still decode, but 600 extra must be refused with a message about scans, so
// the decoder limits how many scans it will accept.
TEST(ImageCodec, JpegWithEndlessScansIsRefused) {
    std::vector<uint8_t> file = ProgressiveJpeg();
    Image im;
    ASSERT_TRUE(im.Decode(file)) << im.GetLastError();
    ASSERT_TRUE(im.Decode(RepeatLastScan(file, 3))) << im.GetLastError();
    EXPECT_FALSE(im.Decode(RepeatLastScan(file, 600)));
    EXPECT_NE(im.GetLastError().find("scans"), std::string::npos) << im.GetLastError();
}

// BMP reading and writing, field by field. Reads 1, 4, 8 bpp (palette, uncompressed or RLE),
// 16 bpp (5-5-5 or bit fields), 24 bpp and 32 bpp (plain or bit fields), bottom-up and top-down;
// writes 1, 4, 8 (palette), 24 and 32 bpp with a 40-byte header, bottom-up.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ByteIO.h"
#include "platform/image/Image.h"
#include "platform/image/ImageInternal.h"

namespace vl {

namespace {

constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;

// One channel described by a bit mask.
struct MaskChannel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    void Set(uint32_t m) {
        mask = m;
        shift = 0;
        bits = 0;
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        while (shift + bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
    }
    bool Contiguous() const {
        return !mask || (mask >> shift) == ((bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1));
    }
    uint8_t Get(uint32_t v) const {
        if (!mask) return 0;
        uint32_t x = (v & mask) >> shift;
        uint32_t maxv = (bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1);
        return static_cast<uint8_t>((static_cast<uint64_t>(x) * 255 + maxv / 2) / maxv);
    }
};

}  // namespace

// Parses the 14-byte file header and the start of the info header in one sequence of reads, then
// checks them all at once through r.Ok(). The file-size and reserved fields only move the reader
// on; their values are never checked.
bool Image::DecodeBmp(const uint8_t* data, size_t size) {
    ByteReader r(data, size);
    uint8_t b0 = 0, b1 = 0;
    uint32_t fileSize = 0, offBits = 0, hdrSize = 0;
    uint16_t res1 = 0, res2 = 0;
    r.Read(b0);
    r.Read(b1);
    r.ReadU32(fileSize);
    r.Read(res1);
    r.Read(res2);
    r.ReadU32(offBits);
    r.ReadU32(hdrSize);
    if (!r.Ok() || b0 != 'B' || b1 != 'M') return Fail("not a BMP file");

    int64_t width = 0, height = 0;
    uint16_t planes = 0, bitCount = 0;
    uint32_t compression = kBiRgb, clrUsed = 0;
    int32_t xppm = 0, yppm = 0;
    uint32_t masks[4] = {0, 0, 0, 0};
    // A 12-byte header holds 16-bit unsigned width and height, has no compression field or masks,
    // and is followed by 3-byte palette entries instead of 4-byte ones.
    bool core = hdrSize == 12;
    if (core) {
        uint16_t w = 0, h = 0;
        r.Read(w);
        r.Read(h);
        r.Read(planes);
        r.Read(bitCount);
        width = w;
        height = h;  // the old header has no top-down form
    } else if (hdrSize >= 40 && hdrSize <= 1024) {
        int32_t w = 0, h = 0;
        uint32_t sizeImage = 0, clrImportant = 0;
        r.ReadI32(w);
        r.ReadI32(h);
        r.Read(planes);
        r.Read(bitCount);
        r.ReadU32(compression);
        r.ReadU32(sizeImage);
        r.ReadI32(xppm);
        r.ReadI32(yppm);
        r.ReadU32(clrUsed);
        r.ReadU32(clrImportant);
        width = w;
        height = h;
        // rest is the part of the header beyond its first 40 bytes, where larger headers keep
        // their masks. For example, hdrSize 108 reads three masks (12 bytes), then the alpha mask
        // (4 bytes), and skips the remaining 52 bytes.
        size_t rest = hdrSize - 40;
        if (rest >= 12) {
            r.ReadU32(masks[0]);
            r.ReadU32(masks[1]);
            r.ReadU32(masks[2]);
            rest -= 12;
            if (rest >= 4) {
                r.ReadU32(masks[3]);
                rest -= 4;
            }
        }
        r.Skip(rest);
        // A 40-byte header keeps its masks right after the header, ahead of the palette: three for
        // bit fields, four for alpha bit fields.
        if (hdrSize == 40 && (compression == kBiBitfields || compression == kBiAlphaBitfields)) {
            r.ReadU32(masks[0]);
            r.ReadU32(masks[1]);
            r.ReadU32(masks[2]);
            if (compression == kBiAlphaBitfields) r.ReadU32(masks[3]);
        }
    } else {
        return Fail("unsupported BMP header");
    }
    if (!r.Ok()) return Fail("truncated BMP header");
    if (planes != 1) return Fail("bad BMP plane count");

    bool topDown = height < 0;
    // Negating in int64_t means a height of INT32_MIN cannot overflow here.
    if (topDown) height = -height;
    // This first check uses 8 bpp so that the casts to int just below are in range. The real
    // output depth is checked again once it is known.
    if (!ImageSizeAllowed(width, height, 8)) return Fail("bad BMP picture size");
    int w = static_cast<int>(width), h = static_cast<int>(height);

    bool rle = compression == kBiRle8 || compression == kBiRle4;
    bool fields = compression == kBiBitfields || compression == kBiAlphaBitfields;
    // Run-length data is accepted only bottom-up and only with its own depth: RLE8 needs 8 bpp and
    // RLE4 needs 4 bpp.
    if (rle && (topDown || (compression == kBiRle8 ? bitCount != 8 : bitCount != 4)))
        return Fail("bad BMP run-length data");
    if (fields && bitCount != 16 && bitCount != 32) return Fail("bad BMP bit fields");
    if (!rle && !fields && compression != kBiRgb) return Fail("unsupported BMP compression");
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return Fail("unsupported BMP depth");

    // Palette: clrUsed entries (all 2^bpp when 0), 4 bytes each (3 for the old core header).
    std::vector<ImageColor> pal;
    if (bitCount <= 8) {
        uint32_t full = 1u << bitCount;
        // For example, at 8 bpp a clrUsed of 0 gives 256 entries and a clrUsed of 300 is clamped
        // to 256.
        uint32_t n = clrUsed == 0 ? full : std::min(clrUsed, full);
        size_t entry = core ? 3 : 4;
        if (!r.CanHold(n, entry)) return Fail("truncated BMP palette");
        for (uint32_t i = 0; i < n; ++i) {
            uint8_t bgr[4] = {0, 0, 0, 0};
            r.ReadBytes(bgr, entry);
            // Entries are stored blue, green, red and an optional fourth byte; the fourth byte is
            // ignored.
            pal.emplace_back(bgr[2], bgr[1], bgr[0]);
        }
    }
    // Pixel data may not overlap the header and palette.
    if (offBits == 0) offBits = static_cast<uint32_t>(r.Position());
    // An offset of 0 has just been replaced by the end of the palette. Any other offset must not
    // point back into the header or palette.
    if (offBits < r.Position()) return Fail("bad BMP data offset");
    if (offBits > size) return Fail("truncated BMP file");
    const uint8_t* bits = data + offBits;
    size_t avail = size - offBits;

    // Most depths are stored as read. 16-bit and bit-field files are unpacked channel by channel
    // into 24 or 32 bpp.
    int outBpp = bitCount;
    MaskChannel ch[4];
    if (bitCount == 16 || fields) {
        if (!fields) {
            // The default 16-bit layout is 5-5-5 with no alpha, as the file header comment states.
            masks[0] = 0x7C00;
            masks[1] = 0x03E0;
            masks[2] = 0x001F;
            masks[3] = 0;
        }
        if (bitCount == 16)
            for (auto& m : masks) m &= 0xFFFF;
        for (int i = 0; i < 4; ++i) {
            ch[i].Set(masks[i]);
            if (!ch[i].Contiguous()) return Fail("bad BMP bit fields");
        }
        // The output carries an alpha byte only when an alpha mask exists, so 32-bit bit fields
        // without one become 24 bpp.
        outBpp = masks[3] ? 32 : 24;
    }
    // Nothing is taken for a picture the budget or, uncompressed, the file cannot hold.
    if (!ImageSizeAllowed(w, h, outBpp)) return Fail("BMP picture too large");
    if (!rle) {
        // Uncompressed rows are padded to 32-bit words. For example, a width of 10 at 24 bpp needs
        // 30 bytes, padded to 32. Dividing avail by fileRow avoids overflowing fileRow * h.
        size_t fileRow = img::RowBytesFor(w, bitCount);
        if (fileRow == 0 || avail / fileRow < static_cast<size_t>(h)) return Fail("truncated BMP pixel data");
    }
    if (!Create(w, h, outBpp)) return false;
    if (bitCount <= 8) SetPalette(pal);
    xDpi_ = img::DpiFromPixelsPerMetre(xppm);
    yDpi_ = img::DpiFromPixelsPerMetre(yppm);

    if (rle) {
        // Run-length data: bottom-up, every run clipped to the picture.
        int x = 0, y = h - 1;
        size_t p = 0;
        bool is8 = compression == kBiRle8;
        while (true) {
            if (p + 2 > avail) return Fail("truncated BMP run-length data");
            uint8_t count = bits[p], value = bits[p + 1];
            p += 2;
            // An encoded run repeats value count times. In RLE4 the two nibbles alternate, high
            // nibble first: count 5 with value 0x12 gives 1, 2, 1, 2, 1.
            if (count > 0) {
                for (int i = 0; i < count && x < w; ++i, ++x) {
                    uint8_t idx = is8 ? value : ((i & 1) ? (value & 0x0F) : (value >> 4));
                    // y can already be below 0 after a delta, and such pixels are dropped.
                    if (y >= 0 && x < w) SetPixelIndex(x, y, idx);
                }
            } else if (value == 0) {  // end of line
                x = 0;
                --y;
            } else if (value == 1) {  // end of picture
                break;
            } else if (value == 2) {  // delta
                if (p + 2 > avail) return Fail("truncated BMP run-length data");
                x += bits[p];
                y -= bits[p + 1];
                if (x > w) x = w;
                p += 2;
            } else {  // absolute run of `value` pixels, padded to 16 bits
                // n is the number of data bytes: one per pixel in RLE8, two pixels per byte in
                // RLE4. The block is padded to an even length, so RLE4 with value 5 gives n 3 and
                // padded 4.
                size_t n = is8 ? value : (value + 1u) / 2u;
                size_t padded = (n + 1) & ~size_t(1);
                if (p + padded > avail) return Fail("truncated BMP run-length data");
                for (int i = 0; i < value && x < w; ++i, ++x) {
                    uint8_t idx = is8 ? bits[p + static_cast<size_t>(i)]
                                      : ((i & 1) ? (bits[p + static_cast<size_t>(i / 2)] & 0x0F)
                                                 : (bits[p + static_cast<size_t>(i / 2)] >> 4));
                    if (y >= 0 && x < w) SetPixelIndex(x, y, idx);
                }
                p += padded;
            }
            // Keeping x at no more than w means later runs on the same line write nothing until an
            // end of line moves to the next row.
            x = std::min(x, w);  // runs past the right edge are dropped, never counted on
            // Once y drops below the first row every row has been handled, so decoding stops even
            // without an end-of-picture code.
            if (y < 0) break;
        }
        return true;
    }

    const size_t fileRow = img::RowBytesFor(w, bitCount);
    bool anyAlpha = false;
    for (int fy = 0; fy < h; ++fy) {
        const uint8_t* s = bits + static_cast<size_t>(fy) * fileRow;
        // In a bottom-up file the first stored row is the bottom row of the picture.
        int y = topDown ? fy : h - 1 - fy;
        uint8_t* d = GetBits(y);
        // These depths have the same byte layout in the file and in memory, so rows are copied as
        // they are. The min guards against the two row lengths differing.
        if (bitCount <= 8 || (bitCount == 24) || (bitCount == 32 && !fields)) {
            std::memcpy(d, s, std::min(fileRow, rowBytes_));
            if (bitCount == 32)
                for (int x = 0; x < w && !anyAlpha; ++x) anyAlpha = s[x * 4 + 3] != 0;
            continue;
        }
        int n = bitCount / 8, outN = outBpp / 8;
        for (int x = 0; x < w; ++x) {
            uint32_t v = 0;
            // Each pixel is n (2 or 4) little-endian bytes, put together before the masks are
            // applied.
            for (int i = 0; i < n; ++i) v |= static_cast<uint32_t>(s[x * n + i]) << (8 * i);
            uint8_t* q = d + x * outN;
            // Pixels are stored blue, green, red and then alpha, so the red mask fills byte 2.
            q[2] = ch[0].Get(v);
            q[1] = ch[1].Get(v);
            q[0] = ch[2].Get(v);
            if (outN == 4) q[3] = ch[3].Get(v);
        }
    }
    // Plain 32-bit files mostly leave the fourth byte at 0: then it is no alpha, the picture is
    // opaque.
    if (bitCount == 32 && !fields && !anyAlpha) SetAlpha(255);
    return true;
}

// Always writes a 40-byte header, uncompressed and bottom-up, with a full 2^bpp palette at 8 bpp
// or less. For example, 8 bpp gives offBits 14 + 40 + 1024 = 1078.
bool Image::EncodeBmp(std::vector<uint8_t>& out) const {
    uint32_t palCount = bpp_ <= 8 ? (1u << bpp_) : 0;
    uint32_t offBits = 14 + 40 + palCount * 4;
    uint64_t imageBytes = static_cast<uint64_t>(rowBytes_) * static_cast<uint64_t>(height_);
    // The size fields are 32 bits wide, so a file whose total size cannot be stored in them is
    // refused before anything is written.
    if (offBits + imageBytes > 0xFFFFFFFFull) {
        error_ = "picture too large for BMP";
        return false;
    }
    ByteWriter wr;
    wr.Write<uint8_t>('B');
    wr.Write<uint8_t>('M');
    wr.WriteU32(static_cast<uint32_t>(offBits + imageBytes));
    wr.Write<uint16_t>(0);
    wr.Write<uint16_t>(0);
    wr.WriteU32(offBits);
    wr.WriteU32(40);
    wr.WriteI32(width_);
    wr.WriteI32(height_);  // positive: bottom-up
    wr.Write<uint16_t>(1);
    wr.Write<uint16_t>(static_cast<uint16_t>(bpp_));
    wr.WriteU32(kBiRgb);
    wr.WriteU32(static_cast<uint32_t>(imageBytes));
    // DPI is converted to pixels per metre: 96 / 0.0254 = 3779.5, which rounds to 3780.
    wr.WriteI32(static_cast<int32_t>(std::lround(xDpi_ / 0.0254)));
    wr.WriteI32(static_cast<int32_t>(std::lround(yDpi_ / 0.0254)));
    wr.WriteU32(palCount);
    wr.WriteU32(0);
    // Palette entries are written blue, green, red and 0; palette alpha is not stored.
    for (uint32_t i = 0; i < palCount; ++i) {
        ImageColor c = GetPaletteColor(static_cast<int>(i));
        wr.Write<uint8_t>(c.b);
        wr.Write<uint8_t>(c.g);
        wr.Write<uint8_t>(c.r);
        wr.Write<uint8_t>(0);
    }
    // Stored rows are written unchanged, starting from the last, to give the bottom-up order the
    // header declares.
    for (int y = height_ - 1; y >= 0; --y) wr.WriteBytes(GetBits(y), rowBytes_);
    out = wr.Take();
    return true;
}

}  // namespace vl

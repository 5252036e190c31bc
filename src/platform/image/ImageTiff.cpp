// TIFF through libtiff, on memory streams. libtiff's messages go to our handlers (never to
// stderr) and any error makes the load fail. Bilevel, grey and palette pictures of 1, 4 or 8
// bits per sample are read line by line as they are; everything else goes through libtiff's
// RGBA reader.
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/image/Image.h"
#include "platform/image/ImageInternal.h"

namespace vl {

namespace {

// A growable (writing) or fixed (reading) byte stream behind libtiff's client procs.
struct TiffStream {
    const uint8_t* rdata = nullptr;
    std::vector<uint8_t>* wdata = nullptr;
    size_t size = 0;
    size_t pos = 0;
    // Only the first libtiff error is kept, so message names the cause and not what followed from
    // it.
    bool failed = false;
    char message[256] = {0};

    // With wdata set the vector is the data and its current size the length, so a seek from the
    // end follows what has been written so far.
    const uint8_t* Data() const { return wdata ? wdata->data() : rdata; }
    size_t Size() const { return wdata ? wdata->size() : size; }
};

// Copies what is left after pos and stops short at the end. A pos beyond the end, left by a seek,
// reads nothing instead of underflowing. Example: size 100, pos 90, n 32 copies 10 bytes and
// leaves pos at 100.
tmsize_t TiffRead(thandle_t h, void* buf, tmsize_t n) {
    auto* s = static_cast<TiffStream*>(h);
    if (n < 0) return -1;
    size_t have = s->pos < s->Size() ? s->Size() - s->pos : 0;
    size_t k = std::min(static_cast<size_t>(n), have);
    if (k) std::memcpy(buf, s->Data() + s->pos, k);
    s->pos += k;
    return static_cast<tmsize_t>(k);
}

// Writes at pos and grows the vector when the write runs past its end; resize zero-fills any gap a
// seek past the end has left. Gives -1 on a read stream or when the vector cannot grow.
tmsize_t TiffWrite(thandle_t h, void* buf, tmsize_t n) {
    auto* s = static_cast<TiffStream*>(h);
    if (!s->wdata || n < 0) return -1;
    size_t end = s->pos + static_cast<size_t>(n);
    try {
        if (end > s->wdata->size()) s->wdata->resize(end);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    std::memcpy(s->wdata->data() + s->pos, buf, static_cast<size_t>(n));
    s->pos = end;
    return n;
}

// Any whence other than SEEK_SET or SEEK_CUR counts from the end.
toff_t TiffSeek(thandle_t h, toff_t off, int whence) {
    auto* s = static_cast<TiffStream*>(h);
    uint64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->pos : s->Size();
    uint64_t target = base + off;  // toff_t is unsigned; negative offsets wrap as libtiff expects
    // Positions above 2^40 are refused, so a wrapped offset fails instead of becoming the
    // position.
    if (target > (uint64_t(1) << 40)) return static_cast<toff_t>(-1);
    s->pos = static_cast<size_t>(target);
    return target;
}

// Nothing is freed: the stream and its buffers belong to the caller.
int TiffClose(thandle_t) {
    return 0;
}
toff_t TiffSize(thandle_t h) {
    return static_cast<TiffStream*>(h)->Size();
}
// Returning 0 means no mapping, so libtiff reads through TiffRead.
int TiffMap(thandle_t, void**, toff_t*) {
    return 0;
}
void TiffUnmap(thandle_t, void*, toff_t) {}

// Receives the stream as user data; returning 1 marks the message handled, so libtiff does not
// also pass it to its global handler.
int TiffErrorHandler(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    auto* s = static_cast<TiffStream*>(user);
    if (s && !s->failed) {
        s->failed = true;
        std::vsnprintf(s->message, sizeof(s->message), fmt, ap);
    }
    return 1;
}

int TiffWarningHandler(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// The handlers are set before the open, so errors in the header already reach s. Single
// allocations are capped at 2^31 bytes. Gives null when the open fails, with s.message set when
// libtiff reported why.
TIFF* OpenTiff(TiffStream& s, const char* mode) {
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    if (!opts) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(opts, TiffErrorHandler, &s);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, TiffWarningHandler, &s);
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, static_cast<tmsize_t>(1) << 31);
    TIFF* t = TIFFClientOpenExt("memory", mode, &s, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize,
                                TiffMap, TiffUnmap, opts);
    TIFFOpenOptionsFree(opts);
    return t;
}

// Closes the handle on every early return; EncodeTiff closes the handle itself and then clears t.
struct TiffCloser {
    TIFF* t;
    ~TiffCloser() {
        if (t) TIFFClose(t);
    }
};

}  // namespace

bool Image::DecodeTiff(const uint8_t* data, size_t size) {
    TiffStream s;
    s.rdata = data;
    s.size = size;
    // "m" turns off libtiff's memory mapping, so the read procs serve every read.
    TIFF* tif = OpenTiff(s, "rm");
    if (!tif) return Fail(std::string("bad TIFF data: ") + s.message);
    TiffCloser closer{tif};

    uint32_t w = 0, h = 0;
    uint16_t bps = 1, spp = 1, photo = 0, planar = PLANARCONFIG_CONTIG;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h))
        return Fail("TIFF without picture size");
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    // A picture without a photometric tag is read as min-is-white.
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photo)) photo = PHOTOMETRIC_MINISWHITE;
    if (!ImageSizeAllowed(w, h, 8)) return Fail("TIFF picture size out of range");
    // No codec packs more than a few thousand bytes into one (fax codes need a bit per line):
    // a picture the data cannot hold is refused before any memory is taken for it.
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    bool fax = compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTFAX3 ||
               compression == COMPRESSION_CCITTFAX4 || compression == COMPRESSION_CCITTRLEW;
    // Example: 10000 x 10000 at 8 bits and one sample gives raw 100,000,000, and raw / 4096 is
    // 24414, so data of fewer than 24414 bytes is refused. Fax data needs at least h / 8 bytes.
    uint64_t raw = uint64_t(w) * h * std::max<uint16_t>(1, bps) * std::max<uint16_t>(1, spp) / 8;
    if (fax ? (h / 8 > size) : (raw / 4096 > size)) return Fail("TIFF picture larger than its data");

    float xr = 0, yr = 0;
    uint16_t unit = RESUNIT_INCH;
    bool hasRes = TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xr) && TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yr);
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);

    // Tiled pictures and separate planes go through the RGBA reader.
    bool strips = !TIFFIsTiled(tif) && planar == PLANARCONFIG_CONTIG;
    bool simple =
        strips && spp == 1 && (bps == 1 || bps == 4 || bps == 8) &&
        (photo == PHOTOMETRIC_MINISBLACK || photo == PHOTOMETRIC_MINISWHITE || photo == PHOTOMETRIC_PALETTE);
    uint16_t extra = 0;
    uint16_t* extraTypes = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
    // Four samples count as RGB plus alpha only when the one extra sample is unassociated alpha;
    // associated alpha goes through the RGBA reader, which handles premultiplication.
    bool unassocAlpha = spp == 4 && extra == 1 && extraTypes && extraTypes[0] == EXTRASAMPLE_UNASSALPHA;
    bool rgb = strips && bps == 8 && photo == PHOTOMETRIC_RGB && (spp == 3 || unassocAlpha);
    if (simple || rgb) {
        // Simple pictures keep 1, 4 or 8 bits a pixel; RGB gives 24 or 32.
        int bpp = simple ? bps : spp * 8;
        if (!ImageSizeAllowed(w, h, bpp)) return Fail("TIFF picture too large");
        if (!Create(static_cast<int>(w), static_cast<int>(h), bpp)) return false;
        if (photo == PHOTOMETRIC_PALETTE) {
            uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
            if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b)
                return Fail("TIFF palette missing");
            int n = 1 << bps;
            // Example: one entry of 0xFF00 makes the whole table 16-bit, so each entry keeps its
            // high byte; when every entry is at most 255 the values are used as they are.
            bool wide = false;  // 16-bit entries as the format says; some writers store 8-bit ones
            for (int i = 0; i < n; ++i) wide |= r[i] > 255 || g[i] > 255 || b[i] > 255;
            std::vector<ImageColor> pal;
            for (int i = 0; i < n; ++i) {
                if (wide)
                    pal.emplace_back(uint8_t(r[i] >> 8), uint8_t(g[i] >> 8), uint8_t(b[i] >> 8));
                else
                    pal.emplace_back(uint8_t(r[i]), uint8_t(g[i]), uint8_t(b[i]));
            }
            SetPalette(pal);
        }
        // Bytes per line, rounded up: w 10 at 1 bit gives 2. A line of any other size from libtiff
        // would not match the copy into GetBits, so it is refused.
        size_t need = (static_cast<size_t>(w) * static_cast<size_t>(bpp) + 7) / 8;
        if (static_cast<size_t>(TIFFScanlineSize(tif)) != need) return Fail("unexpected TIFF line size");
        std::vector<uint8_t> line(need);
        for (uint32_t y = 0; y < h; ++y) {
            // s.failed is checked as well, since libtiff may report an error and still return the
            // line.
            if (TIFFReadScanline(tif, line.data(), y, 0) < 0 || s.failed)
                return Fail(std::string("bad TIFF data: ") + s.message);
            uint8_t* d = GetBits(static_cast<int>(y));
            std::memcpy(d, line.data(), need);
            if (rgb) {
                // Samples 0 and 2 of each pixel trade places; alpha stays at index 3.
                for (uint32_t x = 0; x < w; ++x) std::swap(d[x * spp], d[x * spp + 2]);  // to B, G, R
                continue;
            }
            if (photo == PHOTOMETRIC_MINISWHITE)  // keep the grey ramp: 0 is black
                for (size_t i = 0; i < need; ++i) d[i] = static_cast<uint8_t>(~d[i]);
            // Bits beyond the width stay 0.
            size_t usedBits = static_cast<size_t>(w) * bps;
            // Inverting min-is-white also sets the padding bits. Example: w 10 at 1 bit uses 10
            // bits, and 0xFF << 6 keeps the top two bits of the last byte.
            if (usedBits % 8) d[need - 1] &= static_cast<uint8_t>(0xFF << (8 - usedBits % 8));
        }
    } else {
        char emsg[1024] = {0};
        // Asks whether the RGBA reader can handle this format; emsg gets the reason when it
        // cannot.
        if (!TIFFRGBAImageOK(tif, emsg)) return Fail(std::string("unsupported TIFF: ") + emsg);
        bool alpha = extra > 0 && extraTypes &&
                     (extraTypes[0] == EXTRASAMPLE_ASSOCALPHA || extraTypes[0] == EXTRASAMPLE_UNASSALPHA);
        // The whole picture is unpacked at 32 bits a pixel before it is kept.
        if (!ImageSizeAllowed(w, h, 32)) return Fail("TIFF picture too large");
        std::vector<uint32_t> raster(static_cast<size_t>(w) * h);
        // TOPLEFT puts the top row first whatever the file's orientation; the last argument stops
        // at the first error.
        if (!TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 1) || s.failed)
            return Fail(std::string("bad TIFF data: ") + s.message);
        if (!Create(static_cast<int>(w), static_cast<int>(h), alpha ? 32 : 24)) return false;
        int n = alpha ? 4 : 3;
        for (uint32_t y = 0; y < h; ++y) {
            uint8_t* d = GetBits(static_cast<int>(y));
            const uint32_t* p = raster.data() + static_cast<size_t>(y) * w;
            for (uint32_t x = 0; x < w; ++x, d += n) {
                // The TIFFGet macros unpack libtiff's packed pixel; the bytes are stored as B, G,
                // R.
                uint32_t v = p[x];
                d[0] = static_cast<uint8_t>(TIFFGetB(v));
                d[1] = static_cast<uint8_t>(TIFFGetG(v));
                d[2] = static_cast<uint8_t>(TIFFGetR(v));
                if (alpha) {
                    uint8_t a = static_cast<uint8_t>(TIFFGetA(v));
                    // The RGBA reader premultiplies; undo it so alpha is straight like elsewhere.
                    if (a > 0 && a < 255) {
                        // Example: premultiplied 64 at alpha 128 gives (64 * 255 + 64) / 128 =
                        // 128. A colour above its alpha is clamped at 255; alpha 0 and 255 keep
                        // the values as read.
                        d[0] = static_cast<uint8_t>(std::min(255, (d[0] * 255 + a / 2) / a));
                        d[1] = static_cast<uint8_t>(std::min(255, (d[1] * 255 + a / 2) / a));
                        d[2] = static_cast<uint8_t>(std::min(255, (d[2] * 255 + a / 2) / a));
                    }
                    d[3] = a;
                }
            }
        }
    }
    // Catches an error reported after the last line was read.
    if (s.failed) return Fail(std::string("bad TIFF data: ") + s.message);
    // The resolution is kept only when it is finite, positive and below 1e6. Centimetre values
    // become dots per inch: 118.11 * 2.54 rounds to 300. With no unit the image keeps its own
    // values.
    if (hasRes && xr > 0 && yr > 0 && std::isfinite(xr) && std::isfinite(yr) && xr < 1e6 && yr < 1e6) {
        double f = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
        if (unit != RESUNIT_NONE) {
            xDpi_ = std::max(1, static_cast<int>(std::lround(xr * f)));
            yDpi_ = std::max(1, static_cast<int>(std::lround(yr * f)));
        }
    }
    return true;
}

bool Image::EncodeTiff(std::vector<uint8_t>& out) const {
    TiffStream s;
    // out is emptied first, since TiffWrite writes into it from position 0.
    out.clear();
    s.wdata = &out;
    TIFF* tif = OpenTiff(s, "w");
    if (!tif) {
        error_ = std::string("cannot start the TIFF writer: ") + s.message;
        return false;
    }
    TiffCloser closer{tif};
    // Example: 24 bits a pixel gives 3 samples of 8 bits; 4 bits a pixel gives 1 sample of 4.
    uint16_t spp = bpp_ <= 8 ? 1 : static_cast<uint16_t>(bpp_ / 8);
    uint16_t bps = bpp_ <= 8 ? static_cast<uint16_t>(bpp_) : 8;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width_));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height_));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bps);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spp);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(xDpi_));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(yDpi_));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    std::vector<uint16_t> r, g, b;
    // Pictures of up to 8 bits that IsGrayRamp accepts are written as grey, with no colormap.
    if (bpp_ <= 8 && IsGrayRamp()) {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    } else if (bpp_ <= 8) {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        for (const auto& c : palette_) {
            // Multiplying by 257 spreads 8 bits over 16: 255 becomes 65535 and 0 stays 0.
            r.push_back(static_cast<uint16_t>(c.r * 257));
            g.push_back(static_cast<uint16_t>(c.g * 257));
            b.push_back(static_cast<uint16_t>(c.b * 257));
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    } else {
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        if (bpp_ == 32) {
            uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
            // The alpha is declared unassociated, which DecodeTiff reads back as straight alpha.
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
        }
    }
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    size_t lineBytes = (static_cast<size_t>(width_) * bpp_ + 7) / 8;
    std::vector<uint8_t> line(lineBytes);
    bool lineFailed = false;
    for (int y = 0; y < height_ && !lineFailed; ++y) {
        const uint8_t* src = GetBits(y);
        // The line is copied so the B, G, R to R, G, B swap leaves the image untouched in this
        // const method.
        std::memcpy(line.data(), src, lineBytes);
        if (bpp_ > 8) {
            int n = bpp_ / 8;
            for (int x = 0; x < width_; ++x)
                std::swap(line[static_cast<size_t>(x * n)], line[static_cast<size_t>(x * n + 2)]);
        }
        lineFailed = TIFFWriteScanline(tif, line.data(), static_cast<uint32_t>(y), 0) < 0 || s.failed;
    }
    // The directory is written only after every line has been written without error.
    bool ok = !lineFailed && !s.failed && TIFFWriteDirectory(tif) && !s.failed;
    // Closed here so the last bytes reach out before the result is judged, and errors raised by
    // the close count too; clearing closer.t avoids a second close.
    TIFFClose(tif);
    closer.t = nullptr;
    if (!ok || s.failed) {
        error_ = std::string("TIFF writing failed: ") + s.message;
        // On failure out is emptied, so no partial file is returned.
        out.clear();
        return false;
    }
    return true;
}

}  // namespace vl

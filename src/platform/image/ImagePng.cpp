// PNG through libpng. libpng reports errors by longjmp; every C++ object used after setjmp lives
// in the calling frame, so a jump never skips a destructor.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>

#include "platform/image/Image.h"
#include "platform/image/ImageInternal.h"

namespace vl {

namespace {

// PngError copies at most 199 characters and always ends the message with a terminator.
struct PngErrors {
    char message[200] = {0};
};

// libpng requires this handler not to return. It records the message, then png_longjmp returns to
// the setjmp in the inner function.
void PngError(png_structp png, png_const_charp msg) {
    auto* e = static_cast<PngErrors*>(png_get_error_ptr(png));
    if (e) {
        std::strncpy(e->message, msg ? msg : "PNG error", sizeof(e->message) - 1);
        e->message[sizeof(e->message) - 1] = 0;
    }
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

// Comparing n with the bytes left, rather than adding to pos, cannot overflow, and pos never
// passes size. A short read fails through png_error.
void PngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* s = static_cast<PngSource*>(png_get_io_ptr(png));
    if (n > s->size - s->pos) png_error(png, "PNG data is truncated");
    std::memcpy(out, s->data + s->pos, n);
    s->pos += n;
}

void PngWrite(png_structp png, png_bytep in, png_size_t n) {
    auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    v->insert(v->end(), in, in + n);
}

void PngFlush(png_structp) {}

}  // namespace

namespace {

// Decoding state lives in the caller's frame, so a longjmp never skips its destructors.
struct PngDecodeState {
    PngErrors errors;
    PngSource src;
    std::vector<png_bytep> rows;
    std::vector<ImageColor> pal;
};

// Everything that may end in a longjmp; only plain locals live in this frame.
bool PngDecodeInner(png_structp png, png_infop info, PngDecodeState& st, Image& im) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &st.src, PngRead);
    // libpng itself refuses a width or height above kMaxSide while png_read_info runs.
    png_set_user_limits(png, Image::kMaxSide, Image::kMaxSide);
    png_read_info(png, info);

    png_uint_32 w = 0, h = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colorType, &interlace, nullptr, nullptr);
    if (!ImageSizeAllowed(w, h, 8)) png_error(png, "picture size out of range");
    // Deflate packs at most about 1032 bytes into one: a picture the data cannot hold is refused
    // before any memory is taken for it. The raw rows are those of the stored depth (a blank
    // one-bit page packs far better than a colour picture of its size).
    const uint64_t bitsPerPixel = static_cast<uint64_t>(depth) * png_get_channels(png, info);
    // raw counts one filter byte per row. For example, 1000 x 1000 RGB at 8 bits gives (3000 + 1)
    // * 1000 = 3001000 bytes, so the data must be at least 2728 bytes long.
    uint64_t raw = ((static_cast<uint64_t>(w) * bitsPerPixel + 7) / 8 + 1) * h;
    if (raw / 1100 > st.src.size) png_error(png, "picture larger than its data");

    bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    int bpp = 0;
    // 16-bit samples are reduced to 8 bits for every colour type.
    if (depth == 16) png_set_strip_16(png);
    switch (colorType) {
        case PNG_COLOR_TYPE_PALETTE:
            if (trns) {
                // A palette with transparency is expanded to 32-bit blue, green, red, alpha.
                png_set_palette_to_rgb(png);
                png_set_tRNS_to_alpha(png);
                png_set_bgr(png);
                bpp = 32;
            } else {
                // 2-bit indices are unpacked to one byte each and stored at 8 bpp; 1, 4 and 8 bits
                // keep their depth.
                if (depth == 2) png_set_packing(png);
                bpp = depth == 2 ? 8 : depth;
                png_colorp p = nullptr;
                int n = 0;
                if (png_get_PLTE(png, info, &p, &n) && p)
                    for (int i = 0; i < n && i < 256; ++i)
                        st.pal.emplace_back(p[i].red, p[i].green, p[i].blue);
            }
            break;
        case PNG_COLOR_TYPE_GRAY:
            if (trns) {
                // Grey with a transparent key is expanded to 8 bits, given an alpha channel from
                // the key, copied into three channels and written as BGRA.
                png_set_expand_gray_1_2_4_to_8(png);
                png_set_tRNS_to_alpha(png);
                png_set_gray_to_rgb(png);
                png_set_bgr(png);
                bpp = 32;
            } else if (depth == 1 || depth == 4) {
                bpp = depth;  // PNG grey levels are the grey ramp
            } else {
                // 2-bit grey is widened to 8 bits, while 8-bit grey is kept as it is.
                if (depth == 2) png_set_expand_gray_1_2_4_to_8(png);
                bpp = 8;
            }
            break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            png_set_gray_to_rgb(png);
            png_set_bgr(png);
            bpp = 32;
            break;
        case PNG_COLOR_TYPE_RGB:
            png_set_bgr(png);
            if (trns) {
                png_set_tRNS_to_alpha(png);
                bpp = 32;
            } else {
                bpp = 24;
            }
            break;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            png_set_bgr(png);
            bpp = 32;
            break;
        default:
            png_error(png, "unsupported PNG colour type");
    }
    // For interlaced files, png_read_image runs every pass into the full rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // need is the packed row length for the chosen bpp; for example, a width of 10 at 4 bpp gives
    // 5 bytes. Any other length means the transforms produced a layout the picture cannot hold.
    size_t need = (static_cast<size_t>(w) * static_cast<size_t>(bpp) + 7) / 8;
    if (png_get_rowbytes(png, info) != need) png_error(png, "unexpected PNG row size");
    if (!im.Create(static_cast<int>(w), static_cast<int>(h), bpp)) png_error(png, "cannot hold the picture");
    if (bpp <= 8 && colorType == PNG_COLOR_TYPE_PALETTE) im.SetPalette(st.pal);
    st.rows.resize(h);
    // Row pointers point straight into the picture, so libpng decodes in place.
    for (png_uint_32 y = 0; y < h; ++y) st.rows[y] = im.GetBits(static_cast<int>(y));
    png_read_image(png, st.rows.data());
    png_read_end(png, nullptr);

    png_uint_32 xr = 0, yr = 0;
    int unit = 0;
    // Resolution is taken only when it is given per metre; any other unit is ignored.
    if (png_get_pHYs(png, info, &xr, &yr, &unit) && unit == PNG_RESOLUTION_METER) {
        im.SetXDpi(img::DpiFromPixelsPerMetre(xr));
        im.SetYDpi(img::DpiFromPixelsPerMetre(yr));
    }
    return true;
}

}  // namespace

bool Image::DecodePng(const uint8_t* data, size_t size) {
    PngDecodeState st{PngErrors(), PngSource{data, size, 0}, {}, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &st.errors, PngError, PngWarning);
    if (!png) return Fail("cannot start the PNG reader");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Fail("cannot start the PNG reader");
    }
    bool ok = PngDecodeInner(png, info, st, *this);
    // Destroying happens here, in the frame that no jump leaves.
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) return Fail(std::string("bad PNG data: ") + st.errors.message);
    return true;
}

namespace {

struct PngEncodeState {
    PngErrors errors;
    std::vector<uint8_t>* out;
    std::vector<png_bytep> rows;
    std::vector<png_color> plte;
    std::vector<png_byte> alpha;
};

bool PngEncodeInner(png_structp png, png_infop info, PngEncodeState& st, const Image& im) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, st.out, PngWrite, PngFlush);
    int bpp = im.GetBpp();
    int colorType;
    if (bpp <= 8) {
        // A grey-ramp picture is written as grey with no palette. Any other indexed picture gets a
        // palette.
        if (im.IsGrayRamp()) {
            colorType = PNG_COLOR_TYPE_GRAY;
        } else {
            colorType = PNG_COLOR_TYPE_PALETTE;
            bool anyAlpha = false;
            for (const auto& c : im.GetPalette()) {
                st.plte.push_back(png_color{c.r, c.g, c.b});
                st.alpha.push_back(c.a);
                anyAlpha |= c.a != 255;
            }
            // A tRNS chunk is written only when at least one entry is not fully opaque.
            if (!anyAlpha) st.alpha.clear();
        }
    } else {
        colorType = bpp == 32 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    }
    // Up to 8 bpp, the depth is the picture's own; 24 and 32 bpp are written at 8 bits per
    // channel.
    png_set_IHDR(png, info, static_cast<png_uint_32>(im.GetWidth()), static_cast<png_uint_32>(im.GetHeight()),
                 bpp <= 8 ? bpp : 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!st.plte.empty()) png_set_PLTE(png, info, st.plte.data(), static_cast<int>(st.plte.size()));
    if (!st.alpha.empty())
        png_set_tRNS(png, info, st.alpha.data(), static_cast<int>(st.alpha.size()), nullptr);
    // DPI is converted to pixels per metre; for example, 300 / 0.0254 = 11811.02, which rounds to
    // 11811.
    png_set_pHYs(png, info, static_cast<png_uint_32>(std::lround(im.GetXDpi() / 0.0254)),
                 static_cast<png_uint_32>(std::lround(im.GetYDpi() / 0.0254)), PNG_RESOLUTION_METER);
    png_write_info(png, info);
    // The picture is stored blue, green, red (and alpha), so libpng swaps the channels while
    // writing.
    if (bpp > 8) png_set_bgr(png);
    st.rows.resize(static_cast<size_t>(im.GetHeight()));
    // libpng only reads these rows, so casting away const does not change the picture.
    for (int y = 0; y < im.GetHeight(); ++y)
        st.rows[static_cast<size_t>(y)] = const_cast<png_bytep>(im.GetBits(y));
    png_write_image(png, st.rows.data());
    png_write_end(png, info);
    return true;
}

}  // namespace

bool Image::EncodePng(std::vector<uint8_t>& out) const {
    // PngWrite appends straight into out, so out is cleared on failure to leave no partial file
    // behind.
    PngEncodeState st{PngErrors(), &out, {}, {}, {}};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &st.errors, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        error_ = "cannot start the PNG writer";
        return false;
    }
    bool ok = PngEncodeInner(png, info, st, *this);
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        out.clear();
        error_ = std::string("PNG writing failed: ") + st.errors.message;
        return false;
    }
    return true;
}

}  // namespace vl

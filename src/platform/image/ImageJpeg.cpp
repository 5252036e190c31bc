// JPEG through libjpeg. Errors leave through longjmp from our error manager; a file that ends
// early (libjpeg would pad it with grey) counts as a failed load.
// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jerror.h>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "platform/image/Image.h"
#include "platform/image/ImageInternal.h"

namespace vl {

namespace {

// mgr must be the first member, because cinfo->err points at it and the handlers cast that pointer
// back to JpegErrors.
struct JpegErrors {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    // truncated is set by JpegEmit when libjpeg warns that the data ended early.
    bool truncated;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires error_exit never to return. This one formats the message into the buffer and
// jumps back to the setjmp in the inner function.
void JpegErrorExit(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->jump, 1);
}

// Negative levels are warnings: they are counted, and an early end of data is recorded. Trace
// messages (levels of 0 and above) are ignored.
void JpegEmit(j_common_ptr cinfo, int level) {
    auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
    if (level < 0) {
        if (cinfo->err->msg_code == JWRN_JPEG_EOF) e->truncated = true;
        cinfo->err->num_warnings++;
    }
}

// Nothing is printed; messages reach the caller only through message.
void JpegOutput(j_common_ptr) {}

void InitErrors(JpegErrors& e) {
    jpeg_std_error(&e.mgr);
    e.mgr.error_exit = JpegErrorExit;
    e.mgr.emit_message = JpegEmit;
    e.mgr.output_message = JpegOutput;
    e.truncated = false;
    e.message[0] = 0;
}

}  // namespace

namespace {

// Decoding state lives in the caller's frame, so a longjmp never skips its destructors.
struct JpegDecodeState {
    JpegErrors errors;
    std::vector<uint8_t> line;
    jpeg_progress_mgr progress;
};

// A progressive file may hold any number of scans, each costing a pass over the whole picture;
// real files have about ten. Many hundreds only serve to keep the reader busy.
constexpr int kMaxScans = 500;

// libjpeg calls this during decoding. Once the scan count passes kMaxScans, it fails through the
// same jump as any other error.
void JpegProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor) {
        auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (d->input_scan_number > kMaxScans) {
            auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
            std::snprintf(e->message, sizeof(e->message), "too many JPEG scans");
            std::longjmp(e->jump, 1);
        }
    }
}

// Lets checks of our own fail through the same path as libjpeg's errors, so they leave one message
// and one return.
void JpegFail(JpegErrors& e, const char* why) {
    std::snprintf(e.message, sizeof(e.message), "%s", why);
    std::longjmp(e.jump, 1);
}

// Everything that may end in a longjmp; only plain locals live in this frame.
bool JpegDecodeInner(jpeg_decompress_struct& cinfo, JpegDecodeState& st, const uint8_t* data, size_t size,
                     Image& im) {
    // setjmp returns nonzero when a jump lands here; the function then returns false, and the
    // caller destroys cinfo.
    if (setjmp(st.errors.jump)) return false;
    jpeg_create_decompress(&cinfo);
    st.progress.progress_monitor = JpegProgress;
    cinfo.progress = &st.progress;
    // jpeg_mem_src takes an unsigned long, so larger inputs are refused rather than cut short.
    if (size > 0xFFFFFFFFull) JpegFail(st.errors, "file too large");
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    if (!ImageSizeAllowed(cinfo.image_width, cinfo.image_height, 8))
        JpegFail(st.errors, "picture size out of range");
    // Every 8 x 8 block costs at least one bit of DC code: a picture the data cannot hold is
    // refused before any memory is taken for it.
    uint64_t blocks = (uint64_t(cinfo.image_width) + 7) / 8 * ((uint64_t(cinfo.image_height) + 7) / 8);
    if (blocks / 8 > size) JpegFail(st.errors, "picture larger than its data");
    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    bool gray = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    // CMYK and YCCK are decoded to CMYK and turned into RGB below. Grey stays grey, and every
    // other colour space is decoded as RGB.
    cinfo.out_color_space = gray ? JCS_GRAYSCALE : (cmyk ? JCS_CMYK : JCS_RGB);
    jpeg_start_decompress(&cinfo);
    int w = static_cast<int>(cinfo.output_width), h = static_cast<int>(cinfo.output_height);
    int comps = cinfo.output_components;
    // Component counts are checked before any row is written, because the copy loops below index
    // by exactly 1, 3 or 4 bytes per pixel.
    if ((gray && comps != 1) || (cmyk && comps != 4) || (!gray && !cmyk && comps != 3))
        JpegFail(st.errors, "unexpected JPEG components");
    if (!im.Create(w, h, gray ? 8 : 24)) JpegFail(st.errors, "cannot hold the picture");
    st.line.resize(static_cast<size_t>(w) * static_cast<size_t>(comps));
    // Files with an Adobe marker hold CMYK already inverted. Other files are flipped into that
    // same form, after which each channel is scaled by k: c 128 with k 255 gives red 128.
    bool inverted = cmyk && cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW row = st.line.data();
        // A truncation warning stops the loop; it is turned into a failure after the loop.
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1 || st.errors.truncated) break;
        uint8_t* d = im.GetBits(y);
        const uint8_t* l = st.line.data();
        if (gray) {
            std::memcpy(d, l, static_cast<size_t>(w));
        } else if (cmyk) {
            for (int x = 0; x < w; ++x) {
                const uint8_t* s = l + static_cast<size_t>(x) * 4;
                int c = s[0], m = s[1], yy = s[2], k = s[3];
                if (!inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    yy = 255 - yy;
                    k = 255 - k;
                }
                d[x * 3 + 2] = static_cast<uint8_t>(c * k / 255);
                d[x * 3 + 1] = static_cast<uint8_t>(m * k / 255);
                d[x * 3 + 0] = static_cast<uint8_t>(yy * k / 255);
            }
        } else {
            for (int x = 0; x < w; ++x) {
                // libjpeg gives RGB, while the picture is stored blue, green, red.
                d[x * 3 + 0] = l[static_cast<size_t>(x) * 3 + 2];
                d[x * 3 + 1] = l[static_cast<size_t>(x) * 3 + 1];
                d[x * 3 + 2] = l[static_cast<size_t>(x) * 3 + 0];
            }
        }
    }
    // A partly decoded picture counts as a failed load.
    if (st.errors.truncated || cinfo.output_scanline < cinfo.output_height)
        JpegFail(st.errors, "JPEG data is truncated");
    // A unit of 1 is dots per inch and 2 is dots per centimetre; for example, 118 per cm gives 118
    // * 2.54 + 0.5 = 300.
    if (cinfo.density_unit == 1 && cinfo.X_density > 0 && cinfo.Y_density > 0) {
        im.SetXDpi(cinfo.X_density);
        im.SetYDpi(cinfo.Y_density);
    } else if (cinfo.density_unit == 2 && cinfo.X_density > 0 && cinfo.Y_density > 0) {
        im.SetXDpi(static_cast<int>(cinfo.X_density * 2.54 + 0.5));
        im.SetYDpi(static_cast<int>(cinfo.Y_density * 2.54 + 0.5));
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

struct JpegEncodeState {
    JpegErrors errors;
    std::vector<uint8_t> line;
    // Allocated by jpeg_mem_dest; the caller releases it with free.
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
};

bool JpegEncodeInner(jpeg_compress_struct& cinfo, JpegEncodeState& st, const Image& src, int quality) {
    if (setjmp(st.errors.jump)) return false;
    bool gray = src.GetBpp() == 8;
    int w = src.GetWidth();
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &st.buffer, &st.length);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(src.GetHeight());
    cinfo.input_components = gray ? 1 : 3;
    cinfo.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.write_JFIF_header = TRUE;
    cinfo.density_unit = 1;
    // Density fields are 16-bit, so DPI is clamped to 1..65535.
    cinfo.X_density = static_cast<UINT16>(std::clamp(src.GetXDpi(), 1, 65535));
    cinfo.Y_density = static_cast<UINT16>(std::clamp(src.GetYDpi(), 1, 65535));
    jpeg_start_compress(&cinfo, TRUE);
    st.line.resize(static_cast<size_t>(w) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint8_t* s = src.GetBits(static_cast<int>(cinfo.next_scanline));
        JSAMPROW row;
        if (gray) {
            // Grey rows are passed straight from the picture; libpng only reads them.
            row = const_cast<JSAMPROW>(s);
        } else {
            uint8_t* l = st.line.data();
            for (int x = 0; x < w; ++x) {
                // Stored blue, green, red is reordered into the RGB that libjpeg expects.
                l[x * 3 + 0] = s[x * 3 + 2];
                l[x * 3 + 1] = s[x * 3 + 1];
                l[x * 3 + 2] = s[x * 3 + 0];
            }
            row = l;
        }
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

}  // namespace

bool Image::DecodeJpeg(const uint8_t* data, size_t size) {
    JpegDecodeState st;
    jpeg_decompress_struct cinfo;
    // cinfo is zeroed, then destroyed here, outside the frame a longjmp may leave.
    std::memset(&cinfo, 0, sizeof(cinfo));
    InitErrors(st.errors);
    cinfo.err = &st.errors.mgr;
    bool ok = JpegDecodeInner(cinfo, st, data, size, *this);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) return Fail(std::string("bad JPEG data: ") + st.errors.message);
    return true;
}

bool Image::EncodeJpeg(std::vector<uint8_t>& out, int quality) const {
    // Grey pictures go out as grey (8 bits), all others as 24-bit colour.
    Image src(*this);
    // The conversion runs on a copy, so this picture stays as it is. Indexed grey becomes 8-bit
    // grey, 32 bpp has its alpha flattened, and everything else goes to 24 bpp.
    bool ok = src.bpp_ <= 8 && src.IsGrayScale() ? src.GrayScale()
              : src.bpp_ == 32                   ? src.FlattenAlpha()
                                                 : src.IncreaseBpp(24);
    if (!ok) {
        error_ = src.error_;
        return false;
    }
    JpegEncodeState st;
    jpeg_compress_struct cinfo;
    std::memset(&cinfo, 0, sizeof(cinfo));
    InitErrors(st.errors);
    cinfo.err = &st.errors.mgr;
    ok = JpegEncodeInner(cinfo, st, src, quality);
    jpeg_destroy_compress(&cinfo);
    // The libjpeg buffer is copied out only on success, but is freed in every case.
    if (ok) out.assign(st.buffer, st.buffer + st.length);
    std::free(st.buffer);
    if (!ok) {
        out.clear();
        error_ = std::string("JPEG writing failed: ") + st.errors.message;
    }
    return ok;
}

}  // namespace vl

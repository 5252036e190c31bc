// vl::Image: storage, pixel access, depth changes, geometry, colour operations and the
// file front door. The codecs live in ImageBmp.cpp, ImagePng.cpp, ImageJpeg.cpp, ImageTiff.cpp.
#include "platform/image/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/Files.h"
#include "platform/image/ImageInternal.h"

namespace vl {

namespace img {

// Rows are padded to whole 32-bit words, computed in 64 bits. Width 3 at 24 bpp is 72 bits, and
// (72 + 31) / 32 * 4 = 12 bytes; width 10 at 1 bpp takes 4 bytes.
size_t RowBytesFor(int width, int bpp) {
    return static_cast<size_t>((static_cast<uint64_t>(width) * static_cast<uint64_t>(bpp) + 31) / 32 * 4);
}

// Weights 0.299, 0.587 and 0.114 in thousandths, with 500 added to round to nearest. Pure white
// gives (255000 + 500) / 1000 = 255.
uint8_t Luma(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint8_t>((299 * r + 587 * g + 114 * b + 500) / 1000);
}

// Rounds halves up: 127.5 becomes 128.
uint8_t Clamp255(double v) {
    if (!(v > 0)) return 0;  // NaN included
    if (v >= 255) return 255;
    return static_cast<uint8_t>(v + 0.5);
}

// One inch is 0.0254 m, so 3780 pixels per metre gives 96.01, rounded to 96. Values under 1 dpi,
// NaN, or above a million fall back to 96.
int DpiFromPixelsPerMetre(double ppm) {
    double d = ppm * 0.0254;
    if (!(d >= 1) || d > 1e6) return 96;
    return static_cast<int>(std::lround(d));
}

}  // namespace img

using img::Clamp255;
using img::Luma;
using img::RowBytesFor;

// Checks the depth first, then each side, then the pixel count, and finally the padded byte total.
// Every product is taken in 64 bits, so huge sides cannot wrap before the limits are compared.
bool ImageSizeAllowed(int64_t width, int64_t height, int bpp) {
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    if (width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide) return false;
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > Image::kMaxPixels) return false;
    return static_cast<uint64_t>(img::RowBytesFor(static_cast<int>(width), bpp)) *
               static_cast<uint64_t>(height) <=
           Image::kMaxBytes;
}

Image::Image(Image&& o) noexcept {
    *this = std::move(o);
}

// The source is left as an empty picture at 96 dpi and is then marked changed; the content stamp
// travels with the pixels.
Image& Image::operator=(Image&& o) noexcept {
    if (this == &o) return *this;
    width_ = std::exchange(o.width_, 0);
    height_ = std::exchange(o.height_, 0);
    bpp_ = std::exchange(o.bpp_, 0);
    rowBytes_ = std::exchange(o.rowBytes_, 0);
    xDpi_ = std::exchange(o.xDpi_, 96);
    yDpi_ = std::exchange(o.yDpi_, 96);
    pixels_ = std::move(o.pixels_);
    palette_ = std::move(o.palette_);
    error_ = std::move(o.error_);
    stamp_ = o.stamp_;
    o.pixels_.clear();
    o.palette_.clear();
    o.Changed();
    return *this;
}

// Earlier contents are dropped first, so a failed Create leaves an empty picture with error_ set.
// New pixels are zero, and paletted depths start on the grey ramp, so index 0 is black.
bool Image::Create(int width, int height, int bpp) {
    Changed();
    Destroy();
    if (!ImageSizeAllowed(width, height, bpp)) return Fail("bad picture size or depth");
    rowBytes_ = RowBytesFor(width, bpp);
    try {
        pixels_.assign(rowBytes_ * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        pixels_.clear();
        rowBytes_ = 0;
        return Fail("out of memory");
    }
    width_ = width;
    height_ = height;
    bpp_ = bpp;
    if (bpp <= 8) SetGrayPalette();
    error_.clear();
    return true;
}

// shrink_to_fit hands the pixel memory back rather than keeping its capacity; error_ is left as it
// is.
void Image::Destroy() {
    Changed();
    width_ = height_ = bpp_ = 0;
    rowBytes_ = 0;
    xDpi_ = yDpi_ = 96;
    pixels_.clear();
    pixels_.shrink_to_fit();
    palette_.clear();
}

// Stamps are handed out lazily from one process-wide counter that starts at 1, so 0 in stamp_
// means none is assigned yet. A losing compare-exchange loads the winner's number into s, which is
// then returned.
uint64_t Image::ContentStamp() const {
    static std::atomic<uint64_t> next{0};
    uint64_t s = stamp_.value.load(std::memory_order_relaxed);
    if (s != 0) return s;
    const uint64_t fresh = next.fetch_add(1, std::memory_order_relaxed) + 1;
    // Two readers naming the same contents at once agree on the first number stored.
    if (stamp_.value.compare_exchange_strong(s, fresh, std::memory_order_relaxed)) return fresh;
    return s;
}

bool Image::Fail(const std::string& why) {
    error_ = why;
    return false;
}

// Handing out a writable row counts as a change even if the row is only read; the const overload
// below does not.
uint8_t* Image::GetBits(int y) {
    Changed();
    if (!IsValid() || y < 0 || y >= height_) return nullptr;
    return pixels_.data() + static_cast<size_t>(y) * rowBytes_;
}

const uint8_t* Image::GetBits(int y) const {
    if (!IsValid() || y < 0 || y >= height_) return nullptr;
    return pixels_.data() + static_cast<size_t>(y) * rowBytes_;
}

// Resolutions below 1 are raised to 1.
void Image::SetXDpi(int dpi) {
    Changed();
    xDpi_ = std::max(1, dpi);
}
void Image::SetYDpi(int dpi) {
    Changed();
    yDpi_ = std::max(1, dpi);
}

// ---- Palette --------------------------------------------------------------------------------

ImageColor Image::GetPaletteColor(int index) const {
    // An index out of range reads as a default colour.
    if (index < 0 || index >= GetPaletteSize()) return ImageColor();
    return palette_[static_cast<size_t>(index)];
}

bool Image::SetPaletteColor(int index, ImageColor c) {
    Changed();
    if (index < 0 || index >= GetPaletteSize()) return false;
    palette_[static_cast<size_t>(index)] = c;
    return true;
}

// The palette is always padded to 2^bpp entries with default colours: three colours on a 4 bpp
// picture give 16 entries. More colours than entries, or a picture over 8 bpp, returns false.
bool Image::SetPalette(const std::vector<ImageColor>& colors) {
    Changed();
    if (!IsValid() || bpp_ > 8) return false;
    size_t n = size_t(1) << bpp_;
    if (colors.size() > n) return false;
    palette_ = colors;
    palette_.resize(n, ImageColor());
    return true;
}

// Spreads 2^bpp levels evenly from 0 to 255: 1 bpp gives 0 and 255, 4 bpp steps of 17, and 8 bpp
// every value.
void Image::SetGrayPalette() {
    Changed();
    if (bpp_ > 8 || bpp_ == 0) {
        palette_.clear();
        return;
    }
    int n = 1 << bpp_;
    palette_.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto v = static_cast<uint8_t>(i * 255 / (n - 1));
        palette_[static_cast<size_t>(i)] = ImageColor(v, v, v);
    }
}

// Only the palette is checked, including entries no pixel uses; true-colour pictures answer false
// whatever their pixels are.
bool Image::IsGrayScale() const {
    if (!IsValid() || bpp_ > 8) return false;
    for (const auto& c : palette_)
        if (c.r != c.g || c.g != c.b) return false;
    return true;
}

// Stricter than IsGrayScale: the palette must be exactly the ramp SetGrayPalette builds, so an
// index is a grey level scaled to 0..255.
bool Image::IsGrayRamp() const {
    if (!IsValid() || bpp_ > 8) return false;
    int n = 1 << bpp_;
    if (GetPaletteSize() != n) return false;
    for (int i = 0; i < n; ++i) {
        auto v = static_cast<uint8_t>(i * 255 / (n - 1));
        const auto& c = palette_[static_cast<size_t>(i)];
        if (c.r != v || c.g != v || c.b != v) return false;
    }
    return true;
}

int Image::NearestIndex(ImageColor c) const {
    int n = GetPaletteSize();
    if (n == 0) return 0;
    // On the ramp, the nearest entry follows from the luma. For 4 bpp, luma 128 gives (128 * 15 +
    // 127) / 255 = 8, the level 136.
    if (IsGrayRamp()) {
        int g = Luma(c.r, c.g, c.b);
        return (g * (n - 1) + 127) / 255;
    }
    // Otherwise it takes the squared RGB distance over all entries; ties keep the lower index, and
    // an exact match ends the search.
    int best = 0;
    long bestD = -1;
    for (int i = 0; i < n; ++i) {
        const auto& p = palette_[static_cast<size_t>(i)];
        long dr = long(p.r) - c.r, dg = long(p.g) - c.g, db = long(p.b) - c.b;
        long d = dr * dr + dg * dg + db * db;
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = i;
            if (d == 0) break;
        }
    }
    return best;
}

// ---- Pixels ---------------------------------------------------------------------------------

uint8_t Image::GetPixelIndex(int x, int y) const {
    // Outside the picture reads as index 0.
    if (!IsInside(x, y)) return 0;
    const uint8_t* row = pixels_.data() + static_cast<size_t>(y) * rowBytes_;
    switch (bpp_) {
        // 1 bpp packs the leftmost pixel into the high bit, so x = 10 is bit 5 of byte 1; 4 bpp
        // keeps even x in the high nibble.
        case 1:
            return (row[x >> 3] >> (7 - (x & 7))) & 1;
        case 4:
            return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
        case 8:
            return row[x];
        default:
            return 0;
    }
}

// Only the low bit (1 bpp) or low nibble (4 bpp) of index is stored, and the masks keep
// neighbouring pixels that share the byte.
bool Image::SetPixelIndex(int x, int y, uint8_t index) {
    Changed();
    if (!IsInside(x, y) || bpp_ > 8) return false;
    uint8_t* row = pixels_.data() + static_cast<size_t>(y) * rowBytes_;
    switch (bpp_) {
        case 1: {
            uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
            if (index & 1)
                row[x >> 3] |= bit;
            else
                row[x >> 3] &= static_cast<uint8_t>(~bit);
            break;
        }
        case 4:
            if (x & 1)
                row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & 0xF0) | (index & 0x0F));
            else
                row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & 0x0F) | ((index & 0x0F) << 4));
            break;
        default:
            row[x] = index;
            break;
    }
    return true;
}

// True-colour pixels are stored blue, green, red, with alpha at 32 bpp; 24 bpp pixels read as
// opaque.
ImageColor Image::GetPixelColor(int x, int y) const {
    if (!IsInside(x, y)) return ImageColor();
    if (bpp_ <= 8) return palette_[GetPixelIndex(x, y)];
    const uint8_t* p =
        pixels_.data() + static_cast<size_t>(y) * rowBytes_ + static_cast<size_t>(x) * (bpp_ / 8);
    return ImageColor(p[2], p[1], p[0], bpp_ == 32 ? p[3] : 255);
}

bool Image::SetPixelColor(int x, int y, ImageColor c) {
    Changed();
    if (!IsInside(x, y)) return false;
    // Paletted pictures take the nearest palette entry, so the colour read back may differ from c.
    if (bpp_ <= 8) return SetPixelIndex(x, y, static_cast<uint8_t>(NearestIndex(c)));
    uint8_t* p = pixels_.data() + static_cast<size_t>(y) * rowBytes_ + static_cast<size_t>(x) * (bpp_ / 8);
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
    if (bpp_ == 32) p[3] = c.a;
    return true;
}

uint8_t Image::GetPixelGray(int x, int y) const {
    ImageColor c = GetPixelColor(x, y);
    return Luma(c.r, c.g, c.b);
}

// ---- Alpha ----------------------------------------------------------------------------------

bool Image::FlattenAlpha(ImageColor bg) {
    // Only 32 bpp pictures change. Each channel is blended over bg with rounding: at a = 128,
    // channel 255 over black gives (32640 + 127) / 255 = 128. The result is built apart and moved
    // in, so a failed Create leaves the pixels as they were.
    Changed();
    if (!IsValid()) return false;
    if (bpp_ != 32) return true;
    Image out;
    if (!out.Create(width_, height_, 24)) return Fail(out.error_);
    for (int y = 0; y < height_; ++y) {
        const uint8_t* s = GetBits(y);
        uint8_t* d = out.GetBits(y);
        for (int x = 0; x < width_; ++x, s += 4, d += 3) {
            int a = s[3];
            d[0] = static_cast<uint8_t>((s[0] * a + bg.b * (255 - a) + 127) / 255);
            d[1] = static_cast<uint8_t>((s[1] * a + bg.g * (255 - a) + 127) / 255);
            d[2] = static_cast<uint8_t>((s[2] * a + bg.r * (255 - a) + 127) / 255);
        }
    }
    out.xDpi_ = xDpi_;
    out.yDpi_ = yDpi_;
    *this = std::move(out);
    return true;
}

// Raising the depth first gives every pixel an alpha byte, which the loop then overwrites, 4 bytes
// per pixel.
bool Image::SetAlpha(uint8_t alpha) {
    Changed();
    if (!IsValid() || !IncreaseBpp(32)) return false;
    for (int y = 0; y < height_; ++y) {
        uint8_t* p = GetBits(y);
        for (int x = 0; x < width_; ++x) p[x * 4 + 3] = alpha;
    }
    return true;
}

// ---- Files ----------------------------------------------------------------------------------

ImageFormat Image::DetectFormat(const uint8_t* d, size_t n) {
    // The leading signature bytes decide, and a buffer too short for a signature matches nothing.
    if (!d) return ImageFormat::Unknown;
    if (n >= 2 && d[0] == 'B' && d[1] == 'M') return ImageFormat::Bmp;
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (n >= 8 && std::memcmp(d, png, 8) == 0) return ImageFormat::Png;
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return ImageFormat::Jpeg;
    if (n >= 4 && ((d[0] == 'I' && d[1] == 'I' && d[2] == 42 && d[3] == 0) ||
                   (d[0] == 'M' && d[1] == 'M' && d[2] == 0 && d[3] == 42)))
        return ImageFormat::Tiff;
    return ImageFormat::Unknown;
}

// The dot must follow the last '/', so "a.b/file" has no extension. Matching ignores case, so
// "PHOTO.JPG" gives Jpeg.
ImageFormat Image::FormatFromExtension(const std::string& path) {
    auto dot = path.find_last_of('.');
    auto slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return ImageFormat::Unknown;
    std::string ext = path.substr(dot + 1);
    for (auto& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (ext == "bmp" || ext == "dib") return ImageFormat::Bmp;
    if (ext == "png") return ImageFormat::Png;
    if (ext == "jpg" || ext == "jpeg" || ext == "jpe") return ImageFormat::Jpeg;
    if (ext == "tif" || ext == "tiff") return ImageFormat::Tiff;
    return ImageFormat::Unknown;
}

bool Image::Load(const std::string& path, ImageFormat format) {
    Changed();
    Destroy();
    // A file larger than 1 GiB cannot hold a picture within the pixel limit in any sane form.
    auto bytes = ReadFileBytes(path, size_t(1) << 30);
    if (!bytes) return Fail("cannot read the file");
    return Decode(bytes->data(), bytes->size(), format);
}

// A format given by the caller overrides the detected one. On any failure the picture is emptied
// and error_ keeps the codec's reason, or a generic one if the codec set none; a bad_alloc in a
// codec becomes "out of memory".
bool Image::Decode(const uint8_t* data, size_t size, ImageFormat format) {
    Changed();
    Destroy();
    error_.clear();
    if (!data || size == 0) return Fail("no data");
    ImageFormat found = DetectFormat(data, size);
    if (format == ImageFormat::Unknown) format = found;
    bool ok = false;
    try {
        switch (format) {
            case ImageFormat::Bmp:
                ok = DecodeBmp(data, size);
                break;
            case ImageFormat::Png:
                ok = DecodePng(data, size);
                break;
            case ImageFormat::Jpeg:
                ok = DecodeJpeg(data, size);
                break;
            case ImageFormat::Tiff:
                ok = DecodeTiff(data, size);
                break;
            default:
                ok = Fail("unknown picture format");
                break;
        }
    } catch (const std::bad_alloc&) {
        ok = Fail("out of memory");
    }
    if (!ok) {
        std::string why = error_.empty() ? std::string("cannot decode the picture") : error_;
        Destroy();
        error_ = why;
        return false;
    }
    return true;
}

// error_ can be set here on a const picture. out is cleared first, and again if memory runs out.
bool Image::Encode(std::vector<uint8_t>& out, ImageFormat format, int quality) const {
    out.clear();
    if (!IsValid()) {
        error_ = "empty picture";
        return false;
    }
    try {
        switch (format) {
            case ImageFormat::Bmp:
                return EncodeBmp(out);
            case ImageFormat::Png:
                return EncodePng(out);
            case ImageFormat::Jpeg:
                return EncodeJpeg(out, std::clamp(quality, 1, 100));
            case ImageFormat::Tiff:
                return EncodeTiff(out);
            default:
                error_ = "unknown picture format";
                return false;
        }
    } catch (const std::bad_alloc&) {
        out.clear();
        error_ = "out of memory";
        return false;
    }
}

bool Image::Save(const std::string& path, ImageFormat format, int quality) const {
    // With no format given, the extension chooses; an unknown extension makes Encode fail, and
    // nothing is written.
    if (format == ImageFormat::Unknown) format = FormatFromExtension(path);
    std::vector<uint8_t> bytes;
    if (!Encode(bytes, format, quality)) return false;
    if (!WriteFileAtomic(path, bytes)) {
        error_ = "cannot write the file";
        return false;
    }
    return true;
}

// ---- Geometry -------------------------------------------------------------------------------

namespace {

// Copies pixel (sx, sy) of src to (dx, dy) of dst; both have the same depth.
inline void CopyPixel(const Image& src, int sx, int sy, Image& dst, int dx, int dy) {
    // At 8 bpp or less it goes through the index accessors, which handle packed bits; otherwise it
    // copies bpp/8 bytes directly. dst.GetBits marks dst changed.
    int bpp = src.GetBpp();
    if (bpp <= 8) {
        dst.SetPixelIndex(dx, dy, src.GetPixelIndex(sx, sy));
        return;
    }
    int n = bpp / 8;
    std::memcpy(dst.GetBits(dy) + static_cast<size_t>(dx) * n, src.GetBits(sy) + static_cast<size_t>(sx) * n,
                static_cast<size_t>(n));
}

}  // namespace

// right and bottom are exclusive and clipped to the picture, and negative left and top become 0.
// On a 16 x 16 picture, (-5, 0, 20, 10) keeps columns 0..15 of rows 0..9. With dst, the result
// goes there and this picture is untouched.
bool Image::Crop(int left, int top, int right, int bottom, Image* dst) {
    if (!dst) Changed();
    if (!IsValid()) return Fail("empty picture");
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_);
    bottom = std::min(bottom, height_);
    if (right <= left || bottom <= top) return Fail("crop rectangle outside the picture");
    Image out;
    if (!out.Create(right - left, bottom - top, bpp_)) return Fail(out.error_);
    out.palette_ = palette_;
    out.xDpi_ = xDpi_;
    out.yDpi_ = yDpi_;
    for (int y = top; y < bottom; ++y) {
        // Whole bytes per pixel allow copying a row at once; at 1 or 4 bpp a left edge may fall
        // inside a byte, so pixels move one by one.
        if (bpp_ >= 8) {
            size_t n = static_cast<size_t>(bpp_ / 8);
            // Read through const: a cut into dst leaves this picture (and its stamp) as it is.
            std::memcpy(out.GetBits(y - top), std::as_const(*this).GetBits(y) + static_cast<size_t>(left) * n,
                        static_cast<size_t>(right - left) * n);
        } else {
            for (int x = left; x < right; ++x) out.SetPixelIndex(x - left, y - top, GetPixelIndex(x, y));
        }
    }
    if (dst)
        *dst = std::move(out);
    else
        *this = std::move(out);
    return true;
}

// Swaps row a with row b through a one-row buffer, walking in from both ends; the middle row of an
// odd height stays put.
bool Image::Flip() {
    Changed();
    if (!IsValid()) return false;
    std::vector<uint8_t> tmp(rowBytes_);
    for (int a = 0, b = height_ - 1; a < b; ++a, --b) {
        std::memcpy(tmp.data(), GetBits(a), rowBytes_);
        std::memcpy(GetBits(a), GetBits(b), rowBytes_);
        std::memcpy(GetBits(b), tmp.data(), rowBytes_);
    }
    return true;
}

bool Image::Mirror() {
    Changed();
    if (!IsValid()) return false;
    // Starts from a copy of this picture, then overwrites every pixel with its mirror.
    Image out(*this);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) CopyPixel(*this, x, y, out, width_ - 1 - x, y);
    *this = std::move(out);
    return true;
}

bool Image::RotateLeft() {
    Changed();
    if (!IsValid()) return false;
    Image out;
    if (!out.Create(height_, width_, bpp_)) return Fail(out.error_);
    out.palette_ = palette_;
    // The sides swap, so the horizontal and vertical resolutions swap too.
    out.xDpi_ = yDpi_;
    out.yDpi_ = xDpi_;
    // The top row becomes the left column, read from the bottom up.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) CopyPixel(*this, x, y, out, y, width_ - 1 - x);
    *this = std::move(out);
    return true;
}

bool Image::RotateRight() {
    Changed();
    if (!IsValid()) return false;
    Image out;
    if (!out.Create(height_, width_, bpp_)) return Fail(out.error_);
    out.palette_ = palette_;
    out.xDpi_ = yDpi_;
    out.yDpi_ = xDpi_;
    // Pixel (x, y) lands at column height - 1 - y, row x, so the top-left pixel becomes the
    // top-right.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) CopyPixel(*this, x, y, out, height_ - 1 - y, x);
    *this = std::move(out);
    return true;
}

namespace {

struct Tap {
    int index;
    float weight;
};

// For every destination position: the source positions and weights along one axis.
std::vector<std::vector<Tap>> AxisTaps(int srcLen, int dstLen, bool box) {
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(dstLen));
    double scale = static_cast<double>(srcLen) / dstLen;
    for (int d = 0; d < dstLen; ++d) {
        auto& t = taps[static_cast<size_t>(d)];
        // The box filter is used only when shrinking: each destination pixel covers [d * scale, (d
        // + 1) * scale) of the source, weighted by overlap and normalised. For 5 to 2 pixels,
        // scale is 2.5, and d = 0 takes sources 0, 1 and 2 with weights 1, 1 and 0.5 over 2.5,
        // that is 0.4, 0.4 and 0.2.
        if (box && scale > 1.0) {
            double a = d * scale, b = (d + 1) * scale;
            int i0 = static_cast<int>(std::floor(a));
            int i1 = std::min(srcLen - 1, static_cast<int>(std::ceil(b)) - 1);
            double total = 0;
            for (int i = i0; i <= i1; ++i) {
                double w = std::min<double>(b, i + 1) - std::max<double>(a, i);
                if (w > 0) {
                    t.push_back({i, static_cast<float>(w)});
                    total += w;
                }
            }
            for (auto& tap : t) tap.weight = static_cast<float>(tap.weight / total);
        } else {
            // Otherwise it interpolates linearly between the two source pixels around the
            // destination centre, with centres aligned. For 2 to 4 pixels, d = 1 gives s = 0.25,
            // so 0.75 on source 0 and 0.25 on source 1; d = 0 gives -0.25, clamped to a single tap
            // on 0.
            double s = (d + 0.5) * scale - 0.5;
            s = std::clamp(s, 0.0, static_cast<double>(srcLen - 1));
            int i0 = static_cast<int>(std::floor(s));
            int i1 = std::min(i0 + 1, srcLen - 1);
            float f = static_cast<float>(s - i0);
            t.push_back({i0, 1.0f - f});
            // A zero fraction, or the last source pixel, keeps a single tap.
            if (i1 != i0 && f > 0) t.push_back({i1, f});
        }
    }
    return taps;
}

}  // namespace

// A memory failure anywhere in ResampleImpl becomes "out of memory".
bool Image::Resample(int newWidth, int newHeight, ResampleMode mode, Image* dst) {
    try {
        return ResampleImpl(newWidth, newHeight, mode, dst);
    } catch (const std::bad_alloc&) {
        return Fail("out of memory");
    }
}

bool Image::ResampleImpl(int newWidth, int newHeight, ResampleMode mode, Image* dst) {
    if (!dst) Changed();
    if (!IsValid()) return Fail("empty picture");
    if (!ImageSizeAllowed(newWidth, newHeight, bpp_)) return Fail("bad picture size");
    // Works on a copy, so SpatialPrepare's depth change never touches this picture; that matters
    // when dst is given.
    Image src(*this);
    bool gray = src.bpp_ <= 8 && src.IsGrayScale();
    // Indices into a colour palette cannot be blended, so such pictures, like Nearest mode, take
    // the source pixel under each destination centre.
    if (mode == ResampleMode::Nearest || (src.bpp_ <= 8 && !gray)) {
        Image out;
        if (!out.Create(newWidth, newHeight, bpp_)) return Fail(out.error_);
        out.palette_ = palette_;
        out.xDpi_ = xDpi_;
        out.yDpi_ = yDpi_;
        for (int y = 0; y < newHeight; ++y) {
            // Centre sampling in integers: for 4 to 2 rows, (2y + 1) * 4 / 4 picks source rows 1
            // and 3.
            int sy = static_cast<int>((static_cast<int64_t>(y) * 2 + 1) * height_ / (2 * int64_t(newHeight)));
            for (int x = 0; x < newWidth; ++x) {
                int sx =
                    static_cast<int>((static_cast<int64_t>(x) * 2 + 1) * width_ / (2 * int64_t(newWidth)));
                CopyPixel(*this, sx, sy, out, x, y);
            }
        }
        if (dst)
            *dst = std::move(out);
        else
            *this = std::move(out);
        return true;
    }
    if (!src.SpatialPrepare()) return Fail(src.error_);
    // After SpatialPrepare the copy is 8 bpp grey, 24 bpp or 32 bpp; alpha is filtered along with
    // the colours.
    int ch = src.bpp_ == 8 ? 1 : src.bpp_ / 8;
    bool box = mode == ResampleMode::Box;
    auto tx = AxisTaps(width_, newWidth, box);
    auto ty = AxisTaps(height_, newHeight, box);
    // Horizontal pass into floats, then vertical.
    std::vector<float> mid(static_cast<size_t>(newWidth) * height_ * ch);
    for (int y = 0; y < height_; ++y) {
        const uint8_t* s = src.GetBits(y);
        float* m = mid.data() + static_cast<size_t>(y) * newWidth * ch;
        for (int x = 0; x < newWidth; ++x)
            for (int c = 0; c < ch; ++c) {
                float v = 0;
                for (const auto& t : tx[static_cast<size_t>(x)]) v += t.weight * s[t.index * ch + c];
                m[x * ch + c] = v;
            }
    }
    Image out;
    // The result takes the prepared depth, so a grey 1 or 4 bpp picture comes back as 8 bpp grey.
    if (!out.Create(newWidth, newHeight, src.bpp_)) return Fail(out.error_);
    out.palette_ = src.palette_;
    out.xDpi_ = xDpi_;
    out.yDpi_ = yDpi_;
    for (int y = 0; y < newHeight; ++y) {
        uint8_t* d = out.GetBits(y);
        for (int x = 0; x < newWidth; ++x)
            for (int c = 0; c < ch; ++c) {
                float v = 0;
                for (const auto& t : ty[static_cast<size_t>(y)])
                    v += t.weight * mid[(static_cast<size_t>(t.index) * newWidth + x) * ch + c];
                d[x * ch + c] = Clamp255(v);
            }
    }
    if (dst)
        *dst = std::move(out);
    else
        *this = std::move(out);
    return true;
}

// ---- Depth ----------------------------------------------------------------------------------

namespace {

// 216 colours, six levels of 51 per channel with red most significant (index r * 36 + g * 6 + b),
// padded to 256 with black.
std::vector<ImageColor> CubePalette() {
    std::vector<ImageColor> p;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) p.emplace_back(uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51));
    while (p.size() < 256) p.emplace_back(0, 0, 0);
    return p;
}

// Sixteen fixed colours for 4 bpp; DecreaseBpp matches pixels to them with NearestIndex.
std::vector<ImageColor> Vga16Palette() {
    static const uint8_t v[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                     {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                     {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                     {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    std::vector<ImageColor> p;
    for (auto& c : v) p.emplace_back(c[0], c[1], c[2]);
    return p;
}

}  // namespace

// Only raises the depth: a target at or below the current depth succeeds untouched. The new
// picture is built apart and moved in, keeping the resolution.
bool Image::IncreaseBpp(int bpp) {
    Changed();
    if (!IsValid()) return Fail("empty picture");
    if (bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return Fail("bad depth");
    if (bpp <= bpp_) return true;
    Image out;
    if (!out.Create(width_, height_, bpp)) return Fail(out.error_);
    out.xDpi_ = xDpi_;
    out.yDpi_ = yDpi_;
    if (bpp <= 8) {
        // 1 -> 4/8 or 4 -> 8: grey pictures become the grey ramp, others keep indices and palette.
        if (IsGrayScale()) {
            // Grey palettes are read by their red value and rescaled to the new ramp: from 1 to 8
            // bpp, white 255 gives (255 * 255 + 127) / 255 = 255.
            int n = (1 << bpp) - 1;
            for (int y = 0; y < height_; ++y)
                for (int x = 0; x < width_; ++x) {
                    int g = palette_[GetPixelIndex(x, y)].r;
                    out.SetPixelIndex(x, y, static_cast<uint8_t>((g * n + 127) / 255));
                }
        } else {
            // Entries beyond the old palette reset to the default colour, and indices carry over
            // unchanged.
            out.palette_.assign(out.palette_.size(), ImageColor());
            std::copy(palette_.begin(), palette_.end(), out.palette_.begin());
            for (int y = 0; y < height_; ++y)
                for (int x = 0; x < width_; ++x) out.SetPixelIndex(x, y, GetPixelIndex(x, y));
        }
    } else {
        // Paletted and true-colour sources alike go through GetPixelColor; going from 24 to 32 bpp
        // gives opaque alpha.
        for (int y = 0; y < height_; ++y) {
            uint8_t* d = out.GetBits(y);
            int n = bpp / 8;
            for (int x = 0; x < width_; ++x, d += n) {
                ImageColor c = GetPixelColor(x, y);
                d[0] = c.b;
                d[1] = c.g;
                d[2] = c.r;
                if (n == 4) d[3] = c.a;
            }
        }
    }
    *this = std::move(out);
    return true;
}

// Only lowers the depth, to 1, 4 or 8 bpp. A true-colour picture whose every pixel has equal
// channels counts as grey and goes to the grey ramp; alpha is dropped.
bool Image::DecreaseBpp(int bpp) {
    Changed();
    if (!IsValid()) return Fail("empty picture");
    if (bpp != 1 && bpp != 4 && bpp != 8) return Fail("bad depth");
    if (bpp >= bpp_) return true;
    bool gray = IsGrayScale();
    if (!gray && bpp_ > 8) {
        gray = true;
        // The scan stops at the first pixel whose channels differ.
        for (int y = 0; y < height_ && gray; ++y)
            for (int x = 0; x < width_; ++x) {
                ImageColor c = GetPixelColor(x, y);
                if (c.r != c.g || c.g != c.b) {
                    gray = false;
                    break;
                }
            }
    }
    Image out;
    if (!out.Create(width_, height_, bpp)) return Fail(out.error_);
    out.xDpi_ = xDpi_;
    out.yDpi_ = yDpi_;
    if (!gray && bpp == 8)
        out.palette_ = CubePalette();
    else if (!gray && bpp == 4)
        out.palette_ = Vga16Palette();
    // 1 bpp and grey pictures keep the grey ramp of Create.
    bool cube = !gray && bpp == 8;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            ImageColor c = GetPixelColor(x, y);
            int idx;
            // In the cube, each channel rounds to the nearest of its six levels: 200 gives (200 +
            // 25) / 51 = 4, the level 204. Otherwise NearestIndex goes by luma on the grey ramp
            // and by RGB distance on the 16-colour table.
            if (cube)
                idx = ((c.r + 25) / 51) * 36 + ((c.g + 25) / 51) * 6 + (c.b + 25) / 51;
            else
                idx = out.NearestIndex(c);
            out.SetPixelIndex(x, y, static_cast<uint8_t>(idx));
        }
    *this = std::move(out);
    return true;
}

// An 8 bpp grey ramp is already the result, and a grey 1 or 4 bpp picture only needs its levels
// spread to 8 bpp. Everything else is rebuilt from luma.
bool Image::GrayScale() {
    Changed();
    if (!IsValid()) return Fail("empty picture");
    if (bpp_ == 8 && IsGrayRamp()) return true;
    if (bpp_ < 8 && IsGrayScale()) return IncreaseBpp(8);
    Image out;
    if (!out.Create(width_, height_, 8)) return Fail(out.error_);
    out.xDpi_ = xDpi_;
    out.yDpi_ = yDpi_;
    for (int y = 0; y < height_; ++y) {
        uint8_t* d = out.GetBits(y);
        for (int x = 0; x < width_; ++x) {
            ImageColor c = GetPixelColor(x, y);
            int g = Luma(c.r, c.g, c.b);
            // Example: black at alpha 0 gives (0 + 65025 + 127) / 255 = 255, white.
            if (bpp_ == 32) g = (g * c.a + 255 * (255 - c.a) + 127) / 255;  // over white
            d[x] = static_cast<uint8_t>(g);
        }
    }
    *this = std::move(out);
    return true;
}

// Works on the grey version. Pixels at or above level become index 1, white on the 1 bpp ramp; the
// rest stay 0, black.
bool Image::Threshold(uint8_t level) {
    Changed();
    if (!GrayScale()) return false;
    Image out;
    if (!out.Create(width_, height_, 1)) return Fail(out.error_);
    out.xDpi_ = xDpi_;
    out.yDpi_ = yDpi_;
    for (int y = 0; y < height_; ++y) {
        const uint8_t* s = GetBits(y);
        for (int x = 0; x < width_; ++x)
            if (s[x] >= level) out.SetPixelIndex(x, y, 1);
    }
    *this = std::move(out);
    return true;
}

bool Image::Dither() {
    Changed();
    if (!GrayScale()) return false;
    Image out;
    if (!out.Create(width_, height_, 1)) return Fail(out.error_);
    out.xDpi_ = xDpi_;
    out.yDpi_ = yDpi_;
    // Floyd-Steinberg with two rows of error (in 1/16 units).
    std::vector<int> cur(static_cast<size_t>(width_) + 2, 0), next(static_cast<size_t>(width_) + 2, 0);
    // Error buffers carry two extra slots. Pixel x lives at x + 1, so x + 2 is its right neighbour
    // and next[x] is the pixel below-left, with no bounds checks at either edge.
    for (int y = 0; y < height_; ++y) {
        const uint8_t* s = GetBits(y);
        std::fill(next.begin(), next.end(), 0);
        for (int x = 0; x < width_; ++x) {
            // Errors are stored times 16 and divided on use; v may leave 0..255, which carries the
            // error forward.
            int v = s[x] + cur[static_cast<size_t>(x) + 1] / 16;
            int o = v >= 128 ? 255 : 0;
            if (o) out.SetPixelIndex(x, y, 1);
            int e = v - o;
            cur[static_cast<size_t>(x) + 2] += e * 7;
            next[static_cast<size_t>(x)] += e * 3;
            next[static_cast<size_t>(x) + 1] += e * 5;
            next[static_cast<size_t>(x) + 2] += e;
        }
        // The finished row's buffer becomes next and is zeroed at the start of the following row.
        std::swap(cur, next);
    }
    *this = std::move(out);
    return true;
}

// ---- Colour ---------------------------------------------------------------------------------

bool Image::ApplyTable(const uint8_t table[256]) {
    // Paletted pictures other than the grey ramp change only their palette. On an 8 bpp ramp,
    // indices are grey values and go through the table directly.
    Changed();
    if (!IsValid()) return Fail("empty picture");
    if (bpp_ <= 8 && !IsGrayRamp()) {
        for (auto& c : palette_) {
            c.r = table[c.r];
            c.g = table[c.g];
            c.b = table[c.b];
        }
        return true;
    }
    if (bpp_ == 8) {
        for (int y = 0; y < height_; ++y) {
            uint8_t* p = GetBits(y);
            for (int x = 0; x < width_; ++x) p[x] = table[p[x]];
        }
        return true;
    }
    if (bpp_ < 8) {
        // Grey ramp of 2 or 16 levels: map each level through the table onto the nearest level.
        int n = 1 << bpp_;
        uint8_t map[16];
        for (int i = 0; i < n; ++i) {
            // Example, Negative on 1 bpp: level 0 maps through table[0] = 255 to index 1, and
            // level 1 through table[255] = 0 to index 0.
            int g = table[i * 255 / (n - 1)];
            map[i] = static_cast<uint8_t>((g * (n - 1) + 127) / 255);
        }
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) SetPixelIndex(x, y, map[GetPixelIndex(x, y)]);
        return true;
    }
    // True colour maps blue, green and red, and alpha stays.
    int n = bpp_ / 8;
    for (int y = 0; y < height_; ++y) {
        uint8_t* p = GetBits(y);
        for (int x = 0; x < width_; ++x, p += n) {
            p[0] = table[p[0]];
            p[1] = table[p[1]];
            p[2] = table[p[2]];
        }
    }
    return true;
}

bool Image::Negative() {
    uint8_t t[256];
    for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(255 - i);
    return ApplyTable(t);
}

bool Image::Light(int brightness, int contrast) {
    brightness = std::clamp(brightness, -255, 255);
    contrast = std::clamp(contrast, -100, 100);
    uint8_t t[256];
    // Contrast scales around 128, then brightness shifts: contrast 50 takes 200 to 72 * 1.5 + 128
    // = 236.
    for (int i = 0; i < 256; ++i) t[i] = Clamp255((i - 128) * (100.0 + contrast) / 100.0 + 128 + brightness);
    return ApplyTable(t);
}

bool Image::Gamma(double gamma) {
    if (!(gamma > 0)) return Fail("bad gamma");
    uint8_t t[256];
    // The exponent is 1 / gamma: gamma 2 takes 64 to 255 * sqrt(64 / 255) = 127.7, rounded to 128.
    for (int i = 0; i < 256; ++i) t[i] = Clamp255(255.0 * std::pow(i / 255.0, 1.0 / gamma));
    return ApplyTable(t);
}

// Each channel moves away from the pixel's luma by the factor f. Saturation -100 gives f = 0,
// plain grey; 100 doubles the distance. Paletted pictures change their palette, and the grey ramp
// has nothing to saturate.
bool Image::Saturate(int saturation) {
    Changed();
    if (!IsValid()) return Fail("empty picture");
    saturation = std::clamp(saturation, -100, 100);
    double f = (100.0 + saturation) / 100.0;
    auto adjust = [f](uint8_t& r, uint8_t& g, uint8_t& b) {
        double l = Luma(r, g, b);
        r = Clamp255(l + (r - l) * f);
        g = Clamp255(l + (g - l) * f);
        b = Clamp255(l + (b - l) * f);
    };
    if (bpp_ <= 8) {
        if (IsGrayRamp()) return true;
        for (auto& c : palette_) adjust(c.r, c.g, c.b);
        return true;
    }
    int n = bpp_ / 8;
    for (int y = 0; y < height_; ++y) {
        uint8_t* p = GetBits(y);
        // Pixels are stored blue first, hence the reversed order.
        for (int x = 0; x < width_; ++x, p += n) adjust(p[2], p[1], p[0]);
    }
    return true;
}

// Spatial filters need channel values, not indices: grey paletted pictures become 8 bpp grey,
// colour-paletted ones 24 bpp, and true colour stays as it is.
bool Image::SpatialPrepare() {
    Changed();
    if (bpp_ == 8 && IsGrayRamp()) return true;
    if (bpp_ <= 8 && IsGrayScale()) return GrayScale();
    if (bpp_ <= 8) return IncreaseBpp(24);
    return true;
}

namespace {

// Separable convolution of the first `colour` channels of an interleaved picture.
void Convolve(uint8_t* data, size_t rowBytes, int w, int h, int ch, int colour, const std::vector<float>& k) {
    // half is the kernel's half width. tmp keeps the horizontal pass in floats, so rounding
    // happens once; edges repeat the outermost pixel. Channels beyond colour, such as alpha, are
    // left as they are.
    int half = static_cast<int>(k.size() / 2);
    std::vector<float> tmp(static_cast<size_t>(w) * h * colour);
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = data + static_cast<size_t>(y) * rowBytes;
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < colour; ++c) {
                float v = 0;
                for (int i = -half; i <= half; ++i) {
                    int sx = std::clamp(x + i, 0, w - 1);
                    v += k[static_cast<size_t>(i + half)] * s[sx * ch + c];
                }
                tmp[(static_cast<size_t>(y) * w + x) * colour + c] = v;
            }
    }
    for (int y = 0; y < h; ++y) {
        uint8_t* d = data + static_cast<size_t>(y) * rowBytes;
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < colour; ++c) {
                float v = 0;
                for (int i = -half; i <= half; ++i) {
                    int sy = std::clamp(y + i, 0, h - 1);
                    v += k[static_cast<size_t>(i + half)] *
                         tmp[(static_cast<size_t>(sy) * w + x) * colour + c];
                }
                d[x * ch + c] = Clamp255(v);
            }
    }
}

std::vector<float> GaussKernel(double sigma) {
    // Covers three sigmas on each side, with a minimum of one: sigma 1 gives 7 taps. The weights
    // are normalised to sum 1, so flat areas keep their value.
    int half = std::max(1, static_cast<int>(std::ceil(3.0 * sigma)));
    std::vector<float> k(static_cast<size_t>(2 * half + 1));
    double sum = 0;
    for (int i = -half; i <= half; ++i) {
        double v = std::exp(-(i * i) / (2.0 * sigma * sigma));
        k[static_cast<size_t>(i + half)] = static_cast<float>(v);
        sum += v;
    }
    for (auto& v : k) v = static_cast<float>(v / sum);
    return k;
}

// One running-sum box pass of half width r along a line of n values (stride apart), edges
// repeated; tmp holds n values.
void BoxLine(float* v, size_t stride, int n, int r, std::vector<float>& tmp) {
    // Values are copied to tmp first because v is overwritten as the window slides. Each step adds
    // the value entering on the right and drops the one leaving on the left: r = 1 over a, b, c
    // starts with a + a + b.
    for (int i = 0; i < n; ++i) tmp[static_cast<size_t>(i)] = v[static_cast<size_t>(i) * stride];
    auto at = [&](int i) { return tmp[static_cast<size_t>(std::clamp(i, 0, n - 1))]; };
    float sum = 0;
    for (int i = -r; i <= r; ++i) sum += at(i);
    float scale = 1.0f / static_cast<float>(2 * r + 1);
    for (int i = 0; i < n; ++i) {
        v[static_cast<size_t>(i) * stride] = sum * scale;
        sum += at(i + r + 1) - at(i - r);
    }
}

// Wide Gaussians as three box blurs per axis (sizes chosen so the variance matches): the time
// per pixel does not grow with the radius.
void BoxGauss(uint8_t* data, size_t rowBytes, int w, int h, int ch, int colour, double sigma) {
    const int n = 3;
    // Example, sigma 4: wIdeal = sqrt(65) = 8.06, floored to 8 and made odd, giving 7, and wu = 9.
    // mIdeal = (192 - 147 - 84 - 9) / -32 = 1.5, rounded to 2, so the radii are 3, 3 and 4.
    double wIdeal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
    int wl = static_cast<int>(std::floor(wIdeal));
    if (wl % 2 == 0) --wl;
    int wu = wl + 2;
    double mIdeal = (12.0 * sigma * sigma - n * wl * wl - 4.0 * n * wl - 3.0 * n) / (-4.0 * wl - 4.0);
    int m = static_cast<int>(std::lround(mIdeal));
    int radii[n];
    for (int i = 0; i < n; ++i) radii[i] = ((i < m ? wl : wu) - 1) / 2;
    std::vector<float> plane(static_cast<size_t>(w) * h), tmp(static_cast<size_t>(std::max(w, h)));
    // Each colour channel is copied to a float plane, blurred by the three passes along rows and
    // columns, then rounded back into the pixels.
    for (int c = 0; c < colour; ++c) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                plane[static_cast<size_t>(y) * w + x] =
                    data[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) * ch + c];
        for (int r : radii) {
            for (int y = 0; y < h; ++y) BoxLine(plane.data() + static_cast<size_t>(y) * w, 1, w, r, tmp);
            for (int x = 0; x < w; ++x) BoxLine(plane.data() + x, static_cast<size_t>(w), h, r, tmp);
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                data[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) * ch + c] =
                    Clamp255(plane[static_cast<size_t>(y) * w + x]);
    }
}

}  // namespace

// radius is used as sigma and capped at 1000. Up to 3 the exact kernel runs; above that, the box
// approximation. A zero, negative or NaN radius changes nothing.
bool Image::GaussianBlur(double radius) {
    Changed();
    if (!IsValid()) return Fail("empty picture");
    if (!(radius > 0)) return true;
    radius = std::min(radius, 1000.0);
    if (!SpatialPrepare()) return false;
    int ch = bpp_ == 8 ? 1 : bpp_ / 8;
    try {
        if (radius <= 3.0)
            Convolve(pixels_.data(), rowBytes_, width_, height_, ch, std::min(ch, 3), GaussKernel(radius));
        else
            BoxGauss(pixels_.data(), rowBytes_, width_, height_, ch, std::min(ch, 3), radius);
    } catch (const std::bad_alloc&) {
        return Fail("out of memory");  // the pixels are untouched: the passes write back last
    }
    return true;
}

// amount is clamped to 0..100, and 0 does nothing.
bool Image::Sharpen(int amount) {
    Changed();
    if (!IsValid()) return Fail("empty picture");
    amount = std::clamp(amount, 0, 100);
    if (amount == 0) return true;
    if (!SpatialPrepare()) return false;
    try {
        return SharpenImpl(amount);
    } catch (const std::bad_alloc&) {
        return Fail("out of memory");
    }
}

// Unsharp masking: the detail is the difference from a sigma-1 blur of a copy, added back scaled.
// At amount 50, f = 1, so 150 beside a blurred 120 becomes 180. Alpha is left untouched.
bool Image::SharpenImpl(int amount) {
    Changed();
    Image blurred(*this);
    int ch = bpp_ == 8 ? 1 : bpp_ / 8;
    int colour = std::min(ch, 3);
    Convolve(blurred.pixels_.data(), rowBytes_, width_, height_, ch, colour, GaussKernel(1.0));
    double f = amount / 50.0;  // 100 doubles the detail
    for (int y = 0; y < height_; ++y) {
        uint8_t* p = GetBits(y);
        const uint8_t* b = blurred.GetBits(y);
        for (int x = 0; x < width_; ++x)
            for (int c = 0; c < colour; ++c) {
                int i = x * ch + c;
                p[i] = Clamp255(p[i] + (p[i] - b[i]) * f);
            }
    }
    return true;
}

}  // namespace vl

// vl::Image: the raster picture behind image shapes, the image commands and the engraving scan.
//
// Memory layout (kept by every function of this class, loaders and savers included):
// - Rows are stored TOP-DOWN: row 0 is the top row of the picture, GetBits(y) is row y from the top.
//   The BMP reader and writer turn the file's bottom-up order around; nothing else ever sees it.
// - Every row takes GetRowBytes() = ((width x bpp + 31) / 32) x 4 bytes (4-byte aligned); the
//   padding bytes are kept at 0.
// - Bits per pixel is 1, 4, 8, 24 or 32.
//   1, 4, 8: palette indices (GetPaletteSize() = 2^bpp entries); for 1 and 4 bpp the leftmost
//            pixel sits in the most significant bits of its byte.
//   24:      B, G, R bytes per pixel.
//   32:      B, G, R, A bytes per pixel (A = 255 opaque, not premultiplied).
//   Painting code can wrap the rows as they stand: 32 bpp as QImage::Format_ARGB32, 24 bpp as
//   QImage::Format_BGR888, 8 bpp as Format_Indexed8 with the palette as colour table (bytesPerLine
//   = GetRowBytes()).
// - A grey picture is 8 bpp (or 1/4 bpp) with the grey palette (entry i = i x 255 / (2^bpp - 1)
//   on all three channels): there the index IS the intensity, so callers may read GetBits() as
//   intensity bytes. GrayScale() brings any picture to that form; operations keep it.
// - Resolution is kept in dots per inch (default 96) and written back by every saver.
//
// Loaders never trust the data: dimensions are checked against the bytes present (uncompressed
// data must be there in full, compressed data must be able to unpack to the picture) and
// against kMaxPixels and kMaxBytes before any memory is taken for the pixels, codec errors are caught and
// turn into a failed load (IsValid() false, GetLastError() says why); a failed load leaves an empty image.
// Save() writes a temporary file and renames it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "interfaces/Export.h"
#include "interfaces/WinTypes.h"

namespace vl {

enum class ImageFormat { Unknown = 0, Bmp, Png, Jpeg, Tiff };

// One colour with alpha (255 = opaque).
struct ImageColor {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr ImageColor() = default;
    constexpr ImageColor(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr ImageColor FromColorRef(COLORREF c) {
        return ImageColor(uint8_t(c & 0xFF), uint8_t((c >> 8) & 0xFF), uint8_t((c >> 16) & 0xFF));
    }
    constexpr COLORREF ToColorRef() const { return RGB(r, g, b); }
    friend constexpr bool operator==(const ImageColor&, const ImageColor&) = default;
};

// Resampling filters.
enum class ResampleMode {
    Nearest,   // nearest pixel (keeps palettes; used for 1/4/8 bpp pictures that are not grey)
    Bilinear,  // linear between the four nearest pixels
    Box,       // area average: the right choice for shrinking
};

class VL_EXPORT Image {
public:
    static constexpr uint64_t kMaxPixels = 1ull << 28;   // 268 million pixels
    static constexpr int kMaxSide = 1 << 16;             // width and height at most 65536
    static constexpr uint64_t kMaxBytes = 512ull << 20;  // pixel memory of one picture

    Image() = default;
    Image(int width, int height, int bpp) { Create(width, height, bpp); }
    Image(const Image&) = default;
    Image& operator=(const Image&) = default;
    Image(Image&&) noexcept;
    Image& operator=(Image&&) noexcept;
    ~Image() = default;

    // A new picture filled with zero bytes (black, or palette entry 0). 1/4/8 bpp get the grey
    // palette. False (and an empty image) for a bad depth or size.
    bool Create(int width, int height, int bpp);
    void Destroy();
    bool IsValid() const { return width_ > 0 && height_ > 0; }

    // A number naming the picture's present contents (size, depth, pixels, palette, resolution),
    // for caches of what is made from a picture: every non-const member gives the picture a new
    // number, never used before in the process, and a copy carries the number of its source until
    // either of them changes. Never 0. The rows handed out by the non-const GetBits are written
    // before the next ContentStamp (a write after it needs another non-const call to show).
    uint64_t ContentStamp() const;

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    int GetBpp() const { return bpp_; }
    size_t GetRowBytes() const { return rowBytes_; }
    size_t GetImageSize() const { return pixels_.size(); }  // rows x row bytes
    // Row y from the top (0 <= y < height); null when out of range.
    uint8_t* GetBits(int y = 0);
    const uint8_t* GetBits(int y = 0) const;

    // Resolution in dots per inch (never below 1; default 96).
    int GetXDpi() const { return xDpi_; }
    int GetYDpi() const { return yDpi_; }
    void SetXDpi(int dpi);
    void SetYDpi(int dpi);

    // Palette (1/4/8 bpp only; empty for 24/32).
    int GetPaletteSize() const { return static_cast<int>(palette_.size()); }
    ImageColor GetPaletteColor(int index) const;  // black when out of range
    bool SetPaletteColor(int index, ImageColor c);
    const std::vector<ImageColor>& GetPalette() const { return palette_; }
    // Sets the palette (at most 2^bpp entries; missing entries become black).
    bool SetPalette(const std::vector<ImageColor>& colors);
    void SetGrayPalette();
    // True when the picture holds only greys: a paletted picture whose palette entries all have
    // r == g == b. IsGrayRamp(): the palette is exactly the grey palette (index = intensity).
    bool IsGrayScale() const;
    bool IsGrayRamp() const;

    // Pixels, (x, y) with y counted from the top. Reads outside the picture give black / 0;
    // writes outside do nothing and return false.
    bool IsInside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    ImageColor GetPixelColor(int x, int y) const;
    // Paletted pictures take the nearest palette entry.
    bool SetPixelColor(int x, int y, ImageColor c);
    uint8_t GetPixelIndex(int x, int y) const;  // 0 for 24/32 bpp
    bool SetPixelIndex(int x, int y, uint8_t index);
    // Intensity (0.299 R + 0.587 G + 0.114 B, rounded).
    uint8_t GetPixelGray(int x, int y) const;

    // Alpha: 32-bit pictures carry it in their fourth byte.
    bool HasAlpha() const { return bpp_ == 32; }
    // Composites the picture over the background and drops to 24 bpp (no change below 32 bpp).
    bool FlattenAlpha(ImageColor background = ImageColor(255, 255, 255));
    // Sets every alpha byte (raises the picture to 32 bpp first).
    bool SetAlpha(uint8_t alpha);

    // ---- Files and memory -------------------------------------------------------------------
    // Format guessed from the first bytes (BMP "BM", PNG signature, JPEG FF D8, TIFF II*/MM*).
    static ImageFormat DetectFormat(const uint8_t* data, size_t size);
    // From the extension (.bmp, .png, .jpg/.jpeg, .tif/.tiff; any case); Unknown otherwise.
    static ImageFormat FormatFromExtension(const std::string& path);

    // Loads a file; with Unknown the format comes from the content. On failure the image is
    // empty and GetLastError() says why.
    bool Load(const std::string& path, ImageFormat format = ImageFormat::Unknown);
    bool Decode(const uint8_t* data, size_t size, ImageFormat format = ImageFormat::Unknown);
    bool Decode(const std::vector<uint8_t>& data, ImageFormat format = ImageFormat::Unknown) {
        return Decode(data.data(), data.size(), format);
    }
    // Saves through a temporary file and a rename. With Unknown the format comes from the
    // extension. quality: JPEG quality 1..100. The picture itself is never changed:
    //   BMP  keeps 1/4/8 (palette), 24 and 32 bpp;
    //   PNG  keeps every depth (grey ramps as grey, other palettes as palette, 32 bpp with alpha);
    //   JPEG writes grey pictures as grey, everything else as 24-bit colour (alpha dropped);
    //   TIFF keeps every depth (LZW compressed).
    bool Save(const std::string& path, ImageFormat format = ImageFormat::Unknown, int quality = 90) const;
    bool Encode(std::vector<uint8_t>& out, ImageFormat format, int quality = 90) const;
    const std::string& GetLastError() const { return error_; }

    // ---- Geometry ----------------------------------------------------------------------------
    // Keeps the part [left, right) x [top, bottom) clipped to the picture; false (unchanged)
    // when nothing of it lies inside. With dst the cut goes there and this picture is kept.
    bool Crop(int left, int top, int right, int bottom, Image* dst = nullptr);
    bool Resample(int newWidth, int newHeight, ResampleMode mode = ResampleMode::Bilinear,
                  Image* dst = nullptr);
    bool Flip();         // upside down
    bool Mirror();       // left to right
    bool RotateLeft();   // a quarter turn counterclockwise
    bool RotateRight();  // a quarter turn clockwise

    // ---- Depth -------------------------------------------------------------------------------
    // Raises the depth to 4, 8, 24 or 32 keeping the look; a deeper or equal picture is left as
    // it is (true). A 1/4-bit grey picture raised to 8 gets the grey palette (index = intensity).
    bool IncreaseBpp(int bpp);
    // Lowers the depth to 1, 4 or 8 (nearest palette colours: grey pictures keep grey; colour
    // pictures get a fixed 6x6x6 colour cube at 8 bpp, the 16 standard colours at 4 bpp,
    // black and white at 1). Equal or lower depth: unchanged (true).
    bool DecreaseBpp(int bpp);
    // Any depth to 8 bpp with the grey palette (intensity 0.299 R + 0.587 G + 0.114 B); a 32-bit
    // picture is first laid over white, so transparent parts come out white.
    bool GrayScale();
    // To 1 bpp black/white (grey palette: index 1 is white): intensity >= level is white.
    bool Threshold(uint8_t level = 128);
    // To 1 bpp black/white with Floyd-Steinberg error diffusion.
    bool Dither();

    // ---- Colour ------------------------------------------------------------------------------
    // Colour operations work on the palette of paletted pictures that are not grey ramps, and on
    // the pixels otherwise; a grey ramp stays a grey ramp. Alpha is never changed.
    bool Negative();
    // brightness -255..255 added; contrast -100..100 (0 neutral) stretches around 128:
    // v = (i - 128) x (100 + contrast) / 100 + 128 + brightness, clamped.
    bool Light(int brightness, int contrast = 0);
    // Applies a 256-entry lookup table to every colour channel (or grey value).
    bool ApplyTable(const uint8_t table[256]);
    // Saturation -100..100 (0 neutral, -100 grey).
    bool Saturate(int saturation);
    bool Gamma(double gamma);
    // Gaussian blur with standard deviation radius (in pixels; above 3 approximated by three box
    // blurs, so the time does not grow with the radius); edges repeat the border pixels. A
    // paletted colour picture is raised to 24 bpp first, a grey ramp stays 8-bit grey.
    bool GaussianBlur(double radius);
    // Unsharp sharpening: amount 0..100.
    bool Sharpen(int amount);

private:
    bool Fail(const std::string& why);
    // Every change of the contents calls this: the next ContentStamp gives a new number.
    void Changed() { stamp_.value.store(0, std::memory_order_relaxed); }
    bool DecodeBmp(const uint8_t* data, size_t size);
    bool DecodePng(const uint8_t* data, size_t size);
    bool DecodeJpeg(const uint8_t* data, size_t size);
    bool DecodeTiff(const uint8_t* data, size_t size);
    bool EncodeBmp(std::vector<uint8_t>& out) const;
    bool EncodePng(std::vector<uint8_t>& out) const;
    bool EncodeJpeg(std::vector<uint8_t>& out, int quality) const;
    bool EncodeTiff(std::vector<uint8_t>& out) const;
    bool SpatialPrepare();
    bool ResampleImpl(int newWidth, int newHeight, ResampleMode mode, Image* dst);
    bool SharpenImpl(int amount);  // brings a picture to 8-bit grey or 24/32 for filters
    int NearestIndex(ImageColor c) const;

    int width_ = 0;
    int height_ = 0;
    int bpp_ = 0;
    size_t rowBytes_ = 0;
    int xDpi_ = 96;
    int yDpi_ = 96;
    std::vector<uint8_t> pixels_;
    std::vector<ImageColor> palette_;
    mutable std::string error_;
    // The content stamp (0: not named since the last change); copies carry it.
    struct SStamp {
        std::atomic<uint64_t> value{0};
        SStamp() = default;
        SStamp(const SStamp& o) : value(o.value.load(std::memory_order_relaxed)) {}
        SStamp& operator=(const SStamp& o) {
            value.store(o.value.load(std::memory_order_relaxed), std::memory_order_relaxed);
            return *this;
        }
    };
    mutable SStamp stamp_;
};

// True when width x height at bpp fits the limits: sides, pixels and the pixel memory (used by
// every decoder before it takes memory for a picture).
VL_EXPORT bool ImageSizeAllowed(int64_t width, int64_t height, int bpp);

}  // namespace vl

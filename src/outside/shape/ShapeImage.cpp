/*
 * Places a picture on the page by four corners: top-left, top-right, bottom-right and bottom-left.
 * The shape owns a vl::Image, and its outline path is the polygon of the corners, rebuilt after
 * every change to them. Transforms move only the corners. Cropping cuts the pixels and moves the
 * corners to the edges of the kept pixels. Saving embeds the pixels as PNG, and reading decodes
 * them back.
 */
#include <algorithm>
#include <cmath>

#include "Shape.h"
#include "ShapeIO.h"
#include "platform/image/Image.h"

namespace {

// A frame edge whose cross part is at most this fraction of its length runs along a page axis.
constexpr double kAxisAlignedRatio = 1e-6;
// Rounding slack (in pixels) when a crop edge falls on a pixel edge: the pixel beside it is not
// taken in.
constexpr double kPixelEdgeSlack = 1e-9;

}  // namespace

CShapeImage::CShapeImage() {
    RebuildPath();
}

// The image is copied, not shared, because the destructor deletes image_.
CShapeImage::CShapeImage(const CShapeImage& other)
    : CShape(other), filename_(other.filename_), originalSize_(other.originalSize_) {
    std::copy(other.corners_, other.corners_ + 4, corners_);
    if (other.image_) image_ = new vl::Image(*other.image_);
}

CShapeImage::~CShapeImage() {
    delete image_;
}

ESHAPE_TYPE CShapeImage::GetShapeType() const {
    return SHAPE_TYPE_IMAGE;
}

CShape* CShapeImage::MakeClone() const {
    return new CShapeImage(*this);
}

BOOL CShapeImage::Copy(const CShape* from) {
    if (!from || from->GetShapeType() != SHAPE_TYPE_IMAGE) return FALSE;
    const CShapeImage* o = static_cast<const CShapeImage*>(from);
    if (o == this) return TRUE;
    CopyBase(*o);
    filename_ = o->filename_;
    originalSize_ = o->originalSize_;
    std::copy(o->corners_, o->corners_ + 4, corners_);
    delete image_;
    // The old image is freed before the copy is stored, and a source without an image leaves none.
    image_ = o->image_ ? new vl::Image(*o->image_) : nullptr;
    return TRUE;
}

BOOL CShapeImage::Hit(Point pixel, double zoom) const {
    // A zero, negative or NaN zoom never hits. Otherwise the scaled point hits inside the polygon
    // or within a 4*zoom band along its outline.
    if (!(zoom > 0.0)) return FALSE;
    PointF p(static_cast<float>(pixel.X * zoom), static_cast<float>(pixel.Y * zoom));
    if (path_.IsVisible(p)) return TRUE;
    return path_.IsOutlineVisible(p, static_cast<float>(4.0 * zoom));
}

BOOL CShapeImage::Contains(const PointF& point) const {
    return path_.IsVisible(point);
}

BOOL CShapeImage::IsClose() const {
    return TRUE;
}

BOOL CShapeImage::Close(double) {
    return TRUE;
}

void CShapeImage::RebuildPath() {
    path_.Reset();
    path_.AddPolygon(corners_, 4);
}

// Takes ownership of image. Passing the image already held does not free it, and a null image
// records a size of 0 x 0. Corners go clockwise from the rect's top-left.
void CShapeImage::SetImage(vl::Image* image, const RectF& rect, const std::string& filename) {
    if (image_ != image) delete image_;
    image_ = image;
    originalSize_.cx = image ? image->GetWidth() : 0;
    originalSize_.cy = image ? image->GetHeight() : 0;
    filename_ = filename;
    corners_[0] = PointF(rect.X, rect.Y);
    corners_[1] = PointF(rect.GetRight(), rect.Y);
    corners_[2] = PointF(rect.GetRight(), rect.GetBottom());
    corners_[3] = PointF(rect.X, rect.GetBottom());
    RebuildPath();
}

BOOL CShapeImage::LoadImage(const std::string& filename, const RectF& rect) {
    vl::Image* img = new vl::Image();
    // On a failed load the shape is left unchanged.
    if (!img->Load(filename)) {
        delete img;
        return FALSE;
    }
    SetImage(img, rect, filename);
    return TRUE;
}

int CShapeImage::GetBpp() const {
    return image_ ? image_->GetBpp() : 0;
}

void CShapeImage::GetCorners(PointF corners[4]) const {
    std::copy(corners_, corners_ + 4, corners);
}

BOOL CShapeImage::Crop(const RectF& rect) {
    if (!image_ || !image_->IsValid()) return FALSE;
    RectF r = rect;
    // A negative extent is flipped; X=10 with Width=-4 becomes X=6 with Width=4.
    if (r.Width < 0) {
        r.X += r.Width;
        r.Width = -r.Width;
    }
    if (r.Height < 0) {
        r.Y += r.Height;
        r.Height = -r.Height;
    }
    // The picture's frame: u along the top edge, v along the left edge.
    double ux = corners_[1].X - corners_[0].X, uy = corners_[1].Y - corners_[0].Y;
    double vx = corners_[3].X - corners_[0].X, vy = corners_[3].Y - corners_[0].Y;
    double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    if (lu <= 0 || lv <= 0) return FALSE;
    // The crop rectangle is given in the shape's unturned frame: its bounds before any turn.
    RectF frame = GetRect(0);
    // The frame counts as axis-aligned when the top edge's vertical part and the left edge's
    // horizontal part are negligible against the edges' lengths.
    bool axisAligned = std::fabs(uy) < kAxisAlignedRatio * lu && std::fabs(vx) < kAxisAlignedRatio * lv;
    if (!axisAligned)
        frame = RectF(corners_[0].X, corners_[0].Y, static_cast<float>(lu), static_cast<float>(lv));
    int w = image_->GetWidth(), h = image_->GetHeight();
    // Example: a frame from X=0 with Width=200 and a crop from 50 to 150 give fx0=0.25 and
    // fx1=0.75.
    double fx0 = (r.X - frame.X) / frame.Width, fx1 = (r.GetRight() - frame.X) / frame.Width;
    double fy0 = (r.Y - frame.Y) / frame.Height, fy1 = (r.GetBottom() - frame.Y) / frame.Height;
    // Mirrored pictures run against the page axes.
    if (axisAligned && ux < 0) {
        fx0 = 1 - fx0;
        fx1 = 1 - fx1;
        std::swap(fx0, fx1);
    }
    if (axisAligned && vy < 0) {
        fy0 = 1 - fy0;
        fy1 = 1 - fy1;
        std::swap(fy0, fy1);
    }
    fx0 = std::clamp(fx0, 0.0, 1.0);
    fx1 = std::clamp(fx1, 0.0, 1.0);
    fy0 = std::clamp(fy0, 0.0, 1.0);
    fy1 = std::clamp(fy1, 0.0, 1.0);
    // Rounding goes outward, with slack for exact edges. With w=400, 0.25..0.75 gives left=100 and
    // right=300, so pixel 300 is not taken in.
    int left = static_cast<int>(std::floor(fx0 * w + kPixelEdgeSlack)),
        right = static_cast<int>(std::ceil(fx1 * w - kPixelEdgeSlack));
    int top = static_cast<int>(std::floor(fy0 * h + kPixelEdgeSlack)),
        bottom = static_cast<int>(std::ceil(fy1 * h - kPixelEdgeSlack));
    // A crop that keeps no pixel fails, and the image is untouched.
    if (right <= left || bottom <= top) return FALSE;
    if (!image_->Crop(left, top, right, bottom)) return FALSE;
    // New corners at the kept pixels' edges.
    auto at = [&](double fu, double fv) {
        return PointF(static_cast<float>(corners_[0].X + ux * fu + vx * fv),
                      static_cast<float>(corners_[0].Y + uy * fu + vy * fv));
    };
    // The corners follow the whole pixels actually kept, not the requested rectangle, measured
    // along the old edge vectors.
    double a0 = double(left) / w, a1 = double(right) / w, b0 = double(top) / h, b1 = double(bottom) / h;
    // at() reads the old top-left corner: compute all four before storing.
    const PointF tl = at(a0, b0), tr = at(a1, b0), br = at(a1, b1), bl = at(a0, b1);
    corners_[0] = tl;
    corners_[1] = tr;
    corners_[2] = br;
    corners_[3] = bl;
    RebuildPath();
    return TRUE;
}

BOOL CShapeImage::Reverse() {
    if (!image_ || !image_->IsValid()) return FALSE;
    // Inverts the pixels; the shape's geometry is unchanged.
    return image_->Negative() ? TRUE : FALSE;
}

// Record layout: filename, original size, four corner points, a u32 byte count, then the PNG
// bytes. A count of 0 means no image.
void CShapeImage::SaveBody(vl::ByteWriter& out) const {
    shapeio::WriteStr(out, filename_);
    out.WriteI32(originalSize_.cx);
    out.WriteI32(originalSize_.cy);
    for (const PointF& c : corners_) {
        out.Write(c.X);
        out.Write(c.Y);
    }
    std::vector<uint8_t> bytes;
    // PNG keeps every depth and palette without loss.
    if (image_ && image_->IsValid() && !image_->Encode(bytes, vl::ImageFormat::Png)) bytes.clear();
    out.WriteU32(static_cast<uint32_t>(bytes.size()));
    out.WriteBytes(bytes.data(), bytes.size());
}

// Every field is read into locals, and the shape changes only after all of them, including the
// decoded image, have succeeded. The byte count is checked against the remaining data before the
// buffer is allocated.
BOOL CShapeImage::ReadBody(vl::ByteReader& in, uint32_t) {
    std::string name;
    SIZE size;
    PointF c[4];
    uint32_t n = 0;
    shapeio::ReadStr(in, name);
    in.ReadI32(size.cx);
    in.ReadI32(size.cy);
    for (PointF& p : c) {
        in.Read(p.X);
        in.Read(p.Y);
        if (!std::isfinite(p.X) || !std::isfinite(p.Y)) in.Fail();
    }
    in.ReadU32(n);
    if (!in.Ok() || n > in.Remaining()) return FALSE;
    std::vector<uint8_t> bytes(n);
    if (!in.ReadBytes(bytes.data(), n)) return FALSE;
    vl::Image* img = nullptr;
    if (n > 0) {
        img = new vl::Image();
        if (!img->Decode(bytes, vl::ImageFormat::Png)) {
            delete img;
            return FALSE;
        }
    }
    delete image_;
    image_ = img;
    filename_ = std::move(name);
    originalSize_ = size;
    std::copy(c, c + 4, corners_);
    RebuildPath();
    return TRUE;
}

// Only the corners move, so the pixels keep their own order and the reverses flag is not needed.
void CShapeImage::ApplyMatrix(const Matrix& m, bool) {
    m.TransformPoints(corners_, 4);
    RebuildPath();
}

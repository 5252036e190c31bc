// Image commands on the first selected image shape: invert, halftone dots, crop, pencil sketch
// and outline tracing. Each works on a clone of the document and commits it as one undo step,
// or discards it.
#include <cstdio>
#include <ctime>
#include <utility>

#include "canvas/core/Canvas.h"
#include "canvas/core/commands/ImageTrace.h"
#include "canvas/core/job/DeviceOps.h"
#include "common/Utils.h"
#include "interfaces/AlgorithmApi.h"
#include "outside/shape/Shape.h"
#include "platform/Files.h"
#include "platform/image/Image.h"

namespace canvas {

namespace {

constexpr double kTraceJoinMm = 1.5;
constexpr int kSketchContrast = 50;
constexpr double kSketchBlurRadius = 16.0;

// The image shape of the clone standing where the document's first selected shape stands, made
// the clone's own for a change.
CShapeImage* ImageAt(CShapeList* clone, int index) {
    const CShape* s = clone->GetShape(index);
    if (!s || s->GetShapeType() != SHAPE_TYPE_IMAGE) return nullptr;
    return static_cast<CShapeImage*>(clone->EditShape(index));
}

// The image shape at index of list, for reading.
const CShapeImage* ImageRead(const CShapeList* list, int index) {
    const CShape* s = list->GetShape(index);
    return s && s->GetShapeType() == SHAPE_TYPE_IMAGE ? static_cast<const CShapeImage*>(s) : nullptr;
}

// The halftone picture is also kept as a BMP in the program folder's "VorlentaData" when that
// folder exists (named by the local time); otherwise, or when the save fails, nothing happens.
void KeepDotsPicture(const vl::Image* picture) {
    std::string folder = GetModuleFolder() + "VorlentaData";
    if (!picture || !vl::FolderExists(folder)) return;
    std::time_t now = std::time(nullptr);
    std::tm t{};
    if (!localtime_r(&now, &t)) t = std::tm{};
    char name[64];
    std::snprintf(name, sizeof name, "%04i%02i%02i%02i%02i%02i.bmp", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    picture->Save(vl::JoinPath(folder, name), vl::ImageFormat::Bmp);
}

}  // namespace

int CCanvas::FirstSelectedImageIndex() const {
    const CShapeList* shapes = document_->GetShapes();
    const CShape* first = shapes->GetFirstSelectedShape();
    if (!first || first->GetShapeType() != SHAPE_TYPE_IMAGE) return -1;
    return shapes->FindShape(first);
}

int CCanvas::ReverseImage() {
    int index = FirstSelectedImageIndex();
    if (document_->GetShapes()->GetCount() == 0 || index < 0) return 0;
    ShapeListPtr clone = document_->GetShapes()->Clone();
    CShapeImage* image = ImageAt(clone.get(), index);
    if (!image || !image->Reverse()) return 0;
    document_->CommitShapeList(std::move(clone), FALSE);
    return 1;
}

UINT CCanvas::FirstImageDpi() const {
    int index = FirstSelectedImageIndex();
    if (index < 0) return 0;
    const CShapeImage* image = ImageRead(document_->GetShapes(), index);
    RectF box = image->GetRect(0);
    if (box.Width <= 0) return 0;
    double dpi = image->GetOriginalPixelSize().cx / box.Width * 25.4;
    return dpi > 0 ? static_cast<UINT>(dpi) : 0;
}

bool CCanvas::CanMakeImageDots() const {
    int index = FirstSelectedImageIndex();
    if (document_->GetShapes()->GetCount() == 0 || !services_.Plugins().algorithm || index < 0) return false;
    return ImageRead(document_->GetShapes(), index)->GetBpp() != 1;
}

int CCanvas::MakeImageDots(UINT dpi) {
    if (!CanMakeImageDots() || dpi == 0) return 0;
    ShapeListPtr clone = document_->GetShapes()->Clone();
    // The worker changes the clone's own copy of the picture, which nobody else holds.
    CShapeImage* image = ImageAt(clone.get(), FirstSelectedImageIndex());
    const int rc = RunCanvasTask(services_.Ui(), BUSY_TASK_IMAGE_DOT,
                                 [image, mmPerDot = 25.4 / dpi, alg = services_.Plugins().algorithm] {
                                     if (alg) alg->ImageToDots(image, mmPerDot);
                                     return 0;
                                 });
    // A conversion that threw part way (out of memory) may have left the copy half made: the
    // document keeps its picture.
    if (rc != 0) return 0;
    KeepDotsPicture(image->GetImage());
    document_->CommitShapeList(std::move(clone), FALSE);
    return 1;
}

int CCanvas::CropImage(const std::function<bool(CShapeImage*)>& dialog) {
    int index = FirstSelectedImageIndex();
    if (document_->GetShapes()->GetCount() == 0 || !services_.Plugins().algorithm || index < 0) return 0;
    ShapeListPtr clone = document_->GetShapes()->Clone();
    if (!dialog || !dialog(ImageAt(clone.get(), index))) return 0;
    document_->CommitShapeList(std::move(clone), FALSE);
    return 1;
}

// Pencil sketch: a contrast-raised copy A and a blurred negative B are blended as a colour dodge,
// v = a + a n / (256 - n), and every pixel becomes that grey.
int CCanvas::SketchImage() {
    int index = FirstSelectedImageIndex();
    if (document_->GetShapes()->GetCount() == 0 || !services_.Plugins().algorithm || index < 0) return 0;
    ShapeListPtr clone = document_->GetShapes()->Clone();
    vl::Image* picture = ImageAt(clone.get(), index)->GetImage();
    if (!picture || !picture->IsValid()) return 0;
    vl::Image a(*picture);
    vl::Image b(*picture);
    a.Light(0, kSketchContrast);
    b.Negative();
    b.GaussianBlur(kSketchBlurRadius);
    const int w = picture->GetWidth(), h = picture->GetHeight();
    // Deep pictures take the grey in their colour bytes (alpha kept); paletted ones become 8-bit
    // grey, where the index is the grey (a nearest palette colour would not be).
    const bool direct = picture->GetBpp() >= 24;
    if (!direct) picture->GrayScale();
    const int step = picture->GetBpp() / 8;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = picture->GetBits(y);
        for (int x = 0; x < w; ++x) {
            int av = a.GetPixelColor(x, y).r;
            int nv = b.GetPixelColor(x, y).r;
            int v = av + (nv * av) / (256 - nv);
            if (v > 255) v = 255;
            uint8_t* p = row + static_cast<size_t>(x) * step;
            p[0] = static_cast<uint8_t>(v);
            if (direct) p[1] = p[2] = static_cast<uint8_t>(v);
        }
    }
    document_->CommitShapeList(std::move(clone), FALSE);
    return 1;
}

int CCanvas::TraceImage() {
    CAlgorithmApi* alg = services_.Plugins().algorithm;
    int index = FirstSelectedImageIndex();
    if (document_->GetShapes()->GetCount() == 0 || !alg || index < 0) return 0;
    ShapeListPtr clone = document_->GetShapes()->Clone();
    ShapeListPtr traced = NewShapeList();
    TraceImageOutline(ImageRead(clone.get(), index), traced.get());
    if (traced->GetCount() == 0) return 0;
    ShapeListPtr joined = NewShapeList();
    ShapeListPtr closed = NewShapeList();
    alg->JoinPaths(traced.get(), kTraceJoinMm, joined.get());
    alg->CloseShapes(joined.get(), kTraceJoinMm, closed.get());
    clone->Select(FALSE);
    closed->Select(TRUE);
    clone->Splice(*closed);
    document_->CommitShapeList(std::move(clone), FALSE);
    return 1;
}

// ---- command handlers ----

void CCanvas::CmdImageReverse() {
    ReverseImage();
}

void CCanvas::CmdImageDots() {
    if (!CanMakeImageDots()) return;
    UINT current = FirstImageDpi();
    UINT dpi = current;
    if (services_.Ui().AskImageDots(this, current, dpi)) MakeImageDots(dpi);
}

void CCanvas::CmdImageCrop() {
    CropImage([this](CShapeImage* image) { return services_.Ui().CropImage(this, image); });
}

void CCanvas::CmdImageEdit() {
    SketchImage();
}

void CCanvas::CmdImageOutline() {
    TraceImage();
}

}  // namespace canvas

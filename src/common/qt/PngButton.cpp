/*
 * Draws push buttons whose face is taken from a per-module set of four images in g_faces, scaled
 * by nine-slice. The static loaders fill and free that set, and ChooseFace picks a slot from the
 * button's state and from which slots are filled. paintEvent builds the whole face in an
 * off-screen image (background colour, image, caption) and copies it to the widget in one step.
 * Hover state comes from enterEvent and leaveEvent.
 */
#include "PngButton.h"

#include <QEnterEvent>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <memory>

namespace {

// Each deliverable compiles this file in with hidden visibility, so every module has its own set.
// Plain pointers: modules free the faces from their own static destructors, which may run after
// this file's statics are destroyed; the storage itself stays valid until the module goes.
QImage* g_faces[CPngButton::kFaceCount] = {};

void FreeFaces() {
    // Each slot is set to null after deletion, so a later free, such as the reaper's after an
    // explicit FreeSharedImages, deletes nothing twice.
    for (QImage*& face : g_faces) {
        delete face;
        face = nullptr;
    }
}

// Frees what is still loaded when the module is unloaded.
struct FaceReaper {
    ~FaceReaper() { FreeFaces(); }
} g_reaper;

// The caption colour when no image lies under it: white would vanish on the light face.
const QColor kPlainCaption(0x20, 0x20, 0x20);
constexpr int kRim = 3;

std::unique_ptr<QImage> LoadIfExists(const std::string& path) {
    QString name = QString::fromStdString(path);
    if (path.empty() || !QFile::exists(name)) return nullptr;
    auto image = std::make_unique<QImage>();
    image->load(name);  // undecodable: stays null and draws nothing
    return image;
}

}  // namespace

CPngButton::CPngButton(QWidget* parent) : QPushButton(parent) {
    Setup();
}

CPngButton::CPngButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    Setup();
}

void CPngButton::Setup() {
    font_.setFamily(QStringLiteral("Times New Roman"));
    font_.setPixelSize(14);
    font_.setWeight(QFont::Normal);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_OpaquePaintEvent);  // the face covers the whole button
}

void CPngButton::LoadSharedImages(const std::string& normal, const std::string& down, const std::string& over,
                                  const std::string& disable) {
    // Clears all four slots first, so when the normal image is missing the whole set stays empty.
    FreeSharedImages();
    g_faces[kNormal] = LoadIfExists(normal).release();
    if (!g_faces[kNormal]) return;
    g_faces[kDown] = LoadIfExists(down).release();
    g_faces[kOver] = LoadIfExists(over).release();
    g_faces[kDisable] = LoadIfExists(disable).release();
}

void CPngButton::LoadSharedImages(const std::string& normal, const std::string& down, const std::string& over,
                                  const std::string& /*fourth*/, const std::string& disable) {
    LoadSharedImages(normal, down, over, disable);
}

void CPngButton::LoadSharedImagesFrom(const std::string& folder) {
    const std::string base = folder + "res/button/btn_common_";
    LoadSharedImages(base + "normal.png", base + "down.png", base + "over.png", base + "disable.png");
}

void CPngButton::FreeSharedImages() {
    FreeFaces();
}

const QImage* CPngButton::SharedImage(EFace face) {
    if (face < 0 || face >= kFaceCount) return nullptr;
    return g_faces[face];
}

CPngButton::EFace CPngButton::ChooseFace(bool disabled, bool pressed, bool hover,
                                         const bool loaded[kFaceCount]) {
    EFace face;
    // Without a disable image a disabled button shows the normal image. Without a down image a
    // pressed button falls back to over, and when over is missing too the result is kNoFace.
    if (disabled)
        face = loaded[kDisable] ? kDisable : kNormal;
    else if (pressed)
        face = loaded[kDown] ? kDown : kOver;
    else
        face = hover ? kOver : kNormal;
    return loaded[face] ? face : kNoFace;
}

void CPngButton::DrawImageNineSlice(QPainter& p, const QImage& image, int w, int h) {
    const int W = image.width(), H = image.height();
    // An image smaller than 6 pixels, or a target smaller than 6, gives edge and centre pieces of
    // zero or negative size, which the loop skips. Drawing a 20 x 20 image into 100 x 30 stretches
    // its 14 x 3 top edge to 94 x 3 and its 14 x 14 centre to 94 x 24.
    if (image.isNull() || w <= 0 || h <= 0) return;
    struct Piece {
        QRect dst, src;
    };
    const int r = kRim;
    const Piece pieces[] = {
        {{0, 0, r, r}, {0, 0, r, r}},
        {{r, 0, w - 2 * r, r}, {r, 0, W - 2 * r, r}},
        {{w - r, 0, r, r}, {W - r, 0, r, r}},
        {{0, r, r, h - 2 * r}, {0, r, r, H - 2 * r}},
        {{r, r, w - 2 * r, h - 2 * r}, {r, r, W - 2 * r, H - 2 * r}},
        {{w - r, r, r, h - 2 * r}, {W - r, r, r, H - 2 * r}},
        {{0, h - r, r, r}, {0, H - r, r, r}},
        {{r, h - r, w - 2 * r, r}, {r, H - r, W - 2 * r, r}},
        {{w - r, h - r, r, r}, {W - r, H - r, r, r}},
    };
    for (const Piece& piece : pieces) {
        if (piece.dst.width() <= 0 || piece.dst.height() <= 0) continue;
        if (piece.src.width() <= 0 || piece.src.height() <= 0) continue;
        p.drawImage(piece.dst, image, piece.src);
    }
}

QSize CPngButton::sizeHint() const {
    const QFontMetrics metrics(font_);
    // A caption 40 pixels wide in a 16-pixel-high font gives 64 x 26; short captions keep at least
    // 48 x 24.
    return QSize(std::max(48, metrics.horizontalAdvance(text()) + 24), std::max(24, metrics.height() + 10));
}

void CPngButton::SetTextColor(const QColor& colour) {
    textColour_ = colour;
    update();
}

void CPngButton::paintEvent(QPaintEvent*) {
    const int w = width(), h = height();
    // Every pixel is painted here, as WA_OpaquePaintEvent requires, and nothing is shown until the
    // finished face is copied in at the end.
    QImage buffer(w, h, QImage::Format_ARGB32_Premultiplied);
    buffer.fill(faceColour_);
    QPainter p(&buffer);
    bool loaded[kFaceCount];
    for (int i = 0; i < kFaceCount; ++i) loaded[i] = g_faces[i] != nullptr;
    EFace face = ChooseFace(!isEnabled(), isDown(), hover_, loaded);
    // An image that failed to decode still fills its slot, so ChooseFace may pick it; it is then
    // not drawn, and the caption takes the dark colour.
    const bool drawn = face != kNoFace && !g_faces[face]->isNull();
    if (drawn) DrawImageNineSlice(p, *g_faces[face], w, h);
    if (!text().isEmpty()) {
        p.setFont(font_);
        p.setPen(drawn ? textColour_ : kPlainCaption);
        p.drawText(QRect(0, 0, w, h), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
    p.end();
    QPainter(this).drawImage(0, 0, buffer);
}

void CPngButton::enterEvent(QEnterEvent* event) {
    hover_ = true;
    update();
    QPushButton::enterEvent(event);
}

void CPngButton::leaveEvent(QEvent* event) {
    hover_ = false;
    update();
    QPushButton::leaveEvent(event);
}

// A quick second click must count: the double click is taken as another press.
void CPngButton::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

// CPngButton: the push button of every dialog of the suite. Its face is one of four images shared
// by all buttons of a deliverable (normal, down, over, disable), stretched by nine-slice scaling
// with 3-pixel corners and edges, the caption centred on it. Used like any QPushButton; the hover
// and pressed looks, the hand cursor and a double click acting as a second press come with it.
//
// The shared images belong to the deliverable that compiles this control in (each copy of
// vl_common_qt keeps its own set): load them at module start, free them at module end, never
// while a button paints. User-interface thread only.
#pragma once

#include <QColor>
#include <QFont>
#include <QPushButton>
#include <string>

class QImage;
class QPainter;

class CPngButton : public QPushButton {
public:
    // The slots of the shared images, in the order of LoadSharedImages.
    enum EFace { kNormal = 0, kDown = 1, kOver = 2, kDisable = 3, kFaceCount = 4, kNoFace = -1 };

    explicit CPngButton(QWidget* parent = nullptr);
    CPngButton(const QString& text, QWidget* parent = nullptr);

    // Frees the previous set; loads the normal image when its file exists, and only then each
    // other image whose file exists. A missing file leaves its slot empty; a file that cannot be
    // decoded gives an empty image that draws nothing.
    static void LoadSharedImages(const std::string& normal, const std::string& down, const std::string& over,
                                 const std::string& disable);
    // The plug-ins' form: a fourth slot (the down image again) that no state draws, then disable.
    static void LoadSharedImages(const std::string& normal, const std::string& down, const std::string& over,
                                 const std::string& fourth, const std::string& disable);
    // The four files "res/button/btn_common_{normal,down,over,disable}.png" under folder (a
    // folder path ending in '/', normally the module's own folder).
    static void LoadSharedImagesFrom(const std::string& folder);
    static void FreeSharedImages();
    // The loaded image of a slot, or null.
    static const QImage* SharedImage(EFace face);

    // The slot drawn for a state, with the fallbacks for missing images: disabled shows the
    // disable image (else normal); pressed the down image (else over); hover over; else normal.
    // kNoFace when the chosen slot is empty.
    static EFace ChooseFace(bool disabled, bool pressed, bool hover, const bool loaded[kFaceCount]);

    // Draws image into (0, 0, w, h): corners copied 3 x 3, edges stretched along their length
    // only, the centre stretched both ways. Pieces with no room are left out.
    static void DrawImageNineSlice(QPainter& painter, const QImage& image, int w, int h);

    // The caption colour over an image (white by default); without an image the caption is drawn
    // dark on the light face.
    void SetTextColor(const QColor& colour);
    bool IsHovered() const { return hover_; }
    // The font the caption is drawn in (the widget's own font is not used).
    const QFont& CaptionFont() const { return font_; }
    // Room for the caption in the button's own font.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Setup();
    bool hover_ = false;
    QColor textColour_{0xFF, 0xFF, 0xFF};
    QColor faceColour_{0xF0, 0xF0, 0xF0};
    QFont font_;
};

/*
 * Paints a label from its own text_, font_ and colours into an off-screen image, and leaves the
 * widget's font and text alone. The chaining setters store state and call update. FlashText and
 * FlashBackground share flashKind_ and a 500 ms timer that flips blinkPhase_. SetLink and
 * SetMailLink share linkKind_. A left click either calls onClick_ or opens LinkTarget. Frames come
 * from QFrame and are painted over the image.
 */
#include "Label.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <algorithm>

CLabel::CLabel(QWidget* parent) : QFrame(parent) {
    // Starts from the palette's text colour and a copy of the widget font, which the font setters
    // then change.
    textColour_ = palette().color(QPalette::WindowText);
    font_ = font();
    // paintEvent covers the whole rectangle, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Each timeout flips blinkPhase_, so one on-off cycle of a blink lasts a second.
    blinkTimer_.setInterval(500);
    QObject::connect(&blinkTimer_, &QTimer::timeout, this, [this] {
        blinkPhase_ = !blinkPhase_;
        update();
    });
}

std::vector<CLabel::SBand> CLabel::GradientBands(int left, int width, const QColor& colour,
                                                 const QColor& gradient) {
    std::vector<SBand> bands;
    // At most 100 bands. Example: a width of 250 gives bands 2 pixels wide, and the last one runs
    // from left + 198 to left + 250.
    const int n = std::min(width, 100);
    if (n < 1) return bands;
    // Keeps the step division defined for a single band, which is only the start colour.
    const int div = n < 2 ? 1 : n;
    // Channels in 8.8 fixed point, each band one step further towards the gradient colour.
    int r = colour.red() * 256, g = colour.green() * 256, b = colour.blue() * 256;
    // Example: red going from 0 to 255 over 100 bands steps by 652/256 per band, so band 99 gets
    // 64548 / 256 = 252.
    const int dr = (gradient.red() - colour.red()) * 256 / div;
    const int dg = (gradient.green() - colour.green()) * 256 / div;
    const int db = (gradient.blue() - colour.blue()) * 256 / div;
    const int bandWidth = width / n;
    int x = left;
    for (int i = 0; i < n; ++i) {
        int right = i == n - 1 ? left + width : x + bandWidth;
        bands.push_back({x, right, QColor(r / 256, g / 256, b / 256)});
        x = right;
        r += dr;
        g += dg;
        b += db;
    }
    return bands;
}

CLabel& CLabel::SetBkColor(const QColor& colour, const QColor& gradient, int gradientMode) {
    bkColour_ = colour;
    gradColour_ = gradient;
    gradientMode_ = gradientMode;
    // Only a solid background counts as a brush. A flashing text in gradient mode therefore blinks
    // to black.
    hasBrush_ = gradientMode == 0;
    update();
    return *this;
}

CLabel& CLabel::SetTextColor(const QColor& colour) {
    textColour_ = colour;
    update();
    return *this;
}

CLabel& CLabel::SetText(const QString& text) {
    // The text is dropped until Qt has created the widget's window.
    if (!testAttribute(Qt::WA_WState_Created)) return *this;
    text_ = text;
    update();
    return *this;
}

CLabel& CLabel::SetFontBold(bool bold) {
    font_.setWeight(bold ? QFont::Bold : QFont::Normal);
    update();
    return *this;
}

CLabel& CLabel::SetFontName(const QString& face, int /*charset: Qt picks glyphs per character*/) {
    font_.setFamily(face.left(31));
    update();
    return *this;
}

CLabel& CLabel::SetFontUnderline(bool underline) {
    font_.setUnderline(underline);
    update();
    return *this;
}

CLabel& CLabel::SetFontItalic(bool italic) {
    font_.setItalic(italic);
    update();
    return *this;
}

CLabel& CLabel::SetFontSize(int points) {
    // Zero or negative sizes become 1 point.
    font_.setPointSize(std::max(1, points));
    update();
    return *this;
}

CLabel& CLabel::SetSunken(bool sunken) {
    // SetSunken and SetBorder both set the frame style, so the later call wins, and false removes
    // either frame.
    setFrameStyle(sunken ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
    return *this;
}

CLabel& CLabel::SetBorder(bool border) {
    setFrameStyle(border ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    return *this;
}

CLabel& CLabel::SetTransparent(bool transparent) {
    transparent_ = transparent;
    update();
    return *this;
}

void CLabel::StartBlink(int kind) {
    // Blinking restarts in the off phase, so the change shows at once rather than after 500 ms.
    blinkTimer_.stop();
    blinkPhase_ = false;
    flashKind_ = kind;
    blinkTimer_.start();
    update();
}

CLabel& CLabel::FlashText(bool on) {
    blinkTimer_.stop();
    // Turning either flash off clears flashKind_ and so stops both kinds. Turning one on replaces
    // the other.
    if (on)
        StartBlink(1);
    else
        flashKind_ = 0;
    update();
    return *this;
}

CLabel& CLabel::FlashBackground(bool on) {
    blinkTimer_.stop();
    if (on)
        StartBlink(2);
    else
        flashKind_ = 0;
    update();
    return *this;
}

CLabel& CLabel::SetLink(bool link, bool notify) {
    // A web link and a mail link share linkKind_, so the later setter decides. False clears either
    // kind.
    linkKind_ = link ? 1 : 0;
    notify_ = notify;
    return *this;
}

CLabel& CLabel::SetMailLink(bool link, bool notify) {
    linkKind_ = link ? 2 : 0;
    notify_ = notify;
    return *this;
}

CLabel& CLabel::SetLinkUrl(const QString& url) {
    url_ = url;
    return *this;
}

CLabel& CLabel::SetLinkCursor(const QCursor& cursor) {
    setCursor(cursor);
    return *this;
}

CLabel& CLabel::SetText3D(bool on, int style) {
    text3D_ = on;
    style3D_ = style;
    update();
    return *this;
}

CLabel& CLabel::SetRotationAngle(int degrees, bool rotate) {
    angle_ = degrees;
    rotated_ = rotate;
    update();
    return *this;
}

CLabel& CLabel::SetHighlightColor(const QColor& colour) {
    highlight_ = colour;
    update();
    return *this;
}

CLabel& CLabel::SetLogFont(const QFont& font) {
    font_ = font;
    update();
    return *this;
}

CLabel& CLabel::SetClickHandler(std::function<void(CLabel&)> handler) {
    onClick_ = std::move(handler);
    return *this;
}

CLabel& CLabel::SetAlignment(Qt::Alignment alignment) {
    align_ = alignment;
    update();
    return *this;
}

QString CLabel::LinkTarget() const {
    if (linkKind_ == 1) return url_.isEmpty() ? text_ : url_;
    if (linkKind_ == 2) return QStringLiteral("mailto:") + text_;
    return {};
}

void CLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // With notify, a click calls the handler only, if one is set. Without notify, it opens
        // LinkTarget through the desktop services. Labels without a link do nothing, and the base
        // handler always runs.
        if (notify_ && linkKind_ != 0) {
            if (onClick_) onClick_(*this);
        } else if (linkKind_ != 0) {
            QDesktopServices::openUrl(QUrl(LinkTarget()));
        }
    }
    QFrame::mousePressEvent(event);
}

void CLabel::paintEvent(QPaintEvent* event) {
    const QRect area = rect();
    QImage buffer(area.size(), QImage::Format_ARGB32_Premultiplied);
    buffer.fill(Qt::white);
    QPainter p(&buffer);
    // True in the off half of a background flash, when the background takes the text colour.
    const bool bgFlashOff = flashKind_ == 2 && !blinkPhase_;
    if (!transparent_) {
        if (gradientMode_ == 0) {
            QColor fill = hasBrush_ ? bkColour_ : palette().color(QPalette::Button);
            if (bgFlashOff) fill = textColour_;  // a flashing background turns to the text colour
            p.fillRect(area, fill);
        } else {
            for (const SBand& band : GradientBands(area.left(), area.width(), bkColour_, gradColour_))
                p.fillRect(QRect(band.left, area.top(), band.right - band.left, area.height()),
                           bgFlashOff ? textColour_ : band.colour);
        }
    }
    QColor ink = textColour_;
    // A blinking text takes the background colour every other half second.
    if (flashKind_ == 1 && !blinkPhase_) ink = hasBrush_ ? bkColour_ : QColor(Qt::black);
    p.setFont(font_);
    p.setPen(ink);
    if (rotated_) {
        // Moves the origin to the centre and rotates by the negated angle, since Qt turns positive
        // angles clockwise. The baseline starts at the centre.
        p.translate(area.width() / 2, area.height() / 2);
        p.rotate(-angle_);
        p.drawText(0, 0, text_);
    } else {
        int flags = int(align_) | Qt::TextExpandTabs;
        // Without a vertical centre the text starts at the top and wraps at word breaks.
        if (!(align_ & Qt::AlignVCenter)) flags |= Qt::AlignTop | Qt::TextWordWrap;
        p.drawText(area, flags, text_);
        if (text3D_) {
            p.setPen(highlight_);
            // The highlight copy is drawn after the text, one pixel right and down or left and up,
            // and covers it where they overlap.
            p.drawText(area.translated(style3D_ ? 1 : -1, style3D_ ? 1 : -1), flags, text_);
        }
    }
    p.end();
    QPainter(this).drawImage(0, 0, buffer);
    // Runs after the image is drawn, so a sunken or box frame lies on top of it.
    QFrame::paintEvent(event);  // the frame of SetSunken or SetBorder
}

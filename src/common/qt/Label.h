// CLabel: a static text that paints itself: chosen font and colours, a solid or left-to-right
// two-colour band gradient behind, blinking text, raised or sunken 3D text, rotated text, and web
// or mail links. Setters return the label so calls chain. The label paints only the text given
// by SetText, never its widget text. User-interface thread only.
#pragma once

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

class CLabel : public QFrame {
public:
    explicit CLabel(QWidget* parent = nullptr);

    // One band of the gradient: [left, right) in pixels and its colour.
    struct SBand {
        int left, right;
        QColor colour;
    };
    // The gradient over [left, left + width): min(width, 100) bands from colour to gradient, the
    // last one reaching the right edge; none when width < 1.
    static std::vector<SBand> GradientBands(int left, int width, const QColor& colour,
                                            const QColor& gradient);

    // gradientMode 0: a solid background of colour; any other: the gradient.
    CLabel& SetBkColor(const QColor& colour, const QColor& gradient = QColor(), int gradientMode = 0);
    CLabel& SetTextColor(const QColor& colour);
    // Ignored until the label exists as a window (it has been shown or created).
    CLabel& SetText(const QString& text);
    CLabel& SetFontBold(bool bold);
    CLabel& SetFontName(const QString& face, int charset = 0);
    CLabel& SetFontUnderline(bool underline);
    CLabel& SetFontItalic(bool italic);
    CLabel& SetFontSize(int points);
    CLabel& SetSunken(bool sunken);
    CLabel& SetBorder(bool border);
    CLabel& SetTransparent(bool transparent);
    CLabel& FlashText(bool on);
    // Blinks the background between its colour and the text's.
    CLabel& FlashBackground(bool on);
    // notify: a click calls the click handler and opens nothing.
    CLabel& SetLink(bool link, bool notify);
    CLabel& SetMailLink(bool link, bool notify);
    CLabel& SetLinkUrl(const QString& url);
    CLabel& SetLinkCursor(const QCursor& cursor);
    // style non-zero: the highlight copy one pixel right and down; zero: left and up.
    CLabel& SetText3D(bool on, int style = 1);
    // Counter-clockwise degrees; rotate draws the text from the label's centre along that angle.
    CLabel& SetRotationAngle(int degrees, bool rotate);
    CLabel& SetHighlightColor(const QColor& colour);
    CLabel& SetLogFont(const QFont& font);
    // Called on a click of a label whose link was set with notify.
    CLabel& SetClickHandler(std::function<void(CLabel&)> handler);
    // Horizontal and vertical placement of the text (left and centred vertically at first);
    // without a vertical centre the text wraps at word breaks from the top.
    CLabel& SetAlignment(Qt::Alignment alignment);

    const QString& Text() const { return text_; }
    const QFont& LabelFont() const { return font_; }
    Qt::Alignment TextAlignment() const { return align_; }
    bool Rotated() const { return rotated_; }
    bool BlinkPhase() const { return blinkPhase_; }
    // The web address a click opens (empty: none); for tests and callers that show it.
    QString LinkTarget() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void StartBlink(int kind);
    QColor textColour_;
    QColor highlight_{0xFF, 0xFF, 0xFF};
    QColor bkColour_, gradColour_;
    bool hasBrush_ = false;
    int gradientMode_ = 0;
    QFont font_;
    bool blinkPhase_ = false;
    int flashKind_ = 0;  // 0 none, 1 text, 2 background
    QTimer blinkTimer_;
    int linkKind_ = 0;  // 0 none, 1 web, 2 mail
    bool notify_ = false;
    bool transparent_ = false;
    bool text3D_ = false;
    int style3D_ = 1;
    bool rotated_ = false;
    int angle_ = 0;
    QString url_, text_;
    Qt::Alignment align_ = Qt::AlignLeft | Qt::AlignVCenter;
    std::function<void(CLabel&)> onClick_;
};

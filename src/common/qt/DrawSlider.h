// CDrawSlider: a horizontal QSlider painted as a dark channel, filled blue from the minimum up to
// the position, with a rounded blue thumb; the channel and thumb rectangles come from the style's
// groove and handle. Used as an ordinary QSlider. User-interface thread only.
#pragma once

#include <QRect>
#include <QSlider>

class QPainterPath;

class CDrawSlider : public QSlider {
public:
    explicit CDrawSlider(QWidget* parent = nullptr);

    // What one paint draws, from the channel and thumb rectangles and the range.
    struct SLayout {
        double ratio;  // (position - minimum) / (maximum - minimum); 0 for an empty range
        QRect fill;    // the channel's filled left part
        QRect thumb;   // the thumb, centred on the fill's right end
        int radius;    // its corner radius
    };
    static SLayout Layout(const QRect& channel, const QRect& thumb, int minimum, int maximum, int position);
    // min(5, width / 2, height / 2): rounded corners of a thumb, a plain rectangle for 0.
    static int CornerRadius(int width, int height);
    static QPainterPath RoundRectPath(const QRect& box);

    static constexpr unsigned kChannel = 0xFF323232, kFill = 0xFF3CB4DC, kThumb = 0xFF1872BE;

protected:
    void paintEvent(QPaintEvent* event) override;
};

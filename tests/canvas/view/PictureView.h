// A view for the painted canvas tests: a copy of the last picture it was shown, and the scroll
// square and ruler marks the canvas reported.
#pragma once

#include <QImage>
#include <cstdint>

#include "canvas/FakeView.h"
#include "canvas/view/QtCanvasPainter.h"

namespace canvastest {

class PictureView : public FakeView {
public:
    using FakeView::FakeView;
    void Present(const uint32_t* pixels, int w, int h, int stride) override {
        FakeView::Present(pixels, w, h, stride);
        picture =
            QImage(reinterpret_cast<const uchar*>(pixels), w, h, stride, canvas::kBackBufferFormat).copy();
    }
    void SetScrollSquare(int s, int x, int y) override {
        square = s;
        sx = x;
        sy = y;
    }
    void ShowRulerMarks(int x, int y) override {
        markX = x;
        markY = y;
    }
    QImage picture;
    int square = 0, sx = -1, sy = -1, markX = -1, markY = -1;
};

}  // namespace canvastest

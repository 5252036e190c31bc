// The Qt painter of canvas views: draws a document's repaint into its back buffer (wrapped as a
// QImage), the overlays into a frame copy, and hands the frame to the view. Also renders
// thumbnails. Call on the UI thread (a QGuiApplication must exist for the ruler texts).
#pragma once

#include <QImage>
#include <QPainter>

#include "canvas/core/view/CanvasPaint.h"

namespace canvas {

// The pixel format of back buffers, frames and thumbnails: the picture is opaque (the desk fills
// it first), so its premultiplied pixels are the same bytes as plain 0xAARRGGBB ones, and Qt draws
// into premultiplied pixels without converting every span.
constexpr QImage::Format kBackBufferFormat = QImage::Format_ARGB32_Premultiplied;

// An IDrawTarget on a QPainter.
class QtDrawTarget final : public IDrawTarget {
public:
    explicit QtDrawTarget(QPainter* painter) : p_(painter) {}
    void RectOutline(int x, int y, int width, int height, COLORREF colour) override;
    void EllipseOutline(int x, int y, int width, int height) override;
    void FillEllipse(int x, int y, int width, int height, COLORREF colour) override;
    void FillEllipses(const ::Rect* boxes, int count, COLORREF colour) override;
    void DashedLine(int x1, int y1, int x2, int y2, COLORREF colour) override;
    void Text(const std::string& text, int size, bool bold, bool centred, int angle, bool vertical,
              const RECT& rect, COLORREF colour) override;
    void* NativePainter() override { return p_; }
    void InvertLine(int x1, int y1, int x2, int y2, int width) override;
    void FillRect(int x, int y, int width, int height, COLORREF colour) override;
    void FocusRect(int x, int y, int width, int height) override;
    void StrokePath(const GraphicsPath& path, uint32_t argb, float width, bool dashed, bool arrows) override;
    void FillPath(const GraphicsPath& path, uint32_t argb) override;
    bool ReadPixels(std::vector<uint32_t>& pixels, int& width, int& height) override;
    bool WritePixels(const std::vector<uint32_t>& pixels, int width, int height) override;

private:
    void InvertPixel(int x, int y);
    QPainter* p_;
};

class QtCanvasPainter final : public ICanvasPainter {
public:
    void Paint(const SPaintRequest& request, SBackBuffer& back, ICanvasView* view) override;
    int RenderListToBitmap(CInkPanelApi* ink, CShapeList* flatList, const std::string& path,
                           COLORREF background, int width, int height) override;
    void PaintOverlay(const SBackBuffer& back, int showRuler, const std::function<void(SMemDC*)>& feedback,
                      ICanvasView* view) override;
    bool PaintContent(const SPaintRequest& request, SBackBuffer& out) override;
    void PaintMoved(const SPaintRequest& request, SBackBuffer& back, const SBackBuffer& layer,
                    const ::Rect& fromPage, double fromZoom, int shiftX, int shiftY,
                    ICanvasView* view) override;
    // The overlay refresh's frame (for the tests and the benchmark).
    static QImage OverlayFrame(const SBackBuffer& back, int showRuler,
                               const std::function<void(SMemDC*)>& feedback);

    // The steps of a repaint, for the tests and the benchmark: the back buffer's picture, and
    // the frame with the overlays.
    // PaintBack returns false when the request's stop ended the shapes early.
    static bool PaintBack(const SPaintRequest& r, QImage& back);
    static QImage PaintFrame(const SPaintRequest& r, const QImage& back);
    // The shapes of a request (none without its drawing), within its area when it has one.
    static void PaintShapes(QPainter& p, const SPaintRequest& r);

private:
    // The frame buffer, reused from repaint to repaint: filled with back's picture.
    QImage& FrameOf(const SBackBuffer& back);
    QImage frame_;
};

QColor ToQColor(COLORREF c);
// The painter every view of the process uses (registered with SetCanvasPainter by Canvas.so).
QtCanvasPainter& QtPainterInstance();

}  // namespace canvas

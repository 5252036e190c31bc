// The frames of a drawing painted on a worker, and the last picture shown meanwhile.
#include "canvas/core/view/FrameRenderer.h"

#include <cmath>
#include <utility>

#include "interfaces/CanvasViewApi.h"

namespace canvas {

CFrameRenderer::CFrameRenderer(SBackBuffer& backBuffer, RequestNow request, RedrawNow redraw)
    : backBuffer_(backBuffer),
      request_(std::move(request)),
      redraw_(std::move(redraw)),
      clock_([] { return std::chrono::steady_clock::now(); }) {}

CFrameRenderer::~CFrameRenderer() {
    StopFrame();
}

void CFrameRenderer::StopFrame() {
    job_.Cancel();
    job_.Wait();
    frame_.reset();
}

void CFrameRenderer::SetView(ICanvasView* view) {
    if (view == view_) return;
    if (view_) view_->KillTimer(kFrameTimerId);
    StopFrame();
    again_ = false;
    view_ = view;
}

void CFrameRenderer::Drop() {
    if (!Pending()) return;
    StopFrame();
    again_ = false;
    if (view_) view_->KillTimer(kFrameTimerId);
}

void CFrameRenderer::ShowNow(const SPaintRequest& request) {
    // The last picture where the page is now, at once; the new one when the worker, which the
    // frame timer starts, is done.
    ShowLayer(request);
    if (!Pending() && view_) view_->SetTimer(kFrameTimerId, kFramePollMs);
    again_ = true;
}

void CFrameRenderer::PaintingHere() {
    // A frame on this thread takes the place of one on its way.
    Drop();
    // The worker's picture, older than this one, is not shown again.
    if (!layer_.pixels.empty()) layer_.Free();
}

void CFrameRenderer::Start(SPaintRequest request) {
    auto frame = std::make_unique<SFrame>();
    frame->request = std::move(request);
    frame->request.stop = &job_.StopFlag();
    frame->movedX = movedX_;
    frame->movedY = movedY_;
    // The pixels of the frame shown before last are painted over (a fresh picture of a full
    // screen costs more than the copy: the system hands it over page by page).
    std::swap(frame->pixels, spare_);
    frame_ = std::move(frame);
    job_.Start([frame = frame_.get(), painter = GetCanvasPainter()](const std::atomic<bool>&) {
        // (The painter looks at the stop flag itself, between two shapes: request.stop.)
        if (painter) frame->whole = painter->PaintContent(frame->request, frame->pixels);
    });
    again_ = false;
    view_->SetTimer(kFrameTimerId, kFramePollMs);
}

void CFrameRenderer::Adopt() {
    job_.Wait();
    std::unique_ptr<SFrame> frame = std::move(frame_);
    if (!frame->whole || !GetCanvasPainter() || !view_) return;
    std::swap(spare_, layer_);
    std::swap(layer_, frame->pixels);
    layerPage_ = frame->request.page;
    layerZoom_ = frame->request.zoom;
    layerMovedX_ = frame->movedX;
    layerMovedY_ = frame->movedY;
    frame.reset();
    // Shown with the rulers and overlays of now, where the page lies now.
    ShowLayer(request_(false));
}

void CFrameRenderer::ShowLayer(const SPaintRequest& r) {
    ICanvasPainter* painter = GetCanvasPainter();
    if (!painter || !view_) return;
    // The shapes moved since the picture was painted, to the nearest pixel.
    int shiftX = 0, shiftY = 0;
    if (r.zoom > 0.0 && !layer_.pixels.empty()) {
        shiftX = static_cast<int>(std::lround((movedX_ - layerMovedX_) / r.zoom));
        shiftY = static_cast<int>(std::lround((movedY_ - layerMovedY_) / r.zoom));
    }
    painter->PaintMoved(r, backBuffer_, layer_, layerPage_, layerZoom_, shiftX, shiftY, view_);
}

void CFrameRenderer::MoveContent(double dx, double dy) {
    movedX_ += dx;
    movedY_ += dy;
    lastMove_ = clock_();
}

void CFrameRenderer::OnTimer() {
    Tick(true);
}

void CFrameRenderer::Tick(bool waitForMoves) {
    if (Painting() && !job_.Finished()) return;
    if (Painting()) Adopt();
    // While every shape keeps moving (a held key), the last picture shown moved is the picture:
    // a frame would be stopped by the next move before it is done.
    if (waitForMoves && again_ && clock_() - lastMove_ < kMovesSettle) return;
    if (again_ && view_ && GetCanvasPainter()) {
        SPaintRequest r = request_(true);
        if (r.onWorker && r.clientW > 0 && r.clientH > 0) {
            Start(std::move(r));
            return;
        }
        again_ = false;
        redraw_();
    }
    again_ = false;
    if (!Painting() && view_) view_->KillTimer(kFrameTimerId);
}

void CFrameRenderer::Cancel() {
    if (!Painting()) return;
    StopFrame();
    again_ = true;
}

void CFrameRenderer::Finish() {
    while (Pending() && view_) {
        job_.Wait();
        Tick(false);
    }
}

}  // namespace canvas

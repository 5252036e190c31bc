// The frames of a drawing painted on a worker, and the last picture shown meanwhile.
#include "canvas/core/view/FrameRenderer.h"

#include <atomic>
#include <cmath>
#include <thread>
#include <utility>

#include "interfaces/CanvasViewApi.h"
#include "platform/Threads.h"

namespace canvas {

// A frame painted on a worker: the request (its drawing holds copies of what it draws) and the
// pixels it paints into.
struct CFrameRenderer::SFrameJob {
    SPaintRequest request;
    SBackBuffer pixels;
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    bool whole = false;                 // every shape was drawn (written before done)
    double movedX = 0.0, movedY = 0.0;  // the renderer's moves when the frame began
    std::thread worker;
    ~SFrameJob() {
        stop.store(true, std::memory_order_relaxed);
        if (worker.joinable()) worker.join();
    }
};

CFrameRenderer::CFrameRenderer(SBackBuffer& backBuffer, RequestNow request, RedrawNow redraw)
    : backBuffer_(backBuffer),
      request_(std::move(request)),
      redraw_(std::move(redraw)),
      clock_([] { return std::chrono::steady_clock::now(); }) {}

CFrameRenderer::~CFrameRenderer() {
    frame_.reset();
}

void CFrameRenderer::SetView(ICanvasView* view) {
    if (view == view_) return;
    if (view_) view_->KillTimer(kFrameTimerId);
    frame_.reset();
    again_ = false;
    view_ = view;
}

void CFrameRenderer::Drop() {
    if (!frame_ && !again_) return;
    frame_.reset();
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
    auto job = std::make_unique<SFrameJob>();
    job->request = std::move(request);
    job->request.stop = &job->stop;
    job->movedX = movedX_;
    job->movedY = movedY_;
    // The pixels of the frame shown before last are painted over (a fresh picture of a full
    // screen costs more than the copy: the system hands it over page by page).
    std::swap(job->pixels, spare_);
    SFrameJob* j = job.get();
    job->worker = std::thread([j, painter = GetCanvasPainter()] {
        vl::LowerThreadPriority();
        if (painter) j->whole = painter->PaintContent(j->request, j->pixels);
        j->done.store(true, std::memory_order_release);
    });
    frame_ = std::move(job);
    again_ = false;
    view_->SetTimer(kFrameTimerId, kFramePollMs);
}

void CFrameRenderer::Adopt() {
    std::unique_ptr<SFrameJob> job = std::move(frame_);
    if (job->worker.joinable()) job->worker.join();
    if (!job->whole || !GetCanvasPainter() || !view_) return;
    std::swap(spare_, layer_);
    std::swap(layer_, job->pixels);
    layerPage_ = job->request.page;
    layerZoom_ = job->request.zoom;
    layerMovedX_ = job->movedX;
    layerMovedY_ = job->movedY;
    job.reset();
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
    if (frame_ && !frame_->done.load(std::memory_order_acquire)) return;
    if (frame_) Adopt();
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
    if (!frame_ && view_) view_->KillTimer(kFrameTimerId);
}

void CFrameRenderer::Cancel() {
    if (!frame_) return;
    frame_.reset();
    again_ = true;
}

void CFrameRenderer::Finish() {
    while (Pending() && view_) {
        if (frame_ && frame_->worker.joinable()) frame_->worker.join();
        Tick(false);
    }
}

}  // namespace canvas

// The frames of a drawing painted on a worker. A drawing whose frames take long (the document's
// content marks a repaint's request onWorker) has its shapes painted on a worker: a repaint shows
// at once the last picture of the shapes moved and scaled to the view as it is now, over the page,
// guide lines, rulers and overlays of now; the view's frame timer then starts the worker on copies
// of the document as it is at its tick (repaints in between, a held key's moves, make no frame of
// their own) and shows the new picture when the worker is done. Repaints asked for meanwhile make
// one more frame, from the document as it is then. While every shape keeps moving (MoveContent
// within kMovesSettle of the clock's now) no frame is started: the last picture shown moved is the
// picture. All calls come on the user-interface thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "canvas/core/services/BackgroundJob.h"
#include "canvas/core/services/ViewTimers.h"
#include "canvas/core/view/CanvasPaint.h"
#include "interfaces/WinTypes.h"
#include "platform/geometry/GeomTypes.h"

class ICanvasView;

namespace canvas {

// How often the frame timer (kFrameTimerId, ViewTimers.h) looks in on a frame painted on a
// worker (CFrameRenderer::OnTimer).
inline constexpr UINT kFramePollMs = 8;
// Drawings of at least this many shapes have their frames painted on a worker (a frame of such a
// drawing takes about as long as the window may stand still, or longer).
inline constexpr int kWorkerFrameShapes = 30000;

class CFrameRenderer {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // The request of a repaint of the view as it is now (shapes: with the drawing of the shapes,
    // as copies a worker may read).
    using RequestNow = std::function<SPaintRequest(bool shapes)>;
    // A repaint of the whole view on this thread.
    using RedrawNow = std::function<void()>;

    // backBuffer: the view's back buffer, which a picture shown is painted into (it outlives the
    // renderer). The clock is the steady clock until SetClock gives another.
    CFrameRenderer(SBackBuffer& backBuffer, RequestNow request, RedrawNow redraw);
    // Stops a frame being painted and waits for it.
    ~CFrameRenderer();
    CFrameRenderer(const CFrameRenderer&) = delete;
    CFrameRenderer& operator=(const CFrameRenderer&) = delete;

    // The window the frames are shown in (null: none); a frame of another window is dropped.
    void SetView(ICanvasView* view);
    // The clock the rule of shapes that keep moving reads (tests give one of their own).
    void SetClock(Clock clock) { clock_ = std::move(clock); }

    // A repaint of a request onWorker: the last picture is shown now, the new frame comes later.
    void ShowNow(const SPaintRequest& request);
    // A repaint is painted whole on this thread: the frame on its way and the last picture of
    // the worker (older than it) are dropped.
    void PaintingHere();

    bool Pending() const { return Painting() || again_; }
    // A frame is being painted on a worker now (or is done and not yet taken).
    bool Painting() const { return frame_ != nullptr; }
    // The timer's tick: a finished frame is shown (and the next one started when asked for).
    void OnTimer();
    // Stops the frame being painted and drops it (a change in place is coming: the worker's copy
    // of the list would make it copy the shapes it changes); the frame timer paints it again.
    void Cancel();
    // Waits until no frame is being painted or waited for (tests, and before a picture of the
    // view is read).
    void Finish();
    // Every shape the view draws moved by (dx, dy) mm, and nothing else changed: until the next
    // frame the last picture of the shapes is shown moved with them.
    void MoveContent(double dx, double dy);

    // No frame starts until no move has come for this long (more than a held key's repeats are
    // apart).
    static constexpr std::chrono::milliseconds kMovesSettle{100};

private:
    // The frame the worker paints: the request (its drawing holds copies of what it draws), the
    // pixels it paints into, whether it drew every shape, and the renderer's moves when it began.
    // The worker writes pixels and whole; the rest is read once the job finished.
    struct SFrame {
        SPaintRequest request;
        SBackBuffer pixels;
        bool whole = false;
        double movedX = 0.0, movedY = 0.0;
    };
    // The timer's tick; waitForMoves: no frame is started while every shape keeps moving.
    void Tick(bool waitForMoves);
    void Start(SPaintRequest request);
    // Takes the worker's finished frame and presents it.
    void Adopt();
    // Shows the worker's last picture of the shapes as request places the page, over the page
    // and guide lines of now, with its rulers and overlays.
    void ShowLayer(const SPaintRequest& request);
    void Drop();
    // Stops the frame being painted, waits for the worker and frees the frame.
    void StopFrame();

    SBackBuffer& backBuffer_;
    RequestNow request_;
    RedrawNow redraw_;
    Clock clock_;
    ICanvasView* view_ = nullptr;
    // The shapes of the last frame (transparent elsewhere), the page (client pixels) and zoom it
    // was painted for, and the moves as they were then.
    SBackBuffer layer_;
    ::Rect layerPage_;
    double layerZoom_ = 0.0;
    double layerMovedX_ = 0.0, layerMovedY_ = 0.0;
    // The moves of every shape together (mm, MoveContent) since the renderer was made, and when
    // the last one was made.
    double movedX_ = 0.0, movedY_ = 0.0;
    std::chrono::steady_clock::time_point lastMove_;
    bool again_ = false;             // a repaint was asked for since frame_ was started
    SBackBuffer spare_;              // the pixels of the last frame shown before, for the next
    std::unique_ptr<SFrame> frame_;  // the frame being painted on a worker
    // The worker painting frame_ (declared after it: its end stops and waits for the worker
    // before the frame is freed).
    CBackgroundJob job_;
};

}  // namespace canvas

// One document's view of its page. CViewport owns the window it draws into (borrowed), the zoom,
// the scroll offsets and the page size (SViewState), the zoom steps, fits, centring and
// scrolling, the rulers' unit and cursor, the back buffer of the last repaint with the repaint and
// overlay counts, and the conversions between millimetres and client pixels. The ruler options
// come from the owner's shared settings, read at each use. What a frame shows
// of the document (grid, guide lines, shapes, the tool's figure, the selection) is filled in by
// the document's frame callback; a drawing whose frames take long has them painted on a worker by
// its frame renderer (CFrameRenderer). Every operation that needs a window does nothing without one.
// All calls come on the user-interface thread, except PrepareViewPaths.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "canvas/core/services/CanvasServices.h"
#include "canvas/core/services/CanvasSettings.h"
#include "canvas/core/services/ViewTimers.h"
#include "canvas/core/view/CanvasPaint.h"
#include "canvas/core/view/FrameRenderer.h"
#include "canvas/core/view/ViewGeometry.h"
#include "interfaces/WinTypes.h"
#include "platform/geometry/GeomTypes.h"

class ICanvasView;
class CShapeList;

namespace canvas {

struct SPixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// A size in millimetres.
struct SSizeF {
    float width, height;
};

// The scale and area of a frame of the view, taken on the user-interface thread, for which
// another thread may make view paths ahead of the frame. A zero scale: no view.
struct SViewForPaths {
    double scale = 0.0;
    int originX = 0, originY = 0;  // the page's origin, client pixels
    int width = 0, height = 0;     // the client area
};

class CViewport {
public:
    // Fills the document's part of a repaint's request (called only when a frame is painted).
    using FrameContent = std::function<void(SPaintRequest&)>;
    // shared: the owner's shared settings (the rulers' options); plugins: the component's
    // plug-ins (the machine's size and origin, the view's paths). Both outlive the viewport.
    CViewport(const SSharedSettings& shared, const SPluginTable& plugins, FrameContent content);
    // Stops a frame being painted on a worker and waits for it.
    ~CViewport();
    CViewport(const CViewport&) = delete;
    CViewport& operator=(const CViewport&) = delete;

    ICanvasView* GetView() const { return view_; }
    // Sets the window (null: none) and takes the page size remembered in the temporary settings.
    void SetView(ICanvasView* view);

    // ---- geometry ----
    // The page (mm): the machine's work area when the machine settings are there, else the size
    // held.
    SSizeF GetCanvasSize();
    // The state as held: zoom, scroll offsets, the page size of the last GetCanvasSize and the
    // client size last taken.
    const SViewState& State() const { return viewState_; }
    // The held state with the view's client size and the page size brought up to date.
    SViewState GetViewState();
    // Takes the zoom and the scroll offsets of s (no repaint).
    void SetViewState(const SViewState& s);
    double GetZoom() const { return viewState_.zoom; }
    void SetZoom(double zoom) { viewState_.zoom = zoom; }
    int GetScrollX() const { return viewState_.scrollX; }
    int GetScrollY() const { return viewState_.scrollY; }
    // Clamped to the scroll square (no repaint).
    void SetScrollX(int offset);
    void SetScrollY(int offset);
    SPixelRect GetViewClientRect() const;
    SPixelRect GetPageRect();
    Point MmToPixelPoint(float x, float y);
    SPixelRect MmToPixelRect(float x, float y, float width, float height);
    PointF PixelToMm(int x, int y);
    SPixelRect GetRulerRect(BOOL vertical) const;

    // ---- zoom, fits, scrolling (each does nothing without a view; a change repaints) ----
    void ZoomInAt(int x, int y);
    void ZoomOutAt(int x, int y);
    void ZoomActual();
    void FitCanvasWidth();
    void FitCanvasHeight();
    void FitCanvas();
    // The fits of a bounding box of shapes (mm): 0 width, 1 height, 2 both.
    void FitShapesBy(int which, const RectF& box);
    void SetZoomPercent(double fraction);
    void CenterScroll(BOOL repaint);
    double GetZoomOutLimit();
    // A scroll-bar code (OnScrollCode), the wheel about screen pixel (x, y) (FALSE without a
    // view) and the scroll types of ScrollViewTo.
    void OnScrollBar(bool vertical, UINT code, UINT pos);
    BOOL OnMouseWheel(short delta, int x, int y);
    void ScrollView(BOOL horizontal, UINT type, int pos);

    // ---- rulers ----
    // Millimetres, or inches with the ruler unit 0.
    double ConvertLength(double mm) const;
    // The ruler marks follow the cursor (client pixels; the view draws them until the next repaint).
    void DrawRulerCursor(int x, int y);

    // ---- painting ----
    // The full repaint through the process's painter (without one it only counts).
    void Redraw() { Repaint(nullptr); }
    // A repaint of the part of the view over area (mm, grown by a margin for pens, marks and
    // antialiasing) that lies within the view: the shapes elsewhere are not drawn again, and an
    // area wholly outside the view paints nothing. The painter repaints the whole view when its
    // back buffer's size differs.
    void RedrawArea(const RectF& area);
    // Shows the back buffer of the last repaint again (tools, before a rubber band).
    void RestoreViewFromBackBuffer();
    // A tool's feedback over a copy of the back buffer, shown in the view (the rulers stay, the
    // back buffer and the document are untouched). Nothing without a view or a painter.
    void RefreshOverlay(const std::function<void(SMemDC*)>& feedback);
    int GetRedrawCount() const { return redrawCount_; }
    int GetOverlayCount() const { return overlayCount_; }

    // The frames painted on a worker for a drawing whose frames take long (the content marks the
    // request onWorker), and the last picture shown meanwhile.
    CFrameRenderer& Frames() { return frames_; }
    const CFrameRenderer& Frames() const { return frames_; }

    // The view as it stands now (a zero scale without a view or a painter).
    SViewForPaths ViewForPaths();
    // Has InkPanel make the view paths of list's shapes for view, as the next frame at its scale
    // would (any thread; list is the caller's alone); nothing without InkPanel or a view. The
    // import task does this for the shapes it brings, so that the frame after its commit only
    // draws them.
    static void PrepareViewPaths(CShapeList* list, const SViewForPaths& view, CInkPanelApi* ink);

private:
    // Redraw, or RedrawArea with area in client pixels.
    void Repaint(const Rect* area);
    // The request of a repaint of the view as it is now (shapes: with the shapes' drawing;
    // copies: with the copies a worker's drawing takes).
    SPaintRequest Request(bool shapes, bool copies = true);
    SViewState& CurrentView();
    bool RunView(bool (*op)(SViewState&));
    // One wheel step about the client point (x, y), repainted when the zoom changed.
    void ZoomAt(bool (*step)(SViewState&, int, int), int x, int y);

    const SSharedSettings& shared_;
    const SPluginTable& plugins_;
    FrameContent content_;
    ICanvasView* view_ = nullptr;
    // Zoom, scroll offsets and the page size (mm) held once; the client size is taken from the
    // view whenever the state is used (CurrentView).
    SViewState viewState_;
    int rulerCursorX_ = 0;
    int rulerCursorY_ = 0;
    SBackBuffer backBuffer_;
    CFrameRenderer frames_{backBuffer_, [this](bool shapes) { return Request(shapes); },
                           [this] { Redraw(); }};
    int redrawCount_ = 0;
    int overlayCount_ = 0;
};

}  // namespace canvas

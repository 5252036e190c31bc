// The drawing-tool interface of a document and what all tools share (the factory is in
// ToolFactory.h). Every document has exactly one current tool; the document hands it mouse
// events in page millimetres and key events. The tool changes the shapes by committing a new
// shape list (CDocument::CommitShapeList), so every finished gesture is one undo step; what it
// changes in place adds no step: the selection flags (ClickSelect, SelectOnly, ClearSelection),
// and the select tool's guide lines and the guide-line snapping it turns on.
//
// Feedback while the mouse moves is drawn by an overlay refresh (CViewport::RefreshOverlay): a
// copy of the back buffer with the tool's figure on top is shown; the document and the back
// buffer stay as they are. A full repaint (CViewport::Redraw) removes it, except what the tool
// draws again in DrawOverlay.
//
// Shift and Ctrl are read from the event's MK_ flags only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "canvas/core/services/CanvasSettings.h"
#include "canvas/core/view/CanvasPaint.h"
#include "canvas/core/view/Snapper.h"
#include "interfaces/CanvasApi.h"
#include "interfaces/CanvasViewApi.h"
#include "interfaces/InputCodes.h"
#include "platform/geometry/GeomTypes.h"

class CShape;
class CShapeList;
class GraphicsPath;

namespace canvas {

class IToolHost;
class CToolMove;

// Snap options of the tools: drawing and measuring take every line; moving or resizing the
// selection never snaps to the selection itself.
constexpr SSnapOptions kSnapAll{1, 1};
constexpr SSnapOptions kSnapOthers{1, 0};

// Handle indices: 0 top-left, 1 top, 2 top-right, 3 left, 4 centre, 5 right, 6 bottom-left,
// 7 bottom, 8 bottom-right; -1 none.
constexpr int kNoHandle = -1;
constexpr int kCentreHandle = 4;

class CTool {
public:
    explicit CTool(ETOOL_TYPE type);
    virtual ~CTool();
    CTool(const CTool&) = delete;
    CTool& operator=(const CTool&) = delete;

    // Mouse operations: x, y in page mm, flags the MK_ key-state flags. The canvas ignores the
    // results.
    virtual int OnLButtonDown(float x, float y, UINT flags);
    virtual int OnLButtonUp(float x, float y, UINT flags);
    // Right-button panning through the pan delegate (none: nothing scrolls).
    virtual int OnRButtonDown(float x, float y, UINT flags);
    virtual int OnRButtonUp(float x, float y, UINT flags);
    virtual int OnMouseMove(float x, float y, UINT flags);
    virtual int OnLButtonDblClk(float x, float y, UINT flags);
    virtual int OnOtherMouseEvent(float x, float y, UINT flags);
    // Nonzero: the tool used the key (the canvas then does nothing more with it).
    virtual int OnKeyDown(UINT key);
    virtual int OnKeyUp(UINT key);
    virtual ETOOL_TYPE GetToolType() const { return type_; }
    // Drawn into every full repaint after the document (unfinished figures).
    virtual void DrawOverlay(SMemDC* buffer);
    // The handles of the selection (mm rectangle); the base draws the nine sizing handles.
    virtual void DrawSelectionHandles(SMemDC* buffer, RectF rect, int style);
    // The outline of a shape being drawn, 1 pixel, anti-aliased.
    virtual void DrawShapeOutline(SMemDC* buffer, const CShape* shape, uint32_t argb);
    virtual void SetCanvas(IToolHost* canvas);
    // After an undo or redo step has replaced the document's list.
    virtual void OnRedo() {}
    virtual void OnUndo() {}
    // The document's shape list was replaced (a commit, undo or redo, project open, import) or its
    // shapes changed in place (the arrow-key nudge): every CShape* the tool took from the list
    // before may be gone. Called once the new list, its layers and its counts are in place; the
    // tool drops or rebuilds what it keeps and must not commit from here.
    virtual void OnShapeListChanged() {}
    // The tool moves the selection by a drag or the arrow keys: copies of a large selection are
    // made ahead for it while the user looks.
    virtual bool MovesSelection() const { return false; }

    IToolHost* GetCanvas() const { return canvas_; }
    bool IsCaptured() const { return captured_ != 0; }
    // The tool's own cursor and the one shown on a snapped point (ECANVAS_CURSOR).
    int GetCursor() const { return cursor_; }

protected:
    // Gives the tool its own pan delegate (most tools do) or takes it away.
    void MakePanDelegate();
    void DropPanDelegate();
    // While panning with a delegate: the delegate's move result (nonzero ends the caller's work).
    int PanMove(float x, float y, UINT flags);

    // ---- helpers on the canvas (each does nothing without one) ----
    // The shared options the document was handed (pen colour, polygon sides...); the defaults
    // without a document.
    const SSharedSettings& Shared() const;
    void SetViewCursor(int cursor) const;
    void Capture();
    void Release();
    // px(): mm over zoom, rounded as the view does; PxEqual: both axes on the same pixel.
    int Px(double mm) const;
    bool PxEqual(float x1, float y1, float x2, float y2) const;
    Point PixelPoint(float x, float y) const;  // client pixels
    Rect PixelRect(const RectF& r) const;      // client pixels
    double Snap(int type, SSnapOptions options, double value) const;
    // The snapped-cursor rule at a free mouse position.
    void ShowSnappedCursorAt(float x, float y);
    void SendShapeRect(const RectF& r) const;
    // The overlay refresh: the back buffer with the feedback drawn on top, shown in the view.
    void Refresh(const std::function<void(SMemDC*)>& feedback);
    // The selection's handles drawn again over an overlay refresh: they are not in the back
    // buffer, and without them a tool whose feedback follows the mouse hides a selection that the
    // commands (the colour bar, the edit keys) still act on.
    void DrawSelectionAgain(SMemDC* buffer);
    // The value label at pixel anchor (ax, ay): a grey rounded box with white text.
    static void DrawValueLabel(SMemDC* buffer, int ax, int ay, const std::string& text, uint32_t outlineArgb);
    // The index in the document's list of the shape under the mouse (page pixels without origin,
    // zoom as tolerance), -1 for none.
    int HitShape(float x, float y, bool fromBottom) const;
    // The document's list, for reading (null without a document).
    const CShapeList* Shapes() const;
    // Selected unlocked shapes of the document.
    int UnlockedSelected() const;
    // A click on the shape at index of the document's list: Ctrl toggles it; otherwise an
    // unselected shape becomes the only selected one (a selected one keeps the selection as it
    // is, untouched). Nothing for an index out of range.
    void ClickSelect(int index, UINT flags);
    // Only the shape at index (none for -1) is selected, the counts taken again; no repaint.
    void SelectOnly(int index);
    // Every shape deselected, the counts taken again, the view repainted.
    void ClearSelection();
    // The pixels the snap guides of a step may cross: r's and the whole drawing's bounds.
    Rect GuideArea(const RectF& r) const;
    // The XOR dotted frame between the start and current points (mm), by an overlay refresh.
    void DrawRubberBand(float sx, float sy, float cx, float cy);

    int lastArrowKey_ = -1;
    int captured_ = 0;
    int panning_ = 0;
    IToolHost* canvas_ = nullptr;
    int cursor_;
    int snappedCursor_;

private:
    ETOOL_TYPE type_;
    std::unique_ptr<CToolMove> pan_;
};

// The pan tool and the pan delegate of the other tools: the page follows the mouse.
class CToolMove final : public CTool {
public:
    CToolMove();
    int OnLButtonDown(float x, float y, UINT flags) override;
    int OnLButtonUp(float x, float y, UINT flags) override;
    int OnRButtonDown(float, float, UINT) override { return 1; }
    int OnRButtonUp(float, float, UINT) override { return 1; }
    int OnMouseMove(float x, float y, UINT flags) override;

private:
    float startX_ = 0, startY_ = 0, curX_ = 0, curY_ = 0;
};

// The nine pixel cells of the handles around a pixel rectangle (6 x 6, the centre 12 x 12).
void CalcHandleRects(const Rect& r, Rect cells[9]);
// The first cell (in index order, corners only when cornersOnly) holding the pixel point,
// half-open; -1 for none.
int HitTestHandle(const Rect& r, int px, int py, bool cornersOnly);
// The cursor of a handle (ECANVAS_CURSOR).
int HandleCursor(int handle);
// The rectangle resized by dragging a handle by (dx, dy) mm, the moved edges snapped through
// snap (type, value) -> value; corner handles keep the proportions when both rectangles have
// positive sides. Handle 4 or outside 0-8: unchanged.
using HandleSnap = std::function<double(int type, double value)>;
RectF ResizeRectByHandle(int handle, const HandleSnap& snap, float x, float y, float w, float h, float dx,
                         float dy);
// The same with the canvas's snapping.
RectF ResizeRectByHandle(IToolHost* canvas, int handle, SSnapOptions options, float x, float y, float w,
                         float h, float dx, float dy);
// The offset that moves rect by (current - start) and snaps the moved rectangle as a whole.
PointF SnapMoveOffset(IToolHost* canvas, SSnapOptions options, const RectF& rect, float sx, float sy,
                      float cx, float cy);
// Green dashed lines across area (pixels) for every side or centre line of rect (mm) that lies
// on a snap line.
void DrawSnapGuides(IToolHost* canvas, SMemDC* buffer, SSnapOptions options, const Rect& area,
                    const RectF& rect);
// A rounded rectangle (radius 3, less for small boxes) in pixels.
void AddRoundRectPath(GraphicsPath& path, float x, float y, float w, float h);
// Half-open point-in-pixel-rectangle test.
bool PtInPixelRect(const Rect& r, int x, int y);
// Pixel union of two rectangles (an empty one counts as nothing).
Rect UnionPixelRect(const Rect& a, const Rect& b);

}  // namespace canvas

// The contract between a document and the painter of its view. The document decides what is
// painted (page, grid, guide lines, shapes, rulers, overlays) and hands it over as an
// SPaintRequest; the painter (the Qt layer, registered once per process) draws it into the
// document's back buffer, adds the overlays in a frame copy and presents that to the view.
// Tools and dialogs draw their rubber bands through SMemDC and the functions below, without Qt.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "canvas/core/view/Snapper.h"
#include "interfaces/InkPanelApi.h"
#include "interfaces/WinTypes.h"
#include "platform/geometry/GeomTypes.h"

class ICanvasView;
class CShape;
class GraphicsPath;

namespace canvas {

// Page colours (COLORREF) and sizes.
constexpr COLORREF kDeskColor = 0xD4D4D4;
constexpr COLORREF kPageColor = 0xFFFFFF;
constexpr COLORREF kGridColor = 0xC0C0C0;
constexpr COLORREF kMarkerFrameColor = 0x808080;
constexpr COLORREF kOriginMarkerColor = 0x0000FF;    // red
constexpr COLORREF kDocumentMarkerColor = 0x00FF00;  // green
constexpr uint32_t kGuideLineArgb = 0xFF4AFFFF;
constexpr COLORREF kRulerColor = RGB(212, 212, 212);
constexpr COLORREF kRulerTextColor = RGB(24, 114, 190);
constexpr int kMarkerSize = 12;

// What a drawing surface offers the tools and dialogs (coordinates in its pixels).
class IDrawTarget {
public:
    virtual void RectOutline(int x, int y, int width, int height, COLORREF colour) = 0;
    virtual void EllipseOutline(int x, int y, int width, int height) = 0;
    virtual void FillEllipse(int x, int y, int width, int height, COLORREF colour) = 0;
    // The same as FillEllipse on each box in turn, all in one colour.
    virtual void FillEllipses(const ::Rect* boxes, int count, COLORREF colour) = 0;
    virtual void DashedLine(int x1, int y1, int x2, int y2, COLORREF colour) = 0;
    // Text in the UI font: size pixels, bold, centred horizontally or near, angle degrees about
    // the layout rectangle's centre, vertical direction; always centred vertically.
    virtual void Text(const std::string& text, int size, bool bold, bool centred, int angle, bool vertical,
                      const RECT& rect, COLORREF colour) = 0;
    // The painter for InkPanel's drawing record (a QPainter* in the Qt layer).
    virtual void* NativePainter() = 0;
    // Inverts the colour of the pixels under a line width pixels wide.
    virtual void InvertLine(int x1, int y1, int x2, int y2, int width) = 0;
    virtual void FillRect(int x, int y, int width, int height, COLORREF colour) = 0;
    // The dotted focus frame: every other pixel of the rectangle's border inverted, so drawing
    // it twice restores the picture.
    virtual void FocusRect(int x, int y, int width, int height) = 0;
    // A path in pixels, anti-aliased, in an 0xAARRGGBB colour: stroked width pixels wide, dashed
    // or solid, with arrow heads at both ends of each figure when arrows; or filled.
    virtual void StrokePath(const GraphicsPath& path, uint32_t argb, float width, bool dashed,
                            bool arrows) = 0;
    virtual void FillPath(const GraphicsPath& path, uint32_t argb) = 0;
    // The surface's pixels (premultiplied 0xAARRGGBB, rows top-down) copied out, or replaced by
    // pixels of the same size; false when the surface has no pixels to give or a different size.
    virtual bool ReadPixels(std::vector<uint32_t>& pixels, int& width, int& height) = 0;
    virtual bool WritePixels(const std::vector<uint32_t>& pixels, int width, int height) = 0;

protected:
    ~IDrawTarget() = default;
};

// A memory buffer the tools draw into (the frame buffer of a repaint).
struct SMemDC {
    IDrawTarget* dc = nullptr;
    int cx = 0;
    int cy = 0;
};

// The text record of DrawGdipText.
struct SGdipText {
    std::string text;
    int size = 12;  // pixels
    int bold = 0;
    int centred = 0;
    int angle = 0;  // degrees
    int vertical = 0;
    RECT rect;
};

void DrawRectOutline(SMemDC* buffer, int x, int y, int width, int height, COLORREF colour);
void DrawEllipseOutline(SMemDC* buffer, int x, int y, int width, int height);
void FillEllipseColor(SMemDC* buffer, int x, int y, int width, int height, COLORREF colour);
void DrawDashedLine(SMemDC* buffer, int x1, int y1, int x2, int y2, COLORREF colour);
void DrawGdipText(const SGdipText& text, COLORREF colour, SMemDC* buffer);
// The selection frame: a dashed rectangle with eight handles (the tools may draw their own).
void DrawSelectionFrame(SMemDC* buffer, int x, int y, int width, int height);

// The document's back buffer: premultiplied 0xAARRGGBB pixels, rows top-down, width x 4 bytes a
// row. Every repaint covers it whole with opaque pixels. (The shapes a worker paints, PaintContent,
// come in one of these too, transparent where there is no shape.)
struct SBackBuffer {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    // A new size gets white pixels; the same size keeps the last picture (the repaint covers it).
    void Resize(int w, int h);
    void Free();
};

// Everything one repaint needs.
struct SPaintRequest {
    int clientW = 0;
    int clientH = 0;
    Rect page;  // page rectangle in client pixels
    // The client pixels to paint again (empty: all); the back buffer keeps its picture elsewhere.
    Rect area;
    double zoom = 1.0;       // mm per pixel
    float canvasW = 900.0f;  // mm
    float canvasH = 600.0f;
    int showGrid = 0;
    double gridStep = 10.0;  // mm; 0 or below draws no grid
    int originRight = 0;     // machine zero top right: the origin marker goes there
    int attachLine = 1;      // guide lines shown
    const AttachLineArray* guides = nullptr;
    // Draws the document's shapes and the preview through InkPanel into ctx (the painter fills
    // pDC and the area; null: no shapes are drawn).
    std::function<void(SDrawContext* ctx)> drawShapes;
    // In its place for a request onWorker: the same drawing, stopped between two shapes once
    // *stop is set (stop may be null).
    std::function<void(SDrawContext* ctx, const std::atomic<bool>* stop)> drawShapesUntil;
    SDrawContext context{};  // the record's document fields (origin, scale, flags, layers)
    int showRuler = 1;
    int rulerUnit = 1;
    // Overlays on the frame copy, clipped off the rulers: the tool's figure, then the selection.
    std::function<void(SMemDC*)> drawOverlay;
    std::function<void(SMemDC*)> drawSelection;
    bool documentMarker = false;  // the shapes' top-left marker at markerX, markerY
    int markerX = 0;
    int markerY = 0;
    // Asked of the content: fill drawShapes (false: a request for the page, the rulers and the
    // overlays only).
    bool wantShapes = true;
    // Asked of the content for a request that may be painted on a worker: take the copies it
    // needs (false: only say whether it would be, onWorker, and leave drawShapesUntil empty).
    bool takeCopies = true;
    // Set by the content: drawShapes and guides read only what the request holds (copies made on
    // the user-interface thread), so the back buffer's picture may be painted on a worker while
    // the document changes. Set for drawings whose frames take long.
    bool onWorker = false;
    // The frame being painted on a worker stops between two shapes once this is set (null: it
    // runs to the end); it is handed to drawShapesUntil.
    const std::atomic<bool>* stop = nullptr;
};

class ICanvasPainter {
public:
    // Repaints back at the client size and presents the frame to view (null: nothing shown).
    virtual void Paint(const SPaintRequest& request, SBackBuffer& back, ICanvasView* view) = 0;
    // The overlay refresh: a copy of back with feedback drawn on it (the rulers clipped off) is
    // presented to view; back itself is left as it is.
    virtual void PaintOverlay(const SBackBuffer& back, int showRuler,
                              const std::function<void(SMemDC*)>& feedback, ICanvasView* view) = 0;
    // The shapes of request (and its preview) painted whole into out (made the client size) over
    // transparent pixels, without the desk, the page, the guide lines or the rulers: any thread,
    // when the request is onWorker. False when request.stop ended it early (out then holds part
    // of a picture).
    virtual bool PaintContent(const SPaintRequest& request, SBackBuffer& out) = 0;
    // The picture of a drawing whose shapes are painted on a worker: back is made to show the
    // desk, the bare page and the guide lines as request places them, and over them layer (shapes
    // PaintContent painted for fromPage and fromZoom; nothing when empty) moved and scaled with
    // its page, then moved by (shiftX, shiftY) pixels, and request's rulers; then the frame with
    // request's overlays is presented to view.
    virtual void PaintMoved(const SPaintRequest& request, SBackBuffer& back, const SBackBuffer& layer,
                            const ::Rect& fromPage, double fromZoom, int shiftX, int shiftY,
                            ICanvasView* view) = 0;
    // Renders a flattened list into a width x height picture on background and saves it (format
    // by the file's extension). Returns 1 when saved.
    virtual int RenderListToBitmap(CInkPanelApi* ink, CShapeList* flatList, const std::string& path,
                                   COLORREF background, int width, int height) = 0;

protected:
    ~ICanvasPainter() = default;
};

// The process's painter (null until the Qt layer registers one: documents then only count).
void SetCanvasPainter(ICanvasPainter* painter);
ICanvasPainter* GetCanvasPainter();

// Scale and origin of a thumbnail: mm per pixel leaving 2 pixels each side, the drawing centred.
// ok is false for a box of no width and no height (an empty design: background only).
struct SThumbnailPlacement {
    bool ok = false;
    double scale = 0.0;
    int originX = 0;
    int originY = 0;
};
SThumbnailPlacement PlaceThumbnail(const RectF& box, int width, int height);

// Paper sizes of the print dialogs, mm: 0 A3, 2 A5, 3 B4, 4 B5, anything else A4.
SizeF GetPaperSize(int index);

}  // namespace canvas

// The InkPanel component (InkPanel.so): paints shapes. The canvas hands it a drawing record;
// the painter behind pDC is the Qt layer's (a QPainter*), which cores only pass on.
// Slot order is binding; the record's field order and widths are part of the interface.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class CShape;
class CShapeList;
class CPassBookApi;

struct SDrawContext {
    void* pDC;         // the painter to draw into (QPainter*)
    void* pGraphics;   // unused here; null
    int32_t nOriginX;  // pixel position of the document's point (0, 0) mm
    int32_t nOriginY;
    double dScale;  // millimetres per pixel
    int32_t nLeft;  // the pixel area being drawn
    int32_t nTop;
    int32_t nWidth;
    int32_t nHeight;
    int32_t bShowPath;      // the show-path flag
    int32_t bShapeOrder;    // 1 when jobs run in shape order
    int32_t bPlain;         // 0 for the canvas view, 1 for thumbnails and printing
    CPassBookApi* pLayers;  // the document's layer set when it has a layer, else null
};
static_assert(offsetof(SDrawContext, nOriginX) < offsetof(SDrawContext, dScale));
static_assert(offsetof(SDrawContext, bPlain) < offsetof(SDrawContext, pLayers));

class CInkPanelApi {
public:
    virtual ~CInkPanelApi() = default;  // 0
    // Draws every shape of list (groups already expanded by the caller). Returns 0.
    virtual int DrawShapeList(const CShapeList* list, SDrawContext* context) = 0;  // 1
    // Draws one shape. Returns 0.
    virtual int DrawShape(const CShape* shape, SDrawContext* context) = 0;  // 2
    // Makes ready, without drawing, what drawing list in the canvas view with context (pDC
    // unused) would make, so that the next frame at that scale finds it made. May run on a
    // thread other than the painting one; list is not touched by anyone else meanwhile. Returns 0
    // (a panel that keeps nothing between frames makes nothing).
    virtual int PrepareShapeList(const CShapeList* /*list*/, SDrawContext* /*context*/) { return 0; }  // 3
    // DrawShapeList on any thread, for a frame painted away from the window: stops between two
    // shapes once *stop is set. Returns 0 when every shape was drawn, 1 when it stopped. A panel
    // that keeps view paths keeps those of a stopped frame as if it had not been drawn.
    virtual int DrawShapeListUntil(const CShapeList* list, SDrawContext* context,
                                   const std::atomic<bool>* stop) {
        if (stop && stop->load(std::memory_order_relaxed)) return 1;
        return DrawShapeList(list, context);
    }  // 4
};

// What a canvas document needs of the window that shows it. The shell's view implements it
// (the Qt layer); tests give a fake, so every behaviour of the canvas runs without windows.
// All calls come on the user-interface thread except Send, which a worker may call (it blocks
// until the UI thread has handled the notice, see interfaces/NoticeTarget.h).
#pragma once

#include <cstdint>

#include "WinTypes.h"
#include "interfaces/NoticeTarget.h"

// Cursor shapes a tool can ask for.
enum ECANVAS_CURSOR : int {
    CANVAS_CURSOR_ARROW = 0,
    CANVAS_CURSOR_CROSS = 1,
    CANVAS_CURSOR_HAND = 2,
    CANVAS_CURSOR_SIZE_ALL = 3,
    CANVAS_CURSOR_SIZE_NWSE = 4,
    CANVAS_CURSOR_SIZE_NESW = 5,
    CANVAS_CURSOR_SIZE_WE = 6,
    CANVAS_CURSOR_SIZE_NS = 7,
    CANVAS_CURSOR_ROTATE = 8,
    CANVAS_CURSOR_WAIT = 9,
    // The tool cursors, drawn by the view: a crosshair with its hotspot at the centre and a small
    // glyph below right (the rotation cursor: a crosshair through a circle).
    CANVAS_CURSOR_ROTATION = 4073,
    CANVAS_CURSOR_CROSSHAIR = 4074,  // no glyph
    CANVAS_CURSOR_SNAPPED = 4075,    // a small eight-pointed star
    CANVAS_CURSOR_LINE = 4076,
    CANVAS_CURSOR_RECT = 4077,
    CANVAS_CURSOR_ELLIPSE = 4078,
    CANVAS_CURSOR_ROUND_RECT = 4079,
    CANVAS_CURSOR_CURVE = 4080,
    CANVAS_CURSOR_MEASURE = 4081,
    CANVAS_CURSOR_TEXT = 4082,
    CANVAS_CURSOR_ISOGON = 4083,
    CANVAS_CURSOR_GAP = 4084,
    CANVAS_CURSOR_ERASER = 4085,
    CANVAS_CURSOR_ROUND_CORNER = 4086,
    CANVAS_CURSOR_CONNECT = 4087,
};

// Notices (Send/Post with WM_CANVAS_NOTIFY and an ECANVAS_NOTICE code) reach the view through
// the INoticeTarget base; timers by id through ITimerHost (the view forwards each tick back as
// CANVAS_CMD_ON_TIMER).
class ICanvasView : public vl::INoticeTarget, public vl::ITimerHost {
public:
    // The client rectangle in view pixels (left and top are 0 for a plain view).
    virtual RECT GetClientRect() const = 0;
    // The client rectangle in screen pixels (gallery drag and drop, mouse-wheel zoom).
    virtual RECT GetScreenRect() const = 0;
    // Shows the canvas's back buffer: 32-bit premultiplied 0xAARRGGBB pixels (opaque, so the
    // same bytes as plain ones), rows of stride bytes, top row first. The view copies what it
    // needs before returning.
    virtual void Present(const uint32_t* pixels, int width, int height, int stride) = 0;
    // Asks for a repaint later (the view then asks the canvas to redraw).
    virtual void Invalidate(bool erase) = 0;
    virtual void SetFocus() = 0;
    virtual void SetCursor(int cursor) = 0;  // ECANVAS_CURSOR
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
    // After each repaint: the side of the scroll square and the offsets of the client's corner
    // in it (pixels); the view keeps its scroll bars to them (range 0 to square - client size).
    virtual void SetScrollSquare(int /*square*/, int /*scrollX*/, int /*scrollY*/) {}
    // The ruler marks at client pixel (x, y): a short line in each ruler, shown until the next
    // repaint replaces the picture.
    virtual void ShowRulerMarks(int /*x*/, int /*y*/) {}
};

// The Qt window that shows one document: it presents the canvas's pictures, turns Qt's mouse,
// wheel and key events into the codes the canvas expects (EMOUSE_EVENT kinds, MK_ flags, virtual
// key codes, 120 a wheel notch), runs the view's timers, keeps its scroll bars to the canvas's
// scroll square and draws the ruler marks over the last picture.
#pragma once

#include <QImage>
#include <QScrollBar>
#include <QWidget>
#include <functional>
#include <memory>

#include "interfaces/CanvasApi.h"
#include "interfaces/CanvasViewApi.h"
#include "interfaces/InputCodes.h"
#include "platform/qt/QtNotice.h"

namespace canvas {

constexpr int kWheelNotch = 120;

// The virtual key code of a Qt key (0 for keys without one).
UINT VirtualKeyOf(int qtKey);
// MK_ flags of the buttons and modifiers.
UINT MouseFlagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

class CCanvasViewWidget : public QWidget, public ICanvasView {
public:
    // notices: the shell's handler of the canvas's WM_CANVAS_NOTIFY messages (may be empty).
    explicit CCanvasViewWidget(vl::NoticeHandler notices = {}, QWidget* parent = nullptr);
    ~CCanvasViewWidget() override;

    // The document shown here (its SetWnd is called with this view); null detaches.
    void SetCanvas(CCanvasApi* canvas);
    CCanvasApi* GetCanvas() const { return canvas_; }
    QWidget* Surface() const;
    QScrollBar* VerticalBar() const { return vbar_; }
    QScrollBar* HorizontalBar() const { return hbar_; }
    const QImage& Picture() const { return picture_; }

    // ICanvasView
    LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Post(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void SetTimer(UINT id, UINT milliseconds) override;
    void KillTimer(UINT id) override;
    bool IsTimerRunning(UINT id) const override;
    RECT GetClientRect() const override;
    RECT GetScreenRect() const override;
    void Present(const uint32_t* pixels, int width, int height, int stride) override;
    void Invalidate(bool erase) override;
    void SetFocus() override;
    void SetCursor(int cursor) override;
    void SetCapture() override;
    void ReleaseCapture() override;
    void SetScrollSquare(int square, int scrollX, int scrollY) override;
    void ShowRulerMarks(int x, int y) override;

private:
    class SurfaceWidget;
    void OnBarAction(bool vertical, int action);
    void RequestRedraw();

    CCanvasApi* canvas_ = nullptr;
    SurfaceWidget* surface_;
    QScrollBar* vbar_;
    QScrollBar* hbar_;
    std::unique_ptr<vl::QtNoticeTarget> notices_;
    std::unique_ptr<vl::QtTimerHost> timers_;
    QImage picture_;
    int markX_ = 0;
    int markY_ = 0;
    bool redrawQueued_ = false;
    friend class SurfaceWidget;
};

}  // namespace canvas

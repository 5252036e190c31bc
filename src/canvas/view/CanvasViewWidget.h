// The Qt window that shows one document: it presents the canvas's pictures, turns Qt's mouse,
// wheel and key events into the codes the canvas expects (EMOUSE_EVENT kinds, MK_ flags, virtual
// key codes, 120 a wheel notch) and hands them to the document through its input seam, runs the
// view's timers, keeps its scroll bars to the canvas's scroll square and draws the ruler marks
// over the last picture. Nothing is drawn before the first paint; the first paint draws.
#pragma once

#include <QImage>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "canvas/view/CanvasInput.h"
#include "interfaces/CanvasApi.h"
#include "interfaces/CanvasViewApi.h"
#include "interfaces/InputCodes.h"
#include "platform/qt/QtNotice.h"

namespace canvas {

constexpr int kWheelNotch = 120;

// The virtual key code of a Qt key (0 for keys without one); with the keypad modifier, digits
// and operators are the keypad's codes.
UINT VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers = {});
// MK_ flags of the buttons and modifiers.
UINT MouseFlagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

class CCanvasViewWidget : public QWidget, public ICanvasView {
public:
    // notices: the shell's handler of the canvas's WM_CANVAS_NOTIFY messages (may be empty).
    explicit CCanvasViewWidget(vl::NoticeHandler notices = {}, QWidget* parent = nullptr);
    ~CCanvasViewWidget() override;

    // The document shown here (its SetWnd is called with this view); null detaches.
    void SetCanvas(CCanvasApi* canvas);
    CCanvasApi* GetCanvas() const { return canvasInput_ ? canvasInput_->Canvas() : nullptr; }
    // Where the input goes when the document was attached elsewhere (null: nowhere). Not owned.
    void SetInput(ICanvasInput* input);
    QWidget* Surface() const;
    QScrollBar* VerticalBar() const { return vbar_; }
    QScrollBar* HorizontalBar() const { return hbar_; }
    const QImage& Picture() const { return picture_; }
    // The ruler marks shown over the picture ((0, 0): none).
    QPoint RulerMark() const { return {markX_, markY_}; }
    // The strips the rulers take along the left and top edges of the surface when shown, pixels.
    static QSize RulerStrips();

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

protected:
    // Hooks for a window built on this view.
    // A key press, before it goes to the document (vk is 0 for keys without a code).
    virtual void KeyPressed(UINT /*vk*/) {}
    // A right press and release at one point of the surface, after both went to the document.
    virtual void RightClicked(const QPoint& /*pos*/) {}
    // The keyboard's context-menu key, at a point of the surface.
    virtual void MenuKeyPressed(const QPoint& /*pos*/) {}
    // The surface took the keyboard focus.
    virtual void FocusEntered() {}

private:
    class SurfaceWidget;
    void OnBarAction(bool vertical, int action);
    void RequestRedraw();
    // A key's release that may be half of an auto-repeat (see HoldRelease): held back until the
    // next input.
    void HoldRelease(UINT vk, quint64 time);
    // A press of vk at time: true when it takes the place of the release held back (an
    // auto-repeat); otherwise the held release goes to the document first.
    bool TakeHeldRelease(UINT vk, quint64 time);
    // The held release, if any, goes to the document.
    void DeliverHeldRelease();

    std::unique_ptr<CCanvasApiInput> canvasInput_;
    ICanvasInput* input_ = nullptr;
    SurfaceWidget* surface_;
    QScrollBar* vbar_;
    QScrollBar* hbar_;
    std::unique_ptr<vl::QtNoticeTarget> notices_;
    std::unique_ptr<vl::QtTimerHost> timers_;
    QImage picture_;
    int markX_ = 0;
    int markY_ = 0;
    QTimer* redrawTimer_ = nullptr;  // a requested redraw (owned by this window)
    bool painted_ = false;
    bool painting_ = false;
    QPoint rightDown_{-1, -1};
    UINT heldRelease_ = 0;  // the key of the release held back (0: none)
    quint64 heldReleaseTime_ = 0;
    friend class SurfaceWidget;
};

}  // namespace canvas

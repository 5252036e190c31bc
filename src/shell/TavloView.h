// CTavloView: the window of one open drawing. It shows the canvas's back buffer and forwards the
// mouse, keys, wheel and timers to the canvas through the host; the document logic is ViewCore.
#pragma once

#include <QImage>
#include <QMdiSubWindow>
#include <QPoint>
#include <QWidget>
#include <memory>

#include "interfaces/CanvasViewApi.h"
#include "shell/core/ViewCore.h"

namespace vl {
class QtNoticeTarget;
class QtTimerHost;
}  // namespace vl

namespace shell {

class CMainFrame;

class CTavloView : public QWidget, public ICanvasView {
public:
    CTavloView(AppState& app, CMainFrame* frame, QWidget* parent = nullptr);
    ~CTavloView() override;

    ViewCore& Core() { return *core_; }

    // Shows the context menu at a point of this view.
    void ShowContextMenu(const QPoint& pos);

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

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void focusInEvent(QFocusEvent*) override;

private:
    void Mouse(int kind, QMouseEvent* e);
    LRESULT OnNotice(UINT msg, WPARAM wParam, LPARAM lParam);

    CMainFrame* frame_;
    std::unique_ptr<vl::QtNoticeTarget> notices_;
    std::unique_ptr<vl::QtTimerHost> timers_;
    std::unique_ptr<ViewCore> core_;
    QImage buffer_;
    bool painting_ = false;
    QPoint rightDown_{-1, -1};
};

// CChildFrame: the MDI child window of one document; closing it asks the view first.
class CChildFrame : public QMdiSubWindow {
public:
    CChildFrame(CTavloView* view, QWidget* parent = nullptr);
    CTavloView* View() const { return view_; }

protected:
    void closeEvent(QCloseEvent*) override;

private:
    CTavloView* view_;
};

// Mouse key flags (MK_*) of Qt buttons and modifiers.
UINT MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);
// The virtual-key code of a Qt key (0 when there is none).
int VirtualKeyOf(int qtKey, Qt::KeyboardModifiers mods);

}  // namespace shell

// CTavloView: the window of one open drawing, a canvas view window whose input reaches the
// document through the host with the view's canvas handle. It keeps the shell's part of a view:
// the first paint fits the drawing's width, a right click opens the edit menu (not while a line,
// curve or connection is drawn), Esc hides the tool panels and taking the focus activates the
// document. The document logic is ViewCore.
#pragma once

#include <QMdiSubWindow>
#include <QPoint>
#include <memory>

#include "canvas/view/CanvasInput.h"
#include "canvas/view/CanvasViewWidget.h"
#include "shell/core/CommandRow.h"
#include "shell/core/ViewCore.h"

namespace shell {

class CTavloView;

// What a view asks of the window that holds it: it says when it becomes the active view and when
// it goes, Esc hides the option panels, and its context menu runs the window's commands.
class IViewFrame {
public:
    virtual void SetActiveView(CTavloView* view) = 0;
    virtual void ViewDestroyed(CTavloView* view) = 0;
    virtual void HideToolPanels() = 0;
    virtual void RunCommand(int id) = 0;
    virtual CommandUi CommandState(int id) = 0;

protected:
    ~IViewFrame() = default;
};

// The view's input seam in the shell: the host with the view's canvas handle.
class CHostInput final : public canvas::ICanvasInput {
public:
    explicit CHostInput(ViewCore& core) : core_(core) {}
    void OnMouse(int kind, UINT flags, int x, int y) override;
    void OnMouseWheel(UINT flags, short delta, int x, int y) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
    void OnVScroll(UINT code, UINT pos, void* bar) override;
    void OnHScroll(UINT code, UINT pos, void* bar) override;
    void ScrollView(BOOL horizontal, UINT type, int pos) override;
    void ExecCommand(int cmd, void* data) override;
    // The first draw fits the canvas's width.
    void Redraw() override;

private:
    ViewCore& core_;
};

class CTavloView : public canvas::CCanvasViewWidget {
public:
    // frame and owner (the document's, see ViewCore) may be null.
    CTavloView(AppState& app, IViewFrame* frame, IViewOwner* owner, QWidget* parent = nullptr);
    ~CTavloView() override;

    ViewCore& Core() { return *core_; }

    // Shows the context menu at a point of the drawing surface.
    void ShowContextMenu(const QPoint& pos);

protected:
    void KeyPressed(UINT vk) override;
    void RightClicked(const QPoint& pos) override;
    void MenuKeyPressed(const QPoint& pos) override;
    void FocusEntered() override;

private:
    LRESULT OnNotice(UINT msg, WPARAM wParam, LPARAM lParam);

    IViewFrame* frame_;
    std::unique_ptr<ViewCore> core_;
    std::unique_ptr<CHostInput> input_;
};

// CChildFrame: the MDI child window of one document; closing it asks the view first. Its border
// (two pixels at the left and top, one at the right and bottom) frames the view: light grey
// (0xD4D4D4) outside at the left and top, the blue (0x1872BE) line all round inside it, and a
// light-grey line under the blue one at the top.
class CChildFrame : public QMdiSubWindow {
public:
    CChildFrame(CTavloView* view, QWidget* parent = nullptr);
    CTavloView* View() const { return view_; }
    // The frame's client: the border and the view inside it.
    QWidget* Client() const { return widget(); }
    static constexpr QRgb kBorderGrey = 0xFFD4D4D4, kBorderBlue = 0xFF1872BE;
    // The child frame a view sits in, or null.
    static CChildFrame* Of(const QWidget* view);

protected:
    void closeEvent(QCloseEvent*) override;

private:
    CTavloView* view_;
};

}  // namespace shell

#include "TavloView.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "MainFrame.h"
#include "interfaces/CanvasApi.h"
#include "interfaces/InputCodes.h"
#include "platform/qt/QtNotice.h"
#include "shell/core/AppState.h"
#include "shell/core/CommandTable.h"

namespace shell {

UINT MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    UINT f = 0;
    if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
    if (buttons & Qt::RightButton) f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
    if (mods & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
}

int VirtualKeyOf(int k, Qt::KeyboardModifiers mods) {
    const bool keypad = mods & Qt::KeypadModifier;
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return keypad ? VK_NUMPAD0 + (k - Qt::Key_0) : '0' + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return VK_F1 + (k - Qt::Key_F1);
    switch (k) {
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Tab:
            return VK_TAB;
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_Delete:
            return VK_DELETE;
        case Qt::Key_Insert:
            return VK_INSERT;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Shift:
            return VK_SHIFT;
        case Qt::Key_Control:
            return VK_CONTROL;
        case Qt::Key_Alt:
            return VK_MENU;
        case Qt::Key_Minus:
            return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
        case Qt::Key_Plus:
            return keypad ? VK_ADD : VK_OEM_PLUS;
        case Qt::Key_Equal:
            return VK_OEM_PLUS;
        case Qt::Key_Asterisk:
            return keypad ? static_cast<int>(VK_MULTIPLY) : int('8');
        case Qt::Key_Slash:
            return keypad ? VK_DIVIDE : 0xBF;
        case Qt::Key_Comma:
            return VK_OEM_COMMA;
        case Qt::Key_Period:
            return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
        default:
            return 0;
    }
}

CTavloView::CTavloView(AppState& app, CMainFrame* frame, QWidget* parent) : QWidget(parent), frame_(frame) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(100, 80);
    notices_ = std::make_unique<vl::QtNoticeTarget>(
        [this](UINT msg, WPARAM w, LPARAM l) { return OnNotice(msg, w, l); });
    timers_ = std::make_unique<vl::QtTimerHost>([this](UINT id) {
        int timerId = static_cast<int>(id);
        core_->Exec(CANVAS_CMD_ON_TIMER, &timerId);
    });
    core_ = std::make_unique<ViewCore>(app, frame, this);
    core_->Exec(CANVAS_CMD_INIT_AUTO_BACKUP);
}

CTavloView::~CTavloView() {
    timers_.reset();
    core_.reset();
    if (frame_) frame_->ViewDestroyed(this);
}

LRESULT CTavloView::OnNotice(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_CANVAS_NOTIFY || !core_) return 0;
    return core_->OnCanvasNotify(static_cast<int>(wParam), lParam);
}

LRESULT CTavloView::Send(UINT msg, WPARAM w, LPARAM l) {
    return notices_->Send(msg, w, l);
}
void CTavloView::Post(UINT msg, WPARAM w, LPARAM l) {
    notices_->Post(msg, w, l);
}
void CTavloView::SetTimer(UINT id, UINT ms) {
    timers_->SetTimer(id, ms);
}
void CTavloView::KillTimer(UINT id) {
    timers_->KillTimer(id);
}
bool CTavloView::IsTimerRunning(UINT id) const {
    return timers_->IsTimerRunning(id);
}

RECT CTavloView::GetClientRect() const {
    return RECT{0, 0, width(), height()};
}
RECT CTavloView::GetScreenRect() const {
    QPoint tl = mapToGlobal(QPoint(0, 0));
    return RECT{tl.x(), tl.y(), tl.x() + width(), tl.y() + height()};
}

void CTavloView::Present(const uint32_t* pixels, int w, int h, int stride) {
    if (!pixels || w <= 0 || h <= 0) return;
    QImage view(reinterpret_cast<const uchar*>(pixels), w, h, stride, QImage::Format_ARGB32);
    buffer_ = view.copy();
    if (!painting_) update();
}

void CTavloView::Invalidate(bool) {
    update();
}
void CTavloView::SetFocus() {
    setFocus(Qt::OtherFocusReason);
}
void CTavloView::SetCursor(int cursor) {
    static const Qt::CursorShape shapes[] = {Qt::ArrowCursor,   Qt::CrossCursor,     Qt::OpenHandCursor,
                                             Qt::SizeAllCursor, Qt::SizeFDiagCursor, Qt::SizeBDiagCursor,
                                             Qt::SizeHorCursor, Qt::SizeVerCursor,   Qt::PointingHandCursor,
                                             Qt::WaitCursor};
    setCursor(cursor >= 0 && cursor < 10 ? shapes[cursor] : Qt::ArrowCursor);
}
void CTavloView::SetCapture() {}  // Qt keeps the mouse with the pressed widget
void CTavloView::ReleaseCapture() {}

void CTavloView::paintEvent(QPaintEvent*) {
    painting_ = true;
    core_->OnDraw();
    painting_ = false;
    QPainter p(this);
    if (buffer_.isNull())
        p.fillRect(rect(), QColor(0xE8, 0xE8, 0xE8));
    else
        p.drawImage(0, 0, buffer_);
}

void CTavloView::Mouse(int kind, QMouseEvent* e) {
    if (CSheetHostApi* host = core_->Host()) {
        QPoint pos = e->position().toPoint();
        host->OnMouse(core_->Handle(), kind, MouseKeyFlags(e->buttons(), e->modifiers()), pos.x(), pos.y());
    }
}

void CTavloView::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        Mouse(MOUSE_LBUTTON_DOWN, e);
    } else if (e->button() == Qt::RightButton) {
        rightDown_ = e->position().toPoint();
        Mouse(MOUSE_RBUTTON_DOWN, e);
    }
}

void CTavloView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        Mouse(MOUSE_LBUTTON_UP, e);
    } else if (e->button() == Qt::RightButton) {
        Mouse(MOUSE_RBUTTON_UP, e);
        const int tool = core_->QueryInt(CANVAS_CMD_GET_TOOL);
        const QPoint pos = e->position().toPoint();
        if (pos == rightDown_ && tool != TOOL_TYPE_LINE && tool != TOOL_TYPE_BEZIER &&
            tool != TOOL_TYPE_CONNECT)
            ShowContextMenu(pos);
    }
}

void CTavloView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) Mouse(MOUSE_LBUTTON_DBLCLK, e);
}

void CTavloView::mouseMoveEvent(QMouseEvent* e) {
    Mouse(MOUSE_MOVE, e);
}

void CTavloView::wheelEvent(QWheelEvent* e) {
    if (CSheetHostApi* host = core_->Host()) {
        QPoint g = e->globalPosition().toPoint();
        host->OnMouseWheel(core_->Handle(), MouseKeyFlags(e->buttons(), e->modifiers()),
                           static_cast<short>(e->angleDelta().y()), g.x(), g.y());
    }
    e->accept();
}

void CTavloView::keyPressEvent(QKeyEvent* e) {
    const int vk = VirtualKeyOf(e->key(), e->modifiers());
    if (vk == VK_ESCAPE && frame_) frame_->HideToolPanels();
    if (CSheetHostApi* host = core_->Host(); host && vk) {
        UINT flags = e->isAutoRepeat() ? 0x4000u : 0u;  // previous key state, as WM_KEYDOWN's bit 30 >> 16
        host->OnKeyDown(core_->Handle(), static_cast<UINT>(vk), 1, flags);
    }
    QWidget::keyPressEvent(e);
}

void CTavloView::contextMenuEvent(QContextMenuEvent* e) {
    // Right-button releases open the menu themselves; this is the keyboard's menu key.
    if (e->reason() != QContextMenuEvent::Mouse) ShowContextMenu(e->pos());
}

void CTavloView::focusInEvent(QFocusEvent* e) {
    if (frame_) frame_->SetActiveView(this);
    QWidget::focusInEvent(e);
}

void CTavloView::ShowContextMenu(const QPoint& pos) {
    if (!frame_) return;
    QMenu menu(this);
    for (const MenuItem& item : ContextMenuItems()) {
        if (!item.id) {
            menu.addSeparator();
            continue;
        }
        QAction* a = menu.addAction(QString::fromStdString(core_->App().Text("MENU_EDIT", item.key)));
        CommandUi ui = frame_->CommandState(item.id);
        a->setEnabled(ui.enabled);
        const int id = item.id;
        QObject::connect(a, &QAction::triggered, this, [this, id] { frame_->RunCommand(id); });
    }
    menu.exec(mapToGlobal(pos));
}

CChildFrame::CChildFrame(CTavloView* view, QWidget* parent) : QMdiSubWindow(parent), view_(view) {
    setWidget(view);
    setAttribute(Qt::WA_DeleteOnClose);
}

void CChildFrame::closeEvent(QCloseEvent* e) {
    if (view_->Core().ConfirmClose())
        e->accept();
    else
        e->ignore();
}

}  // namespace shell

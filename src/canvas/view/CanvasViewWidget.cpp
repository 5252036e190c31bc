#include "CanvasViewWidget.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include "canvas/core/view/ViewGeometry.h"
#include "interfaces/SharedEnums.h"

namespace canvas {

UINT VirtualKeyOf(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<UINT>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<UINT>(VK_F1 + (key - Qt::Key_F1));
    static const struct {
        int qt;
        UINT vk;
    } table[] = {
        {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},       {Qt::Key_Return, VK_RETURN},
        {Qt::Key_Enter, VK_RETURN},   {Qt::Key_Shift, VK_SHIFT},   {Qt::Key_Control, VK_CONTROL},
        {Qt::Key_Alt, VK_MENU},       {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
        {Qt::Key_PageUp, VK_PRIOR},   {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
        {Qt::Key_Home, VK_HOME},      {Qt::Key_Left, VK_LEFT},     {Qt::Key_Up, VK_UP},
        {Qt::Key_Right, VK_RIGHT},    {Qt::Key_Down, VK_DOWN},     {Qt::Key_Insert, VK_INSERT},
        {Qt::Key_Delete, VK_DELETE},  {Qt::Key_Plus, VK_ADD},      {Qt::Key_Minus, VK_SUBTRACT},
    };
    for (const auto& e : table)
        if (e.qt == key) return e.vk;
    return 0;
}

UINT MouseFlagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    UINT f = 0;
    if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
    if (buttons & Qt::RightButton) f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) f |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
}

// The drawing area: shows the picture and hands its input to the canvas.
class CCanvasViewWidget::SurfaceWidget : public QWidget {
public:
    explicit SurfaceWidget(CCanvasViewWidget* owner) : QWidget(owner), owner_(owner) {
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (owner_->picture_.isNull()) {
            p.fillRect(rect(), QColor(0xD4, 0xD4, 0xD4));
            return;
        }
        p.drawImage(0, 0, owner_->picture_);
        if (owner_->markX_ > 0 || owner_->markY_ > 0) {
            // The marks invert what lies under them, as on the rulers of the picture.
            p.setCompositionMode(QPainter::RasterOp_NotDestination);
            p.fillRect(owner_->markX_, 2, 1, kRulerHeight - 2, Qt::black);
            p.fillRect(2, owner_->markY_, kRulerWidth - 2, 1, Qt::black);
        }
    }
    void resizeEvent(QResizeEvent*) override { owner_->RequestRedraw(); }
    void mousePressEvent(QMouseEvent* e) override {
        Mouse(e, e->button() == Qt::RightButton ? MOUSE_RBUTTON_DOWN : MOUSE_LBUTTON_DOWN);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        Mouse(e, e->button() == Qt::RightButton ? MOUSE_RBUTTON_UP : MOUSE_LBUTTON_UP);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        // Only the left button has a double click; a right one counts as a press.
        Mouse(e, e->button() == Qt::RightButton ? MOUSE_RBUTTON_DOWN : MOUSE_LBUTTON_DBLCLK);
    }
    void mouseMoveEvent(QMouseEvent* e) override { Mouse(e, MOUSE_MOVE); }
    void wheelEvent(QWheelEvent* e) override {
        CCanvasApi* c = owner_->canvas_;
        int dy = e->angleDelta().y();
        if (!c || dy == 0) return;
        QPoint g = e->globalPosition().toPoint();
        c->OnMouseWheel(MouseFlagsOf(e->buttons(), e->modifiers()),
                        static_cast<short>(std::clamp(dy, -32768, 32767)), g.x(), g.y());
        e->accept();
    }
    void keyPressEvent(QKeyEvent* e) override {
        UINT vk = VirtualKeyOf(e->key());
        if (owner_->canvas_ && vk)
            owner_->canvas_->OnKeyDown(vk, static_cast<UINT>(e->count()), 0);
        else
            QWidget::keyPressEvent(e);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        UINT vk = VirtualKeyOf(e->key());
        if (owner_->canvas_ && vk && !e->isAutoRepeat())
            owner_->canvas_->OnKeyUp(vk, 1, 0);
        else
            QWidget::keyReleaseEvent(e);
    }
    // Arrow keys and Tab belong to the canvas, not to focus changes.
    bool focusNextPrevChild(bool) override { return false; }

private:
    void Mouse(QMouseEvent* e, int kind) {
        if (e->button() == Qt::MiddleButton) return;
        CCanvasApi* c = owner_->canvas_;
        if (!c) return;
        QPoint p = e->position().toPoint();
        c->OnMouse(kind, MouseFlagsOf(e->buttons(), e->modifiers()), p.x(), p.y());
    }
    CCanvasViewWidget* owner_;
};

CCanvasViewWidget::CCanvasViewWidget(vl::NoticeHandler notices, QWidget* parent)
    : QWidget(parent),
      surface_(new SurfaceWidget(this)),
      vbar_(new QScrollBar(Qt::Vertical, this)),
      hbar_(new QScrollBar(Qt::Horizontal, this)) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(surface_, 0, 0);
    grid->addWidget(vbar_, 0, 1);
    grid->addWidget(hbar_, 1, 0);
    notices_ = std::make_unique<vl::QtNoticeTarget>(
        notices ? notices : vl::NoticeHandler([](UINT, WPARAM, LPARAM) -> LRESULT { return 0; }));
    timers_ = std::make_unique<vl::QtTimerHost>([this](UINT id) {
        if (!canvas_) return;
        int timer = static_cast<int>(id);
        canvas_->ExecCommand(CANVAS_CMD_ON_TIMER, &timer);
    });
    connect(vbar_, &QScrollBar::actionTriggered, this, [this](int a) { OnBarAction(true, a); });
    connect(hbar_, &QScrollBar::actionTriggered, this, [this](int a) { OnBarAction(false, a); });
}

CCanvasViewWidget::~CCanvasViewWidget() {
    if (canvas_) canvas_->SetWnd(nullptr);
}

QWidget* CCanvasViewWidget::Surface() const {
    return surface_;
}

void CCanvasViewWidget::SetCanvas(CCanvasApi* canvas) {
    if (canvas_) canvas_->SetWnd(nullptr);
    canvas_ = canvas;
    if (canvas_) canvas_->SetWnd(this);
}

// Scroll-bar actions become the scroll codes: lines, pages, and the thumb's track position.
void CCanvasViewWidget::OnBarAction(bool vertical, int action) {
    if (!canvas_) return;
    QScrollBar* bar = vertical ? vbar_ : hbar_;
    UINT code;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            code = 0;
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            code = 1;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = 2;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            code = 3;
            break;
        case QAbstractSlider::SliderMove:
            code = 5;
            break;
        case QAbstractSlider::SliderToMinimum:
            canvas_->ScrollView(vertical ? FALSE : TRUE, 0, 0);
            return;
        case QAbstractSlider::SliderToMaximum:
            canvas_->ScrollView(vertical ? FALSE : TRUE, 1, 0);
            return;
        default:
            return;
    }
    UINT pos = static_cast<UINT>(std::max(0, bar->sliderPosition()));
    if (vertical)
        canvas_->OnVScroll(code, pos, bar);
    else
        canvas_->OnHScroll(code, pos, bar);
}

void CCanvasViewWidget::RequestRedraw() {
    if (redrawQueued_) return;
    redrawQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        redrawQueued_ = false;
        if (canvas_) canvas_->ExecCommand(CANVAS_CMD_REDRAW, nullptr);
    });
}

LRESULT CCanvasViewWidget::Send(UINT msg, WPARAM w, LPARAM l) {
    return notices_->Send(msg, w, l);
}
void CCanvasViewWidget::Post(UINT msg, WPARAM w, LPARAM l) {
    notices_->Post(msg, w, l);
}
void CCanvasViewWidget::SetTimer(UINT id, UINT ms) {
    timers_->SetTimer(id, ms);
}
void CCanvasViewWidget::KillTimer(UINT id) {
    timers_->KillTimer(id);
}
bool CCanvasViewWidget::IsTimerRunning(UINT id) const {
    return timers_->IsTimerRunning(id);
}

RECT CCanvasViewWidget::GetClientRect() const {
    return RECT{0, 0, surface_->width(), surface_->height()};
}

RECT CCanvasViewWidget::GetScreenRect() const {
    QPoint g = surface_->mapToGlobal(QPoint(0, 0));
    return RECT{g.x(), g.y(), g.x() + surface_->width(), g.y() + surface_->height()};
}

void CCanvasViewWidget::Present(const uint32_t* pixels, int width, int height, int stride) {
    if (!pixels || width <= 0 || height <= 0 || stride < width * 4) return;
    picture_ =
        QImage(reinterpret_cast<const uchar*>(pixels), width, height, stride, QImage::Format_ARGB32).copy();
    // A new picture carries no marks: the canvas shows them again on the next mouse move.
    markX_ = markY_ = 0;
    surface_->update();
}

void CCanvasViewWidget::Invalidate(bool) {
    RequestRedraw();
}
void CCanvasViewWidget::SetFocus() {
    surface_->setFocus();
}

void CCanvasViewWidget::SetCursor(int cursor) {
    static const Qt::CursorShape shapes[] = {Qt::ArrowCursor,   Qt::CrossCursor,     Qt::PointingHandCursor,
                                             Qt::SizeAllCursor, Qt::SizeFDiagCursor, Qt::SizeBDiagCursor,
                                             Qt::SizeHorCursor, Qt::SizeVerCursor,   Qt::ClosedHandCursor,
                                             Qt::WaitCursor};
    int n = static_cast<int>(sizeof shapes / sizeof shapes[0]);
    surface_->setCursor(cursor >= 0 && cursor < n ? shapes[cursor] : Qt::ArrowCursor);
}

// Qt keeps the mouse with the pressed widget by itself; an explicit grab adds nothing safe.
void CCanvasViewWidget::SetCapture() {}
void CCanvasViewWidget::ReleaseCapture() {}

void CCanvasViewWidget::SetScrollSquare(int square, int scrollX, int scrollY) {
    auto keep = [](QScrollBar* bar, int extent, int client, int value) {
        QSignalBlocker block(bar);
        bar->setRange(0, std::max(0, extent - client));
        bar->setPageStep(std::max(1, client));
        bar->setSingleStep(std::max(1, client / 20));
        bar->setValue(value);
    };
    keep(hbar_, square, surface_->width(), scrollX);
    keep(vbar_, square, surface_->height(), scrollY);
}

void CCanvasViewWidget::ShowRulerMarks(int x, int y) {
    markX_ = x;
    markY_ = y;
    surface_->update();
}

}  // namespace canvas

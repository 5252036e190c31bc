#include "CanvasViewWidget.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>
#include <utility>

#include "canvas/core/view/ViewGeometry.h"
#include "canvas/view/ToolCursors.h"
#include "interfaces/SharedEnums.h"

namespace canvas {

UINT VirtualKeyOf(int key, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers & Qt::KeypadModifier;
    auto code = [](int vk) { return static_cast<UINT>(vk); };
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return code('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return code((keypad ? int(VK_NUMPAD0) : int('0')) + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return code(VK_F1 + (key - Qt::Key_F1));
    // Keys whose code depends on the keypad: {key, main keyboard, keypad}.
    static const struct {
        int qt;
        int main, pad;
    } operators[] = {
        {Qt::Key_Minus, VK_OEM_MINUS, VK_SUBTRACT},  {Qt::Key_Plus, VK_OEM_PLUS, VK_ADD},
        {Qt::Key_Asterisk, '8', VK_MULTIPLY},        {Qt::Key_Slash, VK_OEM_2, VK_DIVIDE},
        {Qt::Key_Period, VK_OEM_PERIOD, VK_DECIMAL},
    };
    for (const auto& e : operators)
        if (e.qt == key) return code(keypad ? e.pad : e.main);
    static const struct {
        int qt;
        int vk;
    } table[] = {
        {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},        {Qt::Key_Return, VK_RETURN},
        {Qt::Key_Enter, VK_RETURN},   {Qt::Key_Shift, VK_SHIFT},    {Qt::Key_Control, VK_CONTROL},
        {Qt::Key_Alt, VK_MENU},       {Qt::Key_Escape, VK_ESCAPE},  {Qt::Key_Space, VK_SPACE},
        {Qt::Key_PageUp, VK_PRIOR},   {Qt::Key_PageDown, VK_NEXT},  {Qt::Key_End, VK_END},
        {Qt::Key_Home, VK_HOME},      {Qt::Key_Left, VK_LEFT},      {Qt::Key_Up, VK_UP},
        {Qt::Key_Right, VK_RIGHT},    {Qt::Key_Down, VK_DOWN},      {Qt::Key_Insert, VK_INSERT},
        {Qt::Key_Delete, VK_DELETE},  {Qt::Key_Equal, VK_OEM_PLUS}, {Qt::Key_Comma, VK_OEM_COMMA},
    };
    for (const auto& e : table)
        if (e.qt == key) return code(e.vk);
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
    // The view is being destroyed: nothing reaches it from here on.
    void Detach() { owner_ = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!owner_->painted_) {
            // The first paint draws the document (a window built on this view may fit it first).
            owner_->painted_ = true;
            if (owner_->input_) {
                owner_->painting_ = true;
                owner_->input_->Redraw();
                owner_->painting_ = false;
            }
        }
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
        if (e->button() == Qt::RightButton) owner_->rightDown_ = e->position().toPoint();
        Mouse(e, ButtonKind(e, MOUSE_LBUTTON_DOWN, MOUSE_RBUTTON_DOWN));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        Mouse(e, ButtonKind(e, MOUSE_LBUTTON_UP, MOUSE_RBUTTON_UP));
        if (e->button() == Qt::RightButton && e->position().toPoint() == owner_->rightDown_)
            owner_->RightClicked(owner_->rightDown_);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        // Only the left button has a double click; a right one counts as a press.
        if (e->button() == Qt::RightButton) owner_->rightDown_ = e->position().toPoint();
        Mouse(e, ButtonKind(e, MOUSE_LBUTTON_DBLCLK, MOUSE_RBUTTON_DOWN));
    }
    void mouseMoveEvent(QMouseEvent* e) override { Mouse(e, MOUSE_MOVE); }
    void wheelEvent(QWheelEvent* e) override {
        owner_->DeliverHeldRelease();
        ICanvasInput* in = owner_->input_;
        int dy = e->angleDelta().y();
        if (!in || dy == 0) return;
        QPoint g = e->globalPosition().toPoint();
        in->OnMouseWheel(MouseFlagsOf(e->buttons(), e->modifiers()),
                         static_cast<short>(std::clamp(dy, -32768, 32767)), g.x(), g.y());
        e->accept();
    }
    void keyPressEvent(QKeyEvent* e) override {
        UINT vk = VirtualKeyOf(e->key(), e->modifiers());
        // The release held back at this press's time was the first half of an auto-repeat.
        const bool repeat = owner_->TakeHeldRelease(vk, e->timestamp()) || e->isAutoRepeat();
        owner_->KeyPressed(vk);
        if (owner_->input_ && vk) {
            // An auto-repeated press carries the key's previous state, as bit 14 of the flags.
            owner_->input_->OnKeyDown(vk, static_cast<UINT>(std::max(1, e->count())), repeat ? 0x4000u : 0u);
        } else {
            QWidget::keyPressEvent(e);
        }
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        UINT vk = VirtualKeyOf(e->key(), e->modifiers());
        if (owner_->input_ && vk && !e->isAutoRepeat())
            owner_->HoldRelease(vk, e->timestamp());
        else
            QWidget::keyReleaseEvent(e);
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        // Right-button releases are the mouse's menu; this is the keyboard's menu key.
        if (e->reason() != QContextMenuEvent::Mouse) owner_->MenuKeyPressed(e->pos());
    }
    void focusInEvent(QFocusEvent* e) override {
        owner_->FocusEntered();
        QWidget::focusInEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        // (A view being destroyed takes the focus from its surface once it is no view any more.)
        if (owner_) owner_->DeliverHeldRelease();
        QWidget::focusOutEvent(e);
    }
    // Arrow keys and Tab belong to the canvas, not to focus changes.
    bool focusNextPrevChild(bool) override { return false; }

private:
    // The kind of a left or right button event; -1 for other buttons (the canvas has none).
    static int ButtonKind(QMouseEvent* e, int left, int right) {
        if (e->button() == Qt::LeftButton) return left;
        if (e->button() == Qt::RightButton) return right;
        return -1;
    }
    void Mouse(QMouseEvent* e, int kind) {
        // A move without buttons reads no key (its flags come from the modifiers): a hand resting
        // on the mouse leaves a held key's repeats one step.
        if (kind != MOUSE_MOVE || e->buttons() != Qt::NoButton) owner_->DeliverHeldRelease();
        ICanvasInput* in = owner_->input_;
        if (!in || kind < 0) return;
        QPoint p = e->position().toPoint();
        in->OnMouse(kind, MouseFlagsOf(e->buttons(), e->modifiers()), p.x(), p.y());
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
        if (!input_) return;
        int timer = static_cast<int>(id);
        input_->ExecCommand(CANVAS_CMD_ON_TIMER, &timer);
    });
    redrawTimer_ = new QTimer(this);
    redrawTimer_->setSingleShot(true);
    redrawTimer_->setInterval(0);
    connect(redrawTimer_, &QTimer::timeout, this, [this] {
        if (input_) input_->Redraw();
    });
    setFocusProxy(surface_);
    connect(vbar_, &QScrollBar::actionTriggered, this, [this](int a) { OnBarAction(true, a); });
    connect(hbar_, &QScrollBar::actionTriggered, this, [this](int a) { OnBarAction(false, a); });
}

CCanvasViewWidget::~CCanvasViewWidget() {
    surface_->Detach();
    if (canvasInput_) canvasInput_->Canvas()->SetWnd(nullptr);
}

QSize CCanvasViewWidget::RulerStrips() {
    return {kRulerWidth, kRulerHeight};
}

QWidget* CCanvasViewWidget::Surface() const {
    return surface_;
}

void CCanvasViewWidget::SetCanvas(CCanvasApi* canvas) {
    if (canvasInput_) canvasInput_->Canvas()->SetWnd(nullptr);
    canvasInput_ = canvas ? std::make_unique<CCanvasApiInput>(canvas) : nullptr;
    if (canvas) canvas->SetWnd(this);
    SetInput(canvasInput_.get());
}

void CCanvasViewWidget::SetInput(ICanvasInput* input) {
    heldRelease_ = 0;  // the old document's
    input_ = input;
    if (input_) RequestRedraw();
}

// Under X11 every auto-repeat of a held key comes as a release and a press of the key at one time.
// Qt marks the two as an auto-repeat only when the press has already arrived as it reads the
// release, and the press often comes a few milliseconds later: a held key then looks like a
// series of taps to the document, each an undo step of its own. So a release not marked waits for
// the next input on the view: a press of the same key at the release's time is a repeat (the key
// never went up), anything else (another key, a button, a drag, the wheel, the focus leaving)
// comes after the release; a move without buttons lets it wait on. A release without a time (made by a
// program, not the window system) goes at once.
void CCanvasViewWidget::HoldRelease(UINT vk, quint64 time) {
    DeliverHeldRelease();
    if (time == 0) {
        input_->OnKeyUp(vk, 1, 0);
        return;
    }
    heldRelease_ = vk;
    heldReleaseTime_ = time;
}

bool CCanvasViewWidget::TakeHeldRelease(UINT vk, quint64 time) {
    if (heldRelease_ != 0 && heldRelease_ == vk && heldReleaseTime_ == time) {
        heldRelease_ = 0;
        return true;
    }
    DeliverHeldRelease();
    return false;
}

void CCanvasViewWidget::DeliverHeldRelease() {
    const UINT vk = std::exchange(heldRelease_, 0);
    if (vk && input_) input_->OnKeyUp(vk, 1, 0);
}

// Scroll-bar actions become the scroll codes: lines, pages, and the thumb's track position.
void CCanvasViewWidget::OnBarAction(bool vertical, int action) {
    if (!input_) return;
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
            input_->ScrollView(vertical ? FALSE : TRUE, 0, 0);
            return;
        case QAbstractSlider::SliderToMaximum:
            input_->ScrollView(vertical ? FALSE : TRUE, 1, 0);
            return;
        default:
            return;
    }
    UINT pos = static_cast<UINT>(std::max(0, bar->sliderPosition()));
    if (vertical)
        input_->OnVScroll(code, pos, bar);
    else
        input_->OnHScroll(code, pos, bar);
}

// Redraws wait for the first paint, which draws by itself. The request is a zero timer, not a
// posted call (which runs before anything else the loop has waiting): timers already due are
// served first, so a repaint of a whole drawing does not run on with the work that asked for it
// (an import's commit) as one long turn of the event loop.
void CCanvasViewWidget::RequestRedraw() {
    if (!painted_ || redrawTimer_->isActive()) return;
    redrawTimer_->start();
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
    // The canvas's pictures are opaque premultiplied pixels: shown without a conversion, and
    // copied into the same memory as long as the size stays (a fresh full-screen picture for
    // every repaint costs more than the copy).
    if (picture_.width() != width || picture_.height() != height ||
        picture_.format() != QImage::Format_ARGB32_Premultiplied)
        picture_ = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    const auto* bytes = reinterpret_cast<const uchar*>(pixels);
    for (int y = 0; y < height; ++y)
        memcpy(picture_.scanLine(y), bytes + static_cast<size_t>(y) * stride, static_cast<size_t>(width) * 4);
    // A new picture carries no marks: the canvas shows them again on the next mouse move.
    markX_ = markY_ = 0;
    if (!painting_) surface_->update();
}

void CCanvasViewWidget::Invalidate(bool) {
    RequestRedraw();
}
void CCanvasViewWidget::SetFocus() {
    surface_->setFocus();
}

void CCanvasViewWidget::SetCursor(int cursor) {
    if (IsToolCursor(cursor)) {
        surface_->setCursor(ToolCursor(cursor));
        return;
    }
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

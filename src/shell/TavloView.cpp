/*
 * Connects one drawing's Qt view to its ViewCore and to the window that holds it. CHostInput
 * passes each mouse, key and scroll event to the core's host together with the core's canvas
 * handle, while commands and redraws go to the core itself. CTavloView builds the core, then the
 * input, and hands the input to the base widget; canvas notices come back through OnNotice to the
 * core. Right clicks and the menu key open a menu of commands that the IViewFrame enables and
 * runs. CChildFrame wraps the view in a painted border and lets the core decide whether a close
 * goes ahead.
 */
#include "TavloView.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include "interfaces/CanvasApi.h"
#include "interfaces/InputCodes.h"
#include "shell/core/AppState.h"
#include "shell/core/CommandTable.h"
#include "shell/core/OpenDocument.h"

namespace shell {

// Each forwarder drops the event when the core has no host, so input that arrives before a host is
// attached or after it is gone does nothing.
void CHostInput::OnMouse(int kind, UINT flags, int x, int y) {
    if (CSheetHostApi* host = core_.Host()) host->OnMouse(core_.Handle(), kind, flags, x, y);
}
void CHostInput::OnMouseWheel(UINT flags, short delta, int x, int y) {
    if (CSheetHostApi* host = core_.Host()) host->OnMouseWheel(core_.Handle(), flags, delta, x, y);
}
void CHostInput::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (CSheetHostApi* host = core_.Host()) host->OnKeyDown(core_.Handle(), key, repeat, flags);
}
void CHostInput::OnKeyUp(UINT key, UINT repeat, UINT flags) {
    if (CSheetHostApi* host = core_.Host()) host->OnKeyUp(core_.Handle(), key, repeat, flags);
}
void CHostInput::OnVScroll(UINT code, UINT pos, void* bar) {
    if (CSheetHostApi* host = core_.Host()) host->OnVScroll(core_.Handle(), code, pos, bar);
}
void CHostInput::OnHScroll(UINT code, UINT pos, void* bar) {
    if (CSheetHostApi* host = core_.Host()) host->OnHScroll(core_.Handle(), code, pos, bar);
}
void CHostInput::ScrollView(BOOL horizontal, UINT type, int pos) {
    if (CSheetHostApi* host = core_.Host()) host->ScrollView(core_.Handle(), horizontal, type, pos);
}
void CHostInput::ExecCommand(int cmd, void* data) {
    core_.Exec(cmd, data);
}
void CHostInput::Redraw() {
    core_.OnDraw();
}

// The notice callback captures this; OnNotice checks core_, so a notice that arrives before core_
// exists returns 0.
CTavloView::CTavloView(AppState& app, IViewFrame* frame, IViewOwner* owner, QWidget* parent)
    : CCanvasViewWidget([this](UINT msg, WPARAM w, LPARAM l) { return OnNotice(msg, w, l); }, parent),
      frame_(frame) {
    setMinimumSize(100, 80);
    // The order matters: the input holds a reference to *core_, so the core comes first, and the
    // auto-backup command runs only once the input is registered.
    core_ = std::make_unique<ViewCore>(app, owner, this);
    input_ = std::make_unique<CHostInput>(*core_);
    SetInput(input_.get());
    core_->Exec(CANVAS_CMD_INIT_AUTO_BACKUP);
}

CTavloView::~CTavloView() {
    // The input is unregistered before it is freed, so the base widget never calls a destroyed
    // input; the frame is told only after the core is gone.
    SetInput(nullptr);
    input_.reset();
    core_.reset();
    if (frame_) frame_->ViewDestroyed(this);
}

LRESULT CTavloView::OnNotice(UINT msg, WPARAM wParam, LPARAM lParam) {
    // wParam carries the canvas notification code; other messages, or notices arriving after core_
    // is reset, yield 0.
    if (msg != WM_CANVAS_NOTIFY || !core_) return 0;
    return core_->OnCanvasNotify(static_cast<int>(wParam), lParam);
}

void CTavloView::KeyPressed(UINT vk) {
    if (vk == VK_ESCAPE && frame_) frame_->HideToolPanels();
}

void CTavloView::RightClicked(const QPoint& pos) {
    // While the line, Bézier or connect tool is active, a right click opens no menu.
    const int tool = core_->QueryInt(CANVAS_CMD_GET_TOOL);
    if (tool != TOOL_TYPE_LINE && tool != TOOL_TYPE_BEZIER && tool != TOOL_TYPE_CONNECT) ShowContextMenu(pos);
}

void CTavloView::MenuKeyPressed(const QPoint& pos) {
    ShowContextMenu(pos);
}

void CTavloView::FocusEntered() {
    if (frame_) frame_->SetActiveView(this);
}

// The menu is built anew on each call: an item with id 0 is a separator, the text comes from the
// MENU_EDIT section and the enabled state is the frame's CommandState at that moment.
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
    menu.exec(Surface()->mapToGlobal(pos));
}

namespace {
// The border around the view, over the whole client.
class CChildFrameClient : public QWidget {
public:
    // The 2, 2, 1, 1 margins leave exactly the strips that paintEvent fills around the view.
    explicit CChildFrameClient(CTavloView* view) {
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(2, 2, 1, 1);
        box->setSpacing(0);
        box->addWidget(view);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int w = width(), h = height();
        const QColor grey = QColor::fromRgba(CChildFrame::kBorderGrey);
        const QColor blue = QColor::fromRgba(CChildFrame::kBorderBlue);
        // The light-grey outline (its right and bottom edges fall just outside), then the blue
        // top, the light-grey line under it, the blue right, bottom and inner left lines.
        p.fillRect(0, 0, w, 1, grey);
        p.fillRect(0, 0, 1, h, grey);
        p.fillRect(1, 0, w - 1, 1, blue);
        p.fillRect(1, 1, w - 1, 1, grey);
        // Later fills overwrite earlier ones: with w = 10 the blue right line at x = 9 covers the
        // grey pixel at (9, 1), and the blue inner left line at x = 1 then covers (1, 1), so the
        // blue closes round.
        p.fillRect(w - 1, 0, 1, h, blue);
        p.fillRect(1, h - 1, w - 1, 1, blue);
        p.fillRect(1, 0, 1, h, blue);
    }
};
}  // namespace

// With WA_DeleteOnClose, an accepted close deletes the subwindow along with its client and view.
CChildFrame::CChildFrame(CTavloView* view, QWidget* parent) : QMdiSubWindow(parent), view_(view) {
    setWidget(new CChildFrameClient(view));
    setAttribute(Qt::WA_DeleteOnClose);
}

// The search starts at the view's parent and returns the nearest CChildFrame ancestor; a null
// view, or no such ancestor, yields null.
CChildFrame* CChildFrame::Of(const QWidget* view) {
    for (QWidget* w = view ? view->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* frame = dynamic_cast<CChildFrame*>(w)) return frame;
    return nullptr;
}

void CChildFrame::closeEvent(QCloseEvent* e) {
    // The question names the document as its tab does ("Untitled (2)" among several untitled).
    std::vector<ViewCore*> views;
    // Every child frame's core is collected in creation order so that the name can number untitled
    // documents among them; without an MDI area the list stays empty.
    if (QMdiArea* area = mdiArea())
        for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
            if (auto* frame = dynamic_cast<CChildFrame*>(sub)) views.push_back(&frame->view_->Core());
    if (view_->Core().ConfirmClose(CloseQuestionName(views, &view_->Core())))
        e->accept();
    else
        e->ignore();
}

}  // namespace shell

/*
 * Lets the user reach open documents in two ways: a drop-arrow button at the right end of the MDI
 * area's tab row that lists them in a menu, and a window list dialog. Both read the documents and
 * act on them only through IWindowListOwner. The button follows the area and its tab bar with an
 * event filter and repositions itself on every resize, move, show, hide or layout change. The
 * dialog keeps views_ in step with the list rows, so row i always names views_[i]. Every refill
 * rebuilds both from the owner.
 */
#include "WindowList.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

#include "DrawHelpers.h"
#include "shell/core/AppState.h"
#include "shell/core/OpenDocument.h"
#include "shell/core/ShellIds.h"
#include "shell/core/ViewCore.h"

namespace shell {
namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// A document's name as the tab shows it ("Untitled (2)" where two share a name), without the
// blanks a new document's title ends in.
QString Shown(const std::vector<ViewCore*>& views, const ViewCore* v) {
    // trimmed() drops the blanks at the end of a new document's title.
    return Q(TabTitle(views, v)).trimmed();
}

QTabBar* TabsOf(QMdiArea* area) {
    // Only a tab bar that is a direct child of the area is found. There is none until the area has
    // made one.
    return area ? area->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// This is the width the button takes from the right end of the tab row.
constexpr int kButtonWidth = 20;

}  // namespace

// --- Document menu --------------------------------------------------------------------------

CDocumentMenuButton::CDocumentMenuButton(const AppState& app, IWindowListOwner& owner, QMdiArea* area)
    : QToolButton(area), app_(app), owner_(owner), area_(area) {
    setObjectName("DocumentMenu");
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, [this] { ShowMenu(); });
    area_->installEventFilter(this);
    if (QTabBar* tabs = TabsOf(area_)) tabs->installEventFilter(this);
    // The button stays hidden until Place finds a visible tab row with at least one tab.
    hide();
}

QMenu* CDocumentMenuButton::BuildMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    ViewCore* active = owner_.ActiveView();
    const std::vector<ViewCore*> views = owner_.Views();
    for (ViewCore* v : views) {
        QAction* a = menu->addAction(Shown(views, v));
        a->setCheckable(true);
        a->setChecked(v == active);
        // v is a raw pointer captured when the menu was built, so it is compared against the
        // current views before use.
        connect(a, &QAction::triggered, this, [this, v] {
            // The document may have gone while the menu was open.
            for (ViewCore* now : owner_.Views())
                if (now == v) return owner_.Activate(v);
        });
    }
    // The separator appears only when at least one document is listed.
    if (!menu->isEmpty()) menu->addSeparator();
    QAction* list = menu->addAction(Q(app_.Text("MAINFRAME", "ID_WINDOW_MANAGER", "窗口...")));
    connect(list, &QAction::triggered, this, [this] { owner_.RunCommand(ID_WINDOW_MANAGER); });
    return menu;
}

void CDocumentMenuButton::ShowMenu() {
    QMenu* menu = BuildMenu(this);
    // The menu deletes itself when closed, so each click builds a new menu without the old ones
    // piling up.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Right-aligned under the button.
    const QSize size = menu->sizeHint();
    // Worked example: a button 20 pixels wide and a menu 150 pixels wide put the menu at x = −130
    // in button coordinates, so both right edges line up.
    menu->popup(mapToGlobal(QPoint(width() - size.width(), height())));
}

void CDocumentMenuButton::Place() {
    QTabBar* tabs = TabsOf(area_);
    const bool show = tabs && tabs->isVisible() && tabs->count() > 0;
    setVisible(show);
    // Resizing the tab bar sends a Resize event back through eventFilter. placing_ stops that
    // nested call, although the nested call still updates the visibility.
    if (!show || placing_) return;
    placing_ = true;
    // The area gives the tab row its whole width: the tabs keep clear of the button.
    const QRect row = tabs->geometry();
    const int full = area_->viewport()->width();
    // Worked example: with a viewport 800 pixels wide, a row 800 pixels wide shrinks to 780 and
    // the button is placed 780 pixels right of the tab bar's x.
    if (row.width() > full - kButtonWidth) tabs->resize(full - kButtonWidth, row.height());
    setGeometry(tabs->x() + full - kButtonWidth, tabs->y(), kButtonWidth, tabs->height());
    // raise() keeps the button above the tab bar, which it overlaps at the end of the row.
    raise();
    placing_ = false;
}

bool CDocumentMenuButton::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::LayoutRequest:
            Place();
            break;
        case QEvent::ChildAdded:
            // The area makes its tab row when it first needs one.
            if (watched == area_)
                if (QTabBar* tabs = TabsOf(area_)) tabs->installEventFilter(this);
            break;
        default:
            break;
    }
    // The filter never consumes an event, so the area and the tab bar still get every event.
    return QToolButton::eventFilter(watched, event);
}

void CDocumentMenuButton::paintEvent(QPaintEvent* e) {
    QToolButton::paintEvent(e);
    QPainter p(this);
    // A drop arrow.
    const int cx = width() / 2, cy = height() / 2;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x33, 0x33, 0x33));
    // The arrow is a triangle 8 pixels wide and 5 pixels tall around the button's centre.
    p.drawPolygon(QPolygon({QPoint(cx - 4, cy - 2), QPoint(cx + 4, cy - 2), QPoint(cx, cy + 3)}));
}

// --- Window list ------------------------------------------------------------------------------

CMFCWindowsManagerDialog::CMFCWindowsManagerDialog(const AppState& app, IWindowListOwner& owner,
                                                   QWidget* parent)
    : QDialog(parent), owner_(owner) {
    const char* S = "DLG_WINDOWS";
    setWindowTitle(Q(app.Text(S, "TITLE", "窗口")));
    list_ = new QListWidget(this);
    // Extended selection lets Save and Close work on several documents at once.
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto button = [this](int id, const std::string& text) {
        auto* b = new QPushButton(Q(text), this);
        buttons_[id] = b;
        return b;
    };
    QPushButton* activate = button(kActivate, app.Text(S, "IDC_BTN_ACTIVATE", "激活"));
    QPushButton* ok = button(kOk, app.Text("COMMON", "BTN_OK", "确定"));
    QPushButton* save = button(kSave, app.Text(S, "IDC_BTN_SAVE", "保存"));
    QPushButton* close = button(kClose, app.Text(S, "IDC_BTN_CLOSE", "关闭窗口"));
    ok->setDefault(true);
    auto* column = new QVBoxLayout;
    for (QPushButton* b : {activate, ok, save, close}) column->addWidget(b);
    column->addStretch(1);
    auto* box = new QHBoxLayout(this);
    box->addWidget(list_, 1);
    box->addLayout(column);
    connect(activate, &QPushButton::clicked, this, [this] { OnActivate(); });
    connect(ok, &QPushButton::clicked, this, [this] {
        // OK activates a document only when exactly one is chosen. With none or several it just
        // closes the dialog.
        if (Chosen().size() == 1) owner_.Activate(Chosen().front());
        accept();
    });
    connect(save, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(close, &QPushButton::clicked, this, [this] { OnCloseWindows(); });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OnActivate(); });
    Fill(owner_.ActiveView());
    resize(420, 260);
}

QPushButton* CMFCWindowsManagerDialog::Button(int id) const {
    // Only ids from kActivate to kOk are looked up. Any other id gives null.
    return id >= kActivate && id <= kOk ? buttons_[id] : nullptr;
}

void CMFCWindowsManagerDialog::Fill(ViewCore* select) {
    list_->clear();
    // views_ is refreshed together with the rows, and Chosen relies on the two matching.
    views_ = owner_.Views();
    for (ViewCore* v : views_) {
        auto* item = new QListWidgetItem(Shown(views_, v), list_);
        if (v == select) {
            item->setSelected(true);
            // QItemSelectionModel::Current moves the current item without changing the selection
            // set just before.
            list_->setCurrentItem(item, QItemSelectionModel::Current);
        }
    }
    UpdateButtons();
}

std::vector<ViewCore*> CMFCWindowsManagerDialog::Chosen() const {
    std::vector<ViewCore*> out;
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->isSelected()) out.push_back(views_[row]);
    return out;
}

void CMFCWindowsManagerDialog::UpdateButtons() {
    const size_t n = Chosen().size();
    // Activate needs exactly one chosen document. Save and Close need at least one.
    buttons_[kActivate]->setEnabled(n == 1);
    buttons_[kSave]->setEnabled(n > 0);
    buttons_[kClose]->setEnabled(n > 0);
}

void CMFCWindowsManagerDialog::OnActivate() {
    const auto chosen = Chosen();
    if (chosen.size() != 1) return;
    owner_.Activate(chosen.front());
    accept();
}

void CMFCWindowsManagerDialog::OnSave() {
    const auto chosen = Chosen();
    for (ViewCore* v : chosen) v->SaveDocument(false);
    // Saving renames documents: the list shows the new names, the same documents chosen.
    Fill(nullptr);
    // The new rows are reselected by matching each view against the saved choice, not by row
    // number.
    for (int row = 0; row < list_->count(); ++row)
        list_->item(row)->setSelected(std::find(chosen.begin(), chosen.end(), views_[row]) != chosen.end());
}

void CMFCWindowsManagerDialog::OnCloseWindows() {
    for (ViewCore* v : Chosen())
        if (!owner_.CloseView(v)) break;  // a question answered with Cancel ends the round
    Fill(owner_.ActiveView());
    // Once no documents remain, the dialog closes itself.
    if (views_.empty()) accept();
}

}  // namespace shell

/*
 * Draws a tab strip by hand and switches which child page is visible. Each item holds a title, a
 * page, a tab rect and a shown flag. LayoutTabs asks the core layout for the band, one rect per
 * shown tab and a page area that every page shares. SelectPage records the current index, hides
 * the other pages and shows the chosen one; a left click on a different tab calls it. Painting
 * goes through an off-screen image.
 */
#include "content/joinerkit/qt/XTableCtrl.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace joinerkit {

namespace {
QRect ToQRect(const Rect& r) {
    return QRect(r.X, r.Y, r.Width, r.Height);
}
}  // namespace

CXTableCtrl::CXTableCtrl(QWidget* parent) : QWidget(parent) {
    // Colours start from the palette. The selected tab uses the background colour, so it blends
    // into the page area.
    background_ = palette().color(QPalette::Button);
    selectedTab_ = background_;
}

// Each setter lays the tabs out again at once.
void CXTableCtrl::SetTabSide(int side) {
    side_ = side;
    LayoutTabs();
}

void CXTableCtrl::SetTabSize(int width, int height) {
    tabWidth_ = width;
    tabHeight_ = height;
    LayoutTabs();
}

void CXTableCtrl::AddPage(QWidget* page, const QString& title) {
    STabItem item;
    // Titles are cut to 127 characters.
    item.title = title.left(127);
    item.page = page;
    // Reparents the page, so its geometry is in the strip's coordinates.
    if (page && page->parentWidget() != this) page->setParent(this);
    items_.push_back(item);
    LayoutTabs();
}

bool CXTableCtrl::SelectPage(int index) {
    // An out-of-range index leaves the selection and the pages as they were.
    if (index < 0 || index >= ItemCount()) return false;
    current_ = index;
    // Only the band is repainted, since only the tab highlight changes.
    update(ToQRect(band_));
    for (int i = 0; i < ItemCount(); ++i)
        if (i != index && items_[i].page) items_[i].page->hide();
    // Shown last, so the chosen page is the only one left visible. For a CDlgPage this goes
    // through its setVisible, which sends its message.
    if (items_[index].page) items_[index].page->show();
    return true;
}

int CXTableCtrl::HitTest(const QPoint& point) const {
    for (int i = 0; i < ItemCount(); ++i)
        if (items_[i].shown && items_[i].rect.Contains(point.x(), point.y())) return i;
    return -1;
}

void CXTableCtrl::LayoutTabs() {
    int shown = 0;
    // Only shown items count. Their rects are taken from layout.tabs in item order; hidden items
    // keep their old rects and pages.
    for (const STabItem& item : items_) shown += item.shown != 0;
    const STabLayout layout =
        joinerkit::LayoutTabs(Rect(0, 0, width(), height()), side_, tabWidth_, tabHeight_, shown);
    band_ = layout.band;
    int next = 0;
    for (STabItem& item : items_) {
        if (!item.shown) continue;
        item.rect = layout.tabs[next++];
        // Every shown page gets the same page rect; only visibility tells them apart.
        if (item.page) item.page->setGeometry(ToQRect(layout.page));
    }
    update();
}

QWidget* CXTableCtrl::Page(int index) const {
    return index >= 0 && index < ItemCount() ? items_[index].page : nullptr;
}

QRect CXTableCtrl::BandRect() const {
    return ToQRect(band_);
}

QRect CXTableCtrl::TabRect(int index) const {
    return index >= 0 && index < ItemCount() ? ToQRect(items_[index].rect) : QRect();
}

void CXTableCtrl::paintEvent(QPaintEvent*) {
    QImage buffer(size(), QImage::Format_RGB32);
    QPainter p(&buffer);
    p.fillRect(rect(), background_);
    p.fillRect(ToQRect(band_), bandColour_);
    QFont font("Arial");
    // A pixel size, so the text does not scale with screen DPI.
    font.setPixelSize(textSize_);
    for (int i = 0; i < ItemCount(); ++i) {
        const STabItem& item = items_[i];
        if (!item.shown) continue;
        // The current tab gets the selected colours and a bold font.
        const bool current = i == current_;
        p.fillRect(ToQRect(item.rect), current ? selectedTab_ : tabColour_);
        font.setBold(current);
        p.setFont(font);
        p.setPen(current ? selectedText_ : normalText_);
        p.drawText(ToQRect(item.rect), Qt::AlignCenter, item.title);
    }
    p.end();
    QPainter screen(this);
    screen.drawImage(0, 0, buffer);
}

void CXTableCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Lays out again on each resize so the band, tabs and pages follow the new size.
    LayoutTabs();
}

void CXTableCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const int hit = HitTest(event->position().toPoint());
        // Clicking the tab that is already current does nothing; the event still goes on to
        // QWidget.
        if (hit >= 0 && hit != current_) SelectPage(hit);
    }
    QWidget::mousePressEvent(event);
}

}  // namespace joinerkit

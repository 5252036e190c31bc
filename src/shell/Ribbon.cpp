/*
 * A small ribbon widget set: one bar with at most one category, whose panels hold buttons, labels,
 * separators, an image gallery and edit boxes, plus buttons on the tab row. Every element reaches
 * the program through the bar's owner: clicks and committed edits call `RunCommand` with the
 * element's id, and enabled and checked states come from `CommandState`, either through
 * `UpdateStates` or when a drop-down menu is built. The bar's `ForceRecalcLayout` places the
 * category under the tab row. The category's `RecalcLayout` measures each panel's full,
 * intermediate and collapsed widths, then narrows panels one step at a time until they fit. The
 * bar also paints the tab and the application button, and pressing the tab moves the window while
 * it is not maximised.
 */
#include "Ribbon.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QGridLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "DrawHelpers.h"
#include "VisualManager.h"

namespace shell {
namespace {

// The tab row is at least two pixels taller than this, and tab-row elements are placed at this
// height.
constexpr int kAppButtonHeight = 26;
constexpr int kCaptionHit = 26;   // double clicks above this row maximise or restore
constexpr int kSideMargin = 4;    // left and right of the panels
constexpr int kPanelTop = 3;      // panels start below the category top
constexpr int kPanelGap = 2;      // between panels
constexpr int kHideMargin = 8;    // a panel this close to an edge is hidden
constexpr int kPanelMarginX = 4;  // inside a panel
constexpr int kPanelMarginY = 2;
constexpr int kUnitWidth = 18;  // the unit text at the box's right end
// The fixed width of `Look::Window` buttons.
constexpr int kWindowButtonWidth = 34;
// The row height never drops below this, so a 16-pixel image always fits a row.
constexpr int kSmallImage = 16;

// A large button's caption: one line, or two split at the blank nearest the middle when it is
// wider than the image column.
QStringList CaptionLines(const QFontMetrics& fm, const QString& text) {
    // A caption of 56 pixels or less stays on one line, and so does one with no blank however
    // wide. Otherwise it splits at the blank nearest the middle. For example, with "Save as copy"
    // (12 characters, middle 6) the blanks sit at 4 and 7, so it splits at 7 into "Save as" /
    // "copy". Because of the strict `<`, a tie keeps the first blank found.
    if (fm.horizontalAdvance(text) <= 56 || !text.contains(' ')) return {text};
    int best = -1;
    for (int i = 0; i < text.size(); ++i)
        if (text[i] == ' ' && (best < 0 || std::abs(i - text.size() / 2) < std::abs(best - text.size() / 2)))
            best = i;
    return {text.left(best), text.mid(best + 1)};
}

// With the plain style, a face is drawn only while hot, pressed or checked. Otherwise nothing is
// drawn and the background shows.
void PaintFace(QPainter& p, const QWidget& w, const QRect& r, bool hot, bool pressed, bool checked) {
    if (!CMFCVisualManagerEx::UseOwnLook()) {
        // Few colours: the plain style's tool-button face.
        QStyleOptionToolButton opt;
        opt.initFrom(&w);
        opt.rect = r;
        opt.state = QStyle::State_Enabled | QStyle::State_AutoRaise;
        if (hot) opt.state |= QStyle::State_MouseOver | QStyle::State_Raised;
        if (pressed) opt.state |= QStyle::State_Sunken;
        if (checked) opt.state |= QStyle::State_On;
        if (hot || pressed || checked)
            w.style()->drawPrimitive(QStyle::PE_PanelButtonTool, &opt, &p, nullptr);
        return;
    }
    // In the own look, pressed wins over hot and hot over checked. An invalid colour means a plain
    // face.
    QColor fill;
    if (pressed)
        fill = palette::kPressed;
    else if (hot)
        fill = palette::kHot;
    else if (checked)
        fill = palette::kChecked;
    // Given end coordinates, one past `QRect`'s inclusive right and bottom, as the full-size calls
    // below pass width and height.
    if (fill.isValid()) FillRectGdiplus(p, fill, r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

// Each pixel turns grey halfway between its luminance and white, at half its alpha. A black opaque
// pixel (grey 0, alpha 255) becomes grey 127 at alpha 127.
QPixmap Disabled(const QPixmap& pm) {
    QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int g = (qGray(line[x]) + 255) / 2;
            line[x] = qRgba(g, g, g, qAlpha(line[x]) / 2);
        }
    }
    return QPixmap::fromImage(img);
}

}  // namespace

// Images sit side by side in one row of the strip. A negative index, a null strip or a cell
// running past the right edge gives a null pixmap. For example, width 16 and index 2 read from x
// 32, and a 40-pixel strip yields nothing since 3 × 16 = 48 > 40. The height is not checked.
QPixmap RibbonImages::Cut(const QPixmap& strip, int index, int width, int height) {
    if (index < 0 || strip.isNull() || (index + 1) * width > strip.width()) return {};
    return strip.copy(index * width, 0, width, height);
}

// --- Elements ---------------------------------------------------------------------------------

CMFCRibbonBaseElement::CMFCRibbonBaseElement(CMFCRibbonBarEx* bar, int id, const QString& text, int small,
                                             int large)
    : bar_(bar), id_(id), text_(text), small_(small), large_(large) {}

void CMFCRibbonBaseElement::SetText(const QString& text) {
    text_ = text;
    update();
}

void CMFCRibbonBaseElement::SetToolTipText(const QString& tip) {
    tooltip_ = tip;
    setToolTip(tip);
}

void CMFCRibbonBaseElement::SetLargeImage(int index) {
    large_ = index;
    update();
}

// Elements that cannot be intermediate ignore the call, and an unchanged value causes no repaint.
void CMFCRibbonBaseElement::SetIntermediate(bool on) {
    if (!CanBeIntermediate() || intermediate_ == on) return;
    intermediate_ = on;
    update();
}

void CMFCRibbonBaseElement::SetChecked(bool on) {
    if (checked_ == on) return;
    checked_ = on;
    update();
}

// The default size is the text width plus 6 pixels, one row high.
QSize CMFCRibbonBaseElement::RegularSize(int rowHeight) const {
    return {fontMetrics().horizontalAdvance(text_) + 6, rowHeight};
}

// The element owns its sub-items. The returned pointer stays valid while the element lives,
// because the vector holds `unique_ptr`s.
CMFCRibbonBaseElement* CMFCRibbonBaseElement::AddSubItem(std::unique_ptr<CMFCRibbonBaseElement> item) {
    subItems_.push_back(std::move(item));
    return subItems_.back().get();
}

CMFCRibbonButton::CMFCRibbonButton(CMFCRibbonBarEx* bar, int id, const QString& text, int small, int large,
                                   Look look)
    : CMFCRibbonBaseElement(bar, id, text, small, large), look_(look) {
    // Hover state itself comes from `enterEvent` and `leaveEvent` below.
    setAttribute(Qt::WA_Hover, true);
}

QSize CMFCRibbonButton::RegularSize(int rowHeight) const {
    const QFontMetrics fm = fontMetrics();
    // Intermediate large elements are sized like small ones: 4 of margin, a 20-pixel image column,
    // the text, 12 for an arrow, then 4 more.
    if (look_ == Look::Large && intermediate_)
        return {4 + 20 + fm.horizontalAdvance(text_) + (dropDown_ ? 12 : 0) + 4, rowHeight};
    switch (look_) {
        case Look::Large: {
            int w = 0;
            const QStringList lines = CaptionLines(fm, text_);
            for (const QString& line : lines)
                w = std::max(w, fm.horizontalAdvance(line) + (dropDown_ && lines.size() > 1 ? 10 : 0));
            // At least 44 wide. The height is always 4 + 32 image + 3 + two text lines + 4, even
            // for a one-line caption, so with a 13-pixel font it is 69. The 10 arrow pixels are
            // added only when the caption takes two lines.
            return {std::max(44, w + 12), 4 + 32 + 3 + 2 * fm.height() + 4};
        }
        case Look::Small:
            // The 20-pixel image column counts only when there is a small image.
            return {4 + (small_ >= 0 ? 20 : 0) + fm.horizontalAdvance(text_) + (dropDown_ ? 12 : 0) + 4,
                    rowHeight};
        case Look::Window:
            return {kWindowButtonWidth, rowHeight};
    }
    return {};
}

void CMFCRibbonButton::SetWindowIcon(int index) {
    windowIcon_ = index;
    update();
}

void CMFCRibbonButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    const bool on = isEnabled();
    // The pressed face also stays while the button's list is open. A disabled button loses hot and
    // pressed but keeps its checked face.
    PaintFace(p, *this, r, on && hot_, on && (pressed_ || listShown_), checked_);
    QPen textPen(on ? QColor(0x20, 0x20, 0x20) : QColor(0xA0, 0xA0, 0xA0));
    auto& images = bar_->Images();
    // Window buttons show only their centred 16-pixel image, with no text.
    if (look_ == Look::Window) {
        QPixmap icon = RibbonImages::Cut(images.window, windowIcon_, 16, 16);
        if (!icon.isNull()) p.drawPixmap((width() - 16) / 2, (height() - 16) / 2, icon);
        return;
    }
    // The full large look: a centred 32-pixel image at the top, with the caption lines centred
    // under it.
    if (look_ == Look::Large && !intermediate_) {
        QPixmap icon = RibbonImages::Cut(images.large, large_, 32, 32);
        if (!icon.isNull()) p.drawPixmap((width() - 32) / 2, 4, on ? icon : Disabled(icon));
        p.setPen(textPen);
        const QFontMetrics fm = fontMetrics();
        const QStringList lines = CaptionLines(fm, text_);
        int y = 4 + 32 + 3;
        // The default arrow spot, centred under a one-line caption, is where a second line would
        // be.
        int arrowX = width() / 2, arrowY = y + fm.height() + fm.height() / 2 - 2;
        for (int i = 0; i < lines.size(); ++i, y += fm.height()) {
            const bool withArrow = dropDown_ && i == 1;
            const int w = fm.horizontalAdvance(lines[i]) + (withArrow ? 10 : 0);
            const int x = (width() - w) / 2;
            p.drawText(QRect(x, y, w, fm.height()), Qt::AlignLeft | Qt::AlignTop, lines[i]);
            // On a two-line caption, the arrow sits inside the 10 pixels reserved at the end of
            // the second line.
            if (withArrow) arrowX = x + w - 4, arrowY = y + fm.height() / 2 - 2;
        }
        if (dropDown_) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(textPen.color());
            p.drawPolygon(QPolygon(
                {QPoint(arrowX - 3, arrowY), QPoint(arrowX + 4, arrowY), QPoint(arrowX, arrowY + 4)}));
        }
        return;
    }
    // Small buttons and intermediate large ones share this layout: image, then left-aligned text.
    int x = 4;
    // Shown small, a large element shrinks its large image to the small size.
    QPixmap icon = look_ == Look::Large ? RibbonImages::Cut(images.large, large_, 32, 32)
                                        : RibbonImages::Cut(images.small, small_, 16, 16);
    if (!icon.isNull()) {
        // Only a 32-pixel large image needs scaling here.
        if (icon.width() != 16) icon = icon.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawPixmap(x, (height() - 16) / 2, on ? icon : Disabled(icon));
        x += 20;
    }
    p.setPen(textPen);
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
    if (dropDown_) {
        // The arrow sits 9 pixels from the right edge, inside the 12 pixels `RegularSize`
        // reserves.
        const int ax = width() - 9, ay = height() / 2 - 1;
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(textPen.color());
        p.drawPolygon(QPolygon({QPoint(ax - 3, ay), QPoint(ax + 4, ay), QPoint(ax, ay + 4)}));
    }
}

void CMFCRibbonButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    pressed_ = true;
    update();
    // A drop-down opens on press, not release. Clearing `pressed_` makes the later release skip
    // `Click`.
    if (dropDown_) {
        pressed_ = false;
        DropDown();
    }
}

void CMFCRibbonButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    update();
    // A click needs the press to have started here and the release to land inside the button.
    if (rect().contains(e->position().toPoint())) Click();
}

void CMFCRibbonButton::enterEvent(QEnterEvent*) {
    hot_ = true;
    update();
}

void CMFCRibbonButton::leaveEvent(QEvent*) {
    hot_ = false;
    update();
}

void CMFCRibbonButton::Click() {
    if (!isEnabled()) return;
    // A drop-down opens its list instead of running a command.
    if (dropDown_) return DropDown();
    bar_->Owner().RunCommand(id_);
}

void CMFCRibbonButton::DropDown() {
    // A second call while the menu is open closes it, which makes the button a toggle.
    if (menu_) {
        menu_->close();
        return;
    }
    QMenu* menu = BuildElementMenu(*bar_, *this, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu_ = menu;
    listShown_ = true;
    // When the menu hides, the pressed look ends and the hot state is read again from the pointer.
    QObject::connect(menu, &QMenu::aboutToHide, this, [this] { ListClosed(); });
    // The list opens under the button's bottom-left corner.
    menu->popup(mapToGlobal(QPoint(0, height())));
    update();
}

void CMFCRibbonButton::ListClosed() {
    listShown_ = false;
    FollowPointer();
}

void CMFCRibbonButton::FollowPointer() {
    // Hot is read from the real cursor position, because a leave event may not arrive while a
    // popup holds the mouse or while the button is disabled.
    hot_ = isVisible() && rect().contains(mapFromGlobal(QCursor::pos()));
    update();
}

void CMFCRibbonButton::changeEvent(QEvent* e) {
    CMFCRibbonBaseElement::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) FollowPointer();
}

// Builds a menu from an element's sub-items, recursively. Entry states are read from
// `CommandState` once, at build time, and stay as they are while the menu is open. Each action
// carries its command id as data.
QMenu* BuildElementMenu(CMFCRibbonBarEx& bar, const CMFCRibbonBaseElement& element, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setToolTipsVisible(true);
    for (const auto& item : element.SubItems()) {
        if (item->IsSeparator()) {
            menu->addSeparator();
            continue;
        }
        if (dynamic_cast<const CMFCRibbonLabel*>(item.get())) {
            menu->addSection(item->GetText());  // a label heads the entries after it
            continue;
        }
        // An item with sub-items, or with id 0, becomes a submenu titled by its text. With id 0
        // and no sub-items, that submenu is empty.
        if (!item->SubItems().empty() || item->GetID() == 0) {
            QMenu* sub = BuildElementMenu(bar, *item, menu);
            sub->setTitle(item->GetText());
            // A list of its own keeps its image too (the recent documents' clock).
            QPixmap icon = RibbonImages::Cut(bar.Images().small, item->SmallImage(), 16, 16);
            if (!icon.isNull()) sub->setIcon(QIcon(icon));
            menu->addMenu(sub);
            continue;
        }
        QAction* a = menu->addAction(item->GetText());
        QPixmap icon = RibbonImages::Cut(bar.Images().small, item->SmallImage(), 16, 16);
        if (!icon.isNull()) a->setIcon(QIcon(icon));
        a->setToolTip(item->GetToolTipText());
        a->setData(item->GetID());
        const CommandUi ui = bar.Owner().CommandState(item->GetID());
        a->setEnabled(ui.enabled);
        // An entry is checkable only while it is checked, so unchecked entries show no check box.
        a->setCheckable(ui.checked);
        a->setChecked(ui.checked);
        const int id = item->GetID();
        CMFCRibbonBarEx* b = &bar;
        // The connection lives as long as the menu, so the command runs through the bar captured
        // by pointer.
        QObject::connect(a, &QAction::triggered, menu, [b, id] { b->Owner().RunCommand(id); });
    }
    return menu;
}

// Labels use id 0, so `FindByID` never finds them and `UpdateStates` skips them.
CMFCRibbonLabel::CMFCRibbonLabel(CMFCRibbonBarEx* bar, const QString& text)
    : CMFCRibbonBaseElement(bar, 0, text) {}

// A label is exactly as wide as its text, with no padding.
QSize CMFCRibbonLabel::RegularSize(int rowHeight) const {
    return {fontMetrics().horizontalAdvance(text_), rowHeight};
}

void CMFCRibbonLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, text_);
}

CMFCRibbonSeparator::CMFCRibbonSeparator(CMFCRibbonBarEx* bar) : CMFCRibbonBaseElement(bar, 0, QString()) {}

// Separators are a fixed 7 pixels wide.
QSize CMFCRibbonSeparator::RegularSize(int rowHeight) const {
    return {7, rowHeight};
}

void CMFCRibbonSeparator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A 1-pixel line in the middle, kept 2 pixels from the top and bottom.
    p.fillRect(QRect(width() / 2, 2, 1, height() - 4), palette::kSeparator);
}

// A large button that always drops down, with no small image. It offers `itemCount` images from
// the palette strip.
CMFCRibbonGallery::CMFCRibbonGallery(CMFCRibbonBarEx* bar, int id, const QString& text, int large,
                                     int itemCount)
    : CMFCRibbonButton(bar, id, text, -1, large, Look::Large), count_(itemCount) {
    dropDown_ = true;
}

void CMFCRibbonGallery::ChooseItem(int index) {
    // An out-of-range index is ignored. `selected_` is set before the gallery's own command runs.
    if (index < 0 || index >= count_) return;
    selected_ = index;
    if (popup_) popup_->close();
    bar_->Owner().RunCommand(id_);
}

void CMFCRibbonGallery::DropDown() {
    if (popup_) {
        popup_->close();
        return;
    }
    // A popup frame parented to the gallery and deleted when it closes.
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::Box);
    auto* grid = new QGridLayout(popup);
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setSpacing(2);
    for (int i = 0; i < count_; ++i) {
        auto* item = new QToolButton(popup);
        item->setAutoRaise(true);
        item->setCheckable(true);
        // Only the currently chosen cell shows checked.
        item->setChecked(i == selected_);
        item->setIcon(QIcon(RibbonImages::Cut(bar_->Images().palette, i, 32, 32)));
        item->setIconSize(QSize(32, 32));
        item->setObjectName(QString("origin%1").arg(i));
        QObject::connect(item, &QToolButton::clicked, this, [this, i] { ChooseItem(i); });
        // Three cells per row: item 4 lands at row 1, column 1.
        grid->addWidget(item, i / 3, i % 3);
    }
    popup_ = popup;
    popupObject_ = popup;
    // The filter below sees the popup hide, so the button can leave its list-shown look.
    popup->installEventFilter(this);
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
}

bool CMFCRibbonGallery::eventFilter(QObject* watched, QEvent* event) {
    // Compared as objects: a popup being destroyed is no longer a QFrame.
    if (event->type() == QEvent::Hide && watched == popupObject_) ListClosed();
    return CMFCRibbonButton::eventFilter(watched, event);
}

CMFCRibbonRichEditCtrlEx::CMFCRibbonRichEditCtrlEx(CMFCRibbonEditEx* element, QWidget* parent)
    : QLineEdit(parent), element_(element) {}

// Leaving the box repaints the element, because its border follows focus. It also scrolls back to
// the start, drops the selection and commits as Return does.
void CMFCRibbonRichEditCtrlEx::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    element_->update();
    setCursorPosition(0);
    deselect();
    element_->Commit();
}

CMFCRibbonEditEx::CMFCRibbonEditEx(CMFCRibbonBarEx* bar, int id, int boxWidth, int small, const QString& text,
                                   const QString& unit, int inset)
    : CMFCRibbonBaseElement(bar, id, QString(), small, -1), boxWidth_(boxWidth), inset_(inset), unit_(unit) {
    edit_ = new CMFCRibbonRichEditCtrlEx(this, this);
    edit_->setFrame(false);
    QFont f = edit_->font();
    f.setPixelSize(11);
    edit_->setFont(f);
    edit_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette pal = edit_->palette();
    // The transparent base lets the box the element paints show through the line edit.
    pal.setColor(QPalette::Base, Qt::transparent);
    edit_->setPalette(pal);
    SetEditText(text);
    // Only user typing sets `notify_`. `textEdited` is not emitted for `setText`.
    QObject::connect(edit_, &QLineEdit::textEdited, this, [this] { notify_ = true; });
    QObject::connect(edit_, &QLineEdit::returnPressed, this, [this] { Commit(); });
}

// The image column of 20 counts only with a small image.
QSize CMFCRibbonEditEx::RegularSize(int rowHeight) const {
    return {boxWidth_ + (small_ >= 0 ? 20 : 0), rowHeight};
}

QString CMFCRibbonEditEx::GetEditText() const {
    return edit_->text();
}

void CMFCRibbonEditEx::SetEditText(const QString& text) {
    // A text set by the program clears any pending edit, so a later focus loss runs no command.
    notify_ = false;
    edit_->setText(text);
    edit_->setCursorPosition(0);
}

void CMFCRibbonEditEx::SetUnit(const QString& unit) {
    unit_ = unit;
    update();
}

void CMFCRibbonEditEx::Commit() {
    // Runs the command only after a user edit. `notify_` stays set, so each later Return or focus
    // loss runs it again until `SetEditText` clears it.
    if (notify_) bar_->Owner().RunCommand(id_);
}

// Keeps the line edit inside the painted box, left of the unit text. For example, with width 80
// (box 60 plus image 20), inset 0 and a small image, the left edge is 16 + 4 = 20, then 21 after
// adjusting, and the right edge is 79 − 18 = 61, then 60. This fits the box painted from x 20.
QRect CMFCRibbonEditEx::EditRect() const {
    const int imageWidth = small_ >= 0 ? 16 : 0;
    QRect r = rect();
    r.setLeft(r.left() + imageWidth + 4 + inset_);
    r.setRight(r.right() - kUnitWidth);
    return r.adjusted(1, 3, -1, -3);
}

void CMFCRibbonEditEx::resizeEvent(QResizeEvent*) {
    edit_->setGeometry(EditRect());
}

void CMFCRibbonEditEx::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QPixmap icon = RibbonImages::Cut(bar_->Images().small, small_, 16, 16);
    if (!icon.isNull()) p.drawPixmap(0, (height() - 16) / 2, isEnabled() ? icon : Disabled(icon));
    // The box is right-aligned, `boxWidth_` wide, narrowed on its left by `inset_`.
    QRect box(width() - boxWidth_ + inset_, 2, boxWidth_ - inset_, height() - 4);
    const bool focused = edit_->hasFocus();
    // Disabled boxes are light, the focused box is white, and others are near-white.
    p.fillRect(box, !isEnabled() ? palette::kLight : focused ? QColor(255, 255, 255) : QColor(252, 252, 252));
    p.setPen(focused ? palette::kAccent : palette::kBorder);
    p.drawRect(box.adjusted(0, 0, -1, -1));
    if (!unit_.isEmpty()) {
        // The unit keeps to its 18 pixels: a smaller letter where "mm" would not fit.
        QFont f = font();
        // Tries 11 down to 7 pixels and stops at the first size that fits. If none fits, the loop
        // ends with 7 set.
        for (int size = 11; size > 6; --size) {
            f.setPixelSize(size);
            if (QFontMetrics(f).horizontalAdvance(unit_) <= kUnitWidth - 1) break;
        }
        p.setFont(f);
        p.setPen(isEnabled() ? QColor(0x40, 0x40, 0x40) : QColor(0xA0, 0xA0, 0xA0));
        // Right-aligned in the 18 pixels that end 2 pixels from the element's right edge.
        p.drawText(QRect(width() - 2 - kUnitWidth, 0, kUnitWidth, height()),
                   Qt::AlignVCenter | Qt::AlignRight, unit_);
    }
}

// --- Panel ------------------------------------------------------------------------------------

namespace {
// The button a collapsed panel shows: it drops the panel down.
class CPanelDefaultButton : public CMFCRibbonButton {
public:
    // Id 0 keeps it out of `FindByID` and `UpdateStates`. Its caption is the panel name trimmed.
    CPanelDefaultButton(CMFCRibbonBarEx* bar, CMFCRibbonPanelEx* panel, int large)
        : CMFCRibbonButton(bar, 0, panel->Name().trimmed(), -1, large), panel_(panel) {
        dropDown_ = true;
    }

protected:
    // Pressing it opens the panel's popup instead of a menu.
    void DropDown() override { panel_->ShowPopup(); }

private:
    CMFCRibbonPanelEx* panel_;
};
}  // namespace

CMFCRibbonPanelEx::CMFCRibbonPanelEx(CMFCRibbonBarEx* bar, const QString& name, QWidget* parent)
    : QWidget(parent), bar_(bar), name_(name) {
    // The elements live in `content_`, which a collapsed panel moves into its popup.
    content_ = new QWidget(this);
}

CMFCRibbonBaseElement* CMFCRibbonPanelEx::Add(std::unique_ptr<CMFCRibbonBaseElement> element) {
    // Ownership passes to Qt parenting under `content_`, and `elements_` only points at it.
    CMFCRibbonBaseElement* e = element.release();
    e->setParent(content_);
    elements_.push_back(e);
    return e;
}

int CMFCRibbonPanelEx::MeasurePanelHeight(int rowHeight) const {
    // At least three rows high, or as tall as the tallest element or default button. A 16-pixel
    // row gives 48, and a 69-pixel large button raises it to 69.
    int h = 3 * rowHeight;
    if (defaultButton_) h = std::max(h, defaultButton_->RegularSize(rowHeight).height());
    for (const CMFCRibbonBaseElement* e : elements_) h = std::max(h, e->RegularSize(rowHeight).height());
    return h;
}

// Columns: a large element alone, small ones up to three a column, a separator between columns.
int CMFCRibbonPanelEx::LayoutColumns(int height, bool place) {
    const int rowHeight = bar_->RowHeight();
    const int inner = height - 2 * kPanelMarginY;
    int x = kPanelMarginX;
    std::vector<CMFCRibbonBaseElement*> column;
    auto flush = [&] {
        if (column.empty()) return;
        int w = 0;
        for (auto* e : column) w = std::max(w, e->RegularSize(rowHeight).width());
        const int rows = static_cast<int>(column.size());
        int y = kPanelMarginY;
        // Centred columns stack rows `rowHeight` apart in the middle. Otherwise rows sit a third
        // of the inner height apart from the top, so one or two small elements keep the upper
        // rows.
        if (centreColumns_) y += (inner - rows * rowHeight) / 2;
        const int step = centreColumns_ ? rowHeight : inner / 3;
        for (auto* e : column) {
            if (place) e->setGeometry(x, y, w, rowHeight);
            y += step;
        }
        x += w + 2;
        column.clear();
    };
    for (auto* e : elements_) {
        const QSize s = e->RegularSize(rowHeight);
        if (e->IsSeparator() || e->IsLarge()) {
            flush();
            if (place) e->setGeometry(x, kPanelMarginY, s.width(), inner);
            x += s.width() + 2;
        } else {
            column.push_back(e);
            if (column.size() == 3) flush();
        }
    }
    flush();
    // Drops the last 2-pixel gap, then adds the right margin and the 1-pixel separator. One
    // 44-wide large element gives x = 4 + 44 + 2 = 50, so 50 − 2 + 4 + 1 = 53. With `place` false,
    // this only measures.
    return x - 2 + kPanelMarginX + 1;  // + the separator column at the right edge
}

int CMFCRibbonPanelEx::CollapsedWidth() const {
    // Before the default button exists, 44 stands in for its width.
    const int w = defaultButton_ ? defaultButton_->RegularSize(bar_->RowHeight()).width() : 44;
    return w + 2 * kPanelMarginX + 1;
}

void CMFCRibbonPanelEx::ApplyMode(Mode mode) {
    // The default button is made the first time the panel collapses. It takes the first large
    // image among the elements and stays hidden until `Reposition`.
    if (mode == Mode::Collapsed && !defaultButton_) {
        int large = -1;
        for (auto* e : elements_)
            if (e->LargeImage() >= 0) {
                large = e->LargeImage();
                break;
            }
        defaultButton_ = new CPanelDefaultButton(bar_, this, large);
        defaultButton_->setParent(this);
        defaultButton_->setObjectName("PanelDefault");
        defaultButton_->hide();
    }
    collapsed_ = mode == Mode::Collapsed;
    // The intermediate flag goes to every element, and only those that can be intermediate change.
    for (auto* e : elements_) e->SetIntermediate(mode == Mode::Intermediate);
}

// Variants go from widest to narrowest. Intermediate is kept only when narrower than full, and
// collapsed only when narrower than the last kept variant. `ApplyMode` runs before each measure
// because sizes depend on the intermediate flag. The index is clamped to the variants left, and
// the panel ends in that variant's mode.
void CMFCRibbonPanelEx::RecalcWidths(int height) {
    variants_.clear();
    ApplyMode(Mode::Full);
    variants_.push_back({LayoutColumns(height, false), Mode::Full});
    if (std::any_of(elements_.begin(), elements_.end(),
                    [](const CMFCRibbonBaseElement* e) { return e->CanBeIntermediate(); })) {
        ApplyMode(Mode::Intermediate);
        const int w = LayoutColumns(height, false);
        if (w < variants_.back().width) variants_.push_back({w, Mode::Intermediate});
    }
    ApplyMode(Mode::Collapsed);
    if (const int w = CollapsedWidth(); w < variants_.back().width) variants_.push_back({w, Mode::Collapsed});
    widthIndex_ = std::min(widthIndex_, WidthCount() - 1);
    ApplyMode(variants_[widthIndex_].mode);
}

void CMFCRibbonPanelEx::SetWidthIndex(int index) {
    // Ignored until `RecalcWidths` has built the variants.
    if (variants_.empty()) return;
    widthIndex_ = std::clamp(index, 0, WidthCount() - 1);
    ApplyMode(variants_[widthIndex_].mode);
}

int CMFCRibbonPanelEx::CurrentWidth() const {
    return variants_.empty() ? 0 : variants_[widthIndex_].width;
}

int CMFCRibbonPanelEx::MinWidth() const {
    // The last variant is the narrowest.
    return variants_.empty() ? 0 : variants_.back().width;
}

void CMFCRibbonPanelEx::Reposition(int height) {
    // A collapsed panel shows only its default button, as tall as the panel inside its margins.
    if (collapsed_) {
        content_->hide();
        if (defaultButton_) {
            defaultButton_->setGeometry(kPanelMarginX, kPanelMarginY,
                                        defaultButton_->RegularSize(bar_->RowHeight()).width(),
                                        height - 2 * kPanelMarginY);
            defaultButton_->show();
        }
        return;
    }
    if (defaultButton_) defaultButton_->hide();
    // While `content_` sits in the popup, it is left there untouched.
    if (content_->parentWidget() != this) return;  // shown in its popup
    const int w = LayoutColumns(height, true);
    content_->setGeometry(0, 0, w, height);
    content_->show();
}

void CMFCRibbonPanelEx::ShowPopup() {
    // Only a collapsed panel without an open popup shows one.
    if (!collapsed_ || popup_) return;
    auto* popup = new QFrame(nullptr, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::Box);
    const int h = height();
    const int w = LayoutColumns(h, true);
    // The content moves into a top-level popup inside a 1-pixel border, laid out at the panel's
    // own height.
    content_->setParent(popup);
    content_->setGeometry(1, 1, w, h);
    content_->show();
    popup->resize(w + 2, h + 2);
    // The popup is deleted when it closes, and the content then returns to the panel, hidden.
    QObject::connect(popup, &QObject::destroyed, this, [this] {
        content_->hide();
        content_->setParent(this);
    });
    popup_ = popup;
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
}

void CMFCRibbonPanelEx::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The panel separator at the right edge.
    p.fillRect(QRect(width() - 1, 4, 1, height() - 8), CMFCVisualManagerEx::UseOwnLook()
                                                           ? palette::kSeparator
                                                           : this->palette().color(QPalette::Mid));
}

// --- Category ---------------------------------------------------------------------------------

CMFCRibbonCategoryEx::CMFCRibbonCategoryEx(CMFCRibbonBarEx* bar, const QString& name)
    : QWidget(bar), bar_(bar), name_(name) {}

CMFCRibbonPanelEx* CMFCRibbonCategoryEx::AddPanelEx(const QString& name) {
    // The panel is owned by the category through Qt parenting.
    auto* panel = new CMFCRibbonPanelEx(bar_, name, this);
    panels_.push_back(panel);
    return panel;
}

int CMFCRibbonCategoryEx::CalcCategoryHeight() const {
    // With no panels, the height is only the top offset.
    if (panels_.empty()) return kPanelTop;
    const int rowHeight = bar_->RowHeight();
    int h = 0;
    for (const auto* panel : panels_) h = std::max(h, panel->MeasurePanelHeight(rowHeight));
    return std::max(h, 0) + kPanelTop;
}

int CMFCRibbonCategoryEx::MinWidth() const {
    int sum = 0;
    // The narrowest widths of all panels, plus the gaps between them.
    for (const auto* panel : panels_) sum += panel->MinWidth() + kPanelGap;
    return panels_.empty() ? 0 : sum - kPanelGap;
}

void CMFCRibbonCategoryEx::RecalcLayout() {
    available_ = width() - 2 * kSideMargin;
    const int panelHeight = height() - kPanelTop;
    if (panels_.empty() || panelHeight <= 0) return;
    for (auto* panel : panels_) panel->RecalcWidths(panelHeight);
    auto total = [&] {
        int sum = 0;
        for (const auto* panel : panels_) sum += panel->CurrentWidth() + kPanelGap;
        return sum - kPanelGap;
    };
    // When even the narrowest widths do not fit, or just fill the room, every panel takes its
    // narrowest variant.
    if (MinWidth() < available_) {
        for (auto* panel : panels_) panel->SetWidthIndex(0);
        // The panel with the most narrower variants left steps first; on a tie the last one.
        while (total() > available_) {
            // For example, with three panels having 3, 2 and 3 variants at index 0, the steps left
            // are 2, 1 and 2. The `>=` picks the third panel.
            int pick = -1, most = 0;
            for (size_t i = 0; i < panels_.size(); ++i) {
                const int left = panels_[i]->WidthCount() - 1 - panels_[i]->WidthIndex();
                if (left > 0 && left >= most) pick = static_cast<int>(i), most = left;
            }
            // Stops once no panel can narrow further.
            if (pick < 0) break;
            panels_[pick]->SetWidthIndex(panels_[pick]->WidthIndex() + 1);
        }
    } else {
        for (auto* panel : panels_) panel->SetWidthIndex(panel->WidthCount() - 1);
    }
    int x = kSideMargin;
    for (CMFCRibbonPanelEx* panel : panels_) {
        const QRect r(x, kPanelTop, panel->CurrentWidth(), panelHeight);
        x = r.right() + 1 + kPanelGap;
        // A panel ending within 8 pixels of the left edge, or starting within 8 pixels of the
        // right, is hidden. Panels after it still advance x.
        if (r.right() + 1 <= kHideMargin || r.left() >= width() - kHideMargin) {
            panel->setGeometry(QRect());
            panel->hide();
            continue;
        }
        panel->setGeometry(r);
        panel->Reposition(panelHeight);
        panel->show();
    }
}

void CMFCRibbonCategoryEx::resizeEvent(QResizeEvent*) {
    RecalcLayout();
}

void CMFCRibbonCategoryEx::paintEvent(QPaintEvent*) {
    QPainter p(this);
    FillRectGdiplus(p, palette::kBackground, 0, 0, width(), height());
}

// --- Bar --------------------------------------------------------------------------------------

CMFCRibbonBarEx::CMFCRibbonBarEx(IRibbonOwner& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setObjectName("RibbonBar");
    // Mouse tracking is on for the whole bar.
    setMouseTracking(true);
}

void CMFCRibbonBarEx::SetApplicationButton(const QString& text, const QString& logoPath, QSize size) {
    appText_ = text;
    logoPath_ = logoPath;
    appSize_ = size;
    update();
}

int CMFCRibbonBarEx::TabRowHeight() const {
    // At least 28 pixels, or the font height plus 10.
    return std::max(kAppButtonHeight + 2, fontMetrics().height() + 10);
}

int CMFCRibbonBarEx::RowHeight() const {
    return std::max(fontMetrics().height(), kSmallImage);
}

QRect CMFCRibbonBarEx::ApplicationButtonRect() const {
    // No size or no category means no application button. It is one pixel shorter than the tab
    // row.
    if (appSize_.isEmpty() || !category_) return {};
    return QRect(0, 0, appSize_.width(), TabRowHeight() - 1);
}

namespace {
// The tab's own width, and the room the tab row leaves it between the application button and
// the window buttons.
struct STabFit {
    int width, room;
};
STabFit FitTab(const CMFCRibbonBarEx& bar, const QString& name, int appWidth,
               const std::vector<CMFCRibbonButton*>& tabElements) {
    const int w = bar.fontMetrics().horizontalAdvance(name);
    int right = bar.width();
    for (const auto* e : tabElements) right -= e->RegularSize(bar.TabRowHeight()).width();
    // Padding grows with the text: 80 pixels of name give 80 + 2 × (14 + 2) = 112. The room is the
    // bar width minus the tab-row elements and the application button, never negative.
    return {w + 2 * (14 + w / 40), std::max(0, right - appWidth)};
}
}  // namespace

QRect CMFCRibbonBarEx::TabRect() const {
    if (!category_) return {};
    const STabFit fit = FitTab(*this, category_->Name(), appSize_.width(), tabElements_);
    // Squeezed to the room there is when the row is too narrow.
    return QRect(appSize_.width(), 0, std::min(fit.width, fit.room), TabRowHeight());
}

int CMFCRibbonBarEx::TabTruncation() const {
    if (!category_) return 0;
    const STabFit fit = FitTab(*this, category_->Name(), appSize_.width(), tabElements_);
    if (fit.room >= fit.width || fit.width <= 0) return 0;
    // The percentage of the tab's width cut off. A width of 112 with room 84 gives 100 − 8400 /
    // 112 = 25.
    return 100 - 100 * fit.room / fit.width;
}

CMFCRibbonCategoryEx* CMFCRibbonBarEx::AddCategoryEx(const QString& name) {
    // Only one category is ever made. Later calls return it and ignore the name.
    if (!category_) category_ = new CMFCRibbonCategoryEx(this, name);
    return category_;
}

CMFCRibbonButton* CMFCRibbonBarEx::AddToTabs(std::unique_ptr<CMFCRibbonButton> button) {
    CMFCRibbonButton* b = button.release();
    // The bar owns the button through Qt parenting.
    b->setParent(this);
    tabElements_.push_back(b);
    return b;
}

namespace {
CMFCRibbonBaseElement* FindIn(CMFCRibbonBaseElement* e, int id) {
    // Depth-first, checking the element itself before its sub-items.
    if (e->GetID() == id) return e;
    for (const auto& sub : e->SubItems())
        if (CMFCRibbonBaseElement* found = FindIn(sub.get(), id)) return found;
    return nullptr;
}
}  // namespace

CMFCRibbonBaseElement* CMFCRibbonBarEx::FindByID(int id) const {
    // Id 0 is shared by labels, separators and default buttons, so it never matches. Panel
    // elements are searched before tab-row ones, and the first match wins. Sub-items of tab-row
    // buttons are not searched.
    if (id == 0) return nullptr;
    if (category_)
        for (auto* panel : category_->Panels())
            for (auto* e : panel->Elements())
                if (CMFCRibbonBaseElement* found = FindIn(e, id)) return found;
    for (auto* e : tabElements_)
        if (e->GetID() == id) return e;
    return nullptr;
}

void CMFCRibbonBarEx::UpdateStates() {
    std::vector<CMFCRibbonBaseElement*> all(tabElements_.begin(), tabElements_.end());
    if (category_)
        for (auto* panel : category_->Panels())
            for (auto* e : panel->Elements()) all.push_back(e);
    for (auto* e : all) {
        // Only top-level elements are updated here. Drop-downs are skipped, and their entries take
        // their state when the menu is built.
        if (e->GetID() == 0 || e->IsDropDown()) continue;
        const CommandUi ui = owner_.CommandState(e->GetID());
        e->setEnabled(ui.enabled);
        e->SetChecked(ui.checked);
    }
}

void CMFCRibbonBarEx::ForceRecalcLayout() {
    updateGeometry();
    if (category_) {
        // The category spans the full width under the tab row. The explicit `RecalcLayout` also
        // covers a geometry whose size did not change.
        category_->setGeometry(0, TabRowHeight(), width(), category_->CalcCategoryHeight());
        category_->RecalcLayout();
    }
    int x = width();
    // Tab-row elements are laid right to left from the bar's right edge, `kAppButtonHeight` tall.
    for (auto it = tabElements_.rbegin(); it != tabElements_.rend(); ++it) {
        const int w = (*it)->RegularSize(TabRowHeight()).width();
        x -= w;
        (*it)->setGeometry(x, 0, w, kAppButtonHeight);
    }
    update();
}

QSize CMFCRibbonBarEx::sizeHint() const {
    // 800 is only a nominal width. The height is the tab row plus the category.
    const int h = (category_ ? category_->CalcCategoryHeight() : 0) + TabRowHeight();
    return {800, h};
}

QSize CMFCRibbonBarEx::minimumSizeHint() const {
    return {200, sizeHint().height()};
}

void CMFCRibbonBarEx::resizeEvent(QResizeEvent*) {
    ForceRecalcLayout();
}

QWidget* CMFCRibbonBarEx::HitTestEx(QPoint p) const {
    for (auto* e : tabElements_)
        if (e->isVisible() && e->geometry().contains(p)) return e;
    if (category_ && TabRect().contains(p)) return category_;
    return nullptr;
}

void CMFCRibbonBarEx::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int w = width(), h = height();
    FillRectGdiplus(p, palette::kBackground, 0, 0, w, h);
    DrawImageStretched(p, backgroundPath_, 0, 0, w, h);
    // The bottom 3 pixels are repainted in the background colour over the stretched image.
    FillRectGdiplus(p, palette::kBackground, 0, h - 3, w, h);
    // The tab (its name is empty: only its width shows). Squeezed, it shows the tab separator at
    // its right edge, the more opaque the more it was squeezed.
    const QRect tab = TabRect();
    if (const int squeezed = TabTruncation();
        squeezed > 0 && !tab.isEmpty() && CMFCVisualManagerEx::UseOwnLook()) {
        QColor sep = palette::kTabSeparator;
        // The alpha follows the squeeze: 25 percent gives 25 × 255 / 100 = 63.
        sep.setAlpha(std::min(255, squeezed * 255 / 100));
        p.fillRect(QRect(tab.right(), tab.top() + 4, 1, tab.height() - 8), sep);
    }
    if (!tab.isEmpty() && category_ && !category_->Name().isEmpty()) {
        QFont f = font();
        f.setPixelSize(13);
        p.setFont(f);
        p.setPen(palette::kTitle);
        p.drawText(tab.adjusted(0, 2, 0, 0), Qt::AlignCenter, category_->Name());
    }
    // The application button: white square with the logo, the bold title beside it.
    const QRect app = ApplicationButtonRect();
    if (app.isEmpty()) return;
    // The logo sits in a white square whose side is the smaller of the button's height and width.
    const int side = std::min(app.height(), app.width());
    FillRectGdiplus(p, QColor(255, 255, 255), app.left(), app.top(), app.left() + side, app.top() + side);
    DrawImageCentered(p, logoPath_, app.left(), app.top(), app.left() + side, app.top() + side);
    QFont f = font();
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(app.left() + side + 1 + 4, app.top() - 2, app.width() - side - 5, app.height()),
               Qt::AlignVCenter | Qt::AlignLeft, appText_);
}

void CMFCRibbonBarEx::mouseDoubleClickEvent(QMouseEvent* e) {
    // Only double clicks in the top 26 pixels toggle maximised.
    if (e->button() == Qt::LeftButton && e->position().y() < kCaptionHit) owner_.ToggleMaximised();
}

void CMFCRibbonBarEx::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    QWidget* hit = HitTestEx(e->position().toPoint());
    // Only a press on the tab, while not maximised, moves the window.
    if (hit != category_ || !category_ || owner_.IsMaximised()) return;
    QWidget* top = window();
    // A system move is preferred. The manual drag below covers no window handle, the offscreen
    // platform or a refused system move.
    if (top->windowHandle() && QGuiApplication::platformName() != "offscreen" &&
        top->windowHandle()->startSystemMove())
        return;
    dragging_ = true;
    dragPoint_ = e->globalPosition().toPoint();
}

void CMFCRibbonBarEx::mouseMoveEvent(QMouseEvent* e) {
    if (!dragging_) return;
    const QPoint now = e->globalPosition().toPoint();
    // Moves the window by the pointer's change since the last move event.
    window()->move(window()->pos() + (now - dragPoint_));
    dragPoint_ = now;
}

void CMFCRibbonBarEx::mouseReleaseEvent(QMouseEvent*) {
    dragging_ = false;
}

}  // namespace shell

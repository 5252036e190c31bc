/*
 * Draws the shell's flat look as a QProxyStyle over Fusion. The drawPrimitive, drawControl and
 * drawComplexControl overrides catch a chosen set of elements and paint them with the palette
 * colours. Most of that painting goes through static Draw helpers, which other code can also call,
 * and everything not caught falls through to Fusion. polish puts the palette's background and
 * highlight colours into the application palette. UseOwnLook decides whether labelled menu
 * separators are drawn as flat headings.
 */
#include "VisualManager.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QPainter>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QToolBar>
#include <algorithm>

#include "DrawHelpers.h"

namespace shell {

using namespace palette;

// QProxyStyle takes ownership of the Fusion style it is given as its base.
CMFCVisualManagerEx::CMFCVisualManagerEx() : QProxyStyle(QStyleFactory::create("Fusion")) {}

bool CMFCVisualManagerEx::UseOwnLook() {
    // Debian's Qt 6.4 has no query for a high-contrast theme: only the colour depth decides.
    QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen, the own look is used. Otherwise it needs more than 8 bits per pixel.
    return !screen || screen->depth() > 8;
}

void CMFCVisualManagerEx::DrawGripper(QPainter& p, const QRect& rect, bool horizontal) {
    // Three segments of two parallel lines at the far end of the long side.
    const int longSide = (horizontal ? rect.width() : rect.height()) - 4;
    const int m = longSide / 3;
    // Each line is m − 2 pixels long, so when m is 2 or less (a long side of 12 pixels or fewer)
    // there is nothing to draw.
    if (m <= 2) return;
    const int start0 = (horizontal ? rect.right() + 1 - 2 : rect.bottom() + 1 - 2) - 3 * m - 3;
    const int centre = horizontal ? rect.top() + rect.height() / 2 : rect.left() + rect.width() / 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int s = 0; s < 3; ++s) {
        const int a = start0 + s * (m + 1) + 1, b = start0 + s * (m + 1) + m - 1;
        // The two lines sit at centre − 1 and centre + 2, with two empty rows between them.
        for (int off : {-1, 2}) {
            if (horizontal)
                p.fillRect(QRect(a, centre + off, b - a, 1), kGripper);
            else
                p.fillRect(QRect(centre + off, a, 1, b - a), kGripper);
        }
    }
    p.restore();
}

void CMFCVisualManagerEx::DrawProgress(QPainter& p, const QRect& bar, int minimum, int maximum, int value) {
    // normalized() turns a rect with negative width or height into one with positive extents
    // before the edges are read.
    const QRect r = bar.normalized();
    // The helpers take left, top, right and bottom with the right and bottom edges exclusive,
    // hence the +1.
    FillRectGdiplus(p, kLight, r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    // A span of at least 1 avoids dividing by zero when maximum equals minimum. The value is
    // clamped into the range.
    const int span = std::max(1, maximum - minimum);
    // The product is formed in long long so that a wide bar times a large range cannot overflow.
    // Worked example: left 10, width 200, range 0–100 and value 25 give 10 + 5000/100 = 60.
    const int chunkRight = r.left() + static_cast<int>(static_cast<long long>(r.width()) *
                                                       std::clamp(value - minimum, 0, span) / span);
    // Even at 0 the chunk shows one column.
    const int right = std::min(std::max(chunkRight, r.left()) + 1, r.right() + 1);
    // In that example the right edge is min(61, 210) = 61. At the full value, chunkRight is 210
    // and the min keeps the chunk at 210, inside the bar.
    FillRectGdiplus(p, kProgress, r.left(), r.top(), right, r.bottom() + 1);
    // The outline runs around the bar, one pixel outside it.
    DrawRectGdiplus(p, r.left() - 1, r.top() - 1, r.right() + 1, r.bottom() + 1);
}

void CMFCVisualManagerEx::DrawToolButtonFace(QPainter& p, const QRect& r, bool hot, bool pressedOrChecked) {
    // A face that is neither hot nor pressed draws nothing, so the bar's background shows through.
    if (!hot && !pressedOrChecked) return;
    const QRect in = r.adjusted(1, 1, -1, -1);
    const QColor fill = pressedOrChecked ? kPressed : kHot;
    const QColor frame = pressedOrChecked ? QColor(181, 188, 207) : QColor(180, 180, 180);
    p.fillRect(in, fill);
    p.save();
    p.setPen(frame);
    p.setBrush(Qt::NoBrush);
    // A 1-pixel pen outline covers one pixel more than its rect, so the rect is shrunk by one to
    // keep the frame inside in.
    p.drawRect(in.adjusted(0, 0, -1, -1));
    p.restore();
}

void CMFCVisualManagerEx::DrawDocumentTab(QPainter& p, const QRect& r, bool active, bool hot) {
    // The caller in drawControl passes the tab rect adjusted by (2, 1, 0, −2). Widening it by 2 to
    // the left, 1 upward and 3 downward brings the fill back to exactly the tab's own rect.
    const QRect fill(r.left() - 2, r.top() - 1, r.width() + 2, r.height() + 3);
    p.fillRect(fill, active ? kAccent : hot ? kHot : kLight);
}

void CMFCVisualManagerEx::DrawTabCloseCross(QPainter& p, const QRect& r, bool hot, bool pressed) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor c = pressed ? QColor(204, 204, 255) : hot ? QColor(204, 204, 204) : QColor(255, 255, 255);
    p.setPen(QPen(c, 2.0));
    const int l = r.left(), t = r.top(), rr = r.right() + 1, b = r.bottom() + 1;
    // t + 1 + 2 and b − 5 + 2 come to a 3-pixel inset on every side. For a 16×16 rect at the
    // origin, the lines run (3,3)–(13,13) and (3,13)–(13,3).
    p.drawLine(QPointF(l + 3, t + 1 + 2), QPointF(rr - 3, b - 5 + 2));
    p.drawLine(QPointF(l + 3, b - 5 + 2), QPointF(rr - 3, t + 1 + 2));
    p.restore();
}

void CMFCVisualManagerEx::DrawFloatingToolbarBorder(QPainter& p, const QRect& r, const QString& title) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(r, kBackground);
    // On a rect shorter than the caption, the strip takes the whole height.
    const QRect strip(r.left(), r.top(), r.width(), std::min(kFloatingCaption, r.height()));
    p.fillRect(strip, kTitle);
    if (!title.isEmpty()) {
        p.setPen(Qt::white);
        p.drawText(strip.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(title, Qt::ElideRight, std::max(0, strip.width() - 12)));
    }
    p.setPen(kBorder);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.restore();
}

QColor CMFCVisualManagerEx::DrawMenuLabel(QPainter& p, const QRect& r) {
    p.fillRect(r, kBackground);
    // The line sits on the row r.bottom() − 1.
    p.fillRect(QRect(r.left(), r.bottom() + 1 - 2, r.width(), 1), kBorder);
    return QColor(0x20, 0x20, 0x20);  // the bars' text colour
}

void CMFCVisualManagerEx::DrawSliderZoomButton(QPainter& p, const QRect& rect, bool zoomOut, bool hot,
                                               bool pressed, bool disabled) {
    // In the framework's rectangle terms: right and bottom are exclusive.
    QRectF r(rect.left(), rect.top(), rect.width(), rect.height());
    if (!zoomOut) r.translate(-1, 0);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, 1.0));
    p.setBrush(disabled ? kLight : pressed ? kPressed : hot ? kHot : kLight);
    p.drawEllipse(r);
    p.setRenderHint(QPainter::Antialiasing, false);
    const int left = static_cast<int>(r.left()), top = static_cast<int>(r.top());
    const int w = rect.width(), h = rect.height();
    // The minus bar is 2 pixels thick, inset 4 pixels from each side and centred. On a 16×16
    // button it fills (left + 4, top + 7, 8, 2), and the plus's vertical bar fills (left + 7, top
    // + 4, 2, 8).
    p.fillRect(QRect(left + 4, top + h / 2 - 1, w - 8, 2), Qt::black);
    if (!zoomOut) p.fillRect(QRect(left + w / 2 - 1, top + 4, 2, h - 8), Qt::black);
    p.restore();
}

void CMFCVisualManagerEx::polish(QPalette& pal) {
    // Fusion's palette is set up first, and only these four roles are then overridden.
    QProxyStyle::polish(pal);
    pal.setColor(QPalette::Window, kBackground);
    pal.setColor(QPalette::Button, kBackground);
    pal.setColor(QPalette::Highlight, kMenuHighlight);
    pal.setColor(QPalette::HighlightedText, Qt::white);
}

int CMFCVisualManagerEx::pixelMetric(PixelMetric m, const QStyleOption* opt, const QWidget* w) const {
    if (m == PM_ToolBarHandleExtent) return 10;
    return QProxyStyle::pixelMetric(m, opt, w);
}

int CMFCVisualManagerEx::styleHint(StyleHint hint, const QStyleOption* opt, const QWidget* w,
                                   QStyleHintReturn* ret) const {
    // This lets menus pass section headings to CE_MenuItem as separators that carry text, which
    // drawControl then draws as labels.
    if (hint == SH_Menu_SupportsSections) return 1;  // menus show their labels
    return QProxyStyle::styleHint(hint, opt, w, ret);
}

void CMFCVisualManagerEx::drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                                        const QWidget* w) const {
    const QRect r = opt->rect;
    switch (pe) {
        case PE_PanelToolBar:
        case PE_PanelStatusBar:
            p->fillRect(r, kBackground);
            return;
        case PE_PanelMenu:
            // The menu's background with its border one pixel inside.
            p->fillRect(r, kBackground);
            p->save();
            p->setPen(kBorder);
            // Worked example: a menu 100 pixels wide at x 0 gets an outline over x 1–98. One pixel
            // is left free on each side, because drawRect covers one pixel past the rect's width
            // of 97.
            p->drawRect(QRect(r.left() + 1, r.top() + 1, r.width() - 3, r.height() - 3));
            p->restore();
            return;
        case PE_FrameStatusBarItem:
        case PE_FrameDockWidget:
            // Status bar items and dock widgets are left without a frame.
            return;
        case PE_FrameMenu:
            p->save();
            p->setPen(kBorder);
            p->drawRect(QRect(r.left() + 1, r.top() + 1, r.width() - 3, r.height() - 3));
            p->restore();
            return;
        case PE_IndicatorToolBarSeparator: {
            // A horizontal bar gets a vertical 1-pixel line through the centre, and a vertical bar
            // a horizontal one.
            const bool horizontalBar = opt->state & State_Horizontal;
            if (horizontalBar)
                p->fillRect(QRect(r.center().x(), r.top(), 1, r.height()), kSeparator);
            else
                p->fillRect(QRect(r.left(), r.center().y(), r.width(), 1), kSeparator);
            return;
        }
        case PE_IndicatorToolBarHandle:
            // The handle runs across the bar: along y on a horizontal bar.
            DrawGripper(*p, r, !(opt->state & State_Horizontal));
            return;
        case PE_IndicatorTabClose: {
            // The close button is drawn as a child of the tab bar. The loop finds the tab that
            // holds it as its right-side button.
            const auto* tab = w ? qobject_cast<const QTabBar*>(w->parentWidget()) : nullptr;
            bool onActive = false;
            if (tab)
                for (int i = 0; i < tab->count(); ++i)
                    if (tab->tabButton(i, QTabBar::RightSide) == w) onActive = i == tab->currentIndex();
            // With no tab bar to consult, the cross is drawn as if its tab were active.
            if (onActive || !tab) {
                DrawTabCloseCross(*p, r, opt->state & State_MouseOver, opt->state & State_Sunken);
            } else {
                p->save();
                p->setRenderHint(QPainter::Antialiasing, true);
                p->setPen(QPen(
                    opt->state & State_MouseOver ? QColor(0x30, 0x30, 0x30) : QColor(0x70, 0x70, 0x70), 2.0));
                // Inactive tabs get a darker grey cross, inset 4 pixels, which turns darker still
                // on hover.
                const QRect c = r.adjusted(4, 4, -4, -4);
                p->drawLine(c.topLeft(), c.bottomRight());
                p->drawLine(c.bottomLeft(), c.topRight());
                p->restore();
            }
            return;
        }
        case PE_PanelButtonTool:
            // Only tool buttons that sit directly on a QToolBar get the flat face. Any other tool
            // button breaks out to Fusion.
            if (w && qobject_cast<const QToolBar*>(w->parentWidget())) {
                const bool on = opt->state & (State_Sunken | State_On);
                // Hover counts only on an enabled button. Sunken or checked wins through
                // DrawToolButtonFace.
                DrawToolButtonFace(*p, r, opt->state & State_MouseOver && opt->state & State_Enabled, on);
                return;
            }
            break;
        case PE_IndicatorMenuCheckMark: {
            // The check mark gets a square no larger than 16 pixels, centred in the item's rect.
            const int side = std::min({r.width(), r.height(), 16});
            const QRect sq(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
            DrawCheckMark(*p, sq.left(), sq.top(), sq.right() + 1, sq.bottom() + 1);
            return;
        }
        default:
            break;
    }
    QProxyStyle::drawPrimitive(pe, opt, p, w);
}

void CMFCVisualManagerEx::drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p,
                                      const QWidget* w) const {
    const QRect r = opt->rect;
    switch (ce) {
        case CE_ToolBar:
        case CE_MenuBarEmptyArea:
        case CE_MenuEmptyArea:
            p->fillRect(r, kBackground);
            return;
        case CE_MenuItem: {
            const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(opt);
            if (!item) break;
            // When the own look is off, a labelled separator falls through to the ordinary item
            // path below.
            if (item->menuItemType == QStyleOptionMenuItem::Separator && !item->text.isEmpty() &&
                UseOwnLook()) {
                // A section's heading: the menu label.
                const QColor text = DrawMenuLabel(*p, r);
                p->setPen(text);
                // The text keeps 8 pixels at each side and stays 3 pixels clear of the bottom, so
                // it sits above DrawMenuLabel's line.
                p->drawText(r.adjusted(8, 0, -8, -3), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                            item->text);
                return;
            }
            if (item->menuItemType == QStyleOptionMenuItem::Separator && item->text.isEmpty()) {
                p->fillRect(r, kBackground);
                // The separator line runs from 28 pixels in to the right edge, at the vertical
                // centre.
                p->fillRect(QRect(r.left() + 28, r.center().y(), r.width() - 28, 1), kSeparator);
                return;
            }
            QStyleOptionMenuItem copy = *item;
            p->fillRect(r, kBackground);
            if ((item->state & State_Selected) && (item->state & State_Enabled)) {
                p->fillRect(r.adjusted(1, 0, -1, 0), kMenuHighlight);
                // Clearing Selected stops Fusion from painting its own highlight over this one.
                // The text roles turn white to stand on the highlight.
                copy.state &= ~State_Selected;
                copy.palette.setColor(QPalette::ButtonText, Qt::white);
                copy.palette.setColor(QPalette::WindowText, Qt::white);
                copy.palette.setColor(QPalette::Text, Qt::white);
            }
            // Fusion draws the text, icon, check and sub-menu arrow over our fill.
            copy.palette.setColor(QPalette::Window, Qt::transparent);
            copy.palette.setColor(QPalette::Base, Qt::transparent);
            QProxyStyle::drawControl(ce, &copy, p, w);
            return;
        }
        case CE_TabBarTabShape: {
            const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(opt);
            if (!tab) break;
            // The whole tab rect gets the tab area colour first. DrawDocumentTab's fill then
            // covers that same rect again.
            p->fillRect(r, kTabArea);
            DrawDocumentTab(*p, r.adjusted(2, 1, 0, -2), tab->state & State_Selected,
                            tab->state & State_MouseOver);
            return;
        }
        case CE_TabBarTabLabel: {
            const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(opt);
            if (!tab) break;
            QStyleOptionTab copy = *tab;
            const QColor text = (tab->state & State_Selected) ? Qt::white : QColor(0x20, 0x20, 0x20);
            copy.palette.setColor(QPalette::WindowText, text);
            copy.palette.setColor(QPalette::ButtonText, text);
            QProxyStyle::drawControl(ce, &copy, p, w);
            return;
        }
        case CE_ProgressBarGroove:
            // The groove is left empty because the contents step paints the whole bar, including
            // its outline.
            return;
        case CE_ProgressBarContents: {
            const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(opt);
            if (!bar) break;
            DrawProgress(*p, r, bar->minimum, bar->maximum, bar->progress);
            return;
        }
        default:
            break;
    }
    QProxyStyle::drawControl(ce, opt, p, w);
}

void CMFCVisualManagerEx::drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                                             const QWidget* w) const {
    if (cc == CC_Slider) {
        const auto* s = qstyleoption_cast<const QStyleOptionSlider*>(opt);
        if (s) {
            // Groove and handle positions come from subControlRect, so clicks still match what is
            // drawn.
            const QRect groove = subControlRect(cc, opt, SC_SliderGroove, w);
            const QRect handle = subControlRect(cc, opt, SC_SliderHandle, w);
            const bool horizontal = s->orientation == Qt::Horizontal;
            // A 3-pixel channel runs through the centre of the groove.
            const QRect channel = horizontal
                                      ? QRect(groove.left(), groove.center().y() - 1, groove.width(), 3)
                                      : QRect(groove.center().x() - 1, groove.top(), 3, groove.height());
            p->fillRect(channel, kProgress);
            const bool pressed = s->state & State_Sunken, hot = s->activeSubControls & SC_SliderHandle;
            const int hw = handle.width() / 2;
            // Worked example: a handle at (0,0) with right 9 and bottom 19 has hw 4. The pentagon
            // is then (0,0), (9,0), (9,15), (5,19) and (0,15), pointing downward.
            QPolygon thumb({handle.topLeft(), handle.topRight(), QPoint(handle.right(), handle.bottom() - hw),
                            QPoint(handle.right() - hw, handle.bottom()),
                            QPoint(handle.left(), handle.bottom() - hw)});
            p->save();
            p->setPen(Qt::NoPen);
            p->setBrush(pressed ? kProgress : hot ? kThumbHot : kThumb);
            p->drawPolygon(thumb);
            p->restore();
            return;
        }
    }
    if (cc == CC_ComboBox) {
        QProxyStyle::drawComplexControl(cc, opt, p, w);
        // Fusion draws the combo box first, and then its arrow area is drawn over.
        const QRect drop = subControlRect(cc, opt, SC_ComboBoxArrow, w).adjusted(0, 1, -1, -1);
        if (opt->state & State_Enabled) {
            const bool dropped = opt->state & State_On;
            // Only on an enabled box does the outer ring take the pressed colour when open, or the
            // hot colour on hover.
            if (dropped || (opt->state & State_MouseOver)) p->fillRect(drop, dropped ? kPressed : kHot);
        }
        // The inner fill leaves a 1-pixel ring of the state colour around it.
        p->fillRect(drop.adjusted(1, 1, -1, -1), (opt->state & State_MouseOver) ? kHot : kBackground);
        // The arrow's box runs from 9 pixels above the centre to 11 below it.
        FillDropArrow(*p, drop.left(), drop.center().y() - 9, drop.right() + 1, drop.center().y() + 11);
        return;
    }
    // Other complex controls, and a slider whose option does not cast, fall through to Fusion.
    QProxyStyle::drawComplexControl(cc, opt, p, w);
}

}  // namespace shell

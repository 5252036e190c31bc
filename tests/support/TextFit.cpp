/*
 * Finds text that does not fit the room a widget gives it and reports each case as one line of
 * text. ClippedTexts walks a widget and its visible children and hands each one to a check for its
 * kind; each check measures the pixels the text needs against the width or height available and
 * passes both to Report. ClippedCells does the same for the cells of a table.
 * ClippedInModalWindows runs code that opens modal dialogs, checks each dialog once and then
 * closes it. Lines joins the reports into one assertion message.
 */
#include "support/TextFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <cstring>
#include <set>
#include <typeinfo>

#include "common/qt/HeaderCtrlCl.h"
#include "common/qt/Label.h"
#include "common/qt/ListCtrlCl.h"
#include "common/qt/PngButton.h"

namespace vltest {
namespace {

// Each plug-in compiles the shared controls in, so a control made by one may not share its type
// object with the test's copy: the type is told by name.
template <class T>
T* As(QWidget* w) {
    // typeid of the dereferenced pointer gives the dynamic type, whose name string is compared
    // instead of the type object itself.
    return std::strcmp(typeid(*w).name(), typeid(T).name()) == 0 ? static_cast<T*>(w) : nullptr;
}

// The caption as drawn: one '&' marks a mnemonic, "&&" is a plain '&'.
QString Shown(const QString& text) {
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        // "Save && E&xit" becomes "Save & Exit": the character after each '&' is kept, and a '&'
        // at the very end is kept as it is.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

// Widest line of a text that may hold line breaks.
int Advance(const QFontMetrics& fm, const QString& text) {
    int w = 0;
    // For "ab\ncdef" the width of "cdef" is returned, since the lines are drawn one above the
    // other.
    for (const QString& line : text.split('\n')) w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

// The class name, replaced by the shared control's name when As matches it, followed by the object
// name when one is set.
std::string Name(QWidget* w) {
    std::string n = w->metaObject()->className();
    if (As<CPngButton>(w)) n = "CPngButton";
    if (As<CLabel>(w)) n = "CLabel";
    if (!w->objectName().isEmpty()) n += " " + w->objectName().toStdString();
    return n;
}

void Report(std::vector<std::string>& out, QWidget* w, const QString& text, int need, int room,
            const char* what = "wide") {
    // Produces lines such as: QLabel title "Open": needs 64 px wide, has 50.
    out.push_back(Name(w) + " \"" + text.toStdString() + "\": needs " + std::to_string(need) + " px " + what +
                  ", has " + std::to_string(room));
}

void CheckLabel(std::vector<std::string>& out, QLabel* label) {
    const QString text = label->text();
    if (text.isEmpty()) return;
    // The room is the contents rectangle shrunk by the label's margin on all four sides.
    QRect room =
        label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    // Plain text that Qt's AutoText would treat as HTML is measured as rich text too.
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        // With the default document margin set to zero, only the text itself is measured against
        // the room.
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        if (label->wordWrap()) {
            doc.setTextWidth(room.width());
            // One pixel of slack is allowed, since the document height is fractional and truncated
            // here.
            if (doc.size().height() > room.height() + 1)
                Report(out, label, text, int(doc.size().height()), room.height(), "high");
        }
        // This runs for wrapped labels too: a word that cannot break can be wider than the room.
        if (int(doc.idealWidth()) > room.width())
            Report(out, label, text, int(doc.idealWidth()), room.width());
        return;
    }
    const QFontMetrics fm(label->font());
    if (label->wordWrap()) {
        // The width of the wrapped box can exceed the room when one word is longer than a line.
        const QRect need = fm.boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, text);
        if (need.width() > room.width()) Report(out, label, text, need.width(), room.width());
        if (need.height() > room.height()) Report(out, label, text, need.height(), room.height(), "high");
        return;
    }
    const int need = Advance(fm, text);
    if (need > room.width()) Report(out, label, text, need, room.width());
    // The height of a label that does not wrap is checked only when the text has explicit line
    // breaks.
    if (text.contains('\n')) {
        const int high = fm.boundingRect(QRect(), Qt::AlignLeft, text).height();
        if (high > room.height()) Report(out, label, text, high, room.height(), "high");
    }
}

void CheckButton(std::vector<std::string>& out, QAbstractButton* button) {
    const QString text = Shown(button->text());
    if (text.isEmpty()) return;
    if (CPngButton* png = As<CPngButton>(button)) {
        // Centred on a face with 3-pixel edges.
        const int need = Advance(QFontMetrics(png->CaptionFont()), text) + 6;
        if (need > png->width()) Report(out, png, text, need, png->width());
        return;
    }
    QStyleOptionButton opt;
    opt.initFrom(button);
    // The raw caption with its '&' goes into the option, so the style computes the contents
    // rectangle as it would for drawing.
    opt.text = button->text();
    opt.icon = button->icon();
    opt.iconSize = button->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton*>(button))
        contents = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<QPushButton*>(button))
        return;  // tool buttons draw their own way
    const int room = button->style()->subElementRect(contents, &opt, button).width();
    int need = Advance(button->fontMetrics(), text);
    // A visible icon adds its width plus a 4-pixel gap to the need.
    if (!opt.icon.isNull()) need += opt.iconSize.width() + 4;
    if (need > room) Report(out, button, text, need, room);
}

void CheckHeader(std::vector<std::string>& out, QHeaderView* header) {
    // Only horizontal headers visible within their window are checked.
    if (header->orientation() != Qt::Horizontal || !header->isVisibleTo(header->window())) return;
    auto* headerCl = As<CHeaderCtrlCl>(header);
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c) || header->sectionSize(c) <= 0) continue;
        int need = 0;
        QString title;
        if (headerCl) {
            // The header control computes its own title space; a column beyond its column list is
            // reported with an empty title.
            need = headerCl->TitleSpace(c);
            title = c < int(headerCl->Columns().size()) ? headerCl->Columns()[c].title : QString();
        } else {
            // With no model, or an empty title, the section is skipped.
            title = header->model() ? header->model()->headerData(c, Qt::Horizontal).toString() : QString();
            if (title.isEmpty()) continue;
            need = Advance(header->fontMetrics(), title) + 2 * margin;
        }
        if (need > header->sectionSize(c)) Report(out, header, title, need, header->sectionSize(c));
    }
}

void CheckCombo(std::vector<std::string>& out, QComboBox* combo) {
    // Editable combos are not checked.
    if (combo->isEditable()) return;
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = false;
    opt.frame = combo->hasFrame();
    // The room is the edit field inside the frame; every item is checked, not only the current
    // one, since any item can be shown there.
    const int room = combo->style()
                         ->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo)
                         .width();
    for (int i = 0; i < combo->count(); ++i) {
        const QString text = combo->itemText(i);
        int need = Advance(combo->fontMetrics(), text);
        if (!combo->itemIcon(i).isNull()) need += combo->iconSize().width() + 4;
        if (need > room) Report(out, combo, text, need, room);
    }
}

void CheckGroup(std::vector<std::string>& out, QGroupBox* box) {
    const QString title = Shown(box->title());
    if (title.isEmpty()) return;
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.text = box->title();
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    if (box->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect label =
        box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
    const int need = Advance(box->fontMetrics(), title);
    // The label rectangle is cut at the box's right edge, so a title running past the box counts
    // as clipped.
    const int room = std::min(label.width(), box->width() - label.left());
    if (need > room) Report(out, box, title, need, room);
}

void CheckTabs(std::vector<std::string>& out, QTabBar* tabs) {
    const int space = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
    for (int i = 0; i < tabs->count(); ++i) {
        const QString text = Shown(tabs->tabText(i));
        if (text.isEmpty()) continue;
        // The style's horizontal tab padding is added to the text width.
        int need = Advance(tabs->fontMetrics(), text) + space;
        if (!tabs->tabIcon(i).isNull()) need += tabs->iconSize().width() + 4;
        if (need > tabs->tabRect(i).width()) Report(out, tabs, text, need, tabs->tabRect(i).width());
    }
}

}  // namespace

std::vector<std::string> ClippedTexts(QWidget* root) {
    std::vector<std::string> out;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // The root is checked even when hidden; the other widgets are skipped unless visible relative
    // to the root.
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        if (w != root && !w->isVisibleTo(root)) continue;
        // The shared label is tried before QLabel and matched by type name; rotated labels are not
        // measured.
        if (CLabel* label = As<CLabel>(w)) {
            const QString text = label->Text();
            if (text.isEmpty() || label->Rotated()) continue;
            const QFontMetrics fm(label->LabelFont());
            const QRect room = label->rect();
            // Without vertical centring the text wraps from the top and is checked both ways;
            // centred text is checked as one line.
            if (!(label->TextAlignment() & Qt::AlignVCenter)) {  // wrapped from the top
                const QRect need = fm.boundingRect(room, Qt::AlignTop | Qt::TextWordWrap, text);
                if (need.height() > room.height())
                    Report(out, label, text, need.height(), room.height(), "high");
                if (need.width() > room.width()) Report(out, label, text, need.width(), room.width());
            } else if (Advance(fm, text) > room.width()) {
                Report(out, label, text, Advance(fm, text), room.width());
            }
        } else if (auto* plain = qobject_cast<QLabel*>(w)) {
            CheckLabel(out, plain);
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            CheckButton(out, button);
        } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
            CheckHeader(out, header);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            CheckCombo(out, combo);
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            CheckGroup(out, box);
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            CheckTabs(out, tabs);
        }
    }
    return out;
}

std::vector<std::string> ClippedCells(QTableWidget* list) {
    std::vector<std::string> out;
    auto* own = As<CListCtrlCl>(list);
    // The focus-frame margin plus one pixel is counted on each side of a cell.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    for (int c = 0; c < list->columnCount(); ++c) {
        if (list->isColumnHidden(c) || list->columnWidth(c) <= 0) continue;
        for (int r = 0; r < list->rowCount(); ++r) {
            const QTableWidgetItem* item = list->item(r, c);
            if (!item || item->text().isEmpty()) continue;
            const int need =
                own ? own->CellTextSpace(r, c) : Advance(list->fontMetrics(), item->text()) + 2 * margin;
            if (need > list->columnWidth(c)) Report(out, list, item->text(), need, list->columnWidth(c));
        }
    }
    return out;
}

std::vector<std::string> ClippedInModalWindows(const std::function<void()>& run,
                                               std::vector<std::string>* shown) {
    std::vector<std::string> out;
    std::set<QWidget*> cancelled;
    QTimer timer;
    // An interval of 0 fires on every pass of an event loop, including the loop running inside a
    // modal dialog.
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        // A dialog already checked that is still open is closed with the qualified QDialog::done,
        // which no override can intercept.
        if (cancelled.count(d)) {
            d->QDialog::done(QDialog::Rejected);
            return;
        }
        cancelled.insert(d);
        const std::string name =
            d->objectName().isEmpty() ? d->metaObject()->className() : d->objectName().toStdString();
        if (shown) shown->push_back(name);
        // Posted layout requests are delivered first, so widget geometry is settled before it is
        // measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (const std::string& l : ClippedTexts(d)) out.push_back(name + ": " + l);
        // reject ends the dialog's loop; if the dialog stays open, the next tick reaches the
        // branch above.
        d->reject();
    });
    timer.start();
    // run returns after its dialogs have closed; the timer lives on this stack frame and stops
    // when the function returns.
    run();
    return out;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string s;
    // Each line is prefixed by a newline and two spaces; an empty list yields an empty string.
    for (const std::string& l : lines) s += "\n  " + l;
    return s;
}

}  // namespace vltest

/*
 * A pane listing the layers of the set in set_, one row per layer: a colour swatch with the way of
 * working, then speed, power and an output icon. It registers itself as the application's view and
 * refills on ShowSet, SetDestroyed and UnitChanged; TextsChanged rewrites only the texts. Clicks
 * toggle output, a double click or the properties command opens the library dialog through
 * runLibraryDialog, and the move buttons or a row drag reorder the layers. Each change to the
 * layers is reported through LayersChanged to the set's owner. FitColumns sizes the columns to the
 * viewport width whenever the viewport is resized.
 */
#include "DlgPassBook.h"

#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "common/LangText.h"
#include "common/qt/DialogText.h"
#include "common/qt/ListCtrlCl.h"
#include "common/qt/PngButton.h"
#include "params/passbook/DlgLibMgr.h"
#include "params/passbook/PassBookQt.h"
#include "params/passbook/core/PassBookApp.h"

namespace passbook {

namespace {

constexpr char kSection[] = "DLG_PASS_BOOK";
// Column 0 exists but is always given width 0.
enum { kColMode = 1, kColSpeed = 2, kColPower = 3, kColOutput = 4 };
// Column widths for a list of at least their sum; a narrower list keeps their proportions.
constexpr int kColumnWidths[] = {0, 110, 55, 55, 55};

QString Num(double v) {
    // One decimal place: 12.345 gives "12.3".
    return QString::asprintf("%.1f", v);
}

// The way of working is written on the layer's colour: black on light colours (yellow, cyan,
// green, white), white on dark ones, by the colour's perceived brightness.
QColor SwatchTextColour(COLORREF colour) {
    const QColor c = FromColorRef(colour);
    // Yellow (255,255,0) gives (76245+149685)/1000 = 225, so black text; pure blue gives 28, so
    // white text.
    const int luma = (299 * c.red() + 587 * c.green() + 114 * c.blue()) / 1000;
    return luma >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}

}  // namespace

// Follows from the way of working and the image flag alone (Refill looks it up once for each).
QString WorkTypeText(const SLayerParam& layer) {
    QString text;
    // Value 4 shares the deep-sweep text, and any other unknown value shows "Unknow".
    switch (layer.WORK_TYPE) {
        case EWORK_CUT_CUT:
            text = PbText(kSection, "EWORK_CUT_CUT", "切割");
            break;
        case EWORK_CUT_TRC:
            text = PbText(kSection, "EWORK_CUT_TRC", "描线");
            break;
        case EWORK_SWP_SHALLOW:
            text = PbText(kSection, "EWORK_SWP_SHALLOW", "浅雕");
            break;
        case EWORK_SWP_DEEP:
        case 4:
            text = PbText(kSection, "EWORK_SWP_DEEP", "深雕");
            break;
        default:
            text = QStringLiteral("Unknow");
    }
    // The image mark is added only to non-vector ways of working, so cut and trace rows never
    // carry it.
    if (!IsVectorWorkType(layer.WORK_TYPE) && layer.bImageLayer)
        text += QStringLiteral("(%1)").arg(PbText(kSection, "IMAGE"));
    return text;
}

QImage OutputIcon(bool on) {
    // A 16×16 mark: a green disc with a white tick when output is on, a grey disc with a dash when
    // it is off.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(on ? QColor(0x1E, 0x8C, 0x3C) : QColor(0x80, 0x80, 0x80), 1.2));
    p.setBrush(on ? QColor(0x3C, 0xC8, 0x5A) : QColor(0xD8, 0xD8, 0xD8));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(on ? Qt::white : QColor(0x80, 0x80, 0x80), 2, Qt::SolidLine, Qt::RoundCap));
    if (on) {
        p.drawLine(QPointF(4.8, 8.2), QPointF(7.0, 10.5));
        p.drawLine(QPointF(7.0, 10.5), QPointF(11.2, 5.5));
    } else {
        p.drawLine(QPointF(5, 8), QPointF(11, 8));
    }
    return image;
}

CDlgPassBook::CDlgPassBook(CPassBookApp& app, QWidget* parent)
    : QWidget(parent),
      app_(app),
      list_(new CListCtrlCl(this)),
      up_(new CPngButton(this)),
      down_(new CPngButton(this)),
      caption_(new QLabel(this)) {
    SetControlId(list_, 6000);
    SetControlId(up_, 6041);
    SetControlId(down_, 6042);
    SetControlId(caption_, 6044);
    up_->SetTextColor(Qt::white);
    down_->SetTextColor(Qt::white);
    // The buttons and caption stay hidden; moving still works through OnCommand and row drags, and
    // resizeEvent still places the buttons.
    up_->hide();
    down_->hide();
    caption_->hide();
    QObject::connect(up_, &QPushButton::clicked, this, [this] { MoveUp(); });
    QObject::connect(down_, &QPushButton::clicked, this, [this] { MoveDown(); });

    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setShowGrid(true);
    list_->SetRowHeight(24);
    list_->SetTextHeight(16);
    list_->SetSpecialColumn(kColMode);
    // A way of working longer than the pane leaves room for is written smaller, never cut.
    list_->SetShrinkColumn(kColMode);
    list_->SetBitmap(kBitmapOutputOn, OutputIcon(true));
    list_->SetBitmap(kBitmapOutputOff, OutputIcon(false));
    CHeaderCtrlCl* header = list_->Header();
    header->SetHeightFactor(1.4);
    header->SetTextHeight(16);
    header->SetTextColor(FromColorRef(0xFFFFFF));
    header->SetBkColor(FromColorRef(0xBE7218));
    // Five columns, with column 0 given width 0, so indices 1..4 match the column enum.
    for (int w : kColumnWidths) list_->InsertColumn(QString(), CHeaderCtrlCl::kCentre, w);
    header->setSectionResizeMode(QHeaderView::Fixed);
    // The columns fit the visible width (FitColumns): never a horizontal scroll bar.
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header->setSectionsClickable(false);
    header->setEnabled(false);
    list_->setToolTipDuration(0);

    list_->onRowMoved = [this](int from, int to) { OnRowMoved(from, to); };
    QObject::connect(list_, &QTableWidget::itemSelectionChanged, this, [this] {
        int sel = SelectedRow();
        // current_ keeps the last selected row when the selection is cleared, so commands and the
        // empty-area click can restore it.
        if (sel >= 0) current_ = sel;
        UpdateMoveButtons();
    });
    QObject::connect(list_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == kColOutput) ToggleOutput(row);
    });
    QObject::connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == kColOutput) {
            ToggleOutput(row);
            SelectRow(row);
        } else {
            OpenLibrary(row);
        }
    });
    list_->viewport()->installEventFilter(this);

    // The default runs CDlgLibMgr modally on the layer; OpenLibrary does nothing when this is
    // empty.
    runLibraryDialog = [this](SLayerParam& layer) {
        CDlgLibMgr dialog(app_, layer, window());
        RunModal(&dialog);
    };
    ApplyTexts();
    UpdateMoveButtons();
    app_.SetView(this);
}

CDlgPassBook::~CDlgPassBook() {
    // Cleared only if the application still points at this pane.
    if (app_.View() == this) app_.SetView(nullptr);
}

void CDlgPassBook::ApplyTexts() {
    caption_->setText(PbText(kSection, "IDC_STATIC_LAYER_PARAM"));
    up_->setText(PbText(kSection, "IDC_BTN_MOVE_UP"));
    down_->setText(PbText(kSection, "IDC_BTN_MOVE_DOWN"));
    static const char* const kKeys[] = {"COL_MODE", "COL_SPEED", "COL_POWER", "COL_OUTPUT"};
    CHeaderCtrlCl* header = list_->Header();
    for (int c = 0; c < 4; ++c) {
        const QString title = PbText(kSection, kKeys[c]);
        // Titles are written both to the header items and to the header's own title store.
        list_->horizontalHeaderItem(c + 1)->setText(title);
        header->SetColumnTitle(c + 1, title);
    }
    FitColumns();
    header->viewport()->update();
}

void CDlgPassBook::ShowSet(CPassBookApi* set) {
    set_ = set;
    Refill();
    UpdateMoveButtons();
}

void CDlgPassBook::SetDestroyed(CPassBookApi* set) {
    // A notice about any other set is ignored.
    if (set_ != set) return;
    set_ = nullptr;
    Refill();
    UpdateMoveButtons();
}

void CDlgPassBook::TextsChanged() {
    ApplyTexts();
    const int sel = SelectedRow();
    // Only the mode column is rewritten; the numbers do not depend on the language.
    for (int r = 0; r < list_->rowCount() && set_; ++r)
        if (SLayerParam* layer = set_->GetAt(r)) list_->SetItemText(r, kColMode, WorkTypeText(*layer));
    FitColumns();
    if (sel >= 0) SelectRow(sel);
    UpdateMoveButtons();
}

void CDlgPassBook::UnitChanged() {
    Refill();
    UpdateMoveButtons();
}

void CDlgPassBook::Refill() {
    list_->setUpdatesEnabled(false);
    // Signals are blocked, so the selection handler does not run; current_ is set by hand below.
    QSignalBlocker block(list_);
    list_->DeleteAllItems();
    const int n = set_ ? set_->GetCount() : 0;
    // The texts of the ways of working (with or without the image mark) are looked up in the
    // language file once each, not once a row.
    std::map<std::pair<int, bool>, QString> modes;
    for (int i = 0; i < n; ++i) {
        SLayerParam* layer = set_->GetAt(static_cast<unsigned>(i));
        // Listing stops at the first missing layer.
        if (!layer) break;
        const std::pair<int, bool> kind(layer->WORK_TYPE, layer->bImageLayer != 0);
        auto mode = modes.find(kind);
        // Ten layers of two kinds cost two lookups.
        if (mode == modes.end()) mode = modes.emplace(kind, WorkTypeText(*layer)).first;
        FormatRow(list_->InsertRow(), *layer, mode->second);
    }
    current_ = list_->rowCount() > 0 ? 0 : -1;
    if (current_ == 0) list_->selectRow(0);
    FitColumns();
    list_->setUpdatesEnabled(true);
}

void CDlgPassBook::FormatRow(int row, const SLayerParam& layer) {
    FormatRow(row, layer, WorkTypeText(layer));
}

void CDlgPassBook::FormatRow(int row, const SLayerParam& layer, const QString& mode) {
    list_->SetItemBkColor(row, kColMode, FromColorRef(layer.COLOR));
    list_->SetItemTextColor(row, kColMode, SwatchTextColour(layer.COLOR));
    list_->SetItemText(row, kColMode, mode);
    // Vector work shows the cut speed and the first laser's maximum power; any other work shows
    // the sweep values.
    const bool vector = IsVectorWorkType(layer.WORK_TYPE);
    list_->SetItemText(row, kColSpeed, Num(vector ? layer.cut.CUT_SPEED : layer.sweep.SWEEP_SPEED));
    list_->SetItemText(row, kColPower,
                       Num(vector ? layer.cut.laser[0].POWER_MAX : layer.sweep.laser[0].POWER_MAX));
    list_->SetItemImage(row, kColOutput, layer.OUTPUT ? kBitmapOutputOn : kBitmapOutputOff);
}

int CDlgPassBook::SelectedRow() const {
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    int sel = -1;
    for (const QModelIndex& i : rows)
        if (sel < 0 || i.row() < sel) sel = i.row();
    return sel;
}

void CDlgPassBook::SelectRow(int row) {
    // Out-of-range rows, including -1, change nothing.
    if (row < 0 || row >= list_->rowCount()) return;
    list_->selectRow(row);
    current_ = row;
    UpdateMoveButtons();
}

void CDlgPassBook::UpdateMoveButtons() {
    const int sel = SelectedRow();
    up_->setEnabled(sel > 0);
    // Up is enabled from row 1 on, and down up to the second-last row.
    down_->setEnabled(sel >= 0 && sel < list_->rowCount() - 1);
}

void CDlgPassBook::LayersChanged() {
    // Only a CLayerSet with an owner is notified; any other set gets no notice.
    CLayerSet* set = dynamic_cast<CLayerSet*>(set_);
    if (set && set->Owner()) set->Owner()->LayersChanged();
}

void CDlgPassBook::ToggleOutput(int row) {
    SLayerParam* layer = set_ ? set_->GetAt(static_cast<unsigned>(row)) : nullptr;
    if (!layer) return;
    layer->OUTPUT = layer->OUTPUT ? 0 : 1;
    FormatRow(row, *layer);
    list_->viewport()->update();
    LayersChanged();
}

void CDlgPassBook::OpenLibrary(int row) {
    SLayerParam* layer = set_ ? set_->GetAt(static_cast<unsigned>(row)) : nullptr;
    if (!layer || !runLibraryDialog) return;
    SLayerParam before;
    // A byte copy taken so that the memcmp afterwards can tell whether the dialog changed
    // anything.
    std::memcpy(static_cast<void*>(&before), layer, sizeof before);
    runLibraryDialog(*layer);
    // The set may have gone while the dialog ran (its document was closed).
    CLayerSet* set = dynamic_cast<CLayerSet*>(set_);
    if (!set) return;
    // RememberAll runs before the refill, whether or not the layer changed.
    set->RememberAll();
    Refill();
    SelectRow(row);
    UpdateMoveButtons();
    // A dialog that changed nothing leaves the document unchanged.
    if (std::memcmp(&before, layer, sizeof before) != 0) LayersChanged();
}

void CDlgPassBook::SelectLayerShapes() {
    CLayerSet* set = dynamic_cast<CLayerSet*>(set_);
    // Uses current_ rather than the selection, so this also works right after the selection was
    // cleared.
    SLayerParam* layer = set ? set->GetAt(static_cast<unsigned>(current_)) : nullptr;
    if (!layer || !set->Owner()) return;
    set->Owner()->SelectByColor(layer->COLOR);
    set->Owner()->FocusView();
}

void CDlgPassBook::Exchange(int a, int b) {
    SLayerParam* la = set_ ? set_->GetAt(static_cast<unsigned>(a)) : nullptr;
    SLayerParam* lb = set_ ? set_->GetAt(static_cast<unsigned>(b)) : nullptr;
    if (!la || !lb) return;
    // The whole layer record swaps places, and the selection follows the moved layer to b.
    std::swap(*la, *lb);
    FormatRow(a, *la);
    FormatRow(b, *lb);
    SelectRow(b);
    // The order of the colours is part of the document.
    LayersChanged();
}

void CDlgPassBook::MoveUp() {
    const int sel = SelectedRow();
    if (sel > 0) Exchange(sel, sel - 1);
}

void CDlgPassBook::MoveDown() {
    const int sel = SelectedRow();
    if (sel >= 0 && sel < list_->rowCount() - 1) Exchange(sel, sel + 1);
}

void CDlgPassBook::OnRowMoved(int from, int to) {
    // When the set refuses the move, the list is left as drawn.
    if (!set_ || !set_->MoveLayer(from, to)) return;
    Refill();
    UpdateMoveButtons();
    SelectRow(to);
    LayersChanged();
}

bool CDlgPassBook::OnCommand(int id) {
    switch (id) {
        case kCmdProperties: {
            const int row = current_;
            OpenLibrary(row);
            // After the dialog the selection moves to the first row.
            SelectRow(0);
            return true;
        }
        case kCmdMoveUp:
            MoveUp();
            return true;
        case kCmdMoveDown:
            MoveDown();
            return true;
        case kCmdSelect:
            SelectLayerShapes();
            return true;
        default:
            // Unknown ids return false so the caller can handle them.
            return false;
    }
}

void CDlgPassBook::FitColumns() {
    const int width = list_->viewport()->width();
    if (width <= 0) return;
    int total = 0;
    for (int w : kColumnWidths) total += w;
    // The three number columns stay equal and the mode column the widest: a list narrower than
    // the widths' sum keeps their proportions, and a number column never cuts its title or a
    // value (the mode column gives up what that takes). A list wide enough keeps the given
    // widths, the mode column growing into the room left when a way of working needs it.
    const bool room = width >= total;
    // Worked example: total 275 at width 220 gives base 220×55/275 = 44. If a title needs 50,
    // narrow becomes 50, and the mode column gets 220−132−18 = 70.
    const int base = room ? kColumnWidths[kColSpeed] : width * kColumnWidths[kColSpeed] / total;
    int narrow = base;
    for (int c = kColSpeed; c <= kColOutput; ++c)
        narrow = std::max({narrow, list_->Header()->TitleSpace(c), list_->ColumnTextSpace(c)});
    int mode = room ? kColumnWidths[kColMode] : width - 3 * base;
    // The mode column gives up whatever the three number columns needed beyond base.
    mode -= 3 * (narrow - base);
    if (room) {
        const int need =
            std::max(list_->Header()->TitleSpace(kColMode), list_->ColumnTextSpace(kColMode, true));
        // At width 400 with a mode text needing 160, the mode column becomes min(160, 400−165) =
        // 160, larger than its given 110.
        mode = std::max(mode, std::min(need, width - 3 * narrow));
    }
    list_->setColumnWidth(0, 0);
    // The mode column is never narrower than one number column's given width.
    list_->setColumnWidth(kColMode, std::max(mode, kColumnWidths[kColSpeed]));
    for (int c = kColSpeed; c <= kColOutput; ++c) list_->setColumnWidth(c, narrow);
    list_->horizontalScrollBar()->setValue(0);
}

void CDlgPassBook::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QRect r = rect();
    list_->setGeometry(r);
    // Two 40×23 buttons at the top right, 4 px apart, with down on the right.
    down_->setGeometry(r.right() + 1 - 44, r.top() + 4, 40, 23);
    up_->setGeometry(r.right() + 1 - 88, r.top() + 4, 40, 23);
}

bool CDlgPassBook::eventFilter(QObject* watched, QEvent* event) {
    if (watched != list_->viewport()) return QWidget::eventFilter(watched, event);
    const QEvent::Type t = event->type();
    // Column widths follow every viewport resize; the event still goes on to the list.
    if (t == QEvent::Resize) {  // the pane's width, or the vertical scroll bar came or went
        FitColumns();
        return false;
    }
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Gives -1 below the last row.
    const int row = list_->rowAt(static_cast<int>(mouse->position().y()));
    if (row < 0) {
        // The list never stays without a selection while it has rows.
        SelectRow(current_);
        // The click is consumed, so the list does not clear the selection.
        return true;
    }
    if (mouse->button() == Qt::RightButton) {
        SelectRow(row);
        // A right press selects the row and also selects the layer's shapes in the drawing; a
        // right double click only selects the row.
        if (t == QEvent::MouseButtonPress) SelectLayerShapes();
        return true;
    }
    return false;
}

}  // namespace passbook

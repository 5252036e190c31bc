/*
 * Builds the shell's small dialogs. The colour popup lays out sixteen cells from one static table.
 * It tracks the cell under the mouse for painting and, on a left click inside, stores that cell's
 * colour index and accepts; a press outside rejects. The shortcut, contact and new-version dialogs
 * read their texts from the application state by section and key, and Du converts their
 * dialog-unit sizes to pixels. The new-version button opens its address through the replaceable
 * openUrl member, then closes the dialog.
 */
#include "ShellDialogs.h"

#include <QDesktopServices>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>

#include "shell/core/AppState.h"
#include "shell/core/Handover.h"
#include "shell/core/ShellIds.h"

namespace shell {
namespace {

// 0x00BBGGRR to a colour.
constexpr QRgb FromRef(unsigned ref) {
    // Red comes from the lowest byte and blue from the third, so the table's values are read in
    // that order and not as 0xRRGGBB.
    return qRgb(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Dialog units of the 8-point dialog font in pixels.
QRect Du(int x, int y, int w, int h) {
    // Horizontal values scale by 3/2 and vertical ones by 13/8, with integer division truncating:
    // Du(7, 7, 193, 236) gives x 10, y 11, width 289 and height 383.
    return QRect(x * 3 / 2, y * 13 / 8, w * 3 / 2, h * 13 / 8);
}

}  // namespace

// --- Colour popup ----------------------------------------------------------------------------

const CDlgColorMore::Cell CDlgColorMore::kCells[16] = {
    {4, FromRef(0xFFFF00)},  {5, FromRef(0xFF00FF)},  {6, FromRef(0x00FFFF)},  {7, FromRef(0x000080)},
    {8, FromRef(0x008000)},  {9, FromRef(0x800000)},  {10, FromRef(0x808000)}, {11, FromRef(0x800080)},
    {12, FromRef(0x008080)}, {13, FromRef(0x808080)}, {14, FromRef(0x8080FF)}, {15, FromRef(0x80FF80)},
    {16, FromRef(0xFF8080)}, {17, FromRef(0xFFFF80)}, {18, FromRef(0xFF80FF)}, {19, FromRef(0x80FFFF)},
};

CDlgColorMore::CDlgColorMore(int selection, const QRect& anchor, QWidget* parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint), selection_(selection) {
    setFixedSize(96, 96);
    setMouseTracking(true);
    // The popup is 96 high and is moved 96 above the anchor's top, so its bottom edge meets the
    // anchor. The selection keeps the given index unless a cell is clicked.
    move(anchor.left(), anchor.top() - 96);
}

QRect CDlgColorMore::CellRect(int k) {
    // Cells go row by row: k = 6 is column 2, row 1, so its rectangle starts at (48, 24).
    return QRect((k % 4) * 24, (k / 4) * 24, 24, 24);
}

int CDlgColorMore::CellAt(const QPoint& p) {
    // A linear search over the 16 cells; any point outside the 96 x 96 grid, negative coordinates
    // included, gives -1.
    for (int k = 0; k < 16; ++k)
        if (CellRect(k).contains(p)) return k;
    return -1;
}

void CDlgColorMore::mouseMoveEvent(QMouseEvent* e) {
    const int cell = CellAt(e->position().toPoint());
    // Repaints only when the hovered cell changes. Mouse tracking, set in the constructor,
    // delivers moves without a pressed button; leaving the grid sets hover_ to -1, so no cell is
    // highlighted.
    if (cell != hover_) {
        hover_ = cell;
        update();
    }
    QDialog::mouseMoveEvent(e);
}

void CDlgColorMore::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // A press outside the client rectangle closes the popup as cancelled, and the selection stays
    // as it was.
    if (!rect().contains(p)) {
        reject();
        return;
    }
    // Only the left button selects; other buttons inside leave the popup open. The stored value is
    // the table's colour index (4 to 19), not the cell position.
    const int cell = e->button() == Qt::LeftButton ? CellAt(p) : -1;
    if (cell >= 0) {
        selection_ = kCells[cell].index;
        accept();
    }
}

void CDlgColorMore::mouseDoubleClickEvent(QMouseEvent* e) {
    // A double click inside does nothing here; only one outside rejects.
    if (!rect().contains(e->position().toPoint())) reject();
}

void CDlgColorMore::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (int k = 0; k < 16; ++k) {
        // Each cell has three nested layers: the 24 x 24 background, a fill inset by 2 and the
        // colour inset by 3. Other cells show a grey 2-pixel edge and a dark 1-pixel frame; the
        // hovered cell paints both outer layers light, so its frame disappears.
        const bool hot = k == hover_;
        const QRect r = CellRect(k);
        p.fillRect(r, hot ? QColor(0xF0, 0xF0, 0xF0) : QColor(0xC0, 0xC0, 0xC0));
        p.fillRect(r.adjusted(2, 2, -2, -2), hot ? QColor(0xF0, 0xF0, 0xF0) : QColor(0x42, 0x42, 0x42));
        p.fillRect(r.adjusted(3, 3, -3, -3), QColor(kCells[k].colour));
    }
}

// --- Shortcut list ---------------------------------------------------------------------------

const CDlgSKey::Row CDlgSKey::kRows[13] = {
    {"TOOL_SELECT", "Alt + S", ID_MODE_SELECT},
    {"TOOL_LINE", "Alt + L", ID_MODE_LINE},
    {"TOOL_CURVE", "Alt + Q", ID_MODE_BEZIER},
    {"TOOL_RECT", "Alt + R", ID_MODE_RECT},
    {"TOOL_ELLIPSE", "Alt + C", ID_MODE_ELLIPSE},
    {"TOOL_TEXT", "Alt + T", ID_MODE_TEXT},
    {"TOOL_MEASURE", "Alt + D", ID_MODE_MEASURE},
    {"TOOL_CORNER", "Alt + F", ID_MODE_FILLET},
    {"TOOL_ERASE", "Alt + E", ID_MODE_ERASE},
    {"TOOL_OR", "Alt + +", IDC_BTN_VECTOR_WELD},
    {"TOOL_AND", "Alt + -", IDC_BTN_VECTOR_CLIP},  // trims
    {"TOOL_SUB", "Alt + *", IDC_BTN_VECTOR_INTERSECTION},
    {"TOOL_BOX", "Ctrl + W", IDC_BTN_JOINER_KIT},
};

CDlgSKey::CDlgSKey(const AppState& app, QWidget* parent) : QDialog(parent) {
    setWindowTitle(Q(app.Text("DLG_SKEY", "TITLE")));
    setFixedSize(Du(0, 0, 207, 250).size());
    // The 13 rows and 2 columns match kRows; the row count here and the loop bound below must
    // change with the table.
    table_ = new QTableWidget(13, 2, this);
    table_->setGeometry(Du(7, 7, 193, 236));
    table_->setShowGrid(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setMinimumSectionSize(1);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The hidden vertical header still sets the row height as fixed 20-pixel sections, and each
    // row is given 20 pixels again in the loop below.
    table_->verticalHeader()->setDefaultSectionSize(20);
    table_->setHorizontalHeaderLabels(
        {Q(app.Text("DLG_SKEY", "COL_FUN")), Q(app.Text("DLG_SKEY", "COL_KEY"))});
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int c = 0; c < 2; ++c) table_->setColumnWidth(c, 120);
    for (int r = 0; r < 13; ++r) {
        // Row names are looked up in section DLG_SKEY by each row's key; the shortcut strings come
        // straight from the table as Latin-1.
        table_->setItem(r, 0, new QTableWidgetItem(Q(app.Text("DLG_SKEY", kRows[r].nameKey))));
        table_->setItem(r, 1, new QTableWidgetItem(QString::fromLatin1(kRows[r].keys)));
        table_->setRowHeight(r, 20);
    }
}

// --- Contact ---------------------------------------------------------------------------------

CDlgContrastme::CDlgContrastme(const AppState& app, QWidget* parent) : QDialog(parent) {
    setWindowTitle(Q(app.Text("DLG_CONTRAST_ME", "TITLE")));
    setFixedSize(Du(0, 0, 155, 236).size());
    // A window without a caption (as on a bare screen) still closes.
    auto* ok = new QPushButton(Q(app.Text("COMMON", "BTN_OK", "确定")), this);
    ok->setObjectName("ContactOk");
    ok->setDefault(true);
    const QSize hint = ok->sizeHint().expandedTo(QSize(80, 28));
    // The button is centred horizontally 12 pixels above the bottom edge. It is at least 80 x 28
    // and grows if the translated text needs more room.
    ok->setGeometry((width() - hint.width()) / 2, height() - hint.height() - 12, hint.width(), hint.height());
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void CDlgContrastme::paintEvent(QPaintEvent*) {
    // The contact picture.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The picture is painted, not loaded: a light background, a 64-pixel coloured header band with
    // the name in bold 22-pixel white, and the contact lines word-wrapped below. The text
    // rectangle ends 56 pixels above the bottom, clear of the OK button.
    p.fillRect(rect(), QColor(0xF4, 0xF7, 0xFB));
    p.fillRect(QRect(0, 0, width(), 64), QColor(0x19, 0x72, 0xBD));
    QFont f = font();
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, width(), 64), Qt::AlignCenter, "Vorlenta");
    f.setPixelSize(13);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(0x30, 0x3A, 0x4A));
    p.drawText(rect().adjusted(12, 90, -12, -56), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
               "support@vorlenta.example\n\nhttps://vorlenta.example/");
}

// --- New version -----------------------------------------------------------------------------

CDlgUpgrade::CDlgUpgrade(const AppState& app, const std::string& message, const std::string& download,
                         QWidget* parent)
    : QDialog(parent), download_(download) {
    setWindowTitle(Q(app.Text("DLG_UPGRADE", "TITLE", "升级提示")));
    setFixedSize(Du(0, 0, 316, 183).size());
    // The message is read-only and always has a vertical scroll bar; the button sits at the bottom
    // right in dialog units.
    text_ = new QPlainTextEdit(Q(message), this);
    text_->setReadOnly(true);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setGeometry(Du(7, 7, 302, 145));
    update_ = new QPushButton(Q(app.Text("DLG_UPGRADE", "IDOK", "更新软件")), this);
    update_->setGeometry(Du(259, 162, 50, 14));
    update_->setDefault(true);
    // This is the default opener. The click handler reads the member at click time, so a later
    // replacement takes effect; an empty one makes the click only close the dialog.
    openUrl = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
    QObject::connect(update_, &QPushButton::clicked, this, [this] {
        // Only web addresses: the notice file is written by another program.
        if (IsWebLink(download_) && openUrl) openUrl(Q(download_));
        // The dialog closes whether or not the address was opened.
        accept();
    });
}

}  // namespace shell

/*
 * Shows a print preview and prints the same pages. CDlgPrintView builds a page layout from the
 * size of the shape list's rect at index 0 and the settings. It keeps only the sheets that carry
 * drawing and paints one of them into an off-screen image through the page function. CDlgPrint
 * drives the view: its buttons change page, and Renew lays out again, keeps the page in range and
 * sets which buttons are enabled. EditSettings opens CDlgPrintSetting beside the sheet. Print gets
 * a printer from the hook or QPrintDialog and paints every kept sheet with the same function and
 * footers. The settings are saved whenever the dialog closes.
 */
#include "canvas/dialogs/DlgPrint.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "canvas/core/Canvas.h"
#include "canvas/dialogs/SharedControls.h"
#include "common/LangText.h"
#include "common/qt/DialogText.h"
#include "common/qt/PngButton.h"
#include "outside/shape/Shape.h"
#include "platform/MessageBox.h"

namespace canvas {

namespace {

QString Text(const char* section, const char* key) {
    return QString::fromStdString(LangText(section, key));
}

// A function-local static, so the hook exists on first use. An empty hook makes Print use
// DefaultPrintDialog.
PrintDialogHook& Hook() {
    static PrintDialogHook hook;
    return hook;
}

bool DefaultPrintDialog(QPrinter& printer) {
    QPrintDialog dialog(&printer);
    // The page-range option is off, so Print always sends every kept sheet.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return dialog.exec() == QDialog::Accepted;
}

QRect ToRect(const SPixelBox& b) {
    return QRect(b.left, b.top, b.Width(), b.Height());
}

}  // namespace

void SetPrintDialogHook(PrintDialogHook hook) {
    Hook() = std::move(hook);
}

// ---- preview ----

CDlgPrintView::CDlgPrintView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Loaded once here. CDlgPrint::done writes them back on every close.
    settings = LoadPrintSettings();
}

void CDlgPrintView::Attach(CCanvas* canvas, const std::string& name, PrintPageFn draw) {
    canvas_ = canvas;
    name_ = name;
    draw_ = draw;
    Relayout();
}

void CDlgPrintView::Relayout() {
    RectF r;
    // With no shapes, r stays default-constructed, and the layout is computed from its size.
    if (canvas_ && canvas_->Document().GetShapes() && canvas_->Document().GetShapes()->GetCount() > 0)
        r = canvas_->Document().GetShapes()->GetRect(0);
    layout_ = ComputePrintLayout(r.Width, r.Height, settings);
    sheets_ =
        SheetsWithDrawing(canvas_ ? canvas_->Document().GetShapes() : nullptr, layout_, settings.margin);
    // Keeps page a valid index into sheets_ after the list changes. For example, page 5 with 3
    // kept sheets becomes 2, and a previous press at page 0 (GoTo(-1)) becomes 0.
    page = std::clamp(page, 0, static_cast<int>(sheets_.size()) - 1);
}

void CDlgPrintView::paintEvent(QPaintEvent*) {
    // The sheet is painted into an image and copied to the widget in one draw. With
    // WA_OpaquePaintEvent, the fill must cover every pixel.
    QImage image(size(), QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Button));
    const SSheetGeometry g = PreviewGeometry(width(), height(), layout_, settings.margin);
    QPainter p(&image);
    p.fillRect(ToRect(g.sheet), Qt::white);
    const QRect printable = ToRect(g.printable);
    const int sheet = sheets_[static_cast<size_t>(page)];
    // Turns a layout sheet index into its grid cell. For example, sheet 5 with 3 columns is column
    // 2, row 1.
    const int column = sheet % layout_.columns, row = sheet / layout_.columns;
    if (draw_ && printable.width() > 0 && printable.height() > 0) {
        p.save();
        // Clipping keeps the page function's drawing out of the margins.
        p.setClipRect(printable);
        draw_(canvas_, name_, &p, g.scale, g.printable.left, g.printable.top, g.printable.right,
              g.printable.bottom, column, row, FALSE);
        p.restore();
    }
    p.setPen(QPen(Qt::black, 0, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // The dotted frame marks the edge of the printable area on the preview only; Print draws no
    // frame.
    p.drawRect(printable.adjusted(-1, -1, 0, 0));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(Qt::black);
    // The footer band runs from just below the printable area down to the sheet's bottom edge.
    const QRect band(printable.left() - 1, printable.bottom() + 3, printable.width() + 2,
                     g.sheet.bottom - printable.bottom() - 3);
    p.drawText(band, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QString::fromStdString(PrintFooterLeft(name_, page, static_cast<int>(sheets_.size()))));
    p.drawText(band, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
               QString::fromStdString(PrintFooterRight(sheet, layout_)));
    p.end();
    QPainter(this).drawImage(0, 0, image);
}

// ---- settings ----

CDlgPrintSetting::CDlgPrintSetting(const SPrintSettings& s, QWidget* parent) : QDialog(parent), settings(s) {
    EnsureSharedButtonImages();
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    paper_ = new QComboBox(this);
    direction_ = new QComboBox(this);
    margin_ = new QLineEdit(this);
    auto* marginRow = new QHBoxLayout;
    marginRow->addWidget(margin_);
    marginRow->addWidget(new QLabel(QStringLiteral("mm"), this));
    form->addRow(Text("DLG_PRINT_SETTING", "IDC_STATIC_PAPER_SIZE"), paper_);
    form->addRow(Text("DLG_PRINT_SETTING", "IDC_STATIC_DIRECTION"), direction_);
    form->addRow(Text("DLG_PRINT_SETTING", "IDC_STATIC_EDGE"), marginRow);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* ok = new CPngButton(this);
    auto* cancel = new CPngButton(this);
    SetControlId(ok, 1);
    SetControlId(cancel, 2);
    for (CPngButton* b : {ok, cancel}) {
        b->setMinimumSize(80, 28);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    SetWindowTitleFromIni(this, GetLangFile(), "DLG_PRINT_SETTING");
    SetOkCancelTextFromIni(this, 1, GetLangFile());
    SetOkCancelTextFromIni(this, 2, GetLangFile());
    for (const char* key : {"STR_FLAG_AUTO", "STR_FLAG_HORZ", "STR_FLAG_VERT"})
        direction_->addItem(Text("DLG_PRINT_SETTING", key));
    // The combo indices match the settings values: 0 auto, 1 horizontal, 2 vertical, in the order
    // the items were added.
    direction_->setCurrentIndex(settings.direction);
    for (int i = 0; i < kPaperCount; ++i) paper_->addItem(QString::fromLatin1(PaperText(i)));
    paper_->setCurrentIndex(settings.paper);
    // 'g' with 6 digits shows the margin without trailing zeros, for example 5.0 as "5".
    margin_->setText(QString::number(settings.margin, 'g', 6));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDlgPrintSetting::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CDlgPrintSetting::accept() {
    bool ok = false;
    // Empty or non-numeric text fails the conversion, and isfinite also refuses infinities and
    // NaN. Both cases show the same too-large message.
    double margin = margin_->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(margin)) {
        vl::MessageBox(LangText("DLG_PRINT_SETTING", "MSG_EDGE_TOO_LARGE"), "",
                       vl::MB_OK | vl::MB_ICONWARNING);
        margin_->setFocus();
        return;
    }
    // A margin below the minimum is raised to it without a message, not refused.
    if (margin < kMinMarginMm) margin = kMinMarginMm;
    const int paper = paper_->currentIndex();
    if (!MarginFits(margin, paper)) {
        // No sheet would be left to print on.
        vl::MessageBox(LangText("DLG_PRINT_SETTING", "MSG_EDGE_TOO_LARGE"), "",
                       vl::MB_OK | vl::MB_ICONWARNING);
        margin_->setFocus();
        return;
    }
    // settings changes only after every check passes. The caller reads dlg.settings only when the
    // dialog was accepted.
    settings.margin = margin;
    settings.paper = paper;
    settings.direction = direction_->currentIndex();
    QDialog::accept();
}

// ---- the print dialog ----

CDlgPrint::CDlgPrint(QWidget* parent) : QDialog(parent) {
    EnsureSharedButtonImages();
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    // The key order sets the button indices that the connects below and Button() rely on: 0
    // settings through 6 close.
    const char* keys[kButtons] = {"IDC_BTN_SETTING",   "IDC_BTN_PRINT",     "IDC_BTN_PAGE_FIRST",
                                  "IDC_BTN_PAGE_PREV", "IDC_BTN_PAGE_NEXT", "IDC_BTN_PAGE_LAST",
                                  "IDC_BTN_CLOSE"};
    for (int i = 0; i < kButtons; ++i) {
        buttons_[i] = new CPngButton(Text("DLG_PRINT", keys[i]), this);
        buttons_[i]->setMinimumSize(96, 28);
        // With auto-default off, Enter does not trigger a navigation or print button.
        buttons_[i]->setAutoDefault(false);
        // The preview fills the screen, where a window may have no caption: it closes here.
        if (i == kButtons - 1) row->addStretch(1);
        row->addWidget(buttons_[i]);
    }
    layout->addLayout(row);
    view_ = new CDlgPrintView(this);
    layout->addWidget(view_, 1);
    setWindowTitle(Text("DLG_PRINT", "TITLE"));
    connect(buttons_[0], &QPushButton::clicked, this, [this] { EditSettings(); });
    connect(buttons_[1], &QPushButton::clicked, this, [this] { Print(); });
    connect(buttons_[2], &QPushButton::clicked, this, [this] { GoTo(0); });
    // No range check here: GoTo goes through Renew and Relayout, and the clamp there pulls the
    // page back into range.
    connect(buttons_[3], &QPushButton::clicked, this, [this] { GoTo(view_->page - 1); });
    connect(buttons_[4], &QPushButton::clicked, this, [this] { GoTo(view_->page + 1); });
    connect(buttons_[5], &QPushButton::clicked, this,
            [this] { GoTo(static_cast<int>(view_->Sheets().size()) - 1); });
    connect(buttons_[6], &QPushButton::clicked, this, &QDialog::reject);
    // The dialog covers the primary screen's work area, not the full screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
}

void CDlgPrint::Attach(CCanvas* canvas, const std::string& name, PrintPageFn draw) {
    view_->Attach(canvas, name, draw);
    // GoTo(0) lays out at once, so the kept sheets and button states are ready as soon as a canvas
    // is attached.
    GoTo(0);
}

void CDlgPrint::Renew() {
    view_->Relayout();
    const int last = static_cast<int>(view_->Sheets().size()) - 1;
    // First and previous need a page before this one; next and last need one after it. With a
    // single kept sheet, all four are disabled.
    buttons_[2]->setEnabled(view_->page > 0);
    buttons_[3]->setEnabled(view_->page > 0);
    buttons_[4]->setEnabled(view_->page < last);
    buttons_[5]->setEnabled(view_->page < last);
    view_->update();
}

void CDlgPrint::GoTo(int page) {
    view_->page = page;
    Renew();
}

bool CDlgPrint::EditSettings() {
    CDlgPrintSetting dlg(view_->settings, this);
    dlg.adjustSize();
    // A panel a little wider than the room beside the sheet gives up a little of its width (its
    // lists show less of their texts) rather than cover the page's edge.
    QSize size = dlg.size();
    const int room = SettingsRoom();
    // Width is cut to the room only while the minimum size hint still fits. Otherwise the natural
    // width stays, and SettingsPlace may fall back to the corner.
    if (size.width() > room && dlg.minimumSizeHint().width() <= room) size.setWidth(room);
    dlg.resize(size);
    // mapToGlobal is needed because SettingsPlace answers in the view's coordinates.
    dlg.move(view_->mapToGlobal(SettingsPlace(size)));
    if (DoModalInModule(&dlg) != QDialog::Accepted) return false;
    // Only a confirmed dialog replaces the view's settings. GoTo(0) then lays out again with them
    // from the first sheet.
    view_->settings = dlg.settings;
    GoTo(0);
    return true;
}

bool CDlgPrint::Print(std::vector<std::string>* footers) {
    QPrinter printer(QPrinter::HighResolution);
    const PrintDialogHook& hook = Hook();
    // A set hook replaces QPrintDialog. A false answer from either ends Print before anything is
    // painted.
    if (!(hook ? hook(printer) : DefaultPrintDialog(printer))) return false;
    // Laying out again makes the printed sheets match the document as it is now, not as it was
    // last previewed.
    view_->Relayout();
    const SPrintLayout& l = view_->Layout();
    const SPrintSettings& s = view_->settings;
    // The sheet as previewed: the table's millimetres, landscape exactly when the sheet is.
    const SizeF paper = GetPaperSize(s.paper);
    const QPageSize size(QSizeF(paper.Width, paper.Height), QPageSize::Millimeter,
                         QString::fromLatin1(PaperText(s.paper)), QPageSize::ExactMatch);
    // A full page with zero margins puts the painter's origin at the paper corner, so the
    // geometry's own margin alone places the printable area.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(size, l.Landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    printer.setDocName(QString::fromStdString(view_->Name()));
    QPainter p;
    if (!p.begin(&printer)) return false;
    // Sheet and printable boxes in printer pixels, from the printer's resolution on both axes.
    const SSheetGeometry g = PrinterGeometry(printer.resolution(), printer.resolution(), l, s.margin);
    const QRect sheet = ToRect(g.sheet), printable = ToRect(g.printable);
    const std::vector<int>& sheets = view_->Sheets();
    for (size_t shown = 0; shown < sheets.size(); ++shown) {
        // newPage comes only between sheets, because begin already opened the first page.
        if (shown > 0) printer.newPage();
        const int page = sheets[shown];
        const int column = page % l.columns, row = page / l.columns;
        p.fillRect(sheet, Qt::white);
        const QRect band(QPoint(printable.left() + 2, printable.bottom() + 2),
                         QPoint(printable.right() - 2, sheet.bottom() - 2));
        const std::string left =
            PrintFooterLeft(view_->Name(), static_cast<int>(shown), static_cast<int>(sheets.size()));
        const std::string right = PrintFooterRight(page, l);
        p.setPen(Qt::black);
        p.drawText(band, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromStdString(left));
        p.drawText(band, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                   QString::fromStdString(right));
        // Two entries per printed sheet, left then right, in print order.
        if (footers) {
            footers->push_back(left);
            footers->push_back(right);
        }
        p.save();
        p.setClipRect(printable);
        if (view_->Draw())
            view_->Draw()(view_->Canvas(), view_->Name(), &p, g.scale, g.printable.left, g.printable.top,
                          g.printable.right, g.printable.bottom, column, row, FALSE);
        p.restore();
    }
    // The result of ending the painter is the result of the whole print job.
    return p.end();
}

namespace {
constexpr int kSettingsGap = 8;  // pixels between the page setup and the sheet
}  // namespace

int CDlgPrint::SettingsRoom() const {
    const SSheetGeometry g =
        PreviewGeometry(view_->width(), view_->height(), view_->Layout(), view_->settings.margin);
    // The larger gap beside the sheet, less kSettingsGap. For example, a sheet from x 300 to 900
    // in a 1000-pixel view gives max(300, 100) - 8 = 292.
    return std::max(g.sheet.left, view_->width() - g.sheet.right) - kSettingsGap;
}

QPoint CDlgPrint::SettingsPlace(QSize size) const {
    // Beside the sheet where there is room (left first), so the page stays in view; the view's
    // top-left corner when neither side has room.
    constexpr int kGap = kSettingsGap;
    const SSheetGeometry g =
        PreviewGeometry(view_->width(), view_->height(), view_->Layout(), view_->settings.margin);
    // The left side is tried first. With sheet.left 300 and a 292-wide panel, x = 300 - 8 - 292 =
    // 0.
    if (g.sheet.left - kGap >= size.width()) return {g.sheet.left - kGap - size.width(), g.sheet.top};
    if (view_->width() - g.sheet.right - kGap >= size.width()) return {g.sheet.right + kGap, g.sheet.top};
    return {0, 0};
}

void CDlgPrint::done(int result) {
    // Both accept and reject pass through done, so the view's settings are saved however the
    // preview closes.
    SavePrintSettings(view_->settings);
    QDialog::done(result);
}

void RunPrintDialog(CCanvas* canvas) {
    // A null canvas or a non-widget application shows nothing.
    if (!canvas || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    CDlgPrint dlg;
    dlg.Attach(canvas, canvas->GetName(), &DrawPrintPage);
    DoModalInModule(&dlg);
}

}  // namespace canvas

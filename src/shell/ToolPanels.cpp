/*
 * Builds the tool option panels on a shared CToolPanel base. The base sizes the panel in dialog
 * units, creates it hidden, paints a blue title bar, and, through a single event filter, sends
 * focus-out and optionally Enter in watched edits to the virtual ApplyEdit. Each panel loads its
 * value from the profile or from AppState, checks its range, and pushes accepted values to the
 * profile, to the active view obtained through ToolPanelLinks, or to the host. ApplyTexts reloads
 * the language texts and may lay out the controls again and widen the panel through FitWidth.
 * PanelSwitchFor tells the frame which panels a tool hides and shows.
 */
#include "ToolPanels.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/qt/FrameEdit.h"
#include "interfaces/CanvasApi.h"
#include "interfaces/SheetHostApi.h"
#include "platform/MessageBox.h"
#include "shell/core/AppState.h"
#include "shell/core/ProfileSettings.h"
#include "shell/core/ShellIds.h"
#include "shell/core/ViewCore.h"

namespace shell {
namespace {

const QColor kPanelBlue(0x19, 0x72, 0xBD);

// Converts each axis separately: Du(40, 23, 82, 14) gives x 60, y 37 (299 / 8), width 123 and
// height 22 (182 / 8).
QRect Du(int x, int y, int w, int h) {
    return QRect(DuX(x), DuY(y), DuX(w), DuY(h));
}

// Uses up to 15 significant digits with trailing zeros dropped, so 5.0 shows as "5" and 0.29 as
// "0.29".
QString Number(double v) {
    return QString::number(v, 'g', 15);
}

}  // namespace

// Integer division truncates: DuX(3) is 4 and DuX(5) is 7.
int DuX(int du) {
    return du * 3 / 2;
}

int DuY(int du) {
    return du * 13 / 8;
}

// Line and connect share the Line panel, and gap and eraser share the Eraser panel; any other tool
// hides all four and shows none. Only the first hideCount entries of hide are meaningful.
PanelSwitch PanelSwitchFor(int tool) {
    using K = PanelKind;
    switch (tool) {
        case TOOL_TYPE_LINE:
        case TOOL_TYPE_CONNECT:
            return {{K::RoundRect, K::Polygon, K::Eraser}, 3, K::Line};
        case TOOL_TYPE_ISOGON:
            return {{K::Eraser, K::Line, K::RoundRect}, 3, K::Polygon};
        case TOOL_TYPE_GAP:
        case TOOL_TYPE_ERASER:
            return {{K::Polygon, K::RoundRect, K::Line}, 3, K::Eraser};
        case TOOL_TYPE_ROUND_CORNER:
            return {{K::Eraser, K::Line, K::Polygon}, 3, K::RoundRect};
        default:
            return {{K::RoundRect, K::Polygon, K::Eraser, K::Line}, 4, K::None};
    }
}

// --- Common frame ----------------------------------------------------------------------------

CToolPanel::CToolPanel(AppState& app, ToolPanelLinks links, const char* section, int widthDu, int heightDu,
                       int titleWidthDu, QWidget* parent)
    : QWidget(parent), app_(app), links_(std::move(links)), section_(section) {
    // baseWidth_ is read after the fixed size is set, so FitWidth never goes below it; the frame
    // shows the panel when it needs it.
    setFixedSize(DuX(widthDu), DuY(heightDu));
    setAutoFillBackground(true);
    title_ = Du(0, 0, titleWidthDu, 15);
    baseWidth_ = width();
    hide();
}

void CToolPanel::FitWidth(int controlsRight) {
    // The title's right edge moves by the change from the current width, so a later call with
    // narrower controls shrinks both back toward the base. For example, base 198 and controlsRight
    // 210 give w = 216, and the title grows by 18.
    const int w = std::max(baseWidth_, controlsRight + DuX(4));
    title_.setRight(title_.right() + w - width());
    setFixedWidth(w);
}

QString CToolPanel::Text(const char* key) const {
    return QString::fromStdString(app_.Text(section_, key));
}

// The base only repaints, which makes the title take the new language's text.
void CToolPanel::ApplyTexts() {
    update();
}

// Only the left, bottom and right edges are drawn as lines; the title fill occupies the top.
void CToolPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.setPen(kPanelBlue);
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.bottom(), r.right(), r.top());
    p.fillRect(title_, kPanelBlue);
    QFont f = font();
    f.setPixelSize(14);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(title_.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, Text("TITLE"));
}

// The flag is stored as a widget property that eventFilter reads back, so a single filter serves
// every watched edit.
void CToolPanel::WatchEdit(QLineEdit* edit, bool onEnter) {
    edit->installEventFilter(this);
    edit->setProperty("applyOnEnter", onEnter);
}

// Focus-out always applies the value. Return or Enter applies it only for edits watched with
// onEnter, and the key is then consumed so the edit never sees it.
bool CToolPanel::eventFilter(QObject* watched, QEvent* e) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && e->type() == QEvent::FocusOut) {
        ApplyEdit(edit);
    } else if (edit && e->type() == QEvent::KeyPress && edit->property("applyOnEnter").toBool()) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ApplyEdit(edit);
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// --- Polygon ---------------------------------------------------------------------------------

CDlgPanelPolygon::CDlgPanelPolygon(AppState& app, ToolPanelLinks links, QWidget* parent)
    : CToolPanel(app, std::move(links), "DLG_PANEL_POLYGON", 132, 49, 131, parent) {
    const int saved = LoadProfile(sections::kPolygon).polygonSides;
    // A saved count outside 3..1000 falls back to 3.
    sides_ = saved >= 3 && saved <= 1000 ? static_cast<unsigned>(saved) : 3;
    label_ = new QLabel(this);
    label_->setGeometry(Du(2, 25, 36, 8));  // right-aligned up to the edit
    label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit_ = new CFrameEdit(this);
    edit_->setGeometry(Du(40, 23, 82, 14));
    edit_->SetFrameColor(kPanelBlue);
    edit_->setText(QString::number(sides_));
    // The count is not applied on Enter, only on focus-out or when the panel is shown.
    WatchEdit(edit_, false);
    ApplyTexts();
}

void CDlgPanelPolygon::ApplyTexts() {
    label_->setText(Text("IDC_STATIC_COUNT"));
    CToolPanel::ApplyTexts();
}

// Each time the panel appears, the edit's current count is applied again and reaches whichever
// view is active then.
void CDlgPanelPolygon::showEvent(QShowEvent* e) {
    CToolPanel::showEvent(e);
    Apply();
}

void CDlgPanelPolygon::Apply() {
    const QString text = edit_->text().trimmed();
    // atoi reads leading digits, so "12x" gives 12 and "x" gives 0, which is rejected. The profile
    // is written before the view check, so a valid count is kept even with no active view.
    const int value = std::atoi(text.toStdString().c_str());
    if (text.isEmpty() || value < 3 || value > 1000) {
        edit_->setText(QString::number(sides_));
        return;
    }
    sides_ = static_cast<unsigned>(value);
    SaveProfile(sections::kPolygon, {.polygonSides = value});
    if (ViewCore* v = View()) {
        int sides = value;
        v->Exec(CANVAS_CMD_SET_POLYGON_SIDES, &sides);
    }
}

// --- Corner radius ---------------------------------------------------------------------------

CDlgPanelRoundRect::CDlgPanelRoundRect(AppState& app, ToolPanelLinks links, QWidget* parent)
    : CToolPanel(app, std::move(links), "DLG_PANEL_ROUNDRECT", 146, 49, 145, parent) {
    radius_ = LoadProfile(sections::kRoundRect).cornerRadius;
    // The negated test also rejects a NaN read from the profile.
    if (!(radius_ >= 0.1 && radius_ <= 1000)) radius_ = 5.0;
    label_ = new QLabel(this);
    label_->setGeometry(Du(2, 25, 36, 8));  // right-aligned up to the edit, room for "Radius:"
    label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit_ = new CFrameEdit(this);
    edit_->setGeometry(Du(40, 23, 76, 14));
    edit_->SetFrameColor(kPanelBlue);
    edit_->setText(Number(radius_));
    WatchEdit(edit_, true);
    auto* mm = new QLabel("mm", this);
    mm->setGeometry(Du(120, 26, 18, 8));
    ApplyTexts();
}

void CDlgPanelRoundRect::ApplyTexts() {
    label_->setText(Text("IDC_STATIC_RADIUS"));
    CToolPanel::ApplyTexts();
}

void CDlgPanelRoundRect::showEvent(QShowEvent* e) {
    CToolPanel::showEvent(e);
    Apply();
}

// Unlike the polygon panel, this returns before any check when there is no view, so the typed text
// stays in the edit and nothing is saved.
void CDlgPanelRoundRect::Apply() {
    ViewCore* v = View();
    if (!v) return;
    const QString text = edit_->text().trimmed();
    // atof reads a leading number ("2.5mm" gives 2.5); a NaN fails the negated range test.
    const double value = std::atof(text.toStdString().c_str());
    if (text.isEmpty() || !(value >= 0.1 && value <= 1000)) {
        edit_->setText(Number(radius_));
        return;
    }
    radius_ = value;
    // Hundredths, rounded: 0.29 mm must come back as 0.29.
    SaveProfile(sections::kRoundRect, {.cornerRadius = value});
    double radius = value;
    v->Exec(CANVAS_CMD_SET_CORNER_RADIUS, &radius);
}

// --- Eraser ----------------------------------------------------------------------------------

CDlgPanelEraser::CDlgPanelEraser(AppState& app, ToolPanelLinks links, QWidget* parent)
    : CToolPanel(app, std::move(links), "DLG_PANEL_ERASER", 132, 55, 131, parent) {
    // The application read the saved mode and width at start.
    mode_ = app_.eraserChoice == 1 ? 1 : 0;
    // The width is taken from AppState without a range check; only ApplyWidth enforces 0.01..10.
    width_ = app_.gapWidth;
    radio_[0] = new QRadioButton(this);
    radio_[0]->setGeometry(Du(17, 22, 48, 10));
    radio_[1] = new QRadioButton(this);
    radio_[1]->setGeometry(Du(17, 38, 48, 10));
    // mode_ is clamped to 0 or 1 above, so it is a valid index.
    radio_[mode_]->setChecked(true);
    for (int i = 0; i < 2; ++i)
        QObject::connect(radio_[i], &QRadioButton::clicked, this, [this, i] { SetMode(i); });
    edit_ = new QLineEdit(this);
    edit_->setGeometry(Du(68, 36, 40, 14));
    edit_->setAlignment(Qt::AlignCenter);
    edit_->setText(Number(width_));
    // The gap width can be edited only in gap mode (1).
    edit_->setEnabled(mode_ == 1);
    WatchEdit(edit_, true);
    mm_ = new QLabel(this);
    mm_->setGeometry(Du(110, 39, 17, 8));
    ApplyTexts();
}

// Mode and width are written to the profile only here; until then they live in the panel and in
// AppState.
CDlgPanelEraser::~CDlgPanelEraser() {
    SaveProfile(sections::kEraser, {.eraserChoice = mode_, .gapWidth = width_});
}

void CDlgPanelEraser::ApplyTexts() {
    radio_[0]->setText(Text("IDC_RADIO_LINE"));
    radio_[1]->setText(Text("IDC_RADIO_POINT"));
    mm_->setText(Text("IDC_STATIC_MM"));
    // Each choice as wide as its text; the gap width follows the second one on its row.
    for (QRadioButton* r : radio_) r->resize(std::max(DuX(48), r->sizeHint().width()), r->height());
    edit_->move(std::max(DuX(68), radio_[1]->geometry().right() + 1 + DuX(3)), edit_->y());
    mm_->setGeometry(edit_->geometry().right() + 1 + DuX(2), mm_->y(),
                     std::max(DuX(17), mm_->sizeHint().width()), mm_->height());
    FitWidth(std::max(radio_[0]->geometry().right(), mm_->geometry().right()));
    CToolPanel::ApplyTexts();
}

// Any mode other than 1 becomes 0. The choice is written to AppState whether or not a view is
// active; the erase command runs only with one.
void CDlgPanelEraser::SetMode(int mode) {
    mode_ = mode == 1 ? 1 : 0;
    radio_[mode_]->setChecked(true);
    app_.eraserChoice = mode_;
    edit_->setEnabled(mode_ == 1);
    // The eraser command sends the gap width and picks the eraser or the gap tool.
    if (View() && links_.runCommand) links_.runCommand(ID_MODE_ERASE);
}

void CDlgPanelEraser::ApplyWidth() {
    const QString text = edit_->text().trimmed();
    const double value = std::atof(text.toStdString().c_str());
    // An empty entry restores the edit silently; a non-empty out-of-range entry also shows the
    // range message.
    if (text.isEmpty() || !(value >= 0.01 && value <= 10)) {
        edit_->setText(Number(width_));
        // The width typed is not taken: said, with the range that is.
        if (!text.isEmpty())
            vl::MessageBox(Text("MSG_GAP_RANGE").toStdString(), "", vl::MB_OK | vl::MB_ICONWARNING);
        return;
    }
    width_ = value;
    app_.gapWidth = value;
    // The address of AppState's own gapWidth goes to the host; without a host the width is only
    // stored.
    if (app_.host) app_.host->StaticCommand(STATIC_CMD_SET_GAP_WIDTH, &app_.gapWidth);
}

// --- Line ------------------------------------------------------------------------------------

CDlgPanelLine::CDlgPanelLine(AppState& app, ToolPanelLinks links, QWidget* parent)
    : CToolPanel(app, std::move(links), "DLG_PANEL_LINE", 132, 55, 131, parent) {
    mode_ = app_.lineChoice == 1 ? 1 : 0;
    radio_[0] = new QRadioButton(this);
    radio_[0]->setGeometry(Du(17, 22, 97, 10));
    radio_[1] = new QRadioButton(this);
    radio_[1]->setGeometry(Du(17, 38, 97, 10));
    radio_[mode_]->setChecked(true);
    for (int i = 0; i < 2; ++i)
        QObject::connect(radio_[i], &QRadioButton::clicked, this, [this, i] { SetMode(i); });
    ApplyTexts();
}

CDlgPanelLine::~CDlgPanelLine() {
    SaveProfile(sections::kLine, {.lineChoice = mode_});
}

void CDlgPanelLine::ApplyTexts() {
    radio_[0]->setText(Text("IDC_RADIO_LINE_DRAW"));
    radio_[1]->setText(Text("IDC_RADIO_LINE_CONNECT"));
    // Each choice is at least 145 px wide, and the widest right edge sets the panel's width.
    int right = 0;
    for (QRadioButton* r : radio_) {
        r->resize(std::max(DuX(97), r->sizeHint().width()), r->height());
        right = std::max(right, r->geometry().right());
    }
    FitWidth(right);
    CToolPanel::ApplyTexts();
}

void CDlgPanelLine::SetMode(int mode) {
    mode_ = mode == 1 ? 1 : 0;
    radio_[mode_]->setChecked(true);
    app_.lineChoice = mode_;
    // Without a view only the mode and AppState change. With one, the tool switches, and the frame
    // is asked to show that tool's panel, which PanelSwitchFor maps to the Line panel for both
    // tools.
    ViewCore* v = View();
    if (!v) return;
    int tool = mode_ ? TOOL_TYPE_CONNECT : TOOL_TYPE_LINE;
    v->Exec(CANVAS_CMD_SET_TOOL, &tool);
    if (links_.showToolPanel) links_.showToolPanel(tool);
}

}  // namespace shell

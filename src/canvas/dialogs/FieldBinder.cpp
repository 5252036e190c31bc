/*
 * Holds the shared machinery of the canvas value dialogs. ParseNumber reads a field's text.
 * CSpinArrows is a pair of arrow buttons that send -1 or +1 to a callback. CFieldBinder ties edits
 * either to plain doubles, which are checked only by TakeAll, or to SNumberField previews, which
 * are reread whenever their edit loses focus. CCanvasDialog lays rows out in a grid. Its Finish
 * adds OK/Cancel and sets every registered text from the language file, so rows must be added
 * before Finish. Enter clears the focus before clicking OK, so that the focus-out rules run before
 * TakeAll reads the fields.
 */
#include "canvas/dialogs/FieldBinder.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/LangText.h"
#include "common/qt/DialogText.h"
#include "platform/MessageBox.h"

namespace canvas {

// ---- spin arrows ----

CSpinArrows::CSpinArrows(QWidget* parent, std::function<void(int)> spin) : QWidget(parent) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    // The buttons take no focus, so clicking an arrow doesn't move the focus out of the field it
    // steps, and no focus-out reread fires in the middle of a spin.
    for (QToolButton* b : {up_, down_}) {
        b->setFixedSize(16, 11);
        b->setFocusPolicy(Qt::NoFocus);
        box->addWidget(b);
    }
    // Up sends -1 and down sends +1. The callback gives the sign its meaning.
    QObject::connect(up_, &QToolButton::clicked, this, [spin] { spin(-1); });
    QObject::connect(down_, &QToolButton::clicked, this, [spin] { spin(1); });
}

// ---- binder ----

bool ParseNumber(const QString& text, bool integer, double& out) {
    // out is written only on success, so callers can preset a fallback. Surrounding spaces are
    // trimmed. In integer mode toInt is used, so "2.5" fails.
    bool ok = false;
    const QString t = text.trimmed();
    if (integer) {
        const int v = t.toInt(&ok);
        if (ok) out = v;
    } else {
        const double v = t.toDouble(&ok);
        if (ok) out = v;
    }
    return ok;
}

namespace {

// Runs a function when the watched field loses the focus.
class CFocusOutFilter : public QObject {
public:
    CFocusOutFilter(QObject* parent, std::function<void()> left) : QObject(parent), left_(std::move(left)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Not while the field is being destroyed or hidden with its dialog.
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (event->type() == QEvent::FocusOut && edit && edit->isVisible()) left_();
        // The event is always passed on, never consumed, so the field still handles its focus-out.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> left_;
};

// The text is a plain number message when the field is unranged, and a range message otherwise.
// Only the first %1 and %2 are replaced; for example, min 1 and max 100 format the bounds through
// FormatNumber. After the message box the field gets the focus with its text selected.
void RangePrompt(QLineEdit* edit, double min, double max, bool ranged, bool integer) {
    std::string text;
    if (!ranged) {
        text = LangText("COMMON", "MSG_NUMBER", "请输入一个数。");
    } else {
        text = LangText("COMMON", integer ? "MSG_INT_RANGE" : "MSG_NUMBER_RANGE",
                        "请输入一个介于 %1 和 %2 之间的数。");
        const std::string lo = FormatNumber(min), hi = FormatNumber(max);
        if (size_t p = text.find("%1"); p != std::string::npos) text.replace(p, 2, lo);
        if (size_t p = text.find("%2"); p != std::string::npos) text.replace(p, 2, hi);
    }
    vl::MessageBox(text, "", vl::MB_OK | vl::MB_ICONWARNING);
    edit->setFocus();
    edit->selectAll();
}

}  // namespace

void CFieldBinder::ShowField(QLineEdit* edit, const SNumberField& field) {
    edit->setText(QString::fromStdString(field.Text()));
}

void CFieldBinder::BindPreview(QLineEdit* edit, SNumberField* field, std::function<void()> changed,
                               CSpinArrows** arrows) {
    preview_.push_back({edit, field});
    // The filter is parented to the edit, so it is deleted with the edit. The field is redrawn in
    // both branches: after a failed reread this replaces the bad text with the field's current
    // value. changed runs only after a successful reread.
    edit->installEventFilter(new CFocusOutFilter(edit, [edit, field, changed] {
        if (field->Reread(edit->text().toStdString())) {
            ShowField(edit, *field);
            if (changed) changed();
        } else {
            ShowField(edit, *field);
        }
    }));
    // The arrows are parented to the dialog, and the caller places them. A change is reported when
    // either the typed text or the spin changed the field.
    if (arrows) {
        *arrows = new CSpinArrows(owner_, [edit, field, changed](int delta) {
            // The typed text counts first, as when the field is taken.
            const bool typed = field->Reread(edit->text().toStdString());
            const bool spun = field->Spin(delta);
            ShowField(edit, *field);
            if ((typed || spun) && changed) changed();
        });
    }
}

void CFieldBinder::BindValue(QLineEdit* edit, double* value, double min, double max, bool ranged,
                             bool integer) {
    // Only the pointer is stored, so the target must outlive the binder's Show and TakeAll calls.
    // Nothing is read or written until then.
    plain_.push_back({edit, value, min, max, ranged, integer});
}

void CFieldBinder::Show() {
    for (const SPlain& p : plain_) {
        SNumberField f;
        // Plain values are formatted through a temporary SNumberField, so they look the same as
        // the preview fields.
        f.value = *p.value;
        f.integer = p.integer;
        ShowField(p.edit, f);
    }
    for (const SPreview& p : preview_) ShowField(p.edit, *p.field);
}

bool CFieldBinder::TakeAll() {
    for (const SPlain& p : plain_) {
        double v = 0;
        // Plain fields are checked before preview fields, and the check stops at the first
        // failure. Fields already passed have been written by then, so one failed OK can still
        // change earlier targets. Unranged plain fields skip the range check.
        if (!ParseNumber(p.edit->text(), p.integer, v) || (p.ranged && (v < p.min || v > p.max))) {
            RangePrompt(p.edit, p.min, p.max, p.ranged, p.integer);
            return false;
        }
        *p.value = v;
    }
    for (const SPreview& p : preview_) {
        double v = 0;
        // Preview fields always use their own range test and show the range prompt.
        if (!ParseNumber(p.edit->text(), p.field->integer, v) || !p.field->InRange(v)) {
            RangePrompt(p.edit, p.field->min, p.field->max, true, p.field->integer);
            return false;
        }
        p.field->value = v;
    }
    return true;
}

// ---- dialog base ----

CCanvasDialog::CCanvasDialog(const char* section) : section_(section) {
    // Finish later casts layout() back to QVBoxLayout and adds the button row under this grid.
    auto* outer = new QVBoxLayout(this);
    grid_ = new QGridLayout;
    outer->addLayout(grid_);
}

std::string CCanvasDialog::Text(const char* key, const char* fallback) const {
    return LangText(section_, key, fallback);
}

QLabel* CCanvasDialog::AddRow(int labelId, const char* key, QWidget* field, QWidget* extra) {
    auto* label = new QLabel(this);
    if (labelId) SetControlId(label, labelId);
    // A label is registered for text only when it has both an id and a key. Other labels are left
    // for the caller to set.
    if (labelId && key) texts_.push_back({labelId, key});
    grid_->addWidget(label, row_, 0);
    grid_->addWidget(field, row_, 1);
    if (extra) grid_->addWidget(extra, row_, 2);
    ++row_;
    return label;
}

void CCanvasDialog::AddWide(QWidget* widget) {
    // A wide widget spans all three columns, those of the label, the field and the extra widget,
    // and takes a row of its own.
    grid_->addWidget(widget, row_++, 0, 1, 3);
}

QCheckBox* CCanvasDialog::AddCheck(int id, const char* key) {
    auto* box = new QCheckBox(this);
    SetControlId(box, id);
    texts_.push_back({id, key});
    AddWide(box);
    return box;
}

void CCanvasDialog::Finish(const char* titleKey) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    ok_ = new QPushButton(this);
    auto* cancel = new QPushButton(this);
    ok_->setDefault(true);
    ok_->setAutoDefault(true);
    cancel->setAutoDefault(false);
    SetControlId(ok_, 1);
    SetControlId(cancel, 2);
    row->addWidget(ok_);
    row->addWidget(cancel);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    // Every text registered by AddRow or AddCheck is set here, so those calls must come before
    // Finish. OK and Cancel carry ids 1 and 2.
    const std::string& ini = GetLangFile();
    SetOkCancelTextFromIni(this, 1, ini);
    SetOkCancelTextFromIni(this, 2, ini);
    if (titleKey)
        setWindowTitle(QString::fromStdString(Text(titleKey)));
    else
        SetWindowTitleFromIni(this, ini, section_);
    for (const STextItem& t : texts_) SetDlgItemTextFromIni(this, ini, section_, t.id, t.key, "");
    // onOk is looked up on each click rather than bound here, so a handler set after Finish still
    // takes effect. Without a handler, OK accepts directly.
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (onOk)
            onOk();
        else
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CCanvasDialog::keyPressEvent(QKeyEvent* event) {
    // Only Return and Enter are taken over, and only once Finish has created OK. Every other key
    // keeps QDialog's default handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && ok_) {
        // The field being left runs its rule first; OK then takes what the fields say.
        if (QWidget* w = focusWidget()) w->clearFocus();
        ok_->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace canvas

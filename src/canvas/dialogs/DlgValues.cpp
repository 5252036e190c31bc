/*
 * Builds and runs the modal value dialogs: one value, size, lead lines, job-order options, image
 * resolution and the restore offer. Each dialog other than the restore offer is a CCanvasDialog
 * whose rows are added first; Finish then adds OK/Cancel and sets the texts, and any text not
 * registered through AddRow or AddCheck is set after it. The values go into a local copy, either
 * through a CFieldBinder or by reading the widgets in the OK handler. Only an accepted dialog
 * writes the copy back to the caller's out-parameter, so a cancelled dialog leaves it untouched.
 */
#include "canvas/dialogs/DlgValues.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <utility>

#include "canvas/core/commands/DialogModels.h"
#include "canvas/dialogs/FieldBinder.h"
#include "common/LangText.h"
#include "common/qt/DialogText.h"

namespace canvas {
namespace {

// A line edit tagged with a control id, so that the language-file helpers can find it by that id.
QLineEdit* NewField(QWidget* parent, int id) {
    auto* e = new QLineEdit(parent);
    SetControlId(e, id);
    e->setMinimumWidth(90);
    return e;
}

// The index doubles as the button's id in the group, so checkedId() later returns that index, or
// -1 when no button is checked.
QRadioButton* NewRadio(QWidget* parent, int id, QButtonGroup* group, int index) {
    auto* r = new QRadioButton(parent);
    SetControlId(r, id);
    group->addButton(r, index);
    return r;
}

}  // namespace

// ---- one value ----

bool RunOneParamDialog(EONE_PARAM_TYPE kind, double& value) {
    CCanvasDialog dlg("DLG_ONE_PARAM");
    dlg.setObjectName("CDlgOneParam");
    // The value shown starts out clamped, and v is the binder's target, so the caller's value is
    // only written after an accepted OK.
    double v = ClampOneParam(kind, value);
    auto* edit = NewField(&dlg, 4227);
    QLabel* label = dlg.AddRow(4161, nullptr, edit);
    CFieldBinder binder(&dlg);
    // The field is bound unranged, so TakeAll accepts any number that parses, and the clamp in
    // onOk is the only range applied.
    binder.BindValue(edit, &v, 0, 0, false);
    const SOneParamKind keys = OneParamKeys(kind);
    dlg.Finish(keys.titleKey ? keys.titleKey : "TITLE");
    if (keys.labelKey) label->setText(QString::fromStdString(LangText("DLG_ONE_PARAM", keys.labelKey)));
    // Finish has just set a title from "TITLE", so a kind without a title key clears it here.
    if (!keys.titleKey) dlg.setWindowTitle(QString());
    binder.Show();
    // The lambda captures locals by reference. This holds only because the dialog runs modally
    // inside this function. onOk can be set after Finish because the OK handler reads onOk when it
    // is clicked.
    dlg.onOk = [&] {
        if (!binder.TakeAll()) return;
        v = ClampOneParam(kind, v);
        dlg.accept();
    };
    if (DoModalInModule(&dlg) != QDialog::Accepted) return false;
    value = v;
    return true;
}

// ---- size ----

namespace {

// The size dialog keeps four numbers in a CSizeModel. A field that is left updates the model and
// redraws all four fields, and OK checks each one again.
class CDlgSize : public CCanvasDialog {
public:
    explicit CDlgSize(const SSizeAnswer& start) : CCanvasDialog("DLG_SIZE"), model_(start) {
        setObjectName("CDlgSize");
        // Edit i is cast to CSizeModel::EField i throughout, so this array order must follow the
        // model's field order. Width uses edits 0 and 2, and height uses edits 1 and 3.
        const int ids[4] = {4052, 4053, 4230, 4231};
        for (int i = 0; i < 4; ++i) edits_[i] = NewField(this, ids[i]);
        auto* w = new QWidget(this);
        auto* wl = new QHBoxLayout(w);
        wl->setContentsMargins(0, 0, 0, 0);
        wl->addWidget(edits_[0]);
        wl->addWidget(new QLabel("mm", w));
        wl->addWidget(edits_[2]);
        wl->addWidget(new QLabel("%", w));
        auto* h = new QWidget(this);
        auto* hl = new QHBoxLayout(h);
        hl->setContentsMargins(0, 0, 0, 0);
        hl->addWidget(edits_[1]);
        hl->addWidget(new QLabel("mm", h));
        hl->addWidget(edits_[3]);
        hl->addWidget(new QLabel("%", h));
        AddRow(4148, "IDC_STATIC_WIDTH", w);
        AddRow(4149, "IDC_STATIC_HEIGHT", h);
        keep_ = AddCheck(4232, "IDC_CHECK_KEEP_RADIO");
        keep_->setChecked(model_.KeepRatio() != 0);
        Finish();
        ShowAll();
        // editingFinished triggers on Return or loss of focus. Each edit carries its own index
        // into Left.
        for (int i = 0; i < 4; ++i) {
            QLineEdit* e = edits_[i];
            connect(e, &QLineEdit::editingFinished, this,
                    [this, i] { Left(static_cast<CSizeModel::EField>(i)); });
        }
        connect(keep_, &QCheckBox::toggled, this, [this](bool on) { model_.KeepRatio() = on ? 1 : 0; });
        // The fields are taken in index order, and the first one that fails keeps the dialog open.
        onOk = [this] {
            for (int i = 0; i < 4; ++i)
                if (!Take(static_cast<CSizeModel::EField>(i))) return;
            accept();
        };
    }
    SSizeAnswer Answer() const { return model_.Answer(); }

private:
    // A field is taken: a number in 0.01-9999999 (the zero side of a line excepted).
    bool Take(CSizeModel::EField which) {
        double v = 0;
        QLineEdit* e = edits_[which];
        double& slot = model_.Value(which);
        const double before = slot;
        // The comma expression stores v into the model before Valid is asked, because Valid judges
        // the stored value. On failure the old value is put back.
        if (!ParseNumber(e->text(), false, v) || ((slot = v), !model_.Valid(which))) {
            slot = before;
            // A temporary binder over the same field shows the 0.01-9999999 message and refocuses
            // the field when the text doesn't parse or lies outside that range. The dummy target
            // keeps the model from being written.
            CFieldBinder prompt(this);
            double dummy = 0;
            prompt.BindValue(e, &dummy, 0.01, 9999999);
            prompt.TakeAll();
            return false;
        }
        return true;
    }
    // Text that doesn't parse changes nothing. An invalid number is reverted in the model, while
    // the edit keeps the typed text until it is next shown. Only a valid number reaches
    // FieldChanged.
    void Left(CSizeModel::EField which) {
        const double before = model_.Value(which);
        double v = 0;
        if (!ParseNumber(edits_[which]->text(), false, v)) return;
        model_.Value(which) = v;
        if (!model_.Valid(which)) {
            model_.Value(which) = before;
            return;
        }
        // After FieldChanged every field is redrawn from the model, because the change may have
        // moved the other fields too.
        model_.FieldChanged(which);
        ShowAll();
    }
    // Each value goes through a fresh SNumberField, so all four fields share the formatting of
    // SNumberField::Text.
    void ShowAll() {
        for (int i = 0; i < 4; ++i) {
            SNumberField f;
            f.value = model_.Value(static_cast<CSizeModel::EField>(i));
            CFieldBinder::ShowField(edits_[i], f);
        }
    }
    CSizeModel model_;
    QLineEdit* edits_[4];
    QCheckBox* keep_;
};

}  // namespace

// The dialog starts from the caller's answer, and the answer is replaced only on acceptance.
bool RunSizeDialog(SSizeAnswer& answer) {
    CDlgSize dlg(answer);
    if (DoModalInModule(&dlg) != QDialog::Accepted) return false;
    answer = dlg.Answer();
    return true;
}

// ---- lead lines ----

bool RunGuideLineDialog(SGuideLine& guide) {
    CGuideLineModel model;
    model.guide = guide;
    CCanvasDialog dlg("DLG_GUIDE_LINE");
    dlg.setObjectName("CDlgGuideLine");
    CFieldBinder binder(&dlg);
    QCheckBox* in = dlg.AddCheck(4254, "IDC_CHECK_GUIDE_IN");
    auto* inLen = NewField(&dlg, 4255);
    dlg.AddRow(4258, "IDC_STATIC_GUIDE_IN_LEN", inLen);
    QCheckBox* out = dlg.AddCheck(4256, "IDC_CHECK_GUIDE_OUT");
    auto* outLen = NewField(&dlg, 4257);
    dlg.AddRow(4259, "IDC_STATIC_GUIDE_OUT_LEN", outLen);
    auto* sides = new QButtonGroup(&dlg);
    auto* radios = new QWidget(&dlg);
    auto* rl = new QHBoxLayout(radios);
    rl->addWidget(NewRadio(radios, 4296, sides, 0));
    rl->addWidget(NewRadio(radios, 4297, sides, 1));
    dlg.AddWide(radios);
    dlg.Finish();
    // The radios were not registered with AddCheck or AddRow, so Finish gives them no text; they
    // get it here, after Finish.
    SetDlgItemTextFromIni(&dlg, GetLangFile(), "DLG_GUIDE_LINE", 4296, "IDC_RADIO_IN", "");
    SetDlgItemTextFromIni(&dlg, GetLangFile(), "DLG_GUIDE_LINE", 4297, "IDC_RADIO_OUT", "");
    in->setChecked(model.guide.bLeadIn != 0);
    out->setChecked(model.guide.bLeadOut != 0);
    // Any nonzero nSide selects the second radio, so the side is stored back as 0 or 1 only.
    if (QAbstractButton* b = sides->button(model.guide.nSide ? 1 : 0)) b->setChecked(true);
    binder.BindValue(inLen, &model.guide.dLeadInLen, 0, 100);
    binder.BindValue(outLen, &model.guide.dLeadOutLen, 0, 100);
    binder.Show();
    dlg.onOk = [&] {
        if (!binder.TakeAll()) return;
        model.guide.bLeadIn = in->isChecked() ? 1 : 0;
        model.guide.bLeadOut = out->isChecked() ? 1 : 0;
        // A checkedId of -1, meaning no radio is checked, also maps to side 1.
        model.guide.nSide = sides->checkedId() == 0 ? 0 : 1;
        // TakeAll has already written both lengths into model.guide. If Ok refuses, the dialog
        // stays open, and the caller's guide is still untouched.
        if (model.Ok()) dlg.accept();
    };
    if (DoModalInModule(&dlg) != QDialog::Accepted) return false;
    guide = model.guide;
    return true;
}

// ---- job-order options ----

bool RunOrderDialog(SOrderParam& options) {
    COrderModel model(options);
    CCanvasDialog dlg("DLG_ORDER");
    dlg.setObjectName("CDlgOrder");
    CFieldBinder binder(&dlg);
    // The block options in their group box: the switch, the direction and the height.
    auto* blockBox = new QGroupBox(&dlg);
    SetControlId(blockBox, 4313);
    auto* blockLayout = new QGridLayout(blockBox);
    auto* block = new QCheckBox(blockBox);
    SetControlId(block, 4270);
    blockLayout->addWidget(block, 0, 0, 1, 2);
    auto* direction = new QComboBox(blockBox);
    SetControlId(direction, 4273);
    auto* height = NewField(blockBox, 4272);
    const int blockLabels[2] = {4274, 4275};
    QWidget* const blockFields[2] = {direction, height};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(blockBox);
        SetControlId(label, blockLabels[i]);
        blockLayout->addWidget(label, i + 1, 0);
        blockLayout->addWidget(blockFields[i], i + 1, 1);
    }
    blockLayout->setColumnStretch(1, 1);
    dlg.AddWide(blockBox);
    auto* rulesBox = new QGroupBox(&dlg);
    SetControlId(rulesBox, 4314);
    auto* rulesLayout = new QVBoxLayout(rulesBox);
    auto* rules = new QButtonGroup(&dlg);
    const int ruleIds[3] = {4262, 4263, 4264};
    const char* ruleKeys[3] = {"IDC_RADIO_START_POINT_CUT", "IDC_RADIO_START_POINT_MIN_SPACE",
                               "IDC_RADIO_START_POINT_CROSS"};
    for (int i = 0; i < 3; ++i) rulesLayout->addWidget(NewRadio(rulesBox, ruleIds[i], rules, i));
    dlg.AddWide(rulesBox);
    dlg.Finish();
    const std::string& ini = GetLangFile();
    const std::pair<int, const char*> blockTexts[] = {{4313, "IDC_CHECK_ORDER"},
                                                      {4270, "IDC_CHECK_BLOCK"},
                                                      {4274, "IDC_STATIC_BLOCK_TYPE"},
                                                      {4275, "IDC_STATIC_BLOCK_HEIGHT"}};
    // These controls were created directly rather than through AddRow or AddCheck, so their texts
    // are set here, after Finish.
    for (const auto& [id, key] : blockTexts) SetDlgItemTextFromIni(&dlg, ini, "DLG_ORDER", id, key, "");
    SetDlgItemTextFromIni(&dlg, ini, "DLG_ORDER", 4314, "IDC_CHECK_START_POINT", "");
    for (int i = 0; i < 3; ++i) SetDlgItemTextFromIni(&dlg, ini, "DLG_ORDER", ruleIds[i], ruleKeys[i], "");
    direction->addItem(QString::fromStdString(LangText("DLG_ORDER", "BLOCK_TOP_TO_BOTTOM")));
    direction->addItem(QString::fromStdString(LangText("DLG_ORDER", "BLOCK_BOTTOM_TO_TOP")));
    // Only BLOCK_TYPE 1 selects the second entry, and any other value shows the first.
    direction->setCurrentIndex(model.options.BLOCK_TYPE == 1 ? 1 : 0);
    block->setChecked(model.options.CHECK_BLOCK != 0);
    // button() gives null for a START_POINT outside 0-2, which leaves no radio checked.
    if (QAbstractButton* b = rules->button(model.options.START_POINT)) b->setChecked(true);
    // The height field is bound to BLOCK_COUNT in the range 1-1000.999999, and ValidBlockHeight
    // applies a further check on OK.
    binder.BindValue(height, &model.options.BLOCK_COUNT, 1, 1000.999999);
    binder.Show();
    // CHECK_BLOCK is written first because the model's enable queries read it. The lambda runs
    // once now for the starting state and again on each toggle.
    auto enable = [&] {
        model.options.CHECK_BLOCK = block->isChecked() ? 1 : 0;
        for (QAbstractButton* b : rules->buttons()) b->setEnabled(model.RulesEnabled());
        direction->setEnabled(model.BlockControlsEnabled());
        height->setEnabled(model.BlockControlsEnabled());
        block->setEnabled(model.ChecksEnabled());
    };
    enable();
    QObject::connect(block, &QCheckBox::toggled, &dlg, enable);
    dlg.onOk = [&] {
        // TakeAll writes BLOCK_COUNT before ValidBlockHeight can refuse it, so the earlier value
        // is saved here and restored when the height fails. The dialog then stays open with no
        // message.
        double keep = model.options.BLOCK_COUNT;
        if (!binder.TakeAll()) return;
        if (!COrderModel::ValidBlockHeight(model.options.BLOCK_COUNT)) {
            model.options.BLOCK_COUNT = keep;
            return;
        }
        model.options.CHECK_BLOCK = block->isChecked() ? 1 : 0;
        model.options.BLOCK_TYPE = direction->currentIndex();
        // With no radio checked, checkedId is -1, and START_POINT keeps its previous value.
        if (rules->checkedId() >= 0) model.options.START_POINT = rules->checkedId();
        if (model.Ok()) dlg.accept();
    };
    if (DoModalInModule(&dlg) != QDialog::Accepted) return false;
    options = model.options;
    return true;
}

// ---- image resolution ----

bool RunImageDotsDialog(UINT current, UINT& dpi) {
    CImageDotsModel model(current);
    CCanvasDialog dlg("DLG_IMAGE_DOTS");
    dlg.setObjectName("CDlgImageDots");
    auto* group = new QGroupBox(&dlg);
    SetControlId(group, 4308);
    auto* grid = new QVBoxLayout(group);
    auto* old = NewField(group, 4299);
    old->setReadOnly(true);
    auto* wanted = NewField(group, 4301);
    auto* oldLabel = new QLabel(group);
    auto* newLabel = new QLabel(group);
    SetControlId(oldLabel, 4305);
    SetControlId(newLabel, 4307);
    // The typed text is read first so that the arrows step from what the user sees. Up passes -1
    // and down passes +1 to Spin. The result is written back into the field.
    auto* spin = new CSpinArrows(group, [&](int delta) {
        double v = model.wanted;
        // Only an integer that is not negative is taken, because casting a negative to UINT would
        // wrap around. Other text leaves model.wanted as it was.
        if (ParseNumber(wanted->text(), true, v) && v >= 0) model.wanted = static_cast<UINT>(v);
        model.Spin(delta);
        wanted->setText(QString::number(model.wanted));
    });
    SetControlId(spin, 4303);
    auto* r1 = new QHBoxLayout;
    r1->addWidget(oldLabel);
    r1->addWidget(old);
    auto* r2 = new QHBoxLayout;
    r2->addWidget(newLabel);
    r2->addWidget(wanted);
    r2->addWidget(spin);
    r2->addWidget(new QLabel("[10 ~ 500]", group));
    grid->addLayout(r1);
    grid->addLayout(r2);
    dlg.AddWide(group);
    dlg.Finish();
    const std::string& ini = GetLangFile();
    SetDlgItemTextFromIni(&dlg, ini, "DLG_IMAGE_DOTS", 4305, "IDC_STATIC_OLD", "");
    SetDlgItemTextFromIni(&dlg, ini, "DLG_IMAGE_DOTS", 4307, "IDC_STATIC_NEW", "");
    SetDlgItemTextFromIni(&dlg, ini, "DLG_IMAGE_DOTS", 4308, "IDC_STATIC_GROUP", "");
    old->setText(QString::number(model.current));
    wanted->setText(QString::number(model.wanted));
    dlg.onOk = [&] {
        double v = 0;
        // Text that isn't an integer, or is negative, just puts the focus back in the field, with
        // no message.
        if (!ParseNumber(wanted->text(), true, v) || v < 0) {
            wanted->setFocus();
            return;
        }
        model.wanted = static_cast<UINT>(v);
        // A value the model refuses also returns the focus to the field and keeps the dialog open.
        if (!model.Ok()) {
            wanted->setFocus();
            return;
        }
        dlg.accept();
    };
    if (DoModalInModule(&dlg) != QDialog::Accepted) return false;
    dpi = model.wanted;
    return true;
}

// ---- restore offer ----

bool RunAutoRestoreDialog(const CAutoBackupRegistry& registry, BackupEntries& entries) {
    // This is a plain QDialog with its own buttons, so neither Finish nor onOk applies here.
    QDialog dlg;
    dlg.setObjectName("CDlgAutoResotre");
    dlg.setWindowTitle(QString::fromStdString(LangText("DLG_AUTO_RESTORE", "TITLE", "自动恢复")));
    auto* layout = new QVBoxLayout(&dlg);
    auto* list = new QListWidget(&dlg);
    SetControlId(list, 4378);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(20);
    list->setFont(font);
    // The list only shows the entries' names, read as UTF-8. The dialog itself never changes the
    // entries.
    for (const auto& e : entries) list->addItem(QString::fromUtf8(e->szName));
    layout->addWidget(list);
    auto* row = new QHBoxLayout;
    auto* open =
        new QPushButton(QString::fromStdString(LangText("DLG_AUTO_RESTORE", "IDOK", "打开全部")), &dlg);
    auto* remove = new QPushButton(
        QString::fromStdString(LangText("DLG_AUTO_RESTORE", "IDC_BTN_DELETE_ALL", "删除全部")), &dlg);
    SetControlId(open, 1);
    SetControlId(remove, 4379);
    open->setDefault(true);
    row->addStretch(1);
    row->addWidget(open);
    row->addWidget(remove);
    layout->addLayout(row);
    dlg.resize(480, 360);
    QObject::connect(open, &QPushButton::clicked, &dlg, &QDialog::accept);
    // Delete removes the folders through DeleteRestoreFolders and then rejects, so the function
    // answers false both after a delete and after the dialog is closed.
    QObject::connect(remove, &QPushButton::clicked, &dlg, [&] {
        DeleteRestoreFolders(registry, entries);
        dlg.reject();
    });
    // True only when the open button, which is the default, accepted the dialog.
    return DoModalInModule(&dlg) == QDialog::Accepted;
}

}  // namespace canvas

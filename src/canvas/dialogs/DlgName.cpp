// The name dialog: one field, OK checks the limits and keeps the dialog open with a message when
// a name does not fit.
#include "canvas/dialogs/DlgName.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "canvas/core/document/NameRules.h"
#include "common/LangText.h"
#include "common/qt/DialogText.h"
#include "platform/MessageBox.h"

namespace canvas {
namespace {

// The ids by which the ini text helpers find the field and the label; ids 1 and 2 below are OK and
// Cancel.
constexpr int kIdNameField = 1203;
constexpr int kIdNameLabel = 4224;

class CDlgName : public QDialog {
public:
    CDlgName(unsigned maxBytes, unsigned maxChinese, const std::string& initial)
        : maxBytes_(maxBytes), maxChinese_(maxChinese) {
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(this);
        edit_ = new QLineEdit(QString::fromStdString(initial), this);
        // Typing stops at 64 characters. The byte and wide-character limits are checked only when
        // OK is pressed.
        edit_->setMaxLength(64);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        layout->addWidget(label);
        layout->addWidget(edit_);
        layout->addWidget(buttons);
        SetControlId(edit_, kIdNameField);
        SetControlId(label, kIdNameLabel);
        SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
        SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
        const std::string& ini = GetLangFile();
        SetWindowTitleFromIni(this, ini, "DLG_NAME");
        SetDlgItemTextFromIni(this, ini, "DLG_NAME", kIdNameLabel, "IDC_STATIC_NAME", "");
        SetOkCancelTextFromIni(this, 1, ini);
        SetOkCancelTextFromIni(this, 2, ini);
        // accepted goes to OnOk instead of accept, so a name that fails CheckName never closes the
        // dialog.
        connect(buttons, &QDialogButtonBox::accepted, this, &CDlgName::OnOk);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }
    std::string Name() const { return edit_->text().toStdString(); }

private:
    void OnOk() {
        ENameCheck c = CheckName(Name(), maxBytes_, maxChinese_);
        if (c != ENameCheck::kOk) {
            std::string text = NameCheckMessage(c, maxBytes_, maxChinese_);
            // An empty message still refuses the name, only without a box. Either way focus goes
            // back to the field and the dialog stays open.
            if (!text.empty()) vl::MessageBox(text, "", vl::MB_OK | vl::MB_ICONWARNING);
            edit_->setFocus();
            return;
        }
        accept();
    }
    unsigned maxBytes_, maxChinese_;
    QLineEdit* edit_;
};

}  // namespace

// name is both the preset and the result. It is overwritten only when the dialog is accepted, so a
// cancel leaves the caller's string as it was.
bool RunNameDialog(unsigned maxBytes, unsigned maxChinese, std::string& name) {
    CDlgName dlg(maxBytes, maxChinese, name);
    if (DoModalInModule(&dlg) != QDialog::Accepted) return false;
    name = dlg.Name();
    return true;
}

}  // namespace canvas

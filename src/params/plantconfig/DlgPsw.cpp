/*
 * Implements the factory password dialog. The constructor puts a label and a masked framed edit in
 * one row, with the default OK button beneath. It takes their texts from the language table and
 * routes the button to OnOk. OnOk accepts the dialog only on an exact match; otherwise it shows
 * the error notice and leaves the dialog open for another try. The destructor zeroes the held
 * expected string.
 */
#include "params/plantconfig/DlgPsw.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common/LangText.h"
#include "common/qt/DialogText.h"
#include "common/qt/FrameEdit.h"
#include "common/qt/PngButton.h"
#include "interfaces/NoticeBoxApi.h"

namespace plantconfig {
namespace {

// Compares without stopping at the first difference.
bool SameText(const std::string& a, const std::string& b) {
    // A length mismatch alone already makes the result false, yet the loop still runs over the
    // shorter length. Example: "abc" against "abd" gives diff 'c' ^ 'd' = 7, so false.
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

CDlgPsw::CDlgPsw(std::string expected, QWidget* parent) : QDialog(parent), expected_(std::move(expected)) {
    auto* label = new QLabel(this);
    SetControlId(label, 4224);
    // The flat framed edit; the password is shown as dots, never in clear.
    edit_ = new CFrameEdit(this);
    edit_->SetFrameColor(QColor(0x69, 0x69, 0x69));
    SetControlId(edit_, 1203);
    edit_->setEchoMode(QLineEdit::Password);
    edit_->setMinimumSize(160, 28);
    auto* ok = new CPngButton(this);
    SetControlId(ok, 1);
    ok->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edit_, 1);
    auto* box = new QVBoxLayout(this);
    box->addLayout(row);
    box->addWidget(ok, 0, Qt::AlignRight);
    setWindowTitle(QString::fromStdString(LangText("DLG_PSW", "TITLE")));
    ok->setText(QString::fromStdString(LangText("COMMON", "BTN_OK", "确定")));
    label->setText(QString::fromStdString(LangText("DLG_PSW", "IDC_STATIC_PSW", "密码:")));
    connect(ok, &CPngButton::clicked, this, [this] { OnOk(); });
}

CDlgPsw::~CDlgPsw() {
    // Leaves no copy of the password in the freed memory of the dialog.
    std::fill(expected_.begin(), expected_.end(), '\0');
}

void CDlgPsw::OnOk() {
    // The entered text is compared byte for byte after conversion from QString, so case and any
    // surrounding spaces count.
    if (SameText(edit_->text().toStdString(), expected_)) {
        accept();
        return;
    }
    NoticeBoxRun(LangText("MSG", "MSG_PSW_ERROR", "厂家密码错误，请重新输入!").c_str(), 0);
    // Focus plus selection lets the next typed entry replace the wrong one at once.
    edit_->setFocus();
    edit_->selectAll();
}

}  // namespace plantconfig

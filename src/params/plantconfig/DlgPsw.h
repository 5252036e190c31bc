// The factory password dialog: a flat framed password edit (echoed as dots) and the image
// button OK. OK compares the whole
// text with the installation's password, case-sensitively; a wrong entry shows only the error
// text, selects the entry and keeps the dialog open. Neither value is logged or shown.
#pragma once

#include <QDialog>
#include <string>

class CFrameEdit;

namespace plantconfig {

class CDlgPsw : public QDialog {
public:
    CDlgPsw(std::string expected, QWidget* parent = nullptr);
    ~CDlgPsw() override;
    CFrameEdit* Edit() const { return edit_; }
    void OnOk();

private:
    std::string expected_;
    CFrameEdit* edit_;
};

}  // namespace plantconfig

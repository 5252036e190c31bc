// Print preview and printing: CDlgPrint fills the work area with a row of buttons (page setup,
// print, first, previous, next, last) and the preview CDlgPrintView, which shows one sheet at a
// time; CDlgPrintSetting chooses paper, direction and margin. Pages are painted by the page
// function handed to Attach, on the preview and on the printer alike. Printing goes through
// QtPrintSupport: the print dialog (a hook, so tests print to a PDF file), then a QPrinter whose
// page layout is the previewed sheet's, set before the first page.
#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "canvas/core/commands/PrintLayout.h"

class QComboBox;
class QLineEdit;
class QPrinter;
class CPngButton;

namespace canvas {

class CCanvas;

using PrintPageFn = void (*)(CCanvas* canvas, const std::string& name, void* painter, double scale, int left,
                             int top, int right, int bottom, int column, int row, BOOL turned);

// The print dialog: true when the printer was chosen and set up (QPrintDialog by default).
using PrintDialogHook = std::function<bool(QPrinter& printer)>;
void SetPrintDialogHook(PrintDialogHook hook);

class CDlgPrintView : public QWidget {
public:
    explicit CDlgPrintView(QWidget* parent = nullptr);
    void Attach(CCanvas* canvas, const std::string& name, PrintPageFn draw);
    // The layout from the document's size and the settings, and the sheets it prints.
    void Relayout();
    SPrintSettings settings;
    int page = 0;  // the place of the shown sheet in Sheets()
    const SPrintLayout& Layout() const { return layout_; }
    // The layout's sheets that carry part of the drawing (page indices, in order): only these
    // are previewed and printed.
    const std::vector<int>& Sheets() const { return sheets_; }
    CCanvas* Canvas() const { return canvas_; }
    const std::string& Name() const { return name_; }
    PrintPageFn Draw() const { return draw_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CCanvas* canvas_ = nullptr;
    std::string name_;
    PrintPageFn draw_ = nullptr;
    SPrintLayout layout_;
    std::vector<int> sheets_{0};
};

class CDlgPrintSetting : public QDialog {
public:
    CDlgPrintSetting(const SPrintSettings& s, QWidget* parent = nullptr);
    SPrintSettings settings;
    QComboBox* PaperList() const { return paper_; }
    QComboBox* DirectionList() const { return direction_; }
    QLineEdit* MarginEdit() const { return margin_; }
    void accept() override;

private:
    QComboBox* paper_;
    QComboBox* direction_;
    QLineEdit* margin_;
};

class CDlgPrint : public QDialog {
public:
    explicit CDlgPrint(QWidget* parent = nullptr);
    void Attach(CCanvas* canvas, const std::string& name, PrintPageFn draw);
    CDlgPrintView* View() const { return view_; }
    static constexpr int kButtons = 7;
    // 0 settings, 1 print, 2 first, 3 previous, 4 next, 5 last, 6 close.
    CPngButton* Button(int index) const { return buttons_[index]; }
    void GoTo(int page);
    // Runs the settings dialog; true when it was confirmed.
    bool EditSettings();
    // Where the settings dialog of the given (frame) size opens, in the view's coordinates.
    QPoint SettingsPlace(QSize size) const;
    // The widest room beside the sheet for the settings dialog, pixels.
    int SettingsRoom() const;
    // Prints every sheet of the preview; the footers printed are appended to footers when given. False when
    // the print dialog was cancelled or the printer could not be opened.
    bool Print(std::vector<std::string>* footers = nullptr);

    void done(int result) override;

private:
    void Renew();
    CDlgPrintView* view_;
    CPngButton* buttons_[kButtons] = {};
};

// CANVAS_CMD_PRINT: the preview of a document, modal.
void RunPrintDialog(CCanvas* canvas);

}  // namespace canvas

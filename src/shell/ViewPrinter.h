// The framework's printing of a document view: the printer set-up (command 57606), the direct
// print (57608) on the chosen printer without a dialog, and the print preview (57609), a window
// of its own beside the main window with the preview's print and close commands. Each prints
// the picture the view shows, fitted to the page.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QPrinter;
class QPrintPreviewWidget;

namespace shell {

struct AppState;

class CViewPrinter {
public:
    CViewPrinter(const AppState& app, QWidget* owner);
    ~CViewPrinter();

    // The printer every print of the views uses; the set-up chooses it.
    QPrinter& Printer();
    // The framework's printer set-up dialog on that printer.
    void PrintSetup();
    // Prints the view's picture on the printer, no dialog; a printer that cannot be opened is
    // said in a message. True when the page was printed.
    bool PrintDirect(QWidget* view);
    // Opens the preview of the view's picture (one at a time: a second call brings it forward).
    void StartPreview(QWidget* view);
    bool PreviewShown() const;
    QWidget* PreviewWindow() const;
    // The preview's own commands: print what it shows (through the print dialog) and close it;
    // close it.
    void PreviewPrint();
    void ClosePreview();

    // The print dialog of the preview's print; true when the user chose to print.
    std::function<bool(QPrinter&)> printDialog;
    // Messages (a printer that cannot be opened); replaced by tests.
    std::function<void(const std::string&)> message;

    // Draws the picture centred on the printer's page, as large as the page allows; false when
    // the printer cannot be opened.
    static bool PaintPicture(QPrinter& printer, const QImage& picture);

private:
    const AppState& app_;
    QWidget* owner_;
    std::unique_ptr<QPrinter> printer_;
    QPointer<QWidget> preview_;
};

}  // namespace shell

// The shell's small dialogs: the colour popup of the colour bar, the shortcut list, the contact
// dialog and the new-version dialog.
#pragma once

#include <QDialog>
#include <QRect>
#include <QRgb>
#include <functional>
#include <string>

class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace shell {

struct AppState;

// A 96 x 96 popup of the sixteen further layer colours (indexes 4 to 19), its bottom edge on the
// anchor's top. A click on a cell accepts it with that colour; a click outside cancels.
class CDlgColorMore : public QDialog {
public:
    struct Cell {
        int index;
        QRgb colour;
    };
    static const Cell kCells[16];

    // anchor: the colour bar's button, in screen pixels.
    CDlgColorMore(int selection, const QRect& anchor, QWidget* parent = nullptr);
    int Selection() const { return selection_; }
    int Hover() const { return hover_; }
    // Cell k in client pixels: 4 rows of 4, 24 x 24 each.
    static QRect CellRect(int k);
    // The cell under a client point, or -1.
    static int CellAt(const QPoint& p);

protected:
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    int selection_;
    int hover_ = -1;
};

// The list of the tools' and path operations' keyboard shortcuts.
class CDlgSKey : public QDialog {
public:
    struct Row {
        const char* nameKey;  // [DLG_SKEY] key of the row's name
        const char* keys;     // the keys as shown
        int command;          // what the keys run
    };
    static const Row kRows[13];

    explicit CDlgSKey(const AppState& app, QWidget* parent = nullptr);
    QTableWidget* Table() const { return table_; }

private:
    QTableWidget* table_;
};

// "Contact us": the contact picture with the window title of the current language.
class CDlgContrastme : public QDialog {
public:
    explicit CDlgContrastme(const AppState& app, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

// A newer version is out: its message, and a button that opens the download address (only an
// http or https address is opened) and closes the dialog.
class CDlgUpgrade : public QDialog {
public:
    CDlgUpgrade(const AppState& app, const std::string& message, const std::string& download,
                QWidget* parent = nullptr);
    QPushButton* UpdateButton() const { return update_; }
    // Opens a web address; replaced by tests.
    std::function<void(const QString&)> openUrl;

private:
    QPushButton* update_;
    QPlainTextEdit* text_;
    std::string download_;
};

}  // namespace shell

// The documents' list in two places: the document menu at the right of the tab area (every open
// document, the active one checked, and "Windows..." at its end) and the window-list dialog
// that the menu's last item opens (command 131): the documents in tab order, several can be
// chosen and activated, saved or closed.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QToolButton>
#include <functional>
#include <vector>

class QListWidget;
class QMenu;
class QMdiArea;
class QPushButton;

namespace shell {

struct AppState;
class ViewCore;

// What the list works on: the frame's documents.
class IWindowListOwner {
public:
    virtual std::vector<ViewCore*> Views() = 0;  // in tab order
    virtual ViewCore* ActiveView() = 0;
    virtual void Activate(ViewCore* view) = 0;
    // Closes the document's window as its close box does (asking first); true when it closed.
    virtual bool CloseView(ViewCore* view) = 0;
    virtual void RunCommand(int id) = 0;

protected:
    ~IWindowListOwner() = default;
};

// The button at the right end of the tab row that drops the document menu.
class CDocumentMenuButton : public QToolButton {
public:
    CDocumentMenuButton(const AppState& app, IWindowListOwner& owner, QMdiArea* area);
    // The menu as it would open now (the caller owns it).
    QMenu* BuildMenu(QWidget* parent);
    // Keeps the button at the right end of the tab row and the tabs clear of it.
    void Place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    void ShowMenu();
    const AppState& app_;
    IWindowListOwner& owner_;
    QMdiArea* area_;
    bool placing_ = false;
};

class CMFCWindowsManagerDialog : public QDialog {
public:
    CMFCWindowsManagerDialog(const AppState& app, IWindowListOwner& owner, QWidget* parent = nullptr);
    QListWidget* List() const { return list_; }
    QPushButton* Button(int id) const;
    // The buttons' commands.
    void OnActivate();
    void OnSave();
    void OnCloseWindows();

    enum { kActivate = 1, kSave = 2, kClose = 3, kOk = 4 };

private:
    void Fill(ViewCore* select);
    void UpdateButtons();
    std::vector<ViewCore*> Chosen() const;
    IWindowListOwner& owner_;
    QListWidget* list_;
    std::vector<ViewCore*> views_;  // by row
    QPushButton* buttons_[5] = {};
};

}  // namespace shell

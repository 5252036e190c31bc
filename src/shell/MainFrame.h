// CMainFrame: the program's one top-level window: documents as tabs, the tool bar on the left,
// the colour bar at the bottom, the floating extra-tools bar, the right-hand pane with the three
// plug-in panels, the status bar. It loads the canvas host, routes every command through the
// command table, takes hand-overs from other processes and asks about unsaved documents on close.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "shell/Ribbon.h"
#include "shell/TavloView.h"
#include "shell/ToolPanels.h"
#include "shell/ViewPrinter.h"
#include "shell/WindowList.h"
#include "shell/core/CommandTable.h"
#include "shell/core/Handover.h"
#include "shell/core/OpenDocument.h"
#include "shell/core/ViewCore.h"

class QAction;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMenu;
class QMdiSubWindow;
class QToolBar;
class QToolButton;
class QUrl;

namespace vl {
class QtNoticeTarget;
}

namespace shell {

class CStatusPane;
class CTavloView;
class HandoverInbox;
class RibbonEdits;

// The right-hand pane's client: the layer list, the device panel and the gallery, laid out by
// the edition variant.
class CDlgPanel : public QWidget {
public:
    CDlgPanel(int variant, QWidget* parent = nullptr);
    QWidget* layerPanel = nullptr;
    QWidget* devicePanel = nullptr;
    QWidget* galleryPanel = nullptr;
    void DoLayout();

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    int variant_;
};

class CMainFrame : public QMainWindow,
                   public IShellDocs,
                   public IViewOwner,
                   public ICommandShell,
                   public IRibbonOwner,
                   public IWindowListOwner,
                   public IViewFrame {
public:
    // ownsHost: the frame loads SheetHost itself; with a host already in app (tests) it uses
    // that one and never unloads it.
    CMainFrame(AppState& app, const std::string& programPath);
    ~CMainFrame() override;

    // Window creation: host, first-run setup, bars, pane, status bar, texts. False when the
    // frame cannot be built.
    bool Create();
    // Shows the window and starts the device panel and the auto-restore check.
    void ShowMainWindowAndStart();

    // Hand-overs from later instances come to this window from now on (the inbox has answered
    // them already; they arrive when no modal window is open). Closing the window stops them.
    void TakeHandovers(HandoverInbox* inbox);
    // A hand-over frame from another process, opened now.
    void OnHandover(const Frame& frame);
    // The window comes forward for a hand-over that has just arrived.
    void RaiseForHandover();

    // Files dropped on the window, in order.
    void OpenDroppedFiles(const QList<QUrl>& urls);
    // Every file goes through here.
    ViewCore* OpenDocumentFile(const std::string& path);
    ViewCore* OpenStartupFiles(const std::vector<std::string>& paths);
    CTavloView* ActiveTavloView() const { return activeView_; }
    void SetActiveView(CTavloView* view) override;
    void ViewDestroyed(CTavloView* view) override;
    // The keyboard goes back to the active view's drawing surface (after a dialog or a ribbon
    // box is done), unless a modal window or a popup is still open.
    void FocusActiveView();
    // Every visible option panel is placed over the active view and hidden.
    void HideToolPanels() override;
    // Moves the panel (keeping its size) onto the active view's top-left corner.
    void PlaceToolPanel(QWidget* panel);
    CToolPanel* ToolPanel(PanelKind kind) const { return toolPanels_[static_cast<int>(kind)]; }
    CDlgPanel* RightPanel() const { return dlgPanel_; }
    // Command routing (toolbars, menu, keys).
    void RunCommand(int id) override;
    CommandUi CommandState(int id) override;
    void UpdateCommandUi();
    QAction* ActionFor(int id) const;
    QString StatusText(int id) const;  // the text of a status element (132, 121, 122)
    // The image of the status strip a status element shows (132, 122), -1 for none.
    int StatusIcon(int id) const;
    // Images of the status strip: the cursor position, connected, disconnected.
    static constexpr int kStatusXYIcon = 1, kConnectedIcon = 3, kDisconnectedIcon = 4;

    // IShellDocs
    std::vector<ViewCore*> Views() override;
    ViewCore* ActiveView() override;
    void Activate(ViewCore* view) override;
    ViewCore* CreateDocument() override;
    // IViewOwner
    void RefreshSelectionRect(ViewCore* view) override;
    void ShowSelectionRect(float x, float y, float width, float height) override;
    void ShowCursorPos(float x, float y) override;
    void TitleChanged(ViewCore* view) override;
    void ShowStatusText(const std::string& text) override;
    // ICommandShell
    void ShowToolPanel(int tool) override;
    void InvalidateView(ViewCore* view) override;
    IRibbonEdits* RibbonEdits() override;
    void NewDocument() override;
    void OpenProjectDialog() override;
    void ImportDialog(ViewCore& view) override;
    void OpenRecent(int index) override;
    void Minimise() override;
    void CloseWindow() override;
    void TogglePane(Pane pane) override;
    bool IsPaneShown(Pane pane) override;
    void ActivateNextView(bool forward) override;
    void ApplyTexts() override;
    void ChooseMoreColour(ViewCore& view) override;
    void ShowShortcutKeys() override;
    void ShowContactDialog() override;
    void OpenLink(const std::string& target) override;
    void ShowWindowList() override;
    void ShowHelpMenu() override;
    void PrintSetup() override;
    void PrintDirect(ViewCore& view) override;
    void PrintPreview(ViewCore& view) override;
    bool IsPreviewShown() override;
    void PostPreviewCommand(int id) override;
    // IWindowListOwner
    bool CloseView(ViewCore* view) override;
    // The help menu as it would open (the caller owns it).
    QMenu* BuildHelpMenu(QWidget* parent);
    CDocumentMenuButton* DocumentMenu() const { return documentMenu_; }
    CViewPrinter& ViewPrinter() { return *printer_; }
    // IRibbonOwner
    bool IsMaximised() const override { return maxMode_; }
    void ToggleMaximised() override;
    CMFCRibbonBarEx* Ribbon() const { return ribbon_; }
    const std::vector<std::string>& RecentPaths() const { return recentPaths_; }

    void ShowConnectionState(bool connected, int link);
    void RefreshConnectionTexts();
    // Every text of the ribbon, the bars and the status bar from the current Main.ini; hands the
    // language to the canvas.
    void ApplyRibbonTexts();

protected:
    void closeEvent(QCloseEvent*) override;
    // Watches the application's dialogs: when one is hidden, the keyboard returns to the drawing.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Files dropped on the window are opened one by one.
    void dragEnterEvent(QDragEnterEvent*) override;
    void dropEvent(QDropEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    LRESULT OnCanvasNotify(UINT msg, WPARAM code, LPARAM lParam);
    void BuildRibbon();
    void ShowKeepRatio();
    void BuildToolBars();
    void BuildRightPane();
    void BuildToolPanels();
    bool BuildStatusBar();
    void BuildShortcuts();
    QAction* AddCommand(QToolBar* bar, int id, const QIcon& icon);
    void OnUpgradeNotice();
    void ShowMainWindow();
    CTavloView* ViewOf(ViewCore* core) const;
    CTavloView* ViewOf(QMdiSubWindow* sub) const;
    // The document in front fills the document area, whatever was closed, opened or restored.
    void KeepDocumentsMaximised();
    // Every tab's text from its document's title (TabTitle).
    void RefreshTabTitles();

    AppState& app_;
    std::string programPath_;
    bool ownsHost_ = false;
    bool maxMode_ = true;
    bool connected_ = false;
    bool maximising_ = false;  // KeepDocumentsMaximised is at work
    CTavloView* activeView_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    CMFCRibbonBarEx* ribbon_ = nullptr;
    std::unique_ptr<shell::RibbonEdits> ribbonEdits_;
    QToolBar* toolBar_ = nullptr;
    QToolBar* colorBar_ = nullptr;
    QToolBar* extraBar_ = nullptr;
    QWidget* extraWindow_ = nullptr;  // the extra-tools bar's floating window
    QDockWidget* rightPane_ = nullptr;
    CDlgPanel* dlgPanel_ = nullptr;
    CStatusPane* statusXY_ = nullptr;
    QToolButton* statusMgr_ = nullptr;
    CStatusPane* statusLink_ = nullptr;
    std::map<int, QAction*> actions_;
    std::vector<std::string> recentPaths_;
    std::unique_ptr<vl::QtNoticeTarget> notices_;
    CDocumentMenuButton* documentMenu_ = nullptr;
    std::unique_ptr<CViewPrinter> printer_;
    HandoverInbox* inbox_ = nullptr;  // the application's; stopped when the window closes
    std::array<QPointer<CToolPanel>, kPanelCount> toolPanels_;  // by PanelKind
};

}  // namespace shell

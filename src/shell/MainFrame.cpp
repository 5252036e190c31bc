/*
 * Builds and runs the main window. Create loads the SheetHost plug-in unless app_.host is already
 * set, installs the visual style and the ribbon, and builds the tabbed document area, tool bars,
 * right pane, tool panels, status bar and shortcuts. It then starts a 250 ms timer that keeps
 * every command's enabled, checked and tooltip state current. Buttons, shortcuts and menus all run
 * through RunCommand into ExecuteCommand, with a CommandContext of the app state, the active view
 * and this frame. The frame tracks the active CTavloView itself in activeView_ and takes
 * hand-overs from the HandoverInbox and canvas notices through notices_. On close and on
 * destruction it deletes its views before the host is exited.
 */
#include "MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QDialog>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>
#include <ctime>

#include "InstanceChannel.h"
#include "RibbonBuild.h"
#include "ShellDialogs.h"
#include "StatusPane.h"
#include "TavloView.h"
#include "ToolBarEx.h"
#include "ToolPanels.h"
#include "VisualManager.h"
#include "common/PluginLoader.h"
#include "interfaces/CanvasApi.h"
#include "interfaces/SheetHostApi.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtNotice.h"
#include "platform/qt/QtTranslations.h"
#include "shell/core/AppState.h"
#include "shell/core/ProfileSettings.h"
#include "shell/core/SelectionEdits.h"
#include "shell/core/ShellIds.h"

namespace shell {
namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The command glyphs on a QPainter.
class QtGlyphPainter final : public IGlyphPainter {
public:
    // Keeps a reference to the painter, so it must not outlive it; CommandIcon uses it only within
    // its own scope.
    explicit QtGlyphPainter(QPainter& p) : p_(p) {}
    // Only the brush changes; the pen CommandIcon set (glyph ink, 1.6 px) stays for every shape.
    void Fill(unsigned rgb) override { p_.setBrush(QColor::fromRgb(rgb)); }
    void NoFill() override { p_.setBrush(Qt::NoBrush); }
    void Line(float x1, float y1, float x2, float y2) override {
        p_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
    void Rect(float x, float y, float w, float h) override { p_.drawRect(QRectF(x, y, w, h)); }
    void RoundedRect(float x, float y, float w, float h, float radius) override {
        p_.drawRoundedRect(QRectF(x, y, w, h), radius, radius);
    }
    void Ellipse(float x, float y, float w, float h) override { p_.drawEllipse(QRectF(x, y, w, h)); }
    void Arc(float x, float y, float w, float h, float start, float span) override {
        // QPainter takes arc angles in sixteenths of a degree, so a start of 90 becomes 1440.
        p_.drawArc(QRectF(x, y, w, h), qRound(start * 16), qRound(span * 16));
    }
    // The path calls add to path_ until DrawPath draws it and starts a new one, so a glyph can
    // draw several separate paths.
    void MoveTo(float x, float y) override { path_.moveTo(x, y); }
    void LineTo(float x, float y) override { path_.lineTo(x, y); }
    void QuadTo(float cx, float cy, float x, float y) override { path_.quadTo(cx, cy, x, y); }
    void CubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y) override {
        path_.cubicTo(c1x, c1y, c2x, c2y, x, y);
    }
    void ClosePath() override { path_.closeSubpath(); }
    void DrawPath() override {
        p_.drawPath(path_);
        path_ = QPainterPath();
    }
    void Text(const char* text, int pixelSize) override {
        QFont f = p_.font();
        f.setPixelSize(pixelSize);
        f.setBold(true);
        p_.setFont(f);
        // Text is always centred in the 24 x 24 square that CommandIcon's pixmap has.
        p_.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, QString::fromUtf8(text));
    }

private:
    QPainter& p_;
    QPainterPath path_;
};

// The toolbar image of a command: its row's glyph, a question mark without one.
QIcon CommandIcon(int id) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor::fromRgb(kGlyphInk), 1.6));
    p.setBrush(Qt::NoBrush);
    QtGlyphPainter painter(p);
    const CommandRow* row = FindCommand(id);
    (row && row->icon ? row->icon : &UnknownGlyph)(painter);
    return QIcon(pm);
}

QIcon ColorIcon(QColor c, bool more) {
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    if (more) {
        const QColor cells[4] = {QColor(0, 0xFF, 0xFF), QColor(0xFF, 0, 0xFF), QColor(0xFF, 0xFF, 0),
                                 QColor(0x80, 0, 0)};
        // The "more" icon is a 2 x 2 grid of 7 px cells from (3, 3); cell 3 lands at (10, 10).
        for (int i = 0; i < 4; ++i) p.fillRect(3 + (i % 2) * 7, 3 + (i / 2) * 7, 7, 7, cells[i]);
    } else {
        p.fillRect(3, 3, 14, 14, c);
    }
    p.setPen(QColor(0x42, 0x42, 0x42));
    // The border surrounds the 14 px swatch at 3..16, one pixel outside it on each side.
    p.drawRect(2, 2, 15, 15);
    return QIcon(pm);
}

// Colours of the colour bar's four buttons (layer palette 0-3, COLORREF order turned to RGB).
QColor PaletteColor(int i) {
    static const unsigned ref[4] = {0x000000, 0x3C46E4, 0x0BABFF, 0xF48244};
    unsigned c = ref[i];
    // The low byte becomes red, the next byte green and the third byte blue.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QKeySequence SequenceOf(const Accelerator& a) {
    int key = 0;
    Qt::KeyboardModifiers mods;
    if (a.mods & kCtrl) mods |= Qt::ControlModifier;
    if (a.mods & kShift) mods |= Qt::ShiftModifier;
    if (a.mods & kAlt) mods |= Qt::AltModifier;
    // Letters and F1..F24 are mapped by their offset from the first key, because both ranges are
    // consecutive in the virtual-key codes and in Qt's key codes.
    if (a.key >= 'A' && a.key <= 'Z')
        key = Qt::Key_A + (a.key - 'A');
    else if (a.key >= VK_F1 && a.key <= VK_F1 + 23)
        key = Qt::Key_F1 + (a.key - VK_F1);
    else
        switch (a.key) {
            case VK_HOME:
                key = Qt::Key_Home;
                break;
            case VK_DELETE:
                key = Qt::Key_Delete;
                break;
            case VK_OEM_MINUS:
                key = Qt::Key_Minus;
                break;
            case VK_OEM_PLUS:
                // Qt names this key by its unshifted character, Key_Equal.
                key = Qt::Key_Equal;
                break;
            case VK_SUBTRACT:
                // The numeric keypad keys become the same Qt key with KeypadModifier added, which
                // keeps them apart from the main-row minus, plus and asterisk.
                key = Qt::Key_Minus, mods |= Qt::KeypadModifier;
                break;
            case VK_ADD:
                key = Qt::Key_Plus, mods |= Qt::KeypadModifier;
                break;
            case VK_MULTIPLY:
                key = Qt::Key_Asterisk, mods |= Qt::KeypadModifier;
                break;
            default:
                // Any other key gives an empty sequence, and BuildShortcuts skips it.
                return {};
        }
    return QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(key)));
}

}  // namespace

// --- Right-hand pane ---------------------------------------------------------------------------

namespace {
// The right pane's empty caption: a plain widget's size hint is invalid (-1, -1), which the dock
// turns into a negative minimum size (and a warning on every start).
class CNoCaption : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {0, 0}; }
};

// The extra-tools bar's own small window: a caption strip with the bar's title above the
// buttons (the visual manager's floating-bar frame); dragging the strip moves the window.
class CFloatingBarWindow : public QWidget {
public:
    explicit CFloatingBarWindow(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint) {
        auto* layout = new QVBoxLayout(this);
        // The top margin leaves room for the caption strip that paintEvent draws above the
        // buttons.
        layout->setContentsMargins(1, CMFCVisualManagerEx::kFloatingCaption, 1, 1);
        layout->setSpacing(0);
        // SetFixedSize keeps the window exactly as large as the bar inside it.
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        CMFCVisualManagerEx::DrawFloatingToolbarBorder(p, rect(), windowTitle());
    }
    void mousePressEvent(QMouseEvent* e) override {
        // Only a left press inside the caption strip starts a drag; presses below it belong to the
        // buttons.
        if (e->button() != Qt::LeftButton || e->position().y() >= CMFCVisualManagerEx::kFloatingCaption)
            return;
        // grab_ is the cursor's global position relative to the window's top-left, so the same
        // point stays under the cursor while the window moves.
        grab_ = e->globalPosition().toPoint() - pos();
        dragging_ = true;
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (dragging_) move(e->globalPosition().toPoint() - grab_);
    }
    void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }

private:
    QPoint grab_;
    bool dragging_ = false;
};
}  // namespace

CDlgPanel::CDlgPanel(int variant, QWidget* parent) : QWidget(parent), variant_(variant) {}

void CDlgPanel::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    DoLayout();
}

void CDlgPanel::DoLayout() {
    // Nothing is placed until at least one host panel exists; a resize before BuildRightPane fills
    // them does nothing.
    if (!layerPanel && !devicePanel) return;
    const int cx = width(), cy = height();
    auto place = [](QWidget* w, int x, int y, int wd, int ht) {
        if (w) w->setGeometry(x, y, wd, ht);
    };
    // Here the panels are stacked: device 130 px at the bottom, layer 180 px above it, and the
    // gallery on top, leaving a 20 px gap. For a height of 800 this gives device 670..800, layer
    // 490..670 and gallery 0..470.
    if (variant_ != 0) {
        place(devicePanel, 0, cy - 130, cx, 130);
        place(layerPanel, 0, cy - 310, cx, 180);
        place(galleryPanel, 0, 0, cx, cy - 330);
    } else {
        // With variant 0 the gallery covers the whole pane, and the device and layer panels share
        // the same space. BuildRightPane hides the gallery, and TogglePane switches between it and
        // the other two.
        place(galleryPanel, 0, 0, cx, cy);
        place(devicePanel, 0, cy - 390, cx, 390);
        place(layerPanel, 0, 0, cx, cy - 390);
    }
}

// --- Frame ---------------------------------------------------------------------------------------

CMainFrame::CMainFrame(AppState& app, const std::string& programPath) : app_(app), programPath_(programPath) {
    setWindowTitle("Vorlenta");
    // Notices the host sends to this target come back through OnCanvasNotify.
    notices_ = std::make_unique<vl::QtNoticeTarget>(
        [this](UINT msg, WPARAM w, LPARAM l) { return OnCanvasNotify(msg, w, l); });
}

CMainFrame::~CMainFrame() {
    // The filter is removed first, so no application event reaches a frame that is partly
    // destroyed.
    qApp->removeEventFilter(this);
    if (inbox_) inbox_->Close();
    // Views release their canvases before the host goes.
    for (QMdiSubWindow* sub : mdi_ ? mdi_->subWindowList() : QList<QMdiSubWindow*>()) delete sub;
    activeView_ = nullptr;
    // Only a host this frame loaded itself is exited and unloaded. A host already in app_.host at
    // Create is left to its owner.
    if (ownsHost_ && app_.host) {
        app_.host->Exit();
        UnloadInterface(app_.host);
        app_.host = nullptr;
    }
}

bool CMainFrame::Create() {
    maxMode_ = LoadProfile(sections::kWindow).maxMode != 0;
    if (!app_.host) {
        // If loading fails a message is shown and Create goes on without a host; most later calls
        // check app_.host for this case.
        app_.host = LoadInterfaceAs<CSheetHostApi>("SheetHost.dll", true);
        ownsHost_ = app_.host != nullptr;
        if (app_.host)
            app_.host->Init(notices_.get(), WM_CANVAS_NOTIFY);
        else
            vl::MessageBox("加载SheetHost.dll失败!");
    } else {
        app_.host->Init(notices_.get(), WM_CANVAS_NOTIFY);
    }
    // The panels start from the saved choices, and the canvas's gap width agrees with them.
    app_.LoadToolChoices();
    RunFirstStartSetup(app_, programPath_, static_cast<int64_t>(std::time(nullptr)));
    // The style is installed only once, so a second frame reuses the one already set.
    if (!dynamic_cast<CMFCVisualManagerEx*>(QApplication::style()))
        QApplication::setStyle(new CMFCVisualManagerEx);
    // The window manager draws no frame; minimising, maximising and closing go through Minimise,
    // ToggleMaximised and CloseWindow.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    BuildRibbon();

    mdi_ = new QMdiArea(this);
    mdi_->setViewMode(QMdiArea::TabbedView);
    mdi_->setTabsClosable(true);
    mdi_->setTabsMovable(true);
    mdi_->setDocumentMode(true);
    if (auto* tabs = mdi_->findChild<QTabBar*>()) tabs->setExpanding(false);  // tabs as wide as their titles
    setCentralWidget(mdi_);
    documentMenu_ = new CDocumentMenuButton(app_, *this, mdi_);
    printer_ = std::make_unique<CViewPrinter>(app_, this);
    // Activation through the tab bar updates activeView_ as well; views the area does not know
    // give null and are ignored.
    QObject::connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (CTavloView* v = ViewOf(sub)) SetActiveView(v);
        // After the area has done its own activation (maximising here would start another).
        QTimer::singleShot(0, this, [this] { KeepDocumentsMaximised(); });
    });

    BuildToolBars();
    BuildRightPane();
    BuildToolPanels();
    // Without the status icon strip resource, Create fails before the shortcuts, texts and timer
    // are set up.
    if (!BuildStatusBar()) return false;
    BuildShortcuts();
    ApplyRibbonTexts();
    // A box of the ribbon is done with Enter: the keys go back to the drawing.
    for (auto* box : ribbon_->findChildren<CMFCRibbonRichEditCtrlEx*>())
        QObject::connect(box, &QLineEdit::returnPressed, this,
                         [this] { QTimer::singleShot(0, this, [this] { FocusActiveView(); }); });
    // The filter lets eventFilter give focus back to the drawing whenever a dialog closes.
    qApp->installEventFilter(this);

    auto* timer = new QTimer(this);
    QObject::connect(timer, &QTimer::timeout, this, [this] { UpdateCommandUi(); });
    timer->start(250);
    resize(1280, 800);
    setAcceptDrops(true);
    return true;
}

QAction* CMainFrame::AddCommand(QToolBar* bar, int id, const QIcon& icon) {
    QAction* a = bar->addAction(icon, QString());
    a->setData(id);
    a->setCheckable(true);
    // Qt flips a checkable action on each click, so its checked state is read back from the
    // command after it has run.
    QObject::connect(a, &QAction::triggered, this, [this, id, a] {
        RunCommand(id);
        a->setChecked(CommandState(id).checked);
    });
    actions_[id] = a;
    return a;
}

void CMainFrame::BuildRibbon() {
    ribbon_ = new CMFCRibbonBarEx(*this, this);
    setMenuWidget(ribbon_);
    ribbonEdits_ = std::make_unique<shell::RibbonEdits>(*ribbon_);
    int origin = 0;
    // Without a host the origin stays 0.
    if (app_.host) app_.host->StaticCommand(STATIC_CMD_GET_OBJECT_XY, &origin);
    // If the ribbon cannot be built, the icon, recent list and gap edits are left unset.
    if (!shell::BuildRibbon(*ribbon_, app_, origin)) return;
    setWindowIcon(QIcon(ribbon_->Images().application));
    // The list shown is the one of the start: a document opened or saved later enters the
    // profile's list, and so the list of the next start.
    RefillRecentList(*ribbon_, app_.recent.Paths(), recentPaths_);
    InitGapEdits(*ribbonEdits_);
}

IRibbonEdits* CMainFrame::RibbonEdits() {
    return ribbonEdits_.get();
}

void CMainFrame::ToggleMaximised() {
    maxMode_ = !maxMode_;
    ShowMainWindow();
}

// The keep-ratio button shows a closed lock (40) while the ratio is kept, an open one (45) when not.
void CMainFrame::ShowKeepRatio() {
    CMFCRibbonBaseElement* e = ribbon_ ? ribbon_->FindByID(IDC_BTN_LOCK_WH) : nullptr;
    if (!e) return;
    // Without a host the lock shows as closed. With a host but no active view it shows as open.
    const bool keep = !app_.host || (activeView_ && activeView_->Core().QueryInt(CANVAS_CMD_GET_KEEP_RATIO));
    e->SetLargeImage(keep ? 40 : 45);
}

void CMainFrame::BuildToolBars() {
    // The extra-tools bar is not docked; it lives in its own floating window, which TogglePane
    // places and shows.
    extraWindow_ = new CFloatingBarWindow(this);
    extraWindow_->setObjectName("ExtraBarWindow");
    extraBar_ = new CMFCToolBarEx(extraWindow_);
    extraBar_->setObjectName("ExtraBar");
    extraBar_->setMovable(false);
    for (int id : {IDC_BTN_EDIT_NODE, IDC_BTN_ROTATE_CLONE, IDC_BTN_VECTOR_CLOSE, IDC_BTN_VECTOR_PARALLEL_EX,
                   IDC_BTN_VECTOR_BRIDGE, IDC_BTN_TEXT_EFFECT})
        AddCommand(extraBar_, id, CommandIcon(id));
    extraWindow_->layout()->addWidget(extraBar_);

    toolBar_ = new CMFCToolBarEx(this);
    toolBar_->setObjectName("ToolBar");
    toolBar_->setIconSize(QSize(24, 24));
    toolBar_->setMovable(false);
    const int tools[] = {ID_MODE_SELECT, ID_MODE_RECT,    ID_MODE_ELLIPSE, ID_MODE_TEXT,  ID_MODE_LINE,
                         ID_MODE_BEZIER, ID_MODE_MEASURE, ID_MODE_ERASE,   ID_MODE_FILLET};
    for (int id : tools) AddCommand(toolBar_, id, CommandIcon(id));
    toolBar_->addSeparator();
    for (int id : {IDC_BTN_VECTOR_WELD, IDC_BTN_VECTOR_CLIP, IDC_BTN_VECTOR_INTERSECTION,
                   IDC_BTN_IMAGE_OUTLINE, ID_CHECK_VIEW_SHOW_GRID})
        AddCommand(toolBar_, id, CommandIcon(id));
    toolBar_->addSeparator();
    AddCommand(toolBar_, IDC_BTN_TOOLBAR_EX, CommandIcon(IDC_BTN_TOOLBAR_EX));
    addToolBar(Qt::LeftToolBarArea, toolBar_);

    colorBar_ = new CMFCToolBarEx(this);
    colorBar_->setObjectName("ColorBar");
    colorBar_->setMovable(false);
    // The four palette buttons take the consecutive ids ID_COLOR_FIRST..+3, followed by the "more"
    // button.
    for (int i = 0; i < 4; ++i) AddCommand(colorBar_, ID_COLOR_FIRST + i, ColorIcon(PaletteColor(i), false));
    AddCommand(colorBar_, ID_COLOR_MORE, ColorIcon({}, true));
    addToolBar(Qt::BottomToolBarArea, colorBar_);
}

void CMainFrame::BuildRightPane() {
    rightPane_ = new QDockWidget("Panel Right", this);
    rightPane_->setObjectName("PanelRight");
    rightPane_->setFeatures(QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetMovable);
    rightPane_->setTitleBarWidget(new CNoCaption(rightPane_));  // no caption
    dlgPanel_ = new CDlgPanel(app_.variant, rightPane_);
    rightPane_->setWidget(dlgPanel_);
    addDockWidget(Qt::RightDockWidgetArea, rightPane_);
    resizeDocks({rightPane_}, {app_.variant != 0 ? 280 : 270}, Qt::Horizontal);
    if (!app_.host) return;
    // targets is indexed by code - 1, which relies on the three create codes being 1, 2 and 3, in
    // the order layer, device, gallery.
    QWidget** targets[3] = {&dlgPanel_->layerPanel, &dlgPanel_->devicePanel, &dlgPanel_->galleryPanel};
    for (int code = STATIC_CMD_CREATE_LAYER_PANEL; code <= STATIC_CMD_CREATE_GALLERY_PANEL; ++code) {
        // The host gets dlgPanel_ as the parent handle and returns the panel it made in pWnd; a
        // null pWnd leaves that slot empty.
        SPanelCreate create{static_cast<HWND>(static_cast<QWidget*>(dlgPanel_)), nullptr, app_.variant};
        app_.host->StaticCommand(code, &create);
        QWidget* w = static_cast<QWidget*>(create.pWnd);
        // A panel the host did not parent to dlgPanel_ is moved there, so DoLayout's geometry is
        // relative to the pane.
        if (w && w->parentWidget() != dlgPanel_) w->setParent(dlgPanel_);
        if (w) w->show();
        *targets[code - 1] = w;
    }
    if (app_.variant == 0 && dlgPanel_->galleryPanel) dlgPanel_->galleryPanel->hide();
    dlgPanel_->DoLayout();
}

void CMainFrame::BuildToolPanels() {
    ToolPanelLinks links{[this] { return ActiveView(); }, [this](int id) { RunCommand(id); },
                         [this](int tool) { ShowToolPanel(tool); }};
    toolPanels_[int(PanelKind::Polygon)] = new CDlgPanelPolygon(app_, links, this);
    toolPanels_[int(PanelKind::RoundRect)] = new CDlgPanelRoundRect(app_, links, this);
    toolPanels_[int(PanelKind::Eraser)] = new CDlgPanelEraser(app_, links, this);
    toolPanels_[int(PanelKind::Line)] = new CDlgPanelLine(app_, links, this);
}

bool CMainFrame::BuildStatusBar() {
    const QPixmap strip(":/ribbon/status16.png");
    if (strip.isNull()) return false;
    statusXY_ = new CStatusPane(strip, "XY(0.00, 0.00)", "XY(00000.00, 000000.00)", this);
    statusXY_->setObjectName("StatusXY");
    statusXY_->SetIcon(kStatusXYIcon);
    statusBar()->addWidget(statusXY_);
    statusMgr_ = new QToolButton(this);
    statusMgr_->setAutoRaise(true);
    statusMgr_->setText("连接方式");
    // The button is at least as wide as "Communication" plus 12 px, whatever text it shows.
    statusMgr_->setMinimumWidth(statusMgr_->fontMetrics().horizontalAdvance("Communication") + 12);
    QObject::connect(statusMgr_, &QToolButton::clicked, this, [this] { RunCommand(ID_STATUS_CONNECT_MGR); });
    statusBar()->addPermanentWidget(statusMgr_);
    statusLink_ = new CStatusPane(strip, "断开", "Disconnect", this);
    statusLink_->setObjectName("StatusLink");
    statusLink_->SetIcon(kDisconnectedIcon);
    statusBar()->addPermanentWidget(statusLink_);
    return true;
}

void CMainFrame::BuildShortcuts() {
    for (const Accelerator& a : UniqueAccelerators()) {
        QKeySequence seq = SequenceOf(a);
        // Keys SequenceOf cannot map get no shortcut.
        if (seq.isEmpty()) continue;
        auto* sc = new QShortcut(seq, this);
        // WindowShortcut fires while any widget of the main window has focus, not only the frame
        // itself.
        sc->setContext(Qt::WindowShortcut);
        const int id = a.command;
        QObject::connect(sc, &QShortcut::activated, this, [this, id] { RunCommand(id); });
    }
}

void CMainFrame::ApplyRibbonTexts() {
    const std::string untitled = app_.Text("RIBBON", "DEFAULT_DOC_NAME", "Untitled");
    if (app_.host) app_.host->SetDefaultName(untitled);
    // Untitled documents already open take the name in the new language as well.
    for (ViewCore* v : Views()) v->RenameUntitled(untitled);
    extraBar_->setWindowTitle(Q(app_.Text("RIBBON", "IDC_BTN_TOOLBAR_EX")));
    extraWindow_->setWindowTitle(extraBar_->windowTitle());
    extraWindow_->update();
    if (ribbon_) ApplyRibbonElementTexts(*ribbon_, app_);
    for (auto& [id, action] : actions_) {
        std::string tip = GetToolbarTooltip(app_, id);
        action->setToolTip(Q(tip));
        action->setStatusTip(Q(tip));
    }
    if (app_.host)
        app_.host->StaticCommand(STATIC_CMD_SET_LANGUAGE, const_cast<SLanguage*>(app_.langs.Current()));
    // Qt's own buttons and dialogs in the same language.
    if (const SLanguage* lang = app_.langs.Current()) vl::UseQtTranslations(lang->szFolder);
    for (CToolPanel* panel : toolPanels_)
        if (panel) panel->ApplyTexts();
    RefreshConnectionTexts();
}

void CMainFrame::ShowMainWindow() {
    for (CMFCRibbonButton* b : ribbon_ ? ribbon_->TabElements() : std::vector<CMFCRibbonButton*>())
        if (b->GetID() == ID_APP_MAX) b->SetWindowIcon(maxMode_ ? 3 : 4);
    if (maxMode_) {
        // Without a window manager a maximised window keeps its size: fill the work area.
        if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
        showMaximized();
    } else {
        showNormal();
    }
    // Runs after the show call, so the front document is maximised to the window's new size.
    KeepDocumentsMaximised();
}

void CMainFrame::ShowMainWindowAndStart() {
    ShowMainWindow();
    if (!app_.host) return;
    // Maintenance is set up only on the first run; device start-up and auto-restore then run on
    // every start, in this order.
    if (app_.firstRun) app_.host->StaticCommand(STATIC_CMD_INIT_MAINTENANCE, nullptr);
    app_.host->StaticCommand(STATIC_CMD_DEVICE_STARTUP, nullptr);
    app_.host->StaticCommand(STATIC_CMD_AUTO_RESTORE, nullptr);
}

void CMainFrame::TakeHandovers(HandoverInbox* inbox) {
    inbox_ = inbox;
    if (!inbox_) return;
    // The callbacks hold a QPointer, so a hand-over delivered after the frame is gone does
    // nothing.
    QPointer<CMainFrame> self(this);
    inbox_->SetReceiver(
        [self](const Frame& f) {
            if (self) self->OnHandover(f);
        },
        [self] {
            if (self) self->RaiseForHandover();
        });
}

void CMainFrame::RaiseForHandover() {
    // The first instance comes to the front for every hand-over.
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

void CMainFrame::OnHandover(const Frame& frame) {
    RaiseForHandover();
    switch (frame.kind) {
        case COPYDATA_OPEN_FILES:
            OpenHandedOverFiles(app_, *this, SplitOpenFilesPayload(frame.payload));
            break;
        case COPYDATA_ADDIN_FOLDER: {
            auto folder = ParseAddinPayload(frame.payload);
            // A folder payload that cannot be parsed, or is empty, is ignored.
            if (!folder || folder->empty()) break;
            std::time_t t = std::time(nullptr);
            std::tm now{};
            // localtime_r fills the caller's own tm and does not share a static buffer.
            localtime_r(&t, &now);
            OpenAddinFiles(app_, *this, *folder, now);
            break;
        }
        case WM_UPGRADE_NOTICE:
            OnUpgradeNotice();
            break;
        default:
            break;
    }
}

void CMainFrame::OnUpgradeNotice() {
    const std::string file = app_.programFolder + "VorlentaUpgrade.ini";
    auto notice = ReadUpgradeNotice(file, app_.Text("DLG_UPGRADE", "MESSAGE", kUpgradeMessage));
    if (!notice) return;
    CDlgUpgrade dlg(app_, notice->message, notice->download, this);
    dlg.exec();
    // The notice file is deleted only after the dialog closes, so each notice shows once. When
    // ReadUpgradeNotice finds nothing, the file is left as it is.
    vl::DeleteFile(file);
}

LRESULT CMainFrame::OnCanvasNotify(UINT msg, WPARAM code, LPARAM lParam) {
    if (msg != WM_CANVAS_NOTIFY) return 0;
    if (code == NOTICE_CONNECTION) {
        // lParam packs two values: any tens mean connected and the units digit is the link. So 11
        // shows connected over TCP, 10 connected over USB, and 0 to 9 disconnected.
        ShowConnectionState(lParam / 10 != 0, static_cast<int>(lParam % 10));
    } else if (code == NOTICE_OPEN_FILES && lParam) {
        // The path list is copied before any file is opened.
        const auto paths = *reinterpret_cast<const std::vector<std::string>*>(lParam);
        for (const std::string& p : paths) OpenDocumentFile(p);
    } else if (code == NOTICE_RESTORE_FILES && lParam) {
        RestoreDocuments(app_, *this, *reinterpret_cast<const std::vector<SRestoredDoc>*>(lParam));
    }
    return 0;
}

void CMainFrame::ShowConnectionState(bool connected, int link) {
    connected_ = connected;
    const char* key = connected ? (link ? "CONNECT_YES_TCP" : "CONNECT_YES_USB") : "CONNECT_NO";
    statusLink_->SetIcon(connected ? kConnectedIcon : kDisconnectedIcon);
    statusLink_->SetText(Q(app_.Text("MAINFRAME", key)));
    statusLink_->SetTextColor(connected ? QColor(0x18, 0x72, 0xBE) : QColor());
}

void CMainFrame::RefreshConnectionTexts() {
    // The texts of the new language: the link kind is told again by the next notice.
    const char* key = connected_ ? "CONNECT_YES" : "CONNECT_NO";
    statusLink_->SetText(Q(app_.Text("MAINFRAME", key)));
    statusMgr_->setText(Q(app_.Text("MAINFRAME", "CONNECT_MGR")));
}

QString CMainFrame::StatusText(int id) const {
    if (id == ID_STATUS_XY) return statusXY_->Text();
    if (id == ID_STATUS_CONNECT_MGR) return statusMgr_->text();
    if (id == ID_STATUS_CONNECTION) return statusLink_->Text();
    return {};
}

int CMainFrame::StatusIcon(int id) const {
    if (id == ID_STATUS_XY) return statusXY_->Icon();
    if (id == ID_STATUS_CONNECTION) return statusLink_->Icon();
    return -1;
}

// --- Documents -----------------------------------------------------------------------------------

CTavloView* CMainFrame::ViewOf(QMdiSubWindow* sub) const {
    // dynamic_cast gives null for a sub-window that is not a CChildFrame.
    auto* child = dynamic_cast<CChildFrame*>(sub);
    return child ? child->View() : nullptr;
}

CTavloView* CMainFrame::ViewOf(ViewCore* core) const {
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (CTavloView* v = ViewOf(sub); v && &v->Core() == core) return v;
    return nullptr;
}

std::vector<ViewCore*> CMainFrame::Views() {
    std::vector<ViewCore*> out;
    // Creation order keeps the list stable, whatever tab order or activation order the user makes.
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (CTavloView* v = ViewOf(sub)) out.push_back(&v->Core());
    return out;
}

ViewCore* CMainFrame::ActiveView() {
    return activeView_ ? &activeView_->Core() : nullptr;
}

void CMainFrame::Activate(ViewCore* core) {
    if (CTavloView* v = ViewOf(core)) {
        mdi_->setActiveSubWindow(CChildFrame::Of(v));
        SetActiveView(v);
    }
}

ViewCore* CMainFrame::CreateDocument() {
    auto* view = new CTavloView(app_, this, this);
    auto* child = new CChildFrame(view);
    mdi_->addSubWindow(child);
    // The area shows the next tab in the state the closed one leaves: maximise it again.
    QObject::connect(child, &QObject::destroyed, this, [this] {
        QTimer::singleShot(0, this, [this] {
            KeepDocumentsMaximised();
            RefreshTabTitles();
        });
    });
    // The document is set up before the titles are refreshed, so its tab gets its real title at
    // once.
    view->Core().InitNewDocument();
    RefreshTabTitles();
    child->showMaximized();
    mdi_->setActiveSubWindow(child);
    SetActiveView(view);
    view->setFocus();
    return &view->Core();
}

ViewCore* CMainFrame::OpenDocumentFile(const std::string& path) {
    return shell::OpenDocumentFile(app_, *this, path);
}

ViewCore* CMainFrame::OpenStartupFiles(const std::vector<std::string>& paths) {
    return shell::OpenStartupFiles(app_, *this, paths);
}

void CMainFrame::SetActiveView(CTavloView* view) {
    // The same view again is ignored, so CANVAS_CMD_ACTIVATE runs once for each change of view.
    if (!view || activeView_ == view) return;
    activeView_ = view;
    ShowKeepRatio();
    view->Core().Exec(CANVAS_CMD_ACTIVATE);
    RefreshSelectionRect(&view->Core());
}

void CMainFrame::ViewDestroyed(CTavloView* view) {
    // The view calls this as it goes, so activeView_ never points to a deleted view.
    if (activeView_ == view) activeView_ = nullptr;
}

void CMainFrame::KeepDocumentsMaximised() {
    // The area maximises only the document in front (it restores the one it leaves).
    QMdiSubWindow* front = mdi_ ? mdi_->currentSubWindow() : nullptr;
    // Falls back to the active view's window when the area reports no current sub-window.
    if (!front && activeView_) front = CChildFrame::Of(activeView_);
    if (documentMenu_) documentMenu_->Place();
    // maximising_ returns at once from any call made while showMaximized is still running, so the
    // maximise happens once.
    if (!front || maximising_ || front->isMaximized()) return;
    maximising_ = true;
    front->showMaximized();
    maximising_ = false;
}

void CMainFrame::FocusActiveView() {
    // Focus is not taken while the frame is hidden or a modal dialog or popup is open.
    if (!activeView_ || !isVisible() || QApplication::activeModalWidget() ||
        QApplication::activePopupWidget())
        return;
    activateWindow();
    activeView_->Surface()->setFocus(Qt::OtherFocusReason);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && watched != this) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        // Deferred to the next turn of the event loop, after Qt has moved focus itself on the
        // hide, so the drawing is the one that keeps focus.
        if (dialog && dialog->isWindow()) QTimer::singleShot(0, this, [this] { FocusActiveView(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::TitleChanged(ViewCore*) {
    RefreshTabTitles();
}

void CMainFrame::RefreshTabTitles() {
    // A name that two tabs share is told apart on every tab that shows it.
    const std::vector<ViewCore*> views = Views();
    for (ViewCore* core : views) {
        CTavloView* v = ViewOf(core);
        CChildFrame* sub = v ? CChildFrame::Of(v) : nullptr;
        if (!sub) continue;
        const QString title = Q(TabTitle(views, core));
        if (sub->windowTitle() != title) sub->setWindowTitle(title);
    }
}

void CMainFrame::RefreshSelectionRect(ViewCore* view) {
    // A view without a canvas handle has no selection to read.
    if (!view || !view->Handle()) return;
    float r[4] = {0, 0, 0, 0};
    view->Exec(CANVAS_CMD_GET_SELECTED_RECT, r);
    ShowSelectionRect(r[0], r[1], r[2], r[3]);
}

void CMainFrame::ShowSelectionRect(float x, float y, float width, float height) {
    if (!ribbonEdits_) return;
    // Without a host, unit 1 and origin 0 are used; with one, unit is reset to 0 before the host
    // fills it in.
    int unit = 1, origin = 0;
    if (app_.host) {
        unit = 0;
        app_.host->StaticCommand(STATIC_CMD_GET_RULER_UNIT, &unit);
        app_.host->StaticCommand(STATIC_CMD_GET_OBJECT_XY, &origin);
    }
    shell::ShowSelectionRect(*ribbonEdits_, unit, origin, x, y, width, height);
}

void CMainFrame::ShowCursorPos(float x, float y) {
    int unit = 1;
    if (app_.host) {
        unit = 0;
        app_.host->StaticCommand(STATIC_CMD_GET_RULER_UNIT, &unit);
    }
    statusXY_->SetText(Q(CursorPosText(unit, x, y)));
}

void CMainFrame::ShowStatusText(const std::string& text) {
    constexpr int kStatusTextMs = 10000;  // long enough to read a line, gone by the next task
    statusBar()->showMessage(Q(text), kStatusTextMs);
}

// --- Commands --------------------------------------------------------------------------------------

void CMainFrame::RunCommand(int id) {
    CommandContext ctx{app_, ActiveView(), *this};
    ExecuteCommand(id, ctx);
    // Running the lock command changes the kept ratio, so the lock image is shown again at once.
    if (id == IDC_BTN_LOCK_WH) ShowKeepRatio();
}

CommandUi CMainFrame::CommandState(int id) {
    CommandContext ctx{app_, ActiveView(), *this};
    return UpdateCommand(id, ctx);
}

void CMainFrame::UpdateCommandUi() {
    for (auto& [id, action] : actions_) {
        CommandUi ui = CommandState(id);
        action->setEnabled(ui.enabled);
        action->setChecked(ui.checked);
        // A greyed button says why (on its tooltip, and in the status bar while the pointer is on
        // it, as a greyed button shows no tooltip), where the operator can do something about it.
        const std::string tip = GetToolbarTooltip(app_, id);
        std::string why;
        if (!ui.enabled) {
            CommandContext ctx{app_, ActiveView(), *this};
            why = DisabledCommandReason(id, ctx);
        }
        // For tip T and reason R the tooltip is "T\nR" and the status tip "T  R", keeping the
        // status line to one line.
        const QString toolTip = Q(why.empty() ? tip : tip + "\n" + why);
        const QString statusTip = Q(why.empty() ? tip : tip + "  " + why);
        // Setting the tips only when they change avoids change signals for every action on each
        // 250 ms tick.
        if (action->toolTip() != toolTip) action->setToolTip(toolTip);
        if (action->statusTip() != statusTip) action->setStatusTip(statusTip);
    }
    if (ribbon_) ribbon_->UpdateStates();
}

QAction* CMainFrame::ActionFor(int id) const {
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

void CMainFrame::ShowToolPanel(int tool) {
    // PanelSwitchFor lists which panels to hide and which single one, if any, to show.
    const PanelSwitch sw = PanelSwitchFor(tool);
    for (int i = 0; i < sw.hideCount; ++i) {
        QWidget* panel = toolPanels_[static_cast<int>(sw.hide[i])];
        if (panel && !panel->isHidden()) {
            PlaceToolPanel(panel);
            panel->hide();
        }
    }
    if (sw.show == PanelKind::None) return;
    QWidget* panel = toolPanels_[static_cast<int>(sw.show)];
    if (panel && panel->isHidden()) {
        PlaceToolPanel(panel);
        panel->show();
        panel->raise();
    }
}

void CMainFrame::PlaceToolPanel(QWidget* panel) {
    if (!panel || !activeView_) return;
    // The panel's top-left goes to the active view's top-left, in frame coordinates.
    panel->move(activeView_->mapTo(this, QPoint(0, 0)));
}

void CMainFrame::HideToolPanels() {
    for (QWidget* panel : toolPanels_)
        if (panel && !panel->isHidden()) {
            PlaceToolPanel(panel);
            panel->hide();
        }
}

void CMainFrame::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // Panels follow the view when the frame resizes; without an active view they stay where they
    // are.
    for (QWidget* panel : toolPanels_) PlaceToolPanel(panel);
}

void CMainFrame::InvalidateView(ViewCore* core) {
    if (CTavloView* v = ViewOf(core)) v->Invalidate(true);
}

void CMainFrame::OpenLink(const std::string& target) {
    // rfind from position 0 only tests the prefix.
    const bool mail = target.rfind("mailto:", 0) == 0;
    // Mail and web links open as URLs; anything else is taken as a local path.
    QUrl url = mail || IsWebLink(target) ? QUrl(Q(target)) : QUrl::fromLocalFile(Q(target));
    if (QDesktopServices::openUrl(url)) return;
    // Nothing on this system opens it (no mail program, no browser): the address is said instead.
    const std::string text = mail ? app_.Text("MAINFRAME", "MAIL_FAILED", "没有可用的邮件程序，请发邮件至:") +
                                        "\n" + target.substr(7)
                                  : app_.Text("MAINFRAME", "LINK_FAILED", "无法打开:") + "\n" + target;
    vl::MessageBox(text, "", vl::MB_OK | vl::MB_ICONINFORMATION);
}

void CMainFrame::ImportDialog(ViewCore& view) {
    const QString filters = Q(ImportDialogFilters(app_));
    const QStringList list = filters.split(";;");
    int index = ReadImportFilterIndex();
    // The saved index counts from 1; an index outside the list falls back to the first filter.
    QString selected = index >= 1 && index <= list.size() ? list[index - 1] : list[0];
    QString path = QFileDialog::getOpenFileName(this, QString(), QString(), filters, &selected);
    if (path.isEmpty()) return;
    // If the chosen filter is not in the list, indexOf gives -1 and 0 is stored, which the next
    // call treats as out of range.
    RememberImportFilterIndex(static_cast<int>(list.indexOf(selected)) + 1);
    OpenChosenImport(app_, *this, view, path.toStdString());
}

void CMainFrame::NewDocument() {
    CreateDocument();
}

void CMainFrame::OpenProjectDialog() {
    QString path = QFileDialog::getOpenFileName(this, QString(), QString(), Q(ProjectDialogFilter(app_)));
    if (!path.isEmpty()) OpenDocumentFile(path.toStdString());
}

void CMainFrame::OpenRecent(int index) {
    // An index outside the list built at start-up does nothing.
    if (index < 0 || static_cast<size_t>(index) >= recentPaths_.size()) return;
    const std::string path = recentPaths_[static_cast<size_t>(index)];
    OpenDocumentFile(path);
}

void CMainFrame::Minimise() {
    showMinimized();
}

void CMainFrame::CloseWindow() {
    close();
}

void CMainFrame::TogglePane(Pane pane) {
    switch (pane) {
        case Pane::ExtraTools:
            if (extraWindow_->isVisible()) {
                extraWindow_->hide();
            } else {
                // The tool panels are hidden first, so they do not overlap the bar.
                HideToolPanels();
                // Its left at the document view's left (at the tool bar's right without a view),
                // its top at the top of the button that opens it.
                QAction* own = ActionFor(IDC_BTN_TOOLBAR_EX);
                QWidget* button = own ? toolBar_->widgetForAction(own) : nullptr;
                const int top =
                    button ? button->mapToGlobal(QPoint(0, 0)).y() : toolBar_->mapToGlobal(QPoint(0, 0)).y();
                const int left = activeView_ ? activeView_->mapToGlobal(QPoint(0, 0)).x()
                                             : toolBar_->mapToGlobal(QPoint(toolBar_->width(), 0)).x();
                const QPoint at(left, top);
                extraWindow_->move(at);
                extraWindow_->show();
            }
            break;
        case Pane::Gallery:
            if (dlgPanel_->galleryPanel) {
                // The gallery and the layer and device panels take turns: showing one hides the
                // others.
                const bool show = !dlgPanel_->galleryPanel->isVisible();
                dlgPanel_->galleryPanel->setVisible(show);
                if (dlgPanel_->layerPanel) dlgPanel_->layerPanel->setVisible(!show);
                if (dlgPanel_->devicePanel) dlgPanel_->devicePanel->setVisible(!show);
            }
            break;
        case Pane::ColourBar:
            colorBar_->setVisible(!colorBar_->isVisible());
            break;
    }
}

bool CMainFrame::IsPaneShown(Pane pane) {
    switch (pane) {
        case Pane::ExtraTools:
            return extraWindow_->isVisible();
        case Pane::Gallery:
            return dlgPanel_->galleryPanel && dlgPanel_->galleryPanel->isVisible();
        case Pane::ColourBar:
            return colorBar_->isVisible();
    }
    return false;
}

void CMainFrame::ActivateNextView(bool forward) {
    if (forward)
        mdi_->activateNextSubWindow();
    else
        mdi_->activatePreviousSubWindow();
}

void CMainFrame::ApplyTexts() {
    ApplyRibbonTexts();
}

void CMainFrame::ShowWindowList() {
    CMFCWindowsManagerDialog dlg(app_, *this, this);
    dlg.exec();
}

bool CMainFrame::CloseView(ViewCore* core) {
    CTavloView* v = ViewOf(core);
    CChildFrame* sub = v ? CChildFrame::Of(v) : nullptr;
    // close() returns false when the closing is refused, and the view then stays.
    if (!sub || !sub->close()) return false;
    // Gone now, not at the next turn of the event loop: lists made right after leave it out.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    delete sub;
    return true;
}

QMenu* CMainFrame::BuildHelpMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    const std::pair<int, const char*> items[] = {{IDC_HELP_DOC, "IDC_HELP_DOC"},
                                                 {IDC_HELP_ONLINE, "IDC_HELP_ONLINE"},
                                                 {IDC_HELP_CONTRACT, "IDC_HELP_CONTRACT"},
                                                 {IDC_HELP_ABOUT, "IDC_HELP_ABOUT"}};
    for (const auto& [id, key] : items) {
        QAction* a = menu->addAction(Q(app_.Text("RIBBON", key)));
        a->setData(id);
        // The id is captured as a copy, not as the structured binding itself.
        QObject::connect(a, &QAction::triggered, this, [this, id = id] { RunCommand(id); });
    }
    return menu;
}

void CMainFrame::ShowHelpMenu() {
    // No element carries the menu: it opens at the cursor, its right edge there.
    QMenu* menu = BuildHelpMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu deletes itself when it closes, so each call builds a new one.
    menu->popup(QCursor::pos() - QPoint(menu->sizeHint().width(), 0));
}

void CMainFrame::PrintSetup() {
    printer_->PrintSetup();
}

void CMainFrame::PrintDirect(ViewCore& core) {
    if (CTavloView* v = ViewOf(&core)) printer_->PrintDirect(v->Surface());
}

void CMainFrame::PrintPreview(ViewCore& core) {
    if (CTavloView* v = ViewOf(&core)) printer_->StartPreview(v->Surface());
}

bool CMainFrame::IsPreviewShown() {
    return printer_ && printer_->PreviewShown();
}

void CMainFrame::PostPreviewCommand(int id) {
    // The preview command runs after the current call has returned, not inside it.
    QTimer::singleShot(0, this, [this, id] {
        if (id == AFX_ID_PREVIEW_PRINT)
            printer_->PreviewPrint();
        else if (id == AFX_ID_PREVIEW_CLOSE)
            printer_->ClosePreview();
    });
}

void CMainFrame::ChooseMoreColour(ViewCore& view) {
    QAction* more = ActionFor(ID_COLOR_MORE);
    QWidget* button = more ? colorBar_->widgetForAction(more) : nullptr;
    // Without the button, the dialog is anchored at a 1 x 1 rectangle at the frame's bottom-left.
    const QRect anchor = button ? QRect(button->mapToGlobal(QPoint(0, 0)), button->size())
                                : QRect(mapToGlobal(QPoint(0, height())), QSize(1, 1));
    CDlgColorMore popup(app_.colorIndex, anchor, this);
    if (popup.exec() == QDialog::Accepted) {
        int index = popup.Selection();
        // The choice is kept in app_.colorIndex and applied to the view as its layer.
        app_.colorIndex = index;
        view.Exec(CANVAS_CMD_SET_LAYER, &index);
    }
}

void CMainFrame::ShowShortcutKeys() {
    CDlgSKey dlg(app_, this);
    dlg.exec();
}

void CMainFrame::ShowContactDialog() {
    CDlgContrastme dlg(app_, this);
    dlg.exec();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* e) {
    // Only URL drags are accepted; dropEvent then opens the local files among them and skips the
    // rest.
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* e) {
    OpenDroppedFiles(e->mimeData()->urls());
    e->acceptProposedAction();
}

void CMainFrame::OpenDroppedFiles(const QList<QUrl>& urls) {
    for (const QUrl& url : urls)
        if (url.isLocalFile()) OpenDocumentFile(url.toLocalFile().toStdString());
}

void CMainFrame::closeEvent(QCloseEvent* e) {
    // If the user cancels closing any document, the window stays open.
    if (!ConfirmCloseAll(*this)) {
        e->ignore();
        return;
    }
    SaveProfile(sections::kWindow, {.maxMode = maxMode_ ? 1 : 0});
    // Later starts wait for the lock to go and then run the suite themselves.
    if (inbox_) inbox_->Close();
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        // Delete-on-close is turned off so Qt does not delete the window a second time; the views
        // go now, before the host.
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        delete sub;
    }
    activeView_ = nullptr;
    e->accept();
}

}  // namespace shell

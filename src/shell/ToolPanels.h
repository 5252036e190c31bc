// The four small option panels of the drawing tools, children of the main frame shown over the
// active view: the polygon's side count, the corner rounding radius, the eraser's mode (erase a
// segment or cut a gap) with the gap width, and the line tool's mode (draw or connect). Each sends
// its value to the active canvas (or, for the gap width, process-wide) and keeps it in the
// application's profile between runs.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class CFrameEdit;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace shell {

struct AppState;
class ViewCore;

// What a panel reaches of the main frame.
struct ToolPanelLinks {
    std::function<ViewCore*()> activeView;   // null without an active view
    std::function<void(int)> runCommand;     // a command id, as from the tool bar
    std::function<void(int)> showToolPanel;  // a tool (ETOOL_TYPE)
};

enum class PanelKind { Polygon = 0, RoundRect = 1, Eraser = 2, Line = 3, None = 4 };
constexpr int kPanelCount = 4;

// Which panels a tool hides (in this order) and which one it shows.
struct PanelSwitch {
    PanelKind hide[4];
    int hideCount;
    PanelKind show;
};
PanelSwitch PanelSwitchFor(int tool);

// Dialog units of the panels' 8-point dialog font in pixels.
int DuX(int du);
int DuY(int du);

class CToolPanel : public QWidget {
public:
    // section: the panel's section of Main.ini (texts and title).
    CToolPanel(AppState& app, ToolPanelLinks links, const char* section, int widthDu, int heightDu,
               int titleWidthDu, QWidget* parent);
    // The texts of the current language.
    virtual void ApplyTexts();
    QRect TitleRect() const { return title_; }

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // An edit that applies its value when it loses the focus (and, with onEnter, on Enter).
    void WatchEdit(QLineEdit* edit, bool onEnter);
    virtual void ApplyEdit(QLineEdit*) {}
    // Widens the panel (never below its first width) so that its controls end before the right
    // border: a text longer in one language than the other grows the panel instead of being cut.
    void FitWidth(int controlsRight);
    QString Text(const char* key) const;
    ViewCore* View() const { return links_.activeView ? links_.activeView() : nullptr; }

    AppState& app_;
    ToolPanelLinks links_;
    const char* section_;
    QRect title_;
    int baseWidth_;
};

class CDlgPanelPolygon : public CToolPanel {
public:
    CDlgPanelPolygon(AppState& app, ToolPanelLinks links, QWidget* parent);
    void ApplyTexts() override;
    // Takes the edit's count when it is 3..1000 (profile, then the active canvas); otherwise the
    // edit shows the previous count again.
    void Apply();
    unsigned Sides() const { return sides_; }
    CFrameEdit* Edit() const { return edit_; }

protected:
    void showEvent(QShowEvent*) override;
    void ApplyEdit(QLineEdit*) override { Apply(); }

private:
    unsigned sides_;
    QLabel* label_;
    CFrameEdit* edit_;
};

class CDlgPanelRoundRect : public CToolPanel {
public:
    CDlgPanelRoundRect(AppState& app, ToolPanelLinks links, QWidget* parent);
    void ApplyTexts() override;
    // With an active view: takes the edit's radius when it is 0.1..1000 mm (profile, canvas);
    // otherwise the edit shows the previous radius again. Without one the entry is ignored.
    void Apply();
    double Radius() const { return radius_; }
    CFrameEdit* Edit() const { return edit_; }

protected:
    void showEvent(QShowEvent*) override;
    void ApplyEdit(QLineEdit*) override { Apply(); }

private:
    double radius_;
    QLabel* label_;
    CFrameEdit* edit_;
};

class CDlgPanelEraser : public CToolPanel {
public:
    CDlgPanelEraser(AppState& app, ToolPanelLinks links, QWidget* parent);
    ~CDlgPanelEraser() override;
    void ApplyTexts() override;
    // Mode 0 erases segments, 1 cuts gaps; the eraser command of the active view then runs.
    void SetMode(int mode);
    // Takes the edit's width when it is 0.01..10 mm and sends it; otherwise restores the edit.
    void ApplyWidth();
    int Mode() const { return mode_; }
    double Width() const { return width_; }
    QRadioButton* Radio(int i) const { return radio_[i]; }
    QLineEdit* Edit() const { return edit_; }

protected:
    void ApplyEdit(QLineEdit*) override { ApplyWidth(); }

private:
    int mode_;
    double width_;
    QRadioButton* radio_[2];
    QLineEdit* edit_;
    QLabel* mm_;
};

class CDlgPanelLine : public CToolPanel {
public:
    CDlgPanelLine(AppState& app, ToolPanelLinks links, QWidget* parent);
    ~CDlgPanelLine() override;
    void ApplyTexts() override;
    // Mode 0 draws lines, 1 connects them; with an active view the tool changes at once.
    void SetMode(int mode);
    int Mode() const { return mode_; }
    QRadioButton* Radio(int i) const { return radio_[i]; }

private:
    int mode_;
    QRadioButton* radio_[2];
};

}  // namespace shell

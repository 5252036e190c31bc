// The main window's ribbon, which is also its caption: the tab row with the application button
// (a static logo and title), the one nameless category tab that moves the window and the window
// buttons; below it the category with its panels of buttons, drop-down buttons, numeric boxes,
// labels, separators and the origin palette. Elements send their command ids to the owner and
// take their enable and check states from it.
#pragma once

#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "shell/core/CommandTable.h"

namespace shell {

class CMFCRibbonBarEx;
class CMFCRibbonCategoryEx;
class CMFCRibbonPanelEx;

// What the ribbon needs of the main frame.
class IRibbonOwner {
public:
    virtual void RunCommand(int id) = 0;
    virtual CommandUi CommandState(int id) = 0;
    virtual bool IsMaximised() const = 0;
    // Maximises or restores the window (the caption's double click).
    virtual void ToggleMaximised() = 0;

protected:
    ~IRibbonOwner() = default;
};

// The image strips of the ribbon.
struct RibbonImages {
    QPixmap large;    // 32 x 32 each
    QPixmap small;    // 16 x 16 each
    QPixmap window;   // 16 x 16 each: the window buttons
    QPixmap palette;  // 32 wide each: the origin palette
    // 16 x 16 in 16 colours: the application button's own image, which the main window shows
    // as its icon (the button itself draws the logo file).
    QPixmap application;
    static QPixmap Cut(const QPixmap& strip, int index, int width, int height);
};

// Any element: an id, texts, images and, for drop-down buttons and menu popups, its list.
class CMFCRibbonBaseElement : public QWidget {
public:
    CMFCRibbonBaseElement(CMFCRibbonBarEx* bar, int id, const QString& text, int small = -1, int large = -1);
    int GetID() const { return id_; }
    QString GetText() const { return text_; }
    void SetText(const QString& text);
    QString GetToolTipText() const { return tooltip_; }
    void SetToolTipText(const QString& tip);
    QString GetDescription() const { return description_; }
    void SetDescription(const QString& text) { description_ = text; }
    int SmallImage() const { return small_; }
    int LargeImage() const { return large_; }
    void SetLargeImage(int index);
    // Columns of the panel layout: a large element takes a whole column.
    virtual bool IsLarge() const { return false; }
    // A large element that a narrow panel may show small (its image shrunk beside its text),
    // three a column.
    virtual bool CanBeIntermediate() const { return false; }
    void SetIntermediate(bool on);
    bool IsIntermediate() const { return intermediate_; }
    virtual bool IsSeparator() const { return false; }
    // The element's size in the panel for the given row height.
    virtual QSize RegularSize(int rowHeight) const;

    // The drop-down list (sub-buttons, popups with their own lists, separators).
    CMFCRibbonBaseElement* AddSubItem(std::unique_ptr<CMFCRibbonBaseElement> item);
    const std::vector<std::unique_ptr<CMFCRibbonBaseElement>>& SubItems() const { return subItems_; }
    void RemoveAllSubItems() { subItems_.clear(); }
    bool IsDropDown() const { return dropDown_; }
    void SetDropDown(bool on) { dropDown_ = on; }
    // Enable and check states (from the owner).
    bool IsChecked() const { return checked_; }
    void SetChecked(bool on);

protected:
    CMFCRibbonBarEx* bar_;
    int id_;
    QString text_, tooltip_, description_;
    int small_, large_;
    bool dropDown_ = false;
    bool checked_ = false;
    bool intermediate_ = false;
    std::vector<std::unique_ptr<CMFCRibbonBaseElement>> subItems_;
};

// A button: large (image above the text), small (image beside it) or a window button of the tab row.
class CMFCRibbonButton : public CMFCRibbonBaseElement {
public:
    enum class Look { Large, Small, Window };
    CMFCRibbonButton(CMFCRibbonBarEx* bar, int id, const QString& text, int small, int large,
                     Look look = Look::Large);
    bool IsLarge() const override { return look_ == Look::Large && !intermediate_; }
    bool CanBeIntermediate() const override { return look_ == Look::Large; }
    QSize RegularSize(int rowHeight) const override;
    // The open drop-down menu (null when closed).
    QMenu* OpenMenu() const { return menu_; }
    // A click as the user makes it: a drop-down opens its list, other buttons send their id.
    void Click();
    void SetWindowIcon(int index);
    int WindowIcon() const { return windowIcon_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    virtual void DropDown();
    void changeEvent(QEvent*) override;
    // The button's list closed. An open list takes every pointer move and a disabled button
    // hears none: after either the pointer may have left unnoticed, so the highlight follows
    // where the pointer is now.
    void ListClosed();
    void FollowPointer();

    Look look_;
    bool hot_ = false, pressed_ = false;
    bool listShown_ = false;  // the drop-down menu is open
    int windowIcon_ = -1;
    QPointer<QMenu> menu_;
};

class CMFCRibbonLabel : public CMFCRibbonBaseElement {
public:
    CMFCRibbonLabel(CMFCRibbonBarEx* bar, const QString& text);
    QSize RegularSize(int rowHeight) const override;

protected:
    void paintEvent(QPaintEvent*) override;
};

class CMFCRibbonSeparator : public CMFCRibbonBaseElement {
public:
    explicit CMFCRibbonSeparator(CMFCRibbonBarEx* bar);
    bool IsSeparator() const override { return true; }
    QSize RegularSize(int rowHeight) const override;

protected:
    void paintEvent(QPaintEvent*) override;
};

// The origin palette in button mode: a large button that drops the nine items, three a row.
class CMFCRibbonGallery : public CMFCRibbonButton {
public:
    CMFCRibbonGallery(CMFCRibbonBarEx* bar, int id, const QString& text, int large, int itemCount);
    int GetSelectedItem() const { return selected_; }
    void SelectItem(int index) { selected_ = index; }
    // The user picks item index: selected, the popup closes and the id is sent.
    void ChooseItem(int index);
    QWidget* Popup() const { return popup_; }

protected:
    void DropDown() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int selected_ = 0;
    int count_;
    QPointer<QFrame> popup_;
    const QObject* popupObject_ = nullptr;  // the popup last opened, as its event filter sees it
};

class CMFCRibbonEditEx;

// The edit window inside a box.
class CMFCRibbonRichEditCtrlEx : public QLineEdit {
public:
    CMFCRibbonRichEditCtrlEx(CMFCRibbonEditEx* element, QWidget* parent);

protected:
    void focusOutEvent(QFocusEvent*) override;

private:
    CMFCRibbonEditEx* element_;
};

// A numeric box: the framed box at the element's right end with the unit text in its last 18
// pixels. Once the user has typed into it, Enter and every loss of the focus send the id, until
// the program shows a new text in it.
class CMFCRibbonEditEx : public CMFCRibbonBaseElement {
public:
    CMFCRibbonEditEx(CMFCRibbonBarEx* bar, int id, int boxWidth, int small, const QString& text,
                     const QString& unit, int inset);
    QSize RegularSize(int rowHeight) const override;
    QString GetEditText() const;
    // Shows a text; the box sends nothing until the user types again.
    void SetEditText(const QString& text);
    // Typed into since the program last showed a text.
    bool IsNotifying() const { return notify_; }
    QString Unit() const { return unit_; }
    void SetUnit(const QString& unit);
    int Inset() const { return inset_; }
    CMFCRibbonRichEditCtrlEx* Edit() const { return edit_; }
    // The box's window rectangle for the element's current size.
    QRect EditRect() const;
    // Sends the id when the box was typed into (the flag stays set).
    void Commit();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    int boxWidth_, inset_;
    QString unit_;
    bool notify_ = false;
    CMFCRibbonRichEditCtrlEx* edit_;
};

// A panel: elements in columns, no caption row. Its width variants, widest first: the full
// layout, the intermediate one (large elements shown small, three a column) and the collapsed
// one (a button that drops the panel down), each kept only when narrower than the one before.
class CMFCRibbonPanelEx : public QWidget {
public:
    CMFCRibbonPanelEx(CMFCRibbonBarEx* bar, const QString& name, QWidget* parent);
    CMFCRibbonBaseElement* Add(std::unique_ptr<CMFCRibbonBaseElement> element);
    const std::vector<CMFCRibbonBaseElement*>& Elements() const { return elements_; }
    QString Name() const { return name_; }
    void SetCenterColumnVert(bool on) { centreColumns_ = on; }
    // The largest of three rows, the collapsed button and every element.
    int MeasurePanelHeight(int rowHeight) const;
    // The width variants for a panel of the given height.
    void RecalcWidths(int height);
    int WidthCount() const { return static_cast<int>(variants_.size()); }
    int WidthIndex() const { return widthIndex_; }
    // Shows the panel in a variant (clamped to the variants there are).
    void SetWidthIndex(int index);
    int CurrentWidth() const;
    int MinWidth() const;
    bool IsCollapsed() const { return collapsed_; }
    // Lays the elements out in a panel of the given height.
    void Reposition(int height);
    CMFCRibbonButton* DefaultButton() const { return defaultButton_; }
    // Shows the collapsed panel's elements in a popup under the default button.
    void ShowPopup();
    QWidget* Content() const { return content_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    enum class Mode { Full, Intermediate, Collapsed };
    struct Variant {
        int width;
        Mode mode;
    };
    void ApplyMode(Mode mode);
    int CollapsedWidth() const;
    int LayoutColumns(int height, bool place);
    CMFCRibbonBarEx* bar_;
    QString name_;
    bool centreColumns_ = false;
    bool collapsed_ = false;
    QWidget* content_;
    CMFCRibbonButton* defaultButton_ = nullptr;
    QPointer<QFrame> popup_;
    std::vector<CMFCRibbonBaseElement*> elements_;
    std::vector<Variant> variants_;
    int widthIndex_ = 0;
};

class CMFCRibbonCategoryEx : public QWidget {
public:
    CMFCRibbonCategoryEx(CMFCRibbonBarEx* bar, const QString& name);
    CMFCRibbonPanelEx* AddPanelEx(const QString& name);
    const std::vector<CMFCRibbonPanelEx*>& Panels() const { return panels_; }
    QString Name() const { return name_; }
    // The tallest panel plus the 3 pixels above the panels.
    int CalcCategoryHeight() const;
    // Fits the panels into the width: while they do not fit, the panel with the most narrower
    // variants left (the last one on a tie) steps to its next; when even all collapsed would
    // not fit, all are collapsed. Panels that end up within 8 pixels of an edge are hidden.
    void RecalcLayout();
    int AvailableWidth() const { return available_; }
    // The sum of the panels' narrowest variants with the gaps between them.
    int MinWidth() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    CMFCRibbonBarEx* bar_;
    QString name_;
    std::vector<CMFCRibbonPanelEx*> panels_;
    int available_ = 0;
};

// The caption-and-ribbon bar.
class CMFCRibbonBarEx : public QWidget {
public:
    CMFCRibbonBarEx(IRibbonOwner& owner, QWidget* parent = nullptr);
    IRibbonOwner& Owner() const { return owner_; }
    RibbonImages& Images() { return images_; }

    // The application button: a static logo and title when inactive.
    void SetApplicationButton(const QString& text, const QString& logoPath, QSize size);
    QString ApplicationText() const { return appText_; }
    QRect ApplicationButtonRect() const;
    CMFCRibbonCategoryEx* AddCategoryEx(const QString& name);
    CMFCRibbonCategoryEx* Category() const { return category_; }
    CMFCRibbonButton* AddToTabs(std::unique_ptr<CMFCRibbonButton> button);
    const std::vector<CMFCRibbonButton*>& TabElements() const { return tabElements_; }
    // The element with the id: panels, their lists and the tab row; the first found.
    CMFCRibbonBaseElement* FindByID(int id) const;
    // The category's tab rectangle (28 pixels wide for its empty name).
    QRect TabRect() const;
    int TabRowHeight() const;
    // How much the tab was squeezed to fit the tab row, in per cent (0 when it fits).
    int TabTruncation() const;
    // A row of a panel: the text height or the small image height, whichever is larger.
    int RowHeight() const;
    // The element under a point: the tab-row buttons, then the tab. Null for anything else.
    QWidget* HitTestEx(QPoint p) const;
    bool IsDragging() const { return dragging_; }
    void SetBackgroundImage(const QString& path) { backgroundPath_ = path; }
    // Enable and check states of every element from the owner.
    void UpdateStates();
    void ForceRecalcLayout();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    IRibbonOwner& owner_;
    RibbonImages images_;
    QString appText_, logoPath_, backgroundPath_;
    QSize appSize_;
    CMFCRibbonCategoryEx* category_ = nullptr;
    std::vector<CMFCRibbonButton*> tabElements_;
    bool dragging_ = false;
    QPoint dragPoint_;
};

// A menu of an element's list: texts, small images, tooltips and states from the owner.
QMenu* BuildElementMenu(CMFCRibbonBarEx& bar, const CMFCRibbonBaseElement& element, QWidget* parent);

}  // namespace shell

// CDlgGallery: the gallery pane. A drop-down of galleries, the designs of the chosen one as
// thumbnails, a context menu to delete or rename a design, and dragging a design onto the canvas
// through the owner the canvas gave.
#pragma once

#include <QDialog>
#include <QWidget>
#include <string>
#include <vector>

#include "content/gallery/core/GalleryModel.h"

class CGalleryOwner;
class CPngButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;

namespace gallery {

class CListCtrlThumb;

// CDlgOne: one line of text (at most 32 characters). OK closes only for a name that is not empty
// and is a plain file name; otherwise it says so and stays open.
class CDlgOne : public QDialog {
public:
    CDlgOne(const QString& text, QWidget* parent = nullptr);
    QString Text() const;
    QLineEdit* Edit() const { return edit_; }
    void accept() override;

private:
    QLineEdit* edit_;
};

class CDlgGallery : public QWidget {
public:
    CDlgGallery(CGalleryOwner* owner, QWidget* parent);

    // Texts of the current language file, then LoadGalleries.
    void ApplyTexts();
    void LoadGalleries();
    // The designs of the selected gallery, thumbnails made where missing or stale.
    void LoadItems();
    // True when the selected gallery is the custom one (folder "Custom").
    bool ShowsCustomGallery() const;

    // The context menu's two commands on the first selected item.
    void DeleteItem();
    void RenameItem();
    // The context menu for the selected item (null when none is selected); the caller runs it.
    QMenu* MakeContextMenu();

    // Dragging: the list's begin-drag for item index, then moves and the release (screen points).
    void BeginItemDrag(int index);
    void DragMoveTo(const QPoint& screen);
    void DragRelease(const QPoint& screen);
    int DragIndex() const { return dragIndex_; }

    QComboBox* Galleries() const { return combo_; }
    CListCtrlThumb* List() const { return list_; }
    const std::vector<std::string>& Paths() const { return paths_; }
    const std::vector<SGalleryEntry>& Entries() const { return entries_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateButtons();
    bool InsideCanvas(const QPoint& screen) const;

    CGalleryOwner* owner_;
    QLabel* static_ = nullptr;
    QComboBox* combo_ = nullptr;
    CListCtrlThumb* list_ = nullptr;
    CPngButton* importButton_ = nullptr;
    CPngButton* deleteButton_ = nullptr;
    std::vector<SGalleryEntry> entries_;
    std::vector<std::string> paths_;
    int dragIndex_ = -1;
    int pressIndex_ = -1;
    QPoint pressPos_;
};

}  // namespace gallery

/*
 * A pane that lists the galleries read from the gallery ini file in a combo box and shows the
 * chosen gallery's designs as thumbnails. entries_ follows the combo items one for one, and paths_
 * follows the list rows one for one. LoadItems rebuilds both the list and paths_ whenever the
 * gallery changes, a design is deleted or a design is renamed. The viewport's event filter, the
 * grabbed mouse and the owner together run a drag: BeginDrag, then DragMove while the pointer is
 * inside the canvas, then Drop or CancelDrag. ApplyTexts sets the texts and then loads everything.
 */
#include "content/gallery/qt/DlgGallery.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "common/LangText.h"
#include "common/Utils.h"
#include "common/qt/DialogText.h"
#include "common/qt/PngButton.h"
#include "content/gallery/qt/ListCtrlThumb.h"
#include "interfaces/GalleryApi.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

namespace gallery {

namespace {
constexpr const char* kSection = "DLG_GALLERY";
// The values go into the menu actions' data and are compared after the menu closes. A dismissed
// menu reads as 0, so neither value may be 0. kDeleteCommand equals the delete button's control
// id.
constexpr int kRenameCommand = 32781, kDeleteCommand = 6071;

// QString::fromStdString reads the bytes as UTF-8.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
}  // namespace

// ---- one-line name dialog ----------------------------------------------------------------------

CDlgOne::CDlgOne(const QString& text, QWidget* parent) : QDialog(parent) {
    const std::string& file = GetLangFile();
    edit_ = new QLineEdit(text, this);
    SetControlId(edit_, 2047);
    edit_->setMaxLength(32);
    auto* ok = new CPngButton(this);
    auto* cancel = new CPngButton(this);
    // The ids 1 and 2 match the ones passed to SetOkCancelTextFromIni at the end of the
    // constructor.
    SetControlId(ok, 1);
    SetControlId(cancel, 2);
    // A pointer to the virtual QDialog::accept still dispatches virtually, so OK reaches
    // CDlgOne::accept and its checks.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* column = new QVBoxLayout(this);
    column->addWidget(edit_);
    column->addLayout(buttons);
    SetWindowTitleFromIni(this, file, "DLG_ONE");
    SetOkCancelTextFromIni(this, 1, file);
    SetOkCancelTextFromIni(this, 2, file);
}

QString CDlgOne::Text() const {
    return edit_->text();
}

void CDlgOne::accept() {
    const std::string name = edit_->text().toStdString();
    // An empty name returns without a message, and the dialog stays open.
    if (name.empty()) return;
    // Separators, "..", control characters: the name would leave the gallery or break the file.
    if (!vl::IsSafeFileName(name)) {
        vl::MessageBox(LangText(kSection, "MSG_BAD_NAME", "文件名无效!") + "\r\n" + name);
        return;
    }
    QDialog::accept();
}

// ---- the pane ----------------------------------------------------------------------------------

CDlgGallery::CDlgGallery(CGalleryOwner* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    static_ = new QLabel(this);
    SetControlId(static_, 6044);
    combo_ = new QComboBox(this);
    SetControlId(combo_, 6068);
    QFont font("Times New Roman");
    font.setPixelSize(18);
    combo_->setFont(font);
    list_ = new CListCtrlThumb(this);
    SetControlId(list_, 6000);
    // InitThumbs sets the cell and icon size before any thumbnail is added. The grid is larger
    // than the cell to leave room for the title.
    list_->InitThumbs();
    list_->setGridSize(QSize(84, 112));
    list_->setToolTipDuration(0);
    // Mouse events of a list go to its viewport, so the drag detection in eventFilter watches the
    // viewport rather than the list.
    list_->viewport()->installEventFilter(this);
    // With CustomContextMenu the list emits a position in viewport coordinates, which is why the
    // lambda maps it from the viewport.
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    importButton_ = new CPngButton(this);
    deleteButton_ = new CPngButton(this);
    SetControlId(importButton_, 6070);
    SetControlId(deleteButton_, 6071);
    importButton_->hide();
    deleteButton_->hide();

    // LoadGalleries blocks this signal while it refills the combo, so one refill loads the items
    // once.
    connect(combo_, &QComboBox::currentIndexChanged, this, [this](int) { LoadItems(); });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = MakeContextMenu();
        if (!menu) return;
        QAction* chosen = menu->exec(list_->viewport()->mapToGlobal(at));
        const int command = chosen ? chosen->data().toInt() : 0;
        // The menu is deleted before the command runs, because both commands rebuild the list.
        delete menu;
        if (command == kDeleteCommand) DeleteItem();
        if (command == kRenameCommand) RenameItem();
    });
}

void CDlgGallery::ApplyTexts() {
    const std::string& file = GetLangFile();
    // The numeric ids are the ones given to SetControlId in the constructor.
    SetDlgItemTextFromIni(this, file, kSection, 6044, "IDC_STATIC_GALLERY", "");
    SetDlgItemTextFromIni(this, file, kSection, 6070, "IDC_BTN_IMPORT_FILE", "");
    SetDlgItemTextFromIni(this, file, kSection, 6071, "IDC_BTN_DELETE_FILE", "");
    LoadGalleries();
}

void CDlgGallery::LoadGalleries() {
    // Without the blocker, clear, addItem and setCurrentIndex would each fire currentIndexChanged
    // and reload the items. The blocker keeps the explicit LoadItems at the end as the only load.
    const QSignalBlocker block(combo_);
    entries_.clear();
    combo_->clear();
    const std::string folder = GetModuleFolder();
    // One combo item is added per entry, in order, so a combo index is also an index into
    // entries_.
    entries_ = ReadGalleries(folder + "Gallery/Gallery.ini", folder, LangKey(GetLanguage()));
    for (const SGalleryEntry& e : entries_) combo_->addItem(Q(e.name));
    if (combo_->count() > 0) combo_->setCurrentIndex(0);
    LoadItems();
}

// A design enters paths_ only when its thumbnail was added. Take designs A, B and C where B's
// thumbnail fails to load: the list gets rows 0 and 1 for A and C, and paths_ is {A, C}. Row i
// therefore always matches paths_[i].
void CDlgGallery::LoadItems() {
    paths_.clear();
    list_->clear();
    list_->ClearThumbs();
    const int chosen = combo_->currentIndex();
    // An empty combo gives index -1, which leaves the list empty and only updates the buttons.
    if (chosen >= 0 && chosen < static_cast<int>(entries_.size())) {
        for (const std::string& design : ListDesigns(entries_[chosen].path)) {
            const std::string thumb = ThumbnailOf(design);
            // Without an owner nothing is regenerated. A stale thumbnail is then used as it is,
            // and one that is missing fails AddThumb.
            if (ThumbnailIsStale(design) && owner_)
                owner_->MakeThumbnail(design.c_str(), thumb.c_str(), kThumbSize, kThumbSize,
                                      kThumbBackground);
            if (list_->AddThumb(Q(thumb), Q(ItemTitle(design)))) paths_.push_back(design);
        }
    }
    UpdateButtons();
}

bool CDlgGallery::ShowsCustomGallery() const {
    const int chosen = combo_->currentIndex();
    return chosen >= 0 && chosen < static_cast<int>(entries_.size()) &&
           entries_[chosen].folder == kCustomFolder;
}

QMenu* CDlgGallery::MakeContextMenu() {
    // The menu is parented to the pane, but the caller deletes it after running it.
    if (list_->selectedItems().isEmpty()) return nullptr;
    auto* menu = new QMenu(this);
    menu->addAction(Q(LangText(kSection, "IDC_BTN_DELETE_FILE")))->setData(kDeleteCommand);
    menu->addAction(Q(LangText(kSection, "IDC_BTN_RENAME")))->setData(kRenameCommand);
    return menu;
}

void CDlgGallery::DeleteItem() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) return;
    // With single selection the first selected item is the only one. The bounds check guards
    // against a row that has no entry in paths_.
    const int row = list_->row(selected.first());
    if (row < 0 || row >= static_cast<int>(paths_.size())) return;
    const std::string path = paths_[row];
    const int answer =
        vl::MessageBox(LangText(kSection, "MSG_DELETE", "是否删除?") + "\r\n" + DesignTitle(path),
                       LangText(kSection, "MSG_CAPTION", "提示"), vl::MB_YESNO);
    // Only IDNO stops the deletion; any other answer deletes.
    if (answer == vl::IDNO) return;
    DeleteDesign(path);
    LoadItems();
}

void CDlgGallery::RenameItem() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) return;
    const int row = list_->row(selected.first());
    if (row < 0 || row >= static_cast<int>(paths_.size())) return;
    const std::string path = paths_[row];
    CDlgOne one(Q(DesignTitle(path)), this);
    // The dialog starts with the design's title, and its accept refuses empty names and names that
    // are not plain file names.
    if (DoModalInModule(&one) != QDialog::Accepted) return;
    const SRenameResult r = RenameDesign(path, one.Text().toStdString());
    switch (r.result) {
        case ERename::Done:
            LoadItems();
            return;
        case ERename::Exists:
            vl::MessageBox(LangText(kSection, "MSG_EXISTS", "操作失败,文件已存在!") + "\r\n" + r.newPath);
            return;
        case ERename::Failed:
            vl::MessageBox(LangText(kSection, "MSG_RENAME_FAILED", "操作失败,复制文件失败!") + "\r\n" +
                           r.newPath);
            return;
        case ERename::BadName:
            return;  // CDlgOne does not close for such a name
    }
}

void CDlgGallery::BeginItemDrag(int index) {
    // The drag starts only if the owner accepts the path.
    if (!owner_ || index < 0 || index >= static_cast<int>(paths_.size())) return;
    if (!owner_->BeginDrag(paths_[index].c_str())) return;
    dragIndex_ = index;
    // Grabbing the mouse sends the following moves and the release to this widget's own handlers,
    // even when the pointer is over the canvas.
    grabMouse();
}

bool CDlgGallery::InsideCanvas(const QPoint& screen) const {
    if (!owner_) return false;
    const RECT r = owner_->GetCanvasRect();
    // The rectangle is half-open. With left 100 and right 300, x 299 is inside and x 300 is not.
    return screen.x() >= r.left && screen.x() < r.right && screen.y() >= r.top && screen.y() < r.bottom;
}

void CDlgGallery::DragMoveTo(const QPoint& screen) {
    if (dragIndex_ < 0) return;
    setCursor(Qt::PointingHandCursor);
    // The cursor is set on every move, but the owner hears only about points inside the canvas.
    if (InsideCanvas(screen)) owner_->DragMove(screen.x(), screen.y());
}

void CDlgGallery::DragRelease(const QPoint& screen) {
    if (dragIndex_ < 0) return;
    // The grab is released first. dragIndex_ is reset last, so a drop made outside the canvas
    // still ends with CancelDrag.
    releaseMouse();
    unsetCursor();
    if (InsideCanvas(screen))
        owner_->Drop();
    else
        owner_->CancelDrag();
    dragIndex_ = -1;
}

void CDlgGallery::mouseMoveEvent(QMouseEvent* event) {
    // Global positions are used because the canvas rectangle is compared in screen coordinates.
    if (dragIndex_ >= 0) DragMoveTo(event->globalPosition().toPoint());
    QWidget::mouseMoveEvent(event);
}

void CDlgGallery::mouseReleaseEvent(QMouseEvent* event) {
    // Only a left-button release ends the drag; releases of other buttons pass through.
    if (dragIndex_ >= 0 && event->button() == Qt::LeftButton) DragRelease(event->globalPosition().toPoint());
    QWidget::mouseReleaseEvent(event);
}

// The list's begin-drag: a press on an item followed by a move past the drag distance.
bool CDlgGallery::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* e = static_cast<QMouseEvent*>(event);
            QListWidgetItem* item = list_->itemAt(e->position().toPoint());
            // A press that is not made with the left button, or that misses every item, records
            // -1, so no drag can follow it.
            pressIndex_ = e->button() == Qt::LeftButton && item ? list_->row(item) : -1;
            pressPos_ = e->position().toPoint();
        } else if (event->type() == QEvent::MouseMove && dragIndex_ < 0 && pressIndex_ >= 0) {
            auto* e = static_cast<QMouseEvent*>(event);
            // The distance is the Manhattan length. With a start distance of 10, a move of (6, 5)
            // starts the drag.
            if ((e->buttons() & Qt::LeftButton) && (e->position().toPoint() - pressPos_).manhattanLength() >=
                                                       QApplication::startDragDistance()) {
                const int index = pressIndex_;
                // The press is used up here, so each press starts at most one drag.
                pressIndex_ = -1;
                BeginItemDrag(index);
                // Once the drag has begun the move is swallowed, so the list does not also act on
                // it. A refused BeginDrag lets the list handle the move.
                return dragIndex_ >= 0;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // A release without a drag drops the pending press.
            pressIndex_ = -1;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CDlgGallery::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The label spans x 4 to 58. The combo starts at 60 and ends 6 px before the right edge. The
    // list fills the area below the 32 px top band, and its height is clamped at 0.
    static_->setGeometry(4, 1, 54, 28);
    combo_->setGeometry(60, 1, width() - 66, 28);
    list_->setGeometry(0, 32, width(), std::max(0, height() - 32));
}

void CDlgGallery::UpdateButtons() {
    // Both buttons are hidden, yet their enabled state is kept current.
    deleteButton_->setEnabled(!list_->selectedItems().isEmpty());
    importButton_->setEnabled(combo_->currentIndex() >= 0);
}

}  // namespace gallery

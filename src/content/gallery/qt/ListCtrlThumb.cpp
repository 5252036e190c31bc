/*
 * An icon-mode list whose items are pictures fitted into fixed cells. InitThumbs fixes the cell
 * size before AddThumb runs. Each successful AddThumb keeps its cell image in thumbs_ and adds the
 * matching item.
 */
#include "content/gallery/qt/ListCtrlThumb.h"

#include <QPainter>
#include <QPixmap>

#include "content/gallery/core/GalleryModel.h"

namespace gallery {

CListCtrlThumb::CListCtrlThumb(QWidget* parent) : QListWidget(parent) {
    // Static movement and no dragging leave drags to the owning pane's own handling.
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(false);
    setSortingEnabled(false);
    setWrapping(true);
}

void CListCtrlThumb::InitThumbs() {
    cellWidth_ = cellHeight_ = kThumbSize;
    ClearThumbs();
    setIconSize(QSize(cellWidth_, cellHeight_));
}

QImage CListCtrlThumb::LoadFittedBitmap(const QString& path, int cx, int cy) {
    QImage picture(path);
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return {};
    // A cell size below 1 falls back to the picture's own size on that axis.
    if (cx < 1) cx = picture.width();
    if (cy < 1) cy = picture.height();
    const SFit fit = FitInside(picture.width(), picture.height(), cx, cy);
    // Any part of the cell that the fitted picture does not cover stays white.
    QImage cell(cx, cy, QImage::Format_RGB32);
    cell.fill(Qt::white);
    QPainter p(&cell);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(fit.x, fit.y, fit.width, fit.height), picture);
    return cell;
}

bool CListCtrlThumb::AddThumb(const QString& thumbPath, const QString& title) {
    // The file is loaded at the current cell size, so InitThumbs must have run first; before it
    // the cell is the picture's own size.
    QImage cell = LoadFittedBitmap(thumbPath, cellWidth_, cellHeight_);
    if (cell.isNull()) return false;
    thumbs_.push_back(cell);
    addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(cell)), title));
    return true;
}

void CListCtrlThumb::ClearThumbs() {
    thumbs_.clear();
}

}  // namespace gallery

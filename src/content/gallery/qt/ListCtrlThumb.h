// CListCtrlThumb: the gallery's icon-mode list. Every item shows a thumbnail loaded from a file,
// fitted into a fixed cell and centred on white, with its title below. Items keep the order they
// were added in.
#pragma once

#include <QImage>
#include <QListWidget>
#include <vector>

namespace gallery {

class CListCtrlThumb : public QListWidget {
public:
    explicit CListCtrlThumb(QWidget* parent = nullptr);

    // Cell 76 x 76, no thumbnails, icon mode.
    void InitThumbs();
    // False (nothing added) when the file cannot be loaded as a picture.
    bool AddThumb(const QString& thumbPath, const QString& title);
    // Drops the kept pictures (the items stay until the caller clears them).
    void ClearThumbs();
    int ThumbCount() const { return static_cast<int>(thumbs_.size()); }
    const QImage& Thumb(int index) const { return thumbs_[index]; }

    // The picture in a cx x cy cell on white, scaled down to fit and centred; a null image when
    // the file cannot be read or has no pixels.
    static QImage LoadFittedBitmap(const QString& path, int cx, int cy);

private:
    int cellWidth_ = 0, cellHeight_ = 0;
    std::vector<QImage> thumbs_;
};

}  // namespace gallery

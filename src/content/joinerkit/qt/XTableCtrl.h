// CXTableCtrl: the generator dialog's owner-drawn tab strip. It paints its band and tabs itself
// and owns the placement and visibility of its pages (child widgets it does not delete).
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <vector>

#include "content/joinerkit/core/DialogLayout.h"

namespace joinerkit {

class CXTableCtrl : public QWidget {
public:
    explicit CXTableCtrl(QWidget* parent = nullptr);

    void SetTabSide(int side);  // ETabSide; the default is the left
    void SetTabSize(int width, int height);
    // Appends an item (at most 127 characters of the title are kept); the page becomes a child.
    void AddPage(QWidget* page, const QString& title);
    // Makes index current, hides every other page and shows this one; false with nothing changed
    // when index is not 0..count-1.
    bool SelectPage(int index);
    // The first shown item whose tab holds the point (client pixels), or -1.
    int HitTest(const QPoint& point) const;
    void LayoutTabs();

    int CurrentIndex() const { return current_; }
    int ItemCount() const { return static_cast<int>(items_.size()); }
    QWidget* Page(int index) const;
    QRect BandRect() const;
    QRect TabRect(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct STabItem {
        int shown = 1;
        QString title;
        Rect rect;
        QWidget* page = nullptr;
    };
    int side_ = kTabLeft;
    int tabWidth_ = 80, tabHeight_ = 32;
    int textSize_ = 16;
    QColor normalText_{0, 0, 0}, selectedText_{0, 0, 0};
    Rect band_;
    std::vector<STabItem> items_;
    int current_ = 0;
    QColor background_, bandColour_{0xDC, 0xDC, 0xDC}, tabColour_{0xDC, 0xDC, 0xDC}, selectedTab_;
};

}  // namespace joinerkit

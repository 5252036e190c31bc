// CStatusPane: one element of the main frame's status bar: an optional 16 x 16 image of the
// status image strip at its left, then its text, vertically centred. The cursor position and
// the controller link are shown this way.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace shell {

class CStatusPane : public QWidget {
public:
    // strip: the status image strip (16 x 16 images side by side); width: the text the element
    // reserves room for.
    CStatusPane(const QPixmap& strip, const QString& text, const QString& width, QWidget* parent = nullptr);

    QString Text() const { return text_; }
    void SetText(const QString& text);
    // The image of the strip shown at the left, -1 for none.
    int Icon() const { return icon_; }
    void SetIcon(int index);
    void SetTextColor(const QColor& c);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int kImage = 16;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int TextLeft() const;
    QPixmap strip_;
    QString text_, width_;
    QColor textColor_;
    int icon_ = -1;
};

}  // namespace shell

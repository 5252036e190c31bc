// CFrameEdit: the flat edit box of the tool option panels: a one-line edit without the platform's
// frame, outlined by a one-pixel frame in its own colour, its text line vertically centred with a
// small margin left and right, in an 18-pixel thin WenQuanYi Micro Hei.
#pragma once

#include <QColor>
#include <QLineEdit>
#include <QMargins>
#include <QSize>

class CFrameEdit : public QLineEdit {
public:
    explicit CFrameEdit(QWidget* parent = nullptr);

    void SetFrameColor(const QColor& c);
    QColor FrameColor() const { return frame_; }

    // The text margins of an edit whose window is `window` and whose client area (inside the
    // frame) is `client`, for a text line `textHeight` high: above and below (client height -
    // text) / 2 each (none when the line does not fit), left and right (window width - client
    // width) / 2 + 1.
    static QMargins Margins(QSize window, QSize client, int textHeight);

    // Gives the window the panels' edit font.
    static void ApplyEditFont(QWidget* w);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void UpdateMargins();
    QColor frame_{0x69, 0x69, 0x69};
};

// CMFCToolBarEx: the main frame's tool bars (colour bar, tool bar, extra-tools bar). The visual
// manager paints their buttons flat in the state colours; the bar itself never becomes smaller
// than its minimum size: 40 x 16 when horizontal, 16 x 40 when vertical.
#pragma once

#include <QToolBar>

namespace shell {

class CMFCToolBarEx : public QToolBar {
public:
    using QToolBar::QToolBar;
    QSize GetMinSize() const;
    QSize minimumSizeHint() const override;
};

}  // namespace shell

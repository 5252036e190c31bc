/*
 * Raises QToolBar's minimum size hint to GetMinSize for the bar's current orientation.
 */
#include "ToolBarEx.h"

namespace shell {

QSize CMFCToolBarEx::GetMinSize() const {
    return orientation() == Qt::Horizontal ? QSize(40, 16) : QSize(16, 40);
}

QSize CMFCToolBarEx::minimumSizeHint() const {
    return QToolBar::minimumSizeHint().expandedTo(GetMinSize());
}

}  // namespace shell

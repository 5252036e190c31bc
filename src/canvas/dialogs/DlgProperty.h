// The property dialog: read-only facts of a document (kind 0) or of its selected image (kind 1)
// in a two-column tree; OK closes it.
#pragma once

#include <QDialog>

class QTreeWidget;

namespace canvas {

class CCanvas;

class CDlgProperty : public QDialog {
public:
    CDlgProperty(CCanvas* canvas, int kind, QWidget* parent = nullptr);
    QTreeWidget* Grid() const { return grid_; }

private:
    QTreeWidget* grid_;
};

void RunPropertyDialog(CCanvas* canvas, int kind);

}  // namespace canvas

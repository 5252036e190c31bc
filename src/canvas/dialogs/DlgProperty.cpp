/*
 * Shows read-only facts about a document or its selected image as a two-level tree. Each group
 * from PropertyFacts becomes a top-level row that spans both columns, with a grey background. Its
 * rows become children with a translated key and a raw value, and every group starts expanded.
 * With a null canvas the dialog has only an empty grid and an untitled OK button.
 */
#include "canvas/dialogs/DlgProperty.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "canvas/core/commands/PropertyFacts.h"
#include "canvas/dialogs/SharedControls.h"
#include "common/LangText.h"
#include "common/qt/DialogText.h"

namespace canvas {

CDlgProperty::CDlgProperty(CCanvas* canvas, int kind, QWidget* parent) : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    grid_ = new QTreeWidget(this);
    grid_->setColumnCount(2);
    grid_->setHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
    // The header labels are set but hidden; the grey group rows separate the sections instead.
    grid_->header()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setRootIsDecorated(true);
    grid_->setStyleSheet(QStringLiteral("QTreeWidget { background: #FFFFFF; color: #000000; }"));
    layout->addWidget(grid_, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* ok = new QPushButton(this);
    SetControlId(ok, 1);
    row->addWidget(ok);
    layout->addLayout(row);
    resize(480, 460);
    // The first column gets a third of the initial 480-pixel width, 160 pixels.
    grid_->setColumnWidth(0, 480 / 3);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // A null canvas stops here, before any language text or facts are loaded.
    if (!canvas) return;
    SetOkCancelTextFromIni(this, 1, GetLangFile());
    SetWindowTitleFromIni(this, GetLangFile(), "DLG_PROPERTY");
    for (const SPropertyGroup& g : PropertyFacts(canvas, kind)) {
        auto* group = new QTreeWidgetItem(grid_, {QString::fromStdString(LangText("DLG_PROPERTY", g.key))});
        group->setFirstColumnSpanned(true);
        group->setBackground(0, QColor(0xEE, 0xEE, 0xEE));
        for (const SPropertyRow& r : g.rows)
            new QTreeWidgetItem(group, {QString::fromStdString(LangText("DLG_PROPERTY", r.key)),
                                        QString::fromStdString(r.value)});
        group->setExpanded(true);
    }
}

void RunPropertyDialog(CCanvas* canvas, int kind) {
    if (!canvas || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    CDlgProperty dlg(canvas, kind);
    DoModalInModule(&dlg);
}

}  // namespace canvas

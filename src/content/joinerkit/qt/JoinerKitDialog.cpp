/*
 * Builds the modal generator dialog: a tab strip holding three parameter pages, a preview pane and
 * an OK button, with the result handed back as a shape list. Each page gets a callback into
 * OnGenerate, which builds a new list from the page's record and replaces list_. The preview holds
 * a pointer to list_, so every repaint draws whatever list the dialog holds at that moment.
 * RunJoinerKitDialog needs this call order: set the language file, construct the dialog, call
 * InitDialog, run it modally, then call TakeList only when it was accepted. A cancel clears list_
 * first, so nothing is returned.
 */
#include "content/joinerkit/qt/JoinerKitDialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <utility>

#include "common/LangText.h"
#include "common/qt/DialogText.h"
#include "common/qt/PngButton.h"
#include "content/joinerkit/core/DialogLayout.h"
#include "content/joinerkit/core/Generators.h"
#include "content/joinerkit/qt/JoinerKitPages.h"
#include "content/joinerkit/qt/XTableCtrl.h"
#include "interfaces/InkPanelApi.h"
#include "outside/shape/Shape.h"

namespace joinerkit {

namespace {
// The section key for every language-file lookup in this file, in both the preview heading and the
// dialog texts.
constexpr const char* kSection = "DLG_JOINER_KIT";
// Pixel size of each tab, passed to the strip's SetTabSize.
constexpr int kTabWidth = 130, kTabHeight = 40;

QRect ToQRect(const Rect& r) {
    return QRect(r.X, r.Y, r.Width, r.Height);
}
}  // namespace

// ---- preview -----------------------------------------------------------------------------------

CDlgPreview::CDlgPreview(QWidget* parent, CInkPanelApi* ink, const ShapeListPtr* list)
    : QWidget(parent), ink_(ink), list_(list) {
    // The paint below copies a full-size image over the whole widget, so Qt does not need to clear
    // the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Paints into an off-screen image, then copies it to the widget in one drawImage.
void CDlgPreview::paintEvent(QPaintEvent*) {
    QImage buffer(size(), QImage::Format_RGB32);
    buffer.fill(Qt::white);
    {
        // This painter lives in an inner block, so it is destroyed and has finished with the
        // buffer before the buffer is drawn to the screen.
        QPainter p(&buffer);
        QFont font("Arial");
        font.setPointSize(12);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRect(10, 10, width() - 20, 30), Qt::AlignCenter,
                   QString::fromStdString(LangText(kSection, "BOX_TITLE")));
        // May be null before anything was generated, or after reject or TakeList emptied the
        // dialog's pointer; the check below then draws only the heading.
        CShapeList* list = list_->get();
        // The drawing area sits below the heading band at y 10 to 40, with 10 px margins. For
        // example, a 300×250 widget gives the area (10, 40, 280, 200).
        const Rect area(10, 40, width() - 20, height() - 50);
        if (ink_ && list && list->GetCount() > 0) {
            // PlacePreview fits GetRect(0) into the area and yields an origin and scale; when it
            // yields nothing, no shapes are drawn.
            if (auto place = PlacePreview(list->GetRect(0), area)) {
                // Value-initialised, so any context field not set below is zero.
                SDrawContext dc{};
                dc.pDC = &p;
                dc.nOriginX = place->originX;
                dc.nOriginY = place->originY;
                dc.dScale = place->scale;
                dc.nLeft = area.X;
                dc.nTop = area.Y;
                dc.nWidth = area.Width;
                dc.nHeight = area.Height;
                ink_->DrawShapeList(list, &dc);
            }
        }
    }
    QPainter screen(this);
    screen.drawImage(0, 0, buffer);
}

// ---- dialog ------------------------------------------------------------------------------------

CDlgJoinerKit::CDlgJoinerKit(CInkPanelApi* ink, QWidget* parent) : QDialog(parent), ink_(ink) {
    // Read before the strip exists; InitDialog later selects this index.
    activeTab_ = ReadActiveTab();
    tab_ = new CXTableCtrl(this);
    rectBox_ = new CDlgRectBox(tab_);
    filletBox_ = new CDlgFilletBox(tab_);
    gear_ = new CDlgGear(tab_);
    // The casts give the braced list a single element type so the loop can walk all three pages.
    for (CDlgPage* page : {static_cast<CDlgPage*>(rectBox_), static_cast<CDlgPage*>(filletBox_),
                           static_cast<CDlgPage*>(gear_)}) {
        // Hidden so that none appears with the dialog. Only the page that SelectPage shows becomes
        // visible, and Send stays silent for hidden pages.
        page->hide();
        // The page's record pointer is passed straight through; OnGenerate's return value is
        // dropped.
        page->SetGenerate([this](int message, const void* record) { OnGenerate(message, record); });
    }
}

CDlgJoinerKit::~CDlgJoinerKit() {
    // Reads the strip's index rather than activeTab_, so a tab the user picked during the session
    // is the one remembered.
    WriteActiveTab(tab_->CurrentIndex());
}

// The index order matches the AddPage order in InitDialog, so Page(i) and strip index i name the
// same page; any other index gives null.
CDlgPage* CDlgJoinerKit::Page(int index) const {
    switch (index) {
        case 0:
            return rectBox_;
        case 1:
            return filletBox_;
        case 2:
            return gear_;
        default:
            return nullptr;
    }
}

void CDlgJoinerKit::InitDialog() {
    // Side and size are set before the pages are added; each of these calls lays the strip out
    // again.
    tab_->SetTabSide(kTabLeft);
    tab_->SetTabSize(kTabWidth, kTabHeight);
    tab_->AddPage(rectBox_, QString::fromStdString(LangText(kSection, "TAB_RECT_BOX", "直角盒子")));
    tab_->AddPage(filletBox_, QString::fromStdString(LangText(kSection, "TAB_FILLET_BOX", "圆角盒子")));
    tab_->AddPage(gear_, QString::fromStdString(LangText(kSection, "TAB_GEAR", "模数齿轮")));
    // Runs after AddPage. The box pages' InitTexts also recompute the flute slider and redisplay
    // their record.
    for (int i = 0; i < 3; ++i) Page(i)->InitTexts();
    // Showing the remembered page makes it send its message, which fills list_. preview_ is still
    // null here, so OnGenerate skips update; the preview built next reads the list on its first
    // paint. An out-of-range index selects nothing.
    tab_->SelectPage(activeTab_);
    preview_ = new CDlgPreview(this, ink_, &list_);
    preview_->show();

    ok_ = new CPngButton(this);
    // Id 1 is the control id that SetDlgItemTextFromIni fills with the "IDOK" text below.
    SetControlId(ok_, 1);
    // Neither default nor auto-default, so pressing Enter in a page's edit finishes that entry
    // instead of accepting the dialog.
    ok_->setDefault(false);
    ok_->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    // The fallback work area when there is no primary screen.
    QRect work(0, 0, 1280, 800);
    if (QScreen* screen = QGuiApplication::primaryScreen()) work = screen->availableGeometry();
    // DialogRect gives the size and an offset relative to the work area; move adds the work area's
    // own origin.
    const Rect box = DialogRect(work.width(), work.height());
    setFixedSize(box.Width, box.Height);
    move(work.x() + box.X, work.y() + box.Y);
    const SDialogChildren kids = LayoutDialog(Rect(0, 0, box.Width, box.Height), kPageWidth);
    tab_->setGeometry(ToQRect(kids.tabStrip));
    tab_->LayoutTabs();  // a hidden widget hears of its new size only when shown
    ok_->setGeometry(ToQRect(kids.okButton));
    preview_->setGeometry(ToQRect(kids.preview));

    // This is the file that RunJoinerKitDialog set before the dialog was built.
    const std::string& file = GetLangFile();
    SetWindowTitleFromIni(this, file, kSection);
    SetDlgItemTextFromIni(this, file, kSection, 1, "IDOK", "");
}

// The record is cast by message type and must point at the matching page's record. An unknown
// message still replaces the current list with an empty new one. Always returns 0.
int CDlgJoinerKit::OnGenerate(int message, const void* record) {
    ShapeListPtr made = NewShapeList();
    switch (message) {
        case WM_GEN_RECT_BOX:
            GenerateRectBox(*static_cast<const SRectBoxParam*>(record), made.get());
            break;
        case WM_GEN_FILLET_BOX:
            GenerateFilletBox(made.get(), *static_cast<const SFilletBoxParam*>(record));
            break;
        case WM_GEN_GEAR:
            GenerateGearPair(*static_cast<const SGearPairParam*>(record), made.get());
            break;
        default:
            break;
    }
    // The previous list is released here, when it is replaced.
    list_ = std::move(made);
    if (preview_) preview_->update();
    return 0;
}

ShapeListPtr CDlgJoinerKit::TakeList() {
    return std::move(list_);
}

// Clears the list before closing, so a later TakeList yields null and nothing generated is handed
// out.
void CDlgJoinerKit::reject() {
    list_.reset();
    QDialog::reject();
}

ShapeListPtr RunJoinerKitDialog(CInkPanelApi* ink, SLanguage* lang) {
    // Widgets need a QApplication; a bare QCoreApplication returns null here before anything is
    // built.
    if (!ink || !qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    SetLangFile(lang, "JoinerKit.ini");
    // Parented to the active window, if there is one.
    CDlgJoinerKit dialog(ink, QApplication::activeWindow());
    dialog.InitDialog();
    // Any result other than Accepted discards the list along with the dialog.
    if (DoModalInModule(&dialog) != QDialog::Accepted) return nullptr;
    return dialog.TakeList();
}

}  // namespace joinerkit

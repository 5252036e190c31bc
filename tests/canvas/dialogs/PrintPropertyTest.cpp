// Printing and the property facts: the layout table, the settings' limits, printing to a PDF
// file with the preview's sheets, and the document and image facts.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>
#include <cstring>

#include "canvas/FakeView.h"
#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/core/commands/PrintLayout.h"
#include "canvas/core/commands/PropertyFacts.h"
#include "canvas/core/services/CanvasSettings.h"
#include "canvas/dialogs/DlgPrint.h"
#include "canvas/dialogs/DlgProperty.h"
#include "common/LangText.h"
#include "common/Utils.h"
#include "common/qt/PngButton.h"
#include "outside/shape/Shape.h"
#include "support/TestSupport.h"

using namespace canvas;

namespace {

// The layout of a 500 x 200 mm drawing on A4 with a 10 mm margin: the sheets lie as the
// orientation says, the drawing upright on them.
TEST(PrintLayout, SheetsAcrossAndDown) {
    SPrintSettings s;
    s.direction = 1;  // landscape: 277 x 190 printable
    SPrintLayout l = ComputePrintLayout(500, 200, s);
    EXPECT_FLOAT_EQ(l.paperWidth, 297);
    EXPECT_FLOAT_EQ(l.paperHeight, 210);
    EXPECT_TRUE(l.Landscape());
    EXPECT_EQ(l.columns, 2);
    EXPECT_EQ(l.rows, 2);
    s.direction = 2;  // portrait: 190 x 277 printable
    l = ComputePrintLayout(500, 200, s);
    EXPECT_FALSE(l.Landscape());
    EXPECT_FLOAT_EQ(l.paperWidth, 210);
    EXPECT_EQ(l.columns, 3);
    EXPECT_EQ(l.rows, 1);
    EXPECT_EQ(PrintFooterLeft("plate", 2, 3), "plate 3/3");
    EXPECT_EQ(PrintFooterRight(2, l), "1-3");
    EXPECT_EQ(ComputePrintLayout(380, 100, s).columns, 3);  // an exact multiple of 190 gets its extra sheet
    // Automatic: the orientation of fewer sheets (three portrait against four landscape here),
    // landscape for a wide drawing when both need as many, portrait for a tall one.
    s.direction = 0;
    EXPECT_FALSE(ComputePrintLayout(500, 200, s).Landscape());
    EXPECT_TRUE(ComputePrintLayout(250, 150, s).Landscape());
    EXPECT_FALSE(ComputePrintLayout(150, 250, s).Landscape());
    EXPECT_EQ(ComputePrintLayout(250, 150, s).Pages(), 1);
    l = ComputePrintLayout(0, 0, SPrintSettings{});  // empty document
    EXPECT_EQ(l.Pages(), 1);
    // B4 and B5 are the table's millimetres.
    EXPECT_FLOAT_EQ(GetPaperSize(3).Width, 250);
    EXPECT_FLOAT_EQ(GetPaperSize(4).Height, 257);
    EXPECT_FLOAT_EQ(GetPaperSize(9).Width, 210);
}

TEST(PrintLayout, MarginLimits) {
    EXPECT_TRUE(MarginFits(10, 1));
    EXPECT_TRUE(MarginFits(100, 1));  // 210 - 200 leaves 10 mm
    EXPECT_FALSE(MarginFits(100.5, 1));
    EXPECT_FALSE(MarginFits(-1, 1));
    SPrintLayout l;
    SSheetGeometry g = PrinterGeometry(600, 600, l, 10);
    EXPECT_NEAR(g.sheet.Width(), 600 * 210.0 / 25.4, 2.0);
    EXPECT_NEAR((g.printable.left - g.sheet.left) * g.scale, 10, 0.1);
}

TEST(PropertyFacts, Formats) {
    EXPECT_EQ(FormatResolution(1000, 500, 100, 50), "(254.00 X 254.00)");
    EXPECT_EQ(FormatResolution(1000, 500, 0, 50), "-");
    EXPECT_EQ(FormatFileSize(1048575), "(1024.00 KB)");
    EXPECT_EQ(FormatFileSize(1048576), "(1.00 MB)");
}

// The canvas component started in a program folder with the build's plug-ins.
class WithCanvas : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureFolder((folder / "Data").c_str());
        Module().Init(nullptr, 0);
        SetLangFile(nullptr, "Canvas.ini");
    }
    void TearDown() override {
        SetPrintDialogHook(nullptr);
        Module().Exit();
    }
    void AddRect(CCanvas& doc, RectF r, bool selected = false) {
        ShapeListPtr list = doc.Document().GetShapes()->Clone();
        auto* s = new CShapeVector();
        s->SetShapeRect(r);
        s->SetColor(0x0000FF);
        s->Select(selected ? TRUE : FALSE);
        list->Add(ShapePtr(s));
        doc.Document().CommitShapeList(std::move(list), FALSE);
    }
    // The print dialog's printer writes the PDF file pdf.
    static void PrintToPdf(const std::string& pdf) {
        SetPrintDialogHook([pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf));
            return true;
        });
    }
    // The red pixels (the test's shapes are red) of the sheet the preview shows, drawn by a preview
    // of the same document and settings at a size of the test's own: the dialog's preview has the
    // room its buttons leave, which their font decides, and at another scale a thin red line may
    // fall between two pixels and be drawn pink.
    static int RedPixels(const CDlgPrintView* shown) {
        CDlgPrintView view;
        view.settings = shown->settings;
        view.Attach(shown->Canvas(), shown->Name(), shown->Draw());
        view.page = shown->page;
        view.resize(800, 540);
        const QImage shot = view.grab().toImage();
        int red = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (qRed(shot.pixel(x, y)) > 200 && qBlue(shot.pixel(x, y)) < 80) ++red;
        return red;
    }
    // The number of pages in a PDF file's text.
    static int PdfPages(const QString& text) { return text.count(QRegularExpression("/Type\\s*/Page[^s]")); }
    // The first page's size in points (0 x 0 without one).
    static QSizeF PdfPageSize(const QString& text) {
        QRegularExpressionMatch box =
            QRegularExpression("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)").match(text);
        return box.hasMatch() ? QSizeF(box.captured(1).toDouble(), box.captured(2).toDouble()) : QSizeF();
    }
    vltest::ProgramFolder folder{{"Lang"}};
    vltest::MessageBoxRecorder boxes;
};

struct NamedView : canvastest::FakeView {
    LRESULT Send(UINT msg, WPARAM code, LPARAM data) override {
        if (code == NOTICE_GET_DOC_NAME && data) std::strcpy(reinterpret_cast<char*>(data), "Document 3");
        return FakeView::Send(msg, code, data);
    }
};

}  // namespace

TEST_F(WithCanvas, PrintsTheSheetsOfThePreviewToPdf) {
    CCanvas doc(canvas::Module());
    AddRect(doc, RectF(0, 0, 500, 200));
    const std::string pdf = folder / "out.pdf";
    PrintToPdf(pdf);
    CDlgPrint dlg;
    dlg.Attach(&doc, "plate", &DrawPrintPage);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.View()->Layout().Pages(), 3);
    EXPECT_FALSE(dlg.Button(2)->isEnabled());  // first page: first and previous off
    EXPECT_FALSE(dlg.Button(3)->isEnabled());
    QTest::mouseClick(dlg.Button(5), Qt::LeftButton);
    EXPECT_EQ(dlg.View()->page, 2);
    EXPECT_FALSE(dlg.Button(4)->isEnabled());  // last page: next and last off
    EXPECT_FALSE(dlg.Button(5)->isEnabled());
    // The preview draws the drawing's part of the sheet.
    EXPECT_GT(RedPixels(dlg.View()), 20);

    std::vector<std::string> footers;
    ASSERT_TRUE(dlg.Print(&footers));
    ASSERT_EQ(footers.size(), 6u);
    EXPECT_EQ(footers[4], "plate 3/3");
    EXPECT_EQ(footers[5], "1-3");
    QFile file(QString::fromStdString(pdf));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    EXPECT_EQ(PdfPages(text), 3);
    const QSizeF page = PdfPageSize(text);
    EXPECT_NEAR(page.width(), 210 / 25.4 * 72, 2);  // portrait A4, as previewed
    EXPECT_NEAR(page.height(), 297 / 25.4 * 72, 2);

    // A cancelled print dialog prints nothing.
    SetPrintDialogHook([](QPrinter&) { return false; });
    EXPECT_FALSE(dlg.Print());
}

// A 743 x 372 mm drawing lies on six landscape A4 sheets at 1:1: three across and two down. Its
// small squares fall on four of them; the two blank sheets are neither previewed nor printed, and
// the footers count the four.
TEST_F(WithCanvas, BlankSheetsAreNeitherPreviewedNorPrinted) {
    CCanvas doc(canvas::Module());
    // Sheet (column, row) has its printable 277 x 190 mm from (277 column, 190 row).
    const struct { float x, y; } squares[] = {{0, 0}, {733, 362}, {643, 133}, {453, 319}, {263, 133}};
    for (const auto& q : squares) AddRect(doc, RectF(q.x, q.y, 10, 10));
    const std::string pdf = folder / "sheets.pdf";
    PrintToPdf(pdf);
    CDlgPrint dlg;
    dlg.Attach(&doc, "plate", &DrawPrintPage);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const SPrintLayout& l = dlg.View()->Layout();
    ASSERT_TRUE(l.Landscape());
    ASSERT_EQ(l.columns, 3);
    ASSERT_EQ(l.rows, 2);
    // Sheets 1-1, 1-3, 2-2 and 2-3 (row-column) carry squares; 1-2 and 2-1 are blank.
    EXPECT_EQ(dlg.View()->Sheets(), (std::vector<int>{0, 2, 4, 5}));
    for (int shown = 0; shown < 4; ++shown) {
        dlg.GoTo(shown);
        EXPECT_GT(RedPixels(dlg.View()), 10) << "previewed sheet " << shown << " shows its square";
    }
    QTest::mouseClick(dlg.Button(5), Qt::LeftButton);
    EXPECT_EQ(dlg.View()->page, 3);
    EXPECT_FALSE(dlg.Button(4)->isEnabled());

    std::vector<std::string> footers;
    ASSERT_TRUE(dlg.Print(&footers));
    EXPECT_EQ(footers, (std::vector<std::string>{"plate 1/4", "1-1", "plate 2/4", "1-3", "plate 3/4", "2-2",
                                                 "plate 4/4", "2-3"}));
    QFile file(QString::fromStdString(pdf));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(PdfPages(QString::fromLatin1(file.readAll())), 4);
}

// Each orientation previews and prints its own sheets, the drawing upright on them: landscape
// pages for "landscape", portrait pages for "portrait", and for "automatic" the drawing's own
// orientation when it fits one sheet either way. The preview closes with its own button.
TEST_F(WithCanvas, PrintedPagesLieAsTheOrientationSays) {
    struct Case {
        int direction;
        RectF drawing;
        bool landscape;
    };
    const Case cases[] = {
        {1, RectF(0, 0, 100, 150), true},
        {2, RectF(0, 0, 150, 100), false},
        {0, RectF(0, 0, 150, 100), true},
        {0, RectF(0, 0, 100, 150), false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        CCanvas doc(canvas::Module());
        AddRect(doc, c.drawing);
        const std::string pdf = folder / ("orientation" + std::to_string(n++) + ".pdf");
        PrintToPdf(pdf);
        CDlgPrint dlg;
        dlg.View()->settings.direction = c.direction;
        dlg.Attach(&doc, "plate", &DrawPrintPage);
        dlg.resize(900, 700);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        EXPECT_EQ(dlg.View()->Layout().Landscape(), c.landscape);
        EXPECT_EQ(dlg.View()->Layout().Pages(), 1);
        // The sheet the preview shows is as wide (or as high) as the page printed.
        const SSheetGeometry g =
            PreviewGeometry(dlg.View()->width(), dlg.View()->height(), dlg.View()->Layout(), 10);
        EXPECT_EQ(g.sheet.Width() > g.sheet.Height(), c.landscape);
        ASSERT_TRUE(dlg.Print());
        QFile file(QString::fromStdString(pdf));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QSizeF page = PdfPageSize(QString::fromLatin1(file.readAll()));
        EXPECT_NEAR(std::max(page.width(), page.height()), 297 / 25.4 * 72, 2);
        EXPECT_EQ(page.width() > page.height(), c.landscape) << page.width() << " x " << page.height();

        QTest::mouseClick(dlg.Button(6), Qt::LeftButton);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    EXPECT_EQ(LoadPrintSettings().direction, 0);  // the last preview's, written as it closed
}

// The page setup opens beside the sheet when there is room, never over the page's edge.
TEST_F(WithCanvas, PageSetupOpensBesideTheSheet) {
    CCanvas doc(canvas::Module());
    AddRect(doc, RectF(0, 0, 100, 150));  // one portrait sheet
    CDlgPrint dlg;
    dlg.Attach(&doc, "plate", &DrawPrintPage);
    dlg.resize(1200, 700);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const SSheetGeometry g = PreviewGeometry(dlg.View()->width(), dlg.View()->height(), dlg.View()->Layout(),
                                             dlg.View()->settings.margin);
    const QSize panel(220, 160);
    const QPoint at = dlg.SettingsPlace(panel);
    EXPECT_LE(at.x() + panel.width(), g.sheet.left);
    // No room on either side: the view's corner.
    EXPECT_EQ(dlg.SettingsPlace(QSize(dlg.View()->width(), 100)), QPoint(0, 0));
}

TEST_F(WithCanvas, SettingsAreCheckedRememberedAndRestartThePreview) {
    CCanvas doc(canvas::Module());
    AddRect(doc, RectF(0, 0, 500, 200));
    {
        CDlgPrint dlg;
        dlg.Attach(&doc, "plate", &DrawPrintPage);
        dlg.GoTo(2);
        CDlgPrintSetting setting(dlg.View()->settings);
        boxes.texts.clear();
        setting.MarginEdit()->setText("150");  // leaves nothing printable on A4
        setting.accept();
        EXPECT_EQ(setting.result(), 0);
        EXPECT_EQ(boxes.texts.size(), 1u);
        setting.MarginEdit()->setText("abc");
        setting.accept();
        EXPECT_EQ(boxes.texts.size(), 2u);
        setting.MarginEdit()->setText("4");  // raised to 10
        setting.DirectionList()->setCurrentIndex(1);
        setting.PaperList()->setCurrentIndex(0);
        setting.accept();
        EXPECT_EQ(setting.result(), QDialog::Accepted);
        EXPECT_DOUBLE_EQ(setting.settings.margin, 10.0);
        dlg.View()->settings = setting.settings;
        dlg.View()->settings.margin = 12.3456;
        dlg.GoTo(0);
        EXPECT_EQ(dlg.View()->Layout().columns, 2);  // landscape A3 across: 500 / 395.3 + 1
        dlg.reject();
    }
    EXPECT_EQ(ReadTmpParamInt("DLG_PRINT", "TMP_PRINT_EDGE", 0), 12346);  // rounded
    SPrintSettings back = LoadPrintSettings();
    EXPECT_EQ(back.direction, 1);
    EXPECT_EQ(back.paper, 0);
    WriteTmpParamInt("DLG_PRINT", "TMP_PRINT_EDGE", 200000);  // a stored margin too large: 10 mm
    EXPECT_DOUBLE_EQ(LoadPrintSettings().margin, 10.0);
}

TEST_F(WithCanvas, DocumentFactsAndTheImageFactsOfAVectorSelection) {
    CCanvas doc(canvas::Module());
    NamedView view;
    doc.SetWnd(&view);
    AddRect(doc, RectF(10, 10, 40, 20), true);
    auto facts = PropertyFacts(&doc, 0);
    ASSERT_EQ(facts.size(), 2u);
    EXPECT_EQ(facts[0].rows[0].value, "Document 3");  // unsaved: the view's name
    EXPECT_EQ(facts[0].rows[2].value, "(40.00 X 20.00)mm");
    EXPECT_EQ(facts[1].rows[1].value, "1");
    EXPECT_TRUE(PropertyFacts(&doc, 1).empty());  // a vector shape has no image facts
    CDlgProperty dlg(&doc, 0);
    EXPECT_EQ(dlg.Grid()->topLevelItemCount(), 2);
    EXPECT_EQ(dlg.windowTitle(), QString::fromStdString(LangText("DLG_PROPERTY", "TITLE")));
    doc.SetWnd(nullptr);
}

// Files in and out of a document: types by extension, imports fitted and centred as one edit,
// spreadsheet cells as text shapes, the plotter file and the custom gallery.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "HostFixture.h"
#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/core/document/UndoHistory.h"
#include "canvas/core/io/FileImport.h"
#include "canvas/core/job/DeviceOps.h"
#include "canvas/core/job/JobBuild.h"
#include "canvas/core/job/PltWriter.h"
#include "common/LangText.h"
#include "interfaces/BusyRunnerApi.h"
#include "interfaces/ReaderApi.h"
#include "outside/shape/Shape.h"
#include "outside/sheetreader/SheetFixtures.h"
#include "outside/sheetreader/SheetReader.h"
#include "platform/Files.h"
#include "platform/ImportBudget.h"
#include "platform/IniFile.h"
#include "platform/Notice.h"
#include "platform/Utf8.h"
#include "readers/BudgetDrawings.h"
#include "support/FakeCanvasUi.h"
#include "support/ListNoticeTool.h"
#include "support/NoticeTargets.h"
#include "support/RoadDrawings.h"

namespace {

using vltest::DxfRectangle;

using canvas::CCanvas;
using canvas::Module;
using canvastest::HostFolder;

// A started component; long tasks run on the calling thread.
struct Session {
    explicit Session(const std::vector<std::string>& reals) : folder({}, reals) {
        Module().Init(&host, WM_CANVAS_NOTIFY);
        atStart = folder.boxes.texts.size();
        ui.runTask = [](CBusyRunnerOwner* owner, int task) { return owner->Run(task, nullptr); };
    }
    ~Session() { Module().Exit(); }
    // Message boxes shown since the component started (Init reports the plug-ins it lacks).
    std::vector<std::string> Boxes() const {
        return std::vector<std::string>(folder.boxes.texts.begin() + long(atStart), folder.boxes.texts.end());
    }
    HostFolder folder;
    vltest::RecordingTarget host;
    canvastest::FakeCanvasUi ui{canvas::Module()};
    size_t atStart = folder.boxes.texts.size();
};

TEST(FileTypes, ByExtensionInAnyCase) {
    struct Case {
        const char* path;
        EFILE_TYPE type;
    } cases[] = {{"a/b.JpEg", FILE_TYPE_JPG},  {"a/b.jpg", FILE_TYPE_JPG}, {"noext", FILE_TYPE_NONE},
                 {"x.tar.xls", FILE_TYPE_XLS}, {"x.XLSX", FILE_TYPE_XLSX}, {"dir.dxf/file", FILE_TYPE_NONE},
                 {"p.tiff", FILE_TYPE_TIF},    {"p.Tif", FILE_TYPE_TIF},   {"d.DXF", FILE_TYPE_DXF},
                 {"d.vlp", FILE_TYPE_VLP},     {"d.svg", FILE_TYPE_SVG},   {"d.dsb", FILE_TYPE_DSB},
                 {"d.xlsm", FILE_TYPE_NONE},   {"", FILE_TYPE_NONE},       {".plt", FILE_TYPE_PLT},
                 {"c.SVGZ", FILE_TYPE_SVG},    {"c.svgz", FILE_TYPE_SVG}};
    for (const auto& c : cases) EXPECT_EQ(canvas::GetFileTypeFromPath(c.path), c.type) << c.path;
    EXPECT_EQ(canvas::GetFileTypeFromPath(nullptr), FILE_TYPE_NONE);
}

TEST(FileTypes, ExtensionAddedOnlyWhenMissing) {
    EXPECT_EQ(canvas::WithExtension("/t/out", ".plt"), "/t/out.plt");
    EXPECT_EQ(canvas::WithExtension("/t/out.PLT", ".plt"), "/t/out.PLT");
    EXPECT_EQ(canvas::WithExtension("/t/out.plt.bak", ".plt"), "/t/out.plt.bak.plt");
    EXPECT_EQ(canvas::WithExtension("/t/a.Dxf", ".dxf"), "/t/a.Dxf");
}

TEST(FileImport, WideDrawingArrivesFittedCentredSelectedAsOneStep) {
    Session s({"Reader", "CadImport"});
    CCanvas doc(canvas::Module());
    const std::string dxf = s.folder.dir_.Write("wide.dxf", DxfRectangle(6600, 1000));
    const int steps = doc.Document().GetHistory()->Length();
    doc.ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>(dxf.c_str()));
    const CShapeList* shapes = doc.Document().GetShapes();
    ASSERT_GT(shapes->GetCount(), 0);
    RectF b = shapes->GetRect(0);
    EXPECT_NEAR(b.Width, 3300.0, 0.01);
    EXPECT_NEAR(b.Height, 500.0, 0.01);
    canvas::SSizeF size = doc.Viewport().GetCanvasSize();
    EXPECT_NEAR(b.X + b.Width / 2, size.width / 2, 0.01);
    EXPECT_NEAR(b.Y + b.Height / 2, size.height / 2, 0.01);
    EXPECT_EQ(shapes->GetSelectedCount(), shapes->GetCount());
    EXPECT_EQ(doc.Document().GetHistory()->Length(), steps + 1);
    EXPECT_EQ(doc.Import().Sheet().imported, false);
    doc.Document().Undo();
    EXPECT_EQ(doc.Document().GetShapes()->GetCount(), 0);
}

// Ordinary batches import whole, with no notice that they were cut short, as they did before
// their texts took the points of their outlines from the import's output budget: ten thousand
// name plates (a frame and three labels of about 30 characters), a label workbook of ten
// thousand rows (a name, a serial and an address each: 30,000 cells) and a sheet of 2,000
// characters of notes inserted 200 times beside 150 circles. Each is read as the import reads it
// (the Reader, or the workbook's cells as texts), which says whether it was cut short; the
// fitting and centring after it, which would measure every outline, are left out.
TEST(FileImport, OrdinaryBatchesImportWhole) {
    Session s({"Reader", "CadImport"});
    CCanvas doc(canvas::Module());
    const std::string said = LangText("MSG", "IMPORT_CUT_SHORT", "?");
    ASSERT_NE(said, "?");
    const struct {
        const char* file;
        std::string dxf;  // empty: a workbook of the cells
        std::vector<sheetfix::Cell> cells;
        int shapes, texts;
    } kCases[] = {
        {"plates.dxf", budgetcases::NamePlatesDxf(), {}, 40000, 30000},
        {"labels.xlsx", "", budgetcases::LabelCells(), 30000, 30000},
        {"sheets.dxf", budgetcases::NotesSheetsDxf(), {}, 200 * 42 + 150, 200 * 40},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.file);
        std::string path = s.folder / c.file;
        ShapeListPtr shapes = NewShapeList();
        const size_t before = s.Boxes().size();
        if (!c.dxf.empty()) {
            path = s.folder.dir_.Write(c.file, c.dxf);
            ASSERT_NE(Module().Plugins().reader, nullptr);
            EXPECT_EQ(Module().Plugins().reader->Import(path.c_str(), FILE_TYPE_DXF, IMPORT_UNIT_MM, 1,
                                                        shapes.get()),
                      0);
        } else {
            ASSERT_TRUE(sheetfix::WriteXlsx(path, c.cells));
            doc.Import().ReadSpreadsheet(shapes.get(), path.c_str(), TRUE);
            EXPECT_TRUE(doc.Import().Error().empty());
            EXPECT_TRUE(doc.Import().Notice().empty());
        }
        EXPECT_EQ(shapes->GetCount(), c.shapes);
        int texts = 0;
        for (int i = 0; i < shapes->GetCount(); ++i)
            texts += shapes->GetShape(i)->GetShapeType() == SHAPE_TYPE_TEXT;
        EXPECT_EQ(texts, c.texts);
        const std::vector<std::string> boxes = s.Boxes();
        for (size_t i = before; i < boxes.size(); ++i) EXPECT_NE(boxes[i].rfind(said, 0), 0u) << boxes[i];
    }
}

// The import adds its shapes in one commit that the current tool hears of, with the imported
// shapes in place and selected; a missing file tells nothing.
TEST(FileImport, ImportTellsTheCurrentToolOnce) {
    Session s({"Reader", "CadImport"});
    CCanvas doc(canvas::Module());
    auto owned = std::make_unique<vltest::CListNoticeTool>();
    vltest::CListNoticeTool* tool = owned.get();
    doc.SetTool(std::move(owned));
    doc.ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>((s.folder / "absent.dxf").c_str()));
    EXPECT_TRUE(tool->notices.empty());
    const std::string dxf = s.folder.dir_.Write("told.dxf", DxfRectangle(100, 50));
    doc.ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>(dxf.c_str()));
    ASSERT_EQ(tool->notices.size(), 1u);
    EXPECT_EQ(tool->notices[0].list, doc.Document().GetShapes());
    EXPECT_GT(tool->notices[0].total, 0);
    EXPECT_EQ(tool->notices[0].selected, tool->notices[0].total);
}

// The lines of a drawing are joined and closed at import, in the document's own shapes; with the
// path plug-in missing behind Algorithm they still arrive, unjoined (they were all lost once).
TEST(FileImport, LinesJoinAndCloseAndArriveWithoutThePathPlugIn) {
    const struct {
        const char* name;
        std::vector<std::string> reals;
        int shapes;
        bool closed;
    } kCases[] = {
        {"path plug-ins there", {"Reader", "CadImport", "Algorithm", "PathOps", "CutOrder"}, 1, true},
        {"PathOps missing", {"Reader", "CadImport", "Algorithm", "CutOrder"}, 4, false},
        {"no Algorithm", {"Reader", "CadImport"}, 4, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Session s(c.reals);
        CCanvas doc(canvas::Module());
        const std::string dxf = s.folder.dir_.Write("square.dxf", DxfRectangle(100, 100));
        doc.ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>(dxf.c_str()));
        const CShapeList* shapes = doc.Document().GetShapes();
        ASSERT_EQ(shapes->GetCount(), c.shapes);
        for (int i = 0; i < shapes->GetCount(); ++i)
            EXPECT_EQ(shapes->GetShape(i)->IsClose() != FALSE, c.closed);
        EXPECT_NEAR(shapes->GetRect(0).Width, 100.0, 0.01);
    }
}

// A drawing's texts arrive with their outlines left unbuilt: the empty and blank ones are still
// dropped, the rest fitted and centred by their exact bounds; the document's shapes, points and
// bounds are, to the last bit, those its outlines give once built.
TEST(FileImport, TextsArriveUnbuiltWithTheBoundsAndCountsOfTheirOutlines) {
    const struct {
        const char* name;
        double scale;  // of the whole drawing; 33 makes it wider than an import keeps
    } kCases[] = {{"kept at its size", 1.0}, {"fitted", 33.0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Session s({"Reader", "CadImport", "Algorithm", "PathOps", "CutOrder"});
        CCanvas doc(canvas::Module());
        auto num = [&](double v) { return std::to_string(v * c.scale); };
        std::string dxf = DxfRectangle(200 * c.scale, 100 * c.scale);
        dxf.resize(dxf.size() - std::string("0\nENDSEC\n0\nEOF\n").size());
        auto text = [&](const char* words, double x, double y, double h, const char* more) {
            dxf += "0\nTEXT\n8\n0\n10\n" + num(x) + "\n20\n" + num(y) + "\n30\n0\n40\n" + num(h) + "\n1\n" +
                   words + "\n" + more;
        };
        text("Part 17", 10, 10, 5, "");
        text("Label", 60, 50, 8,
             ("50\n30\n72\n1\n11\n" + num(60) + "\n21\n" + num(50) + "\n31\n0\n").c_str());
        text("Right", 190, 90, 4, ("72\n2\n11\n" + num(190) + "\n21\n" + num(90) + "\n31\n0\n").c_str());
        text("   ", 100, 20, 5, "");
        dxf += "0\nENDSEC\n0\nEOF\n";
        const std::string path = s.folder.dir_.Write("texts.dxf", dxf);
        doc.ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>(path.c_str()));
        const CShapeList* shapes = doc.Document().GetShapes();
        int texts = 0;
        long points = 0;
        for (int i = 0; i < shapes->GetCount(); ++i) {
            const CShape* shape = shapes->At(i);
            if (shape->GetShapeType() != SHAPE_TYPE_TEXT) continue;
            ++texts;
            EXPECT_TRUE(shape->IsOutlinePending()) << i;
            points += shape->GetPointCount();
        }
        EXPECT_EQ(texts, 3);
        const int count = shapes->GetCount();
        const RectF box = shapes->GetRect(0);
        const RectF selected = shapes->GetSelectedRect();
        EXPECT_NEAR(box.Width, c.scale > 1 ? 3300.0 : 200.0, 0.01);

        long builtPoints = 0;
        for (int i = 0; i < shapes->GetCount(); ++i)
            if (shapes->At(i)->GetShapeType() == SHAPE_TYPE_TEXT)
                builtPoints += shapes->At(i)->GetPath()->GetPointCount();
        EXPECT_EQ(points, builtPoints);
        EXPECT_EQ(shapes->GetCount(), count);
        const RectF after = shapes->GetRect(0);
        EXPECT_EQ(std::memcmp(&box, &after, sizeof box), 0);
        const RectF selectedAfter = shapes->GetSelectedRect();
        EXPECT_EQ(std::memcmp(&selected, &selectedAfter, sizeof selected), 0);
    }
}

TEST(FileImport, TallDrawingIsFittedByItsHeightAndMissingFilesImportNothing) {
    Session s({"Reader", "CadImport"});
    CCanvas doc(canvas::Module());
    const std::string dxf = s.folder.dir_.Write("tall.dxf", DxfRectangle(1000, 6600));
    doc.ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>(dxf.c_str()));
    RectF b = doc.Document().GetShapes()->GetRect(0);
    EXPECT_NEAR(b.Width, 500.0, 0.01);
    EXPECT_NEAR(b.Height, 3300.0, 0.01);
    const int steps = doc.Document().GetHistory()->Length();
    doc.ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>((s.folder / "absent.dxf").c_str()));
    doc.ExecCommand(CANVAS_CMD_IMPORT, nullptr);
    EXPECT_EQ(doc.Document().GetHistory()->Length(), steps);
}

TEST(FileImport, CutOffDrawingShowsWhyAndAddsNoStep) {
    Session s({"Reader", "CadImport", "CurveKit"});
    CCanvas doc(canvas::Module());
    const std::string whole = DxfRectangle(10, 10);
    const std::string dxf = s.folder.dir_.Write("cut.dxf", whole.substr(0, whole.find("ENTITIES")));
    const int steps = doc.Document().GetHistory()->Length();
    doc.ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>(dxf.c_str()));
    EXPECT_EQ(doc.Document().GetShapes()->GetCount(), 0);
    EXPECT_EQ(doc.Document().GetHistory()->Length(), steps);
    ASSERT_EQ(s.Boxes().size(), 1u);
    EXPECT_NE(s.Boxes()[0].find(dxf), std::string::npos) << s.Boxes()[0];
}

TEST(FileImport, OnlyTheUserInterfaceThreadChangesTheDocument) {
    // The import runs on BusyRunner's worker while the window may repaint the document; the
    // worker only prepares the shapes, the commit follows once the task is back.
    Session s({"Reader", "CadImport"});
    CCanvas doc(canvas::Module());
    const std::string dxf = s.folder.dir_.Write("r.dxf", DxfRectangle(100, 50));
    const int steps = doc.Document().GetHistory()->Length();
    int stepsWhenTheWorkerWasDone = -1;
    s.ui.runTask = [&](CBusyRunnerOwner* owner, int task) {
        int r = 0;
        std::thread worker([&] { r = owner->Run(task, nullptr); });
        worker.join();
        stepsWhenTheWorkerWasDone = doc.Document().GetHistory()->Length();
        return r;
    };
    doc.ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>(dxf.c_str()));
    EXPECT_EQ(stepsWhenTheWorkerWasDone, steps);
    EXPECT_EQ(doc.Document().GetHistory()->Length(), steps + 1);
    EXPECT_GT(doc.Document().GetShapes()->GetCount(), 0);
}

// A drawing cut in half arrives with what was read before the cut, and the user is told the file
// is damaged.
TEST(FileImport, DxfCutInHalfBringsItsFirstHalfAndSaysSo) {
    Session s({"Reader", "CadImport", "CadImportPlus", "CurveKit"});
    CCanvas doc(canvas::Module());
    const std::string whole = DxfRectangle(100, 50);
    const std::string path = s.folder.dir_.Write("half.dxf", whole.substr(0, whole.size() / 2));
    const int steps = doc.Document().GetHistory()->Length();
    doc.ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>(path.c_str()));
    EXPECT_GT(doc.Document().GetShapes()->GetCount(), 0);
    EXPECT_LT(doc.Document().GetShapes()->GetCount(), 4);
    EXPECT_EQ(doc.Document().GetHistory()->Length(), steps + 1);
    ASSERT_EQ(s.Boxes().size(), 1u);
    EXPECT_NE(s.Boxes()[0].find("\xE6\x8D\x9F\xE5\x9D\x8F"), std::string::npos) << s.Boxes()[0];  // "damaged"
    EXPECT_NE(s.Boxes()[0].find("half.dxf"), std::string::npos);
}

// ---- spreadsheets ----

class SheetImport : public ::testing::TestWithParam<bool> {};

std::vector<PointF> Origins(CShapeList* list) {
    std::vector<PointF> out;
    for (int i = 0; i < list->GetCount(); ++i) {
        RectF r = list->GetShape(i)->GetRect(0);
        out.emplace_back(r.X, r.Y);
    }
    return out;
}

void ExpectOrigins(CShapeList* list, const std::vector<PointF>& want) {
    auto got = Origins(list);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].X, want[i].X, 1e-3) << i;
        EXPECT_NEAR(got[i].Y, want[i].Y, 1e-3) << i;
    }
}

std::string WriteSheet(const HostFolder& f, bool xml, const std::string& name,
                       const std::vector<sheetfix::Cell>& cells) {
    std::string path = f / (name + (xml ? ".xlsx" : ".xls"));
    EXPECT_TRUE(xml ? sheetfix::WriteXlsx(path, cells) : sheetfix::WriteXls(path, cells));
    return path;
}

void SetLayout(const HostFolder& f, const char* key, const char* value) {
    vl::EnsureFolder(f / "Data");
    vl::ini::WriteString("CUSTOM_CFG_EXCEL", key, value, f / "Data/CustomCfg.ini");
}

TEST_P(SheetImport, CellsBecomeTextShapesLaidOutByTheSettings) {
    const bool xml = GetParam();
    Session s({});
    CCanvas doc(canvas::Module());
    std::vector<sheetfix::Cell> cells = {
        {0, 0, "A", false, 0}, {0, 1, "B", false, 0}, {1, 0, "C", false, 0}, {1, 1, "D", false, 0}};
    std::string path = WriteSheet(s.folder, xml, "grid", cells);

    CShapeList* out = CShapeList::New();
    doc.Import().ReadSpreadsheet(out, path.c_str(), xml);
    ExpectOrigins(out, {{0, 0}, {200, 0}, {0, 13.57f}, {200, 13.57f}});
    auto* text = dynamic_cast<const CShapeText*>(out->GetShape(3));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetTextP()->pText, "D");
    EXPECT_STREQ(text->GetTextP()->szFaceName, "黑体");
    EXPECT_DOUBLE_EQ(text->GetTextP()->dHeight, 2.0);
    EXPECT_NEAR(out->GetShape(0)->GetRect(0).Width, 18.0, 1e-3);
    out->DeleteAll();

    // The odd shift goes by the sheet's row index; the number gives no shape.
    SetLayout(s.folder, "ODD_OFFSET", "5");
    std::vector<sheetfix::Cell> shifted = {
        {1, 0, "A", false, 0}, {1, 1, "B", false, 0}, {2, 0, "C", false, 0}, {2, 1, "", true, 7}};
    path = WriteSheet(s.folder, xml, "shifted", shifted);
    doc.Import().ReadSpreadsheet(out, path.c_str(), xml);
    ExpectOrigins(out, {{5, 0}, {205, 0}, {0, 13.57f}});
    out->DeleteAll();

    path = WriteSheet(s.folder, xml, "grid0", cells);
    doc.Import().ReadSpreadsheet(out, path.c_str(), xml);
    ExpectOrigins(out, {{0, 0}, {200, 0}, {5, 13.57f}, {205, 13.57f}});
    out->DeleteAll();

    SetLayout(s.folder, "ROW", "1");
    SetLayout(s.folder, "COL", "1");
    SetLayout(s.folder, "IF_BACKUP_FILE", "1");
    SetLayout(s.folder, "BACKUP_FOLDER", "/tmp/done");
    doc.Import().ReadSpreadsheet(out, path.c_str(), xml);
    EXPECT_EQ(out->GetCount(), 1);
    EXPECT_EQ(doc.Import().Sheet().backupFlag, 1);
    EXPECT_EQ(doc.Import().Sheet().backupFolder, "/tmp/done");
    out->DeleteAll();
    CShapeList::Release(out);
}

TEST_P(SheetImport, ThroughTheCommandAndLongTextsCutOnACharacterBoundary) {
    const bool xml = GetParam();
    Session s({});
    CCanvas doc(canvas::Module());
    std::string longText;
    for (int i = 0; i < 200; ++i) longText += "字";
    std::string path = WriteSheet(s.folder, xml, "long", {{0, 0, longText, false, 0}, {0, 1, "x", false, 0}});
    doc.ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>(path.c_str()));
    ASSERT_EQ(doc.Document().GetShapes()->GetCount(), 2);
    EXPECT_EQ(doc.Import().Sheet().imported, true);
    EXPECT_EQ(doc.Import().Sheet().path, path);
    auto* text = dynamic_cast<const CShapeText*>(doc.Document().GetShapes()->GetShape(0));
    ASSERT_NE(text, nullptr);
    std::string got = text->GetTextP()->pText;
    EXPECT_TRUE(vl::IsValidUtf8(got));
    EXPECT_LE(vl::CodePageLength(got), 259u);
    EXPECT_EQ(got, longText.substr(0, 129 * 3));
    EXPECT_EQ(doc.Document().GetShapes()->GetSelectedCount(), 2);
}

TEST_P(SheetImport, UnreadableWorkbookShowsWhyAndImportsNothing) {
    const bool xml = GetParam();
    Session s({});
    CCanvas doc(canvas::Module());
    std::string path = s.folder.dir_.Write(xml ? "bad.xlsx" : "bad.xls", std::string(2000, 'z'));
    const int steps = doc.Document().GetHistory()->Length();
    doc.ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>(path.c_str()));
    EXPECT_EQ(doc.Document().GetShapes()->GetCount(), 0);
    EXPECT_EQ(doc.Document().GetHistory()->Length(), steps);
    EXPECT_EQ(doc.Import().Sheet().imported, false);
    ASSERT_EQ(s.Boxes().size(), 1u);
    EXPECT_NE(s.Boxes()[0].find("spreadsheet"), std::string::npos);
}

// Cells that refer to one long shared string (8,000 of them, each 86 snowmen of 1,238 outline
// points: 18 KB as .xlsx, 115 KB as .xls) make texts that take from the import's output budget
// what a drawing's text items take, their shapes and the points of their outlines: the import is
// cut short at the first text that would pass the budget (for the workbook's content as read,
// not its compressed size), keeps the texts before in their rows' order, outlines no more points
// than the budget holds, says so once, and the workbook is still the sheet source.
TEST_P(SheetImport, CellsSharingALongStringStopAtTheOutputBudgetAndSaySo) {
    const bool xml = GetParam();
    Session s({});
    CCanvas doc(canvas::Module());
    // Rows and columns close enough for the texts made to fit the bed (no notice of that).
    SetLayout(s.folder, "OFFSET_HORZ", "20");
    SetLayout(s.folder, "OFFSET_VERT", "2.5");

    std::string longText;
    for (int i = 0; i < 86; ++i) longText += "\xE2\x98\x83";  // U+2603
    constexpr int kCols = 8, kCells = 8000;
    std::vector<sheetfix::Cell> cells;
    for (int i = 0; i < kCells; ++i) cells.push_back({i / kCols, i % kCols, longText, false, 0});
    const std::string path = s.folder / (xml ? "shared.xlsx" : "shared.xls");
    ASSERT_TRUE(xml ? sheetfix::WriteXlsx(path, cells, true) : sheetfix::WriteXls(path, cells, true));
    vl::sheet::SheetBook book(xml);
    ASSERT_TRUE(book.Load(path));
    // A package's parts inflate to many times its size; a BIFF workbook is stored as it is read.
    if (xml)
        EXPECT_GT(book.ContentBytes(), 4 * std::filesystem::file_size(path));
    else
        EXPECT_EQ(book.ContentBytes(), std::filesystem::file_size(path));
    const long long budget = vl::budget::OutputBudgetFor(book.ContentBytes());
    // What a text takes: its item, and its outline in the layout's face.
    CShapeList* one = CShapeList::New();
    doc.Import().ReadSpreadsheet(one, WriteSheet(s.folder, xml, "one", {{0, 0, longText, false, 0}}).c_str(),
                                 xml);
    ASSERT_EQ(one->GetCount(), 1);
    const long long perText =
        vl::budget::TextItemPoints(longText.size()) +
        CShapeText::OutlinePointsOf(*static_cast<const CShapeText*>(one->GetShape(0))->GetTextP(), longText);
    one->DeleteAll();
    CShapeList::Release(one);
    const long long fit = budget / perText;  // the texts the budget holds
    EXPECT_LT(5 * fit, kCells) << fit;

    const int steps = doc.Document().GetHistory()->Length();
    doc.ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>(path.c_str()));
    const CShapeList* shapes = doc.Document().GetShapes();
    ASSERT_EQ(shapes->GetCount(), fit);
    EXPECT_EQ(doc.Document().GetHistory()->Length(), steps + 1);
    // The first cells' texts, row by row (the import moved them all alike to the bed's centre).
    const RectF first = shapes->GetShape(0)->GetRect(0);
    long long points = 0;
    for (int i = 0; i < shapes->GetCount(); ++i) {
        auto* text = dynamic_cast<const CShapeText*>(shapes->GetShape(i));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetTextP()->pText, longText);
        const RectF box = text->GetRect(0);
        EXPECT_NEAR(box.X - first.X, 20.0 * (i % kCols), 1e-3) << i;
        EXPECT_NEAR(box.Y - first.Y, 2.5 * (i / kCols), 1e-3) << i;
        points += text->GetPointCount() + vl::budget::TextItemPoints(longText.size());
    }
    EXPECT_LE(points, budget);
    EXPECT_GT(points + perText, budget);
    const std::string said = LangText("MSG", "IMPORT_CUT_SHORT", "?");
    EXPECT_NE(said, "?");
    EXPECT_EQ(s.Boxes(), std::vector<std::string>{said + "\n" + path});
    EXPECT_EQ(doc.Import().Notice(), said + "\n" + path);
    EXPECT_TRUE(doc.Import().Error().empty());
    EXPECT_TRUE(doc.Import().Sheet().imported);
    EXPECT_EQ(doc.Import().Sheet().path, path);
}

INSTANTIATE_TEST_SUITE_P(Formats, SheetImport, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? "Xlsx" : "Xls"; });

// A document in a program that has grown past the .xls reader's memory limit (after a large
// picture, say) still reads workbooks: the reader starts as a program of its own.
TEST(SheetImportXls, AProgramLargerThanTheReadersMemoryLimitStillReadsWorkbooks) {
    Session s({});
    CCanvas doc(canvas::Module());
    const std::string path =
        WriteSheet(s.folder, false, "big", {{0, 0, "A", false, 0}, {0, 1, "B", false, 0}});
    const size_t big = 2 * vl::sheet::kXlsChildMemory;  // address space taken, not used
    void* taken = ::mmap(nullptr, big, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(taken, MAP_FAILED);
    doc.ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>(path.c_str()));
    ::munmap(taken, big);
    EXPECT_EQ(doc.Document().GetShapes()->GetCount(), 2);
    EXPECT_EQ(doc.Import().Sheet().imported, true);
    EXPECT_TRUE(s.Boxes().empty());
}

// ---- plotter file ----

const char* kPltHeader =
    "IN;\nVS32,1;\nVS32,2;\nVS32,3;\nVS32,4;\nVS32,5;\nVS32,6;\nVS32,7;\nVS32,8;\nWU0;\n"
    "PW0.350,1;\nPW0.350,2;\nPW0.350,3;\nPW0.350,4;\nPW0.350,5;\nPW0.350,6;\nPW0.350,7;\nPW0.350,8;\n";

TEST(PltFile, GoldenFiles) {
    ASSERT_EQ(std::string(kPltHeader).size(), 161u);
    EXPECT_EQ(canvas::FormatPlt(canvas::EmptyPathSet(), 10.0), std::string(kPltHeader) + "SP0;");

    // One path of three segments: (0,0) -> (25.4,0) -> (25.4,12.7) -> (0,12.7), document 12.7 high.
    SPathGroup* group = NewPathGroup();
    SPath* path = NewPath();
    AddLineSegment(path, 0, 0, 25.4, 0);
    AddLineSegment(path, 25.4, 0, 25.4, 12.7);
    AddLineSegment(path, 25.4, 12.7, 0, 12.7);
    AppendPath(&group->paths, path);
    SPathSet set = canvas::EmptyPathSet();
    set.groups = group;
    EXPECT_EQ(canvas::FormatPlt(set, 12.7),
              std::string(kPltHeader) +
                  "SP1;\nLT;\nPU0.000000 508.000000;\nPD1016.000000 508.000000;\nPD1016.000000 0.000000;\n"
                  "PD0.000000 0.000000;\nSP0;");
    FreePathGroupRing(&group);

    // The origin comment follows the header.
    const double origin[2] = {12.5, 300};
    EXPECT_EQ(canvas::FormatPlt(canvas::EmptyPathSet(), 10.0, origin),
              std::string(kPltHeader) + "CO\"Vorlenta origin 12.5000 300.0000\";\nSP0;");
}

// Each layer is drawn with the pen of its colour: palette colours with their own pens, other
// colours with the pens after the palette's, one each.
TEST(PltFile, EachLayerHasThePenOfItsColour) {
    const COLORREF colours[] = {0x3C46E4, 0x123456, 0x000000, 0x80FFFF, 0x654321, 0x123456};
    std::vector<COLORREF> others;
    std::vector<int> pens;
    for (COLORREF c : colours) pens.push_back(canvas::PlotterPenOf(c, others));
    EXPECT_EQ(pens, (std::vector<int>{2, 21, 1, 20, 22, 21}));

    SPathGroup* groups = nullptr;
    for (COLORREF c : {COLORREF(0x0BABFF), COLORREF(0x000000)}) {
        SPathGroup* g = NewPathGroup();
        g->color = c;
        SPath* path = NewPath();
        AddLineSegment(path, 0, 0, 1, 0);
        AppendPath(&g->paths, path);
        AppendPathGroup(&groups, g);
    }
    SPathSet set = canvas::EmptyPathSet();
    set.groups = groups;
    const std::string text = canvas::FormatPlt(set, 0.0);
    const size_t first = text.find("SP3;\n"), second = text.find("SP1;\n");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    FreePathGroupRing(&groups);
}

TEST(PltFile, WritePltReportsEmptyDocumentsAndUnwritableFiles) {
    Session s({});
    CCanvas doc(canvas::Module());
    EXPECT_FALSE(doc.WritePlt((s.folder / "empty.plt").c_str()));
    EXPECT_FALSE(vl::FileExists(s.folder / "empty.plt"));
    auto rect = std::make_unique<CShapeVector>();
    rect->SetShapeRect(RectF(0, 0, 10, 10));
    doc.Document().AddShapeAndCommit(ShapePtr(rect.release()));
    EXPECT_FALSE(doc.WritePlt((s.folder / "no/such/folder/x.plt").c_str()));
    // Without the segment-chain plug-in there are no chains: the header, the drawing's origin (its
    // lower left corner) and the pen reset.
    ASSERT_TRUE(doc.WritePlt((s.folder / "ok.plt").c_str()));
    EXPECT_EQ(vl::ReadFileText(s.folder / "ok.plt").value_or(""),
              std::string(kPltHeader) + "CO\"Vorlenta origin 0.0000 10.0000\";\nSP0;");

    std::string chosen;
    s.ui.exportPath = [&](const std::string& ext, std::string& path) {
        EXPECT_EQ(ext, ".plt");
        path = chosen;
        return true;
    };
    chosen = s.folder / "Out.PLT";
    doc.ExecCommand(CANVAS_CMD_EXPORT_PLT, nullptr);
    EXPECT_TRUE(vl::FileExists(s.folder / "Out.PLT"));
    EXPECT_FALSE(vl::FileExists(s.folder / "Out.PLT.plt"));
    chosen = s.folder / "named";
    doc.ExecCommand(CANVAS_CMD_EXPORT_PLT, nullptr);
    EXPECT_TRUE(vl::FileExists(s.folder / "named.plt"));
    EXPECT_TRUE(s.Boxes().empty());
    chosen = s.folder / "no/such/folder/x";
    doc.ExecCommand(CANVAS_CMD_EXPORT_PLT, nullptr);
    EXPECT_EQ(s.Boxes().size(), 1u);
}

TEST(DxfFile, ExportWritesTheDocumentAndReportsAFailure) {
    Session s({"Reader", "CadImportPlus"});
    CCanvas doc(canvas::Module());
    auto rect = std::make_unique<CShapeVector>();
    rect->SetShapeRect(RectF(0, 0, 10, 20));
    doc.Document().AddShapeAndCommit(ShapePtr(rect.release()));
    std::string chosen = s.folder / "Out";
    s.ui.exportPath = [&](const std::string& ext, std::string& path) {
        EXPECT_EQ(ext, ".dxf");
        path = chosen;
        return true;
    };
    doc.ExecCommand(CANVAS_CMD_EXPORT_DXF, nullptr);
    const std::string text = vl::ReadFileText(s.folder / "Out.dxf").value_or("");
    EXPECT_NE(text.find("LWPOLYLINE"), std::string::npos);
    EXPECT_TRUE(s.Boxes().empty());
    chosen = s.folder / "no/such/folder/x";
    doc.ExecCommand(CANVAS_CMD_EXPORT_DXF, nullptr);
    ASSERT_EQ(s.Boxes().size(), 1u);
    EXPECT_EQ(s.Boxes()[0], "操作失败!");
}

// The core says its failures through the window interface: the export's message and the
// failed save's notice reach the interface's two messages, and no box is shown past it.
TEST(CoreMessages, GoThroughTheWindowInterface) {
    Session s({"Reader", "CadImportPlus", "JobForge"});
    std::vector<std::string> messages, notices;
    s.ui.message = [&](const std::string& text) { messages.push_back(text); };
    s.ui.notice = [&](const std::string& text) { notices.push_back(text); };
    CCanvas doc(canvas::Module());
    auto rect = std::make_unique<CShapeVector>();
    rect->SetShapeRect(RectF(0, 0, 10, 20));
    doc.Document().AddShapeAndCommit(ShapePtr(rect.release()));
    s.ui.exportPath = [&](const std::string&, std::string& path) {
        path = s.folder / "no/such/folder/x";
        return true;
    };
    doc.ExecCommand(CANVAS_CMD_EXPORT_DXF, nullptr);
    EXPECT_EQ(messages, std::vector<std::string>{"操作失败!"});
    EXPECT_EQ(doc.Saver().SaveNow(s.folder / "no/such/folder/x.vlp"), SAVE_RESULT_FAILED);
    ASSERT_EQ(notices.size(), 1u);
    // The notice names the failure, the file and why.
    EXPECT_EQ(notices[0].rfind(LangText("MSG", "MSG_SAVE_FAILED", ""), 0), 0u);
    EXPECT_NE(notices[0].find("no/such/folder/x.vlp"), std::string::npos);
    EXPECT_TRUE(s.Boxes().empty());
}

// ---- gallery ----

TEST(Gallery, NamesAreCheckedAndExistingDesignsKept) {
    Session s({"JobForge"});
    CCanvas doc(canvas::Module());
    auto rect = std::make_unique<CShapeVector>();
    rect->SetShapeRect(RectF(0, 0, 10, 10));
    doc.Document().AddShapeAndCommit(ShapePtr(rect.release()));
    std::string typed;
    s.ui.galleryName = [&](std::string& name) {
        name = typed;
        return true;
    };
    const std::string folder = s.folder / "Gallery/Custom/";
    typed = "../../escape";
    doc.ExecCommand(CANVAS_CMD_EXPORT_TO_GALLERY, nullptr);
    ASSERT_EQ(s.Boxes().size(), 1u);
    EXPECT_EQ(s.Boxes()[0], "操作失败!");
    EXPECT_FALSE(vl::FileExists(s.folder / "escape.vlp"));

    typed = "标牌";
    doc.ExecCommand(CANVAS_CMD_EXPORT_TO_GALLERY, nullptr);
    EXPECT_EQ(s.Boxes().size(), 1u);
    ASSERT_TRUE(vl::FileExists(folder + "标牌.vlp"));
    auto before = vl::ReadFileBytes(folder + "标牌.vlp");

    auto more = std::make_unique<CShapeVector>();
    more->SetShapeRect(RectF(50, 50, 10, 10));
    doc.Document().AddShapeAndCommit(ShapePtr(more.release()));
    doc.ExecCommand(CANVAS_CMD_EXPORT_TO_GALLERY, nullptr);
    ASSERT_EQ(s.Boxes().size(), 2u);
    EXPECT_EQ(s.Boxes()[1], "操作失败，\"标牌\" 已存在!");
    EXPECT_EQ(vl::ReadFileBytes(folder + "标牌.vlp"), before);
}

}  // namespace

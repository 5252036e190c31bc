// A DXF drawing imported through the real Reader and CadImport, cleaned by the real Algorithm,
// then downloaded to the simulated controller and written as a plotter file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/core/io/FileImport.h"
#include "canvas/core/job/DeviceOps.h"
#include "canvas/core/job/JobBuild.h"
#include "common/LangText.h"
#include "interfaces/DriverApi.h"
#include "interfaces/PassBookApi.h"
#include "interfaces/StrokeChainApi.h"
#include "outside/motionkit/JobFile.h"
#include "outside/motionkit/SimFixture.h"
#include "outside/shape/Shape.h"
#include "platform/Files.h"
#include "support/CanvasRoad.h"
#include "support/RoadDrawings.h"

using namespace canvas;

namespace {

// A 2 x 2 picture, 24 bits per pixel, rows padded to four bytes.
std::string Bmp2x2() {
    std::string b;
    auto u16 = [&](unsigned v) {
        b += char(v & 0xff);
        b += char((v >> 8) & 0xff);
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xffff);
        u16(v >> 16);
    };
    b += "BM";
    u32(54 + 16);
    u32(0);
    u32(54);
    u32(40);
    u32(2);
    u32(2);
    u16(1);
    u16(24);
    u32(0);
    u32(16);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    for (int row = 0; row < 2; ++row) b += std::string("\x00\x00\xff\xff\xff\xff\x00\x00", 8);
    return b;
}

int CountSegments(const SPathSet& set) {
    int n = 0;
    for (SPathGroup* g : RingRange(set.groups))
        for (SPath* p : RingRange(g->paths)) n += ::CountSegments(p->segments);
    return n;
}

class ImportRoad : public canvastest::RoadFixture {
protected:
    ImportRoad() : RoadFixture("Imported") {}
    void SetUp() override {
        RoadFixture::SetUp();
        if (HasFatalFailure()) return;
        ui.runTask = [](CBusyRunnerOwner* owner, int task) { return owner->Run(task, nullptr); };
        dxf = f.folder() + "rect.dxf";
        ASSERT_TRUE(vl::WriteFileAtomic(dxf, vltest::DxfRectangle(100, 50)));
    }
    std::string dxf;
};

TEST_F(ImportRoad, ImportedDrawingReachesTheControllerSegmentForSegment) {
    CanvasModule& m = Module();
    ASSERT_NE(m.Plugins().reader, nullptr);
    ASSERT_NE(m.Plugins().algorithm, nullptr);
    ASSERT_NE(m.Plugins().ctrlBridge, nullptr);
    m.Plugins().ctrlBridge->SetNetworkLink("127.0.0.1");
    int segments = 0;
    {
        CCanvas doc(canvas::Module());
        doc.ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>(dxf.c_str()));
        // The four lines were joined into one closed outline.
        ASSERT_EQ(doc.Document().GetShapes()->GetCount(), 1);
        EXPECT_TRUE(doc.Document().GetShapes()->GetShape(0)->IsClose());
        RectF b = doc.Document().GetShapes()->GetRect(0);
        EXPECT_NEAR(b.Width, 100.0, 1e-3);
        EXPECT_NEAR(b.Height, 50.0, 1e-3);
        {
            CChainSet chains(m.Plugins().strokeChain);
            ASSERT_EQ(BuildOutput(&doc, chains.Out(), 1, 0), 0);
            segments = CountSegments(chains.Set());
        }
        ASSERT_GE(segments, 4);
        boxes.texts.clear();
        doc.DownloadDocument();
    }
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], LangText("MSG", "EC_DEVICE_DOWNLOAD_OK", "?"));
    auto docs = f.sim.Documents();
    ASSERT_EQ(docs.size(), 1u);
    std::vector<mk::job::Record> records;
    auto result = mk::job::DecodeAll(docs[0].bytes, &records);
    ASSERT_TRUE(result.ok) << result.error;
    int mode = -1, cuts = 0;
    for (const auto& r : records) {
        if (r.tag == mk::job::kTagWorkMode) mode = r.i[0];
        if (r.tag == mk::job::kTagLineTo && mode == 0) ++cuts;
    }
    EXPECT_EQ(cuts, segments);
}

TEST_F(ImportRoad, PlotterFileOfTheImportedDrawingAndOfPicturesOnly) {
    CCanvas doc(canvas::Module());
    doc.ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>(dxf.c_str()));
    ASSERT_EQ(doc.Document().GetShapes()->GetCount(), 1);
    const std::string plt = f.folder() + "out.plt";
    ASSERT_TRUE(doc.WritePlt(plt.c_str()));
    std::string text = vl::ReadFileText(plt).value_or("");
    auto count = [&](const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    // The DXF's red is no palette colour: the first pen after the palette's.
    EXPECT_EQ(count("SP21;\n"), 1);
    EXPECT_EQ(count("LT;\n"), 1);
    EXPECT_EQ(count("PU"), 1);
    EXPECT_EQ(count("PD"), 4);
    EXPECT_EQ(text.substr(text.size() - 4), "SP0;");

    // Pictures are left out of the plotter file: the header and the pen reset remain.
    CCanvas pictures(canvas::Module());
    ShapePtr image(CShape::NewShape(SHAPE_TYPE_IMAGE));
    ASSERT_NE(image, nullptr);
    image->Resize(RectF(0, 0, 20, 20));
    pictures.Document().AddShapeAndCommit(std::move(image));
    ASSERT_TRUE(pictures.WritePlt(plt.c_str()));
    text = vl::ReadFileText(plt).value_or("");
    const std::string rest = text.substr(161);
    EXPECT_EQ(rest.rfind("CO\"Vorlenta origin ", 0), 0u) << rest;
    EXPECT_EQ(rest.substr(rest.size() - 7), "\";\nSP0;") << rest;
    EXPECT_EQ(count("SP"), 1);
}

TEST_F(ImportRoad, PictureArrivesAsAnImageShapeOnTheImageLayer) {
    const std::string bmp = f.folder() + "dot.BMP";
    ASSERT_TRUE(vl::WriteFileAtomic(bmp, Bmp2x2()));
    CCanvas doc(canvas::Module());
    ASSERT_NE(doc.Document().GetLayers(), nullptr);
    doc.ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>(bmp.c_str()));
    ASSERT_EQ(doc.Document().GetShapes()->GetCount(), 1);
    const CShape* image = doc.Document().GetShapes()->GetShape(0);
    EXPECT_EQ(image->GetShapeType(), SHAPE_TYPE_IMAGE);
    EXPECT_EQ(image->GetColor(), doc.Document().GetLayers()->GetImageColor());
    EXPECT_TRUE(image->IsSelect());
}

// The same 40 x 20 mm red rectangle drawn as SVG and as a PostScript-based Illustrator file
// arrives as one closed red outline of the same size either way.
TEST_F(ImportRoad, SvgAndIllustratorRectanglesArriveAlike) {
    const std::string svg = f.folder() + "rect.svg";
    ASSERT_TRUE(vl::WriteFileAtomic(
        svg,
        "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40mm\" "
        "height=\"20mm\" viewBox=\"0 0 400 200\">\n<rect width=\"400\" height=\"200\" fill=\"none\" "
        "stroke=\"#ff0000\"/>\n</svg>\n"));
    const std::string ai = f.folder() + "rect.ai";
    // 40 x 20 mm in points.
    const double w = 40 * 72 / 25.4, h = 20 * 72 / 25.4;
    const std::string num[] = {std::to_string(w), std::to_string(h)};
    ASSERT_TRUE(vl::WriteFileAtomic(
        ai, "%!PS-Adobe-3.0\r\n%%Creator: test\r\n0 0 0 0 K\r\n0 1 1 0 K\r\n0 0 m\r\n" + num[0] + " 0 l\r\n" +
                num[0] + " " + num[1] + " l\r\n0 " + num[1] + " l\r\n0 0 l\r\nS\r\n%%EOF\r\n"));
    RectF box[2];
    COLORREF colour[2] = {};
    const std::string files[2] = {svg, ai};
    for (int i = 0; i < 2; ++i) {
        CCanvas doc(canvas::Module());
        doc.ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>(files[i].c_str()));
        ASSERT_EQ(doc.Document().GetShapes()->GetCount(), 1) << files[i];
        const CShape* s = doc.Document().GetShapes()->GetShape(0);
        EXPECT_TRUE(s->IsClose()) << files[i];
        box[i] = doc.Document().GetShapes()->GetRect(0);
        colour[i] = s->GetColor();
    }
    EXPECT_NEAR(box[0].Width, 40, 0.01);
    EXPECT_NEAR(box[0].Height, 20, 0.01);
    EXPECT_NEAR(box[1].Width, box[0].Width, 0.01);
    EXPECT_NEAR(box[1].Height, box[0].Height, 0.01);
    EXPECT_EQ(colour[0], RGB(255, 0, 0));
    EXPECT_EQ(colour[1], colour[0]);
}

// The suite's own plotter file reads back through the import to the outlines it was written from,
// within a plotter unit: polylines open and closed, a curve flattened by the job build, odd sizes.
TEST_F(ImportRoad, PlotterFileReadsBackToTheSameOutlines) {
    CCanvas doc(canvas::Module());
    auto add = [&](std::vector<PointF> pts, bool closed, bool ellipse = false) {
        ShapePtr s(CShape::NewShape(SHAPE_TYPE_VECTOR));
        GraphicsPath gp;
        if (ellipse) {
            gp.AddEllipse(RectF(pts[0].X, pts[0].Y, pts[1].X, pts[1].Y));
        } else {
            gp.AddLines(pts.data(), static_cast<int>(pts.size()));
            if (closed) gp.CloseFigure();
        }
        s->SetPath(&gp);
        doc.Document().AddShapeAndCommit(std::move(s));
    };
    add({{10, 20}, {110.3f, 20}, {110.3f, 70.125f}, {10, 70.125f}}, true);
    add({{150, 10}, {171.7f, 33.3f}, {140.01f, 44.4f}}, true);
    add({{5, 100}, {25.05f, 120}, {45.1f, 100}, {65.15f, 120.5f}}, false);
    add({{80, 90}, {30, 17.5f}}, false, true);
    CChainSet chains(Module().Plugins().strokeChain);
    ASSERT_EQ(BuildOutput(&doc, chains.Out(), 0, 1), 0);
    // The chains as written, each a list of points with the closing point left out.
    std::vector<std::vector<PointF>> written;
    std::vector<bool> closed;
    for (SPathGroup* g : RingRange(chains.Groups()))
        for (SPath* p : RingRange(g->paths)) {
            std::vector<PointF> pts;
            for (SSegment* seg : RingRange(p->segments)) {
                if (pts.empty()) pts.emplace_back(static_cast<float>(seg->x0), static_cast<float>(seg->y0));
                pts.emplace_back(static_cast<float>(seg->x1), static_cast<float>(seg->y1));
            }
            const bool shut = pts.size() > 2 && std::fabs(pts.front().X - pts.back().X) < 1e-6f &&
                              std::fabs(pts.front().Y - pts.back().Y) < 1e-6f;
            if (shut) pts.pop_back();
            written.push_back(pts);
            closed.push_back(shut);
        }
    chains.Reset();
    ASSERT_EQ(written.size(), 4u);

    const std::string plt = f.folder() + "round.plt";
    ASSERT_TRUE(doc.WritePlt(plt.c_str()));
    CCanvas back(canvas::Module());
    back.ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>(plt.c_str()));
    EXPECT_TRUE(boxes.texts.empty());
    const CShapeList* shapes = back.Document().GetShapes();
    ASSERT_EQ(shapes->GetCount(), 4);
    // The import moves the drawing as a whole: compare each outline from the drawing's corner.
    auto corner = [](const std::vector<std::vector<PointF>>& all) {
        PointF c(1e30f, 1e30f);
        for (const auto& v : all)
            for (const PointF& p : v) c = PointF(std::min(c.X, p.X), std::min(c.Y, p.Y));
        return c;
    };
    std::vector<std::vector<PointF>> read;
    std::vector<bool> readClosed;
    for (int i = 0; i < shapes->GetCount(); ++i) {
        const GraphicsPath* gp = shapes->GetShape(i)->GetPath();
        std::vector<PointF> pts(gp->GetPointCount());
        gp->GetPathPoints(pts.data(), static_cast<int>(pts.size()));
        read.push_back(pts);
        readClosed.push_back(shapes->GetShape(i)->IsClose());
    }
    const PointF a = corner(written), b = corner(read);
    constexpr float kPlotterUnit = 0.025f;
    // The import orders its shapes its own way: each written outline is matched with the read
    // one that starts at the same place.
    for (size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(i);
        const PointF start(written[i][0].X - a.X, written[i][0].Y - a.Y);
        size_t j = 0;
        while (j < read.size() && !(std::fabs(read[j][0].X - b.X - start.X) < kPlotterUnit &&
                                    std::fabs(read[j][0].Y - b.Y - start.Y) < kPlotterUnit))
            ++j;
        ASSERT_LT(j, read.size());
        EXPECT_EQ(readClosed[j], closed[i]);
        ASSERT_EQ(read[j].size(), written[i].size());
        for (size_t k = 0; k < written[i].size(); ++k) {
            EXPECT_NEAR(read[j][k].X - b.X, written[i][k].X - a.X, kPlotterUnit) << k;
            EXPECT_NEAR(read[j][k].Y - b.Y, written[i][k].Y - a.Y, kPlotterUnit) << k;
        }
    }
}

// Five layers written as a plotter file come back as five layers of their own colours, each
// outline where it was on the canvas.
TEST_F(ImportRoad, PlotterFileKeepsColoursAndPlace) {
    const COLORREF colours[5] = {0x000000, 0x3C46E4, 0x0BABFF, 0xF48244, 0x008000};
    CCanvas doc(canvas::Module());
    for (int i = 0; i < 5; ++i) {
        auto rect = std::make_unique<CShapeVector>();
        rect->SetShapeRect(RectF(100.0f + 30 * i, 200.0f + 10 * i, 20, 15));
        rect->SetColor(colours[i]);
        doc.Document().AddShapeAndCommit(ShapePtr(rect.release()));
    }
    const std::string plt = f.folder() + "colours.plt";
    ASSERT_TRUE(doc.WritePlt(plt.c_str()));
    CCanvas back(canvas::Module());
    back.ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>(plt.c_str()));
    EXPECT_TRUE(boxes.texts.empty());
    const CShapeList* shapes = back.Document().GetShapes();
    ASSERT_EQ(shapes->GetCount(), 5);
    ASSERT_NE(back.Document().GetLayers(), nullptr);
    EXPECT_EQ(back.Document().GetLayers()->GetCount(), 5);
    constexpr float kPlotterUnit = 0.025f;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const CShape* got = nullptr;
        for (int k = 0; k < shapes->GetCount(); ++k)
            if (shapes->At(k)->GetColor() == colours[i]) got = shapes->At(k);
        ASSERT_NE(got, nullptr);
        const RectF r = got->GetRect(0);
        EXPECT_NEAR(r.X, 100.0f + 30 * i, kPlotterUnit);
        EXPECT_NEAR(r.Y, 200.0f + 10 * i, kPlotterUnit);
        EXPECT_NEAR(r.Width, 20, kPlotterUnit);
        EXPECT_NEAR(r.Height, 15, kPlotterUnit);
    }

    // Without the comment that names its place, a plotter file is centred as any other drawing,
    // even one whose outline would lie on the bed where it stands (y down from 200 to 300 mm).
    const std::string foreign = f.folder() + "foreign.plt";
    ASSERT_TRUE(
        vl::WriteFileAtomic(foreign, "IN;SP1;PU4000,-8000;PD8000,-8000,8000,-12000,4000,-12000,4000,-8000;"));
    CCanvas other(canvas::Module());
    other.ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>(foreign.c_str()));
    ASSERT_EQ(other.Document().GetShapes()->GetCount(), 1);
    const RectF all = other.Document().GetShapes()->GetRect(0);
    const SSizeF bed = other.Viewport().GetCanvasSize();
    EXPECT_NEAR(all.X + all.Width / 2, bed.width / 2, kPlotterUnit);
    EXPECT_NEAR(all.Y + all.Height / 2, bed.height / 2, kPlotterUnit);
}

// A drawing larger than the bed comes in (centred, as every import) and the operator is told it
// reaches beyond the bed, with both sizes; one that fits is not remarked on.
TEST_F(ImportRoad, ADrawingLargerThanTheBedIsSaidAtImport) {
    CCanvas doc(canvas::Module());
    const SSizeF bed = doc.Viewport().GetCanvasSize();
    const std::string big = f.folder() + "big.dxf";
    ASSERT_TRUE(vl::WriteFileAtomic(big, vltest::DxfRectangle(bed.width + 100, 50)));
    doc.ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>(dxf.c_str()));
    EXPECT_TRUE(boxes.texts.empty());
    doc.ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>(big.c_str()));
    ASSERT_EQ(doc.Document().GetShapes()->GetCount(), 2);
    ASSERT_EQ(boxes.texts.size(), 1u);
    const std::string& text = boxes.texts[0];
    EXPECT_EQ(text.rfind(LangText("MSG", "IMPORT_BEYOND_BED", "?"), 0), 0u) << text;
    EXPECT_NE(text.find(SizeText(bed.width + 100, 50)), std::string::npos) << text;
    EXPECT_NE(text.find(SizeText(bed.width, bed.height)), std::string::npos) << text;
}

}  // namespace

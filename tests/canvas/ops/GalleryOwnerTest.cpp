// The gallery owner: design loading, thumbnails (through the Qt painter and the real InkPanel),
// the design-name rule.
#include <gtest/gtest.h>

#include "DocFixture.h"
#include "canvas/core/GalleryOwner.h"
#include "canvas/view/QtCanvasPainter.h"
#include "platform/Files.h"
#include "platform/image/Image.h"

namespace {

using canvas::CModuleGalleryOwner;
using canvastest::DocSession;
using canvastest::Rect;

// Every pixel is compared with this colour, so any other colour counts as drawn.
constexpr COLORREF kBackground = 0xF0F0F0;

// Installs the Qt painter for a single test's lifetime and clears it afterwards, so later tests do
// not inherit it.
struct Painter {
    Painter() { canvas::SetCanvasPainter(&canvas::QtPainterInstance()); }
    ~Painter() { canvas::SetCanvasPainter(nullptr); }
};

std::string DxfSquare() {
    // Writes a minimal DXF ENTITIES section of four LINE entities on layer 0. Codes 10/20 give the
    // start and 11/21 the end, tracing a 30×30 square.
    std::string s = "0\nSECTION\n2\nENTITIES\n";
    const int pts[5][2] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0}};
    // The loop uses pts[i + 1], so it stops at 4 and the fifth point closes the square back at the
    // origin.
    for (int i = 0; i < 4; ++i)
        s += "0\nLINE\n8\n0\n10\n" + std::to_string(pts[i][0]) + "\n20\n" + std::to_string(pts[i][1]) +
             "\n11\n" + std::to_string(pts[i + 1][0]) + "\n21\n" + std::to_string(pts[i + 1][1]) + "\n";
    return s + "0\nENDSEC\n0\nEOF\n";
}

TEST(GalleryOwner, ThumbnailsOfProjectsAndDrawings) {
    Painter painter;
    DocSession s({"JobForge", "InkPanel", "Reader", "CadImport", "PassBook"});
    // The rectangle is selected so the final check can tell whether making the thumbnail changed
    // the open document.
    s.Add({Rect(0, 0, 40, 20, true)});
    const std::string project = s.folder / "design.vlp";
    ASSERT_TRUE(s.doc->SaveProject(project.c_str()));
    const std::string drawing = s.folder.dir_.Write("square.dxf", DxfSquare());

    CModuleGalleryOwner owner(canvas::Module());
    for (const std::string& design : {project, drawing}) {
        SCOPED_TRACE(design);
        // Thumbnails are named after the design's file name, so the two designs write to different
        // files.
        const std::string bmp = s.folder / (vl::FileNameOf(design) + ".bmp");
        ASSERT_TRUE(owner.MakeThumbnail(design.c_str(), bmp.c_str(), 76, 76, kBackground));
        vl::Image picture;
        ASSERT_TRUE(picture.Load(bmp));
        EXPECT_EQ(picture.GetWidth(), 76);
        EXPECT_EQ(picture.GetHeight(), 76);
        // The corner must stay background and at least one pixel must differ, so a blank image and
        // a filled image both fail.
        EXPECT_EQ(picture.GetPixelColor(0, 0).ToColorRef(), kBackground);
        int drawn = 0;
        for (int y = 0; y < 76; ++y)
            for (int x = 0; x < 76; ++x) drawn += picture.GetPixelColor(x, y).ToColorRef() != kBackground;
        EXPECT_GT(drawn, 0);
    }
    // The project's document was not touched by its thumbnail.
    EXPECT_TRUE(s.Shapes()->GetShape(0)->IsSelect());
}

TEST(GalleryOwner, ThumbnailOfADesignThatFailsWritesNothing) {
    Painter painter;
    DocSession s({"JobForge", "InkPanel", "Reader", "CadImport"});
    s.folder.dir_.Write("broken.vlp", "not a project");
    s.folder.dir_.Write("empty.dxf", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
    CModuleGalleryOwner owner(canvas::Module());
    // Covers an unreadable project, missing files of both kinds and a DXF with no entities. The
    // same bmp path is reused each time, so a file left by any case fails the check for that case.
    for (const char* name : {"broken.vlp", "missing.vlp", "empty.dxf", "missing.dxf"}) {
        const std::string bmp = s.folder / "thumb.bmp";
        EXPECT_FALSE(owner.MakeThumbnail((s.folder / name).c_str(), bmp.c_str(), 76, 76, kBackground))
            << name;
        EXPECT_FALSE(vl::FileExists(bmp)) << name;
    }
}

TEST(GalleryOwner, WithoutJobForgeOrReaderNothingLoads) {
    Painter painter;
    // Only InkPanel is loaded. The DXF exists and still fails to load, while any.vlp is never
    // written.
    DocSession s({"InkPanel"});
    s.Add({Rect(0, 0, 10, 10)});
    s.folder.dir_.Write("square.dxf", DxfSquare());
    canvas::CGalleryDesign design(canvas::Module());
    EXPECT_FALSE(design.Load((s.folder / "square.dxf").c_str()));
    EXPECT_FALSE(design.Load((s.folder / "any.vlp").c_str()));
    CModuleGalleryOwner owner(canvas::Module());
    EXPECT_FALSE(
        owner.MakeThumbnail((s.folder / "square.dxf").c_str(), (s.folder / "t.bmp").c_str(), 76, 76, 0));
    EXPECT_FALSE(vl::FileExists(s.folder / "t.bmp"));
}

TEST(GalleryOwner, DesignNames) {
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {{"/any/folder/box.two.dxf", "box"}, {"box.dxf", "box"},     {"/a.b/c/plain", "plain"},
                 {"C:\\Gallery\\gear.vlp", "gear"},  {"/x/.hidden.dxf", ""}, {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(canvas::GalleryDesignName(c.path), c.name) << c.path;
}

TEST(GalleryOwner, CanvasRectWithoutAnActiveCanvasIsEmpty) {
    // With no plug-ins, the owner must report an all-zero rectangle and refuse to start a drag.
    DocSession s(std::vector<std::string>{});
    CModuleGalleryOwner owner(canvas::Module());
    RECT r = owner.GetCanvasRect();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(r.bottom, 0);
    EXPECT_FALSE(owner.BeginDrag("/x/box.dxf"));
}

}  // namespace

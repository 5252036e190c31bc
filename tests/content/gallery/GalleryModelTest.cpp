// The gallery's files: the list file, which files are designs, titles, renaming, deleting,
// stale thumbnails and fitting a picture into its cell.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/gallery/core/GalleryModel.h"
#include "interfaces/Language.h"
#include "platform/Files.h"
#include "support/TestSupport.h"

using namespace gallery;

// ReadGalleries reads COUNT entries of GALLERYn_FOLDER and GALLERYn_NAME_<language key>. Each
// entry's path is the base directory joined with "Gallery/" and the folder.
TEST(GalleryModel, GalleryListFile) {
    vltest::TempDir dir;
    const std::string file =
        dir.Write("Gallery/Gallery.ini",
                  "[GALLERY_CONFIG]\nCOUNT=2\nGALLERY1_FOLDER=Custom\nGALLERY1_NAME_EN=Mine\n"
                  "GALLERY1_NAME_CHS=自定义\nGALLERY2_FOLDER=Boxes\n");
    const auto en = ReadGalleries(file, dir.path(), LangKey(std::make_unique<SLanguage>("En").get()));
    ASSERT_EQ(en.size(), 2u);
    EXPECT_EQ(en[0].name, "Mine");
    EXPECT_EQ(en[0].path, dir.path() + "Gallery/Custom");
    // A missing name for the language gives an empty name; it does not fall back to the Chinese
    // name.
    EXPECT_EQ(en[1].name, "");  // no English name: an empty entry
    EXPECT_EQ(en[1].folder, "Boxes");
    EXPECT_EQ(ReadGalleries(file, dir.path(), LangKey(nullptr))[0].name, "自定义");  // no record: CHS
    // A list file that does not exist gives no galleries.
    EXPECT_TRUE(ReadGalleries(dir / "none.ini", dir.path(), "EN").empty());
    const std::string longName =
        dir.Write("long.ini", "[GALLERY_CONFIG]\nCOUNT=1\nGALLERY1_NAME_EN=" + std::string(70, 'n') + "\n");
    // A 70-character name is cut to 62 characters.
    EXPECT_EQ(ReadGalleries(longName, dir.path(), "EN")[0].name.size(), 62u);
}

// ListDesigns returns only .vlp and .dxf files, sorted by path. Thumbnails ending in "~.bmp" in
// either case, the bare "~.bmp" file and the subfolder are left out.
TEST(GalleryModel, DesignsAndTitles) {
    vltest::TempDir dir;
    for (const char* name : {"a.b.vlp", "a.b.vlp~.bmp", "x.vlp", "x.vlp~.BMP", "star.dxf", "~.bmp"})
        dir.Write(std::string("g/") + name, "x");
    vl::EnsureFolder(dir / "g/sub");
    const auto designs = ListDesigns(dir / "g");
    ASSERT_EQ(designs.size(), 3u);
    EXPECT_EQ(designs[0], dir / "g/a.b.vlp");
    EXPECT_EQ(designs[1], dir / "g/star.dxf");
    EXPECT_EQ(designs[2], dir / "g/x.vlp");
    EXPECT_TRUE(ListDesigns(dir / "missing").empty());

    struct SCase {
        const char* path;
        const char* item;
        const char* title;
    };
    // ItemTitle drops the folder and the last extension. DesignTitle cuts at the first dot of the
    // file name, so "a.b.vlp" gives "a.b" and "a".
    const SCase cases[] = {
        {"/g/a.b.vlp", "a.b", "a"},
        {"/g.d/box.vlp", "box", "box"},  // a dot in the folder does not count
        {"/g/plain", "plain", "plain"},
        {"rel\\name.vlp", "rel\\name", "rel\\name"},  // only '/' separates folders
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(ItemTitle(c.path), c.item) << c.path;
        EXPECT_EQ(DesignTitle(c.path), c.title) << c.path;
    }
}

TEST(GalleryModel, RenameMovesTheThumbnailAndNeverReplaces) {
    vltest::TempDir dir;
    const std::string a = dir.Write("g/a.b.vlp", "design a");
    dir.Write("g/a.b.vlp~.bmp", "thumb a");
    dir.Write("g/c.b.vlp~.bmp", "stale");
    // The new title replaces the part before the first dot and the rest is kept, so "a.b.vlp"
    // renamed to "c" becomes "c.b.vlp".
    const SRenameResult r = RenameDesign(a, "c");
    EXPECT_EQ(r.result, ERename::Done);
    EXPECT_EQ(r.newPath, dir / "g/c.b.vlp");
    EXPECT_FALSE(vl::FileExists(a));
    EXPECT_FALSE(vl::FileExists(a + "~.bmp"));
    EXPECT_EQ(*vl::ReadFileText(dir / "g/c.b.vlp"), "design a");
    EXPECT_EQ(*vl::ReadFileText(dir / "g/c.b.vlp~.bmp"), "thumb a");  // the stale one replaced

    const std::string d = dir.Write("g/d.vlp", "design d");
    // The target c.b.vlp is taken, so the result is Exists and neither file changes.
    const SRenameResult taken = RenameDesign(d, "c.b");  // c.b.vlp exists
    EXPECT_EQ(taken.result, ERename::Exists);
    EXPECT_EQ(*vl::ReadFileText(d), "design d");
    EXPECT_EQ(*vl::ReadFileText(dir / "g/c.b.vlp"), "design a");

    // A slash, "..", an empty name, a tab and an absolute path are each refused before any file is
    // touched.
    for (const char* bad : {"a/b", "..", "", "x\ty", "/abs"}) {
        EXPECT_EQ(RenameDesign(d, bad).result, ERename::BadName) << bad;
        EXPECT_EQ(*vl::ReadFileText(d), "design d");
    }
    EXPECT_FALSE(vl::FileExists(dir / "b"));

    // No thumbnail of its own: a stale one under the new name goes, to be made again.
    dir.Write("g/e.vlp~.bmp", "stale e");
    // d.vlp has no thumbnail, so renaming it to e.vlp removes the old e.vlp~.bmp rather than
    // leaving it to stand for the wrong design.
    EXPECT_EQ(RenameDesign(d, "e").result, ERename::Done);
    EXPECT_FALSE(vl::FileExists(dir / "g/e.vlp~.bmp"));
    // The source file does not exist, so the rename reports Failed.
    EXPECT_EQ(RenameDesign(dir / "g/missing.vlp", "f").result, ERename::Failed);

    // DeleteDesign removes the design and its "~.bmp" thumbnail together.
    DeleteDesign(dir / "g/c.b.vlp");
    EXPECT_FALSE(vl::FileExists(dir / "g/c.b.vlp"));
    EXPECT_FALSE(vl::FileExists(dir / "g/c.b.vlp~.bmp"));
}

TEST(GalleryModel, StaleThumbnails) {
    namespace fs = std::filesystem;
    vltest::TempDir dir;
    const std::string design = dir.Write("s.vlp", "d");
    // ThumbnailIsStale is true when the thumbnail is missing or its last write time is earlier
    // than the design's.
    EXPECT_TRUE(ThumbnailIsStale(design));  // missing
    const std::string thumb = dir.Write("s.vlp~.bmp", "t");
    const auto now = fs::last_write_time(design);
    fs::last_write_time(thumb, now + std::chrono::seconds(5));
    EXPECT_FALSE(ThumbnailIsStale(design));
    fs::last_write_time(thumb, now - std::chrono::seconds(5));
    EXPECT_TRUE(ThumbnailIsStale(design));  // the design changed since
}

// FitInside scales a picture down to fit the cell, keeping its aspect, and centres it, but never
// scales up. For 152x76 in 76x76, the scale is 0.5, giving 76x38 at y = (76 - 38) / 2 = 19. For
// 40x30, the picture stays at its own size, at x = (76 - 40) / 2 = 18 and y = (76 - 30) / 2 = 23.
TEST(GalleryModel, FitTable) {
    struct SCase {
        int w, h, cx, cy;
        SFit want;
    };
    const SCase cases[] = {
        {76, 76, 76, 76, {0, 0, 76, 76}},   {152, 76, 76, 76, {0, 19, 76, 38}},
        {40, 30, 76, 76, {18, 23, 40, 30}}, {76, 152, 76, 76, {19, 0, 38, 76}},
        {40, 30, 0, 0, {0, 0, 40, 30}},     {100, 100, 50, 0, {0, 25, 50, 50}},
    };
    for (const SCase& c : cases) {
        const SFit f = FitInside(c.w, c.h, c.cx, c.cy);
        EXPECT_EQ(f.x, c.want.x) << c.w << "x" << c.h;
        EXPECT_EQ(f.y, c.want.y) << c.w << "x" << c.h;
        EXPECT_EQ(f.width, c.want.width) << c.w << "x" << c.h;
        EXPECT_EQ(f.height, c.want.height) << c.w << "x" << c.h;
    }
}

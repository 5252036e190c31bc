/*
 * Checks a picture shape made from a 40 x 20 pixel image. It covers placement in millimetres, hit
 * tests at a zoom, rotation, cloning, cropping, loading from a file and the byte stream round
 * trip. Each test places TwoHalves, so the two half colours and the single green pixel show which
 * pixels ended up where.
 */
#include <gtest/gtest.h>

#include <memory>

#include "outside/shape/Shape.h"
#include "support/TestSupport.h"

namespace {

// A 40 x 20 picture: left half red, right half blue, one green pixel at (0, 0).
vl::Image* TwoHalves() {
    vl::Image* img = new vl::Image(40, 20, 24);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            img->SetPixelColor(x, y, x < 20 ? vl::ImageColor(255, 0, 0) : vl::ImageColor(0, 0, 255));
    img->SetPixelColor(0, 0, vl::ImageColor(0, 255, 0));
    return img;
}

}  // namespace

TEST(ShapeImage, PlacedPictureCornersHitAndClone) {
    CShapeImage s;
    // Placing 40 pixels across 80 mm gives 2 mm per pixel; GetBpp reports the 24 the image was
    // made with.
    s.SetImage(TwoHalves(), RectF(10, 10, 80, 40), "two.png");
    EXPECT_EQ(s.GetBpp(), 24);
    EXPECT_EQ(s.GetOriginalPixelSize().cx, 40);
    EXPECT_EQ(s.GetFilename(), "two.png");
    EXPECT_TRUE(s.GetRect(0).Equals(RectF(10, 10, 80, 40)));
    EXPECT_TRUE(s.IsClose());
    // At 0.1 mm per pixel, (500, 300) is (50, 30) mm, which lies inside 10..90 by 10..50. The
    // point (50, 50) below is (5, 5) mm, outside the picture.
    EXPECT_TRUE(s.Hit(Point(500, 300), 0.1));  // inside the picture
    EXPECT_FALSE(s.Hit(Point(50, 50), 0.1));
    // Turning 90 degrees about the top-left corner takes the top-right corner (90, 10) to (10,
    // 90).
    s.Rotate(90, PointF(10, 10));
    PointF c[4];
    s.GetCorners(c);
    EXPECT_NEAR(c[1].X, 10, 1e-4);  // the top edge now runs downwards
    EXPECT_NEAR(c[1].Y, 90, 1e-4);
    ShapePtr clone = s.Clone();
    CShapeImage* ci = static_cast<CShapeImage*>(clone.get());
    ASSERT_NE(ci->GetImage(), nullptr);
    EXPECT_NE(ci->GetImage(), s.GetImage());
    // The clone holds its own pixels, so Reverse on it turns its red (255, 0, 0) into (0, 255,
    // 255) and leaves the original red.
    ci->Reverse();
    EXPECT_EQ(s.GetImage()->GetPixelColor(5, 5), vl::ImageColor(255, 0, 0));
    EXPECT_EQ(ci->GetImage()->GetPixelColor(5, 5), vl::ImageColor(0, 255, 255));
}

TEST(ShapeImage, CropInMillimetres) {
    CShapeImage s;
    s.SetImage(TwoHalves(), RectF(0, 0, 80, 40));  // 2 mm per pixel
    EXPECT_FALSE(s.Crop(RectF(200, 0, 10, 10)));   // outside: nothing changes
    EXPECT_EQ(s.GetImage()->GetWidth(), 40);
    // The right half, given with a negative width from its right edge.
    ASSERT_TRUE(s.Crop(RectF(80, 0, -40, 40)));
    EXPECT_EQ(s.GetImage()->GetWidth(), 20);
    EXPECT_EQ(s.GetImage()->GetHeight(), 20);
    EXPECT_EQ(s.GetImage()->GetPixelColor(0, 0), vl::ImageColor(0, 0, 255));
    EXPECT_TRUE(s.GetRect(0).Equals(RectF(40, 0, 40, 40)));
    EXPECT_EQ(s.GetOriginalPixelSize().cx, 40);  // as loaded
    // A mirrored picture crops the pixels that lie there on the page.
    CShapeImage m;
    m.SetImage(TwoHalves(), RectF(0, 0, 80, 40));
    // After mirroring about x = 40, the blue right half lies on page x 0..40.
    m.MirrorX(40);
    ASSERT_TRUE(m.Crop(RectF(0, 0, 40, 40)));
    EXPECT_EQ(m.GetImage()->GetPixelColor(0, 0), vl::ImageColor(0, 0, 255));
}

TEST(ShapeImage, StreamKeepsThePixelsAndLoadReadsFiles) {
    vltest::TempDir dir;
    std::unique_ptr<vl::Image> img(TwoHalves());
    ASSERT_TRUE(img->Save(dir / "pic.bmp"));
    CShapeImage s;
    ASSERT_TRUE(s.LoadImage(dir / "pic.bmp", RectF(1, 2, 3, 4)));
    EXPECT_FALSE(CShapeImage().LoadImage(dir / "missing.png", RectF(0, 0, 1, 1)));
    s.SetColor(RGB(9, 9, 9));
    vl::ByteWriter w;
    ASSERT_TRUE(s.Save(w));
    vl::ByteReader r(w.Bytes());
    std::unique_ptr<CShape> back(CShape::ReadShape(r));
    ASSERT_NE(back, nullptr);
    CShapeImage* b = static_cast<CShapeImage*>(back.get());
    EXPECT_EQ(b->GetFilename(), dir / "pic.bmp");
    EXPECT_EQ(b->GetColor(), RGB(9, 9, 9));
    EXPECT_TRUE(b->GetRect(0).Equals(RectF(1, 2, 3, 4)));
    ASSERT_NE(b->GetImage(), nullptr);
    EXPECT_EQ(b->GetImage()->GetWidth(), 40);
    // The green corner and the blue far corner show that the pixels come back neither changed nor
    // flipped.
    EXPECT_EQ(b->GetImage()->GetPixelColor(0, 0), vl::ImageColor(0, 255, 0));
    EXPECT_EQ(b->GetImage()->GetPixelColor(39, 19), vl::ImageColor(0, 0, 255));
}

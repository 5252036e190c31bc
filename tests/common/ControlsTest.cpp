// The shared dialog controls: button faces and their nine-slice drawing, the label's gradient and
// text rules, the drawn slider's channel and thumb, the font list's order and focus rectangle.
#include <gtest/gtest.h>

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>
#include <array>
#include <set>

#include "common/qt/DrawSlider.h"
#include "common/qt/FontComboBox.h"
#include "common/qt/Label.h"
#include "common/qt/PngButton.h"
#include "support/TestSupport.h"

namespace {

// A face image W x H: 3-pixel corners red, the rest of the rim green, the centre blue.
QImage RimImage(int W, int H) {
    QImage img(W, H, QImage::Format_ARGB32);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // cx marks the three columns at each side and cy the three rows at top and bottom. A
            // pixel in both is a corner (red), in one is rim (green), and in neither is centre
            // (blue).
            bool cx = x < 3 || x >= W - 3, cy = y < 3 || y >= H - 3;
            img.setPixel(x, y, cx && cy ? 0xFFFF0000 : (cx || cy) ? 0xFF00FF00 : 0xFF0000FF);
        }
    return img;
}

// The run of red pixels from (x, y) going in (dx, dy).
int RedRun(const QImage& img, int x, int y, int dx, int dy) {
    int n = 0;
    // Counting stops at the image's border or at the first pixel that is not pure opaque red.
    while (x >= 0 && y >= 0 && x < img.width() && y < img.height() && img.pixel(x, y) == 0xFFFF0000) {
        ++n;
        x += dx;
        y += dy;
    }
    return n;
}

// Writes a 12 x 12 rim image as btn_<face>.png for each named face, then loads all four paths. A
// face not written is simply not there. The destructor frees the shared images so later tests
// start with none.
struct SharedImages {
    vltest::TempDir dir;
    explicit SharedImages(std::initializer_list<const char*> faces) {
        for (const char* face : faces) {
            QImage img = RimImage(12, 12);
            img.save(QString::fromStdString(dir / (std::string("btn_") + face + ".png")));
        }
        CPngButton::LoadSharedImages(dir / "btn_normal.png", dir / "btn_down.png", dir / "btn_over.png",
                                     dir / "btn_disable.png");
    }
    ~SharedImages() { CPngButton::FreeSharedImages(); }
};

}  // namespace

// At both sizes, each corner must stay exactly 3 red pixels long along each edge, so corners are
// drawn unscaled while the edges and the centre stretch.
TEST(PngButton, NineSliceKeepsCornersAndEdgesAtEverySize) {
    const QImage face = RimImage(12, 10);
    for (QSize size : {QSize(40, 23), QSize(200, 60)}) {
        QImage out(size, QImage::Format_ARGB32);
        out.fill(Qt::white);
        QPainter p(&out);
        CPngButton::DrawImageNineSlice(p, face, size.width(), size.height());
        p.end();
        const int w = size.width(), h = size.height();
        SCOPED_TRACE(w);
        // The six runs start at the corners: top-left going right and down, bottom-right going
        // left and up, top-right going left, and bottom-left going up.
        for (auto [x, y, dx, dy] : {std::array{0, 0, 1, 0},
                                    {0, 0, 0, 1},
                                    {w - 1, h - 1, -1, 0},
                                    {w - 1, h - 1, 0, -1},
                                    {w - 1, 0, -1, 0},
                                    {0, h - 1, 0, -1}}) {
            EXPECT_EQ(RedRun(out, x, y, dx, dy), 3) << x << "," << y;
        }
        if (w > 6 && h > 6) {
            EXPECT_EQ(out.pixel(w / 2, 1), 0xFF00FF00u);      // top edge stretched, still 3 thick
            EXPECT_EQ(out.pixel(w / 2, 3), 0xFF0000FFu);      // the centre begins below it
            EXPECT_EQ(out.pixel(w / 2, h / 2), 0xFF0000FFu);  // the centre
            EXPECT_EQ(out.pixel(w - 2, h / 2), 0xFF00FF00u);  // the right edge
        }
    }
    // The call must only complete without failing; nothing is checked on the 4 x 4 result.
    QImage tiny(4, 4, QImage::Format_ARGB32);  // no room for edges or centre: corners only
    QPainter p(&tiny);
    CPngButton::DrawImageNineSlice(p, face, 4, 4);
}

// ChooseFace takes the button's state and the four loaded flags in the order normal, down, over,
// disable.
TEST(PngButton, StateChoosesItsImageWithFallbacks) {
    using B = CPngButton;
    struct Case {
        bool normal, down, over, disable;  // which images are loaded
        bool disabled, pressed, hover;
        B::EFace expected;
    };
    // Disabled is considered before pressed, and pressed before hover. A missing image does not
    // always fall back to normal: hover with no over image gives kNoFace, as does a button with no
    // images at all.
    const Case cases[] = {
        {1, 1, 1, 1, 0, 0, 0, B::kNormal}, {1, 1, 1, 1, 0, 0, 1, B::kOver},
        {1, 1, 1, 1, 0, 1, 1, B::kDown},   {1, 1, 1, 1, 1, 1, 1, B::kDisable},
        {1, 1, 1, 0, 1, 0, 0, B::kNormal},  // disabled without its image: normal
        {1, 0, 1, 1, 0, 1, 0, B::kOver},    // pressed without down: over
        {1, 0, 0, 1, 0, 1, 0, B::kNoFace},  // pressed with neither: face colour only
        {0, 0, 0, 0, 0, 0, 0, B::kNoFace}, {1, 1, 0, 1, 0, 0, 1, B::kNoFace},
    };
    for (const Case& c : cases) {
        const bool loaded[4] = {c.normal, c.down, c.over, c.disable};
        EXPECT_EQ(B::ChooseFace(c.disabled, c.pressed, c.hover, loaded), c.expected)
            << c.normal << c.down << c.over << c.disable << " " << c.disabled << c.pressed << c.hover;
    }
}

TEST(PngButton, LoadsOnlyWithANormalImageAndFreesAll) {
    {
        // The down, over and disable files exist, but without a normal image none of the four is
        // loaded.
        SharedImages images({"down", "over", "disable"});  // no normal image: nothing loads
        for (auto f : {CPngButton::kNormal, CPngButton::kDown, CPngButton::kOver, CPngButton::kDisable})
            EXPECT_EQ(CPngButton::SharedImage(f), nullptr);
    }
    {
        SharedImages images({"normal", "over"});
        EXPECT_NE(CPngButton::SharedImage(CPngButton::kNormal), nullptr);
        EXPECT_EQ(CPngButton::SharedImage(CPngButton::kDown), nullptr);
        EXPECT_NE(CPngButton::SharedImage(CPngButton::kOver), nullptr);
    }
    // The scope's end ran the destructor, which freed the images.
    EXPECT_EQ(CPngButton::SharedImage(CPngButton::kNormal), nullptr);
    // The shipped images load from a program folder.
    CPngButton::LoadSharedImagesFrom(vltest::BinDir());
    for (auto f : {CPngButton::kNormal, CPngButton::kDown, CPngButton::kOver, CPngButton::kDisable}) {
        ASSERT_NE(CPngButton::SharedImage(f), nullptr);
        EXPECT_FALSE(CPngButton::SharedImage(f)->isNull());
    }
    CPngButton::FreeSharedImages();
}

TEST(PngButton, DoubleClickCountsTwoClicksAndShowsAHand) {
    CPngButton button("OK");
    button.resize(80, 24);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    // What the window system delivers for a double click: press, release, double click, release.
    const QPointF at(10, 10);
    // The events are sent straight to the button. The double-click event counts as a second click,
    // so clicked fires twice for one double click.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, button.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&button, &event);
    }
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
}

TEST(PngButton, CaptionWithoutImagesIsDarkOnTheLightFace) {
    // With no images loaded the button paints its plain face: a light corner pixel and more than
    // ten dark text pixels.
    CPngButton::FreeSharedImages();
    CPngButton button("MMMM");
    button.resize(80, 24);
    QImage shot = button.grab().toImage();
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) < 100) ++dark;
    EXPECT_GT(dark, 10);
    EXPECT_EQ(shot.pixel(1, 1), 0xFFF0F0F0u);
}

TEST(Label, GradientBands) {
    // A 50-pixel span gives one band per pixel. A 400-pixel span is capped at 100 bands of 4
    // pixels each.
    auto bands = CLabel::GradientBands(0, 50, Qt::black, QColor(0xFF, 0, 0));
    ASSERT_EQ(bands.size(), 50u);
    for (size_t i = 0; i < bands.size(); ++i) {
        EXPECT_EQ(bands[i].left, int(i));
        EXPECT_EQ(bands[i].right, int(i) + 1);
        EXPECT_EQ(bands[i].colour.green(), 0);
    }
    EXPECT_EQ(bands[0].colour, QColor(Qt::black));
    EXPECT_GT(bands[49].colour.red(), 240);
    // The red channel never decreases from band to band, so the gradient runs one way.
    for (size_t i = 1; i < bands.size(); ++i) EXPECT_GE(bands[i].colour.red(), bands[i - 1].colour.red());

    bands = CLabel::GradientBands(0, 400, Qt::black, QColor(0xFF, 0, 0));
    ASSERT_EQ(bands.size(), 100u);
    for (const auto& band : bands) EXPECT_EQ(band.right - band.left, 4);
    // A width that does not divide: the last band reaches the right edge.
    bands = CLabel::GradientBands(10, 250, Qt::black, Qt::white);
    ASSERT_EQ(bands.size(), 100u);
    EXPECT_EQ(bands.back().right, 260);
    EXPECT_TRUE(CLabel::GradientBands(0, 0, Qt::black, Qt::white).empty());
}

TEST(Label, PaintsOnlyItsOwnTextSetOnceItExists) {
    CLabel label;
    label.resize(120, 30);
    label.SetBkColor(Qt::black).SetTextColor(Qt::green);
    // The window is not shown yet, so the text is dropped and Text stays empty.
    label.SetText("before");  // no window yet: ignored
    EXPECT_TRUE(label.Text().isEmpty());
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    QImage shot = label.grab().toImage();
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) ASSERT_EQ(shot.pixel(x, y), 0xFF000000u);  // background only
    label.SetText(" 12.50mm");
    EXPECT_EQ(label.Text(), " 12.50mm");
    shot = label.grab().toImage();
    bool green = false;
    for (int y = 0; y < shot.height() && !green; ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGreen(shot.pixel(x, y)) > 128 && qRed(shot.pixel(x, y)) < 64) green = true;
    EXPECT_TRUE(green);
}

TEST(Label, NotifyingLinkCallsTheHandlerAndOpensNothing) {
    CLabel label;
    label.resize(100, 20);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    label.SetText("example.org");
    int clicks = 0;
    // With the link set to notify, a click calls the handler once. LinkTarget then gives the text,
    // an explicit URL once set, or the text behind mailto: for a mail link.
    label.SetLink(true, true).SetClickHandler([&](CLabel&) { ++clicks; });
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(label.LinkTarget(), "example.org");
    label.SetLinkUrl("https://example.org/a");
    EXPECT_EQ(label.LinkTarget(), "https://example.org/a");
    label.SetMailLink(true, true);
    EXPECT_EQ(label.LinkTarget(), "mailto:example.org");
}

TEST(DrawSlider, ChannelAndThumbAtTheEnds) {
    // The arguments after the two rectangles are the range's minimum, its maximum and the
    // position.
    const QRect channel(10, 8, 200, 4), thumb(0, 2, 8, 20);
    auto l = CDrawSlider::Layout(channel, thumb, 1, 100, 1);
    EXPECT_EQ(l.fill.width(), 0);
    // At the minimum the fill is empty and the thumb's centre sits on the channel's left end. At
    // the maximum the fill is the whole channel and the centre sits on the right end.
    EXPECT_EQ(l.thumb.left() + thumb.width() / 2, channel.left());  // centred on the left end
    l = CDrawSlider::Layout(channel, thumb, 1, 100, 100);
    EXPECT_EQ(l.fill, channel);
    EXPECT_EQ(l.thumb.left() + thumb.width() / 2, channel.left() + channel.width());
    EXPECT_EQ(l.radius, 3);                            // 7 x 19 after the minus one
    l = CDrawSlider::Layout(channel, thumb, 5, 5, 5);  // an empty range: empty channel
    // With equal minimum and maximum the ratio is 0 and the fill is empty.
    EXPECT_EQ(l.ratio, 0.0);
    EXPECT_EQ(l.fill.width(), 0);
    EXPECT_EQ(CDrawSlider::CornerRadius(40, 40), 5);
    EXPECT_EQ(CDrawSlider::CornerRadius(1, 20), 0);
}

TEST(DrawSlider, PaintsFillUpToThePosition) {
    CDrawSlider slider;
    slider.setRange(0, 100);
    slider.resize(200, 24);
    for (int pos : {0, 100}) {
        slider.setValue(pos);
        QImage shot = slider.grab().toImage();
        // Counts columns holding at least one fill-coloured pixel; the break stops a column from
        // being counted twice.
        int fill = 0;
        for (int x = 0; x < shot.width(); ++x)
            for (int y = 0; y < shot.height(); ++y)
                if (shot.pixel(x, y) == CDrawSlider::kFill) {
                    ++fill;
                    break;
                }
        if (pos == 0)
            EXPECT_EQ(fill, 0);
        else
            EXPECT_GT(fill, 150);
    }
    slider.setRange(3, 3);
    slider.grab();  // no division by zero
}

TEST(FontComboBox, OrderSkipsVerticalAndRepeatedFacesChineseFirst) {
    using F = CFontComboBox::SFace;
    // The expected order keeps first appearances only, and drops a name starting with '@' and the
    // entry whose last flag is false. Entries whose second flag is true come first, in reported
    // order.
    std::vector<F> reported = {{"Sans", false, false, true},     {"@WenQuanYi", true, false, true},
                               {"WenQuanYi", true, false, true}, {"Sans", false, false, true},
                               {"Fixed", false, false, false},   {"Symbols", false, true, true},
                               {"KaiTi", true, false, true},     {"WenQuanYi", true, false, true}};
    auto faces = CFontComboBox::OrderFaces(reported);
    std::vector<QString> names;
    for (const auto& f : faces) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<QString>{"WenQuanYi", "KaiTi", "Sans", "Symbols"}));
}

TEST(FontComboBox, FillsFromTheInstalledFaces) {
    CFontComboBox box;
    box.FillFonts();
    ASSERT_GT(box.count(), 0);
    std::set<QString> seen;
    bool otherSeen = false;
    // Each listed name must have no '@' and no repeat, and once a face without Simplified Chinese
    // has been listed, no Chinese face may follow.
    for (int i = 0; i < box.count(); ++i) {
        const QString name = box.itemText(i);
        EXPECT_FALSE(name.contains('@'));
        EXPECT_TRUE(seen.insert(name).second) << name.toStdString();
        bool chinese = QFontDatabase::writingSystems(name).contains(QFontDatabase::SimplifiedChinese);
        if (!chinese) otherSeen = true;
        EXPECT_FALSE(chinese && otherSeen) << name.toStdString();
    }
    EXPECT_EQ(box.view()->sizeHintForRow(0), CFontComboBox::kRowHeight);
    // The row with the focus has a dotted rectangle along its edge, selected or not; other rows
    // keep a plain edge.
    for (bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        // Paints row 0 into a 200-pixel-wide image through the box's own item delegate, with the
        // chosen selected and focus states.
        auto row = [&](bool focus) {
            QImage img(200, CFontComboBox::kRowHeight, QImage::Format_ARGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            QStyleOptionViewItem option;
            option.initFrom(box.view());
            option.rect = img.rect();
            option.state = QStyle::State_Enabled;
            if (selected) option.state |= QStyle::State_Selected;
            if (focus) option.state |= QStyle::State_HasFocus;
            box.itemDelegate()->paint(&p, option, box.model()->index(0, 0));
            return img;
        };
        const QImage plain = row(false), focused = row(true);
        // The background is sampled on the plain row's top edge. Between 40 and 140 of the 180
        // pixels compared on the focused row must differ, which marks the rectangle as dotted and
        // not solid.
        const QRgb background = plain.pixel(100, 0);
        int dots = 0;
        for (int x = 20; x < 200; ++x) {
            EXPECT_EQ(plain.pixel(x, 0), background) << x;
            dots += focused.pixel(x, 0) != background;
        }
        EXPECT_GT(dots, 40);
        EXPECT_LT(dots, 140) << "dotted, not solid";
        int right = 0;
        // The rightmost column at x 199 must also hold more than three differing pixels.
        for (int y = 0; y < CFontComboBox::kRowHeight; ++y) right += focused.pixel(199, y) != background;
        EXPECT_GT(right, 3) << "and down the right end";
    }
    QImage mark = CFontComboBox::TrueTypeMark();
    EXPECT_EQ(mark.size(), QSize(15, 12));
    // The mark is 15 x 12 with a transparent top-right pixel.
    EXPECT_EQ(qAlpha(mark.pixel(14, 0)), 0);  // transparent around the mark
}

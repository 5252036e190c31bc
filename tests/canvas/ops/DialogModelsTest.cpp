// The canvas dialogs' models, headless: field rules, remembered values, previews and commits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DocFixture.h"
#include "canvas/core/commands/EditDialogs.h"
#include "canvas/core/services/CanvasSettings.h"
#include "platform/Files.h"

namespace {

using canvas::SNumberField;
using canvastest::Circle;
using canvastest::DocSession;
using canvastest::Rect;

bool Near(const RectF& r, float x, float y, float w, float h, float tol = 0.02f) {
    return std::fabs(r.X - x) < tol && std::fabs(r.Y - y) < tol && std::fabs(r.Width - w) < tol &&
           std::fabs(r.Height - h) < tol;
}

CShape* TextShape(const char* s, double height, bool selected) {
    auto* t = static_cast<CShapeText*>(CShape::NewShape(SHAPE_TYPE_TEXT));
    SText rec;
    rec.pText = const_cast<char*>(s);
    std::strcpy(rec.szFaceName, "Arial");
    rec.dHeight = height;
    t->SetText(rec);
    t->Select(selected ? TRUE : FALSE);
    return t;
}

TEST(DialogModels, OneValueClampsByKind) {
    struct Case {
        int kind;
        double typed, got;
    } cases[] = {
        {3, 12, 10},   {3, -2, 0},     {4, -1, 0},    {4, 6, 5},       {6, 2.5, 2.5}, {1, 250.5, 250.5},
        {2, -40, -40}, {0, 0.05, 0.1}, {0, 150, 100}, {9, 1234, 1234}, {0, NAN, 0.1}, {5, NAN, 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(canvas::ClampOneParam(c.kind, c.typed), c.got) << c.kind;
    EXPECT_STREQ(canvas::OneParamKeys(3).titleKey, "TITLE_ATTACH_LINE_DIST");
    EXPECT_STREQ(canvas::OneParamKeys(6).labelKey, "TYPE_GRAPHIC_LINK");
    EXPECT_EQ(canvas::OneParamKeys(7).titleKey, nullptr);
}

// The field rules of a previewing field: left with a text, spun with the arrows.
TEST(DialogModels, NumberFieldRereadAndSpin) {
    SNumberField f{1.0, 0.01, 100, 0.1};
    struct Case {
        const char* typed;
        bool taken;
        double after;
    } cases[] = {{"", false, 1.0},   {"  ", false, 1.0},   {"150", false, 1.0}, {"abc", false, 1.0},
                 {"2.5", true, 2.5}, {"0.01", true, 0.01}, {"100", true, 100},  {"-0.1", false, 100}};
    for (const Case& c : cases) {
        EXPECT_EQ(f.Reread(c.typed), c.taken) << c.typed;
        EXPECT_DOUBLE_EQ(f.value, c.after) << c.typed;
    }
    f.value = 99.95;
    EXPECT_FALSE(f.Spin(-1));  // 100.05 would pass the top
    EXPECT_TRUE(f.Spin(1));
    EXPECT_DOUBLE_EQ(f.value, 99.85);
    f.value = 0.05;
    EXPECT_FALSE(f.Spin(1));
    EXPECT_FALSE(f.Spin(3));
    EXPECT_TRUE(f.Spin(-1));
    EXPECT_EQ(f.Text(), "0.15");
    SNumberField count{4, 1, 1000, 1, true};
    EXPECT_TRUE(count.Reread("12abc"));
    EXPECT_EQ(count.Text(), "12");
    EXPECT_EQ(canvas::FormatNumber(1000.9), "1000.9");
    EXPECT_EQ(canvas::FormatNumber(9999999), "9999999");
}

TEST(DialogModels, SizeFollowsWithKeepProportions) {
    using M = canvas::CSizeModel;
    canvas::SSizeAnswer start;
    start.width = 100;
    start.height = 50;
    start.keepRatio = 1;
    M m(start);
    m.Value(M::kPercentWidth) = 200;
    m.FieldChanged(M::kPercentWidth);
    EXPECT_DOUBLE_EQ(m.Answer().percentHeight, 200);
    EXPECT_DOUBLE_EQ(m.Answer().width, 200);
    EXPECT_DOUBLE_EQ(m.Answer().height, 100);
    m.Value(M::kHeight) = 25;
    m.FieldChanged(M::kHeight);
    EXPECT_DOUBLE_EQ(m.Answer().percentWidth, 50);
    EXPECT_DOUBLE_EQ(m.Answer().width, 50);
    m.Value(M::kWidth) = 150;
    m.FieldChanged(M::kWidth);
    EXPECT_DOUBLE_EQ(m.Answer().percentHeight, 150);
    EXPECT_DOUBLE_EQ(m.Answer().height, 75);
    m.Value(M::kWidth) = 0;
    EXPECT_FALSE(m.Valid(M::kWidth));

    m.KeepRatio() = 0;
    m.Value(M::kWidth) = 70;
    m.FieldChanged(M::kWidth);
    EXPECT_DOUBLE_EQ(m.Answer().height, 75);  // untouched

    // A vertical line: its zero width stays 0, is valid, and the height sizes alone.
    start.width = 0;
    start.height = 40;
    M line(start);
    EXPECT_TRUE(line.Valid(M::kWidth));
    line.Value(M::kHeight) = 80;
    line.FieldChanged(M::kHeight);
    EXPECT_DOUBLE_EQ(line.Answer().width, 0);
    EXPECT_DOUBLE_EQ(line.Answer().percentWidth, 200);
    line.Value(M::kPercentWidth) = 50;
    line.FieldChanged(M::kPercentWidth);
    EXPECT_DOUBLE_EQ(line.Answer().width, 0);
    EXPECT_DOUBLE_EQ(line.Answer().height, 20);
    for (double v : {line.Answer().width, line.Answer().height, line.Answer().percentHeight})
        EXPECT_TRUE(std::isfinite(v));
}

TEST(DialogModels, LeadLinesRememberedAndPreset) {
    DocSession s(std::vector<std::string>{});
    canvas::CGuideLineModel first;
    EXPECT_EQ(first.guide.nSide, 1);
    EXPECT_EQ(first.guide.bLeadIn, 0);
    EXPECT_EQ(first.guide.bLeadOut, 0);
    EXPECT_DOUBLE_EQ(first.guide.dLeadInLen, 5.0);
    EXPECT_DOUBLE_EQ(first.guide.dLeadOutLen, 5.0);

    SGuideLine shapes;
    shapes.dLeadInLen = 2.5;
    first.guide = shapes;  // the selected shape's record replaces the remembered one
    first.guide.dLeadOutLen = 100.01;
    EXPECT_FALSE(first.Ok());
    EXPECT_EQ(canvas::ReadTmpParamInt("DLG_GUIDE_LINE", "GUIDE_IN_LEN", -1), -1);
    first.guide.dLeadOutLen = 0.1;
    EXPECT_TRUE(first.Ok());
    EXPECT_EQ(canvas::ReadTmpParamInt("DLG_GUIDE_LINE", "GUIDE_IN_LEN", -1), 2500);
    canvas::CGuideLineModel next;
    EXPECT_DOUBLE_EQ(next.guide.dLeadOutLen, 0.1);  // not 0.099
}

TEST(DialogModels, OrderBlockHeightAndEnabling) {
    struct Case {
        double height;
        bool ok;
    } cases[] = {{0.5, false}, {0.99, false}, {1, true}, {1000.9, true}, {1001, false}, {NAN, false}};
    for (const Case& c : cases) EXPECT_EQ(canvas::COrderModel::ValidBlockHeight(c.height), c.ok) << c.height;
    canvas::SOrderParam o;
    o.CHECK_START_POINT = 1;
    canvas::COrderModel m(o);
    EXPECT_TRUE(m.RulesEnabled());
    EXPECT_FALSE(m.BlockControlsEnabled());
    m.options.CHECK_BLOCK = 1;
    EXPECT_TRUE(m.BlockControlsEnabled());
    m.options.BLOCK_COUNT = 1000.9;
    EXPECT_TRUE(m.Ok());
}

TEST(DialogModels, ImageDotsSpinAndRange) {
    canvas::CImageDotsModel m(100);
    m.Spin(-1);  // the upper arrow raises
    EXPECT_EQ(m.wanted, 101u);
    m.Spin(1);
    m.Spin(1);
    EXPECT_EQ(m.wanted, 99u);
    for (UINT v : {5u, 9u, 501u}) {
        m.wanted = v;
        EXPECT_FALSE(m.Ok()) << v;
    }
    for (UINT v : {10u, 500u}) {
        m.wanted = v;
        EXPECT_TRUE(m.Ok()) << v;
    }
}

TEST(DialogModels, CropLayoutAndDrags) {
    canvas::CImageCropModel m(RectF(10, 20, 400, 100), {0, 0, 600, 400});
    EXPECT_EQ(m.Image(), (canvas::SPixRect{0, 125, 600, 150}));
    EXPECT_EQ(m.Crop(), m.Image());
    EXPECT_TRUE(Near(m.CropMm(), 10, 20, 400, 100));  // OK unchanged: the full picture

    // The left edge dragged in, then past the image's left (it stops there), then across the
    // right edge (it stops 2 pixels short of it).
    m.MouseDown(-3, 200);
    EXPECT_EQ(m.Mode(), 3);
    m.MouseMove(97, 200);
    m.MouseUp(97, 200);
    EXPECT_EQ(m.Crop(), (canvas::SPixRect{100, 125, 500, 150}));
    m.MouseDown(97, 200);
    m.MouseMove(-500, 200);
    m.MouseUp(-500, 200);
    EXPECT_EQ(m.Crop().x, 0);
    m.MouseDown(-3, 200);
    m.MouseMove(900, 200);
    m.MouseUp(900, 200);
    EXPECT_EQ(m.Crop().w, 2);
    EXPECT_EQ(m.Crop().Right(), 600);

    // A new band, then the centre handle pushed past the image's corner.
    m.MouseDown(100, 150);
    EXPECT_EQ(m.Mode(), 9);
    m.MouseMove(300, 250);
    m.MouseUp(300, 250);
    EXPECT_EQ(m.Crop(), (canvas::SPixRect{100, 150, 200, 100}));
    m.MouseDown(200, 200);
    EXPECT_EQ(m.Mode(), 4);
    m.MouseMove(-500, -500);
    m.MouseUp(-500, -500);
    EXPECT_EQ(m.Crop(), (canvas::SPixRect{0, 125, 200, 100}));
    EXPECT_TRUE(Near(m.CropMm(), 10, 20, 400 / 3.0f, 100 * 100 / 150.0f));

    // A click without a move leaves the crop; a click outside image and handles does nothing.
    m.MouseDown(400, 260);
    m.MouseUp(400, 260);
    m.MouseDown(400, 50);
    EXPECT_EQ(m.Mode(), -1);
    m.MouseUp(400, 50);
    EXPECT_EQ(m.Crop(), (canvas::SPixRect{0, 125, 200, 100}));
}

TEST(DialogModels, OffsetPreviewsHalfTheDistanceAndDeletesOnlyWhatItOffset) {
    DocSession s;
    CShape* locked = Rect(100, 0, 10, 10, true);
    locked->Lock(TRUE);
    s.Add({Rect(0, 0, 20, 20, true), locked, Rect(50, 0, 10, 10, false), TextShape("A", 5, true)});
    const int steps = s.Steps();
    {
        canvas::COffsetModel m(s.doc.get(), false);
        EXPECT_EQ(m.mode, 0);
        EXPECT_EQ(m.deleteOld, 1);
        EXPECT_DOUBLE_EQ(m.distance.value, 1.0);
        m.BuildPreview();
        ASSERT_EQ(canvas::Module().Preview()->GetCount(), 1);
        EXPECT_TRUE(Near(canvas::Module().Preview()->GetShape(0)->GetRect(0), 0.5, 0.5, 19, 19, 0.05f));
        m.distance.value = 4;
        ASSERT_TRUE(m.Ok());
    }
    EXPECT_EQ(s.Steps(), steps + 1);
    EXPECT_EQ(canvas::Module().Preview()->GetCount(), 0);
    const CShapeList* list = s.Shapes();
    ASSERT_EQ(list->GetCount(), 4);  // locked, untouched, text, offset
    EXPECT_TRUE(list->GetShape(0)->IsLock());
    EXPECT_TRUE(Near(list->GetShape(3)->GetRect(0), 2, 2, 16, 16, 0.05f));
    EXPECT_EQ(canvas::ReadTmpParamInt("DLG_PARALLEL", "OFFSET", 0), 4000);

    // Out-of-range remembered values come back clamped; cancel changes nothing.
    canvas::WriteTmpParamInt("DLG_PARALLEL_EX", "OFFSET", 150000);
    canvas::WriteTmpParamInt("DLG_PARALLEL_EX", "MODE", 3);
    canvas::WriteTmpParamInt("DLG_PARALLEL_EX", "ANGLE_TYPE", 7);
    {
        canvas::COffsetModel ex(s.doc.get(), true);
        EXPECT_DOUBLE_EQ(ex.distance.value, 100);
        EXPECT_EQ(ex.mode, 2);
        EXPECT_EQ(ex.endType, 2);
        ex.BuildPreview();
        EXPECT_GT(canvas::Module().Preview()->GetCount(), 0);
        ex.Cancel();
    }
    EXPECT_EQ(canvas::Module().Preview()->GetCount(), 0);
    EXPECT_EQ(s.Steps(), steps + 1);
    EXPECT_EQ(canvas::ReadTmpParamInt("DLG_PARALLEL_EX", "OFFSET", 0), 150000);
}

// What the offset dialogs commit for a 200 mm square with 5 mm entered (half of it applied), in
// each mode and side, whichever way the square was drawn: inwards gives 195 mm, outwards 205 mm.
TEST(DialogModels, OffsetSizesFollowTheDialogTexts) {
    const struct {
        bool ex;
        int mode;
        std::vector<float> sizes;  // of the committed shapes, in order
    } cases[] = {
        {false, 0, {195}},  // all inwards
        {false, 1, {205}},  // all outwards
        {false, 2, {195}},  // outer inwards, inner outwards
        {false, 3, {205}},  // outer outwards, inner inwards
        {true, 0, {205}},   // outside
        {true, 1, {195}},   // inside
        {true, 2, {195, 205}},
    };
    for (const auto& c : cases) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(testing::Message() << (c.ex ? "one shape, side " : "mode ") << c.mode
                                            << (reversed ? ", drawn the other way" : ""));
            DocSession s;
            CShape* square = Rect(0, 0, 200, 200, true);
            if (reversed) square->GetPath()->Reverse();
            s.Add({square});
            canvas::COffsetModel m(s.doc.get(), c.ex);
            m.mode = c.mode;
            m.distance.value = 5;
            m.deleteOld = 1;
            ASSERT_TRUE(m.Ok());
            ASSERT_EQ(s.Shapes()->GetCount(), static_cast<int>(c.sizes.size()));
            for (size_t i = 0; i < c.sizes.size(); ++i) {
                const RectF r = s.Shapes()->GetShape(static_cast<int>(i))->GetRect(0);
                const float inset = (200 - c.sizes[i]) / 2;
                EXPECT_TRUE(Near(r, inset, inset, c.sizes[i], c.sizes[i], 0.05f))
                    << r.X << "," << r.Y << " " << r.Width << "x" << r.Height;
            }
        }
    }
}

TEST(DialogModels, PasteArrayGridAndLimits) {
    DocSession s(std::vector<std::string>{});
    s.Add({Rect(0, 0, 10, 10, true)});
    const int steps = s.Steps();
    {
        canvas::CPasteArrayModel m(s.doc.get());
        EXPECT_DOUBLE_EQ(m.columns.value, 1);
        ASSERT_TRUE(m.Ok());  // one cell: no copies, an unchanged document committed
    }
    EXPECT_EQ(s.Steps(), steps + 1);
    EXPECT_EQ(s.Shapes()->GetCount(), 1);
    EXPECT_EQ(canvas::Module().Preview()->GetCount(), 0);
    {
        canvas::CPasteArrayModel m(s.doc.get());
        m.columns.value = 3;
        m.rows.value = 2;
        m.gapH.value = 5;
        m.gapV.value = 0;
        m.BuildPreview();
        EXPECT_EQ(canvas::Module().Preview()->GetCount(), 5);
        m.columns.value = 1000;
        m.rows.value = 1000;
        EXPECT_TRUE(m.TooMany());
        EXPECT_FALSE(m.Ok());
        m.columns.value = 3;
        m.rows.value = 2;
        ASSERT_TRUE(m.Ok());
    }
    EXPECT_EQ(s.Steps(), steps + 2);
    const CShapeList* list = s.Shapes();
    ASSERT_EQ(list->GetCount(), 6);
    const float expect[5][2] = {{15, 0}, {30, 0}, {0, 10}, {15, 10}, {30, 10}};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Near(list->GetShape(i + 1)->GetRect(0), expect[i][0], expect[i][1], 10, 10)) << i;
    canvas::CPasteArrayModel again(s.doc.get());
    EXPECT_DOUBLE_EQ(again.columns.value, 3);
    EXPECT_DOUBLE_EQ(again.gapH.value, 5);
}

// Rotated copies at 30, 60 and 90 degrees about (50, 20): with "rotate copies" off each copy keeps
// the selection's size and its centre lies where the turned copy's centre lies.
TEST(DialogModels, RotatedCopiesKeepOrientationOnTheCircle) {
    DocSession s(std::vector<std::string>{});
    s.Add({Rect(70, 15, 20, 10, true)});  // centre (80, 20), 30 mm right of (50, 20)
    auto centres = [&](int rotate) {
        canvas::CRotateCloneModel m(s.doc.get());
        EXPECT_DOUBLE_EQ(m.count.value, 4);
        m.relativeCentre = 0;
        m.centreX.value = 50;
        m.centreY.value = 20;
        m.rotateShapes = rotate;
        m.BuildPreview();
        std::vector<RectF> out;
        for (int i = 0; i < canvas::Module().Preview()->GetCount(); ++i)
            out.push_back(canvas::Module().Preview()->GetShape(i)->GetRect(0));
        m.Cancel();
        return out;
    };
    auto turned = centres(1), kept = centres(0);
    ASSERT_EQ(kept.size(), 3u);
    ASSERT_EQ(turned.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const double a = (k + 1) * 30 * M_PI / 180;
        const float cx = kept[k].X + kept[k].Width / 2, cy = kept[k].Y + kept[k].Height / 2;
        EXPECT_NEAR(std::hypot(cx - 50, cy - 20), 30, 0.01) << k;
        EXPECT_NEAR(cx, turned[k].X + turned[k].Width / 2, 0.01) << k;
        EXPECT_NEAR(cy, turned[k].Y + turned[k].Height / 2, 0.01) << k;
        EXPECT_NEAR(std::fabs(cx - 50), std::fabs(30 * std::cos(a)), 0.01) << k;
        EXPECT_NEAR(kept[k].Width, 20, 0.01);
        EXPECT_NEAR(kept[k].Height, 10, 0.01);
    }
    // Relative centre: the fields turn into offsets from the selection's centre and back.
    canvas::CRotateCloneModel m(s.doc.get());
    EXPECT_EQ(m.relativeCentre, 1);
    EXPECT_DOUBLE_EQ(m.centreX.value, 0);
    m.relativeCentre = 0;
    m.RelativeCentreChanged();
    EXPECT_DOUBLE_EQ(m.centreX.value, 80);
    EXPECT_DOUBLE_EQ(m.centreY.value, 20);
    m.count.value = 1;
    const int steps = s.Steps(), shapes = s.Shapes()->GetCount();
    EXPECT_TRUE(m.Ok());
    EXPECT_EQ(s.Steps(), steps + 1);  // no copies, an unchanged document committed
    EXPECT_EQ(s.Shapes()->GetCount(), shapes);
}

TEST(DialogModels, NewTextDefaultsRememberAndCommit) {
    DocSession s(std::vector<std::string>{});
    s.Add({Rect(0, 0, 10, 10, true)});
    const int steps = s.Steps();
    // The colour chosen for new shapes (orange here) is the new text's too.
    constexpr COLORREF kOrange = 0x0BABFF;
    struct DrawColour {
        explicit DrawColour(COLORREF c) {
            canvas::Module().ChangeSettings([c](canvas::SSharedSettings& shared) { shared.drawColor = c; });
        }
        ~DrawColour() {
            canvas::Module().ChangeSettings([](canvas::SSharedSettings& shared) { shared.drawColor = 0; });
        }
    } orange(kOrange);
    {
        canvas::CTextModel m(s.doc.get(), 30, 40);
        ASSERT_TRUE(m.Valid());
        EXPECT_EQ(m.text, "文字");  // the language's word (Chinese here)
        EXPECT_EQ(m.face, "Arial");
        EXPECT_DOUBLE_EQ(m.height, 4.94);
        EXPECT_EQ(m.sizeIndex, 10);
        EXPECT_STREQ(canvas::TextSize(m.sizeIndex).points, "14pt");
        m.text = "Line one\r\nLine two";
        m.BuildPreview();
        ASSERT_EQ(canvas::Module().Preview()->GetCount(), 1);
        RectF r = canvas::Module().Preview()->GetShape(0)->GetRect(0);
        EXPECT_NEAR(r.X, 30, 0.01);
        EXPECT_NEAR(r.Y, 40, 0.01);
        ASSERT_TRUE(m.Ok());
    }
    EXPECT_EQ(s.Steps(), steps + 1);
    ASSERT_EQ(s.Shapes()->GetCount(), 2);
    EXPECT_FALSE(s.Shapes()->GetShape(0)->IsSelect());
    EXPECT_EQ(s.Shapes()->GetShape(1)->GetShapeType(), SHAPE_TYPE_TEXT);
    EXPECT_EQ(s.Shapes()->GetShape(1)->GetColor(), kOrange);
    EXPECT_EQ(canvas::ReadTmpParamString("DLG_TEXT", "TEXT"), "Line oneKENTERKLine two");
    canvas::CTextModel again(s.doc.get(), 0, 0);
    EXPECT_EQ(again.text, "Line one\r\nLine two");
    again.Cancel();
    EXPECT_EQ(s.Shapes()->GetCount(), 2);
    EXPECT_EQ(s.Steps(), steps + 1);
}

TEST(DialogModels, EditedTextStaysInTheDocumentUntilOk) {
    DocSession s(std::vector<std::string>{});
    s.Add({Rect(0, 0, 10, 10), TextShape("Hello", 10, true), Rect(20, 0, 10, 10)});
    const int steps = s.Steps();
    const CShape* text = s.Shapes()->GetShape(1);
    {
        canvas::CTextModel m(s.doc.get());
        ASSERT_TRUE(m.Valid());
        EXPECT_EQ(s.Shapes()->GetShape(1), text);  // the dialog works on its own copy
        EXPECT_EQ(m.sizeIndex, 0);                 // 10 mm is not in the table
        m.bold = 1;
        m.BuildPreview();
        EXPECT_DOUBLE_EQ(m.height, 10);  // a style change keeps the height
        EXPECT_EQ(static_cast<const CShapeText*>(text)->GetTextP()->bBold, 0);
        m.text.clear();
        EXPECT_FALSE(m.CanOk());
    }  // closed without OK or cancel
    ASSERT_EQ(s.Shapes()->GetCount(), 3);
    EXPECT_EQ(s.Shapes()->GetShape(1), text);
    EXPECT_EQ(s.Steps(), steps);

    // Convert to curves: the text's figures, all selected, in one step; no text left.
    {
        canvas::CTextModel m(s.doc.get());
        m.PickSize(2);
        EXPECT_DOUBLE_EQ(m.height, 14.82);
        m.toCurves = 1;
        ASSERT_TRUE(m.Ok());
    }
    EXPECT_EQ(s.Steps(), steps + 1);
    const CShapeList* list = s.Shapes();
    ASSERT_GT(list->GetCount(), 3);
    for (int i = 2; i < list->GetCount(); ++i) {
        EXPECT_EQ(list->GetShape(i)->GetShapeType(), SHAPE_TYPE_VECTOR);
        EXPECT_TRUE(list->GetShape(i)->IsSelect());
    }
    EXPECT_EQ(list->GetShape(1)->GetRect(0).X, 20);  // the text's place went to its curves at the end
}

TEST(DialogModels, RememberedTextIsCutOnACharacterBoundary) {
    std::string typed(16382, 'a');
    typed += "中";  // three bytes: only two fit
    EXPECT_EQ(canvas::CTextModel::RememberedText(typed).size(), 16382u);
    EXPECT_EQ(canvas::CTextModel::RememberedText("abc"), "abc");
}

TEST(DialogModels, TextEffectOverAHalfCircle) {
    DocSession s(std::vector<std::string>{});
    s.Add({Rect(0, 0, 5, 5), TextShape("ABCD", 10, true)});
    const int steps = s.Steps();
    {
        canvas::CTextEffectModel m(s.doc.get());
        ASSERT_TRUE(m.Valid());
        EXPECT_EQ(m.start.value, 0);
        EXPECT_EQ(m.end.value, 180);
        EXPECT_FALSE(m.SetStart("200"));
        EXPECT_EQ(m.start.value, 0);
        EXPECT_TRUE(m.SetEnd("270"));
        EXPECT_TRUE(m.SetEnd("180"));
        EXPECT_FALSE(m.SetEnd("-5"));
        ASSERT_TRUE(m.Ok());
    }
    EXPECT_EQ(s.Steps(), steps + 1);
    const CShapeList* list = s.Shapes();
    ASSERT_EQ(list->GetCount(), 5);  // the rectangle and four characters, no guide
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(list->GetShape(i)->GetShapeType(), SHAPE_TYPE_TEXT);
        EXPECT_TRUE(list->GetShape(i)->IsSelect());
    }
    EXPECT_EQ(canvas::ReadTmpParamInt("DLG_TEXT_EFFECT", "END_ANGLE", 0), 180);
}

// ---- a text dialog open while another commit replaces the document ----

// The shapes of a list as short names: "R<x>" for a rectangle at x, "T:<text>" for a text.
std::vector<std::string> Names(const CShapeList* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->GetCount(); ++i) {
        const CShape* sh = list->GetShape(i);
        if (sh->GetShapeType() == SHAPE_TYPE_TEXT)
            out.push_back(std::string("T:") + static_cast<const CShapeText*>(sh)->GetTextP()->pText);
        else
            out.push_back("R" + std::to_string(static_cast<int>(sh->GetRect(0).X)));
    }
    return out;
}

// Every state the history holds up to its position, as names.
std::vector<std::vector<std::string>> States(const canvas::CCanvas& doc) {
    std::vector<std::vector<std::string>> out;
    const canvas::CUndoHistory* h = doc.Document().GetHistory();
    for (int i = 0; i <= h->Position(); ++i) out.push_back(Names(h->At(i)));
    return out;
}

enum class EMeanwhile { kDeleteOther, kAddOther, kUndo, kDeleteText, kMoveText };

// Commits what another command would do to the document (or undoes a step).
void Meanwhile(DocSession& s, EMeanwhile what) {
    if (what == EMeanwhile::kUndo) {
        ASSERT_EQ(s.doc->Document().Undo(), 1);
        return;
    }
    ShapeListPtr clone = s.Shapes()->Clone();
    switch (what) {
        case EMeanwhile::kDeleteOther:
            clone->Delete(0);
            break;
        case EMeanwhile::kAddOther:
            clone->Add(ShapePtr(Rect(60, 0, 10, 10)));
            break;
        case EMeanwhile::kDeleteText:
            clone->Delete(1);
            break;
        default:
            clone->EditShape(1)->Offset(5, 0);
            break;
    }
    s.doc->Document().CommitShapeList(std::move(clone), FALSE);
}

// The text (or text-on-arc) dialog works on its own copy: whatever other commit or undo comes
// while it is open, OK replaces the very text it opened on and keeps every other shape and every
// earlier state; a text deleted or changed meanwhile is refused with a message, and Cancel
// changes nothing.
TEST(DialogModels, TextDialogsSurviveOtherCommitsWhileOpen) {
    struct Case {
        const char* name;
        EMeanwhile what;
        std::vector<std::string> rects;  // the rectangles after OK; empty: the dialog is refused
    } cases[] = {
        {"delete another shape", EMeanwhile::kDeleteOther, {"R20", "R40"}},
        {"add a shape", EMeanwhile::kAddOther, {"R0", "R20", "R40", "R60"}},
        {"undo the last step", EMeanwhile::kUndo, {"R0", "R20"}},
        {"delete the text", EMeanwhile::kDeleteText, {}},
        {"move the text", EMeanwhile::kMoveText, {}},
    };
    const std::vector<std::string> arc = {"T:H", "T:e", "T:l", "T:l", "T:o"};
    for (const Case& c : cases) {
        for (bool effect : {false, true}) {
            for (bool ok : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + (effect ? ", text on an arc" : ", text") +
                             (ok ? ", OK" : ", Cancel"));
                DocSession s(std::vector<std::string>{});
                s.Add({Rect(0, 0, 10, 10), TextShape("Hello", 10, true), Rect(20, 0, 10, 10)});
                s.Add({Rect(40, 0, 10, 10)});
                std::unique_ptr<canvas::CTextModel> text;
                std::unique_ptr<canvas::CTextEffectModel> arcModel;
                if (effect)
                    arcModel = std::make_unique<canvas::CTextEffectModel>(s.doc.get());
                else
                    text = std::make_unique<canvas::CTextModel>(s.doc.get());
                ASSERT_TRUE(effect ? arcModel->Valid() : text->Valid());
                if (text) text->text = "World";
                Meanwhile(s, c.what);
                const auto before = States(*s.doc);
                const int steps = s.Steps();
                const size_t boxes = s.folder.boxes.texts.size();
                if (!ok) {
                    if (effect)
                        arcModel->Cancel();
                    else
                        text->Cancel();
                    EXPECT_EQ(States(*s.doc), before);
                    EXPECT_EQ(s.Steps(), steps);
                    continue;
                }
                const bool done = effect ? arcModel->Ok() : text->Ok();
                if (c.rects.empty()) {
                    EXPECT_FALSE(done);
                    EXPECT_TRUE(effect ? arcModel->Refused() : text->Refused());
                    EXPECT_EQ(States(*s.doc), before);
                    EXPECT_EQ(s.Steps(), steps);
                    EXPECT_EQ(s.folder.boxes.texts.size(), boxes + 1);
                    EXPECT_EQ(canvas::Module().Preview()->GetCount(), 0);
                    continue;
                }
                ASSERT_TRUE(done);
                std::vector<std::string> want = c.rects;
                if (effect)
                    want.insert(want.end(), arc.begin(), arc.end());
                else
                    want.push_back("T:World");
                EXPECT_EQ(Names(s.Shapes()), want);
                // One step on top of the states there were, all of them as they were.
                auto after = States(*s.doc);
                ASSERT_EQ(after.size(), before.size() + 1);
                after.pop_back();
                EXPECT_EQ(after, before);
            }
        }
    }
}

// The list file names the folders: only a backup folder of our own is deleted, wherever else a
// name in the file points (an outside folder of the same form, a way out through "..", a link).
TEST(DialogModels, DeleteAllTouchesOnlyBackupFolders) {
    DocSession s(std::vector<std::string>{});
    const std::string base = s.folder / "AutoBackup";
    const std::string outside = s.folder / "Designs";
    vl::EnsureFolder(base);
    vl::EnsureFolder(outside);
    struct Case {
        const char* name;
        std::string listed;  // the folder the list file names
        std::string real;    // the folder that holds the files
        std::string file;
        bool deleted;
    };
    const std::vector<Case> cases = {
        {"ours", base + "/2026121221000012345", base + "/2026121221000012345", "Plate.vlp", true},
        {"ours with a suffix and trailing slash", base + "/20261212210000123_2/",
         base + "/20261212210000123_2", "Plate.vlp", true},
        {"foreign name", outside, outside, "Plate.vlp", false},
        {"not only projects", base + "/20261212210000999_2", base + "/20261212210000999_2", "notes.txt",
         false},
        {"backup form outside", outside + "/2026121221000054321", outside + "/2026121221000054321",
         "Plate.vlp", false},
        {"out through ..", base + "/../Designs/2026121221000077777", outside + "/2026121221000077777",
         "Plate.vlp", false},
    };
    canvas::BackupEntries entries;
    for (const Case& c : cases) {
        vl::EnsureFolder(c.real);
        vl::WriteFileAtomic(c.real + "/" + c.file, "x");
        auto e = std::make_unique<canvas::SBackupEntry>();
        std::strcpy(e->szName, "Plate");
        std::strcpy(e->szFolder, c.listed.c_str());
        entries.push_back(std::move(e));
    }
    // A link of the backup form in our folder to a folder of that form outside.
    const std::string target = outside + "/2026121221000088888";
    vl::EnsureFolder(target);
    vl::WriteFileAtomic(target + "/Plate.vlp", "x");
    const std::string link = base + "/2026121221000088888";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    auto e = std::make_unique<canvas::SBackupEntry>();
    std::strcpy(e->szFolder, link.c_str());
    entries.push_back(std::move(e));

    EXPECT_EQ(canvas::DeleteRestoreFolders(*canvas::Module().BackupRegistry(), entries), 2);
    EXPECT_TRUE(entries.empty());
    for (const Case& c : cases) EXPECT_EQ(vl::FileExists(c.real + "/" + c.file), !c.deleted) << c.name;
    EXPECT_TRUE(vl::FileExists(target + "/Plate.vlp"));
}

}  // namespace

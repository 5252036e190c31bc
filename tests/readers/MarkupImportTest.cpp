// SVG markup into outlines: true size, styles, the path language, hidden content, references and
// the limits that keep hostile files harmless.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <string>
#include <vector>

#include "SvgFixtures.h"
#include "readers/markupimport/SvgImage.h"
#include "support/AllocMeter.h"
#include "support/TestSupport.h"

using namespace markup;
using svgfix::Mm;

namespace {

std::vector<SvgOutline> Outlines(const std::string& text, const SvgOptions& options = {}) {
    SvgResult r = ParseSvg(text, options);
    EXPECT_EQ(r.status, SvgStatus::Ok) << text;
    if (!r.image) return {};
    return MakeOutlines(*r.image);
}

struct Box {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    double w() const { return x1 - x0; }
    double h() const { return y1 - y0; }
};

Box Bounds(const std::vector<SvgOutline>& v) {
    Box b;
    for (const auto& o : v)
        for (const auto& p : o.points) {
            b.x0 = std::min(b.x0, p.x);
            b.y0 = std::min(b.y0, p.y);
            b.x1 = std::max(b.x1, p.x);
            b.y1 = std::max(b.y1, p.y);
        }
    return b;
}

constexpr uint32_t kRed = 0x0000ff, kBlue = 0xff0000;

}  // namespace

TEST(MarkupImport, TrueSize) {
    struct Case {
        const char* root;
        const char* body;
        double w, h;
    } cases[] = {
        // The viewBox maps user units onto the root's size.
        {R"(width="100mm" height="100mm" viewBox="0 0 10 10")", R"(<rect width="10" height="10"/>)", 100,
         100},
        // Lengths follow CSS at 96 px per inch.
        {R"(width="300" height="300")", R"(<rect width="1in" height="2cm"/>)", 25.4, 20},
        {R"(width="100" height="100")", R"(<rect width="72pt" height="96px"/>)", 25.4, 25.4},
        // No size, or a size in %: the viewBox's size taken as px.
        {R"(viewBox="0 0 96 48")", R"(<rect width="96" height="48"/>)", 25.4, 12.7},
        {R"(width="100%" height="100%" viewBox="0 0 96 96")", R"(<rect width="96" height="96"/>)", 25.4,
         25.4},
        // preserveAspectRatio: meet keeps the aspect, none stretches.
        {R"(width="20mm" height="10mm" viewBox="0 0 10 10")", R"(<rect width="10" height="10"/>)", 10, 10},
        {R"(width="20mm" height="10mm" viewBox="0 0 10 10" preserveAspectRatio="none")",
         R"(<rect width="10" height="10"/>)", 20, 10},
        // Percentages are of the viewBox.
        {R"(width="50mm" height="50mm" viewBox="0 0 10 10")", R"(<rect width="50%" height="100%"/>)", 25, 50},
    };
    for (const Case& c : cases) {
        auto o = Outlines(std::string("<svg ") + c.root + ">" + c.body + "</svg>");
        ASSERT_EQ(o.size(), 1u) << c.root << c.body;
        Box b = Bounds(o);
        EXPECT_NEAR(b.w(), c.w, 1e-6) << c.root << c.body;
        EXPECT_NEAR(b.h(), c.h, 1e-6) << c.root << c.body;
    }
    // xMidYMid meet centres the drawing in the wider viewport.
    Box b = Bounds(Outlines(
        R"(<svg width="20mm" height="10mm" viewBox="0 0 10 10"><rect width="10" height="10"/></svg>)"));
    EXPECT_NEAR(b.x0, 5, 1e-9);
}

TEST(MarkupImport, TransformsAndSubpaths) {
    auto o =
        Outlines(Mm(R"~(<g transform="translate(10,0)"><path transform="scale(2)" d="M1 1 L2 1"/></g>)~"));
    ASSERT_EQ(o.size(), 1u);
    ASSERT_EQ(o[0].points.size(), 2u);
    EXPECT_NEAR(o[0].points[0].x, 12, 1e-9);
    EXPECT_NEAR(o[0].points[0].y, 2, 1e-9);
    EXPECT_NEAR(o[0].points[1].x, 14, 1e-9);
    EXPECT_FALSE(o[0].closed);

    // Two closed subpaths of one element: the second first.
    o = Outlines(Mm(R"(<path d="M 0 0 L 10 0 Z M 20 0 L 30 0 Z"/>)"));
    ASSERT_EQ(o.size(), 2u);
    EXPECT_TRUE(o[0].closed && o[1].closed);
    EXPECT_NEAR(o[0].points[0].x, 20, 1e-9);
    EXPECT_NEAR(o[1].points[0].x, 0, 1e-9);

    // rotate about a centre, then a list applied right to left.
    o = Outlines(Mm(R"~(<path transform="rotate(90 10 10)" d="M20 10 L21 10"/>)~"));
    EXPECT_NEAR(o[0].points[0].x, 10, 1e-9);
    EXPECT_NEAR(o[0].points[0].y, 20, 1e-9);
    o = Outlines(Mm(R"~(<path transform="translate(5 0) scale(3)" d="M1 1 L2 1"/>)~"));
    EXPECT_NEAR(o[0].points[0].x, 8, 1e-9);
}

TEST(MarkupImport, Colours) {
    struct Case {
        const char* fill;
        uint32_t colour;
    } cases[] = {
        {"#f00", kRed},
        {"#ff0000", kRed},
        {"rgb(255,0,0)", kRed},
        {"rgb(100%,0%,0%)", kRed},
        {"red", kRed},
        {"RED", kRed},
        {"orange", 0x00a5ff},
        {"#ff00", 0},
        {"rebeccapurple", 0x993366},
        {"rgba(255, 0, 0, 0.5)", kRed},
        {"nonsense", 0x808080},
    };
    for (const Case& c : cases) {
        auto o = Outlines(Mm(std::string("<rect width=\"5\" height=\"5\" fill=\"") + c.fill + "\"/>"));
        ASSERT_EQ(o.size(), 1u);
        EXPECT_TRUE(o[0].hasColour);
        EXPECT_EQ(o[0].colour, c.colour) << c.fill;
    }
    // Stroke over fill; no stroke: the fill; neither given: black (the default fill).
    auto o = Outlines(Mm(R"(<rect width="5" height="5" fill="red" stroke="blue"/>)"));
    EXPECT_EQ(o[0].colour, kBlue);
    o = Outlines(Mm(R"(<rect width="5" height="5" fill="red" stroke="none"/>)"));
    EXPECT_EQ(o[0].colour, kRed);
    o = Outlines(Mm(R"(<rect width="5" height="5"/>)"));
    EXPECT_TRUE(o[0].hasColour);
    EXPECT_EQ(o[0].colour, 0u);
    // currentColor takes the inherited color property.
    o = Outlines(Mm(R"(<g color="blue"><rect width="5" height="5" fill="currentColor"/></g>)"));
    EXPECT_EQ(o[0].colour, kBlue);
    // A gradient, existing or not, and no stroke: no colour of its own.
    o = Outlines(Mm(R"~(<defs><linearGradient id="g"/></defs><rect width="5" height="5" fill="url(#g)"/>)~"
                    R"~(<rect width="5" height="5" fill="url(#missing)"/>)~"));
    ASSERT_EQ(o.size(), 2u);
    EXPECT_FALSE(o[0].hasColour);
    EXPECT_FALSE(o[1].hasColour);
}

TEST(MarkupImport, StylePrecedence) {
    // Presentation attribute < element rule < class rule < id rule < style attribute.
    const std::string css = R"(<style><![CDATA[ rect { fill: #00ff00 } .a, .b { fill: red } #x { fill: blue }
        /* circle { fill: red } */ @media print { rect { fill: black } } ]]></style>)";
    auto o = Outlines(Mm(css + R"(<rect width="5" height="5" fill="black"/>)"
                               R"(<rect class="q b" width="5" height="5" fill="black"/>)"
                               R"(<rect id="x" class="a" width="5" height="5"/>)"
                               R"(<rect id="x2" class="a" width="5" height="5" style="fill:#00ffff"/>)"
                               R"(<circle r="3" fill="#010203"/>)"));
    ASSERT_EQ(o.size(), 5u);
    EXPECT_EQ(o[0].colour, 0x00ff00u);
    EXPECT_EQ(o[1].colour, kRed);
    EXPECT_EQ(o[2].colour, kBlue);
    EXPECT_EQ(o[3].colour, 0xffff00u);
    EXPECT_EQ(o[4].colour, 0x030201u);
    // Inherited through groups; a child overrides.
    o = Outlines(Mm(
        R"(<g style="fill:red"><rect width="5" height="5"/><rect width="5" height="5" fill="blue"/></g>)"));
    EXPECT_EQ(o[0].colour, kRed);
    EXPECT_EQ(o[1].colour, kBlue);
}

TEST(MarkupImport, BasicShapes) {
    // A rect: one closed outline of five points, the start again last.
    auto o = Outlines(Mm(R"(<rect x="1" y="2" width="10" height="5"/>)"));
    ASSERT_EQ(o.size(), 1u);
    EXPECT_TRUE(o[0].closed);
    ASSERT_EQ(o[0].points.size(), 5u);
    const double corners[5][2] = {{1, 2}, {11, 2}, {11, 7}, {1, 7}, {1, 2}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(o[0].points[i].x, corners[i][0], 1e-9);
        EXPECT_NEAR(o[0].points[i].y, corners[i][1], 1e-9);
    }
    // A circle: vertices on the circle, chords within 0.05 of it.
    o = Outlines(Mm(R"(<circle cx="50" cy="50" r="10"/>)"));
    ASSERT_EQ(o.size(), 1u);
    EXPECT_TRUE(o[0].closed);
    const auto& p = o[0].points;
    EXPECT_GT(p.size(), 20u);
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        const double r = std::hypot(p[i].x - 50, p[i].y - 50);
        EXPECT_NEAR(r, 10, 0.003);
        const double mx = (p[i].x + p[i + 1].x) / 2, my = (p[i].y + p[i + 1].y) / 2;
        EXPECT_LE(10 - std::hypot(mx - 50, my - 50), 0.05 + 0.003);
    }
    // Degenerate shapes give nothing; a rounded rect, ellipse, line, polyline and polygon one each.
    o = Outlines(
        Mm(R"(<rect width="0" height="5"/><circle r="0"/><ellipse rx="3"/><polyline points="1 1"/>)"));
    EXPECT_TRUE(o.empty());
    o = Outlines(Mm(
        R"(<rect width="10" height="10" rx="2"/><ellipse cx="5" cy="5" rx="4" ry="2"/>)"
        R"(<line x1="0" y1="0" x2="3" y2="4"/><polyline points="0,0 1,1 2,0"/><polygon points="0 0 1 1 2 0 3"/>)"));
    ASSERT_EQ(o.size(), 5u);
    Box b = Bounds({o[0]});
    EXPECT_NEAR(b.w(), 10, 1e-9);
    EXPECT_NEAR(b.h(), 10, 1e-9);
    EXPECT_FALSE(o[2].closed);
    EXPECT_FALSE(o[3].closed);
    EXPECT_TRUE(o[4].closed);
    EXPECT_EQ(o[3].points.size(), 3u);
    // A negative corner radius counts as not given: the other one's value is taken.
    struct Radii {
        const char* attrs;
        bool rounded;
    } radii[] = {
        {R"(rx="-2")", false},       {R"(rx="-2" ry="-3")", false}, {R"(rx="-2" ry="2")", true},
        {R"(rx="2" ry="-1")", true}, {R"(ry="2")", true},
    };
    for (const Radii& c : radii) {
        o = Outlines(Mm(std::string("<rect width=\"10\" height=\"10\" ") + c.attrs + "/>"));
        ASSERT_EQ(o.size(), 1u) << c.attrs;
        EXPECT_EQ(o[0].points.size() > 5, c.rounded) << c.attrs;
        // Rounded at 2 on both axes: the top edge starts 2 in.
        if (c.rounded) {
            EXPECT_NEAR(o[0].points[0].x, 2, 1e-9) << c.attrs;
        }
    }
}

TEST(MarkupImport, PathLanguage) {
    struct Case {
        const char* d;
        double endX, endY;  // last point of the first outline
        size_t outlines;
    } cases[] = {
        // Compact arc flags: "a1 1 0 00.5.5" is an arc to (+0.5, +0.5).
        {"M10 10 a1 1 0 00.5.5", 10.5, 10.5, 1},
        {"M10 10 a1 1 0 1 0 .5 .5", 10.5, 10.5, 1},
        // Numbers run together; implicit repetition; relative moves go on as lines.
        {"M1-1.5.5.5L2 2 3 3", 3, 3, 1},
        {"m1 1 2 0 0 2", 3, 3, 1},
        {"M0 0H5V5h-5v-5", 0, 0, 1},
        {"M0 0 Q 5 5 10 0 T 20 0", 20, 0, 1},
        {"M0 0 C 0 5 10 5 10 0 S 20 -5 20 0", 20, 0, 1},
        // An arc whose radii are 0 is a line; one too small is scaled up.
        {"M0 0 A0 0 0 0 1 5 5", 5, 5, 1},
        {"M0 0 A1 1 0 0 1 10 0", 10, 0, 1},
        // The first error ends the path: it is drawn up to the last whole command before it.
        {"M 0 0 H 40#90", 40, 0, 1},
        {"M0 0 L4 4 # L 9 9", 4, 4, 1},
        {"M0 0 L1 1 X 9 9 L 2 2", 1, 1, 1},
        {"M0 0 L1 1 L 2", 1, 1, 1},              // an argument group cut off
        {"M0 0 L1 1 2 2 3", 2, 2, 1},            // after whole repetitions
        {"M0 0 L1 1,,2 2", 1, 1, 1},             // two commas
        {"M0 0 L1 1 Z 5 5", 0, 0, 1},            // numbers after a close
        {"M0 0 L1 1 A 1 1 0 2 0 3 3", 1, 1, 1},  // an arc flag other than 0 or 1
        {"M0 0 L1 1 a1 1 0 1 -1 3 3", 1, 1, 1},
        {"M0 0 L1 1 e5", 1, 1, 1},
        {"L 4 4 M 0 0 L 1 1", 0, 0, 0},  // a path must start with a move
        {", M0 0 L1 1", 0, 0, 0},
        // A path of one point adds nothing; a number that is not finite ends it as an error.
        {"M5 5", 0, 0, 0},
        {"M0 0 L 1e999 0", 0, 0, 0},
        {"M0 0 L 5 5 L 1e39 0 L 9 9", 5, 5, 1},
    };
    for (const Case& c : cases) {
        auto o = Outlines(Mm(std::string("<path d=\"") + c.d + "\"/>"));
        ASSERT_EQ(o.size(), c.outlines) << c.d;
        if (o.empty()) continue;
        EXPECT_NEAR(o[0].points.back().x, c.endX, 1e-6) << c.d;
        EXPECT_NEAR(o[0].points.back().y, c.endY, 1e-6) << c.d;
    }
    // A half circle arc stays on its circle.
    auto o = Outlines(Mm("<path d=\"M0 0 A5 5 0 0 1 10 0\"/>"));
    for (const auto& p : o[0].points) EXPECT_NEAR(std::hypot(p.x - 5, p.y), 5, 0.003);
    // Only the number that is not finite counts as an error of the element.
    SvgResult r = ParseSvg(Mm(R"(<path d="M0 0 L1 1 L 1e39 0"/><path d="M0 0 L 1 1 #"/>)"));
    ASSERT_TRUE(r.image);
    EXPECT_EQ(r.image->errors, 1);
    EXPECT_EQ(r.image->shapes.size(), 2u);
}

TEST(MarkupImport, HiddenContentIsNotDrawn) {
    const char* hidden[] = {"defs",  "symbol", "clipPath", "mask",          "marker", "pattern",
                            "title", "desc",   "metadata", "foreignObject", "text",   "image"};
    for (const char* h : hidden) {
        auto o = Outlines(Mm(std::string("<") + h + "><rect width=\"5\" height=\"5\"/></" + h + ">"));
        EXPECT_TRUE(o.empty()) << h;
    }
    auto o = Outlines(Mm(
        R"(<g display="none"><rect width="5" height="5"/></g><rect width="5" height="5" style="display:none"/>)"));
    EXPECT_TRUE(o.empty());
    // Unknown wrappers are passed through.
    o = Outlines(Mm(R"(<a><rect width="5" height="5"/></a>)"));
    EXPECT_EQ(o.size(), 1u);
}

// Nothing invisible is imported, whether a style rule, the style attribute, a presentation
// attribute or an ancestor makes it so; what shows beside it is imported.
TEST(MarkupImport, InvisibleElementsAreNotImported) {
    const std::string sheet =
        "<style>.n{fill:none;stroke:none} .h{visibility:hidden} .d{display:none} .t{opacity:0}"
        " .v{visibility:visible} .s{stroke:red}</style>";
    struct Case {
        const char* body;
        size_t outlines;
    } cases[] = {
        {R"(<rect class="n" width="5" height="5"/>)", 0},
        {R"(<rect class="h" width="5" height="5"/>)", 0},
        {R"(<rect class="d" width="5" height="5"/>)", 0},
        {R"(<rect class="t" width="5" height="5"/>)", 0},
        {R"(<g class="d"><rect width="5" height="5"/></g>)", 0},
        {R"(<g class="n"><rect width="5" height="5"/></g>)", 0},
        {R"(<rect style="fill:none;stroke:none" width="5" height="5"/>)", 0},
        {R"(<rect fill="none" width="5" height="5"/>)", 0},
        {R"(<rect fill="none" stroke="red" stroke-opacity="0" width="5" height="5"/>)", 0},
        {R"(<g opacity="0"><rect stroke="red" width="5" height="5"/></g>)", 0},
        // Visibility is inherited and a child may turn it back on; display is not.
        {R"(<g class="h"><rect width="5" height="5"/><rect class="v" width="5" height="5"/></g>)", 1},
        {R"(<g visibility="hidden"><rect visibility="visible" width="5" height="5"/></g>)", 1},
        {R"(<rect class="n s" width="5" height="5"/>)", 1},
        {R"(<rect fill="none" stroke="red" width="5" height="5"/>)", 1},
        {R"~(<rect fill="url(#nowhere)" width="5" height="5"/>)~", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Outlines(Mm(sheet + c.body)).size(), c.outlines) << c.body;
}

// Rules reach elements through descendant and child combinators and attribute selectors:
// visibility (13 shapes, 3 of them hidden so), paints and their specificity alike. Selectors the
// reader does not understand (pseudo-classes, sibling combinators) are left out whole.
TEST(MarkupImport, CombinatorsAndAttributeSelectors) {
    const std::string sheet =
        "<style>g.layer rect{visibility:hidden} g.top > circle{visibility:hidden}"
        " [data-off]{visibility:hidden} rect:hover{visibility:hidden} g+rect{visibility:hidden}"
        " g.top > g > circle{visibility:visible} svg g ellipse[data-k=\"a b\"]{fill:blue}"
        " ellipse[data-k~=b]{fill:#00ff00} ellipse[data-k^=c][data-k$=d]{fill:blue}"
        " ellipse[data-k*=x]{fill:blue} ellipse[lang|=zh]{fill:blue}</style>";
    const std::string body =
        R"(<g class="layer"><g><rect width="5" height="5"/></g></g>)"  // descendant: hidden
        R"(<g class="top"><circle r="2"/><g><circle r="3"/></g></g>)"  // child: the first hidden
        R"(<rect data-off="" width="5" height="5"/>)"                  // attribute: hidden
        R"(<rect width="5" height="5"/><g/><rect width="5" height="5"/>)"
        R"(<g><ellipse data-k="a b" rx="2" ry="1"/></g>)"  // both rules: the more specific wins
        R"(<ellipse data-k="cd" rx="2" ry="1"/><ellipse data-k="c d" rx="2" ry="1"/>)"
        R"(<ellipse data-k="axb" rx="2" ry="1"/><ellipse lang="zh-CN" rx="2" ry="1"/>)"
        R"(<ellipse lang="zhx" rx="2" ry="1"/><ellipse data-k="b" rx="2" ry="1"/>)";
    const auto o = Outlines(Mm(sheet + body));
    ASSERT_EQ(o.size(), 10u);
    const uint32_t black = 0, green = 0x00ff00;
    const uint32_t colours[] = {black, black, black, kBlue, kBlue, kBlue, kBlue, kBlue, black, green};
    for (size_t i = 0; i < o.size(); ++i) EXPECT_EQ(o[i].colour, colours[i]) << i;
    EXPECT_NEAR(Bounds({o[0]}).w(), 6, 1e-2);  // the grandchild circle, turned visible again
}

// An ellipse radius of "auto" takes the other radius (SVG 2); both "auto" give nothing.
TEST(MarkupImport, EllipseRadiusAutoTakesTheOther) {
    struct Case {
        const char* body;
        double w, h;  // 0: nothing
    } cases[] = {
        {R"(<ellipse rx="auto" ry="4"/>)", 8, 8}, {R"(<ellipse rx="3" ry=" AUTO "/>)", 6, 6},
        {R"(<ellipse rx="3" ry="4"/>)", 6, 8},    {R"(<ellipse rx="auto" ry="auto"/>)", 0, 0},
        {R"(<ellipse rx="auto"/>)", 0, 0},
    };
    for (const Case& c : cases) {
        const auto o = Outlines(Mm(c.body));
        if (c.w == 0) {
            EXPECT_TRUE(o.empty()) << c.body;
            continue;
        }
        ASSERT_EQ(o.size(), 1u) << c.body;
        EXPECT_NEAR(Bounds(o).w(), c.w, 1e-2) << c.body;
        EXPECT_NEAR(Bounds(o).h(), c.h, 1e-2) << c.body;
    }
}

TEST(MarkupImport, UseSymbolSwitchAndNestedSvg) {
    // A forward reference, moved by x and y, in the use's colour.
    auto o = Outlines(
        Mm(R"(<use href="#r" x="10" y="20" fill="blue"/><defs><rect id="r" width="5" height="5"/></defs>)"));
    ASSERT_EQ(o.size(), 1u);
    EXPECT_NEAR(Bounds(o).x0, 10, 1e-9);
    EXPECT_NEAR(Bounds(o).y0, 20, 1e-9);
    EXPECT_EQ(o[0].colour, kBlue);
    // xlink:href and a use of itself or of its ancestor.
    o = Outlines(
        Mm(R"(<g id="g"><rect width="5" height="5"/><use xlink:href="#g" x="9"/><use id="u" href="#u"/></g>)",
           R"( xmlns:xlink="http://www.w3.org/1999/xlink")"));
    EXPECT_EQ(o.size(), 1u);
    // A symbol is drawn through use only, with its viewBox mapped onto the use's size.
    o = Outlines(Mm(
        R"(<symbol id="s" viewBox="0 0 1 1"><rect width="1" height="1"/></symbol><use href="#s" width="8" height="8"/>)"));
    ASSERT_EQ(o.size(), 1u);
    EXPECT_NEAR(Bounds(o).w(), 8, 1e-9);
    // A nested svg is a group with its own place and viewBox; drawn through a use, the use's
    // width and height stand for its own.
    o = Outlines(Mm(
        R"(<svg x="10" y="10" width="20" height="20" viewBox="0 0 2 2"><rect width="1" height="1"/></svg>)"));
    ASSERT_EQ(o.size(), 1u);
    EXPECT_NEAR(Bounds(o).x0, 10, 1e-9);
    EXPECT_NEAR(Bounds(o).w(), 10, 1e-9);
    o = Outlines(Mm(
        R"(<defs><svg id="n" x="10" width="20" height="20" viewBox="0 0 2 2"><rect width="2" height="2"/></svg></defs>)"
        R"(<use href="#n" x="5" width="40" height="40"/><use href="#n" y="50"/>)"));
    ASSERT_EQ(o.size(), 2u);
    EXPECT_NEAR(Bounds({o[0]}).x0, 15, 1e-9);
    EXPECT_NEAR(Bounds({o[0]}).w(), 40, 1e-9);
    EXPECT_NEAR(Bounds({o[1]}).y0, 50, 1e-9);
    EXPECT_NEAR(Bounds({o[1]}).w(), 20, 1e-9);
}

// A switch draws its first rendered child whose conditions hold: systemLanguage names the suite's
// language (a tag or a tag with a region), a child without conditions always holds, extensions
// and features are not offered; titles and descriptions are not candidates.
TEST(MarkupImport, SwitchFollowsTheSuitesLanguage) {
    const std::string choices =
        R"(<switch><title>t</title><rect systemLanguage="de, en-GB" width="1" height="1"/>)"
        R"(<rect systemLanguage="zh-CN" width="2" height="2"/><rect requiredExtensions="x" width="3" height="3"/>)"
        R"(<rect width="4" height="4"/><rect width="5" height="5"/></switch>)";
    struct Case {
        const char* language;
        std::string body;
        double width;  // of what is drawn; 0: nothing
    } cases[] = {
        {"en", choices, 1},
        {"zh", choices, 2},
        {"fr", choices, 4},
        {"en",
         R"(<switch><rect systemLanguage="english" width="1" height="1"/><rect width="4" height="4"/></switch>)",
         4},
        {"en",
         R"(<switch><rect systemLanguage="" width="1" height="1"/><rect width="4" height="4"/></switch>)", 4},
        {"en", R"(<switch><rect systemLanguage="EN" width="1" height="1"/></switch>)", 1},
        {"zh", R"(<switch><rect systemLanguage="en" width="1" height="1"/></switch>)", 0},
        {"zh",
         R"(<switch><g requiredFeatures="x"><rect width="1" height="1"/></g><g><rect width="6" height="6"/></g></switch>)",
         6},
    };
    for (const Case& c : cases) {
        SvgOptions options;
        options.language = c.language;
        auto o = Outlines(Mm(c.body), options);
        SCOPED_TRACE(std::string(c.language) + " " + c.body);
        ASSERT_EQ(o.size(), c.width > 0 ? 1u : 0u);
        if (!o.empty()) {
            EXPECT_NEAR(Bounds(o).w(), c.width, 1e-9);
        }
    }
}

TEST(MarkupImport, MarkupAsXml) {
    // Prefixed names, a DTD entity, an attribute holding ">" and comments with markup.
    auto o = Outlines(R"(<?xml version="1.0"?>
<!DOCTYPE svg [ <!ENTITY w "7"> ]>
<svg:svg xmlns:svg="http://www.w3.org/2000/svg" width="100mm" height="100mm" viewBox="0 0 100 100">
  <!-- <rect width="50" height="50"/> -->
  <svg:rect width="&w;" height="3" data-note="a > b"/>
</svg:svg>)");
    ASSERT_EQ(o.size(), 1u);
    EXPECT_NEAR(Bounds(o).w(), 7, 1e-9);
    // An external entity is never loaded.
    o = Outlines(
        R"(<!DOCTYPE svg [ <!ENTITY x SYSTEM "/etc/passwd"> ]><svg width="10mm" height="10mm" viewBox="0 0 10 10"><rect width="1" height="1" id="&x;"/></svg>)");
    EXPECT_LE(o.size(), 1u);
}

TEST(MarkupImport, FailuresAndPartialFiles) {
    EXPECT_EQ(ParseSvgFile("/nonexistent/dir/x.svg").status, SvgStatus::CannotOpen);
    EXPECT_EQ(ParseSvg("").status, SvgStatus::NotSvg);
    EXPECT_EQ(ParseSvg("<html><body/></html>").status, SvgStatus::NotSvg);
    EXPECT_EQ(ParseSvg("not markup at all").status, SvgStatus::NotSvg);
    // Broken after its first shapes: they are kept.
    auto o = Outlines(Mm("<rect width=\"5\" height=\"5\"/><rect width=\"6\" height=\"6\"/><rect width="));
    EXPECT_EQ(o.size(), 2u);
}

namespace {

// Markup compressed as gzip writes it (an .svgz file), in members of at most memberBytes each.
std::string Gzip(const std::string& text, size_t memberBytes = SIZE_MAX) {
    std::string out;
    for (size_t at = 0; at < text.size() || at == 0; at += memberBytes) {
        const std::string part = text.substr(at, memberBytes);
        z_stream z{};
        EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
        std::string member(deflateBound(&z, part.size()) + 32, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(part.data()));
        z.avail_in = static_cast<uInt>(part.size());
        z.next_out = reinterpret_cast<Bytef*>(member.data());
        z.avail_out = static_cast<uInt>(member.size());
        EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
        member.resize(z.total_out);
        deflateEnd(&z);
        out += member;
        if (text.empty()) break;
    }
    return out;
}

}  // namespace

// A gzip-compressed drawing (.svgz) reads as the markup it holds, from memory and from a file,
// in one member or several; one cut off keeps what came before and says it was cut short, and
// one that holds far more than its size allows is read up to that and cut short.
TEST(MarkupImport, CompressedDrawings) {
    const std::string plain = svgfix::Features();
    SvgResult want = ParseSvg(plain);
    ASSERT_EQ(want.status, SvgStatus::Ok);
    const std::vector<SvgOutline> outlines = MakeOutlines(*want.image);
    auto same = [&](const SvgResult& r) {
        ASSERT_EQ(r.status, SvgStatus::Ok);
        EXPECT_FALSE(r.image->cutShort);
        EXPECT_EQ(r.image->budget, WorkBudgetFor(plain.size()));  // the markup's own
        const std::vector<SvgOutline> got = MakeOutlines(*r.image);
        ASSERT_EQ(got.size(), outlines.size());
        for (size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].points.size(), outlines[i].points.size());
            EXPECT_EQ(got[i].colour, outlines[i].colour);
            EXPECT_EQ(got[i].points.back().x, outlines[i].points.back().x);
        }
    };
    const std::string gz = Gzip(plain);
    ASSERT_LT(gz.size(), plain.size());
    same(ParseSvg(gz));
    same(ParseSvg(Gzip(plain, 700)));
    vltest::TempDir dir;
    same(ParseSvgFile(dir.Write("drawing.svgz", gz)));
    same(ParseSvgFile(dir.Write("compressed.svg", gz)));  // told by its bytes, not its name
    // Cut off: what came before the cut, cut short.
    SvgResult cut = ParseSvg(std::string_view(gz).substr(0, gz.size() / 2));
    ASSERT_EQ(cut.status, SvgStatus::Ok);
    EXPECT_TRUE(cut.image->cutShort);
    EXPECT_LT(MakeOutlines(*cut.image).size(), outlines.size());
    // Damaged past its header: nothing that is a drawing.
    EXPECT_EQ(ParseSvg(std::string("\x1f\x8b\x08\x00garbage")).status, SvgStatus::NotSvg);
    // 20 MB of blanks in 20 KB: read up to 64 times its size and 16 MB, cut short there.
    std::string bomb = Mm("<rect width=\"5\" height=\"5\"/>");
    bomb.insert(bomb.find("<rect"), std::string(size_t{20} << 20, ' '));
    const std::string bombGz = Gzip(bomb);
    bomb.clear();
    bomb.shrink_to_fit();
    vltest::AllocMeter meter;
    SvgResult big = ParseSvg(bombGz);
    ASSERT_EQ(big.status, SvgStatus::Ok);
    EXPECT_TRUE(big.image->cutShort);
    EXPECT_TRUE(MakeOutlines(*big.image).empty());
    ASSERT_LT(kInflateAllowance + kInflateRatio * bombGz.size(), size_t{20} << 20);
    EXPECT_LE(meter.PeakAbove(), 3 * (kInflateAllowance + kInflateRatio * bombGz.size()));
}

// ---- robustness ---------------------------------------------------------------------------------

namespace {

// Parses and flattens text with the import's own budget: the work stays within the budget, every
// point is finite and in range, and the memory held at once stays within a bound that grows with
// the budget and the input (old faults held gigabytes).
struct Import {
    SvgResult r;
    size_t outlines = 0;
    bool whole = false;  // not cut short, neither while parsing nor while flattening
};

Import ImportWithinBounds(const std::string& text, const SvgOptions& options = {}) {
    Import out;
    vltest::AllocMeter meter;
    out.r = ParseSvg(text, options);
    if (!out.r.image) return out;
    const SvgImage& image = *out.r.image;
    long long points = 0;
    const bool flattened = ForEachOutline(image, [&](const SvgOutline& o) {
        ++out.outlines;
        points += static_cast<long long>(o.points.size());
        for (const SvgPoint& p : o.points) {
            EXPECT_LE(std::fabs(p.x), kMaxCoordinateMm);
            EXPECT_LE(std::fabs(p.y), kMaxCoordinateMm);
        }
    });
    out.whole = flattened && !image.cutShort;
    EXPECT_EQ(image.budget, options.limits.budget >= 0 ? options.limits.budget : WorkBudgetFor(text.size()));
    EXPECT_LE(image.work, image.budget);
    EXPECT_LE(image.work + points, image.budget);
    EXPECT_LE(meter.PeakAbove(), static_cast<size_t>(64 * image.budget) + 2 * text.size());
    return out;
}

}  // namespace

TEST(MarkupImportRobustness, PrefixesAndChangedBytes) {
    const std::string full = svgfix::Features();
    const Import whole = ImportWithinBounds(full);
    EXPECT_TRUE(whole.whole);
    EXPECT_EQ(whole.outlines, 11u);
    // A cut file draws at most what the whole file draws.
    for (size_t n = 0; n <= full.size(); ++n) {
        SvgResult r = ParseSvg(std::string_view(full).substr(0, n));
        if (r.image) {
            EXPECT_LE(MakeOutlines(*r.image).size(), whole.outlines) << "first " << n << " bytes";
        }
    }
    const char repl[] = {'<', '>', '"', '&', '#', ';', '0', '9', 'e', '-', '.', ' ', '(', ')', '\0', '\xff'};
    for (size_t i = 0; i < full.size(); ++i) {
        std::string s = full;
        s[i] = repl[i % sizeof repl];
        ImportWithinBounds(s);
    }
}

// Small files that ask for much work: each ends within the import's budget and says it was cut
// short when it was (each of these once hung the import or exhausted its memory).
TEST(MarkupImportRobustness, HostileFilesEndWithinTheBudgetAndSaySo) {
    struct Case {
        const char* name;
        std::string text;
        bool whole;
        bool outlines;  // some are imported (a single path that passes the budget gives none)
    } cases[] = {
        // Uses of uses: 10,000 chained, or eight levels of ten each (10^8 squares).
        {"use chain", svgfix::UseChain(10000), false, true},
        {"use fan-out", svgfix::UseFanOut(8, 10), false, true},
        // Rules that share one long block; rules tried on every element; 100,000 class names.
        {"shared rule block", svgfix::SharedRuleBlock(10000, 100000, 10), true, true},
        {"rules times elements", svgfix::RulesTimesElements(2000, 2000), false, true},
        {"many class names", svgfix::ManyClasses(100000, 1000), true, true},
        // Tiny curves drawn huge: thousands of points each when flattened.
        {"tiny arcs", svgfix::TinyArcs(2000, 1e11), false, false},
        {"tiny curves", svgfix::TinyCurves(2000, 1e9), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Import im = ImportWithinBounds(c.text);
        ASSERT_TRUE(im.r.image);
        EXPECT_EQ(im.whole, c.whole);
        EXPECT_EQ(im.outlines > 0, c.outlines);
    }
    // The rule of the many class names applies.
    SvgResult r = ParseSvg(svgfix::ManyClasses(100000, 1000));
    ASSERT_EQ(r.image->shapes.size(), 1u);
    EXPECT_EQ(r.image->shapes[0].fill.colour & 0xffffff, kRed);
    // The shared block's rules colour every element.
    r = ParseSvg(svgfix::SharedRuleBlock(10000, 100, 3));
    ASSERT_EQ(r.image->shapes.size(), 3u);
    EXPECT_EQ(r.image->shapes[2].fill.colour & 0xffffff, kRed);
}

TEST(MarkupImportRobustness, MarkupTraps) {
    // Entity expansion: expat's amplification limit refuses it.
    std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a0 \"lollollollollollollollollollol\">";
    for (int i = 1; i <= 9; ++i) {
        laughs += "<!ENTITY a" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) laughs += "&a" + std::to_string(i - 1) + ";";
        laughs += "\">";
    }
    laughs += "]><svg width=\"10mm\" height=\"10mm\"><rect width=\"1\" height=\"1\"/><desc>&a9;</desc></svg>";
    SvgResult r = ParseSvg(laughs);
    ASSERT_EQ(r.status, SvgStatus::Ok);
    EXPECT_EQ(r.image->shapes.size(), 1u);

    // 100,000 nested groups: the deep ones are left out and said to be, the shallow rect drawn.
    std::string deep = "<svg width=\"10mm\" height=\"10mm\"><rect width=\"1\" height=\"1\"/>";
    for (int i = 0; i < 100000; ++i) deep += "<g>";
    deep += "<rect width=\"2\" height=\"2\"/>";
    for (int i = 0; i < 100000; ++i) deep += "</g>";
    deep += "</svg>";
    Import im = ImportWithinBounds(deep);
    EXPECT_EQ(im.outlines, 1u);
    EXPECT_FALSE(im.whole);

    // Use cycles are errors and end; what they hold is drawn once.
    r = ParseSvg(
        Mm(R"(<g id="a"><use href="#b"/></g><g id="b"><use href="#a"/><rect width="1" height="1"/></g>)"));
    ASSERT_TRUE(r.image);
    EXPECT_EQ(r.image->shapes.size(), 2u);
    EXPECT_GE(r.image->errors, 1);
    EXPECT_FALSE(r.image->cutShort);

    // A transform of unclosed items and a style sheet of comments and rules on many elements.
    std::string traps = "<svg width=\"10mm\" height=\"10mm\"><style>";
    for (int i = 0; i < 100000; ++i) traps += "/**/";
    for (int i = 0; i < 5000; ++i) traps += ".c" + std::to_string(i % 3) + " { fill: red }\n";
    traps += "</style><g transform=\"";
    for (int i = 0; i < 200000; ++i) traps += "scale(";
    traps += "\">";
    for (int i = 0; i < 20000; ++i) traps += "<rect class=\"c0 c1 c2\" width=\"1\" height=\"1\"/>";
    traps += "</g></svg>";
    im = ImportWithinBounds(traps);
    EXPECT_FALSE(im.whole);
    ASSERT_GT(im.r.image->shapes.size(), 0u);
    EXPECT_EQ(im.r.image->shapes[0].fill.colour & 0xffffff, kRed);

    // A million L commands: drawn whole within the budget of their size, or cut short by a
    // smaller one before they make a shape.
    std::string big = "<svg width=\"10mm\" height=\"10mm\"><path d=\"M0 0";
    for (int i = 0; i < 1000000; ++i) big += " L" + std::to_string(i % 100) + " " + std::to_string(i % 7);
    big += "\"/></svg>";
    std::vector<SvgOutline> o = Outlines(big);
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(o[0].points.size(), 1000001u);
    SvgOptions small;
    small.limits.budget = 1000;
    im = ImportWithinBounds(big, small);
    EXPECT_FALSE(im.whole);
    EXPECT_TRUE(im.r.image->shapes.empty());
}

// Numbers that are not finite, or that carry a point beyond the coordinate range, end their
// element as an error; the rest of the drawing is imported.
// One path of in-range cubics drawn huge, whose flattening needs more points than the import's
// budget has left: its points are counted before any is kept, so the path ends the drawing
// without holding them (it once held 2 GB for an 8 MB file).
TEST(MarkupImportRobustness, APathPastTheBudgetHoldsNoPoints) {
    const std::string text = svgfix::TinyCurves(600, 1e9);
    SvgResult r = ParseSvg(text);
    ASSERT_TRUE(r.image);
    vltest::AllocMeter meter;
    size_t outlines = 0;
    EXPECT_FALSE(ForEachOutline(*r.image, [&](const SvgOutline&) { ++outlines; }));
    EXPECT_EQ(outlines, 0u);
    EXPECT_LE(meter.PeakAbove(), size_t{1} << 16);
    // The same path within a budget of its points flattens whole.
    SvgOptions roomy;
    roomy.limits.budget = 1LL << 22;
    SvgResult fits = ParseSvg(text, roomy);
    ASSERT_TRUE(fits.image);
    EXPECT_TRUE(
        ForEachOutline(*fits.image, [&](const SvgOutline& o) { EXPECT_GT(o.points.size(), 600u * 1000); }));
}

TEST(MarkupImportRobustness, NumbersOutOfRangeEndTheirElement) {
    struct Case {
        const char* body;
        size_t outlines;  // besides the 1 x 1 square drawn after it
        int errors;
    } cases[] = {
        {R"(<rect width="1e39" height="5"/>)", 0, 1},
        {R"(<rect width="5" height="5" x="-1e39"/>)", 0, 1},
        {R"(<circle r="1e39"/>)", 0, 1},
        {R"(<ellipse rx="5" ry="5" cx="1e400"/>)", 0, 1},
        {R"(<line x2="5" y2="1e39"/>)", 0, 1},
        {R"(<polygon points="0 0 5 0 1e39 5"/>)", 0, 1},
        {R"~(<g transform="scale(1e39)"><rect width="5" height="5"/></g>)~", 0, 1},
        {R"~(<rect transform="translate(1e300) scale(1e300)" width="5" height="5"/>)~", 0, 1},
        {R"~(<g transform="scale(1e30)"><rect width="5" height="5"/></g>)~", 0, 1},
        {R"~(<use href="#sq" x="1e39"/>)~", 0, 1},
        {R"~(<svg width="1e39" height="5" viewBox="0 0 1 1"><rect width="1" height="1"/></svg>)~", 0, 1},
        {R"~(<path d="M0 0 L5 0 L 1e39 5 L 9 9"/>)~", 1, 1},
        {R"~(<path transform="scale(1e8)" d="M0 0 L1 0 L 100 0"/>)~", 0, 1},
        // Words are not numbers: an invalid value, not drawn, and the path ends at its error.
        {R"~(<rect width="inf" height="5"/><circle r="nan"/>)~", 0, 0},
        {R"~(<path d="M0 0 L5 0 Linf 0"/>)~", 1, 0},
        {R"~(<g transform="scale(nan)"><rect width="5" height="5"/></g>)~", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const Import im =
            ImportWithinBounds(Mm(std::string(c.body) + R"(<rect id="sq" width="1" height="1"/>)"));
        ASSERT_TRUE(im.r.image);
        EXPECT_EQ(im.outlines, c.outlines + 1);
        EXPECT_EQ(im.r.image->errors, c.errors);
        EXPECT_TRUE(im.whole);
    }
}

// SVG markup into an SvgImage. Expat builds a light element tree; the walk below gives it its
// meaning: styles and inherited state, transforms, the viewport mapping to millimetres, the path
// language and the basic shapes.
#include <expat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <unordered_map>

#include "SvgColours.h"
#include "SvgImage.h"
#include "platform/geometry/Affine.h"

namespace markup {
namespace {

using vl::geom::Affine;

constexpr double kPi = 3.14159265358979323846;
constexpr double kMmPerPx = 25.4 / 96.0;
constexpr size_t kMaxStyleText = 1 << 20;  // of all style elements together
constexpr size_t kMaxRules = 10000;
constexpr int kMaxAttributes = 256;
constexpr size_t kMaxRuleWork = 5'000'000;  // style rules tried on elements, per import

// The properties the drawing uses.
constexpr const char* kProps[] = {"fill",         "stroke",  "color",     "opacity",
                                  "fill-opacity", "display", "font-size", "stroke-opacity"};
constexpr int kPropCount = sizeof(kProps) / sizeof(kProps[0]);

// ---- element tree ---------------------------------------------------------------------------

struct Node {
    std::string name;  // local name, any prefix dropped
    std::vector<std::pair<std::string, std::string>> attrs;
    std::vector<const Node*> kids;
    std::string text;  // character data of style elements only
    const Node* parent = nullptr;

    const std::string* Attr(std::string_view n) const {
        for (const auto& a : attrs)
            if (a.first == n) return &a.second;
        return nullptr;
    }
};

std::string_view LocalName(const char* name) {
    const char* colon = std::strrchr(name, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(name);
}

struct TreeBuilder {
    XML_Parser parser = nullptr;
    const SvgLimits& limits;
    std::deque<Node> nodes;  // stable addresses, freed without recursion
    std::vector<Node*> open;
    int skipping = 0;  // depth inside a subtree that is not kept
    size_t styleBytes = 0;
    const Node* root = nullptr;

    explicit TreeBuilder(const SvgLimits& l) : limits(l) {
        parser = XML_ParserCreate(nullptr);
        if (!parser) return;
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &TreeBuilder::OnStart, &TreeBuilder::OnEnd);
        XML_SetCharacterDataHandler(parser, &TreeBuilder::OnText);
        // External entities and an external DTD subset are never loaded.
        XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    }
    ~TreeBuilder() {
        if (parser) XML_ParserFree(parser);
    }
    TreeBuilder(const TreeBuilder&) = delete;
    TreeBuilder& operator=(const TreeBuilder&) = delete;

    static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** atts) {
        auto* b = static_cast<TreeBuilder*>(data);
        if (b->skipping > 0 || static_cast<int>(b->open.size()) >= b->limits.maxDepth ||
            b->nodes.size() >= b->limits.maxElements || (b->root && b->open.empty())) {
            ++b->skipping;
            return;
        }
        Node& n = b->nodes.emplace_back();
        n.name = LocalName(name);
        for (int i = 0; atts[i] && i < 2 * kMaxAttributes; i += 2) {
            const char* full = atts[i];
            if (std::strncmp(full, "xmlns", 5) == 0) continue;
            std::string_view local = LocalName(full);
            const bool prefixed = local.size() != std::strlen(full);
            auto it =
                std::find_if(n.attrs.begin(), n.attrs.end(), [&](const auto& a) { return a.first == local; });
            if (it == n.attrs.end())
                n.attrs.emplace_back(std::string(local), atts[i + 1]);
            else if (!prefixed)
                it->second = atts[i + 1];  // the plain name wins over a prefixed one
        }
        if (!b->open.empty()) {
            n.parent = b->open.back();
            b->open.back()->kids.push_back(&n);
        } else {
            b->root = &n;
        }
        b->open.push_back(&n);
    }
    static void XMLCALL OnEnd(void* data, const XML_Char*) {
        auto* b = static_cast<TreeBuilder*>(data);
        if (b->skipping > 0) {
            --b->skipping;
            return;
        }
        if (!b->open.empty()) b->open.pop_back();
    }
    static void XMLCALL OnText(void* data, const XML_Char* s, int len) {
        auto* b = static_cast<TreeBuilder*>(data);
        if (b->skipping > 0 || b->open.empty() || b->open.back()->name != "style") return;
        std::string& t = b->open.back()->text;
        if (b->styleBytes + static_cast<size_t>(len) > kMaxStyleText) return;
        b->styleBytes += static_cast<size_t>(len);
        t.append(s, static_cast<size_t>(len));
    }
    // False once the markup is broken; what was built so far stays.
    bool Feed(const char* data, size_t n, bool last) {
        if (!parser) return false;
        while (n > 0 || last) {
            const int part = static_cast<int>(std::min<size_t>(n, 1 << 24));
            const bool final = last && static_cast<size_t>(part) == n;
            if (XML_Parse(parser, data, part, final) != XML_STATUS_OK) return false;
            data += part;
            n -= static_cast<size_t>(part);
            if (final) break;
        }
        return true;
    }
};

// ---- small text helpers ---------------------------------------------------------------------

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// Number scanner of the path language, transforms and point lists: every call either reads a
// number or consumes nothing.
struct Scanner {
    const char* p;
    const char* e;
    bool bad = false;  // a number that is not finite was read

    explicit Scanner(std::string_view s) : p(s.data()), e(s.data() + s.size()) {}
    bool AtEnd() const { return p >= e; }
    void SkipSeparators() {
        while (p < e && (IsSpace(*p) || *p == ',')) ++p;
    }
    static bool Digit(char c) { return c >= '0' && c <= '9'; }
    bool Number(double& out) {
        const char* q = p;
        if (q < e && (*q == '+' || *q == '-')) ++q;
        const char* digits = q;
        while (q < e && Digit(*q)) ++q;
        bool any = q > digits;
        if (q < e && *q == '.') {
            const char* frac = q + 1;
            const char* r = frac;
            while (r < e && Digit(*r)) ++r;
            if (r > frac || any) {
                any = any || r > frac;
                q = r;
            }
        }
        if (!any) return false;
        if (q < e && (*q == 'e' || *q == 'E')) {
            const char* r = q + 1;
            if (r < e && (*r == '+' || *r == '-')) ++r;
            if (r < e && Digit(*r)) {
                while (r < e && Digit(*r)) ++r;
                q = r;
            }
        }
        const char* start = (*p == '+') ? p + 1 : p;
        double v = 0;
        auto res = std::from_chars(start, q, v);
        if (res.ec == std::errc::result_out_of_range) {
            // Too large is not finite; too small is zero.
            bool huge = false;
            for (const char* r = start; r < q; ++r)
                if (*r == 'e' || *r == 'E') huge = r + 1 < q && r[1] != '-';
            v = huge ? HUGE_VAL : 0.0;
        }
        if (!std::isfinite(v)) bad = true;
        out = v;
        p = q;
        return true;
    }
    // An arc flag is one character.
    bool Flag(double& out) {
        if (p < e && (*p == '0' || *p == '1')) {
            out = *p == '1' ? 1 : 0;
            ++p;
            return true;
        }
        return Number(out);
    }
};

double ParseNumber(std::string_view s, bool* ok = nullptr) {
    s = Trim(s);
    Scanner sc(s);
    double v = 0;
    const bool got = sc.Number(v) && !sc.bad;
    if (ok) *ok = got;
    return got ? v : 0;
}

// ---- geometry -------------------------------------------------------------------------------

Affine ParseTransform(std::string_view s) {
    Affine m;
    size_t i = 0;
    while (i < s.size()) {
        if (!std::isalpha(static_cast<unsigned char>(s[i]))) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < s.size() && std::isalpha(static_cast<unsigned char>(s[j]))) ++j;
        std::string name(s.substr(i, j - i));
        size_t open = j;
        while (open < s.size() && IsSpace(s[open])) ++open;
        if (open >= s.size() || s[open] != '(') {
            i = j;
            continue;
        }
        const size_t close = s.find(')', open);
        if (close == std::string_view::npos) break;
        Scanner sc(s.substr(open + 1, close - open - 1));
        double v[6] = {};
        int n = 0;
        while (true) {
            sc.SkipSeparators();
            if (sc.AtEnd()) break;
            double x;
            if (!sc.Number(x)) {
                ++sc.p;
                continue;
            }
            if (n < 6) v[n] = x;
            ++n;
        }
        i = close + 1;
        if (sc.bad) continue;
        Affine t;
        bool use = true;
        if (name == "matrix" && n == 6) {
            t = {v[0], v[1], v[2], v[3], v[4], v[5]};
        } else if (name == "translate" && (n == 1 || n == 2)) {
            t = Affine::Translate(v[0], n == 2 ? v[1] : 0);
        } else if (name == "scale" && (n == 1 || n == 2)) {
            t = Affine::Scale(v[0], n == 2 ? v[1] : v[0]);
        } else if (name == "rotate" && (n == 1 || n == 3)) {
            t = Affine::Rotate(v[0] * kPi / 180);
            if (n == 3) t = Affine::Translate(v[1], v[2]) * (t * Affine::Translate(-v[1], -v[2]));
        } else if (name == "skewX" && n == 1) {
            t = {1, 0, std::tan(v[0] * kPi / 180), 1, 0, 0};
        } else if (name == "skewY" && n == 1) {
            t = {1, std::tan(v[0] * kPi / 180), 0, 1, 0, 0};
        } else {
            use = false;
        }
        if (use) m = m * t;
    }
    return m;
}

// ---- colours and paints ---------------------------------------------------------------------

uint32_t Colorref(uint32_t rgb) {
    return ((rgb >> 16) & 0xff) | (rgb & 0xff00) | ((rgb & 0xff) << 16);
}

// A parsed paint value. kind: 0 none, 1 colour (rgb as COLORREF), 2 url reference, 3 the
// current colour.
struct Paint {
    int kind = 0;
    uint32_t rgb = 0;
    std::string url;
};

// COLORREF of a colour value; the current colour for currentColor; grey for unknown words.
uint32_t ParseColour(std::string_view v, uint32_t current) {
    v = Trim(v);
    if (!v.empty() && v[0] == '#') {
        std::string_view h = v.substr(1);
        size_t n = 0;
        while (n < h.size() && std::isxdigit(static_cast<unsigned char>(h[n]))) ++n;
        h = h.substr(0, n);
        auto hex = [](char c) -> uint32_t {
            return c <= '9' ? uint32_t(c - '0') : uint32_t((c | 0x20) - 'a' + 10);
        };
        if (h.size() == 3) return (hex(h[0]) * 17) | ((hex(h[1]) * 17) << 8) | ((hex(h[2]) * 17) << 16);
        if (h.size() == 6)
            return (hex(h[0]) * 16 + hex(h[1])) | ((hex(h[2]) * 16 + hex(h[3])) << 8) |
                   ((hex(h[4]) * 16 + hex(h[5])) << 16);
        return 0;
    }
    const std::string low = Lower(v);
    if (low.rfind("rgb(", 0) == 0 || low.rfind("rgba(", 0) == 0) {
        Scanner sc(std::string_view(low).substr(low.find('(') + 1));
        uint32_t out = 0;
        for (int i = 0; i < 3; ++i) {
            sc.SkipSeparators();
            double x = 0;
            if (!sc.Number(x) || sc.bad) return 0;
            bool pct = false;
            while (!sc.AtEnd() && (IsSpace(*sc.p) || *sc.p == '%')) {
                if (*sc.p == '%') pct = true;
                ++sc.p;
            }
            if (pct) x = x * 255 / 100;
            const int c = static_cast<int>(std::lround(std::clamp(x, 0.0, 255.0)));
            out |= static_cast<uint32_t>(c) << (8 * i);
        }
        return out;
    }
    if (low == "currentcolor") return current;
    if (auto rgb = NamedColourRgb(low)) return Colorref(*rgb);
    return 0x808080;
}

Paint ParsePaint(std::string_view v, uint32_t current) {
    v = Trim(v);
    Paint p;
    if (v == "none" || v == "transparent") return p;
    if (v.rfind("url(", 0) == 0) {
        std::string_view id = v.substr(4);
        while (!id.empty() && (IsSpace(id.front()) || id.front() == '\'' || id.front() == '"'))
            id.remove_prefix(1);
        if (!id.empty() && id.front() == '#') id.remove_prefix(1);
        const size_t end = id.find_first_of(")'\" \t");
        p.kind = 2;
        p.url = std::string(id.substr(0, end));
        return p;
    }
    p.kind = Lower(v) == "currentcolor" ? 3 : 1;
    p.rgb = ParseColour(v, current);
    return p;
}

// ---- style sheets ---------------------------------------------------------------------------

using Decls = std::vector<std::pair<std::string, std::string>>;

void ParseDeclarations(std::string_view s, Decls& out) {
    size_t i = 0;
    while (i < s.size()) {
        size_t semi = s.find(';', i);
        if (semi == std::string_view::npos) semi = s.size();
        std::string_view d = s.substr(i, semi - i);
        i = semi + 1;
        const size_t colon = d.find(':');
        if (colon == std::string_view::npos) continue;
        std::string name = Lower(Trim(d.substr(0, colon)));
        std::string_view value = Trim(d.substr(colon + 1));
        const size_t bang = value.find("!important");
        if (bang != std::string_view::npos) value = Trim(value.substr(0, bang));
        if (!name.empty()) out.emplace_back(std::move(name), std::string(value));
    }
}

struct Rule {
    std::string tag;  // empty or "*": any
    std::vector<std::string> classes;
    std::string id;
    int specificity = 0;
    size_t order = 0;
    Decls decls;
};

bool ParseSelector(std::string_view s, Rule& r) {
    s = Trim(s);
    if (s.empty()) return false;
    size_t i = 0;
    auto ident = [&] {
        size_t j = i;
        while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '-' ||
                                s[j] == '_' || static_cast<unsigned char>(s[j]) >= 0x80))
            ++j;
        std::string v(s.substr(i, j - i));
        i = j;
        return v;
    };
    if (s[0] == '*') {
        i = 1;
    } else if (s[0] != '.' && s[0] != '#') {
        r.tag = ident();
        if (r.tag.empty()) return false;
        r.specificity += 1;
    }
    while (i < s.size()) {
        const char c = s[i++];
        std::string v = ident();
        if (v.empty()) return false;
        if (c == '.') {
            r.classes.push_back(v);
            r.specificity += 100;
        } else if (c == '#') {
            r.id = v;
            r.specificity += 10000;
        } else {
            return false;  // combinators, attributes and pseudo-classes are not understood
        }
    }
    return true;
}

void ParseStyleSheet(const std::string& sheet, std::vector<Rule>& rules) {
    std::string text;
    text.reserve(sheet.size());
    for (size_t c = 0; c < sheet.size();) {
        const size_t open = sheet.find("/*", c);
        text.append(sheet, c, open == std::string::npos ? std::string::npos : open - c);
        if (open == std::string::npos) break;
        const size_t end = sheet.find("*/", open + 2);
        c = end == std::string::npos ? sheet.size() : end + 2;
    }
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find('{', i);
        if (open == std::string::npos) break;
        std::string_view prelude = Trim(std::string_view(text).substr(i, open - i));
        // The block ends at its matching brace.
        int depth = 1;
        size_t j = open + 1;
        while (j < text.size() && depth > 0) {
            if (text[j] == '{') ++depth;
            if (text[j] == '}') --depth;
            ++j;
        }
        std::string_view body = std::string_view(text).substr(open + 1, (depth == 0 ? j - 1 : j) - open - 1);
        i = j;
        if (prelude.empty() || prelude[0] == '@') continue;
        Decls all, decls;
        ParseDeclarations(body, all);
        for (auto& kv : all)
            if (std::find_if(std::begin(kProps), std::end(kProps),
                             [&](const char* p) { return kv.first == p; }) != std::end(kProps))
                decls.push_back(std::move(kv));
        if (decls.empty()) continue;
        size_t k = 0;
        while (k <= prelude.size()) {
            size_t comma = prelude.find(',', k);
            if (comma == std::string_view::npos) comma = prelude.size();
            Rule r;
            if (rules.size() < kMaxRules && ParseSelector(prelude.substr(k, comma - k), r)) {
                r.order = rules.size();
                r.decls = decls;
                rules.push_back(std::move(r));
            }
            k = comma + 1;
        }
    }
}

bool HasClass(const Node& n, const std::string& cls) {
    const std::string* c = n.Attr("class");
    if (!c) return false;
    std::string_view s = *c;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsSpace(s[i])) ++i;
        size_t j = i;
        while (j < s.size() && !IsSpace(s[j])) ++j;
        if (s.substr(i, j - i) == cls) return true;
        i = j;
    }
    return false;
}

bool Matches(const Rule& r, const Node& n) {
    if (!r.tag.empty() && r.tag != n.name) return false;
    if (!r.id.empty()) {
        const std::string* id = n.Attr("id");
        if (!id || *id != r.id) return false;
    }
    for (const auto& c : r.classes)
        if (!HasClass(n, c)) return false;
    return true;
}

// ---- the walk -------------------------------------------------------------------------------

struct State {
    Affine m;  // user units to millimetres
    Paint fill{1, 0, {}};
    Paint stroke{};
    uint32_t colour = 0;  // the value of currentColor
    double opacity = 1, fillOpacity = 1, strokeOpacity = 1;
    double fontSize = 16;
    double vpWidth = 0, vpHeight = 0;  // the viewport in user units, for percentages
};

enum class Ref { X, Y, Other };

// A length in user units: CSS units at 96 px per inch, percentages of the viewport.
double Length(std::string_view v, const State& s, Ref ref, bool* ok = nullptr) {
    v = Trim(v);
    Scanner sc(v);
    double x = 0;
    if (ok) *ok = false;
    if (!sc.Number(x) || sc.bad) return 0;
    const std::string unit = Lower(Trim(std::string_view(sc.p, static_cast<size_t>(sc.e - sc.p))));
    double f = 1;
    if (unit.empty() || unit == "px") {
        f = 1;
    } else if (unit == "pt") {
        f = 96.0 / 72.0;
    } else if (unit == "pc") {
        f = 16;
    } else if (unit == "mm") {
        f = 96.0 / 25.4;
    } else if (unit == "cm") {
        f = 960.0 / 25.4;
    } else if (unit == "q") {
        f = 96.0 / 101.6;
    } else if (unit == "in") {
        f = 96;
    } else if (unit == "em") {
        f = s.fontSize;
    } else if (unit == "ex") {
        f = s.fontSize * 0.52;
    } else if (unit == "%") {
        const double w = s.vpWidth, h = s.vpHeight;
        f = (ref == Ref::X ? w : ref == Ref::Y ? h : std::sqrt((w * w + h * h) / 2)) / 100;
    } else {
        return 0;
    }
    const double r = x * f;
    if (!std::isfinite(r)) return 0;
    if (ok) *ok = true;
    return r;
}

// The mapping of a viewBox onto a viewport of width w and height h.
Affine ViewBoxMatrix(const double vb[4], double w, double h, std::string_view par) {
    double sx = w / vb[2], sy = h / vb[3];
    const std::string p = Lower(Trim(par));
    if (p.find("none") == std::string::npos) {
        const bool slice = p.find("slice") != std::string::npos;
        sx = sy = slice ? std::max(sx, sy) : std::min(sx, sy);
    }
    double tx = -vb[0] * sx, ty = -vb[1] * sy;
    const double dx = w - vb[2] * sx, dy = h - vb[3] * sy;
    if (p.find("none") == std::string::npos) {
        if (p.find("xmid") != std::string::npos || p.find("xm") == std::string::npos) tx += dx / 2;
        if (p.find("xmax") != std::string::npos) tx += dx;
        if (p.find("ymid") != std::string::npos || p.find("ym") == std::string::npos) ty += dy / 2;
        if (p.find("ymax") != std::string::npos) ty += dy;
    }
    return {sx, 0, 0, sy, tx, ty};
}

bool ParseViewBox(const std::string* v, double out[4]) {
    if (!v) return false;
    Scanner sc(*v);
    for (int i = 0; i < 4; ++i) {
        sc.SkipSeparators();
        if (!sc.Number(out[i]) || sc.bad) return false;
    }
    return out[2] > 0 && out[3] > 0;
}

const char* const kHidden[] = {"defs",  "symbol", "clipPath",       "mask",          "marker", "pattern",
                               "title", "desc",   "metadata",       "foreignObject", "style",  "script",
                               "text",  "image",  "linearGradient", "radialGradient"};

bool IsHidden(const std::string& name) {
    for (const char* h : kHidden)
        if (name == h) return true;
    return false;
}

class Walker {
public:
    Walker(SvgImage& image, const SvgLimits& limits) : image_(image), limits_(limits) {}

    void Run(const Node& root, const std::vector<const Node*>& all) {
        std::string sheet;
        for (const Node* n : all) {
            if (const std::string* id = n->Attr("id")) ids_.emplace(*id, n);
            if (n->name == "style") sheet += n->text + "\n";
        }
        if (!sheet.empty()) ParseStyleSheet(sheet, rules_);
        for (const Rule& r : rules_) {
            if (!r.id.empty())
                byId_[r.id].push_back(&r);
            else if (!r.classes.empty())
                byClass_[r.classes.front()].push_back(&r);
            else if (!r.tag.empty())
                byTag_[r.tag].push_back(&r);
            else
                anyTag_.push_back(&r);
        }

        State s;
        double vb[4];
        const bool hasViewBox = ParseViewBox(root.Attr("viewBox"), vb);
        const std::string* wa = root.Attr("width");
        const std::string* ha = root.Attr("height");
        bool wOk = false, hOk = false;
        double w = 0, h = 0;
        if (wa && wa->find('%') == std::string::npos) w = Length(*wa, s, Ref::X, &wOk);
        if (ha && ha->find('%') == std::string::npos) h = Length(*ha, s, Ref::Y, &hOk);
        if (!wOk || w <= 0) w = hasViewBox ? vb[2] : 0;
        if (!hOk || h <= 0) h = hasViewBox ? vb[3] : 0;
        image_.width = w * kMmPerPx;
        image_.height = h * kMmPerPx;
        s.m = Affine::Scale(kMmPerPx, kMmPerPx);
        s.vpWidth = w;
        s.vpHeight = h;
        ApplyStyle(root, s, s);
        if (const std::string* t = root.Attr("transform")) s.m = s.m * ParseTransform(*t);
        if (hasViewBox && w > 0 && h > 0) {
            const std::string* par = root.Attr("preserveAspectRatio");
            s.m = s.m * ViewBoxMatrix(vb, w, h, par ? *par : "");
            s.vpWidth = vb[2];
            s.vpHeight = vb[3];
        }
        if (display_none_) return;
        active_.push_back(&root);
        Children(root, s, 1);
    }

private:
    SvgImage& image_;
    const SvgLimits& limits_;
    std::unordered_map<std::string, const Node*> ids_;
    std::vector<Rule> rules_;
    std::unordered_map<std::string, std::vector<const Rule*>> byId_, byClass_, byTag_;
    std::vector<const Rule*> anyTag_;
    std::vector<const Node*> active_;  // elements being drawn, through use references too
    size_t visits_ = 0, points_ = 0, ruleWork_ = 0;
    bool display_none_ = false;
    bool stop_ = false;

    // Presentation attributes, then the style sheet's rules, then the style attribute.
    void ApplyStyle(const Node& n, State& s, const State& parent) {
        // The winning value of each property: presentation attributes, then the style sheet's
        // rules by specificity and order, then the style attribute.
        const std::string* slot[kPropCount] = {};
        auto set = [&](std::string_view name, const std::string& value) {
            for (int i = 0; i < kPropCount; ++i)
                if (name == kProps[i]) slot[i] = &value;
        };
        for (int i = 0; i < kPropCount; ++i)
            if (const std::string* v = n.Attr(kProps[i])) slot[i] = v;
        if (!rules_.empty()) {
            // Candidates by the element's id, classes and name; each one tried costs budget.
            std::vector<const Rule*> hit;
            auto tryAll = [&](const std::vector<const Rule*>* list) {
                if (!list) return;
                ruleWork_ += list->size();
                for (const Rule* r : *list)
                    if (Matches(*r, n)) hit.push_back(r);
            };
            auto find = [](auto& map, const std::string& key) -> const std::vector<const Rule*>* {
                auto it = map.find(key);
                return it == map.end() ? nullptr : &it->second;
            };
            if (const std::string* id = n.Attr("id")) tryAll(find(byId_, *id));
            if (const std::string* cls = n.Attr("class")) {
                std::vector<std::string> seen;
                std::string_view cs = *cls;
                for (size_t i = 0; i < cs.size();) {
                    while (i < cs.size() && IsSpace(cs[i])) ++i;
                    size_t j = i;
                    while (j < cs.size() && !IsSpace(cs[j])) ++j;
                    std::string c(cs.substr(i, j - i));
                    i = j;
                    if (c.empty() || std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
                    tryAll(find(byClass_, c));
                    seen.push_back(std::move(c));
                }
            }
            tryAll(find(byTag_, n.name));
            tryAll(&anyTag_);
            std::sort(hit.begin(), hit.end(), [](const Rule* a, const Rule* b) {
                return a->specificity != b->specificity ? a->specificity < b->specificity
                                                        : a->order < b->order;
            });
            for (const Rule* r : hit)
                for (const auto& kv : r->decls) set(kv.first, kv.second);
            if (ruleWork_ > kMaxRuleWork) {
                stop_ = true;
                image_.truncated = true;
            }
        }
        Decls styleDecls;
        if (const std::string* st = n.Attr("style")) ParseDeclarations(*st, styleDecls);
        for (const auto& kv : styleDecls) set(kv.first, kv.second);
        auto last = [&](const char* name) -> const std::string* {
            for (int i = 0; i < kPropCount; ++i)
                if (std::strcmp(name, kProps[i]) == 0)
                    return slot[i] && Trim(*slot[i]) != "inherit" ? slot[i] : nullptr;
            return nullptr;
        };
        display_none_ = false;
        if (const std::string* v = last("display")) display_none_ = Trim(*v) == "none";
        if (const std::string* v = last("color")) s.colour = ParseColour(*v, parent.colour);
        if (const std::string* v = last("font-size")) {
            // Percentages and em are of the parent's font size.
            const std::string_view fv = Trim(*v);
            bool ok = false;
            const double fs = fv.ends_with('%')
                                  ? ParseNumber(fv.substr(0, fv.size() - 1), &ok) * parent.fontSize / 100
                                  : Length(fv, parent, Ref::Other, &ok);
            if (ok && fs > 0) s.fontSize = fs;
        }
        if (const std::string* v = last("fill")) s.fill = ParsePaint(*v, s.colour);
        if (const std::string* v = last("stroke")) s.stroke = ParsePaint(*v, s.colour);
        auto opacity = [&](const char* name, double& field) {
            if (const std::string* v = last(name)) {
                bool ok = false;
                double o = ParseNumber(*v, &ok);
                if (Trim(*v).ends_with("%")) o /= 100;
                if (ok) field = std::clamp(o, 0.0, 1.0);
            }
        };
        opacity("fill-opacity", s.fillOpacity);
        opacity("stroke-opacity", s.strokeOpacity);
        double own = 1;
        opacity("opacity", own);
        s.opacity = parent.opacity * own;
    }

    bool Budget() {
        if (stop_) return false;
        if (++visits_ > limits_.maxVisits) {
            stop_ = true;
            image_.truncated = true;
        }
        return !stop_;
    }

    void Children(const Node& n, const State& s, int depth) {
        for (const Node* k : n.kids) {
            if (stop_) return;
            Element(*k, s, depth);
        }
    }

    void Element(const Node& n, const State& parent, int depth) {
        if (depth > limits_.maxDepth || IsHidden(n.name) || !Budget()) return;
        State s = parent;
        ApplyStyle(n, s, parent);
        if (display_none_) return;
        if (const std::string* t = n.Attr("transform")) s.m = s.m * ParseTransform(*t);
        active_.push_back(&n);
        if (n.name == "svg") {
            NestedViewport(n, nullptr, s, depth);
        } else if (n.name == "switch") {
            for (const Node* k : n.kids) {
                if (k->Attr("requiredExtensions") || k->Attr("requiredFeatures") || k->Attr("systemLanguage"))
                    continue;
                Element(*k, s, depth + 1);
                break;
            }
        } else if (n.name == "use") {
            Use(n, s, depth);
        } else if (n.name == "path" || n.name == "rect" || n.name == "circle" || n.name == "ellipse" ||
                   n.name == "line" || n.name == "polyline" || n.name == "polygon") {
            Shape(n, s);
        } else {
            Children(n, s, depth + 1);
        }
        active_.pop_back();
    }

    // A nested svg element, or a symbol drawn through use (with the use's width and height).
    void NestedViewport(const Node& n, const Node* use, State& s, int depth) {
        const Node& box = use ? *use : n;
        const double x = n.Attr("x") && !use ? Length(*n.Attr("x"), s, Ref::X) : 0;
        const double y = n.Attr("y") && !use ? Length(*n.Attr("y"), s, Ref::Y) : 0;
        bool wOk = false, hOk = false;
        double w = 0, h = 0;
        const std::string* wa = box.Attr("width");
        const std::string* ha = box.Attr("height");
        if (!wa && use) wa = n.Attr("width");
        if (!ha && use) ha = n.Attr("height");
        w = wa ? Length(*wa, s, Ref::X, &wOk) : 0;
        h = ha ? Length(*ha, s, Ref::Y, &hOk) : 0;
        if (!wOk) w = s.vpWidth;
        if (!hOk) h = s.vpHeight;
        s.m = s.m * Affine::Translate(x, y);
        double vb[4];
        if (ParseViewBox(n.Attr("viewBox"), vb)) {
            if (w <= 0 || h <= 0) return;
            const std::string* par = n.Attr("preserveAspectRatio");
            s.m = s.m * ViewBoxMatrix(vb, w, h, par ? *par : "");
            s.vpWidth = vb[2];
            s.vpHeight = vb[3];
        } else {
            s.vpWidth = w;
            s.vpHeight = h;
        }
        Children(n, s, depth + 1);
    }

    void Use(const Node& n, State& s, int depth) {
        const std::string* href = n.Attr("href");
        if (!href || href->empty() || (*href)[0] != '#') return;
        auto it = ids_.find(href->substr(1));
        if (it == ids_.end()) return;
        const Node* target = it->second;
        // A use of itself, of an element being drawn or of one of its own ancestors is skipped.
        if (std::find(active_.begin(), active_.end(), target) != active_.end()) return;
        for (const Node* a = n.parent; a; a = a->parent)
            if (a == target) return;
        const double x = n.Attr("x") ? Length(*n.Attr("x"), s, Ref::X) : 0;
        const double y = n.Attr("y") ? Length(*n.Attr("y"), s, Ref::Y) : 0;
        s.m = s.m * Affine::Translate(x, y);
        if (target->name == "symbol") {
            if (depth + 1 > limits_.maxDepth || !Budget()) return;
            State t = s;
            ApplyStyle(*target, t, s);
            if (display_none_) return;
            if (const std::string* tr = target->Attr("transform")) t.m = t.m * ParseTransform(*tr);
            active_.push_back(target);
            NestedViewport(*target, &n, t, depth + 1);
            active_.pop_back();
        } else {
            Element(*target, s, depth + 1);
        }
    }

    // ---- shapes ---------------------------------------------------------------------------

    struct Builder {
        const Affine& m;
        std::vector<SvgPath> paths;  // in creation order
        std::vector<SvgPoint> pts;   // the subpath under construction, user units
        size_t committed = 0;        // points in paths
        bool bad = false;

        explicit Builder(const Affine& mm) : m(mm) {}
        void Start(double x, double y) {
            Commit(false);
            pts.assign(1, {x, y});
        }
        void Cubic(double x1, double y1, double x2, double y2, double x3, double y3) {
            if (pts.empty()) return;
            pts.push_back({x1, y1});
            pts.push_back({x2, y2});
            pts.push_back({x3, y3});
        }
        void Line(double x, double y) {
            if (pts.empty()) return;
            const SvgPoint a = pts.back();
            Cubic(a.x + (x - a.x) / 3, a.y + (y - a.y) / 3, a.x + (x - a.x) * 2 / 3, a.y + (y - a.y) * 2 / 3,
                  x, y);
        }
        void Commit(bool closed) {
            if (pts.size() >= 4) {
                if (closed && (pts.back().x != pts.front().x || pts.back().y != pts.front().y))
                    Line(pts.front().x, pts.front().y);
                SvgPath p;
                p.closed = closed;
                p.points.reserve(pts.size());
                for (const SvgPoint& q : pts) {
                    const vl::geom::PointD a = m.Apply({q.x, q.y});
                    const SvgPoint t{a.x, a.y};
                    if (!std::isfinite(t.x) || !std::isfinite(t.y)) bad = true;
                    p.points.push_back(t);
                }
                committed += p.points.size();
                paths.push_back(std::move(p));
            }
            pts.clear();
        }
        size_t Count() const { return committed + pts.size(); }
    };

    void Shape(const Node& n, const State& s) {
        Builder b(s.m);
        const std::string& k = n.name;
        auto len = [&](const char* name, Ref ref) {
            const std::string* v = n.Attr(name);
            return v ? Length(*v, s, ref) : 0.0;
        };
        if (k == "path") {
            if (const std::string* d = n.Attr("d")) PathData(*d, b);
        } else if (k == "rect") {
            Rect(n, s, b);
        } else if (k == "circle") {
            const double r = std::fabs(len("r", Ref::Other));
            if (r > 0) Ellipse(b, len("cx", Ref::X), len("cy", Ref::Y), r, r);
        } else if (k == "ellipse") {
            const double rx = std::fabs(len("rx", Ref::X)), ry = std::fabs(len("ry", Ref::Y));
            if (rx > 0 && ry > 0) Ellipse(b, len("cx", Ref::X), len("cy", Ref::Y), rx, ry);
        } else if (k == "line") {
            b.Start(len("x1", Ref::X), len("y1", Ref::Y));
            b.Line(len("x2", Ref::X), len("y2", Ref::Y));
            b.Commit(false);
        } else {
            const std::string* pts = n.Attr("points");
            if (pts) {
                Scanner sc(*pts);
                bool first = true;
                while (true) {
                    double x, y;
                    sc.SkipSeparators();
                    if (!sc.Number(x)) break;
                    sc.SkipSeparators();
                    if (!sc.Number(y)) break;
                    if (first)
                        b.Start(x, y);
                    else
                        b.Line(x, y);
                    first = false;
                }
                if (sc.bad) return;
                b.Commit(k == "polygon");
            }
        }
        b.Commit(false);
        if (b.bad || b.paths.empty()) return;
        const size_t count = b.Count();
        if (points_ + count > limits_.maxPoints) {
            stop_ = true;
            image_.truncated = true;
            return;
        }
        points_ += count;
        SvgShape shape;
        shape.fill = MakePaint(s.fill, s, s.fillOpacity);
        shape.stroke = MakePaint(s.stroke, s, s.strokeOpacity);
        shape.paths.assign(std::make_move_iterator(b.paths.rbegin()),
                           std::make_move_iterator(b.paths.rend()));
        image_.shapes.push_back(std::move(shape));
    }

    SvgPaint MakePaint(const Paint& p, const State& s, double opacity) const {
        SvgPaint out;
        if (p.kind == 1 || p.kind == 3) {
            const uint32_t rgb = p.kind == 3 ? s.colour : p.rgb;
            const uint32_t a =
                static_cast<uint32_t>(std::lround(std::clamp(opacity * s.opacity, 0.0, 1.0) * 255));
            out.kind = 1;
            out.colour = (rgb & 0xffffff) | (a << 24);
        } else if (p.kind == 2) {
            auto it = ids_.find(p.url);
            if (it != ids_.end() && it->second->name == "linearGradient") out.kind = 2;
            if (it != ids_.end() && it->second->name == "radialGradient") out.kind = 3;
        }
        return out;
    }

    void Rect(const Node& n, const State& s, Builder& b) {
        auto get = [&](const char* name, Ref ref, bool* has) {
            const std::string* v = n.Attr(name);
            bool ok = false;
            double r = v ? Length(*v, s, ref, &ok) : 0;
            if (has) *has = ok;
            return r;
        };
        const double x = get("x", Ref::X, nullptr), y = get("y", Ref::Y, nullptr);
        const double w = get("width", Ref::X, nullptr), h = get("height", Ref::Y, nullptr);
        if (w <= 0 || h <= 0) return;
        bool hasRx = false, hasRy = false;
        double rx = std::fabs(get("rx", Ref::X, &hasRx)), ry = std::fabs(get("ry", Ref::Y, &hasRy));
        if (!hasRx) rx = hasRy ? ry : 0;
        if (!hasRy) ry = hasRx ? rx : 0;
        rx = std::min(rx, w / 2);
        ry = std::min(ry, h / 2);
        if (rx < 0.00001 || ry < 0.00001) {
            b.Start(x, y);
            b.Line(x + w, y);
            b.Line(x + w, y + h);
            b.Line(x, y + h);
            b.Commit(true);
            return;
        }
        const double k = 0.5522847498307936, kx = rx * (1 - k), ky = ry * (1 - k);
        b.Start(x + rx, y);
        b.Line(x + w - rx, y);
        b.Cubic(x + w - kx, y, x + w, y + ky, x + w, y + ry);
        b.Line(x + w, y + h - ry);
        b.Cubic(x + w, y + h - ky, x + w - kx, y + h, x + w - rx, y + h);
        b.Line(x + rx, y + h);
        b.Cubic(x + kx, y + h, x, y + h - ky, x, y + h - ry);
        b.Line(x, y + ry);
        b.Cubic(x, y + ky, x + kx, y, x + rx, y);
        b.Commit(true);
    }

    static void Ellipse(Builder& b, double cx, double cy, double rx, double ry) {
        const double k = 0.5522847498307936, kx = rx * k, ky = ry * k;
        b.Start(cx + rx, cy);
        b.Cubic(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
        b.Cubic(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
        b.Cubic(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
        b.Cubic(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
        b.Commit(true);
    }

    static void Arc(Builder& b, double x0, double y0, double rx, double ry, double angle, bool large,
                    bool sweep, double x, double y) {
        if ((std::fabs(x - x0) < 1e-6 && std::fabs(y - y0) < 1e-6) || std::fabs(rx) < 1e-6 ||
            std::fabs(ry) < 1e-6) {
            b.Line(x, y);
            return;
        }
        rx = std::fabs(rx);
        ry = std::fabs(ry);
        const double phi = angle * kPi / 180, cp = std::cos(phi), sp = std::sin(phi);
        const double dx = (x0 - x) / 2, dy = (y0 - y) / 2;
        const double x1 = cp * dx + sp * dy, y1 = -sp * dx + cp * dy;
        const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
        if (lambda > 1) {
            rx *= std::sqrt(lambda);
            ry *= std::sqrt(lambda);
        }
        double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
        const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
        double coef = std::sqrt(std::max(0.0, num / den));
        if (large == sweep) coef = -coef;
        const double cx1 = coef * rx * y1 / ry, cy1 = -coef * ry * x1 / rx;
        const double cx = cp * cx1 - sp * cy1 + (x0 + x) / 2, cy = sp * cx1 + cp * cy1 + (y0 + y) / 2;
        auto angleOf = [](double ux, double uy, double vx, double vy) {
            const double dot = ux * vx + uy * vy, l = std::sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy));
            double a = std::acos(std::clamp(dot / l, -1.0, 1.0));
            return ux * vy - uy * vx < 0 ? -a : a;
        };
        const double ux = (x1 - cx1) / rx, uy = (y1 - cy1) / ry, vx = (-x1 - cx1) / rx, vy = (-y1 - cy1) / ry;
        const double t1 = angleOf(1, 0, ux, uy);
        double dt = angleOf(ux, uy, vx, vy);
        if (!sweep && dt > 0) dt -= 2 * kPi;
        if (sweep && dt < 0) dt += 2 * kPi;
        if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(t1) || !std::isfinite(dt)) {
            b.Line(x, y);
            return;
        }
        const int n = std::clamp(static_cast<int>(std::floor(std::fabs(dt) / (kPi / 2) + 1)), 1, 5);
        const double step = dt / n;
        const double kappa = 4.0 / 3.0 * std::tan(step / 4);
        double t = t1;
        // (px, py) in the unit circle's frame: scaled by the radii, rotated, moved to the centre.
        auto point = [&](double px, double py) {
            return SvgPoint{cx + cp * rx * px - sp * ry * py, cy + sp * rx * px + cp * ry * py};
        };
        for (int i = 0; i < n; ++i) {
            const double a0 = t, a1 = t + step;
            const double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
            const SvgPoint p1 = point(c0 - kappa * s0, s0 + kappa * c0);
            const SvgPoint p2 = point(c1 + kappa * s1, s1 - kappa * c1);
            SvgPoint p3 = point(c1, s1);
            if (i == n - 1) p3 = {x, y};
            b.Cubic(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
            t = a1;
        }
    }

    static int ArgCount(char c) {
        switch (c | 0x20) {
            case 'a':
                return 7;
            case 'c':
                return 6;
            case 'q':
            case 's':
                return 4;
            case 'm':
            case 'l':
            case 't':
                return 2;
            case 'h':
            case 'v':
                return 1;
            default:
                return 0;
        }
    }

    void PathData(std::string_view d, Builder& b) {
        Scanner sc(d);
        char cmd = 0;
        double cx = 0, cy = 0, sx = 0, sy = 0;  // current point, subpath start
        double lcx = 0, lcy = 0;                // last control point
        char last = 0;                          // command that set it
        while (true) {
            sc.SkipSeparators();
            if (sc.AtEnd()) break;
            const char c = *sc.p;
            if (std::isalpha(static_cast<unsigned char>(c))) {
                ++sc.p;
                cmd = c;
                if ((c | 0x20) == 'z') {
                    if (!b.pts.empty()) {
                        cx = sx;
                        cy = sy;
                        b.Commit(true);
                        b.pts.assign(1, {cx, cy});
                    }
                    last = 'z';
                }
                continue;
            }
            const int need = ArgCount(cmd);
            double a[7] = {};
            if (need == 0) {
                double skip;
                if (!sc.Number(skip)) ++sc.p;  // stray character: consumed
                continue;
            }
            int got = 0;
            for (; got < need; ++got) {
                sc.SkipSeparators();
                const bool ok =
                    ((cmd | 0x20) == 'a' && (got == 3 || got == 4)) ? sc.Flag(a[got]) : sc.Number(a[got]);
                if (!ok) break;
            }
            if (sc.bad) {
                b.paths.clear();
                b.pts.clear();
                b.bad = true;
                return;
            }
            if (got < need) {
                if (got == 0) ++sc.p;  // nothing read: step over the character
                continue;
            }
            const bool rel = cmd >= 'a';
            const double ox = rel ? cx : 0, oy = rel ? cy : 0;
            switch (cmd | 0x20) {
                case 'm':
                    cx = a[0] + ox;
                    cy = a[1] + oy;
                    b.Start(cx, cy);
                    sx = cx;
                    sy = cy;
                    cmd = rel ? 'l' : 'L';
                    last = 'm';
                    break;
                case 'l':
                    if (b.pts.empty()) b.pts.assign(1, {cx, cy});
                    cx = a[0] + ox;
                    cy = a[1] + oy;
                    b.Line(cx, cy);
                    last = 'l';
                    break;
                case 'h':
                    if (b.pts.empty()) b.pts.assign(1, {cx, cy});
                    cx = a[0] + ox;
                    b.Line(cx, cy);
                    last = 'l';
                    break;
                case 'v':
                    if (b.pts.empty()) b.pts.assign(1, {cx, cy});
                    cy = a[0] + (rel ? cy : 0);
                    b.Line(cx, cy);
                    last = 'l';
                    break;
                case 'c':
                case 's': {
                    if (b.pts.empty()) b.pts.assign(1, {cx, cy});
                    double x1, y1, x2, y2, x3, y3;
                    if ((cmd | 0x20) == 'c') {
                        x1 = a[0] + ox, y1 = a[1] + oy, x2 = a[2] + ox, y2 = a[3] + oy, x3 = a[4] + ox,
                        y3 = a[5] + oy;
                    } else {
                        x1 = last == 'c' ? 2 * cx - lcx : cx;
                        y1 = last == 'c' ? 2 * cy - lcy : cy;
                        x2 = a[0] + ox, y2 = a[1] + oy, x3 = a[2] + ox, y3 = a[3] + oy;
                    }
                    b.Cubic(x1, y1, x2, y2, x3, y3);
                    lcx = x2, lcy = y2, cx = x3, cy = y3;
                    last = 'c';
                    break;
                }
                case 'q':
                case 't': {
                    if (b.pts.empty()) b.pts.assign(1, {cx, cy});
                    double qx, qy, x3, y3;
                    if ((cmd | 0x20) == 'q') {
                        qx = a[0] + ox, qy = a[1] + oy, x3 = a[2] + ox, y3 = a[3] + oy;
                    } else {
                        qx = last == 'q' ? 2 * cx - lcx : cx;
                        qy = last == 'q' ? 2 * cy - lcy : cy;
                        x3 = a[0] + ox, y3 = a[1] + oy;
                    }
                    b.Cubic(cx + 2.0 / 3 * (qx - cx), cy + 2.0 / 3 * (qy - cy), x3 + 2.0 / 3 * (qx - x3),
                            y3 + 2.0 / 3 * (qy - y3), x3, y3);
                    lcx = qx, lcy = qy, cx = x3, cy = y3;
                    last = 'q';
                    break;
                }
                case 'a': {
                    if (b.pts.empty()) b.pts.assign(1, {cx, cy});
                    const double x = a[5] + ox, y = a[6] + oy;
                    Arc(b, cx, cy, a[0], a[1], a[2], std::fabs(a[3]) > 1e-6, std::fabs(a[4]) > 1e-6, x, y);
                    cx = x, cy = y;
                    last = 'a';
                    break;
                }
                default:
                    break;
            }
            if (points_ + b.Count() > limits_.maxPoints) {
                // The element alone would pass the budget: it ends the drawing here.
                b.paths.clear();
                b.pts.clear();
                stop_ = true;
                image_.truncated = true;
                return;
            }
        }
    }
};

void CollectNodes(const Node& root, std::vector<const Node*>& out) {
    std::vector<const Node*> stack{&root};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        out.push_back(n);
        for (auto it = n->kids.rbegin(); it != n->kids.rend(); ++it) stack.push_back(*it);
    }
}

SvgResult Finish(TreeBuilder& tb, const SvgLimits& limits) {
    SvgResult r;
    if (!tb.root) return r;
    std::vector<const Node*> all;
    CollectNodes(*tb.root, all);
    const Node* svg = nullptr;
    for (const Node* n : all)
        if (n->name == "svg") {
            svg = n;
            break;
        }
    if (!svg) return r;
    r.status = SvgStatus::Ok;
    r.image = std::make_unique<SvgImage>();
    Walker w(*r.image, limits);
    w.Run(*svg, all);
    return r;
}

}  // namespace

SvgResult ParseSvg(std::string_view text, const SvgLimits& limits) {
    TreeBuilder tb(limits);
    tb.Feed(text.data(), text.size(), true);
    return Finish(tb, limits);
}

SvgResult ParseSvgFile(const std::string& path, const SvgLimits& limits) {
    SvgResult r;
    r.status = SvgStatus::CannotOpen;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return r;
    TreeBuilder tb(limits);
    std::vector<char> buf(1 << 20);
    bool ok = true;
    while (ok) {
        const size_t n = std::fread(buf.data(), 1, buf.size(), f);
        const bool last = n < buf.size();
        ok = tb.Feed(buf.data(), n, last) && !last;
    }
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError && !tb.root) return r;
    return Finish(tb, limits);
}

// ---- flattening -----------------------------------------------------------------------------

namespace {

void Subdivide(const SvgPoint p[4], std::vector<SvgPoint>& out, double tol2, int depth, int maxDepth) {
    const SvgPoint p01{(p[0].x + p[1].x) / 2, (p[0].y + p[1].y) / 2};
    const SvgPoint p12{(p[1].x + p[2].x) / 2, (p[1].y + p[2].y) / 2};
    const SvgPoint p23{(p[2].x + p[3].x) / 2, (p[2].y + p[3].y) / 2};
    const SvgPoint a{(p01.x + p12.x) / 2, (p01.y + p12.y) / 2};
    const SvgPoint c{(p12.x + p23.x) / 2, (p12.y + p23.y) / 2};
    const SvgPoint m{(a.x + c.x) / 2, (a.y + c.y) / 2};
    const double dx = p[3].x - p[0].x, dy = p[3].y - p[0].y, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((m.x - p[0].x) * dx + (m.y - p[0].y) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = p[0].x + t * dx - m.x, ey = p[0].y + t * dy - m.y;
    if (ex * ex + ey * ey <= tol2 || depth >= maxDepth) {
        out.push_back(p[3]);
        return;
    }
    const SvgPoint first[4] = {p[0], p01, a, m};
    const SvgPoint second[4] = {m, c, p23, p[3]};
    Subdivide(first, out, tol2, depth + 1, maxDepth);
    Subdivide(second, out, tol2, depth + 1, maxDepth);
}

}  // namespace

void FlattenPath(const SvgPath& path, std::vector<SvgPoint>& out, double tolerance, int maxDepth) {
    if (path.points.empty()) return;
    out.push_back(path.points[0]);
    for (size_t i = 0; i + 3 < path.points.size(); i += 3)
        Subdivide(&path.points[i], out, tolerance * tolerance, 0, maxDepth);
}

bool ForEachOutline(const SvgImage& image, const std::function<void(const SvgOutline&)>& f,
                    size_t maxPoints) {
    size_t total = 0;
    SvgOutline o;
    for (const SvgShape& s : image.shapes) {
        const SvgPaint* paint = s.stroke.kind == 1 ? &s.stroke : s.fill.kind == 1 ? &s.fill : nullptr;
        for (const SvgPath& p : s.paths) {
            o.closed = p.closed;
            o.hasColour = paint != nullptr;
            o.colour = paint ? paint->colour & 0xffffff : 0;
            o.points.clear();
            FlattenPath(p, o.points);
            if (o.points.size() < 2) continue;
            total += o.points.size();
            if (total > maxPoints) return false;
            f(o);
        }
    }
    return true;
}

std::vector<SvgOutline> MakeOutlines(const SvgImage& image, size_t maxPoints) {
    std::vector<SvgOutline> out;
    ForEachOutline(
        image, [&](const SvgOutline& o) { out.push_back(o); }, maxPoints);
    return out;
}

}  // namespace markup

// SVG markup into an SvgImage. Expat builds a light element tree; the walk below gives it its
// meaning: styles and inherited state, transforms, the viewport mapping to millimetres, uses,
// switches and the basic shapes. Everything it does draws on the import's work budget.
#include <expat.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "SvgColours.h"
#include "SvgImage.h"
#include "SvgPathData.h"
#include "SvgStyle.h"
#include "SvgSyntax.h"

namespace markup {

using namespace detail;

long long WorkBudgetFor(size_t inputBytes) {
    return kWorkAllowance + kWorkPerByte * static_cast<long long>(inputBytes);
}

namespace {

constexpr double kMmPerPx = 25.4 / 96.0;
constexpr size_t kMaxStyleText = 1 << 20;  // of all style elements together
constexpr int kMaxAttributes = 256;

// The parse may spend half of the budget: the flattening of what it made has the rest at least.
long long ParseShare(long long budget) {
    return budget / 2;
}

// ---- element tree ---------------------------------------------------------------------------

struct Node final : StyleElement {
    std::string name;  // local name, any prefix dropped
    std::vector<std::pair<std::string, std::string>> attrs;
    std::vector<const Node*> kids;
    std::string text;  // character data of style elements only
    const Node* parent = nullptr;

    const std::string* Attr(std::string_view n) const override {
        for (const auto& a : attrs)
            if (a.first == n) return &a.second;
        return nullptr;
    }
    std::string_view ElementName() const override { return name; }
    const StyleElement* ParentElement() const override { return parent; }
};

std::string_view LocalName(const char* name) {
    const char* colon = std::strrchr(name, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(name);
}

struct TreeBuilder {
    XML_Parser parser = nullptr;
    const SvgLimits& limits;
    long long budget;
    long long work = 0;      // kElementWork per element kept
    bool cutShort = false;   // elements were left out for a limit
    std::deque<Node> nodes;  // stable addresses, freed without recursion
    std::vector<Node*> open;
    int skipping = 0;  // depth inside a subtree that is not kept
    size_t styleBytes = 0;
    const Node* root = nullptr;

    TreeBuilder(const SvgLimits& l, long long b) : limits(l), budget(b) {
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
        if (b->skipping > 0 || (b->root && b->open.empty())) {
            ++b->skipping;
            return;
        }
        if (static_cast<int>(b->open.size()) >= b->limits.maxDepth ||
            b->nodes.size() >= b->limits.maxElements || b->work + kElementWork > ParseShare(b->budget)) {
            b->cutShort = true;
            ++b->skipping;
            return;
        }
        b->work += kElementWork;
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

// ---- lengths and viewports ------------------------------------------------------------------

struct State {
    Matrix m;  // user units to millimetres
    Paint fill{1, 0, {}};
    Paint stroke{};
    uint32_t colour = 0;  // the value of currentColor
    double opacity = 1, fillOpacity = 1, strokeOpacity = 1;
    double fontSize = 16;
    double vpWidth = 0, vpHeight = 0;  // the viewport in user units, for percentages
    bool visible = true;               // the visibility property (inherited)
};

enum class Ref { X, Y, Other };

// A length attribute's value.
struct Len {
    double v = 0;
    bool ok = false;   // a length was read
    bool bad = false;  // its number, or the length, is not finite
};

// A length in user units: CSS units at 96 px per inch, percentages of the viewport.
Len Length(std::string_view v, const State& s, Ref ref) {
    Len out;
    v = Trim(v);
    Scanner sc(v);
    double x = 0;
    if (!sc.Number(x)) return out;
    if (sc.bad) {
        out.bad = true;
        return out;
    }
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
        return out;
    }
    out.v = x * f;
    if (!(std::fabs(out.v) <= kMaxNumber)) {
        out.v = 0;
        out.bad = true;
        return out;
    }
    out.ok = true;
    return out;
}

// The mapping of a viewBox onto a viewport of width w and height h.
Matrix ViewBoxMatrix(const double vb[4], double w, double h, std::string_view par) {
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

// Elements that are never rendered at all (a switch does not choose them).
const char* const kNotRendered[] = {"defs",    "symbol",         "clipPath",      "mask",     "marker",
                                    "pattern", "title",          "desc",          "metadata", "style",
                                    "script",  "linearGradient", "radialGradient"};
// Elements that are rendered (a switch may choose them) but that this reader does not draw.
const char* const kNotDrawn[] = {"foreignObject", "text", "image"};

template <size_t N>
bool IsOneOf(const std::string& name, const char* const (&names)[N]) {
    for (const char* h : names)
        if (name == h) return true;
    return false;
}

// Elements whose content is never drawn where it stands.
bool Hidden(const std::string& name) {
    return IsOneOf(name, kNotRendered) || IsOneOf(name, kNotDrawn);
}

// systemLanguage: a comma-separated list of language tags; true when one of them is the
// language or starts with it followed by "-" ("zh" matches "zh-CN").
bool LanguageMatches(std::string_view list, std::string_view language) {
    size_t i = 0;
    while (i <= list.size()) {
        size_t comma = list.find(',', i);
        if (comma == std::string_view::npos) comma = list.size();
        const std::string tag = Lower(Trim(list.substr(i, comma - i)));
        i = comma + 1;
        if (tag.empty() || language.empty()) continue;
        if (tag == language ||
            (tag.size() > language.size() && tag.compare(0, language.size(), language) == 0 &&
             tag[language.size()] == '-'))
            return true;
    }
    return false;
}

// ---- the walk -------------------------------------------------------------------------------

class Walker {
public:
    Walker(SvgImage& image, const SvgOptions& options) : image_(image), limits_(options.limits) {
        language_ = Lower(Trim(options.language));
    }

    void Run(const Node& root, const std::vector<const Node*>& all) {
        std::string sheet;
        for (const Node* n : all) {
            if (const std::string* id = n->Attr("id")) ids_.emplace(*id, n);
            if (n->name == "style") sheet += n->text + "\n";
        }
        if (!sheet.empty()) sheet_.Parse(sheet);

        State s;
        double vb[4];
        const bool hasViewBox = ParseViewBox(root.Attr("viewBox"), vb);
        const std::string* wa = root.Attr("width");
        const std::string* ha = root.Attr("height");
        Len w, h;
        if (wa && wa->find('%') == std::string::npos) w = Length(*wa, s, Ref::X);
        if (ha && ha->find('%') == std::string::npos) h = Length(*ha, s, Ref::Y);
        if (!w.ok || w.v <= 0) w.v = hasViewBox ? vb[2] : 0;
        if (!h.ok || h.v <= 0) h.v = hasViewBox ? vb[3] : 0;
        image_.width = w.v * kMmPerPx;
        image_.height = h.v * kMmPerPx;
        s.m = Matrix::Scale(kMmPerPx, kMmPerPx);
        s.vpWidth = w.v;
        s.vpHeight = h.v;
        if (!Spend(kElementWork)) return;
        ApplyStyle(root, s, s);
        if (displayNone_ || !Transform(root, s)) return;
        if (hasViewBox && w.v > 0 && h.v > 0) {
            const std::string* par = root.Attr("preserveAspectRatio");
            s.m = s.m * ViewBoxMatrix(vb, w.v, h.v, par ? *par : "");
            s.vpWidth = vb[2];
            s.vpHeight = vb[3];
            if (!Finite(s.m)) {
                ++image_.errors;
                return;
            }
        }
        active_.insert(&root);
        Children(root, s, {1, 0});
    }

private:
    struct Depth {
        int elements;  // nesting of drawn elements, through uses too
        int uses;      // uses within uses
    };

    SvgImage& image_;
    const SvgLimits& limits_;
    std::string language_;
    std::unordered_map<std::string, const Node*> ids_;
    StyleSheet sheet_;
    std::unordered_set<const Node*> active_;  // elements being drawn, through uses too
    bool displayNone_ = false;
    bool stop_ = false;

    // Takes n units of the parse's share of the budget; false, and the drawing cut short, when
    // they are not there.
    bool Spend(long long n) {
        if (stop_) return false;
        if (image_.work + n > ParseShare(image_.budget)) {
            stop_ = true;
            image_.cutShort = true;
            return false;
        }
        image_.work += n;
        return true;
    }
    void CutShort() { image_.cutShort = true; }

    // The element's own transform acts first; false (and an error) when it is not finite.
    bool Transform(const Node& n, State& s) {
        const std::string* t = n.Attr("transform");
        if (!t) return true;
        const std::optional<Matrix> m = ParseTransform(*t);
        if (m) s.m = s.m * *m;
        if (!m || !Finite(s.m)) {
            ++image_.errors;
            return false;
        }
        return true;
    }

    // The winning value of each property: presentation attributes, then the style sheet's rules
    // by specificity and order, then the style attribute. Sets displayNone_ for this element.
    void ApplyStyle(const Node& n, State& s, const State& parent) {
        std::vector<std::pair<std::string_view, const std::string*>> slot;
        auto set = [&](std::string_view name, const std::string& value) {
            if (!IsDrawingProperty(name)) return;
            for (auto& kv : slot)
                if (kv.first == name) {
                    kv.second = &value;
                    return;
                }
            slot.emplace_back(name, &value);
        };
        for (const auto& a : n.attrs) set(a.first, a.second);
        if (!sheet_.Empty()) {
            ElementKey key;
            key.name = n.name;
            key.id = n.Attr("id");
            key.element = &n;
            size_t work = 0;
            if (const std::string* cls = n.Attr("class")) work += SplitClasses(*cls, key.classes);
            const std::vector<const Decls*> hits = sheet_.Match(key, work);
            Spend(static_cast<long long>(work));
            for (const Decls* d : hits)
                for (const auto& kv : *d) set(kv.first, kv.second);
        }
        Decls styleDecls;
        if (const std::string* st = n.Attr("style"))
            Spend(static_cast<long long>(ParseDeclarations(*st, styleDecls)));
        for (const auto& kv : styleDecls) set(kv.first, kv.second);
        auto last = [&](std::string_view name) -> const std::string* {
            for (const auto& kv : slot)
                if (kv.first == name) return Trim(*kv.second) != "inherit" ? kv.second : nullptr;
            return nullptr;
        };
        displayNone_ = false;
        if (const std::string* v = last("display")) displayNone_ = Trim(*v) == "none";
        if (const std::string* v = last("visibility")) {
            const std::string vis = Lower(Trim(*v));
            if (vis == "visible") s.visible = true;
            if (vis == "hidden" || vis == "collapse") s.visible = false;
        }
        if (const std::string* v = last("color")) s.colour = ParseColour(*v, parent.colour);
        if (const std::string* v = last("font-size")) {
            // Percentages and em are of the parent's font size.
            const std::string_view fv = Trim(*v);
            std::optional<double> fs;
            if (fv.ends_with('%')) {
                if (auto pct = ParseNumber(fv.substr(0, fv.size() - 1))) fs = *pct * parent.fontSize / 100;
            } else if (Len l = Length(fv, parent, Ref::Other); l.ok) {
                fs = l.v;
            }
            if (fs && *fs > 0 && *fs <= kMaxNumber) s.fontSize = *fs;
        }
        if (const std::string* v = last("fill")) s.fill = ParsePaint(*v, s.colour);
        if (const std::string* v = last("stroke")) s.stroke = ParsePaint(*v, s.colour);
        auto opacity = [&](const char* name, double& field) {
            if (const std::string* v = last(name)) {
                std::optional<double> o = ParseNumber(*v);
                if (o && Trim(*v).ends_with("%")) *o /= 100;
                if (o) field = std::clamp(*o, 0.0, 1.0);
            }
        };
        opacity("fill-opacity", s.fillOpacity);
        opacity("stroke-opacity", s.strokeOpacity);
        double own = 1;
        opacity("opacity", own);
        s.opacity = parent.opacity * own;
    }

    void Children(const Node& n, const State& s, Depth depth) {
        for (const Node* k : n.kids) {
            if (stop_) return;
            Element(*k, s, depth);
        }
    }

    void Element(const Node& n, const State& parent, Depth depth) {
        if (Hidden(n.name)) return;
        if (depth.elements > limits_.maxDepth) {
            CutShort();
            return;
        }
        if (!Spend(kElementWork)) return;
        State s = parent;
        ApplyStyle(n, s, parent);
        if (displayNone_ || !Transform(n, s)) return;
        const Depth inner{depth.elements + 1, depth.uses};
        active_.insert(&n);
        if (n.name == "svg") {
            NestedViewport(n, nullptr, s, inner);
        } else if (n.name == "switch") {
            if (const Node* k = Chosen(n)) Element(*k, s, inner);
        } else if (n.name == "use") {
            Use(n, s, inner);
        } else if (n.name == "path" || n.name == "rect" || n.name == "circle" || n.name == "ellipse" ||
                   n.name == "line" || n.name == "polyline" || n.name == "polygon") {
            Shape(n, s);
        } else {
            Children(n, s, inner);
        }
        active_.erase(&n);
    }

    // The child a switch draws: the first rendered one whose conditions hold. A child without
    // conditions always holds (the usual last fallback); systemLanguage holds when it names the
    // suite's language; extensions and features are not offered.
    const Node* Chosen(const Node& sw) const {
        for (const Node* k : sw.kids) {
            if (IsOneOf(k->name, kNotRendered)) continue;
            if (k->Attr("requiredExtensions") || k->Attr("requiredFeatures")) continue;
            const std::string* lang = k->Attr("systemLanguage");
            if (lang && !LanguageMatches(*lang, language_)) continue;
            return k;
        }
        return nullptr;
    }

    // A nested svg element, or a symbol or svg drawn through a use, whose width and height then
    // stand for the element's own.
    void NestedViewport(const Node& n, const Node* use, State& s, Depth depth) {
        Len x, y;
        if (n.name == "svg") {
            if (const std::string* v = n.Attr("x")) x = Length(*v, s, Ref::X);
            if (const std::string* v = n.Attr("y")) y = Length(*v, s, Ref::Y);
        }
        const std::string* wa = use ? use->Attr("width") : nullptr;
        const std::string* ha = use ? use->Attr("height") : nullptr;
        if (!wa) wa = n.Attr("width");
        if (!ha) ha = n.Attr("height");
        Len w, h;
        if (wa) w = Length(*wa, s, Ref::X);
        if (ha) h = Length(*ha, s, Ref::Y);
        if (x.bad || y.bad || w.bad || h.bad) {
            ++image_.errors;
            return;
        }
        if (!w.ok) w.v = s.vpWidth;
        if (!h.ok) h.v = s.vpHeight;
        s.m = s.m * Matrix::Translate(x.v, y.v);
        double vb[4];
        if (ParseViewBox(n.Attr("viewBox"), vb)) {
            if (w.v <= 0 || h.v <= 0) return;
            const std::string* par = n.Attr("preserveAspectRatio");
            s.m = s.m * ViewBoxMatrix(vb, w.v, h.v, par ? *par : "");
            s.vpWidth = vb[2];
            s.vpHeight = vb[3];
        } else {
            s.vpWidth = w.v;
            s.vpHeight = h.v;
        }
        if (!Finite(s.m)) {
            ++image_.errors;
            return;
        }
        Children(n, s, depth);
    }

    void Use(const Node& n, State& s, Depth depth) {
        const std::string* href = n.Attr("href");
        if (!href || href->empty() || (*href)[0] != '#') return;
        auto it = ids_.find(href->substr(1));
        if (it == ids_.end()) return;
        const Node* target = it->second;
        // A use of itself, of an element being drawn or of one of its own ancestors is an error.
        bool loop = active_.count(target) != 0;
        for (const Node* a = n.parent; a && !loop; a = a->parent) loop = a == target;
        if (loop) {
            ++image_.errors;
            return;
        }
        if (depth.uses >= limits_.maxUseDepth) {
            CutShort();
            return;
        }
        const Depth inner{depth.elements, depth.uses + 1};
        Len x, y;
        if (const std::string* v = n.Attr("x")) x = Length(*v, s, Ref::X);
        if (const std::string* v = n.Attr("y")) y = Length(*v, s, Ref::Y);
        if (x.bad || y.bad) {
            ++image_.errors;
            return;
        }
        s.m = s.m * Matrix::Translate(x.v, y.v);
        if (target->name != "symbol" && target->name != "svg") {
            Element(*target, s, inner);
            return;
        }
        if (inner.elements > limits_.maxDepth) {
            CutShort();
            return;
        }
        if (!Spend(kElementWork)) return;
        State t = s;
        ApplyStyle(*target, t, s);
        if (displayNone_ || !Transform(*target, t)) return;
        active_.insert(target);
        NestedViewport(*target, &n, t, {inner.elements + 1, inner.uses});
        active_.erase(target);
    }

    // ---- shapes ---------------------------------------------------------------------------

    // Whether a paint leaves a mark: it names something and is not wholly transparent.
    static bool Shows(const Paint& p, double opacity) { return p.kind != 0 && opacity > 0; }

    void Shape(const Node& n, const State& s) {
        // Nothing invisible is imported: hidden, wholly transparent, or neither filled nor stroked.
        if (!s.visible ||
            !(Shows(s.fill, s.fillOpacity * s.opacity) || Shows(s.stroke, s.strokeOpacity * s.opacity)))
            return;
        const long long left = std::max(0LL, ParseShare(image_.budget) - image_.work);
        PathBuilder b(s.m, static_cast<size_t>(left));
        bool bad = false;
        auto len = [&](const char* name, Ref ref) {
            const std::string* v = n.Attr(name);
            if (!v) return Len{};
            Len l = Length(*v, s, ref);
            bad = bad || l.bad;
            return l;
        };
        const std::string& k = n.name;
        if (k == "path") {
            if (const std::string* d = n.Attr("d")) {
                const PathEnd end = ParsePathData(*d, b);
                bad = end == PathEnd::NotFinite;
            }
        } else if (k == "rect") {
            Rect(len("x", Ref::X).v, len("y", Ref::Y).v, len("width", Ref::X).v, len("height", Ref::Y).v,
                 len("rx", Ref::X), len("ry", Ref::Y), b);
        } else if (k == "circle") {
            const double r = std::fabs(len("r", Ref::Other).v);
            const double cx = len("cx", Ref::X).v, cy = len("cy", Ref::Y).v;
            if (r > 0 && !bad) Ellipse(b, cx, cy, r, r);
        } else if (k == "ellipse") {
            // A radius that is "auto" takes the other's (one not given still gives nothing).
            auto isAuto = [&](const char* name) {
                const std::string* v = n.Attr(name);
                return v && Lower(Trim(*v)) == "auto";
            };
            double rx = std::fabs(len("rx", Ref::X).v), ry = std::fabs(len("ry", Ref::Y).v);
            if (isAuto("rx")) rx = ry;
            if (isAuto("ry")) ry = rx;
            const double cx = len("cx", Ref::X).v, cy = len("cy", Ref::Y).v;
            if (rx > 0 && ry > 0 && !bad) Ellipse(b, cx, cy, rx, ry);
        } else if (k == "line") {
            const double x1 = len("x1", Ref::X).v, y1 = len("y1", Ref::Y).v;
            const double x2 = len("x2", Ref::X).v, y2 = len("y2", Ref::Y).v;
            if (!bad) {
                b.Start({x1, y1});
                b.Line({x2, y2});
            }
        } else if (const std::string* pts = n.Attr("points")) {
            Points(*pts, b, bad);
            if (!bad) b.Commit(k == "polygon");
        }
        b.Commit(false);
        if (bad || b.OutOfRange()) {  // an error: the element ends here
            ++image_.errors;
            if (k != "path" || b.OutOfRange()) return;
        }
        if (b.Full() || !Spend(static_cast<long long>(b.Count()))) {
            // The element alone would pass the budget: it ends the drawing here.
            stop_ = true;
            CutShort();
            return;
        }
        if (b.Paths().empty()) return;
        SvgShape shape;
        shape.fill = MakePaint(s.fill, s, s.fillOpacity);
        shape.stroke = MakePaint(s.stroke, s, s.strokeOpacity);
        std::vector<SvgPath>& made = b.Paths();
        shape.paths.assign(std::make_move_iterator(made.rbegin()), std::make_move_iterator(made.rend()));
        image_.shapes.push_back(std::move(shape));
    }

    // Pairs of numbers: the first starts the path, each further one adds a segment. A number that
    // is not finite is an error; an odd last number is dropped.
    static void Points(std::string_view text, PathBuilder& b, bool& bad) {
        Scanner sc(text);
        bool first = true;
        while (true) {
            double x, y;
            sc.SkipSeparators();
            if (!sc.Number(x)) break;
            sc.SkipSeparators();
            if (!sc.Number(y)) break;
            if (sc.bad) break;
            if (first)
                b.Start({x, y});
            else
                b.Line({x, y});
            first = false;
        }
        bad = sc.bad;
    }

    // A negative or missing corner radius takes the other's value (both missing: square corners);
    // each is at most half the side.
    static void Rect(double x, double y, double w, double h, Len rx, Len ry, PathBuilder& b) {
        if (w <= 0 || h <= 0) return;
        const bool hasRx = rx.ok && rx.v >= 0, hasRy = ry.ok && ry.v >= 0;
        double rxv = hasRx ? rx.v : hasRy ? ry.v : 0;
        double ryv = hasRy ? ry.v : hasRx ? rx.v : 0;
        rxv = std::min(rxv, w / 2);
        ryv = std::min(ryv, h / 2);
        if (rxv < 0.00001 || ryv < 0.00001) {
            b.Start({x, y});
            b.Line({x + w, y});
            b.Line({x + w, y + h});
            b.Line({x, y + h});
            b.Commit(true);
            return;
        }
        const double k = 0.5522847498307936, kx = rxv * (1 - k), ky = ryv * (1 - k);
        b.Start({x + rxv, y});
        b.Line({x + w - rxv, y});
        b.Cubic({x + w - kx, y}, {x + w, y + ky}, {x + w, y + ryv});
        b.Line({x + w, y + h - ryv});
        b.Cubic({x + w, y + h - ky}, {x + w - kx, y + h}, {x + w - rxv, y + h});
        b.Line({x + rxv, y + h});
        b.Cubic({x + kx, y + h}, {x, y + h - ky}, {x, y + h - ryv});
        b.Line({x, y + ryv});
        b.Cubic({x, y + ky}, {x + kx, y}, {x + rxv, y});
        b.Commit(true);
    }

    static void Ellipse(PathBuilder& b, double cx, double cy, double rx, double ry) {
        const double k = 0.5522847498307936, kx = rx * k, ky = ry * k;
        b.Start({cx + rx, cy});
        b.Cubic({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
        b.Cubic({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
        b.Cubic({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
        b.Cubic({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
        b.Commit(true);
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

SvgResult Finish(TreeBuilder& tb, const SvgOptions& options) {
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
    r.image->budget = tb.budget;
    r.image->work = tb.work;
    r.image->cutShort = tb.cutShort;
    Walker w(*r.image, options);
    w.Run(*svg, all);
    return r;
}

long long BudgetOf(const SvgLimits& limits, size_t bytes) {
    return limits.budget >= 0 ? limits.budget : WorkBudgetFor(bytes);
}

bool IsGzip(std::string_view data) {
    return data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0x1f &&
           static_cast<unsigned char>(data[1]) == 0x8b;
}

// The markup a gzip file holds (its members one after the other), at most limit bytes of it;
// whole is false when there was more, or the data broke off or is damaged.
std::string Inflate(std::string_view gz, size_t limit, bool& whole) {
    std::string out;
    whole = false;
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
    z.avail_in = static_cast<uInt>(std::min<size_t>(gz.size(), UINT_MAX));
    size_t fed = z.avail_in;
    constexpr size_t kStep = size_t{1} << 20;
    while (true) {
        if (out.size() >= limit) break;  // more than may be taken
        const size_t room = std::min(kStep, limit - out.size());
        const size_t at = out.size();
        out.resize(at + room);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + at);
        z.avail_out = static_cast<uInt>(room);
        const int rc = inflate(&z, Z_NO_FLUSH);
        out.resize(at + room - z.avail_out);
        if (z.avail_in == 0 && fed < gz.size()) {  // more than one read's worth of input
            const size_t more = std::min<size_t>(gz.size() - fed, UINT_MAX);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data() + fed));
            z.avail_in = static_cast<uInt>(more);
            fed += more;
        }
        if (rc == Z_STREAM_END) {
            // Another member may follow (blanks and zeros after the last one are not one).
            const size_t used = fed - z.avail_in;
            if (!IsGzip(gz.substr(used))) {
                whole = true;
                break;
            }
            if (inflateReset(&z) != Z_OK) break;
            continue;
        }
        if (rc != Z_OK && !(rc == Z_BUF_ERROR && z.avail_out == 0)) break;  // damaged or broken off
    }
    inflateEnd(&z);
    return out;
}

SvgResult ParseMarkup(std::string_view text, const SvgOptions& options) {
    TreeBuilder tb(options.limits, BudgetOf(options.limits, text.size()));
    tb.Feed(text.data(), text.size(), true);
    return Finish(tb, options);
}

SvgResult ParseCompressed(std::string_view gz, const SvgOptions& options) {
    bool whole = false;
    const size_t limit =
        kInflateAllowance + std::min(gz.size(), SIZE_MAX / kInflateRatio / 2) * kInflateRatio;
    const std::string text = Inflate(gz, limit, whole);
    SvgResult r = ParseMarkup(text, options);
    if (r.image && !whole) r.image->cutShort = true;
    return r;
}

}  // namespace

SvgResult ParseSvg(std::string_view text, const SvgOptions& options) {
    if (IsGzip(text)) return ParseCompressed(text, options);
    return ParseMarkup(text, options);
}

SvgResult ParseSvgFile(const std::string& path, const SvgOptions& options) {
    SvgResult r;
    r.status = SvgStatus::CannotOpen;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return r;
    struct stat st {};
    const size_t size = ::fstat(fileno(f), &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    std::vector<char> buf(1 << 20);
    const size_t head = std::fread(buf.data(), 1, buf.size(), f);
    if (IsGzip(std::string_view(buf.data(), head))) {
        // Compressed: the whole file first (it is the smaller side), then its markup.
        std::string gz(buf.data(), head);
        size_t n = head;
        while (n == buf.size()) {
            n = std::fread(buf.data(), 1, buf.size(), f);
            gz.append(buf.data(), n);
        }
        const bool failed = std::ferror(f) != 0;
        std::fclose(f);
        if (failed && gz.empty()) return r;
        return ParseCompressed(gz, options);
    }
    TreeBuilder tb(options.limits, BudgetOf(options.limits, size));
    bool ok = tb.Feed(buf.data(), head, head < buf.size()) && head == buf.size();
    while (ok) {
        const size_t n = std::fread(buf.data(), 1, buf.size(), f);
        const bool last = n < buf.size();
        ok = tb.Feed(buf.data(), n, last) && !last;
    }
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError && !tb.root) return r;
    return Finish(tb, options);
}

}  // namespace markup

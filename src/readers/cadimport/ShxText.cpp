/*
 * Draws text as strokes with SHX fonts. DrawShxText and DrawShxMText convert the string to GBK,
 * drop a leading brace group, and fill an ShxRun with height, width factor, angle and start point.
 * DrawShxRun then walks the bytes: a byte from 0xA1 up pairs with the next one into a big-font
 * character, and any other byte is a shape-font character. Each found definition is run through a
 * GlyphPen by one of four byte-code interpreters, chosen by font kind, which hand finished strokes
 * to the CShxRead. A single-line text is finally shifted back by its total advance for centre or
 * right alignment.
 */
#include "ShxText.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace cadimport {

namespace {

// Used for the distance between MTEXT lines, and divided into the height as the margin in the wrap
// test.
constexpr double kLineStep = 1.66667;  // line pitch of MTEXT, in text heights
constexpr int kShapeUnit = 6;          // font units per height of the shape font

// Per big-font kind: font units per height, the first definition byte interpreted, and the
// advance after a double-byte glyph as a + b * w (in text heights).
struct KindRule {
    double unit;
    int first;
    double fixed;
    double perWidth;
};
// Indexed by the kind, which is a position in kShxBigFonts. Kind 0 uses InterpretGbcbig, kind 3
// InterpretFs and other kinds InterpretVectorFont. A kind outside these five entries makes
// DrawShxRun draw nothing.
constexpr KindRule kKinds[] = {
    {96, 3, -0.27095, 1}, {64, 1, 0.015605, 1}, {64, 1, 0.012467, 1}, {100, 1, 0, 1}, {15, 1, 0.13335, 1},
};

// Covers '!' through '/' and ':' through '?', so space, digits and letters are excluded.
bool Punctuation(unsigned c) {
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x3F);
}

// The advance correction after a single-byte glyph, in h w.
double Correction(unsigned char c) {
    // The six characters here return their value directly and get no punctuation term.
    switch (c) {
        case 'i':
            return -0.6668;
        case 'l':
            return -0.5005;
        case 'b':
            return -0.0045;
        case '|':
            return -0.6745;
        case 'W':
            return 0.3353;
        case 'V':
            return 0.3325;
        default:
            break;
    }
    // k combines a shift for some letters and digits with a common punctuation term, then adds a
    // per-character term. For example, '.' gives -0.5008 - 0.1663 = -0.6671, '?' gives -0.5008 +
    // 0.3328 = -0.168, and '1' stays at -0.3334.
    double k = 0;
    if (c == 'I' || c == '1') k = -0.3334;
    if (c == 'j' || c == '0') k = -0.1668;
    if (Punctuation(c)) k -= 0.5008;
    switch (c) {
        case '.':
        case ':':
            return k - 0.1663;
        case '"':
            return k + 0.1608;
        case '?':
        case '<':
        case '>':
            return k + 0.3328;
        case '+':
            return k + 0.5048;
        case '-':
            return k + 0.4988;
        case '!':
            return k - 0.1736;
        case '`':
            return k - 0.5076;
        case '~':
            return k - 0.0084;
        case '$':
            return k + 0.498;
        case '%':
            return k + 0.4948;
        case '#':
            return k + 0.5002;
        case '&':
            return k + 0.5028;
        case '*':
            return k + 0.4916;
        case '{':
        case '}':
        case '[':
        case ']':
            return k - 0.3412;
        default:
            return k;
    }
}

// The sixteen directions of a vector byte's low half, on the unit square.
constexpr double kDirX[16] = {1, 1, 1, 0.5, 0, -0.5, -1, -1, -1, -1, -1, -0.5, 0, 0.5, 1, 1};
// The high half of the byte is the length and the low half picks the direction: 0 is east, 4
// north, 8 west and 12 south, in sixteen steps. Byte 0x34 therefore moves (0, 3).
constexpr double kDirY[16] = {0, 0.5, 1, 1, 1, 1, 1, 0.5, 0, -0.5, -1, -1, -1, -1, -1, -0.5};

// The pen of one glyph: font units in, drawing points out. Every operand read is checked
// against the glyph's end.
class GlyphPen {
public:
    // Interpretation starts at byte first, so the bytes before it are skipped. The pen starts at
    // font point (0, 0), the top-left of the cell, and origin is where that point lands.
    GlyphPen(CShxRead& r, const uint8_t* b, int n, int first, Pt origin, const ShxRun& run, double unit)
        : i(first), r_(r), b_(b), n_(n), origin_(origin), run_(run), unit_(unit) {}

    bool More() const { return i < n_; }
    bool Has(int count) const { return i + count <= n_; }
    // Past the glyph's end At gives 0, so lookahead tests never read outside it; steps that
    // consume operands still need Has.
    uint8_t At(int k) const { return i + k < n_ ? b_[i + k] : 0; }
    // Operands are signed bytes: 0xFF gives -1 and 0x80 gives -128.
    int Signed(int k) const { return static_cast<int8_t>(At(k)); }

    // A drawing step: a stroke begins at the pen, then the pen moves and its point is added.
    void Draw(double dx, double dy) {
        // A stroke opens at the current pen point, so moves made before the first draw set where
        // it starts.
        if (stroke_.empty()) stroke_.push_back(Map(px_, py_));
        px_ += dx;
        py_ += dy;
        stroke_.push_back(Map(px_, py_));
    }
    void Move(double dx, double dy) {
        px_ += dx;
        py_ += dy;
    }
    void Vector(uint8_t v, bool draw) {
        const double len = v >> 4;
        draw ? Draw(len * kDirX[v & 15], len * kDirY[v & 15])
             : Move(len * kDirX[v & 15], len * kDirY[v & 15]);
    }
    // The arc to pen + (dx, dy) whose sagitta is |c| / 127 of half the chord, to the left of the
    // chord for positive c; a bulge of 0 is a straight line.
    void Arc(int dx, int dy, int c) {
        // With half chord a and sagitta s, the radius is (a² + s²) / (2s). For dx = 10, dy = 0, c
        // = 127: a = 5, s = 5, radius 5, and the centre is at the chord's midpoint. t0 = π and
        // sweep = -π, which gives a half circle through (5, 5), left of the chord.
        const double len = std::hypot(dx, dy);
        if (c == 0 || len == 0) {
            Draw(dx, dy);
            return;
        }
        const double a = len / 2, s = std::abs(c) / 127.0 * a, side = c > 0 ? 1.0 : -1.0;
        const double nx = -dy / len * side, ny = dx / len * side;  // towards the arc
        const double radius = (a * a + s * s) / (2 * s);
        // The centre lies on the chord's normal through its midpoint, at radius - s from the
        // chord, on the side away from the bulge.
        const double cx = px_ + dx / 2.0 + nx * (s - radius), cy = py_ + dy / 2.0 + ny * (s - radius);
        const double t0 = std::atan2(py_ - cy, px_ - cx);
        // 4·atan(s/a) is the arc's central angle. It is negated for positive c because the points
        // then run clockwise around the centre.
        const double sweep = -side * 4 * std::atan(s / a);
        const double ex = px_ + dx, ey = py_ + dy;
        if (stroke_.empty()) stroke_.push_back(Map(px_, py_));
        for (int k = 1; k < 16; ++k) {
            const double t = t0 + sweep * k / 16;
            stroke_.push_back(Map(cx + radius * std::cos(t), cy + radius * std::sin(t)));
        }
        px_ = ex;
        py_ = ey;
        // The end is set exactly to pen + (dx, dy), so rounding in the 15 sampled points does not
        // move the pen off its integer font grid.
        stroke_.push_back(Map(px_, py_));
    }
    // Pen up, and the end of the glyph: the stroke so far is finished.
    void Up() {
        // A stroke of one point draws nothing and is discarded.
        if (stroke_.size() >= 2) r_.AddStroke(stroke_);
        stroke_.clear();
    }
    // Pen up at b[i] (code 2), with the optional move (8, dx, dy) and, for the shape font, a run
    // of vector moves.
    void PenUp(bool vectorRun) {
        // i points at the code 2 byte. The optional move is taken only when all three bytes are
        // present; otherwise the 8 is left for the interpreter.
        Up();
        ++i;
        if (At(0) == 8 && Has(3)) {
            Move(Signed(1), Signed(2));
            i += 3;
        }
        while (vectorRun && More() && At(0) >= 15) Vector(b_[i++], false);
    }
    // Displacement pairs after a code 9 until (0, 0).
    void Displacements() {
        // If the glyph ends before a (0, 0) pair, i is set to n_ and interpretation stops.
        while (Has(2)) {
            const int dx = Signed(0), dy = Signed(1);
            i += 2;
            if (dx == 0 && dy == 0) return;
            Draw(dx, dy);
        }
        i = n_;
    }
    // The first vector byte whatever its value, further ones while they are 15 or more.
    void VectorRun() {
        // The first byte is drawn even if it is below 15, so a pen-down code always draws at least
        // one vector when a byte follows.
        if (!More()) return;
        Vector(b_[i++], true);
        while (More() && At(0) >= 15) Vector(b_[i++], true);
    }

    int i;

private:
    Pt Map(double x, double y) const {
        // Font units are scaled by height / unit, and x additionally by the width factor. One
        // height is then taken off v because the origin is the cell's top. With unit 6, height 2.5
        // and width 1, font point (6, 6) maps to u = 2.5, v = 0 before rotation by the run's
        // angle.
        const double u = x * run_.width * run_.height / unit_, v = y * run_.height / unit_ - run_.height;
        const double c = std::cos(run_.angle), s = std::sin(run_.angle);
        return {origin_.x + u * c - v * s, origin_.y + u * s + v * c};
    }

    CShxRead& r_;
    const uint8_t* b_;
    int n_;
    Pt origin_;
    const ShxRun& run_;
    double unit_;
    double px_ = 0, py_ = 0;
    std::vector<Pt> stroke_;
};

// Codes 0, 1, 5, 6 and 14 prefix a line (8, dx, dy) or an arc (12, dx, dy, c) whose operands start
// two bytes on. A bare 8 is a line and 9 to 12 an arc. A cut-off line or arc ends the glyph; any
// unknown byte is stepped over.
void InterpretGbcbig(GlyphPen& p) {
    while (p.More()) {
        const uint8_t c = p.At(0);
        if (c == 0 || c == 1 || c == 5 || c == 6 || c == 14) {
            if (p.At(1) == 8 && p.Has(4)) {
                p.Draw(p.Signed(2), p.Signed(3));
                p.i += 4;
            } else if (p.At(1) == 12 && p.Has(5)) {
                p.Arc(p.Signed(2), p.Signed(3), p.Signed(4));
                p.i += 5;
            } else {
                ++p.i;
            }
        } else if (c == 2) {
            p.PenUp(false);
        } else if (c == 3 || c == 4 || c == 7) {
            // These three-byte sequences draw nothing. The one starting 0x8F also finishes the
            // current stroke.
            if (p.At(1) == 0x8E && p.At(2) == 0x02 && p.Has(3)) {
                p.i += 3;
            } else if (p.At(1) == 0x8F && p.At(2) == 0x00 && p.Has(3)) {
                p.i += 3;
                p.Up();
            } else {
                ++p.i;
            }
        } else if (c == 8) {
            if (!p.Has(3)) break;
            p.Draw(p.Signed(1), p.Signed(2));
            p.i += 3;
        } else if (c >= 9 && c <= 12) {
            if (!p.Has(4)) break;
            p.Arc(p.Signed(1), p.Signed(2), p.Signed(3));
            p.i += 4;
        } else {
            ++p.i;
        }
    }
}

// KHZ, HT and HZTXT.
void InterpretVectorFont(GlyphPen& p) {
    // A pen-down code not followed by 8 starts a vector run at the next byte. Codes 3, 4, 7 and 8
    // all take two signed operands as a line.
    while (p.More()) {
        const uint8_t c = p.At(0);
        if (c == 1 || c == 5 || c == 6 || c == 14) {
            if (p.At(1) == 8 && p.Has(4)) {
                p.Draw(p.Signed(2), p.Signed(3));
                p.i += 4;
            } else {
                ++p.i;
                p.VectorRun();
            }
        } else if (c == 2) {
            p.PenUp(false);
        } else if (c == 3 || c == 4 || c == 7 || c == 8) {
            if (!p.Has(3)) break;
            p.Draw(p.Signed(1), p.Signed(2));
            p.i += 3;
        } else {
            ++p.i;
        }
    }
}

// Pen-down codes lead to a line (8) or to displacement pairs (9). Codes 3 to 5 followed by 2 and 8
// skip only two bytes, so the 2 is then read as a pen up with its move. Code 6 and 9 to 12 in that
// position skip five bytes and finish the stroke.
void InterpretFs(GlyphPen& p) {
    while (p.More()) {
        const uint8_t c = p.At(0);
        if (c == 0 || c == 1 || c == 14) {
            if (p.At(1) == 8 && p.Has(4)) {
                p.Draw(p.Signed(2), p.Signed(3));
                p.i += 4;
            } else if (p.At(1) == 9 && p.Has(2)) {
                p.i += 2;
                p.Displacements();
            } else {
                ++p.i;
            }
        } else if (c == 2) {
            p.PenUp(false);
        } else if (c >= 3 && c <= 5 && p.At(1) == 2 && p.At(2) == 8) {
            p.i += 2;
        } else if ((c == 6 || (c >= 9 && c <= 12)) && p.At(1) == 2 && p.At(2) == 8) {
            p.i += 5;
            p.Up();
        } else if (c == 8) {
            if (!p.Has(3)) break;
            p.Draw(p.Signed(1), p.Signed(2));
            p.i += 3;
        } else {
            ++p.i;
        }
    }
}

// Code 1 draws a line, displacement pairs or a vector run. Code 2 lifts the pen and may move by
// vectors. Codes 5, 6 and 14 skip their operands without drawing: 4 bytes after an 8, a whole run
// of vector bytes, or 3 bytes otherwise.
void InterpretShape(GlyphPen& p) {
    while (p.More()) {
        const uint8_t c = p.At(0);
        if (c == 1) {
            if (p.At(1) == 8 && p.Has(4)) {
                p.Draw(p.Signed(2), p.Signed(3));
                p.i += 4;
            } else if (p.At(1) == 9 && p.Has(2)) {
                p.i += 2;
                p.Displacements();
            } else {
                ++p.i;
                p.VectorRun();
            }
        } else if (c == 2) {
            p.PenUp(true);
        } else if (c == 3 || c == 4 || c == 7 || c == 8) {
            if (!p.Has(3)) break;
            p.Draw(p.Signed(1), p.Signed(2));
            p.i += 3;
        } else if (c == 5 || c == 6 || c == 14) {
            if (p.At(1) == 8)
                p.i += 4;
            else if (p.At(1) >= 15) {
                ++p.i;
                while (p.More() && p.At(0) >= 15) ++p.i;
            } else
                p.i += 3;
        } else {
            ++p.i;  // 0 ends a part of the shape; other bytes are not drawn
        }
    }
}

}  // namespace

// Only the input is upper-cased, so an entry of kShxBigFonts matches only as far as it is stored
// upper case. The result is that entry's position, or -1.
int ShxFontKind(std::string_view bigFont) {
    for (int k = 0; k < static_cast<int>(std::size(kShxBigFonts)); ++k) {
        std::string_view name = kShxBigFonts[k];
        if (name.size() != bigFont.size()) continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i)
            same = std::toupper(static_cast<unsigned char>(bigFont[i])) == name[i];
        if (same) return k;
    }
    return -1;
}

std::string ToGbk(std::string_view utf8) {
    std::string out;
    // Characters are converted one at a time, so one that has no GBK form is dropped without
    // losing the rest. If the converter cannot be opened, only ASCII bytes are kept.
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        for (char c : utf8)
            if (static_cast<unsigned char>(c) < 0x80) out += c;
        return out;
    }
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // A lead byte from 0xC0 takes 2 bytes, from 0xE0 3 and from 0xF0 4; a stray continuation
        // byte stands alone and fails conversion. The length is clipped at the string's end.
        size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        len = std::min(len, utf8.size() - i);
        if (len == 1 && lead < 0x80) {
            out += static_cast<char>(lead);
        } else {
            char in[4], buf[8];
            std::copy_n(utf8.data() + i, len, in);
            char* src = in;
            char* dst = buf;
            size_t srcLeft = len, dstLeft = sizeof buf;
            // The converter's state is reset so an earlier failed character cannot affect this
            // one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) && srcLeft == 0)
                out.append(buf, dst);  // else: no GBK bytes, left out like a missing glyph
        }
        i += len;
    }
    iconv_close(cd);
    return out;
}

// Each character's advance is held in pending and applied only when the next character is placed,
// so the first one starts at run.start. The return value is the last line's length: the pen's
// distance from the line start plus the final pending advance.
double DrawShxRun(CShxRead& reader, const ShxRun& run, std::string_view s) {
    if (run.kind < 0 || run.kind >= static_cast<int>(std::size(kKinds))) return 0;
    const KindRule& rule = kKinds[run.kind];
    const double h = run.height, w = run.width;
    const double dirX = std::cos(run.angle), dirY = std::sin(run.angle);
    Pt lineStart = run.start, pen = run.start;
    double pending = 0;
    bool first = true;
    auto newLine = [&] {
        // The next line is kLineStep heights further along (sin, -cos) of the angle. At angle 0
        // that is 1.66667·h straight down.
        lineStart = {lineStart.x + kLineStep * h * dirY, lineStart.y - kLineStep * h * dirX};
        pen = lineStart;
        pending = 0;
    };
    auto advance = [&] {
        if (!first) pen = {pen.x + pending * dirX, pen.y + pending * dirY};
        first = false;
    };
    auto interpret = [&](int length, int firstByte, double unit, int kind) {
        GlyphPen p(reader, reader.Glyph(), length, firstByte, pen, run, unit);
        if (kind == 0)
            InterpretGbcbig(p);
        else if (kind == 3)
            InterpretFs(p);
        else if (kind > 0)
            InterpretVectorFont(p);
        else
            InterpretShape(p);
        p.Up();  // a glyph that ends with its pen down keeps its last stroke
    };
    size_t i = 0;
    while (i < s.size() && !reader.Exhausted()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const char next = i + 1 < s.size() ? s[i + 1] : '\0';
        // Before "{", "}" or a backslash, the backslash is skipped and the following character is
        // handled on the next pass.
        if (c == '\\' && (next == '{' || next == '}' || next == '\\')) {
            ++i;
            continue;
        }
        if (run.mtext && (c == '\n' || (c == '\\' && next == 'P'))) {
            newLine();
            i += c == '\n' ? 1 : 2;
            continue;
        }
        // A space before '&' is dropped; the '&' itself is drawn.
        if (c == ' ' && next == '&') {
            ++i;
            continue;
        }
        // A high last byte with no partner falls through to the shape font below.
        if (c >= 0xA1 && i + 1 < s.size()) {
            // Wrapping happens only for MTEXT with a positive reference width, before the
            // character is placed. With h = 3 and refWidth 30, a line breaks once the pen is more
            // than about 28.2 from its start.
            if (run.mtext && run.refWidth > 0 &&
                run.refWidth < std::hypot(pen.x - lineStart.x, pen.y - lineStart.y) + h / kLineStep)
                newLine();
            advance();
            const int n = reader.LoadBigFontGlyph(s.substr(i, 2));
            if (n > 0) {
                interpret(n, rule.first, rule.unit, run.kind);
                // Kind 1 with h = 2.5 and w = 1 gives 0.015605·2.5 + 2.5 ≈ 2.539. A character with
                // no glyph sets no new pending, so the next one reuses the previous gap.
                pending = rule.fixed * h + rule.perWidth * w * h;
            }
            i += 2;
            continue;
        }
        // This narrows the gap before the punctuation mark, since pending still holds the previous
        // character's advance.
        if (Punctuation(c)) pending -= 0.0075 * h * w;
        advance();
        const int n = reader.LoadShapeGlyph(s.substr(i, 1));
        // A failed shape font still advances one plain cell so the rest of the text keeps its
        // spacing. A glyph not found (0) draws nothing but advances with its correction.
        if (n < 0) {
            pending = 0.00785 * h + w * h;
        } else {
            if (n > 0) interpret(n, 1, kShapeUnit, -1);
            pending = (run.kind == 3 ? w * h : 0.00785 * h + w * h) + Correction(c) * h * w;
        }
        ++i;
    }
    return std::hypot(pen.x - lineStart.x, pen.y - lineStart.y) + (first ? 0.0 : pending);
}

TextBase TextBaseOf(const TextEntity& text) {
    const int h = text.hJust, v = text.vJust;
    TextBase b;
    // 0 is left, 1 centre and 2 right.
    b.align = h == 1 || h == 4 ? 1 : h == 2 ? 2 : 0;  // aligned and fit run from the first point
    if (!text.hasP2 || (h == 0 && v == 0) || h == 3 || h == 5) {
        b.at = {text.p.x, text.p.y};
        return b;
    }
    // The second point is lowered along the text's own vertical: half a height for horizontal code
    // 4 or vertical code 2, and a full height for vertical code 3.
    const double down = (h == 4 || v == 2) ? text.height / 2 : v == 3 ? text.height : 0.0;
    const double r = text.rotation * kPi / 180.0;
    b.at = {text.p2.x + down * std::sin(r), text.p2.y - down * std::cos(r)};
    return b;
}

void DrawShxText(CShxRead& reader, int kind, const std::string& decoded, const TextEntity& text, double w) {
    std::string gbk = ToGbk(decoded);
    // A leading '{' drops the first five bytes and the last one. "{abcdXYZ}" keeps "XYZ", and a
    // string of 6 bytes or fewer becomes empty.
    if (!gbk.empty() && gbk[0] == '{') gbk = gbk.size() > 6 ? gbk.substr(5, gbk.size() - 6) : std::string();
    ShxRun run;
    run.kind = kind;
    run.height = text.height;
    run.width = w;
    run.angle = text.rotation * kPi / 180.0;
    // The top of the first character cell: one height above the base point, across the text's
    // direction. A centred or right-aligned text then moves back by half or all of its advance.
    const TextBase base = TextBaseOf(text);
    run.start = {base.at.x - text.height * std::sin(run.angle),
                 base.at.y + text.height * std::cos(run.angle)};
    // Only strokes added from here on belong to this text and are shifted.
    const size_t before = reader.strokes.size();
    const double advance = DrawShxRun(reader, run, gbk);
    // Centre moves back half the advance and right the whole of it: an advance of 20 with align 1
    // shifts by 10.
    const double back = advance * base.align / 2;
    if (back == 0) return;
    const Pt shift{-back * std::cos(run.angle), -back * std::sin(run.angle)};
    for (size_t k = before; k < reader.strokes.size(); ++k)
        for (Pt& q : reader.strokes[k]) q = {q.x + shift.x, q.y + shift.y};
}

void DrawShxMText(CShxRead& reader, int kind, const MTextEntity& text, const std::string& plain, double w) {
    std::string gbk = ToGbk(plain);
    if (!gbk.empty() && gbk[0] == '{') gbk = gbk.size() > 6 ? gbk.substr(5, gbk.size() - 6) : std::string();
    ShxRun run;
    run.kind = kind;
    run.height = text.height;
    run.width = w;
    // A direction vector, when present, replaces the rotation angle.
    run.angle = (text.hasDir ? std::atan2(text.dir.y, text.dir.x) : text.rotation * kPi / 180.0);
    // The insertion point is used directly as the top of the first cell, with no height offset as
    // in DrawShxText.
    run.start = {text.p.x, text.p.y};
    run.mtext = true;
    run.refWidth = text.refWidth;
    // The returned advance is not used, so MTEXT gets no alignment shift.
    DrawShxRun(reader, run, gbk);
}

}  // namespace cadimport

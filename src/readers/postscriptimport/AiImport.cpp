/*
 * Reads a line-oriented PostScript-style drawing into path groups and text items. ImportData and
 * ImportFile feed chunks to a Reader, which joins them into lines, drops the lines of symbol,
 * brush, pattern and palette blocks and of comments, splits each remaining line into numeric
 * operands and a final operator, and carries out the colour, path and text operators. Path
 * elements wait in pending_ until a paint operator, and BuildPending then turns them into line or
 * bezier paths grouped by the colour in force when each path began. Finished texts spend points
 * from an output budget; passing the budget stops reading. Finish scales everything by kPointMm
 * and hands the groups, colours and texts to the result.
 */
#include "AiImport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/ImportBudget.h"
#include "platform/Utf8.h"
#include "readers/common/ImportGroups.h"
#include "readers/common/TextOutline.h"

namespace postscript {
namespace {

// A line longer than this keeps only its start (no operand list or string needs more).
constexpr size_t kMaxLineBytes = 4u << 20;

bool Contains(std::string_view s, std::string_view what) {
    return s.find(what) != std::string_view::npos;
}

// One pending path element: a move, a line or a curve (start and three more points).
struct Element {
    // v holds x and y for a move or a line; a curve holds its start, two control points and its
    // end, so EndX and EndY give the point where the next curve starts.
    enum Kind { Move, Line, Curve } kind;
    double v[8];
    double EndX() const { return kind == Curve ? v[6] : v[0]; }
    double EndY() const { return kind == Curve ? v[7] : v[1]; }
};

// A byte of the file's Latin-1 text as its character.
void AppendLatin1(std::string& out, unsigned char c) {
    vl::AppendUtf8(out, c);
}

// The string literal starting at s[open] ("("): escapes, octal codes and nested parentheses.
std::string StringLiteral(std::string_view s, size_t open) {
    std::string out;
    int depth = 1;
    // A literal without its closing ")" runs to the end of the line.
    for (size_t i = open + 1; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '\\') {
            if (++i >= s.size()) break;
            const char e = s[i];
            switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case '\r':
                case '\n':
                    break;  // a line continuation
                default:
                    // Up to three octal digits are read from the first one, and i then steps back
                    // one so that the loop's ++i lands after them: "\101" appends byte 65.
                    if (e >= '0' && e <= '7') {
                        int code = 0, n = 0;
                        while (n < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7') {
                            code = code * 8 + (s[i] - '0');
                            ++i;
                            ++n;
                        }
                        --i;
                        AppendLatin1(out, static_cast<unsigned char>(code & 0xFF));
                    } else {
                        AppendLatin1(out, static_cast<unsigned char>(e));  // \\, \(, \) and the rest
                    }
            }
            continue;
        }
        // Unescaped parentheses nest: in "(a(b)c)" the inner pair is kept as text, and only the
        // ")" that brings depth back to zero ends the literal.
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) break;
        AppendLatin1(out, c);
    }
    return out;
}

class Reader {
public:
    // budget: the points the texts may make (the import's output budget).
    Reader(bool crlf, long long budget) : crlf_(crlf), budgetLeft_(budget) {
        // head_ is a placeholder that no operator writes to; finished texts are linked after it,
        // and Finish hands it over together with them.
        head_ = new STextItem();
        SetTextItemStyle("STANDARD", head_);
        tail_ = head_;
    }
    ~Reader() {
        // Frees only what Finish has not handed over, since Finish nulls groups_ and head_; item_
        // is a text that no "U" finished.
        FreePathGroupRing(&groups_);
        FreeOpenPath();
        if (item_) FreeTextItems(item_);
        FreeTextItems(head_);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Splits a chunk into lines; a line that does not end in the chunk waits for the next.
    void Feed(std::string_view chunk) {
        if (cutShort_) return;
        size_t start = 0;
        for (size_t i = 0; i < chunk.size(); ++i) {
            const char c = chunk[i];
            // LF always ends a line. CR ends one only in a file without CR LF pairs, where it is
            // left out of the line; in a CR LF file the CR stays at the end of the line.
            if (c != '\n' && (crlf_ || c != '\r')) continue;
            std::string_view piece = chunk.substr(start, i - start);
            start = i + 1;
            // A text over budget in an earlier EndLine stops the loop at once, and the rest of the
            // chunk is not kept in carry_.
            if (cutShort_) return;
            // A line that lies wholly in this chunk is passed in place; one begun in an earlier
            // chunk is completed in carry_ first.
            if (carry_.empty()) {
                EndLine(piece);
            } else {
                Carry(piece);
                EndLine(carry_);
                carry_.clear();
            }
        }
        // The unfinished tail waits in carry_, capped at kMaxLineBytes, with the excess dropped.
        Carry(chunk.substr(start));
    }

    // True once a text passed the budget: nothing after it was read.
    bool CutShort() const { return cutShort_; }

    void Finish(SImportResult* out) {
        // A held "f" is painted now, because no "Q" can follow it any more.
        PaintHeld();
        if (!carry_.empty() && !cutShort_) {
            // A last line without a line end is handled without the filter.
            std::string last;
            last.swap(carry_);
            Handle(last);
        }
        // Elements that no paint operator reached still become paths here, and the open path is
        // stored last.
        BuildPending();
        StorePath();
        // Coordinates are scaled by kPointMm; the text loop starts after the placeholder, and the
        // integer height is truncated after scaling.
        TransformPathGroups(kPointMm, kPointMm, 0, 0, groups_);
        for (STextItem* t = head_->next; t; t = t->next) {
            t->x *= kPointMm;
            t->y *= kPointMm;
            t->height *= kPointMm;
        }
        // Group indices become 1-based: group index k stands for out->colours[k - 1].
        if (colours_.size() <= static_cast<size_t>(kImportColorCount)) {
            out->colours.assign(colours_.begin(), colours_.end());
            out->count = static_cast<int>(colours_.size());
            for (SPathGroup* g : RingRange<SPathGroup>(groups_)) g->index += 1;
        } else {
            // More colours than the result holds: the groups past 32 join the nearest of the
            // first 32, and the groups are numbered in order with their own colours.
            auto colourOf = [this](const SPathGroup* g) {
                return g->index >= 0 && static_cast<size_t>(g->index) < colours_.size() ? colours_[g->index]
                                                                                        : COLORREF(0);
            };
            readers::MergeOverflowGroups(groups_, colourOf);
            int i = 0;
            out->colours.clear();
            for (SPathGroup* g : RingRange<SPathGroup>(groups_)) {
                out->colours.push_back(colourOf(g));
                g->index = ++i;
            }
            out->count = i;
        }
        // The colour reaches the result only through index and out->colours, so the field on each
        // group is zeroed.
        for (SPathGroup* g : RingRange<SPathGroup>(groups_)) g->color = 0;
        // Ownership of the groups and texts moves to out; the nulled members keep the destructor
        // from freeing them.
        out->groups = groups_;
        groups_ = nullptr;
        out->texts = head_;
        head_ = nullptr;
    }

private:
    bool crlf_;
    std::string carry_;
    long long budgetLeft_;
    bool cutShort_ = false;

    // Line filter state.
    bool inSymbol_ = false, inBrush_ = false, inPatternLayer_ = false, inTile_ = false, inPalette_ = false;
    // Progress through the "h", "f", "Q" run: 0 none, 1 after "h", 2 after "f".
    int hfq_ = 0;
    bool heldPaint_ = false;  // the "f" of an "h", "f" run, not yet carried out
    // Set when the last handled line contained "endstream"; the line after it is then skipped.
    bool lastHadEndstream_ = false;

    // Colours and paths.
    std::vector<COLORREF> colours_;
    // current_ is the colour index set by the latest colour operator. latched_ is the index in
    // force when the open path began, and it chooses that path's group.
    int current_ = 0, latched_ = 0;
    std::vector<Element> pending_;
    SPathGroup* groups_ = nullptr;
    SPath* path_ = nullptr;  // the path being built

    // Texts: head_ is the placeholder, tail_ the last finished item, item_ the one being built.
    STextItem* head_ = nullptr;
    STextItem* tail_ = nullptr;
    STextItem* item_ = nullptr;

    void Carry(std::string_view piece) {
        // room is zero once carry_ holds kMaxLineBytes, so the further pieces of an over-long line
        // are dropped.
        const size_t room = kMaxLineBytes - std::min(kMaxLineBytes, carry_.size());
        carry_.append(piece.substr(0, std::min(room, piece.size())));
    }

    void EndLine(std::string_view line) {
        // A line passed straight from a chunk is not capped by Carry, so it is cut here too.
        if (line.size() > kMaxLineBytes) line = line.substr(0, kMaxLineBytes);
        if (crlf_) {
            Filter(line);
        } else {
            // Read as if the line ended in CR LF.
            std::string l;
            // A file with lone CR or LF line ends gets a CR appended, so the filter sees the same
            // line shape for both kinds of file.
            l.reserve(line.size() + 1);
            l.append(line);
            l += '\r';
            Filter(l);
        }
    }

    void Filter(std::string_view line) {
        if (!PassFilter(line)) {
            lastHadEndstream_ = false;
            return;
        }
        if (hfq_ == 2) {
            // The paint of an "h", "f" run waits for the next line: a "Q" there makes the run a
            // clipping path, which is discarded unpainted.
            heldPaint_ = true;
            lastHadEndstream_ = false;
            return;
        }
        Handle(line);
        // Only handled lines set this flag; filtered and held lines clear it in the branches
        // above.
        lastHadEndstream_ = Contains(line, "endstream");
    }

    void PaintHeld() {
        if (heldPaint_) BuildPending();
        heldPaint_ = false;
    }

    bool PassFilter(std::string_view line) {
        // Blocks whose lines give nothing.
        if (Contains(line, "BeginSymbol")) {
            inSymbol_ = true;
            return false;
        }
        if (Contains(line, "EndSymbol")) inSymbol_ = false;
        if (Contains(line, "BeginBrushPattern")) inBrush_ = true;
        if (Contains(line, "EndBrushPattern")) inBrush_ = false;
        if (Contains(line, "BeginPatternLayer")) inPatternLayer_ = true;
        if (Contains(line, "EndPatternLayer")) inPatternLayer_ = false;
        // A pattern begin marker counts as a tile only when the same line does not mark a pattern
        // layer. The lines that end a pattern or a palette are dropped themselves.
        if (Contains(line, "%AI3_BeginPattern") && !Contains(line, "BeginPatternLayer")) inTile_ = true;
        if (Contains(line, "%AI3_EndPattern") && !Contains(line, "EndPatternLayer")) {
            inTile_ = false;
            return false;
        }
        if (Contains(line, "%AI5_BeginPalette")) inPalette_ = true;
        if (Contains(line, "%AI5_EndPalette")) {
            inPalette_ = false;
            return false;
        }
        // Lines inside any block return here, so they neither touch hfq_ nor release a held paint.
        if (inSymbol_ || inBrush_ || inPatternLayer_ || inTile_ || inPalette_) return false;
        if (line.rfind("%%Creator:", 0) == 0) return false;
        // The one-letter run "h", "f", "Q" discards the pending path. Lines keep their carriage
        // return here, so the letters are compared without the line end.
        const std::string_view bare = WithoutLineEnd(line);
        if (bare == "Q" && hfq_ == 2) {
            pending_.clear();
            heldPaint_ = false;
            hfq_ = 0;
        } else {
            // Every other line that reaches this point, comments included, breaks the run and
            // first releases a held paint, which draws the pending path.
            PaintHeld();
            if (bare == "h")
                hfq_ = 1;
            else if (bare == "f" && hfq_ == 1)
                hfq_ = 2;
            else
                hfq_ = 0;
        }
        // Lines keep their CR, so "h\r" has size 2 and passes, while a line that is only a CR is
        // dropped. Lines that open with "%" or "<" are dropped only after they have updated the
        // run state.
        if (line.size() < 2 || line[0] == '%' || line[0] == '<') return false;
        // lastHadEndstream_ still describes the line before this one, because Filter updates it
        // only after Handle.
        if (lastHadEndstream_) return false;
        return true;
    }

    static std::string_view WithoutLineEnd(std::string_view line) {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        return line;
    }

    // The value of an operand token: its characters "-", ".", "0" to "9" read as a decimal
    // number (0 without any, and for a token longer than 16 characters). nullopt for a number
    // the reader refuses: one that is not finite ("inf", "nan", "1e39") or beyond kMaxNumber.
    static std::optional<double> TokenNumber(std::string_view tok) {
        double v = 0;
        // A token that is a number as it stands, exponent and all, is taken whole, so that
        // "1e39" is not read as 139.
        const auto whole = std::from_chars(tok.data(), tok.data() + tok.size(), v);
        // NaN fails the negated comparison too, so "nan" is refused like "inf".
        if (whole.ec != std::errc::invalid_argument && whole.ptr == tok.data() + tok.size()) {
            if (whole.ec != std::errc() || !(std::fabs(v) <= kMaxNumber)) return std::nullopt;
            return v;
        }
        // Otherwise only sign, dot and digit characters are kept: "[12.5" gives 12.5 and "abc"
        // gives 0. from_chars then reads the longest number they begin with, so "1-2" gives 1.
        if (tok.size() > 16) return 0.0;
        char buf[17];
        size_t n = 0;
        for (char c : tok)
            if (c == '-' || c == '.' || (c >= '0' && c <= '9')) buf[n++] = c;
        if (n == 0) return 0.0;
        v = 0;
        auto r = std::from_chars(buf, buf + n, v);
        if (r.ec == std::errc::result_out_of_range || !(std::fabs(v) <= kMaxNumber)) return std::nullopt;
        // Kept characters such as "-" or "." that start no number give 0.
        if (r.ec != std::errc()) return 0.0;
        return v;
    }

    void Handle(std::string_view line) {
        // Trailing CR, LF and blanks are removed, so the operator is the text after the last
        // blank. Only blanks separate tokens, and a line without one is an operator with no
        // operands.
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
            line.remove_suffix(1);
        if (line.empty()) return;
        const size_t lastSpace = line.rfind(' ');
        const std::string_view op = lastSpace == std::string_view::npos ? line : line.substr(lastSpace + 1);
        const std::string_view operands =
            lastSpace == std::string_view::npos ? std::string_view() : line.substr(0, lastSpace);
        std::vector<double> nums;
        std::vector<size_t> starts;
        std::vector<bool> refused;  // per number: a value the reader does not take
        std::string_view lastToken;
        bool lastRefused = false;
        size_t i = 0;
        while (i < operands.size()) {
            while (i < operands.size() && operands[i] == ' ') ++i;
            if (i >= operands.size()) break;
            size_t j = operands.find(' ', i);
            if (j == std::string_view::npos) j = operands.size();
            const std::string_view tok = operands.substr(i, j - i);
            // A comment token drops every number read on the line, not only those after it, and
            // ends the scan.
            if (tok[0] == '%') {
                nums.clear();
                starts.clear();
                refused.clear();
                lastRefused = false;
                break;
            }
            lastToken = tok;
            const std::optional<double> v = TokenNumber(tok);
            lastRefused = !v;
            // Numbers past kMaxNumbersPerLine are read but not kept. lastToken still follows them,
            // so "Tf" takes its size from the real last token.
            if (nums.size() < static_cast<size_t>(kMaxNumbersPerLine)) {
                nums.push_back(v.value_or(0));
                starts.push_back(i);
                refused.push_back(!v);
            }
            i = j;
        }
        // Example: in "0.5 g 30 40 m" the token "g" counts as 0, so there are four numbers; "0.5 g
        // " is handled first and sets a grey, and then the move goes to (30, 40).
        if (op == "m" && nums.size() > 2) {
            // "... 30 40 m": what stands before the last two numbers is a line of its own.
            Handle(operands.substr(0, starts[nums.size() - 2]));
            nums.erase(nums.begin(), nums.end() - 2);
            refused.erase(refused.begin(), refused.end() - 2);
        }
        // A number that is not finite or out of range makes the line a bad operator line: its
        // operator is not carried out (a text string may hold anything).
        const bool bad = std::find(refused.begin(), refused.end(), true) != refused.end();
        if (op == "Tx" || op == "Tk")
            Operator(op, nums, line, 0);
        else if (op == "Tf")
            Operator(op, nums, line, lastRefused ? std::nullopt : TokenNumber(lastToken));
        else if (!bad)
            Operator(op, nums, line, 0);
    }

    void Colour(const std::vector<double>& n, size_t count, int kind) {
        // Exactly count operands, each within 0 to 1, are needed; anything else leaves the current
        // colour unchanged. byte truncates, so 0.5 gives 127.
        if (n.size() != count) return;
        for (double v : n)
            if (v < 0 || v > 1) return;
        auto byte = [](double v) { return static_cast<int>(v * 255) & 0xFF; };
        int r, g, b;
        if (kind == 0) {
            r = g = b = byte(n[0]);
        } else if (kind == 1) {
            // Black is added to each ink: "0 0 0 0.5 k" gives 127 for red, green and blue, and
            // inks that sum above 1 give 0.
            r = byte(1 - std::min(1.0, n[0] + n[3]));
            g = byte(1 - std::min(1.0, n[1] + n[3]));
            b = byte(1 - std::min(1.0, n[2] + n[3]));
        } else {
            r = byte(n[0]), g = byte(n[1]), b = byte(n[2]);
        }
        const COLORREF c = RGB(r, g, b);
        auto it = std::find(colours_.begin(), colours_.end(), c);
        // Equal colours share one table entry, so current_ is always an index into colours_.
        if (it != colours_.end()) {
            current_ = static_cast<int>(it - colours_.begin());
        } else if (colours_.size() < static_cast<size_t>(kMaxColours)) {
            colours_.push_back(c);
            current_ = static_cast<int>(colours_.size()) - 1;
        } else {
            // A full table: the nearest colour it holds.
            auto dist = [c](COLORREF o) {
                const int dr = GetRValue(o) - GetRValue(c), dg = GetGValue(o) - GetGValue(c),
                          db = GetBValue(o) - GetBValue(c);
                return dr * dr + dg * dg + db * db;
            };
            size_t best = 0;
            // The strict less-than keeps the earliest entry on a tie.
            for (size_t k = 1; k < colours_.size(); ++k)
                if (dist(colours_[k]) < dist(colours_[best])) best = k;
            current_ = static_cast<int>(best);
        }
    }

    STextItem* Item() {
        // The text being built is created by the first text operator that needs it and stays in
        // item_ until a "U".
        if (!item_) item_ = new STextItem();
        return item_;
    }

    // size: the value of the token before the operator (for "Tf"); nullopt when it is refused.
    void Operator(std::string_view op, const std::vector<double>& n, std::string_view line,
                  std::optional<double> size) {
        if (op == "g" || op == "G") {
            Colour(n, 1, 0);
        } else if (op == "k" || op == "K") {
            Colour(n, 4, 1);
        } else if (op == "Xa" || op == "XA") {
            Colour(n, 3, 2);
        } else if (op == "m" || op == "l" || op == "L") {
            // Moves and lines need exactly two numbers; the remaining values of v are zero.
            if (n.size() != 2) return;
            pending_.push_back({op == "m" ? Element::Move : Element::Line, {n[0], n[1]}});
        } else if (op == "c" || op == "C" || op == "v" || op == "V" || op == "y" || op == "Y") {
            const bool full = op == "c" || op == "C";
            // A curve takes its start from the last pending element, so after a paint has emptied
            // pending_ a curve without a new move is dropped. "v" repeats the start as its first
            // control point, and "y" repeats the end as its second.
            if (pending_.empty() || n.size() != (full ? 6u : 4u)) return;
            const double sx = pending_.back().EndX(), sy = pending_.back().EndY();
            Element e{Element::Curve, {sx, sy}};
            if (full) {
                std::copy(n.begin(), n.end(), e.v + 2);
            } else if (op == "v" || op == "V") {
                e.v[2] = sx, e.v[3] = sy, e.v[4] = n[0], e.v[5] = n[1], e.v[6] = n[2], e.v[7] = n[3];
            } else {
                e.v[2] = n[0], e.v[3] = n[1], e.v[4] = n[2], e.v[5] = n[3], e.v[6] = n[2], e.v[7] = n[3];
            }
            pending_.push_back(e);
        } else if (op == "s" || op == "S" || op == "b" || op == "B" || op == "f" || op == "F") {
            // Every paint operator builds the pending elements the same way, with no difference
            // between fill and stroke; a paint line with operands is ignored.
            if (!n.empty()) return;
            BuildPending();
        } else if (op == "Tx" || op == "Tk") {
            // Without a "(" the whole line, operator included, becomes the text.
            const size_t open = line.find('(');
            std::string text;
            if (open != std::string_view::npos) {
                text = StringLiteral(line, open);
            } else {
                for (char c : line) AppendLatin1(text, static_cast<unsigned char>(c));
            }
            if (text.empty()) return;
            STextItem* t = Item();
            // Successive strings of one item are joined with newlines, and the joined text is cut
            // to kMaxTextBytes by vl::Utf8CutBytes.
            std::string all = t->text ? t->text : "";
            if (!all.empty()) all += '\n';
            all += text;
            all = vl::Utf8CutBytes(all, kMaxTextBytes);
            SetTextItemText(all.c_str(), t);
        } else if (op == "Tf") {
            if (size) Item()->height = static_cast<int>(*size);  // the integer part, within range
        } else if (op == "Tm" || op == "Tp") {
            if (n.size() != 6) return;
            STextItem* t = Item();
            // The last two of the six numbers place the text, with y negated.
            t->x = n[4];
            t->y = -n[5];
        } else if (op == "U") {
            // "U" finishes the item being built; with no item there is nothing to finish.
            if (!item_) return;
            SetTextItemStyle("STANDARD", item_);
            // The text takes from the budget what the canvas makes of it: past it the import
            // ends here, with what came before.
            const std::string_view text = item_->text ? item_->text : "";
            const long long points =
                vl::budget::TextItemPoints(text.size()) + readers::TextOutlinePoints(item_->style, text);
            if (points > budgetLeft_) {
                FreeTextItems(item_);
                item_ = nullptr;
                cutShort_ = true;
                return;
            }
            budgetLeft_ -= points;
            // Items are linked after tail_ in the order they finish, so the list from head_ keeps
            // the file's order.
            tail_->next = item_;
            tail_ = item_;
            item_ = nullptr;
        }
    }

    // ---- paths ----------------------------------------------------------------------------

    static bool ZeroLength(const SSegment* s, double eps) {
        return std::fabs(s->x1 - s->x0) <= eps && std::fabs(s->y1 - s->y0) <= eps;
    }
    // Segments form a ring, so the prev of the first segment is the last one.
    static SSegment* Last(SPath* p) { return p->segments ? p->segments->prev : nullptr; }

    void FreeOpenPath() {
        if (!path_) return;
        FreeSegmentRing(&path_->segments);
        DeletePath(path_);
        path_ = nullptr;
    }

    void NewPathOfKind(int kind) {
        path_ = NewPath();
        path_->kind = kind;
        // The colour in force when a path begins chooses its group, whatever colour operators
        // follow.
        latched_ = current_;
    }

    void StorePath() {
        if (!path_) return;
        SPath* p = path_;
        path_ = nullptr;
        // Each point of a line path is followed by a zero-length placeholder segment, and the
        // trailing one is dropped here; a path that is only a move ends up empty and is deleted.
        if (p->kind == PATH_LINE && p->segments) {
            SSegment* last = Last(p);
            if (last->x0 == last->x1 && last->y0 == last->y1) {
                if (last == p->segments) {
                    p->segments = nullptr;
                } else {
                    last->prev->next = last->next;
                    last->next->prev = last->prev;
                }
                DeleteSegment(last);
            }
        }
        if (!p->segments) {
            DeletePath(p);
            return;
        }
        SPathGroup* group = nullptr;
        // Groups are found by colour index with a linear search; the first path of a new colour
        // appends a group at the end of the ring.
        for (SPathGroup* g : RingRange<SPathGroup>(groups_))
            if (g->index == latched_) group = g;
        if (!group) {
            group = NewPathGroup();
            group->index = latched_;
            AppendPathGroup(&groups_, group);
        }
        AppendPath(&group->paths, p);
    }

    // path_ stays open after this call: later elements continue it until a move starts another
    // path or Finish stores it.
    void BuildPending() {
        for (const Element& e : pending_) {
            switch (e.kind) {
                case Element::Move:
                    StorePath();
                    NewPathOfKind(PATH_LINE);
                    // A zero-length placeholder at the move point, which the next line stretches:
                    // "m 0 0" then "l 10 0" gives the segment (0,0)-(10,0) plus a placeholder at
                    // (10,0).
                    AddLineSegment(path_, e.v[0], e.v[1], e.v[0], e.v[1]);
                    break;
                case Element::Line: {
                    // A line before any move is dropped.
                    if (!path_) break;
                    if (path_->kind == PATH_BEZIER) {
                        // A line after a curve opens a new line path that starts where the curve
                        // ended.
                        SSegment* last = Last(path_);
                        const double x = last ? last->x1 : e.v[0], y = last ? last->y1 : e.v[1];
                        StorePath();
                        NewPathOfKind(PATH_LINE);
                        AddLineSegment(path_, x, y, e.v[0], e.v[1]);
                        AddLineSegment(path_, e.v[0], e.v[1], e.v[0], e.v[1]);
                        break;
                    }
                    SSegment* last = Last(path_);
                    // The placeholder test uses a 1e-6 tolerance here but exact equality in
                    // StorePath and for curves.
                    if (last && ZeroLength(last, 1e-6)) {
                        last->x1 = e.v[0];
                        last->y1 = e.v[1];
                    } else if (last) {
                        AddLineSegment(path_, last->x1, last->y1, e.v[0], e.v[1]);
                    }
                    AddLineSegment(path_, e.v[0], e.v[1], e.v[0], e.v[1]);
                    break;
                }
                case Element::Curve: {
                    if (!path_) break;
                    // A curve ends the open line path: its placeholder is stretched to the curve's
                    // start, or a joining line is added, and the line path is stored before a
                    // bezier path begins. Directly after "m 0 0" the placeholder stays
                    // zero-length, StorePath drops it, and no line path remains.
                    if (path_->kind == PATH_LINE) {
                        SSegment* last = Last(path_);
                        if (last && last->x0 == last->x1 && last->y0 == last->y1) {
                            last->x1 = e.v[0];
                            last->y1 = e.v[1];
                        } else if (last && (last->x1 != e.v[0] || last->y1 != e.v[1])) {
                            AddLineSegment(path_, last->x1, last->y1, e.v[0], e.v[1]);
                        }
                        StorePath();
                        NewPathOfKind(PATH_BEZIER);
                    }
                    // A curve is kept as three chained segments: start to first control, first
                    // control to second, and second control to end. Consecutive curves share one
                    // bezier path.
                    AddLineSegment(path_, e.v[0], e.v[1], e.v[2], e.v[3]);
                    AddLineSegment(path_, e.v[2], e.v[3], e.v[4], e.v[5]);
                    AddLineSegment(path_, e.v[4], e.v[5], e.v[6], e.v[7]);
                    break;
                }
            }
        }
        pending_.clear();
    }
};

// prev carries the last byte from one call to the next, so a CR that ends one chunk and an LF that
// starts the next are still found.
bool HasCrLf(std::string_view data, char& prev) {
    for (char c : data) {
        if (prev == '\r' && c == '\n') return true;
        prev = c;
    }
    return false;
}

}  // namespace

int ImportData(std::string_view data, SImportResult* out, size_t chunkSize) {
    if (!out) return IMPORT_ERR_OPEN;
    // Data that starts with "%PDF" is refused before any reading, and the output budget follows
    // the data size.
    if (data.rfind("%PDF", 0) == 0) return IMPORT_ERR_PDF_BASED;
    char prev = 0;
    Reader r(HasCrLf(data, prev), vl::budget::OutputBudgetFor(data.size()));
    // A zero chunk size would never advance, so it is raised to 1. Reading stops at the first
    // chunk after a text passes the budget, and Finish still hands over what came before.
    chunkSize = std::max<size_t>(chunkSize, 1);
    for (size_t i = 0; i < data.size() && !r.CutShort(); i += chunkSize)
        r.Feed(data.substr(i, std::min(chunkSize, data.size() - i)));
    r.Finish(out);
    return r.CutShort() ? IMPORT_CUT_SHORT : IMPORT_OK;
}

int ImportFile(const std::string& path, SImportResult* out, size_t chunkSize) {
    if (!out) return IMPORT_ERR_OPEN;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return IMPORT_ERR_OPEN;
    chunkSize = std::max<size_t>(chunkSize, 1);
    std::vector<char> buf(chunkSize);
    // First pass: the line ends in use; a file with CR LF keeps its CR in every line.
    bool crlf = false, first = true, pdf = false, failed = false;
    char prev = 0;
    // The first pass stops at the first CR LF pair, at end of file, or when the first chunk starts
    // with "%PDF"; the file is then rewound for the real read.
    while (!crlf) {
        const size_t n = std::fread(buf.data(), 1, buf.size(), f);
        if (first && std::string_view(buf.data(), n).rfind("%PDF", 0) == 0) pdf = true;
        first = false;
        if (n == 0 || pdf) break;
        crlf = HasCrLf(std::string_view(buf.data(), n), prev);
    }
    failed = std::ferror(f) != 0 || std::fseek(f, 0, SEEK_SET) != 0;
    if (pdf || failed) {
        std::fclose(f);
        return pdf ? IMPORT_ERR_PDF_BASED : IMPORT_ERR_OPEN;
    }
    std::error_code sizeError;
    // When the size cannot be read, the budget is the one for an empty input.
    const std::uintmax_t bytes = std::filesystem::file_size(path, sizeError);
    Reader r(crlf, vl::budget::OutputBudgetFor(sizeError ? 0 : static_cast<size_t>(bytes)));
    while (!r.CutShort()) {
        const size_t n = std::fread(buf.data(), 1, buf.size(), f);
        if (n > 0) r.Feed(std::string_view(buf.data(), n));
        // A short read means end of file or an error; ferror below tells them apart.
        if (n < buf.size()) break;
    }
    failed = std::ferror(f) != 0;
    std::fclose(f);
    // A read error returns before Finish, so out is left untouched and the reader's destructor
    // frees what it built.
    if (failed) return IMPORT_ERR_OPEN;
    r.Finish(out);
    return r.CutShort() ? IMPORT_CUT_SHORT : IMPORT_OK;
}

}  // namespace postscript

#include "MText.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "TextDecode.h"
#include "platform/Strings.h"
#include "platform/WorkMeter.h"

namespace cadimport {
namespace {

constexpr size_t npos = std::string_view::npos;

// The first position at or after q whose character passes a test. The last answer is kept, so
// that asks at positions that never go back read each character of s once at most, and nothing
// is kept per character.
class FirstFrom {
public:
    FirstFrom(std::string_view s, bool (*test)(std::string_view, size_t)) : s_(s), test_(test) {}
    // The position, or npos when there is none; q is at most s.size().
    size_t operator()(size_t q) {
        if (q < from_ || q > at_) {
            size_t p = q;
            while (p < s_.size() && !test_(s_, p)) ++p;
            read_ += p - q;
            from_ = q;
            at_ = p;
        }
        return at_ < s_.size() ? at_ : npos;
    }
    size_t Read() const { return read_; }

private:
    std::string_view s_;
    bool (*test_)(std::string_view, size_t);
    size_t from_ = 1, at_ = 0;  // no position in [from_, at_) passes; at_ does, or is s.size()
    size_t read_ = 0;
};

bool IsSeparator(char c) {
    return c == '#' || c == '\\';
}
bool IsSemicolon(std::string_view s, size_t p) {
    return s[p] == ';';
}
// A stacked code's separator that a second argument can follow.
bool IsOpenSeparator(std::string_view s, size_t p) {
    return IsSeparator(s[p]) && p + 1 < s.size() && s[p + 1] != '\n';
}

// One scan's state. Each of its lookups is asked at positions that never go back, so a scan reads
// each character a few times at most and keeps nothing per character. (A walk back over the
// separators from each "\S" whose argument finds no ';' read the rest of the text each time.)
struct Scan {
    std::string_view s;
    FirstFrom semi{s, IsSemicolon};        // the ';' ending a first argument
    FirstFrom secondSemi{s, IsSemicolon};  // the ';' ending a stacked code's second argument
    FirstFrom openSeparator{s, IsOpenSeparator};
    explicit Scan(std::string_view text) : s(text) {}
    size_t Read() const { return semi.Read() + secondSemi.Read() + openSeparator.Read(); }
    // The end (one past the ';') of "<c><not ;>*;" starting at i, or npos.
    size_t Argument(size_t i) {
        if (i >= s.size() || s[i] == '\n') return npos;
        const size_t e = semi(i + 1);
        return e == npos ? npos : e + 1;
    }
    // Pattern 3 after the "\S" at i. The first argument is greedy: it reaches the last separator
    // that lets the rest match.
    size_t Stacked(size_t i) {
        if (i >= s.size() || s[i] == '\n') return npos;
        const size_t j1 = i + 1;
        if (j1 >= s.size()) return npos;
        // The separator comes before the first ';' from j1, and without that ';' no second
        // argument can end either.
        const size_t e1 = semi(j1);
        if (e1 == npos || e1 == j1) return npos;
        // A separator right before that ';' makes it the second argument's first character, and
        // the next ';' ends the code.
        if (IsSeparator(s[e1 - 1])) {
            const size_t e2 = secondSemi(e1 + 1);
            if (e2 != npos) return e2 + 1;
        }
        // Any separator before that, not followed by a line feed, ends the code at e1: the
        // greedy argument reaches the last one, but only whether there is one matters.
        const size_t x = openSeparator(j1);
        return x != npos && x + 1 < e1 ? e1 + 1 : npos;
    }
    // The end of a match of pattern n at position i, or npos.
    size_t MatchAt(size_t i, int n) {
        auto at = [&](std::string_view lit) { return s.substr(i, lit.size()) == lit; };
        switch (n) {
            case 1:
                return at("\\pi") ? Argument(i + 3) : npos;
            case 2:
                return at("\\pt") ? Argument(i + 3) : npos;
            case 3:
                return at("\\S") ? Stacked(i + 2) : npos;
            case 4:
                if (s[i] == '\\' && i + 1 < s.size() && std::string_view("fFCHTQWA").find(s[i + 1]) != npos)
                    return Argument(i + 2);
                return npos;
            case 5:
                if (s[i] == '\\' && i + 1 < s.size() && std::string_view("LOlo").find(s[i + 1]) != npos)
                    return i + 2;
                return npos;
            case 6:
                return at("\\~") ? i + 2 : npos;
            case 7:
                return at("\\r\\n") ? i + 4 : npos;
            case 8:
                return (s[i] == '{' || s[i] == '}') ? i + 1 : npos;
            default:
                return npos;
        }
    }
};

// The distinct texts one pattern matched, all of them pieces of s, kept reversed in a compressed
// trie: each node's label is a stretch of s read backwards, so that a walk back from a character
// of s meets every text that ends there. The edges are found through one open-addressed table
// keyed by (node, first character of the label), at most half full.
class ReversedTexts {
public:
    explicit ReversedTexts(std::string_view s) : s_(s) {}

    // Adds the text s[a, b) (not empty) unless it is there already; returns its rank, the order
    // in which the texts were first added.
    size_t Add(size_t a, size_t b) {
        size_t node = 0;
        for (size_t p = b; p > a;) {  // s[a, p) is still to be read, backwards
            const uint64_t key = Key(node, s_[p - 1]);
            const size_t slot = Slot(key);
            if (edges_[slot].key == kFree) {
                // The rest of the text is a new leaf.
                nodes_.push_back({p - 1, p - a, npos});
                node = nodes_.size() - 1;
                AddEdge(slot, key, node);
                break;
            }
            const size_t child = edges_[slot].child;
            const Node label = nodes_[child];
            const size_t most = std::min(label.length, p - a);
            size_t k = 1;
            while (k < most && s_[label.from - k] == s_[p - 1 - k]) ++k;
            if (k < label.length) {
                // The text leaves the label (or ends) after k characters: a node goes between.
                nodes_.push_back({label.from, k, npos});
                node = nodes_.size() - 1;
                edges_[slot].child = node;
                nodes_[child].from -= k;
                nodes_[child].length -= k;
                const uint64_t rest = Key(node, s_[label.from - k]);
                AddEdge(Slot(rest), rest, child);
            } else {
                node = child;
            }
            p -= k;
        }
        if (nodes_[node].rank == npos) {
            nodes_[node].rank = lengths_.size();
            lengths_.push_back(b - a);
        }
        return nodes_[node].rank;
    }
    // Calls found(start, rank) for each text that ends with s[e], the shortest first.
    template <class Found>
    void EndingAt(size_t e, Found found) const {
        size_t node = 0;
        for (size_t p = e + 1; p > 0;) {  // s[0, p) is still to be read, backwards
            const Edge& edge = edges_[Slot(Key(node, s_[p - 1]))];
            if (edge.key == kFree) return;
            node = edge.child;
            const Node& label = nodes_[node];
            if (label.length > p) return;
            for (size_t k = 1; k < label.length; ++k)
                if (s_[label.from - k] != s_[p - 1 - k]) return;
            p -= label.length;
            if (label.rank != npos) found(p, label.rank);
        }
    }
    size_t Count() const { return lengths_.size(); }
    size_t Length(size_t rank) const { return lengths_[rank]; }

private:
    struct Node {
        size_t from;  // the label: s[from], s[from - 1]... (length characters)
        size_t length;
        size_t rank;  // of the text that ends here, or npos
    };
    struct Edge {
        uint64_t key;
        size_t child;
    };
    static constexpr uint64_t kFree = 0;
    static uint64_t Key(size_t node, char c) {
        return (uint64_t{node} << 8 | static_cast<unsigned char>(c)) + 1;
    }
    // The slot holding the edge of key, or the free slot where it would go.
    size_t Slot(uint64_t key) const {
        const size_t mask = edges_.size() - 1;
        size_t slot = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
        while (edges_[slot].key != kFree && edges_[slot].key != key) slot = (slot + 1) & mask;
        return slot;
    }
    // Puts the edge in its free slot, found before; the table grows first when it is half full.
    void AddEdge(size_t slot, uint64_t key, size_t child) {
        if (2 * (++edgeCount_) > edges_.size()) {
            std::vector<Edge> old(2 * edges_.size(), Edge{kFree, 0});
            old.swap(edges_);
            --shift_;
            for (const Edge& edge : old)
                if (edge.key != kFree) edges_[Slot(edge.key)] = edge;
            slot = Slot(key);
        }
        edges_[slot] = {key, child};
    }

    std::string_view s_;
    std::vector<Node> nodes_{{0, 0, npos}};  // the root first
    std::vector<size_t> lengths_;            // per rank
    std::vector<Edge> edges_ = std::vector<Edge>(16, Edge{kFree, 0});
    int shift_ = 60;  // 64 less the bits of a slot's index
    size_t edgeCount_ = 0;
};

// How many of the positions 0..k-1 are marked, with marks added one at a time.
class MarkCounter {
public:
    explicit MarkCounter(size_t n) : tree_(n + 1, 0) {}
    void Mark(size_t k) {
        for (++k; k < tree_.size(); k += k & (~k + 1)) ++tree_[k];
    }
    size_t Before(size_t k) const {
        size_t count = 0;
        for (; k > 0; k -= k & (~k + 1)) count += tree_[k];
        return count;
    }

private:
    std::vector<size_t> tree_;
};

// s less the distinct texts among matches (pieces of s that end with a ';' and hold at most
// three), removed one after another in the order of their first match, each at every occurrence
// in s that is still whole, left to right and without overlapping the previous one it removed,
// as a pass of its own over what the earlier ones left would remove it. An occurrence that would
// only form where a removal joins the characters around it is not one of s: it stays. Codes with
// an argument may all differ, and a pass per distinct text would take the length of s times
// their number; this takes the length of s (times its logarithm, to tell whether an occurrence
// is still whole).
std::string RemoveWholeOccurrences(std::string_view s, const std::vector<std::string_view>& matches) {
    ReversedTexts texts(s);
    for (std::string_view m : matches) texts.Add(m.data() - s.data(), m.data() - s.data() + m.size());

    // Every occurrence of every text, found by walking back from each character. A text ends
    // with a ';' and holds at most three, so a walk reads at most three ';' of s (and one
    // character more): each character is read by the walks from the next three ';' at most, and
    // each character read finds at most one occurrence.
    struct Occurrence {
        size_t start;
        size_t rank;
    };
    std::vector<Occurrence> found;
    for (size_t e = 0; e < s.size(); ++e)
        texts.EndingAt(e, [&](size_t start, size_t rank) { found.push_back({start, rank}); });
    // Grouped by rank, each group by start (occurrences of one text are found in the order of
    // their ends).
    std::vector<size_t> first(texts.Count() + 1, 0);
    for (const Occurrence& o : found) ++first[o.rank + 1];
    for (size_t r = 0; r < texts.Count(); ++r) first[r + 1] += first[r];
    std::vector<size_t> starts(found.size());
    {
        std::vector<size_t> next(first.begin(), first.end() - 1);
        for (const Occurrence& o : found) starts[next[o.rank]++] = o.start;
    }
    // An occurrence with a character already removed (by an earlier text, or by the previous
    // occurrence of its own) is not whole any more.
    std::vector<bool> removed(s.size(), false);
    MarkCounter marks(s.size());
    for (size_t r = 0; r < texts.Count(); ++r) {
        const size_t length = texts.Length(r);
        for (size_t k = first[r]; k < first[r + 1]; ++k) {
            const size_t a = starts[k];
            if (marks.Before(a + length) != marks.Before(a)) continue;
            for (size_t p = a; p < a + length; ++p) {
                removed[p] = true;
                marks.Mark(p);
            }
        }
    }
    std::string w;
    w.reserve(s.size() - marks.Before(s.size()));
    for (size_t p = 0; p < s.size(); ++p)
        if (!removed[p]) w += s[p];
    return w;
}

}  // namespace

std::vector<std::string_view> MTextCodeMatches(std::string_view s, int pattern) {
    std::vector<std::string_view> matches;
    Scan scan(s);
    for (size_t i = 0; i < s.size();) {
        size_t end = scan.MatchAt(i, pattern);
        if (end == std::string_view::npos) {
            ++i;
            continue;
        }
        matches.push_back(s.substr(i, end - i));
        i = end;
    }
    vl::work::Charge(s.size() + scan.Read());
    return matches;
}

std::string RemoveMTextCodes(std::string_view s, int pattern) {
    const std::vector<std::string_view> matches = MTextCodeMatches(s, pattern);
    if (matches.empty()) return std::string(s);
    // The codes with an argument may all differ.
    if (pattern <= 4) return RemoveWholeOccurrences(s, matches);
    // Fixed codes of at most four characters, at most four distinct ones: each is removed
    // wherever it occurs by a pass of its own over the string.
    std::string w(s);
    std::vector<std::string_view> seen;
    for (std::string_view m : matches) {
        bool dup = false;
        for (std::string_view x : seen)
            if (x == m) dup = true;
        if (dup) continue;
        seen.push_back(m);
        w = vl::ReplaceAll(std::move(w), m, "");
    }
    return w;
}

CleanedMText CleanMText(std::string_view s) {
    CleanedMText out;
    std::string w = DecodeTextCodes(s);
    // A font code "{\fName|b0|i0|...;" names the text's font.
    size_t b = w.find("{\\f");
    if (b != std::string::npos) {
        size_t e = w.find_first_of("|;}", b + 3);
        if (e == std::string::npos) e = w.size();
        out.font = w.substr(b + 3, e - (b + 3));
    }
    for (int p = 1; p <= 8; ++p) {
        // A non-breaking space is a space in the plain text.
        if (p == 6)
            w = vl::ReplaceAll(std::move(w), "\\~", " ");
        else
            w = RemoveMTextCodes(w, p);
    }
    w = vl::ReplaceAll(std::move(w), "\\P", "\n");
    out.text = std::move(w);
    return out;
}

}  // namespace cadimport

// Style declarations and the style sheets of <style> elements: rules of selectors (compound
// selectors of a name, classes, an id and attributes, joined by descendant and child
// combinators), looked up by an element's id, classes and name. Internal to the reader.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace markup::detail {

using Decls = std::vector<std::pair<std::string, std::string>>;

// "name: value; ..." into out, names in lower case, values trimmed and without "!important".
// Returns the number of declarations read.
size_t ParseDeclarations(std::string_view s, Decls& out);

// The properties the drawing uses; declarations of others are not kept from style sheets.
bool IsDrawingProperty(std::string_view name);

// An element of the markup as selectors walk it: its local name, its attributes by local name and
// the element it stands in (null for the root).
class StyleElement {
public:
    virtual std::string_view ElementName() const = 0;
    virtual const std::string* Attr(std::string_view name) const = 0;
    virtual const StyleElement* ParentElement() const = 0;

protected:
    ~StyleElement() = default;
};

// An element as rules see it. classes: its class names, sorted, each once; element: the element
// itself, for attribute selectors and for its ancestors (none: only its name, id and classes
// count, and rules with combinators or attributes do not match).
struct ElementKey {
    std::string_view name;
    const std::string* id = nullptr;
    std::vector<std::string_view> classes;
    const StyleElement* element = nullptr;
};

// Splits a class attribute into ElementKey::classes; returns the number of names read (the
// work it took).
size_t SplitClasses(std::string_view attribute, std::vector<std::string_view>& out);

class StyleSheet {
public:
    // Adds the rules of one sheet's text; comments and at-rules are skipped. At most kMaxRules
    // rules are kept over all sheets; the rules of one block share its declarations. A selector
    // is a chain of compound selectors (a name or *, classes, an id and attribute selectors: [a],
    // [a=v], [a~=v], [a|=v], [a^=v], [a$=v], [a*=v]) joined by descendant (blank) and child (>)
    // combinators; a selector with anything else (pseudo-classes, sibling combinators) is left out.
    void Parse(const std::string& text);
    bool Empty() const { return rules_.empty(); }

    // The declarations of the rules that match, weakest first (by specificity, then order).
    // tried counts the rules tried on the element and the ancestors visited (the work it took).
    std::vector<const Decls*> Match(const ElementKey& e, size_t& tried) const;

    static constexpr size_t kMaxRules = 10000;
    // Ancestors one rule may visit on one element before it counts as not matching.
    static constexpr size_t kMaxSteps = 4096;

private:
    struct AttrTest {
        std::string name;
        char op = 0;  // 0: present; '=', '~', '|', '^', '$', '*'
        std::string value;
    };
    struct Compound {
        std::string tag;  // empty: any
        std::vector<std::string> classes;
        std::string id;
        std::vector<AttrTest> attrs;
    };
    struct Rule {
        std::vector<Compound> parts;  // the subject's last
        std::string combinators;      // between parts: ' ' descendant, '>' child
        int specificity = 0;
        size_t order = 0;
        size_t block = 0;  // index into blocks_
    };
    static bool ParseSelector(std::string_view s, Rule& r);
    static bool ParseCompound(std::string_view s, size_t& i, Compound& c, int& specificity);
    static bool MatchesSubject(const Compound& c, const ElementKey& e);
    static bool MatchesElement(const Compound& c, const StyleElement& e, size_t& steps);
    static bool MatchesAttrs(const Compound& c, const StyleElement* e);
    // Whether parts [0, k) match along the ancestors of e, which matched part k.
    static bool MatchesBefore(const Rule& r, size_t k, const StyleElement& e, size_t& steps);
    void Index();

    std::vector<Decls> blocks_;
    std::vector<Rule> rules_;
    std::unordered_map<std::string, std::vector<size_t>> byId_, byClass_, byTag_;
    std::vector<size_t> anyTag_;
};

}  // namespace markup::detail

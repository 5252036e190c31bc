// Style declarations and the style sheets of <style> elements: rules of simple selectors (a
// name, classes and an id), looked up by an element's id, classes and name. Internal to the
// reader.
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

// An element as rules see it. classes: its class names, sorted, each once.
struct ElementKey {
    std::string_view name;
    const std::string* id = nullptr;
    std::vector<std::string_view> classes;
};

// Splits a class attribute into ElementKey::classes; returns the number of names read (the
// work it took).
size_t SplitClasses(std::string_view attribute, std::vector<std::string_view>& out);

class StyleSheet {
public:
    // Adds the rules of one sheet's text; comments and at-rules are skipped. At most kMaxRules
    // rules are kept over all sheets; the rules of one block share its declarations.
    void Parse(const std::string& text);
    bool Empty() const { return rules_.empty(); }

    // The declarations of the rules that match, weakest first (by specificity, then order).
    // tried counts the rules tried on the element (the work it took).
    std::vector<const Decls*> Match(const ElementKey& e, size_t& tried) const;

    static constexpr size_t kMaxRules = 10000;

private:
    struct Rule {
        std::string tag;  // empty: any
        std::vector<std::string> classes;
        std::string id;
        int specificity = 0;
        size_t order = 0;
        size_t block = 0;  // index into blocks_
    };
    static bool ParseSelector(std::string_view s, Rule& r);
    static bool Matches(const Rule& r, const ElementKey& e);
    void Index();

    std::vector<Decls> blocks_;
    std::vector<Rule> rules_;
    std::unordered_map<std::string, std::vector<size_t>> byId_, byClass_, byTag_;
    std::vector<size_t> anyTag_;
};

}  // namespace markup::detail

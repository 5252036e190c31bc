// SVG drawings made for the reader's tests and fuzz seeds: one plain drawing that uses every
// feature the reader knows, and small files that ask the reader for much work from few bytes
// (each one a fault that once hung the import or exhausted its memory).
#pragma once

#include <cstddef>
#include <string>

namespace svgfix {

// A drawing whose user unit is one millimetre (200 x 200 mm), holding body.
std::string Mm(const std::string& body, const std::string& rootAttributes = "");

// Every feature in one drawing: styles and classes, uses and symbols, switch, nested svg,
// transforms, the path language and the basic shapes.
std::string Features();

// n uses, each of the one before (the first of a square): every use draws the whole chain.
std::string UseChain(int n);
// levels groups, each holding fan uses of the group before: fan^levels squares from a few
// hundred bytes.
std::string UseFanOut(int levels, int fan);
// One rule block for selectors selectors (".a, .a, ..."), its fill value valueBytes long, and
// elements squares of that class.
std::string SharedRuleBlock(int selectors, size_t valueBytes, int elements);
// rules class rules, each tried on every one of elements squares.
std::string RulesTimesElements(int rules, int elements);
// One square with classes class names (one of them ruled), and rules rules.
std::string ManyClasses(int classes, int rules);
// One path of n tiny arcs (or cubic curves) going back and forth, drawn scale times larger by
// its group.
std::string TinyArcs(int n, double scale);
std::string TinyCurves(int n, double scale);

}  // namespace svgfix

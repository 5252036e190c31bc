/*
 * Builds SVG text for the reader's tests. Mm wraps any body in a 200 by 200 mm root whose viewBox
 * makes one user unit one millimetre, and every generator but Features builds its body by
 * concatenation and passes it through Mm. Features is a fixed document. The other generators take
 * counts that scale the work a reader must do, through chained references, repeated selectors,
 * rule matches or path segments.
 */
#include "SvgFixtures.h"

namespace svgfix {

// rootAttributes is pasted straight after the viewBox, so it must begin with a space.
std::string Mm(const std::string& body, const std::string& rootAttributes) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200mm\" height=\"200mm\" viewBox=\"0 0 200 "
           "200\"" +
           rootAttributes + ">" + body + "</svg>";
}

std::string Features() {
    // The ~ delimiter lets the raw string hold quotes and parentheses. The entity declared in the
    // DOCTYPE is then used inside the style rule.
    return R"~(<?xml version="1.0"?>
<!DOCTYPE svg [ <!ENTITY c "red"> ]>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="10cm" height="5cm" viewBox="0 0 100 50">
<style>.k { stroke: &c; } #p { fill: none } .h { visibility: hidden } rect.q { display: none }</style>
<defs><linearGradient id="lg"><stop offset="0" stop-color="red"/></linearGradient>
<symbol id="sym" viewBox="0 0 1 1"><circle cx="0.5" cy="0.5" r="0.5"/></symbol>
<svg id="inner" width="4" height="4" viewBox="0 0 2 2"><rect width="2" height="2"/></svg>
<g id="part"><path id="p" class="k" d="M10 10 C 20 0 30 20 40 10 S 60 0 70 10 Q 80 20 90 10 T 95 5 A5 3 30 1 0 10 10z"/></g></defs>
<g transform="translate(1,2) rotate(30 50 25) skewX(10) scale(0.5)">
<use xlink:href="#part" x="3"/><use href="#sym" width="8" height="8"/><use href="#inner" width="10" height="10"/>
<rect x="1" y="1" width="20%" height="10" rx="2" ry="-1" fill="url(#lg)"/><rect class="q" width="3" height="3"/>
<circle cx="50" cy="25" r="1em" style="fill:rgb(10%,20%,30%)"/><ellipse cx="1" cy="2" rx="3" ry="4" class="h"/>
<polygon points="1,2 3,4 5,6"/><polyline points="1 2 3 4" fill="none" stroke="blue"/><line x1="0" x2="1in" y1="0" y2="1pc"/>
<switch><g requiredFeatures="x"/><rect systemLanguage="en-GB" width="5" height="5"/><rect systemLanguage="zh" width="6" height="6"/>
<svg x="1" width="10" height="10" viewBox="0 0 1 1"><rect width="1" height="1"/></svg></switch>
<path d="M0 0 H 40 V 20 h -5 v 5 l 1 1 z m 2 2 a 1 1 0 0 1 2 2"/><g opacity="0"><rect width="1" height="1"/></g>
</g></svg>)~";
}

// Element ui refers to u(i-1), so reaching the square from use i passes through i references; n =
// 4 gives 1 + 2 + 3 = 6 in all. An n of 1 or less leaves only the square.
std::string UseChain(int n) {
    std::string s = "<rect id=\"u0\" width=\"1\" height=\"1\"/>";
    for (int i = 1; i < n; ++i)
        s += "<use id=\"u" + std::to_string(i) + "\" href=\"#u" + std::to_string(i - 1) + "\"/>";
    return Mm(s);
}

// Only the last use sits outside defs, so what is drawn is the fan^levels squares under the top
// group; levels 3 and fan 10 give 1000 squares.
std::string UseFanOut(int levels, int fan) {
    std::string s = "<defs><rect id=\"l0\" width=\"1\" height=\"1\"/>";
    for (int i = 1; i <= levels; ++i) {
        s += "<g id=\"l" + std::to_string(i) + "\">";
        for (int k = 0; k < fan; ++k) s += "<use href=\"#l" + std::to_string(i - 1) + "\"/>";
        s += "</g>";
    }
    return Mm(s + "</defs><use href=\"#l" + std::to_string(levels) + "\"/>");
}

// Every selector is the same .a, so each square matches all of them. The long value belongs to the
// color property, while fill stays red. A selectors of 0 leaves an empty selector list.
std::string SharedRuleBlock(int selectors, size_t valueBytes, int elements) {
    std::string s = "<style>";
    for (int i = 0; i < selectors; ++i) s += i ? ",.a" : ".a";
    s += "{fill:red;color:" + std::string(valueBytes, 'x') + "}</style>";
    for (int i = 0; i < elements; ++i) s += "<rect class=\"a\" width=\"1\" height=\"1\"/>";
    return Mm(s);
}

std::string RulesTimesElements(int rules, int elements) {
    std::string s = "<style>";
    // 100000 + i gives each rule its own colour text. Every rule matches every square, so there
    // are rules times elements matches.
    for (int i = 0; i < rules; ++i) s += "rect.c{fill:#" + std::to_string(100000 + i) + "}";
    s += "</style>";
    for (int i = 0; i < elements; ++i) s += "<rect class=\"c\" width=\"1\" height=\"1\"/>";
    return Mm(s);
}

// Rule i needs both ki and k(i+1), which the square carries only while i + 1 < classes. With
// classes 3 and rules 5, only rules 0 and 1 match.
std::string ManyClasses(int classes, int rules) {
    std::string s = "<style>";
    for (int i = 0; i < rules; ++i)
        s += ".k" + std::to_string(i) + ".k" + std::to_string(i + 1) + "{fill:red}";
    s += "</style><rect width=\"1\" height=\"1\" class=\"";
    for (int i = 0; i < classes; ++i) s += "k" + std::to_string(i) + " ";
    return Mm(s + "\"/>");
}

std::string TinyArcs(int n, double scale) {
    std::string d = "M0 0";
    // The end points alternate between +0.0001 and -0.0001 with both arc flags set, so the path
    // swings back and forth around the origin.
    for (int i = 0; i < n; ++i) d += i % 2 ? " a0.001 0.001 0 1 1 -0.0001 0" : " a0.001 0.001 0 1 1 0.0001 0";
    return Mm("<g transform=\"scale(" + std::to_string(scale) + ")\"><path d=\"" + d + "\"/></g>");
}

std::string TinyCurves(int n, double scale) {
    std::string d = "M0 0";
    for (int i = 0; i < n; ++i)
        d += i % 2 ? " c0.002 0.003 -0.002 0.003 -0.0001 0" : " c0.002 0.003 -0.002 0.003 0.0001 0";
    return Mm("<g transform=\"scale(" + std::to_string(scale) + ")\"><path d=\"" + d + "\"/></g>");
}

}  // namespace svgfix

// MTEXT strings as plain text: the formatting codes are removed by eight scanners, applied in
// this order, each removing every match and every other occurrence of a matched text (the
// distinct texts one after another in the order of their first match, each at every occurrence,
// left to right, that the earlier ones left whole; a code with an argument that would only form
// where the removal of another joins the characters around it stays):
//   1. \pi<c><not ;>*;            paragraph indents
//   2. \pt<c><not ;>*;            tab stops
//   3. \S<c><not ;>*[#\]<c><not ;>*;   stacked text written with # or a backslash
//   4. \[fFCHTQWA]<c><not ;>*;    font, colour, height, tracking, oblique, width, alignment
//   5. \L \O \l \o                underline and overline switches
//   6. \~                         non-breaking spaces (each becomes a space)
//   7. \r\n                       the four characters backslash r backslash n
//   8. { }                        braces
// <c> is one character other than a line feed; <not ;>* the longest run without ';' that
// still lets the rest match. Then every "\P" becomes a line feed. The "\U+XXXX" escapes and the
// special codes ("%%d"...) are decoded first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cadimport {

struct CleanedMText {
    std::string text;
    std::string font;  // from a leading "{\f" font code; empty without one
};

// s is UTF-8 with "\U+XXXX" escapes still in it.
CleanedMText CleanMText(std::string_view s);

// The matches of pattern n (1..8) in s, left to right, each search going on after the previous
// match: pieces of s.
std::vector<std::string_view> MTextCodeMatches(std::string_view s, int pattern);

// One scanner, for tests: the input with the matches of pattern n (1..8) removed (CleanMText turns
// the matches of pattern 6 into spaces instead).
std::string RemoveMTextCodes(std::string_view s, int pattern);

}  // namespace cadimport

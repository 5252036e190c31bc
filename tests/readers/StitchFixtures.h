// Tajima stitch files (.dst) made for the tests and fuzz seeds: a header and one record per
// needle move, long moves split into records of at most 121 steps (0.1 mm each, y up).
#pragma once

#include <string>
#include <vector>

namespace stitchfix {

struct Step {
    enum Kind { Stitch, Jump, ColourChange } kind = Stitch;
    int dx = 0, dy = 0;  // steps of 0.1 mm, y up
};

// The 3-byte record of one move of at most 121 steps per axis; end: the end record.
std::string Record(Step::Kind kind, int dx, int dy);
std::string EndRecord();
// A whole file: the 512-byte header (label, counts and extents), the records of the steps
// (moves longer than a record are split into several of the same kind; a long stitch into
// several stitches), and the end record unless withEnd is false.
std::string File(const std::vector<Step>& steps, bool withEnd = true, const std::string& label = "TEST");

}  // namespace stitchfix

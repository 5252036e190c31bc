// Makes a text drawing safe for dxflib's reader, which trusts the file: count groups that size
// its arrays are taken at their word and lines longer than its line buffer split a group in two.
#pragma once

#include <string>
#include <string_view>

namespace cadplus {

// dxflib reads lines into a buffer of this many bytes (the terminating zero included).
constexpr size_t kLibraryLineBuffer = 1024;

// The drawing as the library should see it: one group code per line written as the integer the
// library would read from it, every line cut to fit the buffer with its line end, and every count
// group that sizes one of the library's arrays (LWPOLYLINE 90, SPLINE 72/73/74, LEADER 76,
// LTYPE 73) set to the number of its items in the record, once, ahead of the first item (a
// record without its count group gets one there, so its items are not lost).
std::string PrepareForLibrary(std::string_view data);

// True for the binary form of the format (which this reader does not take).
bool IsBinaryDxf(std::string_view data);

}  // namespace cadplus

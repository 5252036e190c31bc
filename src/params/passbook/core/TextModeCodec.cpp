/*
 * Converts between data bytes and their text-mode stored form, one pass per call and no state kept
 * between calls.
 */
#include "TextModeCodec.h"

namespace passbook {

std::vector<uint8_t> EncodeTextMode(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    out.reserve(data.size() + data.size() / 16);
    for (uint8_t b : data) {
        if (b == 0x0A) out.push_back(0x0D);
        out.push_back(b);
    }
    return out;
}

std::vector<uint8_t> DecodeTextMode(const std::vector<uint8_t>& stored) {
    std::vector<uint8_t> out;
    out.reserve(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        // A 0x0D that ends the buffer has no partner, so it is kept as a data byte.
        if (stored[i] == 0x0D && i + 1 < stored.size() && stored[i + 1] == 0x0A) continue;
        out.push_back(stored[i]);
    }
    return out;
}

}  // namespace passbook

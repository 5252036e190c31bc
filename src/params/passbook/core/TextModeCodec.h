// The newline translation of the C library's text-mode streams, which the parameter library files
// have always passed through: it is part of their byte format. Writing stores every data byte 0x0A
// as 0x0D 0x0A; reading takes every pair 0x0D 0x0A as one 0x0A. Every other byte, a lone 0x0D
// and 0x1A included, stands for itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace passbook {

std::vector<uint8_t> EncodeTextMode(const std::vector<uint8_t>& data);
std::vector<uint8_t> DecodeTextMode(const std::vector<uint8_t>& stored);

}  // namespace passbook

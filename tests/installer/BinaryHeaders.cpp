/*
 * Writes integers into byte strings in either byte order and builds ELF and PE header prefixes.
 * Every field that is not set explicitly is left zero.
 */
#include "BinaryHeaders.h"

namespace installertest {

// Pads with zero bytes up to offset + bytes and drops bits above bytes*8. For example, v = 0x1234
// with bytes = 2 writes 0x34 then 0x12.
void PutLe(std::string& s, size_t offset, uint64_t v, int bytes) {
    if (s.size() < offset + bytes) s.resize(offset + bytes, '\0');
    for (int i = 0; i < bytes; ++i) s[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

namespace {
// The big-endian counterpart: 0x1234 with bytes = 2 writes 0x12 then 0x34.
void PutBe(std::string& s, size_t offset, uint64_t v, int bytes) {
    if (s.size() < offset + bytes) s.resize(offset + bytes, '\0');
    for (int i = 0; i < bytes; ++i) s[offset + i] = static_cast<char>((v >> (8 * (bytes - 1 - i))) & 0xFF);
}
}  // namespace

std::string ElfHeader(bool is64, uint16_t machine, bool bigEndian) {
    std::string h(is64 ? 64 : 52, '\0');
    h.replace(0, 4,
              "\x7F"
              "ELF");
    h[4] = is64 ? 2 : 1;       // class
    h[5] = bigEndian ? 2 : 1;  // data
    h[6] = 1;                  // version
    // Picks the byte order once, so every field below follows e_ident[5].
    auto put = [&](size_t at, uint64_t v, int n) { bigEndian ? PutBe(h, at, v, n) : PutLe(h, at, v, n); };
    put(16, 3, 2);                     // e_type: shared object
    put(18, machine, 2);               // e_machine
    put(20, 1, 4);                     // e_version
    // e_ehsize sits at 52 or 40 and records the header length, 64 or 52.
    put(is64 ? 52 : 40, h.size(), 2);  // e_ehsize
    return h;
}

std::string PeHeader(bool is64, uint16_t peMachine, const std::string& stubEnd) {
    std::string h(64, '\0');
    h[0] = 'M';
    h[1] = 'Z';
    // The usual stub: a few instructions, then its message.
    h += std::string("\x0E\x1F\xBA\x0E\x00\xB4\x09\xCD\x21\xB8\x01\x4C\xCD\x21", 14);
    h += "This program cannot be run in DOS mode." + stubEnd;
    while (h.size() % 16) h += '\0';
    const size_t e = h.size();
    PutLe(h, 0x3C, e, 4);  // e_lfanew
    h += std::string("PE\0\0", 4);
    PutLe(h, e + 4, peMachine, 2);              // Machine
    PutLe(h, e + 6, 1, 2);                      // NumberOfSections
    PutLe(h, e + 20, is64 ? 240 : 224, 2);      // SizeOfOptionalHeader
    PutLe(h, e + 22, 0x22, 2);                  // Characteristics
    PutLe(h, e + 24, is64 ? 0x20B : 0x10B, 2);  // optional-header magic
    // Extends the string to the end of the optional header, so its zeroed body follows the magic
    // at e + 24.
    h.resize(e + 24 + (is64 ? 240 : 224), '\0');
    return h;
}

}  // namespace installertest

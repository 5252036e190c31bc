// Makes the first bytes of programs and libraries for the installer's tests: an ELF header, or a
// DOS header, DOS stub and PE headers. Only the fields the installer reads carry meaning.
#pragma once

#include <cstdint>
#include <string>

namespace installertest {

// An ELF header (64 or 52 bytes) of a shared object.
std::string ElfHeader(bool is64, uint16_t machine, bool bigEndian = false);

// A DOS header whose e_lfanew points past a stub ending in stubEnd ("\r\r\n$" for the usual
// message), then "PE\0\0", the COFF header and a 64- or 32-bit optional header.
std::string PeHeader(bool is64, uint16_t peMachine, const std::string& stubEnd = "\r\r\n$");

// Writes v little-endian at offset, growing s when needed.
void PutLe(std::string& s, size_t offset, uint64_t v, int bytes);

}  // namespace installertest

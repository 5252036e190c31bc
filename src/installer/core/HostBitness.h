// What a program or library was built for: its class (32- or 64-bit) and processor, read from the
// header of an ELF file or a PE file. Used to pick the add-in that matches a host program and to
// refuse a library built for another processor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace installer {

enum class EBinaryFormat { Unknown, Elf, Pe };

// ELF machine numbers; a PE file's machine is given in the same numbering.
constexpr uint16_t kMachineI386 = 3;
constexpr uint16_t kMachineArm = 40;
constexpr uint16_t kMachineX86_64 = 62;
constexpr uint16_t kMachineAArch64 = 183;

struct SBinaryKind {
    EBinaryFormat format = EBinaryFormat::Unknown;
    bool is64 = false;
    uint16_t machine = 0;  // 0: a processor this numbering does not name

    bool Known() const { return format != EBinaryFormat::Unknown; }
    // Both read and built for the same class and a named, equal processor.
    bool Matches(const SBinaryKind& other) const {
        return Known() && other.Known() && is64 == other.is64 && machine != 0 && machine == other.machine;
    }
    bool operator==(const SBinaryKind&) const = default;
};

// Reads the file in binary, every read checked against the file's size. An ELF file answers by
// its class (byte 4) and e_machine in its own byte order; a PE file ("MZ", e_lfanew at 0x3C,
// "PE\0\0") by the optional-header magic at e_lfanew + 24 (0x20B 64-bit, 0x10B 32-bit) and the
// COFF machine at e_lfanew + 4. Anything else, or a file that cannot be read, is Unknown.
SBinaryKind HostBitness(const std::string& file);
// The same for the first bytes of a file, already read.
SBinaryKind HostBitnessOfBytes(std::string_view bytes);

}  // namespace installer

/*
 * Tells what kind of binary a file or byte buffer holds by reading only its headers. ELF input
 * gives its class, byte order and e_machine. PE input gives its optional-header magic and COFF
 * machine, mapped onto the ELF machine constants so both formats compare on one scale. HostBitness
 * reads through a read-only descriptor and HostBitnessOfBytes through a memory view; both feed the
 * same templated Read, which picks the format from the first bytes. Any short read or unrecognized
 * magic, class or byte order yields a default-constructed SBinaryKind.
 */
#include "HostBitness.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace installer {
namespace {

class ReadOnlyFile {
public:
    // size_ stays 0 unless the open and fstat succeed on a regular file, so every ReadAt on a
    // directory or unopenable path fails.
    explicit ReadOnlyFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        struct stat st {};
        if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode))
            size_ = static_cast<uint64_t>(st.st_size);
    }
    ~ReadOnlyFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Exactly n bytes at offset, or false.
    bool ReadAt(uint64_t offset, void* out, size_t n) const {
        // offset is checked against size_ first so that size_ - offset cannot wrap. For example,
        // size 100, offset 90 and n 20 fail because 20 > 10.
        if (fd_ < 0 || offset > size_ || n > size_ - offset) return false;
        auto* p = static_cast<unsigned char*>(out);
        size_t got = 0;
        while (got < n) {
            ssize_t r = ::pread(fd_, p + got, n - got, static_cast<off_t>(offset + got));
            // Interrupted reads are retried; a zero return, meaning the file ended early, fails
            // the whole read.
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return false;
            got += static_cast<size_t>(r);
        }
        return true;
    }

private:
    int fd_;
    uint64_t size_ = 0;
};

// The same reading over bytes already in memory.
class MemoryBytes {
public:
    explicit MemoryBytes(std::string_view bytes) : bytes_(bytes) {}
    bool ReadAt(uint64_t offset, void* out, size_t n) const {
        if (offset > bytes_.size() || n > bytes_.size() - offset) return false;
        std::memcpy(out, bytes_.data() + offset, n);
        return true;
    }

private:
    std::string_view bytes_;
};

uint16_t Le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint16_t Be16(const unsigned char* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
uint32_t Le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

template <typename Source>
SBinaryKind ReadElf(const Source& f) {
    unsigned char h[20];  // e_ident (16), e_type (2), e_machine (2)
    if (!f.ReadAt(0, h, sizeof h)) return {};
    const unsigned char cls = h[4], data = h[5];
    // Only ELF classes 1 (32-bit) and 2 (64-bit) and data encodings 1 (little-endian) and 2
    // (big-endian) are accepted.
    if ((cls != 1 && cls != 2) || (data != 1 && data != 2)) return {};
    // e_machine is read in the file's own byte order, which h[5] gives.
    return {EBinaryFormat::Elf, cls == 2, data == 1 ? Le16(h + 18) : Be16(h + 18)};
}

uint16_t ElfMachineOfPe(uint16_t machine) {
    switch (machine) {
        case 0x014C:
            return kMachineI386;
        case 0x8664:
            return kMachineX86_64;
        case 0xAA64:
            return kMachineAArch64;
        case 0x01C0:
        case 0x01C4:
            return kMachineArm;
        default:
            // Machines outside the mapping give 0 rather than failing the whole read.
            return 0;
    }
}

template <typename Source>
SBinaryKind ReadPe(const Source& f) {
    unsigned char lfanew[4];
    if (!f.ReadAt(0x3C, lfanew, sizeof lfanew)) return {};
    const uint32_t e = Le32(lfanew);
    // The offset is read as unsigned, so values above 0x7FFFFFFF are refused instead of being used
    // as a huge offset.
    if (e > 0x7FFFFFFFu) return {};  // a negative e_lfanew
    unsigned char h[26];             // "PE\0\0", COFF header (20), optional-header magic (2)
    if (!f.ReadAt(e, h, sizeof h) || std::memcmp(h, "PE\0\0", 4) != 0) return {};
    // The magic sits 24 bytes in: 4 for the signature plus the 20-byte COFF header. The machine
    // field is at offset 4, right after the signature.
    const uint16_t magic = Le16(h + 24);
    // 0x20B (PE32+) counts as 64-bit and 0x10B (PE32) as 32-bit; any other magic is rejected.
    if (magic != 0x20B && magic != 0x10B) return {};
    return {EBinaryFormat::Pe, magic == 0x20B, ElfMachineOfPe(Le16(h + 4))};
}

template <typename Source>
SBinaryKind Read(const Source& f) {
    unsigned char magic[4];
    if (!f.ReadAt(0, magic, sizeof magic)) return {};
    if (std::memcmp(magic,
                    "\x7F"
                    "ELF",
                    4) == 0)
        return ReadElf(f);
    if (magic[0] == 'M' && magic[1] == 'Z') return ReadPe(f);
    return {};
}

}  // namespace

SBinaryKind HostBitness(const std::string& file) {
    // The temporary file object closes its descriptor when this statement ends, after Read has
    // returned.
    return Read(ReadOnlyFile(file));
}

SBinaryKind HostBitnessOfBytes(std::string_view bytes) {
    return Read(MemoryBytes(bytes));
}

}  // namespace installer

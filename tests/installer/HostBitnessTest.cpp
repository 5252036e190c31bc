#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "BinaryHeaders.h"
#include "installer/core/HostBitness.h"
#include "support/TestSupport.h"

using namespace installer;
using installertest::ElfHeader;
using installertest::PeHeader;
using installertest::PutLe;

namespace {

struct SHeaderCase {
    const char* name;
    std::string bytes;
    SBinaryKind expected;
    size_t needed;  // bytes a prefix needs before the answer is known
};

constexpr size_t kLfanew = 0x80;  // where PeHeader puts the PE headers for the usual stub

std::vector<SHeaderCase> Cases() {
    const std::string pe64 = PeHeader(true, 0x8664);
    EXPECT_EQ(pe64.compare(pe64.find("mode.") + 5, 3, "\r\r\n"), 0);
    EXPECT_EQ(pe64[0x3C], static_cast<char>(kLfanew));
    return {
        {"elf64 x86-64", ElfHeader(true, kMachineX86_64), {EBinaryFormat::Elf, true, kMachineX86_64}, 20},
        {"elf32 i386", ElfHeader(false, kMachineI386), {EBinaryFormat::Elf, false, kMachineI386}, 20},
        {"elf64 aarch64", ElfHeader(true, kMachineAArch64), {EBinaryFormat::Elf, true, kMachineAArch64}, 20},
        {"elf32 big-endian arm",
         ElfHeader(false, kMachineArm, true),
         {EBinaryFormat::Elf, false, kMachineArm},
         20},
        {"pe32+ stub ending in CR CR LF", pe64, {EBinaryFormat::Pe, true, kMachineX86_64}, kLfanew + 26},
        {"pe32", PeHeader(false, 0x14C), {EBinaryFormat::Pe, false, kMachineI386}, kLfanew + 26},
        {"pe32+ arm64", PeHeader(true, 0xAA64), {EBinaryFormat::Pe, true, kMachineAArch64}, kLfanew + 26},
    };
}

SBinaryKind KindOf(const vltest::TempDir& dir, const std::string& bytes) {
    const std::string path = dir / "probe.bin";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return {EBinaryFormat::Elf, true, 0xFFFF};  // fails every comparison
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return HostBitness(path);
}

}  // namespace

TEST(HostBitness, ReadsClassAndMachineOfElfAndPeHeaders) {
    vltest::TempDir dir;
    for (const auto& c : Cases()) EXPECT_EQ(KindOf(dir, c.bytes), c.expected) << c.name;
}

TEST(HostBitness, TruncatedOrOddHeadersAreUnknown) {
    vltest::TempDir dir;
    std::string beyond = PeHeader(true, 0x8664);
    PutLe(beyond, 0x3C, beyond.size() + 100, 4);
    std::string negative = PeHeader(true, 0x8664);
    PutLe(negative, 0x3C, 0xFFFFFF00u, 4);
    std::string nearEnd = PeHeader(true, 0x8664);
    PutLe(nearEnd, 0x3C, nearEnd.size() - 25, 4);  // the magic would end one byte past the file
    std::string noPeSignature = PeHeader(true, 0x8664);
    noPeSignature[kLfanew + 1] = 'X';
    std::string romMagic = PeHeader(true, 0x8664);
    PutLe(romMagic, kLfanew + 24, 0x107, 2);
    std::string elfClass3 = ElfHeader(true, kMachineX86_64);
    elfClass3[4] = 3;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"e_lfanew beyond the file", beyond},
        {"e_lfanew negative", negative},
        {"magic past the end", nearEnd},
        {"no PE signature", noPeSignature},
        {"other optional-header magic", romMagic},
        {"ELF class 3", elfClass3},
        {"text", "#!/bin/sh\necho hello\n"},
    };
    for (const auto& c : cases) EXPECT_FALSE(KindOf(dir, c.bytes).Known()) << c.name;
    EXPECT_FALSE(HostBitness(dir / "missing.exe").Known());
    EXPECT_FALSE(HostBitness(dir.path()).Known());  // a folder
}

// The text-mode reading of old folded the stub's CR LF and found the magic one byte early; read
// in binary, a CR CR LF stub and a stub without carriage returns give the same answer.
TEST(HostBitness, StubLineEndsDoNotShiftTheMagic) {
    vltest::TempDir dir;
    for (const char* end : {"\r\r\n$", "\r\n$", "\n$", "$"})
        EXPECT_EQ(KindOf(dir, PeHeader(true, 0x8664, end)),
                  (SBinaryKind{EBinaryFormat::Pe, true, kMachineX86_64}))
            << end;
}

// Every prefix answers Unknown until the fields are all there, then the full answer; every
// changed byte gives some answer without reading outside the bytes (ASan watches: each variant is
// a heap copy of exactly its size). The file and the in-memory reading agree.
TEST(HostBitness, EveryPrefixAndChangedByte) {
    vltest::TempDir dir;
    auto KindOf = [](const vltest::TempDir&, const std::string& bytes) {
        auto exact = std::make_unique<char[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), exact.get());
        return HostBitnessOfBytes(std::string_view(exact.get(), bytes.size()));
    };
    for (const auto& c : Cases()) {
        for (size_t n : {size_t{0}, c.needed - 1, c.needed, c.bytes.size() - 1})
            EXPECT_EQ(::KindOf(dir, c.bytes.substr(0, n)), KindOf(dir, c.bytes.substr(0, n))) << c.name << n;
        for (size_t n = 0; n < c.bytes.size(); ++n) {
            const SBinaryKind got = KindOf(dir, c.bytes.substr(0, n));
            if (n < c.needed)
                EXPECT_FALSE(got.Known()) << c.name << " prefix " << n;
            else
                EXPECT_EQ(got, c.expected) << c.name << " prefix " << n;
        }
        for (size_t i = 0; i < c.bytes.size(); ++i) {
            for (unsigned char x : {0x01, 0x80, 0xFF}) {
                std::string changed = c.bytes;
                changed[i] = static_cast<char>(changed[i] ^ x);
                const SBinaryKind got = KindOf(dir, changed);
                if (i >= c.needed) {
                    EXPECT_EQ(got, c.expected) << c.name << " byte " << i;  // never read
                } else if (!got.Known()) {
                    EXPECT_EQ(got, SBinaryKind{}) << c.name << " byte " << i;
                }
            }
        }
    }
}

TEST(HostBitness, MatchesNeedTheSameClassAndANamedMachine) {
    const SBinaryKind elf64{EBinaryFormat::Elf, true, kMachineX86_64};
    const SBinaryKind pe64{EBinaryFormat::Pe, true, kMachineX86_64};
    EXPECT_TRUE(elf64.Matches(pe64));
    EXPECT_FALSE(elf64.Matches({EBinaryFormat::Elf, false, kMachineX86_64}));
    EXPECT_FALSE(elf64.Matches({EBinaryFormat::Elf, true, kMachineAArch64}));
    EXPECT_FALSE(elf64.Matches({}));
    const SBinaryKind unnamed{EBinaryFormat::Pe, true, 0};
    EXPECT_FALSE(unnamed.Matches(unnamed));
}

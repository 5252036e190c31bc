// The library files: newline codec, golden bytes, hand-built files of older versions, damaged
// files, and the store's backups and merges.
#include <gtest/gtest.h>

#include <cmath>

#include "PassBookTestUtil.h"
#include "params/passbook/core/LibraryFiles.h"
#include "params/passbook/core/LibraryStore.h"
#include "params/passbook/core/TextModeCodec.h"
#include "platform/Files.h"
#include "support/TestSupport.h"

using namespace passbook;
using pbtest::Bytes;

namespace {

using ByteVec = std::vector<uint8_t>;

SParamLibrary DefaultLibrary() {
    SParamLibrary lib;
    lib.BuildDefaultTubes();
    return lib;
}

Bytes DefaultTubeSection() {
    Bytes b;
    b.i32(3);
    b.i32(0).i32(5).i32(40).i32(0).i32(60).i32(0).i32(80).i32(0).i32(100).i32(0).i32(130).i32(0);
    b.i32(1).i32(2).i32(30).i32(0).i32(50).i32(0);
    b.i32(2).i32(2).i32(30).i32(0).i32(50).i32(0);
    return b;
}

Bytes Names(const std::string& a, const std::string& b, const std::string& c) {
    return Bytes().str(a).str(b).str(c);
}

Bytes KeyBytes(double thickness, int tubeType, int tubePower, int craft, const std::string& name) {
    return Bytes().f64(thickness).i32(tubeType).i32(tubePower).i32(craft).add(Names(name, "", "en"));
}

// One material "Wood" with craft 0 (thicknesses 5.0 then 2.0, stored unsorted) and craft 2.
Bytes MaterialSection(bool withTubes) {
    // The material section is a count, then per material three names, a craft count, and per craft
    // its number, a thickness count and the thicknesses; here material 1 of 1 has crafts 0 and 2.
    Bytes b;
    b.i32(1).add(Names("木板", "木板t", "Wood"));
    b.i32(2);
    // Craft 0 lists 5.0 before 2.0, so a reader that keeps file order would fail the sorted
    // expectations in ExpectFixtureContent.
    b.i32(0).i32(2).f64(5.0);
    // Only version 4 stores a tube type and power after each thickness; the version-3 fixture
    // leaves these eight bytes out, so its thicknesses read back with -1 for both.
    if (withTubes) b.i32(0).i32(80);
    b.f64(2.0);
    if (withTubes) b.i32(-1).i32(-1);
    // Craft 2 with a thickness count of 0, which must read back as an empty thickness list.
    b.i32(2).i32(0);
    return b;
}

// Two cut records whose stored powers differ in meaning by version: 2 reads as 80 W from a
// version-3 file, the third entry of tube 0's 40, 60, 80 list, but stays 2 in version 4. 130 reads
// back as 130 in both versions.
Bytes CutSection() {
    Bytes b;
    b.i32(2);
    // After the key come powerMax, powerMin, speed, frequency, blow and jointLen, then the three
    // remark strings, in the order ExpectFixtureContent checks them.
    b.add(KeyBytes(5.0, 0, 2, 0, "木板")).f64(60.0).f64(40.0).f64(15.0).i32(20000).i32(1).f64(0.5);
    b.add(Names("备注", "", "note"));
    b.add(KeyBytes(2.0, 0, 130, 0, "木板")).f64(30.0).f64(20.0).f64(25.0).i32(18000).i32(0).f64(0.0);
    b.add(Names("", "", ""));
    return b;
}

// One sweep record: power, frequency, speed, dpiIndex, blow, inclineLen and sweepType follow the
// key, then the remarks.
Bytes SweepSection() {
    Bytes b;
    b.i32(1);
    b.add(KeyBytes(1.0, 2, 50, 2, "木板")).f64(15.0).i32(19000).f64(300.0).i32(12).i32(0).f64(-0.5).i32(1);
    b.add(Names("", "", "r"));
    return b;
}

// Raw bytes before text-mode encoding: magic "HVPL", the version, then the tube, material, cut and
// sweep sections in that order.
Bytes LibraryV3() {
    return Bytes()
        .raw("HVPL")
        .i32(3)
        .add(DefaultTubeSection())
        .add(MaterialSection(false))
        .add(CutSection())
        .add(SweepSection());
}

// Identical to LibraryV3 except for the version and the tube fields stored with each thickness.
Bytes LibraryV4() {
    return Bytes()
        .raw("HVPL")
        .i32(4)
        .add(DefaultTubeSection())
        .add(MaterialSection(true))
        .add(CutSection())
        .add(SweepSection());
}

// Checks every value of the material, cut and sweep fixtures. tubesInThickness picks the version-4
// expectations. It is also used after failed reads, to prove that a library filled from LibraryV4
// was left unchanged.
void ExpectFixtureContent(const SParamLibrary& lib, bool tubesInThickness) {
    ASSERT_EQ(lib.materials.size(), 1u);
    const SLibMaterial& m = *lib.materials[0];
    EXPECT_EQ(m.names[0], "木板");
    EXPECT_EQ(m.names[1], "木板t");
    EXPECT_EQ(m.names[2], "Wood");
    ASSERT_EQ(m.crafts.size(), 2u);
    EXPECT_EQ(m.crafts[0]->craft, 0);
    ASSERT_EQ(m.crafts[0]->thicknesses.size(), 2u);
    const SLibThickness& first = *m.crafts[0]->thicknesses[0];  // sorted on reading
    const SLibThickness& second = *m.crafts[0]->thicknesses[1];
    EXPECT_EQ(first.thickness, 2.0);
    // The 2.0 thickness stores -1 and -1 in version 4 as well, so both versions expect -1 for it.
    EXPECT_EQ(first.tubeType, -1);
    EXPECT_EQ(first.tubePower, -1);
    EXPECT_EQ(second.thickness, 5.0);
    // Version 3 has no per-thickness tube fields, so the reader leaves -1 there.
    EXPECT_EQ(second.tubeType, tubesInThickness ? 0 : -1);
    EXPECT_EQ(second.tubePower, tubesInThickness ? 80 : -1);
    EXPECT_EQ(m.crafts[1]->craft, 2);
    EXPECT_TRUE(m.crafts[1]->thicknesses.empty());

    ASSERT_EQ(lib.cutRecords.size(), 2u);
    const SLibCutRecord& c = *lib.cutRecords[0];
    EXPECT_EQ(c.key.thickness, 5.0);
    EXPECT_EQ(c.key.tubeType, 0);
    // Versions before 4 store the power's position in its tube type, version 4 its watts.
    EXPECT_EQ(c.key.tubePower, tubesInThickness ? 2 : 80)
        << "a stored power of 2 (the third power of tube 0)";
    EXPECT_EQ(c.key.craft, 0);
    EXPECT_EQ(c.key.names[0], "木板");
    EXPECT_EQ(c.key.names[2], "en");
    EXPECT_EQ(c.powerMax, 60.0);
    EXPECT_EQ(c.powerMin, 40.0);
    EXPECT_EQ(c.speed, 15.0);
    EXPECT_EQ(c.frequency, 20000);
    EXPECT_EQ(c.blow, 1);
    EXPECT_EQ(c.jointLen, 0.5);
    EXPECT_EQ(c.remark[0], "备注");
    EXPECT_EQ(c.remark[2], "note");
    EXPECT_EQ(lib.cutRecords[1]->key.tubePower, 130) << "watts stay watts";
    EXPECT_EQ(lib.cutRecords[1]->blow, 0);

    ASSERT_EQ(lib.sweepRecords.size(), 1u);
    const SLibSweepRecord& s = *lib.sweepRecords[0];
    EXPECT_EQ(s.key.tubeType, 2);
    EXPECT_EQ(s.key.tubePower, 50);
    EXPECT_EQ(s.key.craft, 2);
    EXPECT_EQ(s.power, 15.0);
    EXPECT_EQ(s.frequency, 19000);
    EXPECT_EQ(s.speed, 300.0);
    EXPECT_EQ(s.dpiIndex, 12);
    EXPECT_EQ(s.blow, 0);
    EXPECT_EQ(s.inclineLen, -0.5);
    EXPECT_EQ(s.sweepType, 1);
    EXPECT_EQ(s.remark[2], "r");
}

// A library with content, to see that a failed read leaves it as it was.
SParamLibrary FilledLibrary() {
    SParamLibrary lib = DefaultLibrary();
    // EXPECT rather than ASSERT because gtest's ASSERT macros return void and cannot be used in a
    // function that returns a value. The bytes are parsed without EncodeTextMode.
    EXPECT_EQ(ParseLibraryFile(LibraryV4().b, lib), ELibRead::Ok);
    return lib;
}

}  // namespace

// Each case pairs data with its stored form and is checked in both directions. Every 0A gains one
// 0D in front, so 0D 0A is stored as 0D 0D 0A. A 0D not followed by 0A, and the 1A and 00 bytes,
// are stored unchanged.
TEST(TextModeCodec, NewlineTable) {
    struct Case {
        ByteVec data;
        ByteVec stored;
    };
    const Case cases[] = {
        {{0x0A}, {0x0D, 0x0A}},
        {{0x0D, 0x0A}, {0x0D, 0x0D, 0x0A}},
        {{0x0D, 0x0D, 0x0A}, {0x0D, 0x0D, 0x0D, 0x0A}},
        {{0x41, 0x0D}, {0x41, 0x0D}},  // a trailing 0D stands for itself
        {{0x1A, 0x00, 0x1A}, {0x1A, 0x00, 0x1A}},
        {{0x0A, 0x0A}, {0x0D, 0x0A, 0x0D, 0x0A}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeTextMode(c.data), c.stored);
        EXPECT_EQ(DecodeTextMode(c.stored), c.data);
    }
    // The encoder never writes a bare 0A, but decoding one must not drop or alter it.
    EXPECT_EQ(DecodeTextMode({0x0A}), ByteVec{0x0A}) << "a lone 0A read back is itself";
}

TEST(LibraryFile, DefaultTubesOnlyGoldenBytes) {
    // The default library is magic, version 4, the default tube section, then zero materials, cuts
    // and sweeps. None of these bytes is 0A, so the encoded file equals the raw bytes.
    const ByteVec golden = Bytes().raw("HVPL").i32(4).add(DefaultTubeSection()).i32(0).i32(0).i32(0).b;
    EXPECT_EQ(SerializeLibraryFile(DefaultLibrary()), golden);
}

TEST(LibraryFile, ByteTenAndByteTwentySixSurviveTheRoundTrip) {
    SParamLibrary lib = DefaultLibrary();
    // Adds a 10 W power to tube 0. Its integer contains the byte 0A, which the writer has to
    // encode.
    lib.tubes[0]->powers.push_back(std::make_unique<STubePower>(STubePower{10, 1}));
    auto m = std::make_unique<SLibMaterial>();
    auto craft = std::make_unique<SLibCraft>();
    craft->thicknesses.push_back(
        std::make_unique<SLibThickness>(SLibThickness{6.5, 0, 10}));  // 6.5 holds 0x1A
    m->crafts.push_back(std::move(craft));
    lib.materials.push_back(std::move(m));
    const ByteVec stored = SerializeLibraryFile(lib);
    // Watts 10 as a little-endian integer with the inserted 0D before its 0A, followed by
    // removable 1.
    const ByteVec powerTen = {0x0D, 0x0A, 0, 0, 0, 0x01, 0, 0, 0};  // watts 10, removable 1
    EXPECT_NE(std::search(stored.begin(), stored.end(), powerTen.begin(), powerTen.end()), stored.end());

    SParamLibrary back = DefaultLibrary();
    ASSERT_EQ(ParseLibraryFile(stored, back), ELibRead::Ok);
    EXPECT_EQ(back.tubes[0]->powers[0]->watts, 10) << "sorted in front of 40 W";
    // Also checks the thickness record, whose tube power of 10 passes through the same encoding.
    EXPECT_EQ(back.materials[0]->crafts[0]->thicknesses[0]->thickness, 6.5);
    EXPECT_EQ(back.materials[0]->crafts[0]->thicknesses[0]->tubePower, 10);
    // lib still holds 10 W after 130 W while back was sorted on reading, so lib is sorted before
    // the two serialisations are compared.
    lib.SortTubes();  // the reader sorts
    EXPECT_EQ(SerializeLibraryFile(back), SerializeLibraryFile(lib));
}

// Every record is written field by field as it is read: a file as the writer writes it (powers in
// watts, thicknesses sorted) reads and writes back to the same bytes.
TEST(LibraryFile, RecordsAreWrittenAsTheyAreRead) {
    Bytes materials;
    materials.i32(1).add(Names("木板", "木板t", "Wood")).i32(2);
    // The thicknesses are already sorted and carry tube fields, so the reader has nothing to
    // reorder.
    materials.i32(0).i32(2).f64(2.0).i32(-1).i32(-1).f64(5.0).i32(0).i32(80);
    materials.i32(2).i32(0);
    Bytes cuts;
    cuts.i32(1).add(KeyBytes(5.0, 0, 80, 0, "木板")).f64(60.0).f64(40.0).f64(15.0).i32(20000).i32(1).f64(0.5);
    cuts.add(Names("备注", "", "note"));
    // The expected file is text-mode encoded, which shows that SerializeLibraryFile applies that
    // encoding itself.
    const ByteVec file = EncodeTextMode(
        Bytes().raw("HVPL").i32(4).add(DefaultTubeSection()).add(materials).add(cuts).add(SweepSection()).b);
    SParamLibrary lib = DefaultLibrary();
    ASSERT_EQ(ParseLibraryFile(file, lib), ELibRead::Ok);
    EXPECT_EQ(SerializeLibraryFile(lib), file);
}

TEST(LibraryFile, VersionThreeAndFourFixturesReadFieldByField) {
    for (const auto& [name, fixture, tubes] :
         {std::tuple{"v3", LibraryV3(), false}, std::tuple{"v4", LibraryV4(), true}}) {
        SCOPED_TRACE(name);
        SParamLibrary lib = DefaultLibrary();
        // The fixtures are encoded first, the way files on disk are stored. lib.version must take
        // the version read from the file.
        ASSERT_EQ(ParseLibraryFile(EncodeTextMode(fixture.b), lib), ELibRead::Ok);
        EXPECT_EQ(lib.version, tubes ? 4 : 3);
        ExpectFixtureContent(lib, tubes);
    }
}

// Loading and saving never changes a library's values: a version-4 record of 5 W, with a tube of
// more than five powers, stays 5 W however often it is loaded and saved.
TEST(LibraryFile, WattsOfVersionFourStayWattsThroughLoadAndSave) {
    Bytes tubes;
    // One tube, type 0, with seven powers. 5 W is at index 0, where a version-3 reading would also
    // find a position.
    tubes.i32(1).i32(0).i32(7);
    for (int w : {5, 40, 60, 80, 100, 130, 150}) tubes.i32(w).i32(0);
    Bytes cut;
    cut.i32(1).add(KeyBytes(3.0, 0, 5, 0, "木板")).f64(50).f64(10).f64(20).i32(20000).i32(0).f64(0);
    cut.add(Names("", "", ""));
    // A material count of 0, the one cut record, and a sweep count of 0.
    const Bytes file = Bytes().raw("HVPL").i32(4).add(tubes).i32(0).add(cut).i32(0);
    SParamLibrary lib = DefaultLibrary();
    ASSERT_EQ(ParseLibraryFile(EncodeTextMode(file.b), lib), ELibRead::Ok);
    ASSERT_EQ(lib.cutRecords.size(), 1u);
    EXPECT_EQ(lib.cutRecords[0]->key.tubePower, 5);
    std::vector<uint8_t> saved = SerializeLibraryFile(lib);
    // Two further load-and-save rounds must keep both the 5 W value and every byte of the saved
    // file.
    for (int round = 0; round < 2; ++round) {
        SParamLibrary again = DefaultLibrary();
        ASSERT_EQ(ParseLibraryFile(saved, again), ELibRead::Ok);
        EXPECT_EQ(again.cutRecords[0]->key.tubePower, 5) << "round " << round;
        EXPECT_EQ(SerializeLibraryFile(again), saved);
        saved = SerializeLibraryFile(again);
    }
}

TEST(LibraryFile, VersionZeroReadsTypesOnlyAndDropsTheOldList) {
    // Version 0 stores the tube section as a bare list of types, and the tube section is followed
    // by an extra list. Neither adds powers, and the extra list appears nowhere in the library.
    const Bytes v0 = Bytes()
                         .raw("HVPL")
                         .i32(0)
                         .i32(2)
                         .i32(0)
                         .i32(2)  // tube types 0 and 2, no powers
                         .i32(2)
                         .i32(7)
                         .i32(8)
                         .i32(9)
                         .i32(10)  // the dropped list
                         .add(MaterialSection(false))
                         .add(CutSection())
                         .add(SweepSection());
    SParamLibrary lib = DefaultLibrary();
    ASSERT_EQ(ParseLibraryFile(EncodeTextMode(v0.b), lib), ELibRead::Ok);
    EXPECT_EQ(lib.version, 0);
    // The powers come from DefaultLibrary, because the version-0 file carries none.
    EXPECT_EQ(lib.tubes[0]->powers.size(), 5u) << "the default powers stay";
    ExpectFixtureContent(lib, false);
}

TEST(LibraryFile, EveryTruncationFailsAndLeavesTheLibraryAsItWas) {
    // Tries every proper prefix of each encoded fixture, from empty up to one byte short.
    for (const Bytes& fixture : {LibraryV3(), LibraryV4()}) {
        const ByteVec stored = EncodeTextMode(fixture.b);
        for (size_t len = 0; len < stored.size(); ++len) {
            SCOPED_TRACE(len);
            SParamLibrary lib = FilledLibrary();
            // Sets a version no file holds, to prove that a failed read does not write the version
            // either.
            lib.version = 99;
            EXPECT_EQ(ParseLibraryFile(ByteVec(stored.begin(), stored.begin() + static_cast<long>(len)), lib),
                      ELibRead::Failed);
            EXPECT_EQ(lib.version, 99);
            ExpectFixtureContent(lib, true);
        }
    }
}

TEST(LibraryFile, HostileFilesAreRefused) {
    // A valid start through the tube section, to which each case appends a damaged material, cut
    // or sweep part.
    const Bytes head = Bytes().raw("HVPL").i32(4).add(DefaultTubeSection());
    const std::vector<std::pair<const char*, Bytes>> hostile = {
        {"version 5", Bytes().raw("HVPL").i32(5).add(DefaultTubeSection()).i32(0).i32(0).i32(0)},
        {"negative version", Bytes().raw("HVPL").i32(-1)},
        {"wrong magic", Bytes().raw("HVPX").i32(4)},
        {"material count beyond the data", Bytes().add(head).i32(0x7FFFFFFF).i32(0).i32(0)},
        {"negative count", Bytes().add(head).i32(-2).i32(0).i32(0)},
        {"negative string length", Bytes().add(head).i32(1).i32(-5).i32(0).i32(0).i32(0).i32(0).i32(0)},
        {"string over 256 bytes",
         Bytes().add(head).i32(1).str(std::string(300, '\xB0')).str("").str("").i32(0).i32(0).i32(0)},
        {"thickness count beyond the data",
         Bytes().add(head).i32(1).add(Names("a", "", "")).i32(1).i32(0).i32(1000).i32(0).i32(0)},
        {"power count beyond the data", Bytes().raw("HVPL").i32(4).i32(1).i32(0).i32(0x10000000)},
        // Values that are not numbers would reorder or change on every save.
        {"NaN thickness", Bytes()
                              .add(head)
                              .i32(1)
                              .add(Names("a", "", ""))
                              .i32(1)
                              .i32(0)
                              .i32(2)
                              .f64(std::nan(""))
                              .i32(0)
                              .i32(0)
                              .f64(1.0)
                              .i32(0)
                              .i32(0)
                              .i32(0)
                              .i32(0)},
        {"infinite cut speed", Bytes()
                                   .add(head)
                                   .i32(0)
                                   .i32(1)
                                   .add(KeyBytes(5.0, 0, 2, 0, "a"))
                                   .f64(60.0)
                                   .f64(40.0)
                                   .f64(HUGE_VAL)
                                   .i32(20000)
                                   .i32(1)
                                   .f64(0.5)
                                   .add(Names("", "", ""))
                                   .i32(0)},
        {"NaN cut power", Bytes()
                              .add(head)
                              .i32(0)
                              .i32(1)
                              .add(KeyBytes(5.0, 0, 2, 0, "a"))
                              .f64(std::nan(""))
                              .f64(40.0)
                              .f64(15.0)
                              .i32(20000)
                              .i32(1)
                              .f64(0.5)
                              .add(Names("", "", ""))
                              .i32(0)},
        {"infinite record thickness", Bytes()
                                          .add(head)
                                          .i32(0)
                                          .i32(0)
                                          .i32(1)
                                          .add(KeyBytes(-HUGE_VAL, 2, 50, 2, "a"))
                                          .f64(15.0)
                                          .i32(19000)
                                          .f64(300.0)
                                          .i32(12)
                                          .i32(0)
                                          .f64(-0.5)
                                          .i32(1)
                                          .add(Names("", "", ""))},
        {"NaN sweep speed", Bytes()
                                .add(head)
                                .i32(0)
                                .i32(0)
                                .i32(1)
                                .add(KeyBytes(1.0, 2, 50, 2, "a"))
                                .f64(15.0)
                                .i32(19000)
                                .f64(std::nan(""))
                                .i32(12)
                                .i32(0)
                                .f64(-0.5)
                                .i32(1)
                                .add(Names("", "", ""))},
    };
    // Each case must fail on an already filled library and leave its version, its three tubes and
    // all its content as they were.
    for (const auto& [what, bytes] : hostile) {
        SCOPED_TRACE(what);
        SParamLibrary lib = FilledLibrary();
        EXPECT_EQ(ParseLibraryFile(EncodeTextMode(bytes.b), lib), ELibRead::Failed);
        EXPECT_EQ(lib.version, 4);
        EXPECT_EQ(lib.tubes.size(), 3u);
        ExpectFixtureContent(lib, true);
    }
}

TEST(LibraryFile, UnknownTubeTypeEndsTheReadingThere) {
    // Type 2's 50 W power is the second of its 30 and 50, which is why index 1 is checked below.
    const Bytes b = Bytes()
                        .raw("HVPL")
                        .i32(4)
                        .i32(2)
                        .i32(2)
                        .i32(1)
                        .i32(50)
                        .i32(1)  // type 2: 50 W becomes removable
                        .i32(7)
                        .i32(1)
                        .i32(20)
                        .i32(0)  // type 7: no such tube
                        .i32(0)
                        .i32(0)
                        .i32(0);
    SParamLibrary lib = FilledLibrary();
    // Partial, not Failed: changes made to tubes read before type 7 stay, and reading stops there,
    // so the zero counts after it do not empty the library.
    EXPECT_EQ(ParseLibraryFile(b.b, lib), ELibRead::Partial);
    EXPECT_EQ(lib.FindTube(2)->powers[1]->removable, 1);
    EXPECT_EQ(lib.tubes.size(), 3u);
    ExpectFixtureContent(lib, true);  // materials and records of before
}

TEST(LibraryFile, UnicodeNamesWithinTheCodePageLimitRoundTrip) {
    SParamLibrary lib = DefaultLibrary();
    auto m = std::make_unique<SLibMaterial>();
    m->names[0] = std::string();
    // The string-length limit applies to the stored code-page form, so this 384-byte UTF-8 name is
    // still accepted.
    for (int i = 0; i < 128; ++i) m->names[0] += "木";  // 384 bytes of UTF-8, 256 of the code page
    lib.materials.push_back(std::move(m));
    SParamLibrary back = DefaultLibrary();
    ASSERT_EQ(ParseLibraryFile(SerializeLibraryFile(lib), back), ELibRead::Ok);
    EXPECT_EQ(back.materials[0]->names[0], lib.materials[0]->names[0]);
}

// Last choices are a separate "TMPF" file, text-mode encoded like the library. The first integer
// after the magic is 0 in both files here, and the second is the number of choices.
TEST(LastChoiceFile, RoundTripAndDamage) {
    SParamLibrary lib = DefaultLibrary();
    auto c = std::make_unique<SLibLastChoice>();
    c->color = 0xFF000A;  // holds a byte 0x0A
    c->key.thickness = 6.5;
    c->key.names = {"木板", "", "Wood"};
    lib.lastChoices.push_back(std::move(c));
    // The fields not set above must be written as tube type 0, power 80 and craft 2, the values an
    // SLibLastChoice is built with.
    const ByteVec stored = SerializeLastChoices(lib);
    const ByteVec expected = EncodeTextMode(Bytes()
                                                .raw("TMPF")
                                                .i32(0)
                                                .i32(1)
                                                .i32(0xFF000A)
                                                .f64(6.5)
                                                .i32(0)
                                                .i32(80)
                                                .i32(2)
                                                .str("木板")
                                                .str("")
                                                .str("Wood")
                                                .b);
    EXPECT_EQ(stored, expected);

    SParamLibrary back = DefaultLibrary();
    ASSERT_EQ(ParseLastChoices(stored, back), ELibRead::Ok);
    ASSERT_EQ(back.lastChoices.size(), 1u);
    EXPECT_EQ(back.lastChoices[0]->color, 0xFF000Au);
    EXPECT_EQ(back.lastChoices[0]->key.thickness, 6.5);
    EXPECT_EQ(back.lastChoices[0]->key.tubePower, 80);
    EXPECT_EQ(back.lastChoices[0]->key.names[0], "木板");

    // Each prefix is parsed into a library that already holds one choice, which must still be
    // there after the failure.
    for (size_t len = 0; len < stored.size(); ++len) {
        SParamLibrary kept = DefaultLibrary();
        ASSERT_EQ(ParseLastChoices(stored, kept), ELibRead::Ok);
        EXPECT_EQ(ParseLastChoices(ByteVec(stored.begin(), stored.begin() + static_cast<long>(len)), kept),
                  ELibRead::Failed);
        EXPECT_EQ(kept.lastChoices.size(), 1u);
    }
}

TEST(LibraryFile, ExportPathTable) {
    // ".vrpl" in any letter case is kept as it stands. Any other name, including one with a
    // different extension, a folder called .vrpl, or a path ending in a slash, gets ".vrpl"
    // appended.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/Op/Lib.VRPL", "/home/Op/Lib.VRPL"},
        {"/home/Op/mylib", "/home/Op/mylib.vrpl"},
        {"/home/Op/My.Lib", "/home/Op/My.Lib.vrpl"},
        {"Plain.vrpl", "Plain.vrpl"},
        {"/home/Op/a.Vrpl", "/home/Op/a.Vrpl"},
        {"/home/Op/.vrpl/x", "/home/Op/.vrpl/x.vrpl"},
        {"/home/Op/", "/home/Op/.vrpl"},
    };
    for (const auto& [chosen, written] : cases) EXPECT_EQ(ExportLibraryPath(chosen), written) << chosen;
}

// ---- the store in a program folder ----------------------------------------------------------

namespace {

constexpr std::time_t kFixedTime = 1767323045;  // a fixed instant; names use the local time

// Uses a temporary folder as the program folder. MessageBoxRecorder collects the texts of boxes
// the store shows. Put must come before Open, because LoadAtStart reads the files only then.
struct StoreFixture : ::testing::Test {
    vltest::TempDir dir;
    vltest::MessageBoxRecorder boxes;
    std::unique_ptr<CLibraryStore> store;
    void Open() {
        store = std::make_unique<CLibraryStore>(dir.path());
        // A fixed clock makes BackupName return the same name in the store and in the test.
        store->SetClock([] { return kFixedTime; });
        store->LoadAtStart();
    }
    void Put(const std::string& name, const ByteVec& bytes) {
        vl::EnsureFolderTree(vl::FolderOf(dir / name));
        ASSERT_TRUE(vl::WriteFileAtomic(dir / name, bytes));
    }
    // A missing file comes back as empty bytes.
    ByteVec Get(const std::string& name) { return vl::ReadFileBytes(dir / name).value_or(ByteVec{}); }
};

}  // namespace

TEST_F(StoreFixture, EmptyDataFolderGivesTheDefaultTubesAndSavesBothFiles) {
    Open();
    EXPECT_EQ(store->Library().tubes.size(), 3u);
    EXPECT_TRUE(store->Library().materials.empty());
    ASSERT_TRUE(store->SaveLibrary());
    // Saving writes both the library file and the last-choice file, the latter as magic, 0 and a
    // count of 0.
    EXPECT_EQ(Get("Data/vr.vrpl"), SerializeLibraryFile(DefaultLibrary()));
    EXPECT_EQ(Get("Data/vr.tmp"), (Bytes().raw("TMPF").i32(0).i32(0).b));
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(StoreFixture, DamagedLibraryIsBackedUpBeforeItIsWrittenOver) {
    ByteVec damaged = EncodeTextMode(LibraryV4().b);
    // Cuts the last three bytes, so loading fails and the store keeps only the default tubes.
    damaged.resize(damaged.size() - 3);
    Put("Data/vr.vrpl", damaged);
    Open();
    EXPECT_TRUE(store->Library().materials.empty());
    // The damaged file is not overwritten at once; it is copied to Data/Backup on the first save.
    EXPECT_TRUE(store->LibraryNeedsBackup());
    ASSERT_TRUE(store->SaveLibrary());
    ASSERT_EQ(boxes.texts.size(), 1u) << "the operator is told once";
    EXPECT_NE(boxes.texts[0].find("vr.vrpl"), std::string::npos);
    const auto backups = vl::ListFiles(dir / "Data/Backup");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0], store->BackupName("lib"));
    // The backup holds the damaged bytes as they were on disk, not the library the store rewrote.
    EXPECT_EQ(Get("Data/Backup/" + backups[0]), damaged);
    ASSERT_TRUE(store->SaveLibrary());
    EXPECT_EQ(boxes.texts.size(), 1u) << "later saves need no further backup";
}

TEST_F(StoreFixture, BackupNameCarriesTheLocalTime) {
    Open();
    std::time_t t = kFixedTime;
    std::tm tm{};
    localtime_r(&t, &tm);
    char expected[64];
    // The expected name is "lib" plus four-digit year, month, day, hour, minute and second of the
    // local time, with two digits each, then ".bck".
    std::snprintf(expected, sizeof expected, "lib%04d%02d%02d%02d%02d%02d.bck", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    EXPECT_EQ(store->BackupName("lib"), expected);
}

TEST_F(StoreFixture, SetupLibraryIsMergedBackedUpAndDeleted) {
    // A library with only the default tubes is on disk, so the merge must back it up.
    Put("Data/vr.vrpl", SerializeLibraryFile(DefaultLibrary()));
    Put("Setup/setup.vrpl", EncodeTextMode(LibraryV4().b));
    Open();
    // Merging reads the setup file into the loaded library, backs up the old library file, deletes
    // the setup file and saves.
    ASSERT_TRUE(store->MergeSetupLibrary());
    EXPECT_FALSE(vl::FileExists(dir / "Setup/setup.vrpl"));
    ExpectFixtureContent(store->Library(), true);
    EXPECT_EQ(Get("Data/Backup/" + store->BackupName("lib")), SerializeLibraryFile(DefaultLibrary()));
    SParamLibrary saved = DefaultLibrary();
    // Reads the saved file from disk to show the merge was written, not only held in memory.
    ASSERT_EQ(ReadLibraryFile(saved, dir / "Data/vr.vrpl"), ELibRead::Ok);
    ExpectFixtureContent(saved, true);
}

TEST_F(StoreFixture, SetupMergeWithoutALibraryFileMakesNoBackup) {
    // Only the setup file is present; the merge still writes Data/vr.vrpl.
    Put("Setup/setup.vrpl", EncodeTextMode(LibraryV4().b));
    Open();
    ASSERT_TRUE(store->MergeSetupLibrary());
    EXPECT_TRUE(vl::ListFiles(dir / "Data/Backup").empty());
    EXPECT_TRUE(vl::FileExists(dir / "Data/vr.vrpl"));
}

TEST_F(StoreFixture, DamagedSetupLibraryChangesNothingAndIsKept) {
    Put("Data/vr.vrpl", SerializeLibraryFile(DefaultLibrary()));
    ByteVec damaged = EncodeTextMode(LibraryV4().b);
    // Cut to 40 bytes, so reading the setup file fails early in the tube section.
    damaged.resize(40);
    Put("Setup/setup.vrpl", damaged);
    Open();
    // A failed merge keeps the setup file, creates no Backup folder and leaves the loaded library
    // without materials.
    EXPECT_FALSE(store->MergeSetupLibrary());
    EXPECT_TRUE(vl::FileExists(dir / "Setup/setup.vrpl"));
    EXPECT_FALSE(vl::FolderExists(dir / "Data/Backup")) << "no backup for a merge that did not happen";
    EXPECT_TRUE(store->Library().materials.empty());
    EXPECT_FALSE(store->MergeSetupLibrary());  // and a missing file is no merge either
}

TEST_F(StoreFixture, ExportWritesTheFileNameAsChosen) {
    Open();
    vl::EnsureFolder(dir / "Out");
    // Writes the name as chosen, upper-case extension included, and makes no lower-case copy.
    ASSERT_TRUE(store->ExportLibrary(dir / "Out/Lib.VRPL"));
    EXPECT_EQ(Get("Out/Lib.VRPL"), SerializeLibraryFile(DefaultLibrary()));
    EXPECT_FALSE(vl::FileExists(dir / "Out/lib.vrpl"));
    // The folder Missing does not exist; export fails rather than creating it.
    EXPECT_FALSE(store->ExportLibrary(dir / "Missing/x"));
}

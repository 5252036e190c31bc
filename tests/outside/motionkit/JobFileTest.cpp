// The job-file codec: what the writer streams decodes to the same records, and damaged or
// incomplete files are refused with a reason.
#include <gtest/gtest.h>

#include "outside/motionkit/JobFile.h"
#include "outside/motionkit/MotionKit.h"
#include "platform/Files.h"
#include "support/TestSupport.h"

using namespace mk::job;

namespace {

// Fills i and d from slot 0 in the order given. Slots not named keep what a default Record holds,
// and ExpectSame compares all four of each, so the decoder must reproduce those defaults as well.
Record Rec(uint16_t tag, std::initializer_list<int32_t> ints, std::initializer_list<double> ds) {
    Record r;
    r.tag = tag;
    int k = 0;
    for (int32_t v : ints) r.i[k++] = v;
    k = 0;
    for (double v : ds) r.d[k++] = v;
    return r;
}

// The records the first test's Put calls should produce, in the same order. The PListFreq entry
// spells out a third int of 0, so a two-int Put must leave that slot at 0 for the bytes to match.
std::vector<Record> Sample() {
    return {Rec(kTagRefPointMode, {2}, {}),
            Rec(kTagAbsProcess, {}, {}),
            Rec(kTagPListFreq, {0, 2, 0}, {20000.0}),
            Rec(kTagPListColor, {1, static_cast<int32_t>(0xFF8080u)}, {}),
            Rec(kTagArrayRepeat, {1, 1}, {0.5, -0.25}),
            Rec(kTagMoveTo, {}, {1.5, 2.5}),
            Rec(kTagLineTo, {}, {-3.0, 1e-7})};
}

// ASSERT_EQ on the sizes returns before the loop can index past the shorter vector. Doubles are
// compared exactly, so values such as 1e-7 must come through the codec bit for bit.
void ExpectSame(const std::vector<Record>& a, const std::vector<Record>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(a[k].tag, b[k].tag) << k;
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(a[k].i[j], b[k].i[j]) << k;
            EXPECT_EQ(a[k].d[j], b[k].d[j]) << k;
        }
    }
}

}  // namespace

TEST(JobFile, WriterAndMemoryEncoderProduceTheSameDecodableBytes) {
    vltest::TempDir dir;
    Writer w;
    ASSERT_TRUE(w.Open(dir / "a.hv"));
    EXPECT_TRUE(w.Put(kTagRefPointMode, {2}));
    EXPECT_TRUE(w.Put(kTagAbsProcess));
    EXPECT_TRUE(w.Put(kTagPListFreq, {0, 2}, {20000.0}));
    EXPECT_TRUE(w.Put(kTagPListColor, {1, static_cast<int32_t>(0xFF8080u)}));
    EXPECT_TRUE(w.Put(kTagArrayRepeat, {1, 1}, {0.5, -0.25}));
    EXPECT_TRUE(w.Put(kTagMoveTo, {}, {1.5, 2.5}));
    EXPECT_TRUE(w.Put(kTagLineTo, {}, {-3.0, 1e-7}));
    EXPECT_FALSE(w.Put(kTagEnd, {0, 0}));  // only Finish writes the end record
    // Tag 999 is not a known record. The byte comparison below shows that refused Puts leave
    // nothing in the file.
    EXPECT_FALSE(w.Put(999));
    // Finish appends the end record, and it must succeed before the file is read back, because a
    // file without one does not decode.
    ASSERT_TRUE(w.Finish());

    auto bytes = vl::ReadFileBytes(dir / "a.hv");
    ASSERT_TRUE(bytes);
    // Encode of the same records must give the very bytes the streaming Writer put in the file.
    EXPECT_EQ(*bytes, Encode(Sample()));
    std::vector<Record> out;
    DecodeResult res = DecodeAll(*bytes, &out);
    ASSERT_TRUE(res.ok) << res.error;
    // Seven data records: the end record is not counted, and a bytesUsed equal to the file size
    // places it last.
    EXPECT_EQ(res.count, 7u);
    EXPECT_EQ(res.bytesUsed, bytes->size());
    ExpectSame(out, Sample());
}

TEST(JobFile, DamagedFilesAreRefusedWithAReason) {
    const std::vector<uint8_t> good = Encode(Sample());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<uint8_t> flipped = good;
    flipped[20] ^= 0x01;  // inside a record's payload
    std::vector<uint8_t> badTag = good;
    badTag[8] = 0xEE;  // first record's tag
    std::vector<uint8_t> badLen = good;
    badLen[10] = 9;  // RefPointMode with a payload of 9
    std::vector<uint8_t> badCount = good;
    // The last 12 bytes are the tail the "no end record" case cuts off, so size minus 8 lies
    // inside it. Flipping a bit there must be reported as a count mismatch.
    badCount[good.size() - 8] ^= 0x01;
    std::vector<uint8_t> badMagic = good;
    badMagic[0] = 'X';
    // Empty input fails the same check as a wrong first byte. Cutting at 30 bytes stops partway
    // through a record.
    std::vector<Case> cases = {
        {"flipped bit", flipped, "checksum"},
        {"cut in a record", std::vector<uint8_t>(good.begin(), good.begin() + 30), "cut short"},
        {"no end record", std::vector<uint8_t>(good.begin(), good.end() - 12), "without an end record"},
        {"unknown tag", badTag, "unknown record tag"},
        {"wrong length", badLen, "bad length"},
        {"wrong count", badCount, "count"},
        {"not a job", badMagic, "not a job file"},
        {"empty", {}, "not a job file"},
    };
    for (const Case& c : cases) {
        // A null output vector: validation has to run with nowhere to put the records.
        DecodeResult res = DecodeAll(c.bytes, nullptr);
        EXPECT_FALSE(res.ok) << c.what;
        // Only a key phrase is matched in the error text, so the wording around it may change.
        EXPECT_NE(res.error.find(c.reason), std::string::npos) << c.what << ": " << res.error;
    }
}

TEST(JobFile, DecodingStopsAtTheEndRecord) {
    std::vector<uint8_t> bytes = Encode(Sample());
    size_t size = bytes.size();
    bytes.insert(bytes.end(), {1, 2, 3});  // whatever follows belongs to someone else
    DecodeResult res = DecodeAll(bytes, nullptr);
    ASSERT_TRUE(res.ok) << res.error;
    // bytesUsed counts only up to the end record, so a caller can find where the trailing data
    // starts.
    EXPECT_EQ(res.bytesUsed, size);
}

// The C calls share one open job file. Writing before MK_StrtWFile, or after MK_wSetFileEnd has
// closed it, gives MK_ERR_FILE.
TEST(JobFile, LibraryCallsWriteOneRecordEach) {
    vltest::TempDir dir;
    const std::string path = dir / "b.hv";
    EXPECT_EQ(MK_wMoveTo(1, 1), MK_ERR_FILE);  // no file started
    ASSERT_EQ(MK_StrtWFile(path.c_str()), MK_OK);
    EXPECT_EQ(MK_wSetRefPointMode(1), MK_OK);
    EXPECT_EQ(MK_wPListColor(0, 0x00FF00FFu), MK_OK);
    EXPECT_EQ(MK_wMoveTo(3, 4), MK_OK);
    EXPECT_EQ(MK_wLineTo(5, 6), MK_OK);
    EXPECT_EQ(MK_wSetFileEnd(), MK_OK);
    EXPECT_EQ(MK_wLineTo(7, 8), MK_ERR_FILE);  // the file is closed
    auto bytes = vl::ReadFileBytes(path);
    ASSERT_TRUE(bytes);
    std::vector<Record> out;
    ASSERT_TRUE(DecodeAll(*bytes, &out).ok);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[1].tag, kTagPListColor);
    // The colour travels in a signed int slot, and the cast back to unsigned recovers the value
    // unchanged.
    EXPECT_EQ(static_cast<uint32_t>(out[1].i[1]), 0x00FF00FFu);
    EXPECT_EQ(out[3].tag, kTagLineTo);
    // d[1] holds the y of the LineTo, which is 6.
    EXPECT_EQ(out[3].d[1], 6.0);
    // Opening a path whose folders don't exist fails with MK_ERR_FILE.
    EXPECT_EQ(MK_StrtWFile((dir / "no/such/folder/c.hv").c_str()), MK_ERR_FILE);
}

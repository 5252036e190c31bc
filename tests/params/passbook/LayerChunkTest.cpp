// The layer chunk of project files: golden bytes, hand-built chunks of every version read field
// by field, and short or hostile chunks that must fail without touching the set.
#include <gtest/gtest.h>
#include <unistd.h>

#include "PassBookTestUtil.h"
#include "common/layerchunk/LayerChunk.h"

using namespace vl;
using pbtest::Bytes;

namespace {

// One record of the given version, spelled out field by field; absent items are left out and
// spare words hold junk that must be ignored.
Bytes RecordBytes(int version, COLORREF color) {
    Bytes r;
    r.i32(static_cast<int32_t>(color)).i32(3).i32(0).i32(0);  // COLOR, WORK_TYPE, OUTPUT, BLOW
    if (version >= 5) r.i32(1);                               // image-layer flag
    r.f64(12.5).f64(0.25);                                    // CUT_SPEED (or the one speed), CUT_JOINT_LEN
    if (version <= 2) r.i32(0x7777).i32(-9);                  // two spare words
    r.i32(1).i32(21000).f64(11.0).f64(31.0);                  // cut laser 1
    r.i32(1).i32(22000).f64(12.0).f64(32.0);                  // cut laser 2
    if (version >= 2) r.f64(250.0);                           // SWEEP_SPEED
    r.i32(1);                                                 // SWEEP_TYPE
    if (version <= 5) r.i32(0x5555);                          // spare word
    r.f64(0.75).i32(9);                                       // SWEEP_INCLINE_LEN, SWEEP_DPI
    r.i32(0).i32(23000).f64(13.0).f64(33.0);                  // sweep laser 1
    r.i32(1).i32(24000).f64(14.0).f64(34.0);                  // sweep laser 2
    return r;
}

SLayerParam ExpectedLayer(int version, COLORREF color) {
    SLayerParam p(color);
    p.WORK_TYPE = 3;
    p.OUTPUT = 0;
    p.BLOW = 0;
    p.bImageLayer = version >= 5 ? 1 : 0;
    p.cut.CUT_SPEED = 12.5;
    p.cut.CUT_JOINT_LEN = 0.25;
    p.cut.laser[0] = {1, 31.0, 11.0, 21000};
    p.cut.laser[1] = {1, 32.0, 12.0, 22000};
    p.sweep.SWEEP_SPEED = version >= 2 ? 250.0 : 12.5;
    p.sweep.SWEEP_TYPE = 1;
    p.sweep.SWEEP_INCLINE_LEN = 0.75;
    p.sweep.SWEEP_DPI = 9;
    p.sweep.laser[0] = {0, 33.0, 13.0, 23000};
    p.sweep.laser[1] = {1, 34.0, 14.0, 24000};
    return p;
}

Bytes ChunkBytes(int version, int records) {
    Bytes c;
    c.i32(version);
    if (version >= 4) c.i32(records);
    for (int i = 0; i < records; ++i) c.add(RecordBytes(version, 0x100 + static_cast<COLORREF>(i)));
    return c;
}

struct Chunk {
    std::vector<std::unique_ptr<SLayerParam>> layers;
    EChunkRead result;
    long consumed;
};

Chunk ReadFrom(const std::vector<uint8_t>& bytes) {
    Chunk c;
    FILE* f = pbtest::StreamOf(bytes);
    c.result = ReadLayerChunk(f, c.layers);
    c.consumed = std::ftell(f);
    std::fclose(f);
    return c;
}

}  // namespace

TEST(LayerChunk, EmptySetIsEightGoldenBytes) {
    const std::vector<uint8_t> golden = {0x06, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(SerializeLayerChunk({}), golden);
}

TEST(LayerChunk, VersionSixRecordIsWrittenFieldByField) {
    SLayerParam l = ExpectedLayer(6, 0x0000FF);
    const std::vector<uint8_t> expected = Bytes().i32(6).i32(1).add(RecordBytes(6, 0x0000FF)).b;
    EXPECT_EQ(SerializeLayerChunk({&l}), expected);
    EXPECT_EQ(expected.size(), 8u + 156u);
}

TEST(LayerChunk, DefaultLayerRoundTripsThroughAStream) {
    SLayerParam red(0x0000FF);
    FILE* f = std::tmpfile();
    ASSERT_TRUE(WriteLayerChunk(f, {&red}));
    EXPECT_EQ(std::ftell(f), 164);
    std::rewind(f);
    std::vector<std::unique_ptr<SLayerParam>> out;
    ASSERT_EQ(ReadLayerChunk(f, out), EChunkRead::Ok);
    ASSERT_EQ(out.size(), 1u);
    pbtest::ExpectSameLayer(*out[0], red);
    std::fclose(f);
}

TEST(LayerChunk, EveryVersionReadsFieldByFieldAndStopsAfterTheChunk) {
    struct Case {
        int version;
        int records;  // what the chunk holds
        size_t recordSize;
        size_t headerSize;
    };
    const Case cases[] = {
        {0, 21, 156, 4},
        {1, 21, 156, 4},
        {2, 21, 164, 4},
        {3, 21, 156, 4},
        {4, 2, 156, 8},
        {5, 2, 160, 8},
        {6, 3, 156, 8},
        // A newer program's chunk is read as version 6, so its project still opens.
        {7, 2, 156, 8},
        {0x7FFFFFFF, 1, 156, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Bytes b = ChunkBytes(c.version, c.records);
        ASSERT_EQ(b.size(), c.headerSize + c.records * c.recordSize);
        EXPECT_EQ(LayerChunkBytes(b.b.data(), b.size()), b.size());  // the project file's measure
        b.raw("TAIL");                                               // whatever the project file holds next
        Chunk got = ReadFrom(b.b);
        ASSERT_EQ(got.result, EChunkRead::Ok);
        EXPECT_EQ(static_cast<size_t>(got.consumed), c.headerSize + c.records * c.recordSize);
        ASSERT_EQ(got.layers.size(), static_cast<size_t>(c.records));
        for (int i = 0; i < c.records; ++i) {
            SCOPED_TRACE(i);
            pbtest::ExpectSameLayer(*got.layers[static_cast<size_t>(i)],
                                    ExpectedLayer(c.version, 0x100 + static_cast<COLORREF>(i)));
        }
    }
}

TEST(LayerChunk, VersionFourWithNoRecordsReadsEightBytes) {
    Chunk got = ReadFrom(Bytes().i32(4).i32(0).raw("TAIL").b);
    EXPECT_EQ(got.result, EChunkRead::Ok);
    EXPECT_TRUE(got.layers.empty());
    EXPECT_EQ(got.consumed, 8);
}

TEST(LayerChunk, UnknownVersionsAndImpossibleCountsAreRefused) {
    const std::vector<Bytes> hostile = {
        Bytes().i32(-1).i32(0),                                 // negative
        Bytes().i32(6).i32(-1),                                 // count 0xFFFFFFFF
        Bytes().i32(6).i32(0x7FFFFFFF).add(RecordBytes(6, 1)),  // far more than the stream holds
        Bytes().i32(3).add(RecordBytes(3, 1)),                  // version 3 always holds 21 records
        Bytes(),                                                // nothing at all
        Bytes().i32(6),                                         // no count
    };
    for (size_t i = 0; i < hostile.size(); ++i) {
        SCOPED_TRACE(i);
        Chunk got = ReadFrom(hostile[i].b);
        EXPECT_EQ(got.result, EChunkRead::Damaged);
        EXPECT_TRUE(got.layers.empty());
        EXPECT_EQ(got.consumed, 0) << "the stream goes back to where the chunk began";
    }
}

TEST(LayerChunk, EveryTruncationFailsAndKeepsTheCallersLayers) {
    const Bytes full = ChunkBytes(6, 2);
    for (size_t len = 0; len < full.size(); ++len) {
        SCOPED_TRACE(len);
        std::vector<uint8_t> cut(full.b.begin(), full.b.begin() + static_cast<long>(len));
        std::vector<std::unique_ptr<SLayerParam>> layers;
        layers.push_back(std::make_unique<SLayerParam>(0xABCDEF));
        FILE* f = pbtest::StreamOf(cut);
        EXPECT_EQ(ReadLayerChunk(f, layers), EChunkRead::Damaged);
        EXPECT_EQ(std::ftell(f), 0);
        std::fclose(f);
        ASSERT_EQ(layers.size(), 1u);
        EXPECT_EQ(layers[0]->COLOR, 0xABCDEFu);
    }
}

TEST(LayerChunk, HugeCountOnAPipeFailsAtTheEndOfTheData) {
    // A pipe cannot tell its length: the records are read one by one until the data ends.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const Bytes b = Bytes().i32(6).i32(0x7FFFFFFF).add(RecordBytes(6, 1)).add(RecordBytes(6, 2));
    ASSERT_EQ(write(fds[1], b.b.data(), b.size()), static_cast<ssize_t>(b.size()));
    close(fds[1]);
    FILE* f = fdopen(fds[0], "rb");
    std::vector<std::unique_ptr<SLayerParam>> layers;
    EXPECT_EQ(ReadLayerChunk(f, layers), EChunkRead::Damaged);
    EXPECT_TRUE(layers.empty());
    std::fclose(f);
}

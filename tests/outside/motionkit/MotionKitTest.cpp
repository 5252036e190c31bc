// MotionKit against the simulated controller over loopback TCP and UDP and a pseudo-terminal:
// link, documents, pages, parameters, counters, firmware, retries and faults.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "SimFixture.h"
#include "outside/motionkit/JobFile.h"
#include "outside/motionkit/MotionKit.h"
#include "outside/motionkit/Protocol.h"
#include "platform/ByteIO.h"
#include "platform/Files.h"

namespace {

// A repeatable pattern where byte i is seed + 7i modulo 256, so Bytes(3, 1) is 1, 8, 15. Because 7
// is odd, the pattern repeats only every 256 bytes.
std::vector<uint8_t> Bytes(size_t n, uint8_t seed) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

// Sends data through the library in writes of at most 1024 bytes, then flushes. A failing ASSERT
// returns only from this helper, so the calling test carries on and fails in its later checks.
void Download(const char* name, const std::vector<uint8_t>& data) {
    ASSERT_EQ(MK_StrtDownFile(name), MK_OK);
    for (size_t off = 0; off < data.size(); off += 1024) {
        int n = static_cast<int>(std::min<size_t>(1024, data.size() - off));
        ASSERT_EQ(MK_WritePort(data.data() + off, n), MK_OK);
    }
    ASSERT_EQ(MK_FlushPort(), MK_OK);
}

using vltest::LinkGuard;

}  // namespace

TEST(MkProtocol, FrameCrcIsZlibsCrc32) {
    // Lengths around the 16- and 64-byte steps of the folded CRC, from every offset within a
    // 16-byte line, and whole frames.
    const auto data = Bytes(mk::proto::kMaxPayload + 64, 11);
    // The widest read is 65552 bytes from offset 15, which needs 65567 bytes, so the buffer of
    // kMaxPayload + 64 bytes must be at least that long. The reference is zlib's crc32 with a
    // start value of 0.
    for (size_t n : {0, 1, 15, 16, 17, 63, 64, 65, 79, 80, 127, 128, 129, 1000, 4096, 65535, 65536 + 16})
        for (size_t offset = 0; offset < 16; ++offset)
            EXPECT_EQ(mk::proto::Crc32(data.data() + offset, n),
                      crc32(0, data.data() + offset, static_cast<uInt>(n)))
                << n << " from " << offset;
}

TEST(MkProtocol, StreamReaderSkipsNoiseAndDamagedFrames) {
    using namespace mk::proto;
    // Frame fields are kind, seq, command and payload, as the checks below read them back.
    Frame a{0, 7, kGetStatus, {1, 2, 3}};
    Frame b{1, 8, kGetDocCount, {9}};
    std::vector<uint8_t> fa = EncodeFrame(a), fb = EncodeFrame(b);
    std::vector<uint8_t> damaged = fa;
    damaged[13] ^= 0xFF;
    // A noise byte, then a lone first sync byte followed by junk, then a frame with one byte
    // inverted. The reader must resynchronise past all of this and deliver only fa and fb.
    std::vector<uint8_t> stream = {0x00, kSync0, 0x11};
    stream.insert(stream.end(), damaged.begin(), damaged.end());
    stream.insert(stream.end(), fa.begin(), fa.end());
    stream.insert(stream.end(), fb.begin(), fb.end());
    FrameReader r;
    // Fed one byte at a time, as a slow serial line delivers it.
    std::vector<Frame> got;
    // Next is drained after every byte, because any single byte can complete a frame.
    for (uint8_t c : stream) {
        r.Feed(&c, 1);
        while (auto f = r.Next()) got.push_back(*f);
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].seq, 7);
    EXPECT_EQ(got[0].payload, a.payload);
    EXPECT_EQ(got[1].kind, 1);
    EXPECT_EQ(got[1].command, kGetDocCount);
    // DecodeDatagram checks one whole datagram, and the damaged copy must fail there just as the
    // stream reader dropped it.
    EXPECT_FALSE(DecodeDatagram(damaged.data(), damaged.size()));
    EXPECT_TRUE(DecodeDatagram(fb.data(), fb.size()));
}

namespace {

// Requests straight to a simulated controller, frame by frame, as MotionKit sends them.
struct SimTalk {
    mksim::SimController& sim;
    // Each request takes the next sequence number, starting at 1.
    uint16_t seq = 1;
    // The result of one request; out receives the reply's data after it.
    int Ask(uint16_t command, const std::vector<uint8_t>& payload, std::vector<uint8_t>* out = nullptr) {
        // Reply payloads begin with a 16-bit little-endian result, so bytes 05 00 give 5. A
        // missing reply, or one shorter than two bytes, gives -1.
        auto reply = sim.HandleFrame(mk::proto::Frame{0, seq++, command, payload});
        if (!reply || reply->payload.size() < 2) return -1;
        if (out) out->assign(reply->payload.begin() + 2, reply->payload.end());
        return reply->payload[0] | reply->payload[1] << 8;
    }
    // A streamed download in frames of 1000 bytes; true when every request succeeded.
    bool Stream(const std::string& name, const std::vector<uint8_t>& data) {
        std::vector<uint8_t> b;
        // The start request carries a 16-bit name length and then the name. Each write carries a
        // 32-bit offset and at most 1000 bytes, so 3017 bytes go out as writes at 0, 1000, 2000
        // and 3000, the last one 17 bytes long.
        mk::proto::PutU16(b, static_cast<uint16_t>(name.size()));
        mk::proto::PutBytes(b, name.data(), name.size());
        bool ok = Ask(mk::proto::kStartDownload, b) == MK_OK;
        for (size_t off = 0; ok && off < data.size(); off += 1000) {
            b.clear();
            mk::proto::PutU32(b, static_cast<uint32_t>(off));
            mk::proto::PutBytes(b, data.data() + off, std::min<size_t>(1000, data.size() - off));
            ok = Ask(mk::proto::kWriteAt, b) == MK_OK;
        }
        b.clear();
        mk::proto::PutU32(b, static_cast<uint32_t>(data.size()));
        // The end request carries the total size, and it is not sent once any earlier step has
        // failed.
        return ok && Ask(mk::proto::kEndDownload, b) == MK_OK;
    }
};

std::vector<uint8_t> I32s(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> b;
    // Each value goes through PutI32 in order.
    for (int32_t v : values) mk::proto::PutI32(b, v);
    return b;
}

}  // namespace

// The records both ends share, byte by byte: the status reply, the parameter tables of an upload
// and a download, and the tables in the simulator's state file.
TEST(MkSimulator, StatusAndParameterTablesKeepTheirLayout) {
    vltest::TempDir dir;
    mksim::SimController sim(dir.path());
    SimTalk talk{sim};
    // The position and parameters set here are what the replies below must echo.
    sim.SetPosition(12.5, 7.25);
    sim.SetMachineParam(0x1000, 250.0);  // vendor table
    sim.SetMachineParam(0x1008, 1.5);    // user table
    sim.SetCustomParam(7, -3);
    // Writes each argument in turn with ByteWriter::Write, so a literal's type sets its width:
    // int32_t{0} gives four bytes and 12.5 gives a double.
    auto bytes = [](auto&&... fields) {
        vl::ByteWriter w;
        (w.Write(fields), ...);
        return w.Take();
    };
    std::vector<uint8_t> out;
    ASSERT_EQ(talk.Ask(mk::proto::kGetStatus, {}, &out), MK_OK);
    // The status reply holds three 32-bit zeros, then x and y as doubles, then two more 32-bit
    // zeros.
    EXPECT_EQ(out, bytes(int32_t{0}, int32_t{0}, int32_t{0}, 12.5, 7.25, int32_t{0}, int32_t{0}));
    ASSERT_EQ(talk.Ask(mk::proto::kUploadParams, {mk::proto::kTableVendor}, &out), MK_OK);
    // A table is a count followed by id/double pairs, then a count followed by id/int pairs. The
    // vendor table holds only 0x1000 and no custom values; the user table holds 0x1008 and custom
    // 7.
    EXPECT_EQ(out, bytes(uint32_t{1}, int32_t{0x1000}, 250.0, uint32_t{0}));
    ASSERT_EQ(talk.Ask(mk::proto::kUploadParams, {mk::proto::kTableUser}, &out), MK_OK);
    EXPECT_EQ(out, bytes(uint32_t{1}, int32_t{0x1008}, 1.5, uint32_t{1}, int32_t{7}, int32_t{-3}));

    std::vector<uint8_t> down = {mk::proto::kTableUser};
    const std::vector<uint8_t> table =
        bytes(uint32_t{1}, int32_t{0x1009}, 2.0, uint32_t{1}, int32_t{8}, int32_t{5});
    down.insert(down.end(), table.begin(), table.end());
    // A download is the table byte followed by the same layout an upload returns.
    ASSERT_EQ(talk.Ask(mk::proto::kDownloadParams, down), MK_OK);
    EXPECT_EQ(sim.MachineParams().at(0x1009), 2.0);
    EXPECT_EQ(sim.CustomParams().at(8), 5);
    // Dropping the last byte leaves the final int one byte short.
    down.pop_back();  // a table cut short changes nothing
    // The state file checked below holds exactly the first download's values, so the refused one
    // left no trace.
    ASSERT_EQ(talk.Ask(mk::proto::kDownloadParams, down), MK_ERR_ARGUMENT);

    // The expected controller.bin is built field by field: "MKSS", three 32-bit values, the three
    // machine and two custom parameters as counted pairs, seven doubles, and the length-prefixed
    // version string.
    sim.SaveIfChanged();
    const std::string version = sim.Version();
    vl::ByteWriter state;
    state.WriteBytes("MKSS", 4);
    const std::vector<uint8_t> head =
        bytes(uint32_t{1}, uint32_t{0}, int32_t{0}, uint32_t{3}, int32_t{0x1000}, 250.0, int32_t{0x1008}, 1.5,
              int32_t{0x1009}, 2.0, uint32_t{2}, int32_t{7}, int32_t{-3}, int32_t{8}, int32_t{5});
    state.WriteBytes(head.data(), head.size());
    for (int i = 0; i < 5; ++i) state.WriteF64(0);  // counters
    state.WriteF64(0);                              // origin
    state.WriteF64(0);
    state.WriteU32(static_cast<uint32_t>(version.size()));
    state.WriteString(version);
    // ReadFileBytes gives an optional, so the comparison also fails when the file could not be
    // read.
    EXPECT_EQ(vl::ReadFileBytes(dir / "controller.bin"), state.Bytes());
}

// The simulator keeps a completed streamed document in the pieces its frames came in until
// something reads it: whatever comes next sees each document whole, in its place.
TEST(MkSimulator, StreamedDocumentsAreWholeWhateverComesNext) {
    // b is two whole pages plus 5 bytes, so its third page, index 2, holds just those 5.
    const auto a = Bytes(3017, 1), b = Bytes(2 * MK_PAGE_SIZE + 5, 2);
    using Docs = std::vector<std::pair<std::string, std::vector<uint8_t>>>;
    struct Case {
        const char* what;
        std::function<void(SimTalk&)> then;
        Docs expected;
    };
    // Each case streams a and then b into a fresh controller, runs its step, and lists the
    // documents expected afterwards in index order.
    const Case cases[] = {
        {"nothing", [](SimTalk&) {}, {{"a", a}, {"b", b}}},
        {"the first deleted",
         [](SimTalk& t) { EXPECT_EQ(t.Ask(mk::proto::kDeleteDoc, I32s({1})), MK_OK); },
         {{"b", b}}},
        {"the second deleted",
         [](SimTalk& t) { EXPECT_EQ(t.Ask(mk::proto::kDeleteDoc, I32s({2})), MK_OK); },
         {{"a", a}}},
        {"a page of the second read",
         [&](SimTalk& t) {
             std::vector<uint8_t> page;
             // Page 2 of document 2 is the last one, so the result is MK_LAST_PAGE and the data is
             // its 5 bytes.
             EXPECT_EQ(t.Ask(mk::proto::kGetDocPage, I32s({2, 2}), &page), MK_LAST_PAGE);
             EXPECT_EQ(page, std::vector<uint8_t>(b.end() - 5, b.end()));
         },
         {{"a", a}, {"b", b}}},
        {"the free space asked",
         [&](SimTalk& t) {
             std::vector<uint8_t> kib;
             ASSERT_EQ(t.Ask(mk::proto::kGetFlashSpace, {}, &kib), MK_OK);
             // Free space is the capacity less both documents, 3017 bytes plus b's size, divided
             // down to whole KiB.
             EXPECT_EQ(kib,
                       I32s({static_cast<int32_t>((t.sim.FlashCapacityBytes() - 3017 - b.size()) / 1024)}));
         },
         {{"a", a}, {"b", b}}},
        {"another download abandoned",
         [](SimTalk& t) {
             // The start payload is a 16-bit name length of 1 and then the name "c". The write is
             // offset 0 and ten bytes of 7. No end request follows, so "c" must appear in neither
             // list.
             std::vector<uint8_t> start = {1, 0, 'c'}, write = I32s({0});
             write.insert(write.end(), 10, 7);
             EXPECT_EQ(t.Ask(mk::proto::kStartDownload, start), MK_OK);
             EXPECT_EQ(t.Ask(mk::proto::kWriteAt, write), MK_OK);
             EXPECT_EQ(t.Ask(mk::proto::kGetDocCount, {}), MK_OK);
         },
         {{"a", a}, {"b", b}}},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case keeps one case's saved state out of the next.
        vltest::TempDir state;
        Docs saved;
        {
            // The block ends this controller before a second one is built on the same folder, and
            // that second one's documents must match too.
            mksim::SimController sim(state.path());
            SimTalk t{sim};
            ASSERT_TRUE(t.Stream("a", a)) << c.what;
            ASSERT_TRUE(t.Stream("b", b)) << c.what;
            c.then(t);
            Docs got;
            for (const auto& d : sim.Documents()) got.emplace_back(d.name, d.bytes);
            EXPECT_EQ(got, c.expected) << c.what;
        }
        // And so does the state kept for the next run.
        mksim::SimController again(state.path());
        for (const auto& d : again.Documents()) saved.emplace_back(d.name, d.bytes);
        EXPECT_EQ(saved, c.expected) << c.what;
    }
}

TEST(MotionKit, OpenFailsCleanlyWithoutAController) {
    // A port nobody listens on: bind an ephemeral one and let it go again.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Binding to port 0 lets the system pick a free port. Once the socket closes nothing listens
    // there, so connecting must fail.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    vltest::ProgramFolder folder(std::vector<std::string>{});
    // The library reads its port and link timeout from MotionKit.ini in the program folder, and 50
    // ms keeps the failed open quick.
    vl::ini::WriteInt("Network", "Port", ntohs(addr.sin_port), folder / "MotionKit.ini");
    vl::ini::WriteInt("Link", "TimeoutMs", 50, folder / "MotionKit.ini");
    // An address that parses but gets no answer gives MK_ERR_OPEN; one that does not parse gives
    // MK_ERR_ARGUMENT.
    EXPECT_EQ(MK_Open(1, 0, "127.0.0.1"), MK_ERR_OPEN);
    EXPECT_EQ(MK_Open(1, 0, "not an address"), MK_ERR_ARGUMENT);
    EXPECT_EQ(MK_Open(1, 0, "999.1.1.1"), MK_ERR_ARGUMENT);
    int n = 0;
    // After the failed opens there is no link, so requests give MK_ERR_NOT_OPEN.
    EXPECT_EQ(MK_GetTotalDocNum(&n), MK_ERR_NOT_OPEN);
    // Link type 7 is refused as a bad argument.
    EXPECT_EQ(MK_Open(7, 0, ""), MK_ERR_ARGUMENT);
}

TEST(MotionKit, DocumentsOverLoopbackTcp) {
    vltest::SimFixture f;
    ASSERT_TRUE(f.ok());
    LinkGuard g;
    ASSERT_EQ(MK_Open(1, 0, "127.0.0.1"), MK_OK);
    int n = -1, cur = -1;
    ASSERT_EQ(MK_GetTotalDocNum(&n), MK_OK);
    EXPECT_EQ(n, 0);

    const auto big = Bytes(5000, 3);  // three pages: 2112 + 2112 + 776
    Download("part", big);
    Download("other", Bytes(10, 1));
    // The second "part" is added as a third document instead of replacing the first, so the count
    // is 3 and indices follow download order, starting from 1.
    Download("part", {});  // an empty document is a document too
    ASSERT_EQ(MK_GetTotalDocNum(&n), MK_OK);
    EXPECT_EQ(n, 3);
    char name[MK_NAME_SIZE];
    ASSERT_EQ(MK_GetDocumentName(2, name), MK_OK);
    EXPECT_STREQ(name, "other");
    // Index 4 lies past the three documents.
    EXPECT_EQ(MK_GetDocumentName(4, name), MK_ERR_ARGUMENT);

    // Pages: result 4 marks the last, whose data is valid.
    int pages = 0;
    ASSERT_EQ(MK_GetDocumentPageNum(1, &pages), MK_OK);
    EXPECT_EQ(pages, 3);
    std::vector<uint8_t> back;
    // Pages are numbered from 0 while documents are numbered from 1.
    for (int p = 0; p < pages; ++p) {
        uint8_t buf[MK_PAGE_SIZE];
        int len = 0;
        short r = MK_GetDocumentPageData(1, p, buf, &len);
        EXPECT_EQ(r, p == pages - 1 ? MK_LAST_PAGE : MK_OK);
        back.insert(back.end(), buf, buf + len);
    }
    EXPECT_EQ(back, big);
    uint8_t buf[MK_PAGE_SIZE];
    int len = -1;
    ASSERT_EQ(MK_GetDocumentPageNum(3, &pages), MK_OK);
    EXPECT_EQ(pages, 1);
    // The empty document still has one page, of length 0, and that page is the last.
    EXPECT_EQ(MK_GetDocumentPageData(3, 0, buf, &len), MK_LAST_PAGE);
    EXPECT_EQ(len, 0);

    // Current index and deleting: the lower indices stay, the current one follows.
    ASSERT_EQ(MK_SetCurFileIdx(3), MK_OK);
    ASSERT_EQ(MK_DeleteDocument(1), MK_OK);
    ASSERT_EQ(MK_GetCurFileIdx(&cur), MK_OK);
    // Document 3 moved down to 2 when document 1 was deleted, and the current index moved with it.
    EXPECT_EQ(cur, 2);
    EXPECT_EQ(MK_SetCurFileIdx(9), MK_ERR_ARGUMENT);
    ASSERT_EQ(MK_GetTotalDocNum(&n), MK_OK);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(f.sim.Documents()[0].name, "other");

    int space = 0;
    ASSERT_EQ(MK_GetFlashSpace(&space), MK_OK);
    // Only the 10-byte "other" takes up space, since the remaining "part" is empty; the result is
    // divided down to whole KiB.
    EXPECT_EQ(space, static_cast<int>((f.sim.FlashCapacityBytes() - 10) / 1024));
    char ver[MK_VERSION_SIZE];
    ASSERT_EQ(MK_GetManiboardVer(ver), MK_OK);
    // The simulator's version before any upgrade.
    EXPECT_STREQ(ver, "MKSim 1.0.0");
}

TEST(MotionKit, LostRepliesAreRetriedWithoutStoringABlockTwice) {
    vltest::SimFixture f;
    LinkGuard g;
    ASSERT_EQ(MK_Open(1, 0, "127.0.0.1"), MK_OK);
    ASSERT_EQ(MK_StrtDownFile("r"), MK_OK);
    const auto data = Bytes(3000, 9);
    // The first 1000 bytes go out before the loss is armed, so only a later request loses its
    // reply.
    ASSERT_EQ(MK_WritePort(data.data(), 1000), MK_OK);
    f.sim.LoseNthReply(1);  // the next block arrives, its reply does not
    ASSERT_EQ(MK_WritePort(data.data() + 1000, 2000), MK_OK);
    ASSERT_EQ(MK_FlushPort(), MK_OK);
    auto docs = f.sim.Documents();
    ASSERT_EQ(docs.size(), 1u);
    // The document equals the data exactly, so the block that was sent again after the lost reply
    // was stored only once.
    EXPECT_EQ(docs[0].bytes, data);

    // A request that fails on the controller is reported, not retried into success.
    f.sim.FailNthReply(1);
    int n = 0;
    EXPECT_EQ(MK_GetTotalDocNum(&n), MK_ERR_FAILED);
    // The failure lasts for one request only, and the next one succeeds.
    EXPECT_EQ(MK_GetTotalDocNum(&n), MK_OK);

    // A dropped link times out after the retries and the library says so.
    f.sim.DropLinkAfter(0);
    EXPECT_EQ(MK_GetTotalDocNum(&n), MK_ERR_TIMEOUT);
    f.sim.RestoreLink();
    // After RestoreLink the test opens the link again before asking anything.
    ASSERT_EQ(MK_Open(1, 0, "127.0.0.1"), MK_OK);
    EXPECT_EQ(MK_GetTotalDocNum(&n), MK_OK);
}

TEST(MotionKit, UdpLinkCarriesTheSameRequests) {
    vltest::SimFixture f(false, true);
    LinkGuard g;
    ASSERT_EQ(MK_Open(1, 0, "127.0.0.1"), MK_OK);
    // The 4000 bytes go out as four writes over the datagram link.
    Download("u", Bytes(4000, 2));
    int n = 0;
    ASSERT_EQ(MK_GetTotalDocNum(&n), MK_OK);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(f.sim.Documents()[0].bytes, Bytes(4000, 2));
}

TEST(MotionKit, SerialLinkOverAPseudoTerminal) {
    vltest::SimFixture f(true);
    ASSERT_TRUE(f.ok());
    LinkGuard g;
    ASSERT_EQ(MK_Open(0, 3, ""), MK_OK);  // port 3 is the pseudo-terminal by the setting
    Download("s", Bytes(2500, 4));
    int n = 0;
    ASSERT_EQ(MK_GetTotalDocNum(&n), MK_OK);
    EXPECT_EQ(n, 1);
    // Closing releases the device so that port 0 can probe it.
    MK_Close();
    // Port 0 tries the devices of the setting in turn and takes the one that answers.
    ASSERT_EQ(MK_Open(0, 0, ""), MK_OK);
    ASSERT_EQ(MK_GetTotalDocNum(&n), MK_OK);
    EXPECT_EQ(n, 1);
    MK_Close();
    EXPECT_EQ(MK_Open(0, 5, ""), MK_ERR_OPEN);  // no such device
}

TEST(MotionKit, ParameterDownloadsSendOnlyWhatWasSet) {
    vltest::SimFixture f;
    // Values on the controller before the library reads any table.
    f.sim.SetMachineParam(0x1000, 250.0);  // vendor
    f.sim.SetMachineParam(0x1008, 77.0);   // user
    f.sim.SetCustomParam(26, 100);
    LinkGuard g;
    ASSERT_EQ(MK_Open(1, 0, "127.0.0.1"), MK_OK);
    // Both uploads fill the library's local tables, which MK_GetMachinePara and MK_GetCustomPara
    // then read.
    ASSERT_EQ(MK_UploadVendorPara(), MK_OK);
    ASSERT_EQ(MK_UploadUserPara(), MK_OK);
    double d = 0;
    int i = 0;
    ASSERT_EQ(MK_GetMachinePara(0x1000, &d), MK_OK);
    EXPECT_EQ(d, 250.0);
    ASSERT_EQ(MK_GetCustomPara(26, &i), MK_OK);
    EXPECT_EQ(i, 100);
    // Custom id 4242 was not in any uploaded table.
    EXPECT_EQ(MK_GetCustomPara(4242, &i), MK_ERR_ARGUMENT);

    // Meanwhile the machine changes a setting; a download of our one change keeps it.
    f.sim.SetMachineParam(0x1000, 260.0);
    // Only 0x1506 is set locally. The downloads must send just that, so the controller's own 260
    // for 0x1000 and 77 for 0x1008 survive.
    ASSERT_EQ(MK_SetMachinePara(0x1506, 12.5), MK_OK);
    ASSERT_EQ(MK_DownloadUserPara(), MK_OK);
    ASSERT_EQ(MK_DownloadVendorPara(), MK_OK);
    auto m = f.sim.MachineParams();
    EXPECT_EQ(m[0x1000], 260.0);
    EXPECT_EQ(m[0x1506], 12.5);
    EXPECT_EQ(m[0x1008], 77.0);

    // Once sent, a change is not sent again.
    f.sim.SetMachineParam(0x1506, 1.0);
    // The second download sends nothing, so the controller's 1.0 for 0x1506 stands.
    ASSERT_EQ(MK_DownloadUserPara(), MK_OK);
    EXPECT_EQ(f.sim.MachineParams()[0x1506], 1.0);
}

TEST(MotionKit, FirmwareUpgradeChecksTheHeader) {
    vltest::SimFixture f;
    LinkGuard g;
    ASSERT_EQ(MK_Open(1, 0, "127.0.0.1"), MK_OK);
    std::vector<uint8_t> payload = Bytes(40000, 5);
    // The version number 0x010203 shows up as "MKSim 1.2.3", one byte for each part.
    std::vector<uint8_t> good = mksim::MakeFirmwareImage(0x010203, payload);
    std::vector<uint8_t> bad = good;
    // A single flipped byte inside the image must fail the check.
    bad[100] ^= 1;
    ASSERT_TRUE(vl::WriteFileAtomic(f.tmp / "good.upd", good));
    ASSERT_TRUE(vl::WriteFileAtomic(f.tmp / "bad.upd", bad));
    // A refused image leaves the version unchanged.
    EXPECT_EQ(MK_Upgrade((f.tmp / "bad.upd").c_str()), MK_ERR_FAILED);
    EXPECT_EQ(f.sim.Version(), "MKSim 1.0.0");
    EXPECT_EQ(MK_Upgrade((f.tmp / "missing.upd").c_str()), MK_ERR_FILE);
    EXPECT_EQ(MK_Upgrade((f.tmp / "good.upd").c_str()), MK_OK);
    EXPECT_EQ(f.sim.Version(), "MKSim 1.2.3");
}

TEST(MotionKit, JobsRunInSimulatedTimeAndMoveTheCounters) {
    vltest::SimFixture f;
    LinkGuard g;
    const std::string path = f.tmp / "run.hv";
    ASSERT_EQ(MK_StrtWFile(path.c_str()), MK_OK);
    MK_wSetRefPointMode(2);
    MK_wPListVel(0, 10.0);
    MK_wSetLayerNum(0);
    MK_wMoveTo(0, 0);    // already there: no travel
    MK_wLineTo(100, 0);  // 10 s at 10 mm/s
    MK_wMoveTo(100, 0);
    MK_wLineTo(100, 50);  // 5 s
    ASSERT_EQ(MK_wSetFileEnd(), MK_OK);
    auto bytes = vl::ReadFileBytes(path);
    ASSERT_TRUE(bytes);
    ASSERT_EQ(MK_Open(1, 0, "127.0.0.1"), MK_OK);
    Download("run", *bytes);

    // Calculating the document time runs on the controller and counts as running until simulated
    // time lets it finish.
    ASSERT_EQ(MK_CalDocumentTime(1), MK_OK);
    MK_STATUS st{};
    ASSERT_EQ(MK_GetMachineStauts(&st), MK_OK);
    EXPECT_EQ(st.nRunning, 1);
    f.sim.Advance(2000);
    int ms = 0;
    ASSERT_EQ(MK_GetDocumentTime(1, &ms), MK_OK);
    // 100 mm plus 50 mm at 10 mm/s is 10 s plus 5 s, or 15000 ms.
    EXPECT_EQ(ms, 15000);

    ASSERT_EQ(MK_StrtSelDocument(1), MK_OK);
    // 5 s at 10 mm/s puts x at 50 on the first line.
    f.sim.Advance(5000);
    ASSERT_EQ(MK_PauseProcess(), MK_OK);
    ASSERT_EQ(MK_GetMachineStauts(&st), MK_OK);
    EXPECT_EQ(st.nRunning, 1);
    EXPECT_EQ(st.nPaused, 1);
    EXPECT_NEAR(st.dX, 50.0, 1e-6);
    f.sim.Advance(60000);  // paused: nothing moves
    // GetAxisPos writes the position of axis 1, which is x, back into st.dX.
    ASSERT_EQ(MK_GetAxisPos(1, &st.dX), MK_OK);
    EXPECT_NEAR(st.dX, 50.0, 1e-6);
    // A paused job still counts as running, so manual axis moves are refused.
    EXPECT_EQ(MK_AxisMove(1, 5, 0, 2), MK_ERR_RUNNING);
    ASSERT_EQ(MK_RestoreProcess(), MK_OK);
    // 10 s covers the remaining 5 s of the first line and the 5 s of the second, so the job ends
    // with y at 50.
    f.sim.Advance(10000);
    ASSERT_EQ(MK_GetMachineStauts(&st), MK_OK);
    EXPECT_EQ(st.nRunning, 0);
    EXPECT_NEAR(st.dY, 50.0, 1e-6);
    int v = 0;
    ASSERT_EQ(MK_GetTotalWorkTime(&v), MK_OK);
    // Both time counters read 15 in whole seconds: the job's 15 s, all of it on LineTo segments.
    EXPECT_EQ(v, 15);
    ASSERT_EQ(MK_GetTotalLaserWorkTime(&v), MK_OK);
    EXPECT_EQ(v, 15);
    ASSERT_EQ(MK_GetTotalWorkLength(1, &v), MK_OK);
    // Axis 1 travelled 100 mm in x.
    EXPECT_EQ(v, 100);
    ASSERT_EQ(MK_SetTotalWorkLength(1, 0), MK_OK);
    ASSERT_EQ(MK_GetTotalWorkLength(1, &v), MK_OK);
    EXPECT_EQ(v, 0);

    // A job that never ends keeps running until it is stopped.
    f.sim.SetEndlessJobs(true);
    ASSERT_EQ(MK_StrtSelDocument(1), MK_OK);
    // 1e6 ms of simulated time would have ended any finite job.
    f.sim.Advance(1e6);
    EXPECT_TRUE(f.sim.Running());
    ASSERT_EQ(MK_StopProcess(), MK_OK);
    EXPECT_FALSE(f.sim.Running());
}

TEST(MotionKit, ProgramServesAnEphemeralPortAndKeepsItsState) {
    vltest::TempDir state;
    auto runOnce = [&](auto&& body) {
        // out carries the child's stdout, where the program announces the port it bound.
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child runs the simulator program on port 0 with time scale 0 and the shared state
        // folder. If execl fails, _exit leaves without running the test process's own cleanup.
        if (pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            std::string prog = vltest::BinDir() + "MotionKitSim";
            ::execl(prog.c_str(), prog.c_str(), "--listen", "127.0.0.1", "--port", "0", "--state",
                    state.path().c_str(), "--time-scale", "0", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        char line[64] = {};
        size_t got = 0;
        // Reads one byte at a time until a newline, end of stream or 63 bytes, so nothing after
        // the first line is consumed.
        while (got < sizeof line - 1) {
            ssize_t n = ::read(out[0], line + got, 1);
            if (n <= 0 || line[got] == '\n') break;
            ++got;
        }
        ::close(out[0]);
        int port = 0;
        // The first line must read "port N", giving the port the program bound.
        ASSERT_EQ(std::sscanf(line, "port %d", &port), 1) << line;
        vltest::ProgramFolder folder(std::vector<std::string>{});
        vl::ini::WriteInt("Network", "Port", port, folder / "MotionKit.ini");
        body();
        MK_Close();
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The program must exit with status 0 on SIGTERM.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    };
    // The first run stores a document and sets the current index; the second run, on the same
    // state folder, must find both.
    runOnce([] {
        ASSERT_EQ(MK_Open(1, 0, "127.0.0.1"), MK_OK);
        Download("kept", Bytes(3000, 1));
        ASSERT_EQ(MK_SetCurFileIdx(1), MK_OK);
    });
    runOnce([] {
        ASSERT_EQ(MK_Open(1, 0, "127.0.0.1"), MK_OK);
        int n = 0, cur = 0;
        ASSERT_EQ(MK_GetTotalDocNum(&n), MK_OK);
        EXPECT_EQ(n, 1);
        ASSERT_EQ(MK_GetCurFileIdx(&cur), MK_OK);
        EXPECT_EQ(cur, 1);
        uint8_t buf[MK_PAGE_SIZE];
        int len = 0;
        EXPECT_EQ(MK_GetDocumentPageData(1, 1, buf, &len), MK_LAST_PAGE);
        // A 3000-byte document has two pages, the second holding 3000 - 2112 = 888 bytes.
        EXPECT_EQ(len, 3000 - MK_PAGE_SIZE);
    });
}

TEST(MotionKit, RepeatedJobsRunEachPass) {
    vltest::SimFixture f;
    LinkGuard g;
    const std::string path = f.tmp / "rep.hv";
    ASSERT_EQ(MK_StrtWFile(path.c_str()), MK_OK);
    MK_wSetRefPointMode(2);
    MK_wSetFeedRepeat(3, 0.0);
    MK_wPListVel(0, 10.0);
    MK_wSetLayerNum(0);
    MK_wMoveTo(0, 0);
    MK_wLineTo(10, 0);  // 1 s, then 10 mm of travel back at 300 mm/s before the next pass
    ASSERT_EQ(MK_wSetFileEnd(), MK_OK);
    ASSERT_EQ(MK_Open(1, 0, "127.0.0.1"), MK_OK);
    Download("rep", *vl::ReadFileBytes(path));
    ASSERT_EQ(MK_CalDocumentTime(1), MK_OK);
    f.sim.Advance(5000);
    int ms = 0;
    ASSERT_EQ(MK_GetDocumentTime(1, &ms), MK_OK);
    EXPECT_EQ(ms, 3067);  // 3 x 1 s and 2 x 33.3 ms
}

// Uploads read many pages per round trip; pages read ahead are never served after anything
// else was asked, and a failed batch still gives the page.
TEST(MotionKit, UploadsReadSeveralPagesPerRoundTrip) {
    vltest::SimFixture f;
    ASSERT_TRUE(f.ok());
    LinkGuard g;
    ASSERT_EQ(MK_Open(1, 0, "127.0.0.1"), MK_OK);
    const auto big = Bytes(100 * MK_PAGE_SIZE + 7, 5);  // 101 pages
    Download("long", big);
    int pages = 0;
    ASSERT_EQ(MK_GetDocumentPageNum(1, &pages), MK_OK);
    ASSERT_EQ(pages, 101);
    auto readAll = [&](int index) {
        std::vector<uint8_t> back;
        for (int p = 0; p < pages; ++p) {
            uint8_t buf[MK_PAGE_SIZE];
            int len = -1;
            const short r = MK_GetDocumentPageData(index, p, buf, &len);
            EXPECT_EQ(r, p == pages - 1 ? MK_LAST_PAGE : MK_OK) << p;
            if (len > 0) back.insert(back.end(), buf, buf + len);
        }
        return back;
    };
    // RequestCount counts the requests the simulator handled, so the difference is the number of
    // round trips the reads took.
    int before = f.sim.RequestCount();
    EXPECT_EQ(readAll(1), big);
    const int perRequest = static_cast<int>(mk::proto::kPagesPerReply);
    // Ceiling division: 101 pages at k pages per reply take (101 + k - 1) / k requests.
    EXPECT_EQ(f.sim.RequestCount() - before, (pages + perRequest - 1) / perRequest);

    // The document changes between two pages: the second comes from the controller again.
    uint8_t buf[MK_PAGE_SIZE];
    int len = 0;
    // Reading page 0 may fetch pages ahead. The delete and the new download in between must
    // discard them, so page 1 matches the new document.
    ASSERT_EQ(MK_GetDocumentPageData(1, 0, buf, &len), MK_OK);
    ASSERT_EQ(MK_DeleteDocument(1), MK_OK);
    const auto other = Bytes(100 * MK_PAGE_SIZE + 7, 6);
    Download("other", other);
    ASSERT_EQ(MK_GetDocumentPageData(1, 1, buf, &len), MK_OK);
    ASSERT_EQ(len, MK_PAGE_SIZE);
    EXPECT_TRUE(std::equal(buf, buf + len, other.begin() + MK_PAGE_SIZE));

    // A batch the controller fails: the page is read alone, and the next ones in batches again.
    f.sim.FailNthReply(1);
    before = f.sim.RequestCount();
    EXPECT_EQ(readAll(1), other);
    // The allowance of two covers the failed request and the page read alone after it.
    EXPECT_LE(f.sim.RequestCount() - before, 2 + (pages + perRequest - 1) / perRequest);

    // Past the end and unknown documents are refused as before.
    EXPECT_EQ(MK_GetDocumentPageData(1, pages, buf, &len), MK_ERR_ARGUMENT);
    // Page numbers run from 0 to pages - 1, so pages itself is past the end, and there is no
    // document 7.
    EXPECT_EQ(MK_GetDocumentPageData(7, 0, buf, &len), MK_ERR_ARGUMENT);
}

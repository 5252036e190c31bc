// Hand-over messages: frames, payloads, the add-in drop, the upgrade notice, the instance lock.
#include "ShellFixture.h"
#include "common/LangText.h"
#include "platform/Files.h"
#include "shell/core/Handover.h"

using namespace shell;

// A path followed by "###" makes one entry, so the built payload ends with the separator. When
// splitting, a trailing piece that lacks its "###" is dropped, as "/c" is on the next line. A zero
// byte ends the payload, so "/b" never gets its separator. An empty payload or one without any
// separator gives no entries, while "######" gives two empty ones.
TEST(Handover, OpenFilesPayload) {
    EXPECT_EQ(BuildOpenFilesPayload({"/a/a.vlp", "/b/b.dxf"}), "/a/a.vlp###/b/b.dxf###");
    EXPECT_EQ(SplitOpenFilesPayload("/a###/b###/c"), (std::vector<std::string>{"/a", "/b"}));
    EXPECT_EQ(SplitOpenFilesPayload(std::string("/a###/b\0###", 11)), (std::vector<std::string>{"/a"}));
    EXPECT_TRUE(SplitOpenFilesPayload("").empty());
    EXPECT_TRUE(SplitOpenFilesPayload("no separator").empty());
    EXPECT_EQ(SplitOpenFilesPayload("######"), (std::vector<std::string>{"", ""}));
}

// Two frames are fed to the reader one byte at a time, so each header and payload arrives split
// across many Feed calls. The inner loop drains every frame that has become complete after each
// byte.
TEST(Handover, FramesSurviveSplitReadsAndRefuseHugeLengths) {
    auto a = EncodeFrame(COPYDATA_OPEN_FILES, "/x.dxf###");
    auto b = EncodeFrame(WM_UPGRADE_NOTICE, "");
    std::vector<uint8_t> stream = a;
    stream.insert(stream.end(), b.begin(), b.end());
    FrameReader r;
    Frame f;
    std::vector<Frame> got;
    for (uint8_t byte : stream) {  // one byte at a time
        r.Feed(&byte, 1);
        while (r.Next(f) == FrameReader::Status::Ready) got.push_back(f);
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].kind, COPYDATA_OPEN_FILES);
    EXPECT_EQ(got[0].payload, "/x.dxf###");
    EXPECT_EQ(got[1].kind, WM_UPGRADE_NOTICE);
    EXPECT_EQ(got[1].payload, "");

    // This reader gets only the eight bytes of one header, which the test name calls a huge
    // length. Next answers Error, and answers Error again on the next call rather than recovering.
    FrameReader bad;
    const uint8_t huge[8] = {72, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    bad.Feed(huge, sizeof huge);
    EXPECT_EQ(bad.Next(f), FrameReader::Status::Error);
    EXPECT_EQ(bad.Next(f), FrameReader::Status::Error);

    // An acknowledgement is an ordinary frame of kind HANDOVER_ACK. Its payload is the result as
    // four bytes, low byte first, so 1 becomes "\1\0\0\0".
    auto ack = EncodeAck(1);
    FrameReader ar;
    ar.Feed(ack.data(), ack.size());
    ASSERT_EQ(ar.Next(f), FrameReader::Status::Ready);
    EXPECT_EQ(f.kind, HANDOVER_ACK);
    EXPECT_EQ(f.payload, std::string("\1\0\0\0", 4));
}

TEST(Handover, AddinFolderIsBoundedByThePayload) {
    // Every one of the 256 byte values must come back through Scramble then Unscramble. The next
    // check makes sure the scrambling is not simply the identity.
    for (int b = 0; b < 256; ++b) EXPECT_EQ(UnscrambleAddinByte(ScrambleAddinByte(uint8_t(b))), b);
    EXPECT_NE(ScrambleAddinByte('a'), 'a');

    // The trailing slash of the folder is not kept in the parsed path.
    EXPECT_EQ(ParseAddinPayload(BuildAddinPayload("/home/u/drop/")), "/home/u/drop");
    // No terminating zero: the path ends with the payload, nothing past it is read.
    std::string noZero = BuildAddinPayload("/tmp/x");
    // Dropping the last byte removes the terminating zero.
    noZero.pop_back();
    EXPECT_EQ(ParseAddinPayload(noZero), "/tmp/x");
    // Four zero bytes parse to a path that is present but empty. "abc" gives no value at all, a
    // difference HandoverResult relies on below.
    EXPECT_EQ(ParseAddinPayload(std::string(4, '\0')), "");
    EXPECT_FALSE(ParseAddinPayload("abc").has_value());
}

// A missing file is forwarded as well: the running instance says it cannot open it.
TEST(Handover, ForwardedArgumentsAreMadeAbsoluteFlagsLeftOut) {
    vltest::TempDir tmp;
    tmp.Write("a.vlp", "x");
    tmp.Write("sub/b.dxf", "x");
    // The flag "-style" and the empty argument are dropped. Relative names are joined to the
    // working folder and ".." is folded, so "sub/../c.dxf" becomes tmp/c.dxf. The missing file is
    // kept, and an absolute path passes through unchanged.
    auto out = ForwardableArguments({"a.vlp", "missing.plt", "-style", tmp / "sub/b.dxf", "", "sub/../c.dxf"},
                                    tmp.path());
    EXPECT_EQ(out, (std::vector<std::string>{tmp / "a.vlp", tmp / "missing.plt", tmp / "sub/b.dxf",
                                             tmp / "c.dxf"}));
}

TEST(Handover, VersionsAreComparedNumberByNumber) {
    struct Case {
        int a, b, c;
        bool newer;
    };
    // Going by the cases, the reference version is 1.5.79, and an equal version is not newer. A
    // negative part, or a major number below 1, is never newer, whatever the other two parts are.
    const Case cases[] = {
        {1, 5, 80, true},  {1, 5, 79, false},    {1, 6, 0, true},
        {2, 0, 0, true},   {1, 4, 200, false},  // would pass as 10600 > 10579
        {1, 5, 100, true}, {0, 99, 9999, false}, {-1, 5, 79, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNewerVersion(c.a, c.b, c.c), c.newer) << c.a << "." << c.b << "." << c.c;
}

TEST(Handover, UpgradeNotice) {
    vltest::TempDir tmp;
    // No file and a version that is not newer both give no notice.
    EXPECT_FALSE(ReadUpgradeNotice(tmp / "VorlentaUpgrade.ini").has_value());
    // ReadUpgradeNotice(file) must not treat 1.5.79 as newer.
    auto file = tmp.Write("VorlentaUpgrade.ini", "[VORLENTA]\nVER_MAIN=1\nVER_ADDN=5\nVER_CMPM=79\n");
    EXPECT_FALSE(ReadUpgradeNotice(file).has_value());
    tmp.Write("VorlentaUpgrade.ini",
              "[VORLENTA]\nVER_MAIN=1\nVER_ADDN=5\nVER_CMPM=80\nDATE=2026-12-01\nINFO=faster###safer\n"
              "DOWNLOAD=https://example.invalid/get\n");
    // In INFO each "###" becomes "\r\n". The default message template places the version,
    // assembled as V1.5.80, and the DATE value on their own lines.
    auto n = ReadUpgradeNotice(file);
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->info, "faster\r\nsafer");
    EXPECT_NE(n->message.find("最新版本: V1.5.80\r\n更新时间: 2026-12-01"), std::string::npos);
    EXPECT_NE(n->message.find("faster\r\nsafer"), std::string::npos);
    // The English text of the language file; what the notice brings is never read as a field.
    tmp.Write("VorlentaUpgrade.ini",
              "[VORLENTA]\nVER_MAIN=1\nVER_ADDN=5\nVER_CMPM=80\nDATE={notes}\nINFO=a###b\n");
    const std::string en =
        ReadIniString("DLG_UPGRADE", "MESSAGE", "", std::string(VL_SOURCE_DIR) + "/data/Lang/En/Main.ini");
    // The English template is filled in once. A brace text coming from the notice's DATE line
    // stays exactly as written and is not expanded as another field.
    n = ReadUpgradeNotice(file, en);
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(
        n->message,
        "A new version is available. Update now?\r\n\r\nLatest version: V1.5.80\r\nReleased: {notes}\r\n\r\n"
        "What is new:\r\na\r\nb");

    // Only http or https links that have something after the scheme count as web links. Local
    // files, plain paths and other schemes are refused.
    EXPECT_TRUE(IsWebLink("https://example.invalid/get"));
    EXPECT_TRUE(IsWebLink("HTTP://example.invalid"));
    EXPECT_FALSE(IsWebLink("file:///etc/passwd"));
    EXPECT_FALSE(IsWebLink("/usr/bin/xterm"));
    EXPECT_FALSE(IsWebLink("javascript:alert(1)"));
    EXPECT_FALSE(IsWebLink("https://"));
}

// With both a .prm and an .ai file in the drop folder, the .prm is the one opened and imported,
// and it alone is deleted.
TEST_F(ShellTest, AddinDropTakesPrmFirstAndDeletesIt) {
    const std::string drop = tmp.path() + "drop";
    tmp.Write("drop/Cdr.prm", "prm");
    tmp.Write("drop/Cdr.ai", "ai");
    std::tm now{};
    EXPECT_EQ(OpenAddinFiles(app, docs, drop, now), drop + "/Cdr.prm");
    EXPECT_FALSE(vl::FileExists(drop + "/Cdr.prm"));
    EXPECT_TRUE(vl::FileExists(drop + "/Cdr.ai"));
    ASSERT_EQ(docs.views.size(), 1u);
    EXPECT_TRUE(host.Has("Exec", 1, CANVAS_CMD_IMPORT));
}

// The copy's name is a yyyyMMddHHmmss stamp taken from `now`. tm_year counts from 1900 and tm_mon
// from 0, so 126 and 11 give the year and month digits seen in `target`.
TEST_F(ShellTest, AddinDrawingIsCopiedWithAStampThenDeleted) {
    const std::string drop = tmp.path() + "drop";
    tmp.Write("drop/AC2004.dxf", "dxf");
    std::tm now{};
    now.tm_year = 126, now.tm_mon = 11, now.tm_mday = 12, now.tm_hour = 9, now.tm_min = 5, now.tm_sec = 7;
    const std::string target = tmp.path() + "PluginFile/20261212090507.dxf";
    EXPECT_EQ(OpenAddinFiles(app, docs, drop, now), target);
    EXPECT_EQ(vl::ReadFileText(target).value_or(""), "dxf");
    EXPECT_FALSE(vl::FileExists(drop + "/AC2004.dxf"));
    auto imports = host.Of("Exec");
    std::erase_if(imports, [](auto& c) { return c.code != CANVAS_CMD_IMPORT; });
    ASSERT_EQ(imports.size(), 1u);
    EXPECT_EQ(imports[0].text, target);
}

// Because a plain file sits where the PluginFile folder must go, the copy fails. The call returns
// "", the dropped drawing is left in place and no view opens.
TEST_F(ShellTest, AddinDrawingStaysWhenTheCopyFails) {
    const std::string drop = tmp.path() + "drop";
    tmp.Write("drop/Cdr.ai", "ai");
    tmp.Write("PluginFile", "a file where the folder should be");
    std::tm now{};
    EXPECT_EQ(OpenAddinFiles(app, docs, drop, now), "");
    EXPECT_TRUE(vl::FileExists(drop + "/Cdr.ai"));
    EXPECT_TRUE(docs.views.empty());
}

// While the first object holds the lock, a second object on the same path cannot take it.
// Destroying the first lets the second take it.
TEST(Handover, InstanceLockIsHeldByOneObject) {
    vltest::TempDir tmp;
    auto path = tmp / "GM_MAIN_TAVLO.lock";
    auto first = std::make_unique<InstanceLock>(path);
    InstanceLock second(path);
    EXPECT_TRUE(first->Acquire());
    EXPECT_FALSE(second.Acquire());
    first.reset();
    EXPECT_TRUE(second.Acquire());
    EXPECT_TRUE(second.Held());
}

// The answer is decided from the frame alone, before anything is opened.
TEST(Handover, AcknowledgementResultComesFromTheFrame) {
    struct Case {
        uint32_t kind;
        std::string payload;
        uint32_t result;
    };
    // An open-files frame is acknowledged with 1 even when its payload is empty. An add-in frame
    // gets 0 when its path parses empty or does not parse at all. An acknowledgement frame or an
    // unknown kind also gets 0.
    const Case cases[] = {
        {COPYDATA_OPEN_FILES, "/a.dxf###", 1},
        {COPYDATA_OPEN_FILES, "", 1},
        {HANDOVER_ACTIVATE, "", 1},
        {WM_UPGRADE_NOTICE, "", 1},
        {COPYDATA_ADDIN_FOLDER, BuildAddinPayload("/drop"), 1},
        {COPYDATA_ADDIN_FOLDER, std::string(4, '\0'), 0},
        {COPYDATA_ADDIN_FOLDER, "ab", 0},
        {HANDOVER_ACK, "", 0},
        {999, "x", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(HandoverResult({c.kind, c.payload}), c.result) << c.kind;
}

// Documents and parameters on a scripted library: calls, result codes and log lines.
#include <gtest/gtest.h>

#include "Doubles.h"
#include "driver/ctrlbridge/CtrlBridgeIns.h"
#include "platform/Files.h"
#include "support/DriverRig.h"
#include "support/TestSupport.h"

namespace {

using Rig = vltest::DriverRig;

using vltest::Status;

}  // namespace

// ---- download ----

TEST(CtrlBridgeDoc, DownloadReplacesDocumentsOfTheSameName) {
    // The job file part.hv downloads as the document part. Both documents named part are deleted
    // first, the higher index first so the lower one keeps its place, and part.hv is left alone.
    // The 2500 bytes go out as two 1024-byte blocks and one of 452, followed by a flush, one 1000
    // ms wait and SetCurFileIdx. The link is closed at the end.
    Rig r;
    vltest::TempDir dir;
    const std::string path = dir.Write("part.hv", std::string(2500, 'x'));
    r.k().docNames = {"part", "other", "part", "part.hv"};
    EXPECT_EQ(r.d().DownloadJobFile(path.c_str()), 0);
    EXPECT_EQ(r.k().Only(
                  {"DeleteDocument", "StrtWFile", "StrtDownFile", "WritePort", "FlushPort", "SetCurFileIdx"}),
              (std::vector<std::string>{"DeleteDocument(3)", "DeleteDocument(1)", "StrtWFile((null))",
                                        "StrtDownFile(part)", "WritePort(1024)", "WritePort(1024)",
                                        "WritePort(452)", "FlushPort()", "SetCurFileIdx(4)"}));
    EXPECT_EQ(r.sleeps, std::vector<int>{1000});
    EXPECT_EQ(r.k().calls.back(), "Close()");

    // An empty job file: no block, still made current; nothing deleted, no wait.
    Rig e;
    // For an empty file no blocks are written, but the flush and SetCurFileIdx still happen and
    // there is no wait.
    const std::string empty = dir.Write("empty.hv", "");
    e.k().docNames = {"a", "b"};
    EXPECT_EQ(e.d().DownloadJobFile(empty.c_str()), 0);
    EXPECT_EQ(e.k().Count("WritePort"), 0);
    EXPECT_EQ(e.k().Count("FlushPort()"), 1);
    EXPECT_EQ(e.k().Count("SetCurFileIdx(2)"), 1);
    EXPECT_TRUE(e.sleeps.empty());
}

TEST(CtrlBridgeDoc, DownloadFailures) {
    vltest::TempDir dir;
    const std::string path = dir.Write("job.hv", std::string(100, 'y'));
    // Writing a file inside folder.hv makes folder.hv a folder.
    dir.Write("folder.hv/inside", "x");
    struct Case {
        const char* failing;
        std::string file;
        MK_STATUS status;
        int result;
        const char* text;
    };
    // Each row either scripts one library failure, named by failing, or sets the machine status,
    // and gives the expected code and log text. A failed status read gives DRIVER_ERR_STATUS, a
    // running machine gives DRIVER_ERR_RUNNING and a failed open of the link gives
    // DRIVER_ERR_CONNECT. Any failure while deleting, reading or sending the job gives
    // DRIVER_ERR_JOB_FILE.
    std::vector<Case> cases = {
        {"GetMachineStatus", path, Status(0), DRIVER_ERR_STATUS, "[Driver]MK_GetMachineStauts失败"},
        {"", path, Status(1), DRIVER_ERR_RUNNING, "[Driver]机器正在运行"},
        {"GetTotalDocNum", path, Status(0), DRIVER_ERR_JOB_FILE, "[Driver]_Doc_DeleteSameFile失败"},
        {"", dir / "missing.hv", Status(0), DRIVER_ERR_JOB_FILE, "[Driver]打开文件失败"},
        // Opened but not readable (a folder): no flush, so the partial stream is dropped.
        {"", dir / "folder.hv", Status(0), DRIVER_ERR_JOB_FILE, "[Driver]读取文件失败"},
        {"StrtDownFile", path, Status(0), DRIVER_ERR_JOB_FILE, "[Driver]MK_StrtDownFile失败"},
        {"WritePort", path, Status(0), DRIVER_ERR_JOB_FILE, "[Driver]MK_WritePort失败"},
        // Blocks taken but not all acknowledged: the download failed, nothing made current.
        {"FlushPort", path, Status(0), DRIVER_ERR_JOB_FILE, "[Driver]MK_WritePort失败"},
        {"Open", path, Status(0), DRIVER_ERR_CONNECT, "[Driver]打开串口(自动)失败"},
    };
    for (const Case& c : cases) {
        Rig r;
        r.k().status = c.status;
        // An empty failing name means no call is scripted to fail, so the row relies on the status
        // or the file.
        if (*c.failing) r.k().Fail(c.failing, {MK_ERR_FAILED});
        EXPECT_EQ(r.d().DownloadJobFile(c.file.c_str()), c.result) << c.text;
        EXPECT_TRUE(r.log.Has(c.text)) << c.text;
        // For every failure, the last log line is attributed to the driver's document source.
        EXPECT_EQ(r.log.lines.back().source, "src\\CtrlBridgeIns_Doc");
        // Whatever fails, the driver ends disconnected and no document is made current.
        EXPECT_FALSE(r.d().Connected());
        EXPECT_EQ(r.k().Count("SetCurFileIdx"), 0) << c.text;
        // Rows without a scripted call failure also never flush.
        if (*c.failing == 0) {
            EXPECT_EQ(r.k().Count("FlushPort()"), 0) << c.text;
        }
    }
}

// ---- documents ----

TEST(CtrlBridgeDoc, ListCountTimeDeleteStartAndCurrent) {
    // The driver counts documents from 0 and the library counts from 1. The library's current
    // document 2 comes back as 1. DeleteDocument(1), StartDocument(0) and SetCurrentDocument(1)
    // reach the library as 2, 1 and 2.
    Rig r;
    r.k().docNames = {"one", "two"};
    r.k().currentDoc = 2;
    SDocumentInfo* list = nullptr;
    int n = -1;
    ASSERT_EQ(r.d().ListDocuments(&list, &n), 0);
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(list[1].szName, "two");
    EXPECT_EQ(list[1].nTime, 2000);
    EXPECT_EQ(r.d().FreeDocumentList(list), 0);
    // Freeing a null list is accepted and returns 0.
    EXPECT_EQ(r.d().FreeDocumentList(nullptr), 0);

    int count = 0, current = 0;
    ASSERT_EQ(r.d().GetDocumentCount(&count, &current), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(current, 1);
    int t = 0;
    EXPECT_EQ(r.d().GetDocumentTime(0, &t), 0);
    EXPECT_EQ(t, 1000);
    EXPECT_EQ(r.d().DeleteDocument(1), 0);
    EXPECT_EQ(r.k().Count("DeleteDocument(2)"), 1);
    EXPECT_EQ(r.d().StartDocument(0), 0);
    EXPECT_EQ(r.k().Count("StrtSelDocument(1)"), 1);
    EXPECT_EQ(r.d().SetCurrentDocument(1), 0);
    EXPECT_EQ(r.k().Count("SetCurFileIdx(2)"), 1);

    struct Case {
        std::function<int(CCtrlBridgeIns&)> op;
        const char* failing;
        int result;
    };
    // Each row makes one library call fail on a one-document rig, and each failure leaves the link
    // closed. Reads and deletion report DRIVER_ERR_READ. Starting, selecting and estimating report
    // DRIVER_ERR_FAILED. A failed status read reports DRIVER_ERR_STATUS, and a failed open reports
    // DRIVER_ERR_CONNECT.
    std::vector<Case> cases = {
        {[](CCtrlBridgeIns& d) {
             SDocumentInfo* l;
             int c;
             return d.ListDocuments(&l, &c);
         },
         "GetTotalDocNum", DRIVER_ERR_READ},
        {[](CCtrlBridgeIns& d) {
             int a, b;
             return d.GetDocumentCount(&a, &b);
         },
         "GetCurFileIdx", DRIVER_ERR_READ},
        {[](CCtrlBridgeIns& d) {
             int a;
             return d.GetDocumentTime(0, &a);
         },
         "GetDocumentTime", DRIVER_ERR_READ},
        {[](CCtrlBridgeIns& d) { return d.DeleteDocument(0); }, "DeleteDocument", DRIVER_ERR_READ},
        {[](CCtrlBridgeIns& d) { return d.StartDocument(0); }, "StrtSelDocument", DRIVER_ERR_FAILED},
        {[](CCtrlBridgeIns& d) { return d.StartDocument(0); }, "GetMachineStatus", DRIVER_ERR_STATUS},
        {[](CCtrlBridgeIns& d) { return d.SetCurrentDocument(0); }, "SetCurFileIdx", DRIVER_ERR_FAILED},
        {[](CCtrlBridgeIns& d) { return d.EstimateDocumentTime(0); }, "CalDocumentTime", DRIVER_ERR_FAILED},
        {[](CCtrlBridgeIns& d) { return d.DeleteDocument(0); }, "Open", DRIVER_ERR_CONNECT},
    };
    for (auto& c : cases) {
        Rig f;
        f.k().docNames = {"one"};
        f.k().Fail(c.failing, {MK_ERR_FAILED});
        EXPECT_EQ(c.op(f.d()), c.result) << c.failing;
        EXPECT_FALSE(f.d().Connected());
    }
    // A running machine refuses both selecting a document and estimating its time.
    Rig running;
    running.k().status = Status(1);
    EXPECT_EQ(running.d().SetCurrentDocument(0), DRIVER_ERR_RUNNING);
    EXPECT_EQ(running.d().EstimateDocumentTime(0), DRIVER_ERR_RUNNING);
}

// A reported count below zero becomes 0, and one above kMaxDocuments becomes kMaxDocuments, in
// both the list and the count.
TEST(CtrlBridgeDoc, DocumentCountsFromTheControllerAreClamped) {
    for (auto [reported, expected] :
         {std::pair{-5, 0}, std::pair{2000000000, CCtrlBridgeIns::kMaxDocuments}}) {
        Rig r;
        r.k().docCount = reported;
        // The list pointer starts as a non-null dummy, so the test can see that an empty list sets
        // it to nullptr.
        SDocumentInfo* list = reinterpret_cast<SDocumentInfo*>(1);
        int n = -1;
        ASSERT_EQ(r.d().ListDocuments(&list, &n), 0);
        EXPECT_EQ(n, expected);
        if (expected == 0) {
            EXPECT_EQ(list, nullptr);
        }
        r.d().FreeDocumentList(list);
        int count = -1, current = -1;
        ASSERT_EQ(r.d().GetDocumentCount(&count, &current), 0);
        EXPECT_EQ(count, expected);
    }
}

// Pages are fetched until one comes back flagged MK_LAST_PAGE, and the scripted results make the
// second page the last. Document 4 is requested as 5. The file holds one full page plus the 10
// bytes of the last page.
TEST(CtrlBridgeDoc, UploadWritesAllPagesOrLeavesTheOldFile) {
    vltest::TempDir dir;
    const std::string file = dir / "up.hv";
    {
        Rig r;
        r.k().pageData = {std::string(MK_PAGE_SIZE, 'a'), std::string(10, 'b')};
        r.k().Fail("GetDocumentPageData", {0, MK_LAST_PAGE});
        ASSERT_EQ(r.d().UploadDocument(file.c_str(), 4), 0);
        EXPECT_EQ(r.k().Count("GetDocumentPageNum(5)"), 1);
        EXPECT_EQ(vl::ReadFileText(file)->size(), MK_PAGE_SIZE + 10u);
    }
    {  // The first page is the last and empty: an empty file.
        Rig r;
        r.k().pageData = {""};
        // Here the first page is already the last.
        r.k().Fail("GetDocumentPageData", {MK_LAST_PAGE});
        const std::string empty = dir / "empty.hv";
        ASSERT_EQ(r.d().UploadDocument(empty.c_str(), 0), 0);
        EXPECT_EQ(vl::ReadFileText(empty), std::string());
    }
    // Failures keep what was there and leave no temporary file behind.
    struct Case {
        const char* failing;
        std::initializer_list<short> results;
        std::vector<std::string> pages;
        int result;
    };
    // Each row fails the page count, fails a page read, gives a middle page with no data, or fails
    // the open. Every row must return its code, leave the existing file reading old, and leave no
    // up.hv.part behind.
    for (Case c :
         {Case{"GetDocumentPageNum", {1}, {"x"}, DRIVER_ERR_READ},
          Case{"GetDocumentPageData", {0, 1}, {"x", "y"}, DRIVER_ERR_READ},
          Case{"GetDocumentPageData", {0}, {"x", ""}, DRIVER_ERR_READ},  // a middle page without data
          Case{"Open", {MK_ERR_OPEN}, {"x"}, DRIVER_ERR_CONNECT}}) {
        Rig r;
        r.k().pageData = c.pages;
        r.k().Fail(c.failing, c.results);
        ASSERT_TRUE(vl::WriteFileAtomic(file, std::string("old")));
        EXPECT_EQ(r.d().UploadDocument(file.c_str(), 0), c.result) << c.failing;
        EXPECT_EQ(vl::ReadFileText(file), std::string("old")) << c.failing;
        EXPECT_FALSE(vl::FileExists(file + ".part")) << c.failing;
    }
    Rig r;
    // A target folder that does not exist is refused with DRIVER_ERR_CONNECT before the link is
    // opened at all.
    EXPECT_EQ(r.d().UploadDocument((dir / "no/such/folder/x.hv").c_str(), 0), DRIVER_ERR_CONNECT);
    EXPECT_EQ(r.k().Count("Open"), 0);
}

TEST(CtrlBridgeDoc, EstimateWaitsForTheRunToBeSeenAndGivesUp) {
    {  // Two failed reads, then idle: done.
        Rig r;
        // The first read succeeds, the next two time out and are logged, and the following idle
        // read ends the wait. Document 2 is calculated as 3.
        r.k().Fail("GetMachineStatus", {0, MK_ERR_TIMEOUT, MK_ERR_TIMEOUT});
        EXPECT_EQ(r.d().EstimateDocumentTime(2), 0);
        EXPECT_EQ(r.k().Count("CalDocumentTime(3)"), 1);
        EXPECT_TRUE(r.log.Has("[Driver]MK_GetMachineStauts失败"));
    }
    {  // Idle before the calculation shows up is not the end of it.
        Rig r;
        // The two idle readings before the run are not taken as the end, giving five reads with
        // four sleeps between them.
        r.k().statusSeq = {Status(0), Status(0), Status(1), Status(1), Status(0)};
        r.k().status = Status(0);
        EXPECT_EQ(r.d().EstimateDocumentTime(0), 0);
        EXPECT_EQ(r.k().Count("GetMachineStatus"), 5);
        EXPECT_EQ(r.sleeps.size(), 4u);
    }
    {  // A controller that stays idle: the calculation was too short to be seen.
        // With the status idle throughout, the wait ends after three sleeps and still returns 0.
        Rig r;
        EXPECT_EQ(r.d().EstimateDocumentTime(0), 0);
        EXPECT_EQ(r.sleeps.size(), 3u);
    }
    {  // Three failed reads in a row.
        Rig r;
        // Three failed reads in a row end the estimate with DRIVER_ERR_STATUS and close the link.
        r.k().Fail("GetMachineStatus", {0, 1, 1, 1});
        EXPECT_EQ(r.d().EstimateDocumentTime(0), DRIVER_ERR_STATUS);
        EXPECT_EQ(r.k().calls.back(), "Close()");
    }
    {  // A calculation that never ends.
        Rig r;
        // After one idle reading the status stays running, so the wait runs out. There is one
        // sleep for each second of kRunWaitLimitMs, then DRIVER_ERR_FAILED, and the link is
        // dropped.
        r.k().statusSeq = {Status(0)};
        r.k().status = Status(1);
        EXPECT_EQ(r.d().EstimateDocumentTime(0), DRIVER_ERR_FAILED);
        EXPECT_EQ(static_cast<int>(r.sleeps.size()), CCtrlBridgeIns::kRunWaitLimitMs / 1000);
        EXPECT_FALSE(r.d().Connected());
    }
}

// The preview call needs no link. Open is never called, the library's result of -3 is returned as
// is, and a fifth argument of 0 is added to the four passed.
TEST(CtrlBridgeDoc, PreviewGoesStraightToTheLibrary) {
    Rig r;
    r.k().Fail("CreatePreviewBMP", {static_cast<short>(-3)});
    EXPECT_EQ(r.d().CreatePreviewBmp("a.hv", "a.bmp", 10, 20), -3);
    EXPECT_EQ(r.k().Count("Open"), 0);
    EXPECT_EQ(r.k().Count("CreatePreviewBMP(a.hv,a.bmp,10,20,0)"), 1);
}

// ---- parameters ----

TEST(CtrlBridgeParam, WritesBeforeAnyReadAreRefused) {
    // Writing parameters before any have been read is refused with DRIVER_ERR_PARAM_NOT_UPLOADED,
    // and nothing is downloaded. SetCustomPara(63,0) is still sent and the link is closed.
    Rig r;
    SUserParam user;
    EXPECT_EQ(r.d().WriteUserParams(&user), DRIVER_ERR_PARAM_NOT_UPLOADED);
    EXPECT_EQ(r.k().Count("Download"), 0);
    EXPECT_EQ(r.k().Count("SetCustomPara(63,0)"), 1);
    SFactoryParam f;
    EXPECT_EQ(r.d().WriteFactoryParams(&f), DRIVER_ERR_PARAM_NOT_UPLOADED);
    EXPECT_EQ(r.k().calls.back(), "Close()");
}

// These are the read rules for the factory record. Machine parameter 0x400 holds the laser count
// less one. A power of 90 becomes 80 while 130 is kept, a machine zero of 7 becomes 1, and an
// outage delay of 2500.9 is cut to 2500. Motor blocks are 256 apart, so 256 + 3 is the second
// motor's pulses per mm.
TEST(CtrlBridgeParam, FactoryRecordRules) {
    Rig r;
    r.k().machine[0x400] = 0;  // one laser
    r.k().custom[26] = 90;     // not a rated power: 80
    r.k().custom[27] = 130;
    r.k().custom[4] = 7;  // machine zero above 1: 1
    r.k().machine[0x503] = 2500.9;
    r.k().machine[256 + 3] = 160.5;  // motor 2 pulses per mm
    r.k().machine[4866] = 1;
    SFactoryParam f;
    ASSERT_EQ(r.d().ReadFactoryParams(&f), 0);
    EXPECT_EQ(f.laser.LASER_COUNT, 1);
    EXPECT_EQ(f.laser.head[0].LASER_POWER, 80);
    EXPECT_EQ(f.laser.head[1].LASER_POWER, 130);
    EXPECT_EQ(f.machine.MACHINE_ZERO, 1);
    EXPECT_EQ(f.machine.MACHINE_OUTAGE_DELAY, 2500);
    EXPECT_EQ(f.motor[1].MOTOR_PULSE_PER_MM, 160.5);
    EXPECT_EQ(f.motor[1].MOTOR_STARTUP_RESET, 1);
    // A field the controller does not hold keeps the record's value of 300.
    EXPECT_EQ(f.speed.SPEED_CUT_SPEED_SPACE, 300.0);  // absent on the controller: kept
    EXPECT_TRUE(r.d().ParamsUploaded());

    // Writing stores a LASER_COUNT of 2 as 1 in 0x400. It also sets every motor's hard limit
    // protection to 1, in the caller's record too, so the third motor's block at 512 sends 1 for
    // field 9.
    f.laser.LASER_COUNT = 2;
    f.motor[2].MOTOR_HARD_LIMIT_PROTECT = 0;
    r.k().calls.clear();
    ASSERT_EQ(r.d().WriteFactoryParams(&f), 0);
    EXPECT_EQ(r.k().machine[0x400], 1);
    for (const SMotorParam& m : f.motor) EXPECT_EQ(m.MOTOR_HARD_LIMIT_PROTECT, 1);
    EXPECT_EQ(r.k().machine[512 + 9], 1);
    // Motor fields go out in the order 0, 1, 2, 15, 3..12, 14, 13.
    auto sets = r.k().Only({"SetMachinePara("});
    std::vector<std::string> firstMotor(sets.begin(), sets.begin() + 16);
    std::vector<int> ids;
    // Each call text reads SetMachinePara(<id>; skipping 15 characters passes the name and the
    // bracket and leaves the id.
    for (auto& s : firstMotor) ids.push_back(std::atoi(s.c_str() + 15));
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 15, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 13}));
    // Vendor parameters are downloaded before user parameters.
    EXPECT_EQ(r.k().Only({"Download"}),
              (std::vector<std::string>{"DownloadVendorPara()", "DownloadUserPara()"}));
}

TEST(CtrlBridgeParam, UserRecordRulesAndFractions) {
    Rig r;
    SUserParam u;
    u.sOffsetTable.sItem[3].dOffset = 0.0257;
    u.dNudgeStep = 0.05;
    u.dAxisAngle = 89.75;
    u.dRotaryDiameter = 10.25;
    u.dGridStep = 12.9;
    // One read with a null record is enough to allow writing afterwards.
    ASSERT_EQ(r.d().ReadUserParams(nullptr), 0);  // uploads once
    r.k().calls.clear();
    ASSERT_EQ(r.d().WriteUserParams(&u), 0);
    // SetCustomPara(63,0) is the second call of the write.
    EXPECT_EQ(r.k().calls[1], "SetCustomPara(63,0)");
    // Fractions go out in thousandths, cut off rather than rounded: an offset of 0.0257 as 25, a
    // step of 0.05 as 50, an angle of 89.75 as 89750 and a diameter of 10.25 as 10250. The grid
    // step goes out in whole millimetres, so 12.9 becomes 12. Custom 7 and machine 0x1008 receive
    // the record's defaults.
    EXPECT_EQ(r.k().custom[13], 25);
    EXPECT_EQ(r.k().custom[20], 50);
    EXPECT_EQ(r.k().custom[3], 89750);
    EXPECT_EQ(r.k().custom[5], 10250);
    EXPECT_EQ(r.k().custom[25], 12);
    EXPECT_EQ(r.k().custom[7], 16000);
    EXPECT_EQ(r.k().machine[0x1008], 100.0);

    SUserParam back;
    ASSERT_EQ(r.d().ReadUserParams(&back), 0);
    // Read back, the offset is 0.025 and the grid step is 12, since the fractions were lost on
    // writing.
    EXPECT_DOUBLE_EQ(back.sOffsetTable.sItem[3].dOffset, 0.025);
    EXPECT_DOUBLE_EQ(back.dNudgeStep, 0.05);
    EXPECT_DOUBLE_EQ(back.dAxisAngle, 89.75);
    EXPECT_DOUBLE_EQ(back.dRotaryDiameter, 10.25);
    EXPECT_EQ(back.dGridStep, 12.0);
    // Custom 25 is read before custom 23.
    auto gets = r.k().Only({"GetCustomPara(25)", "GetCustomPara(23)"});
    EXPECT_EQ(gets, (std::vector<std::string>{"GetCustomPara(25)", "GetCustomPara(23)"}));

    // Read rules for values out of range.
    r.k().custom[24] = 5;
    // Out-of-range values on the controller: 5 in custom 24 reads as 0, -1 in custom 8 disables
    // the offset table, and 101 in custom 9 reads as 20. 10.001 mm in custom 11 reads as 0, a step
    // of 0.005 reads as 1.0, and a grid step of 0 reads as 10.
    r.k().custom[8] = -1;
    r.k().custom[9] = 101;
    r.k().custom[11] = 10001;  // 10.001 mm
    r.k().custom[20] = 5;      // 0.005: below 0.01
    r.k().custom[25] = 0;
    ASSERT_EQ(r.d().ReadUserParams(&back), 0);
    EXPECT_EQ(back.bScanReverse, 0);
    EXPECT_EQ(back.sOffsetTable.bEnable, 0);
    EXPECT_EQ(back.sOffsetTable.nValue, 20);
    EXPECT_EQ(back.sOffsetTable.sItem[1].dOffset, 0.0);
    EXPECT_EQ(back.dNudgeStep, 1.0);
    EXPECT_EQ(back.dGridStep, 10.0);
}

// A failed vendor or user upload returns DRIVER_ERR_READ and logs both the call's message and the
// general one. It leaves the record untouched and ParamsUploaded false, and it uses up the
// scripted failure, so the next read works.
TEST(CtrlBridgeParam, TransferFailures) {
    for (auto [failing, text] : {std::pair{"UploadVendorPara", "[Driver]MK_UploadVendorPara失败"},
                                 std::pair{"UploadUserPara", "[Driver]MK_UploadUserPara失败"}}) {
        Rig r;
        r.k().Fail(failing, {MK_ERR_FAILED});
        r.k().custom[2] = 0;
        SUserParam u;
        EXPECT_EQ(r.d().ReadUserParams(&u), DRIVER_ERR_READ);
        EXPECT_EQ(u.nRefPointMode, 1);  // untouched
        EXPECT_TRUE(r.log.Has(text));
        EXPECT_TRUE(r.log.Has("[Driver]读取参数失败"));
        EXPECT_EQ(r.log.lines.back().source, "src\\CtrlBridgeIns_Param");
        EXPECT_FALSE(r.d().ParamsUploaded());
        SFactoryParam f;
        EXPECT_EQ(r.d().ReadFactoryParams(&f), 0);  // the scripted failure is used up
    }
    for (auto [failing, text] : {std::pair{"DownloadVendorPara", "[Driver]MK_DownloadVendorPara失败"},
                                 std::pair{"DownloadUserPara", "[Driver]MK_DownloadUserPara失败"}}) {
        Rig r;
        // Reading first allows the write; a failed vendor or user download then also reports
        // DRIVER_ERR_READ.
        ASSERT_EQ(r.d().ReadFactoryParams(nullptr), 0);
        r.k().Fail(failing, {MK_ERR_FAILED});
        SFactoryParam f;
        EXPECT_EQ(r.d().WriteFactoryParams(&f), DRIVER_ERR_READ);
        EXPECT_TRUE(r.log.Has(text));
    }
    // A link that cannot be opened gives DRIVER_ERR_CONNECT for a factory read.
    Rig c;
    c.k().Fail("Open", {MK_ERR_OPEN});
    SFactoryParam f;
    EXPECT_EQ(c.d().ReadFactoryParams(&f), DRIVER_ERR_CONNECT);
}

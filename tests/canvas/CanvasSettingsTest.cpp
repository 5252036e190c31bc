// Settings files of the canvas component: paths, defaults, thousandths.
#include <gtest/gtest.h>

#include "canvas/core/services/CanvasSettings.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "support/TestSupport.h"

namespace {

TEST(CanvasSettings, FilesLiveInTheProgramFolder) {
    vltest::ProgramFolder pf;
    EXPECT_EQ(canvas::GetCfgIniPath(), pf / "cfg.ini");
    EXPECT_EQ(canvas::GetTmpParamPath(), pf / "Data/tmpParam.ini");
}

// No file is written before reading, so every value checked here is the reader's own fallback:
// keep ratio, line and shape attachment on, grid attachment and grid display off, attach distance
// zero.
TEST(CanvasSettings, DocumentDefaultsWithoutFile) {
    vltest::ProgramFolder pf;
    canvas::SDocumentSettings s = canvas::ReadDocumentSettings();
    EXPECT_EQ(s.keepRatio, 1);
    EXPECT_EQ(s.attachDistance, 0.0);
    EXPECT_EQ(s.attachLine, 1);
    EXPECT_EQ(s.attachShape, 1);
    EXPECT_EQ(s.attachGrid, 0);
    EXPECT_EQ(s.showGrid, 0);
    // The rotate sweep option has its own fallback, 1, read from the same empty folder.
    EXPECT_EQ(canvas::ReadRotateSweepSetting(), 1);
}

// A stored option reaches the file at once, alone: the other options of the record stay out.
TEST(CanvasSettings, StoredRowsReachTheFileAtOnce) {
    vltest::ProgramFolder pf;
    canvas::SDocumentSettings doc;
    doc.showGrid = 1;
    doc.keepRatio = 0;
    // Each call names one option by its cfg key, and the record passed in only supplies that
    // option's value; the shared record goes through its own overload.
    canvas::StoreCfgSetting(doc, canvas::cfg::kShowGrid);
    canvas::StoreCfgSetting(doc, canvas::cfg::kKeepRatio);
    canvas::SSharedSettings shared;
    shared.orderMan = 1;
    canvas::StoreCfgSetting(shared, canvas::cfg::kOrderMan);
    // Reading back through the ini layer with a fallback of -1 makes a missing key show as -1
    // rather than pass as a stored 0.
    EXPECT_EQ(vl::ini::GetInt("APP_CFG", "KEY_SHOW_GRID", -1, pf / "cfg.ini"), 1);
    EXPECT_EQ(vl::ini::GetInt("APP_CFG", "KEY_KEEP_RATIO", -1, pf / "cfg.ini"), 0);
    EXPECT_EQ(vl::ini::GetInt("APP_CFG", "KEY_ORDER_MAN", -1, pf / "cfg.ini"), 1);
    // doc also holds an attach line value, yet that key and the ruler unit key must be absent, so
    // a store writes its named row only.
    EXPECT_FALSE(vl::ini::HasKey("APP_CFG", "KEY_ATTACH_LINE", pf / "cfg.ini"));
    EXPECT_FALSE(vl::ini::HasKey("APP_CFG", "KEY_RULER_UNIT", pf / "cfg.ini"));
    // Reading through ReadDocumentSettings as well shows the reader uses the same section and keys
    // the store wrote.
    EXPECT_EQ(canvas::ReadDocumentSettings().showGrid, 1);
    EXPECT_EQ(canvas::ReadDocumentSettings().keepRatio, 0);
}

// Lengths go through whole thousandths; rounding keeps values that binary floating point
// stores a hair below the written number (0.29 * 1000 = 289.99...).
TEST(CanvasSettings, ThousandthsRoundTrip) {
    vltest::ProgramFolder pf;
    // tmpParam.ini lies in the Data subfolder, so the folder is made before the loop writes there.
    vl::EnsureFolder(pf / "Data");
    // Each case pairs a length with the whole thousandths expected in the file, e.g. 0.0004 rounds
    // to 0, 12.3456 rounds up to 12346, and 0.29 must give 290 rather than 289.
    struct Case {
        double mm;
        int stored;
    } cases[] = {{0.25, 250},   {0.0004, 0}, {0.29, 290},     {2.5, 2500},
                 {1.001, 1001}, {0.0, 0},    {12.3456, 12346}};
    for (const Case& c : cases) {
        canvas::SDocumentSettings doc;
        doc.attachDistance = c.mm;
        canvas::StoreCfgSetting(doc, canvas::cfg::kAttachDist);
        EXPECT_EQ(vl::ini::GetInt("APP_CFG", "KEY_ATTACH_DIST", -1, pf / "cfg.ini"), c.stored) << c.mm;
        // The reader divides the stored integer by 1000, so 12.3456 comes back as 12.346 and
        // anything below a thousandth is lost.
        EXPECT_DOUBLE_EQ(canvas::ReadDocumentSettings().attachDistance, c.stored / 1000.0) << c.mm;
        // The temporary parameter file uses the same conversion: the raw integer is the
        // thousandths, and reading as a length divides back, so the fallback 9.0 is never used
        // here.
        canvas::WriteTmpParamMm("DLG_ORDER", "BLOCK_COUNT", c.mm);
        EXPECT_EQ(canvas::ReadTmpParamInt("DLG_ORDER", "BLOCK_COUNT", -1), c.stored) << c.mm;
        EXPECT_DOUBLE_EQ(canvas::ReadTmpParamMm("DLG_ORDER", "BLOCK_COUNT", 9.0), c.stored / 1000.0);
    }
    // A missing key returns the fallback exactly as given, 5.0, without any division.
    EXPECT_DOUBLE_EQ(canvas::ReadTmpParamMm("DLG_ORDER", "MISSING", 5.0), 5.0);
}

TEST(CanvasSettings, TmpParamStringsAreCutAt255Bytes) {
    vltest::ProgramFolder pf;
    vl::EnsureFolder(pf / "Data");
    // A 300-byte value written must come back as its first 255 bytes.
    std::string longText(300, 'x');
    canvas::WriteTmpParamString("CANVAS", "DOC_TITLE", longText);
    EXPECT_EQ(canvas::ReadTmpParamString("CANVAS", "DOC_TITLE"), std::string(255, 'x'));
    // A key that was never written reads as an empty string.
    EXPECT_EQ(canvas::ReadTmpParamString("CANVAS", "NONE"), "");
    canvas::WriteTmpParamInt("CANVAS", "OBJECT_XY", 7);
    // The fallback 4 is ignored because the key now exists.
    EXPECT_EQ(canvas::ReadTmpParamInt("CANVAS", "OBJECT_XY", 4), 7);
}

}  // namespace

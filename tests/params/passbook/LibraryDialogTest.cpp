// The parameter library dialogs: what the lists offer for a layer and a tube, the edits of
// materials and thicknesses, OK giving the layer its record, the name dialog's rule and the
// laser tube dialog. Nested windows are answered through the plug-in's window hooks.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "PassBookTestUtil.h"
#include "common/LangText.h"
#include "common/qt/ListBoxEx.h"
#include "interfaces/Language.h"
#include "params/passbook/DlgLaserTube.h"
#include "params/passbook/DlgLayerParam.h"
#include "params/passbook/DlgLibMgr.h"
#include "params/passbook/PassBookQt.h"
#include "params/passbook/core/PassBookApp.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "support/TestSupport.h"

using namespace passbook;

namespace {

// Appends a material with three names built from the one given and one empty craft per listed
// number. The returned reference outlives later push_backs because each material lives behind its
// own unique_ptr.
SLibMaterial& AddMaterial(SParamLibrary& lib, const std::string& name, std::initializer_list<int> crafts) {
    lib.materials.push_back(std::make_unique<SLibMaterial>());
    SLibMaterial& m = *lib.materials.back();
    m.names = {name, name + "-t", name + "-e"};
    for (int c : crafts) {
        m.crafts.push_back(std::make_unique<SLibCraft>());
        m.crafts.back()->craft = c;
    }
    return m;
}

// The craft must already be one of the material's crafts. The braces fill thickness, tube type and
// tube power in that order.
void AddEntry(SLibMaterial& m, int craft, double t, int type, int power) {
    auto e = std::make_unique<SLibThickness>();
    *e = {t, type, power};
    FindCraft(m, craft)->thicknesses.push_back(std::move(e));
}

// Reads every row in order, so the add row the dialogs keep at the end of a list is included.
QStringList Rows(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// Answers every nested dialog through the hooks while alive.
struct Hooks {
    // The destructor puts every hook back to its default, not only runModal. Otherwise a later
    // test could be answered by a lambda whose captured locals no longer exist.
    explicit Hooks(std::function<int(QDialog*)> run) { WindowHooks().runModal = std::move(run); }
    ~Hooks() { WindowHooks() = SWindowHooks{}; }
};

// Members start in declaration order, so the folder exists before the app is built in it, and the
// app exists before its library is bound.
struct Library : ::testing::Test {
    vltest::ProgramFolder folder;
    // Every message box shown during a test is answered with Yes, and its text is kept for the
    // test to inspect.
    vltest::MessageBoxRecorder boxes{vl::IDYES};
    CPassBookApp app{folder.path()};
    SParamLibrary& lib = app.Store().Library();
    SLayerParam layer{0x0000FF};
    void SetUp() override { app.SetLanguage(nullptr); }
};

// An image layer is offered only crafts 2 and 3, while a plain layer gets every craft the material
// has. The lists offer crafts for material index 0.
TEST_F(Library, ListsFollowTheLayerTheTubeAndTheUnit) {
    SLibMaterial& m = AddMaterial(lib, "Acrylic", {0, 1, 2, 3});
    AddEntry(m, 0, 25.4, 0, 80);
    AddEntry(m, 0, 3, 2, 30);
    // Tube type -1 makes this 5 mm entry show for both tubes in the cases below. The 25.4 mm entry
    // shows only for type 0 at 80 W, and the 3 mm entry only for type 2 at 30 W.
    AddEntry(m, 0, 5, -1, 60);
    SLayerParam image(0x010101);
    image.bImageLayer = 1;
    EXPECT_EQ(CLibraryEditor(lib, image, 0, 1).CraftsOffered(0), (std::vector<int>{2, 3}));
    EXPECT_EQ(CLibraryEditor(lib, layer, 0, 1).CraftsOffered(0), (std::vector<int>{0, 1, 2, 3}));

    struct Case {
        int type, power, unit;
        std::vector<std::string> listed;
    };
    // The unit-0 case shows the conversion: 25.4 / 25.4 gives "1.00" and 5 / 25.4 = 0.197 rounds
    // to "0.20". Unit 1 prints the stored millimetres with two decimals.
    for (const Case& c : {Case{0, 80, 1, {"25.40", "5.00"}}, Case{2, 30, 1, {"3.00", "5.00"}},
                          Case{0, 80, 0, {"1.00", "0.20"}}}) {
        CLibraryEditor e(lib, layer, 0, c.unit);
        e.SetTube(c.type, c.power);
        std::vector<std::string> listed;
        for (const SLibThickness* t : e.ThicknessesOffered(0, 0))
            listed.push_back(e.ThicknessText(t->thickness));
        EXPECT_EQ(listed, c.listed) << c.type << " " << c.power << " unit " << c.unit;
    }

    // The dialog opens on the layer colour's last choice.
    AddMaterial(lib, "Wood", {0, 2});
    // A last choice keyed by the layer's colour names Acrylic, craft 0 and 5 mm. The dialog's
    // default tube lists 25.40 before 5.00, so the choice lands on thickness row 1.
    lib.lastChoices.push_back(std::make_unique<SLibLastChoice>());
    lib.lastChoices.back()->color = layer.COLOR;
    lib.lastChoices.back()->key.names[0] = "Acrylic";
    lib.lastChoices.back()->key.craft = 0;
    lib.lastChoices.back()->key.thickness = 5;
    CDlgLibMgr dialog(app, layer);
    EXPECT_EQ(Rows(dialog.Materials()), (QStringList{"Acrylic", "Wood", QString::fromUtf8("<添加材料>")}));
    EXPECT_EQ(dialog.Materials()->currentRow(), 0);
    // The craft list has four rows for Acrylic's four crafts and no add row.
    EXPECT_EQ(Rows(dialog.Crafts()).size(), 4);
    EXPECT_EQ(Rows(dialog.Thicknesses()), (QStringList{"25.40", "5.00", QString::fromUtf8("<添加厚度>")}));
    EXPECT_EQ(dialog.Thicknesses()->currentRow(), 1);
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    // Wood has no thicknesses, so only the add row remains. With no thickness picked, OK turns
    // off.
    dialog.Materials()->setCurrentRow(1);
    EXPECT_EQ(Rows(dialog.Thicknesses()).size(), 1) << "only the add row";
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
}

TEST_F(Library, OkGivesTheLayerTheRecordOfItsKey) {
    SLibMaterial& m = AddMaterial(lib, "Acrylic", {0, 2});
    AddEntry(m, 0, 3, -1, -1);
    AddEntry(m, 2, 1, -1, -1);
    layer.WORK_TYPE = 2;
    layer.OUTPUT = 0;
    {
        // No last choice exists, so the dialog starts on the first craft (0) and its only
        // thickness, 3 mm. That is why WORK_TYPE changes from 2 to 0 below.
        CDlgLibMgr dialog(app, layer);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // The key had no record yet, so accepting appended one with default values. The speed of 100
    // and the laser powers checked next come from that default.
    ASSERT_EQ(lib.cutRecords.size(), 1u) << "a default record was appended for the key";
    EXPECT_EQ(lib.cutRecords[0]->key.thickness, 3);
    EXPECT_EQ(layer.WORK_TYPE, 0);
    EXPECT_EQ(layer.cut.CUT_SPEED, 100);
    EXPECT_EQ(layer.cut.laser[0].POWER_MAX, 8);
    EXPECT_EQ(layer.cut.laser[1].POWER_MIN, 5);
    EXPECT_EQ(layer.OUTPUT, 0) << "fields outside the record stay";
    EXPECT_TRUE(vl::FileExists(folder / "Data/vr.vrpl"));
    // The tube power the dialog used, 80, is written to the temporary parameter file under the
    // dialog's section.
    EXPECT_EQ(vl::ini::GetInt("DLG_LIB_MGR", "LASER_POWER", -1, folder / "Data/tmpParam.ini"), 80);

    // A sweep record of 15 %: both engrave lasers on at 15 %.
    SLibSweepRecord sweep;
    // KeyFor takes a material index, a craft and a thickness. Here that is Acrylic, craft 2 and
    // its 1 mm entry.
    sweep.key = CLibraryEditor(lib, layer, 0, 1).KeyFor(0, 2, 1);
    sweep.power = 15;
    lib.sweepRecords.push_back(std::make_unique<SLibSweepRecord>(sweep));
    CDlgLibMgr dialog(app, layer);
    // Crafts row 1 is craft 2, whose single thickness becomes the pick. OK then takes the sweep
    // record instead of a cut record.
    dialog.Crafts()->setCurrentRow(1);
    dialog.accept();
    EXPECT_EQ(layer.WORK_TYPE, 2);
    for (const SLayerLaser& l : layer.sweep.laser) {
        EXPECT_EQ(l.ENABLE, 1);
        EXPECT_EQ(l.POWER_MAX, 15);
        EXPECT_EQ(l.POWER_MIN, 15);
    }
}

// The operator picks with the mouse and the arrow keys: each list's pick refills the lists after
// it and keeps OK enabled, and the OK button gives the layer the record of what was picked.
TEST_F(Library, MouseAndKeysPickTheRecordThatOkGivesTheLayer) {
    SLibMaterial& acrylic = AddMaterial(lib, "Acrylic", {0, 2});
    AddEntry(acrylic, 0, 3, -1, -1);
    AddEntry(acrylic, 2, 1, -1, -1);
    SLibMaterial& wood = AddMaterial(lib, "Wood", {0, 2});
    for (double t : {4, 6}) AddEntry(wood, 0, t, -1, -1);
    for (double t : {2, 8}) AddEntry(wood, 2, t, -1, -1);
    SLibSweepRecord sweep;
    sweep.key = CLibraryEditor(lib, layer, 0, 1).KeyFor(1, 2, 8);
    sweep.speed = 321;
    lib.sweepRecords.push_back(std::make_unique<SLibSweepRecord>(sweep));

    CDlgLibMgr dialog(app, layer);
    // The dialog is shown so the lists are laid out and the clicks below land on real item
    // rectangles.
    dialog.show();
    const QString add = QString::fromUtf8("<添加厚度>");
    // Each step clicks a row or presses a key in one list. It then names the row that must end up
    // current and the thickness rows expected afterwards.
    struct Step {
        CListBoxEx* (CDlgLibMgr::*list)() const;
        int row;  // the row clicked, or -1: the key pressed
        Qt::Key key;
        int selected;
        QStringList thicknesses;
    };
    // A traced path: clicking Wood lists its craft-0 thicknesses 4 and 6, and craft row 1 switches
    // to 2 and 8. Up in the material list returns to Acrylic's craft-0 list, showing 3 alone. The
    // last steps end on Wood, craft 2, 8 mm.
    const Step steps[] = {
        {&CDlgLibMgr::Materials, 1, {}, 1, {"4.00", "6.00", add}},
        {&CDlgLibMgr::Crafts, 1, {}, 1, {"2.00", "8.00", add}},
        {&CDlgLibMgr::Thicknesses, 1, {}, 1, {"2.00", "8.00", add}},
        {&CDlgLibMgr::Thicknesses, -1, Qt::Key_Up, 0, {"2.00", "8.00", add}},
        {&CDlgLibMgr::Thicknesses, 1, {}, 1, {"2.00", "8.00", add}},
        {&CDlgLibMgr::Materials, -1, Qt::Key_Up, 0, {"3.00", add}},
        {&CDlgLibMgr::Materials, 1, {}, 1, {"4.00", "6.00", add}},
        {&CDlgLibMgr::Crafts, -1, Qt::Key_Down, 1, {"2.00", "8.00", add}},
        {&CDlgLibMgr::Thicknesses, 1, {}, 1, {"2.00", "8.00", add}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        // Calls the dialog accessor picked by the step's member-function pointer.
        CListBoxEx* list = (dialog.*s.list)();
        SCOPED_TRACE(testing::Message() << "step " << i);
        // Both rows must exist before item() is used for the click or the selection check.
        ASSERT_LT(std::max(s.row, s.selected), list->count());
        if (s.row >= 0)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(s.row)).center());
        else
            QTest::keyClick(list, s.key);
        EXPECT_EQ(list->currentRow(), s.selected);
        EXPECT_TRUE(list->item(s.selected)->isSelected());
        EXPECT_EQ(Rows(dialog.Thicknesses()), s.thicknesses);
        EXPECT_TRUE(dialog.OkButton()->isEnabled());
    }

    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(layer.WORK_TYPE, 2);
    EXPECT_EQ(layer.sweep.SWEEP_SPEED, 321) << "the record of Wood, engraving, 8 mm";
    // OK found the sweep record already stored for Wood, craft 2, 8 mm, so none was appended.
    EXPECT_EQ(lib.sweepRecords.size(), 1u);
}

TEST_F(Library, MaterialsAreAddedRenamedWithTheirRecordsAndDeleted) {
    SLibMaterial& m = AddMaterial(lib, "Acrylic", {0});
    AddEntry(m, 0, 3, -1, -1);
    AddMaterial(lib, "Wood", {2});
    CLibraryEditor setup(lib, layer, 0, 1);
    // Sets speed 42 on the cut record for Acrylic, craft 0, 3 mm. The test relies on this leaving
    // that record as cutRecords[0].
    setup.CutRecord(setup.KeyFor(0, 0, 3)).speed = 42;

    CDlgLibMgr dialog(app, layer);
    SLibNames names{"Glass", "", ""};
    SCraftChecks crafts{true, false, true, false};
    // Only the name dialog is filled and accepted; any other dialog is rejected. Names and crafts
    // are captured by reference, so changing them before a call changes what the next name dialog
    // enters.
    Hooks hooks([&](QDialog* d) {
        auto* name = dynamic_cast<CDlgName*>(d);
        if (!name) return int(QDialog::Rejected);
        for (int i = 0; i < 3; ++i)
            name->NameEdit(i)->setText(QString::fromStdString(names[static_cast<size_t>(i)]));
        for (int c = 0; c < 4; ++c) name->CraftCheck(c)->setChecked(crafts[static_cast<size_t>(c)]);
        name->accept();
        return name->result();
    });
    dialog.EditMaterial(0);  // Acrylic becomes Glass with crafts 0 and 2
    EXPECT_EQ(Rows(dialog.Materials()).first(), "Glass");
    EXPECT_EQ(Rows(dialog.Crafts()).size(), 2);
    EXPECT_EQ(lib.cutRecords[0]->key.names[0], "Glass") << "its records follow the material";
    // The pick is still Glass, craft 0, 3 mm, and the renamed record carries the speed of 42 set
    // earlier.
    dialog.accept();
    EXPECT_EQ(layer.cut.CUT_SPEED, 42);

    // Both the edit and the add below use the name Wood, which another material has. The rename is
    // refused and no material is added.
    names = {"Wood", "", ""};  // another material's name: nothing changes
    dialog.EditMaterial(0);
    EXPECT_EQ(lib.materials[0]->names[0], "Glass");
    dialog.AddMaterial();
    EXPECT_EQ(lib.materials.size(), 2u);

    names = {"Paper", "", ""};
    // The new material is selected, and its crafts come from the checks, crafts 0 and 2.
    dialog.AddMaterial();
    ASSERT_EQ(lib.materials.size(), 3u);
    EXPECT_EQ(dialog.Materials()->currentRow(), 2);
    EXPECT_EQ(Rows(dialog.Crafts()).size(), 2);

    dialog.DeleteMaterial(2);  // the last one: the one before is selected
    EXPECT_EQ(lib.materials.size(), 2u);
    EXPECT_EQ(dialog.Materials()->currentRow(), 1);
    // Deleting index 0 twice empties the library. The material list keeps only its add row, and no
    // craft is listed.
    dialog.DeleteMaterial(0);
    dialog.DeleteMaterial(0);
    EXPECT_EQ(Rows(dialog.Materials()), QStringList{QString::fromUtf8("<添加材料>")});
    EXPECT_EQ(Rows(dialog.Crafts()).size(), 0);
    EXPECT_EQ(lib.cutRecords.size(), 1u) << "records stay";
    EXPECT_EQ(boxes.texts.size(), 3u);
}

TEST_F(Library, ThicknessesAreAddedWithTheirRecordAndDeleted) {
    AddMaterial(lib, "Acrylic", {0, 2});
    CDlgLibMgr dialog(app, layer);
    double entered = 4;
    // The hook fills the cut-parameter dialog with speed 33, power 50 and the thickness held in
    // entered, then accepts it.
    Hooks hooks([&](QDialog* d) {
        auto* cut = dynamic_cast<CDlgLayerParamCut*>(d);
        if (!cut) return int(QDialog::Rejected);
        cut->Record().speed = 33;
        cut->Record().powerMax = 50;
        cut->SetThickness(entered);  // as if typed
        cut->Load();
        cut->accept();
        return cut->result();
    });
    dialog.AddThickness();
    entered = 2;
    dialog.AddThickness();
    entered = 4;
    // 4 mm already exists under this craft and tube, so no entry or record is added. That leaves
    // two records.
    dialog.AddThickness();  // the tube has 4 mm already: nothing
    // The list is sorted by thickness, so 2 mm shows before 4 mm even though it was added second.
    EXPECT_EQ(Rows(dialog.Thicknesses()).mid(0, 2), (QStringList{"2.00", "4.00"}));
    EXPECT_EQ(dialog.Thicknesses()->currentRow(), 0) << "the new thickness is selected";
    ASSERT_EQ(lib.cutRecords.size(), 2u);
    // Records stay in the order they were added, so the 4 mm record comes first. It is keyed by
    // the tube's 80 W.
    EXPECT_EQ(lib.cutRecords[0]->key.thickness, 4);
    EXPECT_EQ(lib.cutRecords[0]->key.tubePower, 80);
    // The new thickness entry is tied to the dialog's current tube, type 0 at 80 W.
    const SLibThickness& entry = *FindCraft(*lib.materials[0], 0)->thicknesses[0];
    EXPECT_EQ(entry.tubeType, 0);
    EXPECT_EQ(entry.tubePower, 80);

    // Row 1 is 4 mm, and entered is 4 again, so the hook's values update that record in place.
    dialog.EditThickness(1);  // edits the 4 mm record in place
    EXPECT_EQ(lib.cutRecords.size(), 2u);
    EXPECT_EQ(lib.cutRecords[0]->powerMax, 50);
    EXPECT_EQ(lib.cutRecords[0]->key.thickness, 4);

    // Deleting 4 mm leaves 2.00 and the add row, and selection falls back to row 0.
    dialog.DeleteThickness(1);
    EXPECT_EQ(Rows(dialog.Thicknesses()).size(), 2);
    EXPECT_EQ(dialog.Thicknesses()->currentRow(), 0);
}

TEST_F(Library, ImportMergesAndExportKeepsTheChosenName) {
    AddMaterial(lib, "Acrylic", {0});
    CDlgLibMgr dialog(app, layer);
    QString chosen = QString::fromStdString(folder / "Backup Of Lib");
    // The file chooser hook ignores its arguments and returns whatever chosen holds at the time of
    // the call.
    WindowHooks().chooseLibraryFile = [&](bool, QWidget*) { return chosen; };
    dialog.Export();
    // The export added the .vrpl extension to a name chosen without one.
    EXPECT_TRUE(vl::FileExists(folder / "Backup Of Lib.vrpl"));
    lib.materials.clear();
    chosen += ".vrpl";
    dialog.Import();
    EXPECT_EQ(Rows(dialog.Materials()).first(), "Acrylic");
    chosen = QString::fromStdString(folder / "missing.vrpl");
    dialog.Import();  // nothing happens
    EXPECT_EQ(lib.materials.size(), 1u);
    // The hook captures a local by reference, so it is reset before the test ends.
    WindowHooks() = SWindowHooks{};
}

// An import lists whatever it merged, also when the library file cannot be saved; a file read
// only in part, or no library at all, says so.
TEST_F(Library, ImportListsWhatItMergedAndSaysWhatItCouldNotRead) {
    AddMaterial(lib, "Acrylic", {0});
    CDlgLibMgr dialog(app, layer);
    std::string chosen;
    WindowHooks().chooseLibraryFile = [&](bool, QWidget*) { return QString::fromStdString(chosen); };

    SParamLibrary other;
    other.version = 4;
    other.BuildDefaultTubes();
    AddMaterial(other, "Birch", {0});
    chosen = folder / "whole.vrpl";
    ASSERT_TRUE(WriteLibraryFile(chosen, other));
    // A folder is created at the library file's own path, so saving the merged library fails. Even
    // so, the merge is listed and no message is shown.
    ASSERT_TRUE(vl::EnsureFolderTree(app.Store().LibraryPath()));  // the library file cannot be written
    dialog.Import();
    EXPECT_TRUE(Rows(dialog.Materials()).contains("Birch"));
    EXPECT_TRUE(Rows(dialog.Materials()).contains("Acrylic"));
    EXPECT_TRUE(boxes.texts.empty());

    // Tube powers, then a tube type this program lacks: what came before it is taken.
    chosen = folder / "part.vrpl";
    const pbtest::Bytes part = pbtest::Bytes()
                                   .raw("HVPL")
                                   .i32(4)
                                   .i32(2)
                                   .i32(2)
                                   .i32(1)
                                   .i32(50)
                                   .i32(1)
                                   .i32(7)
                                   .i32(1)
                                   .i32(20)
                                   .i32(0)
                                   .i32(0)
                                   .i32(0)
                                   .i32(0);
    ASSERT_TRUE(vl::WriteFileAtomic(chosen, part.b));
    // Birch is removed behind the dialog's back. The listing after the next import must equal the
    // library's materials plus the add row.
    lib.materials.pop_back();  // the list must follow the library, not what it showed before
    dialog.Import();
    EXPECT_EQ(Rows(dialog.Materials()).size(), static_cast<int>(lib.materials.size()) + 1);  // + "add"
    ASSERT_EQ(boxes.texts.size(), 1u);
    // The partial-read message names the file that was read.
    EXPECT_NE(boxes.texts[0].find(chosen), std::string::npos);
    EXPECT_EQ(boxes.texts[0], FillIn(LangText("DLG_LIB_MGR", "IMPORT_PARTIAL", "?"), {chosen}));

    boxes.texts.clear();
    chosen = folder / "junk.vrpl";
    // A file that is not a library leaves the materials untouched and gives the failure message
    // with the path.
    ASSERT_TRUE(vl::WriteFileAtomic(chosen, std::string("not a library")));
    const size_t before = lib.materials.size();
    dialog.Import();
    EXPECT_EQ(lib.materials.size(), before);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], FillIn(LangText("DLG_LIB_MGR", "IMPORT_FAILED", "?"), {chosen}));
    WindowHooks() = SWindowHooks{};
}

TEST(NameDialog, LanguageDecidesWhichNameIsNeeded) {
    struct Case {
        const char* folder;
        SLibNames names;
        SCraftChecks crafts;
        bool accepted;
    };
    const SCraftChecks all{true, true, true, true}, none{};
    // The cases show that Chs (also as CHS) needs the first name, tws the second, and Eng and En
    // the third. Jpn or no folder needs no name. With no craft checked, the dialog refuses
    // whatever the names.
    const Case cases[] = {
        {"Chs", {"", "b", "c"}, all, false}, {"CHS", {"a", "", ""}, all, true},
        {"tws", {"a", "", "c"}, all, false}, {"Eng", {"a", "b", ""}, all, false},
        {"En", {"", "", "c"}, all, true},    {"Jpn", {"", "", ""}, all, true},
        {nullptr, {"", "", ""}, all, true},  {"Chs", {"a", "", ""}, none, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder ? c.folder : "(none)");
        EXPECT_EQ(NameDialogAccepts(c.folder, c.names, c.crafts), c.accepted);
        vltest::MessageBoxRecorder boxes;
        CDlgName d(c.names, c.crafts, c.folder);
        d.show();
        // The result is set to -1 first, so a refused accept shows up as the result still being
        // -1.
        d.setResult(-1);
        d.accept();
        EXPECT_EQ(d.result() == QDialog::Accepted, c.accepted);
        // An OK that is refused does nothing: no message, the dialog stays open.
        EXPECT_TRUE(boxes.texts.empty());
        EXPECT_EQ(d.isVisible(), !c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(d.result(), -1);
        }
    }
    // A 70-character name is cut to 63 characters. Only the first craft is checked here.
    CDlgName d(SLibNames{std::string(70, 'n'), "", ""}, SCraftChecks{true}, "Chs");
    EXPECT_EQ(d.Names()[0].size(), 63u);
}

// Reads every combo box entry's text in order.
QStringList Items(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

TEST_F(Library, TubeDialogListsChoosesAddsAndDeletesPowers) {
    SFactoryParam glass;
    glass.laser.LASER_TYPE = 0;
    {
        CDlgLaserTube d(lib, glass);
        d.SetTube(2, 80);
        d.Load();
        // The tube type asked for (2) gives way to the type that follows from the factory's laser
        // type 0.
        EXPECT_EQ(d.ChosenType(), 0) << "the factory's laser type decides";
        EXPECT_EQ(Items(d.Powers()), (QStringList{"40 W", "60 W", "80 W", "100 W", "130 W"}));
        EXPECT_EQ(d.Powers()->currentText(), "80 W");
        EXPECT_EQ(d.ChosenPower(), 80);
        EXPECT_FALSE(d.DeleteButton()->isEnabled());

        // 70 W is inserted in sorted order between 60 and 80 W and becomes the choice.
        d.AddPower(70);
        EXPECT_EQ(Items(d.Powers()).mid(1, 3), (QStringList{"60 W", "70 W", "80 W"}));
        EXPECT_EQ(d.ChosenPower(), 70);
        EXPECT_FALSE(d.DeleteButton()->isEnabled()) << "added powers are not removable";
        // 100 W already exists, so it is only selected. The later count of 7 (five powers plus 70
        // and 30) confirms no duplicate was stored.
        d.AddPower(100);
        EXPECT_EQ(d.Powers()->currentText(), "100 W");
        // 30 W sorts to the front of the stored powers but is not listed for this tube. The
        // selection lands on the first listed entry, 40 W.
        d.AddPower(30);  // stored, not listed for glass tubes
        EXPECT_EQ(lib.FindTube(0)->powers.front()->watts, 30);
        EXPECT_EQ(d.Powers()->currentText(), "40 W");
        EXPECT_EQ(d.ChosenPower(), 40) << "the chosen power is the selected entry's";
        // Zero and negative watts are refused, so the stored count stays at 7.
        for (int bad : {0, -5}) d.AddPower(bad);
        EXPECT_EQ(lib.FindTube(0)->powers.size(), 7u);
    }
    SFactoryParam rf;
    rf.laser.LASER_TYPE = 1;
    CDlgLaserTube d(lib, rf);
    // Factory laser type 1 selects tube type 2. Its listed powers lack 65 W, so the first listed
    // power is chosen.
    d.SetTube(0, 65);
    d.Load();
    EXPECT_EQ(d.ChosenType(), 2);
    EXPECT_EQ(Items(d.Powers()), (QStringList{"30 W", "50 W"}));
    EXPECT_EQ(d.ChosenPower(), 30) << "a power the type lacks: the first";
    // Switching the type combo to index 0 re-chooses from that type's list and picks its first
    // power, 40 W.
    d.Types()->setCurrentIndex(0);
    EXPECT_EQ(d.ChosenType(), 0);
    EXPECT_EQ(d.ChosenPower(), 40);

    // Stored index 2 is 60 W because 30 W sorts before 40 W. Listed index 1 is that same 60 W,
    // since 30 W is not listed.
    lib.FindTube(0)->powers[2]->removable = 1;  // 60 W
    d.Powers()->setCurrentIndex(1);
    EXPECT_TRUE(d.DeleteButton()->isEnabled());
    // After the deletion, the entry that moves into the deleted row, 70 W, becomes both the
    // selection and the chosen power.
    d.DeletePower();
    EXPECT_EQ(d.Powers()->currentText(), "70 W");
    EXPECT_EQ(d.ChosenPower(), 70);

    // The one-value dialog starts with the number given as its text.
    CDlgOne one("STR_DLG_ONE_POWER", 100);
    EXPECT_EQ(one.Text(), "100");
    one.Edit()->clear();
    one.accept();
    EXPECT_NE(one.result(), QDialog::Accepted) << "an empty edit keeps the dialog open";
}

}  // namespace

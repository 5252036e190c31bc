/*
 * Builds the main window's ribbon from the application state, then keeps its texts, language list,
 * recent-file list and numeric boxes current. BuildRibbon loads the image strips, sets the
 * application button and background, and fills the one category with six panels through the small
 * element factories in the anonymous namespace. It then adds the window buttons and lays
 * everything out. Later calls find elements by command id through FindByID, and find the language
 * popup by its position in the advanced list, so the order FillAdvancedList builds must be kept.
 * RibbonEdits reads and writes the boxes and the origin palette by id and element type.
 */
#include "RibbonBuild.h"

#include <QFileInfo>
#include <memory>

#include "Ribbon.h"
#include "shell/core/AppState.h"
#include "shell/core/CommandTable.h"
#include "shell/core/ShellIds.h"

// The images are compiled into the program's library: registered before their first use.
static void InitRibbonResources() {
    // The macro is called outside any namespace, as Qt requires, which is why it sits in a free
    // function that BuildRibbon calls first.
    Q_INIT_RESOURCE(ribbon);
}

namespace shell {
namespace {

// Reads the std::string as UTF-8, as fromStdString does.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

using Look = CMFCRibbonButton::Look;

std::unique_ptr<CMFCRibbonButton> Large(CMFCRibbonBarEx& bar, int id, const char* text, int large) {
    return std::make_unique<CMFCRibbonButton>(&bar, id, QString::fromUtf8(text), -1, large, Look::Large);
}

// A small-look list item with no large image; an id of 0 marks a popup that only holds a list of
// its own.
std::unique_ptr<CMFCRibbonButton> Sub(CMFCRibbonBarEx& bar, int id, const char* text, int small = -1) {
    return std::make_unique<CMFCRibbonButton>(&bar, id, QString::fromUtf8(text), small, -1, Look::Small);
}

std::unique_ptr<CMFCRibbonButton> DropDown(CMFCRibbonBarEx& bar, int id, const char* text, int large) {
    auto b = Large(bar, id, text, large);
    b->SetDropDown(true);
    return b;
}

std::unique_ptr<CMFCRibbonEditEx> Edit(CMFCRibbonBarEx& bar, int id, int width, int small, const char* text,
                                       const char* unit, int inset = 0) {
    return std::make_unique<CMFCRibbonEditEx>(&bar, id, width, small, QString::fromUtf8(text),
                                              QString::fromUtf8(unit), inset);
}

std::unique_ptr<CMFCRibbonLabel> Label(CMFCRibbonBarEx& bar, const char* text = "") {
    return std::make_unique<CMFCRibbonLabel>(&bar, QString::fromUtf8(text));
}

std::unique_ptr<CMFCRibbonSeparator> Separator(CMFCRibbonBarEx& bar) {
    return std::make_unique<CMFCRibbonSeparator>(&bar);
}

// The advanced list (popups for shapes, display with ruler unit and language).
void FillAdvancedList(CMFCRibbonBarEx& bar, CMFCRibbonBaseElement& adv) {
    // The order of the items added to adv and view is relied on: LanguagePopup and
    // ApplyRibbonElementTexts reach view as adv's item 2 and the language popup as view's item 4,
    // after the two snap items, the separator and the unit popup.
    auto shapes = Sub(bar, 0, "图形");
    shapes->AddSubItem(Sub(bar, IDC_BTN_VECTOR_CLOSE, "闭合曲线"));
    shapes->AddSubItem(Sub(bar, IDC_BTN_VECTOR_PARALLEL, "内缩外放"));
    shapes->AddSubItem(Sub(bar, IDC_BTN_VECTOR_GUIDE_LINE, "切割引线"));
    adv.AddSubItem(std::move(shapes));
    adv.AddSubItem(Sub(bar, IDC_BTN_PATH, "自动排序"));
    auto view = Sub(bar, 0, "显示");
    view->AddSubItem(Sub(bar, ID_CHECK_ATTACH_SHAPE, "吸附图元"));
    view->AddSubItem(Sub(bar, ID_ATTACH_LINE_DIST, "吸附距离"));
    view->AddSubItem(Separator(bar));
    auto unit = Sub(bar, 0, "标尺单位");
    unit->AddSubItem(Sub(bar, IDC_BTN_UNIT_INCH, "英寸"));
    unit->AddSubItem(Sub(bar, IDC_BTN_UNIT_MM, "毫米"));
    view->AddSubItem(std::move(unit));
    auto lang = Sub(bar, 0, "语言");
    for (int i = 0; i < 9; ++i)
        lang->AddSubItem(Sub(bar, ID_LANGUAGE_FIRST + i, QString("语言%1").arg(i + 1).toUtf8().constData()));
    view->AddSubItem(std::move(lang));
    adv.AddSubItem(std::move(view));
    adv.AddSubItem(Sub(bar, IDC_BTN_DEVICE_DOC, "文档"));
}

// Returns null when the advanced button is missing or its list is shorter than the fixed
// positions, so callers need not check the shape themselves.
CMFCRibbonBaseElement* LanguagePopup(CMFCRibbonBarEx& bar) {
    CMFCRibbonBaseElement* adv = bar.FindByID(IDC_BTN_ADV);
    if (!adv || adv->SubItems().size() < 3) return nullptr;
    CMFCRibbonBaseElement* view = adv->SubItems()[2].get();
    if (view->SubItems().size() < 5) return nullptr;
    return view->SubItems()[4].get();
}

void BuildCategory(CMFCRibbonBarEx& bar, const AppState& app, int origin) {
    CMFCRibbonCategoryEx* cat = bar.AddCategoryEx(QString());

    CMFCRibbonPanelEx* p1 = cat->AddPanelEx(QString());
    auto file = DropDown(bar, IDC_BTN_FILE, "文件", 53);
    file->AddSubItem(Sub(bar, ID_FILE_NEW, "新建", 20));
    file->AddSubItem(Sub(bar, ID_FILE_SAVE, "保存", 21));
    file->AddSubItem(Sub(bar, ID_FILE_SAVE_AS, "另存为", 22));
    file->AddSubItem(Sub(bar, IDC_BTN_EXPORT_TO_GALLERY, "保存到自定义图库", 22));
    file->AddSubItem(Sub(bar, IDC_BTN_DEVICE_UFILE, "U盘", 6));
    file->AddSubItem(Sub(bar, IDC_BTN_EXPORT_PLT, "导出PLT", 25));
    file->AddSubItem(Sub(bar, IDC_BTN_PRINT, "打印", 28));
    file->AddSubItem(Sub(bar, IDC_BTN_USER, "用户参数", 23));
    file->AddSubItem(Sub(bar, IDC_BTN_FACTORY, "厂家设置", 23));
    file->AddSubItem(Sub(bar, ID_FILE_RECENT, "最近文档", 24));
    p1->Add(std::move(file));
    p1->Add(Large(bar, IDC_BTN_OPEN, "打开", 7));

    CMFCRibbonPanelEx* p2 = cat->AddPanelEx(QString());
    p2->Add(Large(bar, IDC_BTN_UNDO, "撤销", 0));
    p2->Add(Large(bar, IDC_BTN_REDO, "重做", 1));

    CMFCRibbonPanelEx* p3 = cat->AddPanelEx("   ");
    p3->SetCenterColumnVert(true);
    // The palette's large image is origin + 8 in the large strip, so origin 2 shows image 10;
    // ShowOrigin keeps the selected item and this image in step the same way.
    auto gallery = std::make_unique<CMFCRibbonGallery>(&bar, IDC_BTN_OBJECT_XY, QString::fromUtf8("对象原点"),
                                                       origin + 8, 9);
    gallery->SelectItem(origin);
    p3->Add(std::move(gallery));
    // Arguments: id, box width in pixels, small image index (-1 for none), initial text, unit and
    // inset; the percentage boxes use an inset of 2.
    p3->Add(Edit(bar, ID_EDIT_POS_X, 70, 0, "0.00", "mm"));
    p3->Add(Label(bar));
    p3->Add(Edit(bar, ID_EDIT_POS_Y, 70, 1, "0.00", "mm"));
    p3->Add(Separator(bar));
    p3->Add(Edit(bar, ID_EDIT_WIDTH, 70, 3, "0.00", "mm"));
    p3->Add(Label(bar));
    p3->Add(Edit(bar, ID_EDIT_HEIGHT, 70, 2, "0.00", "mm"));
    p3->Add(Edit(bar, ID_EDIT_SCALE_WIDTH, 48, -1, "100", "%", 2));
    p3->Add(Label(bar));
    p3->Add(Edit(bar, ID_EDIT_SCALE_HEIGHT, 48, -1, "100", "%", 2));
    p3->Add(Large(bar, IDC_BTN_LOCK_WH, "约束比例", 40));
    p3->Add(Separator(bar));
    p3->Add(Label(bar, "  "));
    p3->Add(Edit(bar, ID_EDIT_ANGLE, 48, -1, "90", "°"));
    p3->Add(Label(bar, "  "));
    p3->Add(Large(bar, IDC_BTN_ROTATE, "", 27));

    CMFCRibbonPanelEx* p4 = cat->AddPanelEx(QString());
    p4->Add(Large(bar, IDC_BTN_MIRROR_HORZ, "水平镜像", 25));
    p4->Add(Large(bar, IDC_BTN_MIRROR_VERT, "垂直镜像", 24));
    p4->Add(Separator(bar));
    p4->Add(Large(bar, IDC_BTN_CLONE, "阵列复制", 4));
    auto image = DropDown(bar, IDC_BTN_IMAGE, "图像", 19);
    image->AddSubItem(Sub(bar, IDC_BTN_IMAGE_REVERSE, "图片反色", 13));
    image->AddSubItem(Sub(bar, IDC_BTN_IMAGE_DOTS, "图片转换", 11));
    image->AddSubItem(Sub(bar, IDC_BTN_IMAGE_CROP, "图片裁剪", 12));
    p4->Add(std::move(image));
    auto adv = DropDown(bar, IDC_BTN_ADV, "高级", 26);
    FillAdvancedList(bar, *adv);
    p4->Add(std::move(adv));

    CMFCRibbonPanelEx* p5 = cat->AddPanelEx(QString());
    p5->Add(Large(bar, IDC_BTN_JOINER_KIT, "盒子设计", 23));
    p5->Add(Separator(bar));
    p5->Add(Large(bar, IDC_BTN_LINK1, "更多设计图", 28));
    // The gallery button exists only when app.variant is 0, so FindByID for its id returns null in
    // other variants.
    if (app.variant == 0) p5->Add(Large(bar, IDC_BTN_GALLERY, "图库", 17));
    p5->Add(Separator(bar));
    p5->Add(Large(bar, IDC_BTN_LINK3, "商城", 30));

    CMFCRibbonPanelEx* p6 = cat->AddPanelEx(QString());
    auto help = DropDown(bar, IDC_BTN_HELP, "帮助", 31);
    help->AddSubItem(Sub(bar, IDC_BTN_SKEY, "快捷键"));
    help->AddSubItem(Sub(bar, IDC_HELP_DOC, "软件教程"));
    help->AddSubItem(Sub(bar, IDC_HELP_ONLINE, "Vorlenta官网"));
    help->AddSubItem(Sub(bar, IDC_HELP_CONTRACT, "联系我们"));
    p6->Add(std::move(help));

    // Runs after the advanced list is in place, since LanguagePopup finds the popup through it.
    FillLanguageMenu(bar, app);
}

// An empty key yields an empty text without a lookup; ApplyRibbonElementTexts passes "" for
// descriptions, which clears them.
QString RibbonText(const AppState& app, const char* key) {
    return *key ? Q(app.Text("RIBBON", key)) : QString();
}

}  // namespace

bool BuildRibbon(CMFCRibbonBarEx& bar, const AppState& app, int origin) {
    InitRibbonResources();
    RibbonImages& images = bar.Images();
    images.window = QPixmap(":/ribbon/window16.png");
    // Only the window strip is checked; a failure there returns before the bar is built, while
    // missing other strips leave null pixmaps.
    if (images.window.isNull()) return false;
    images.large = QPixmap(":/ribbon/large32.png");
    images.small = QPixmap(":/ribbon/small16.png");
    images.palette = QPixmap(":/ribbon/origin32.png");
    images.application = QPixmap(":/ribbon/app16.png");

    const QString title = Q(app.Text("COMMON", "SOFTNAME")) + QString(" V%1.%2.%3").arg(1).arg(5).arg(79);
    // The paths are plain concatenation, so programFolder must already end with a separator.
    bar.SetApplicationButton(title, Q(app.programFolder) + "res/logo24.png", QSize(180, 26));
    bar.SetBackgroundImage(Q(app.programFolder) + "res/main/main_titlebar_bk.png");
    BuildCategory(bar, app, origin);
    // Each pair is a command id and an index into the window strip; the buttons join the tab row
    // in this order.
    const std::pair<int, int> windowButtons[] = {{ID_APP_HIDE, 5}, {ID_APP_MAX, 3}, {ID_APP_EXIT, 6}};
    for (const auto& [id, icon] : windowButtons) {
        auto b = std::make_unique<CMFCRibbonButton>(&bar, id, QString(), -1, -1, Look::Window);
        b->SetWindowIcon(icon);
        bar.AddToTabs(std::move(b));
    }
    bar.ForceRecalcLayout();
    return true;
}

void SetElementTexts(CMFCRibbonBarEx& bar, const AppState& app, int id, const char* textKey,
                     const char* tipKey, const char* descKey) {
    CMFCRibbonBaseElement* e = bar.FindByID(id);
    if (!e) return;
    e->SetText(RibbonText(app, textKey));
    e->SetToolTipText(RibbonText(app, tipKey));
    e->SetDescription(RibbonText(app, descKey));
}

void ApplyRibbonElementTexts(CMFCRibbonBarEx& bar, const AppState& app) {
    for (const CommandRow& row : CommandRows())
        if (row.ribbonText) SetElementTexts(bar, app, row.id, row.ribbonText, row.ribbonTip, "");
    // The list popups have id 0 and no command row, so they are reached by position instead; the
    // size checks match those in LanguagePopup.
    if (CMFCRibbonBaseElement* adv = bar.FindByID(IDC_BTN_ADV); adv && adv->SubItems().size() >= 3) {
        adv->SubItems()[0]->SetText(RibbonText(app, "IDC_BTN_VECTOR"));
        CMFCRibbonBaseElement* view = adv->SubItems()[2].get();
        view->SetText(RibbonText(app, "IDC_BTN_VIEW"));
        if (view->SubItems().size() >= 5) {
            view->SubItems()[3]->SetText(RibbonText(app, "IDC_BTN_VIEW_POPUP_UNIT"));
            view->SubItems()[4]->SetText(RibbonText(app, "IDC_BTN_VIEW_POPUP_LANG"));
        }
    }
    bar.ForceRecalcLayout();
    // The language items get their names from app.langs last, so these names win over any text a
    // command row gave the same ids.
    for (int i = 0; i < 9 && i < app.langs.Count(); ++i)
        if (CMFCRibbonBaseElement* e = bar.FindByID(ID_LANGUAGE_FIRST + i))
            e->SetText(Q(app.langs.GetLangName(i)));
}

void FillLanguageMenu(CMFCRibbonBarEx& bar, const AppState& app) {
    CMFCRibbonBaseElement* popup = LanguagePopup(bar);
    if (!popup) return;
    popup->RemoveAllSubItems();
    // Ids run from 33119; a tenth language would reach into the ids of other commands.
    const int count = std::min(app.langs.Count(), ID_LANGUAGE_LAST - ID_LANGUAGE_FIRST + 1);
    // Items are rebuilt from scratch on each call, so calling it again after the language set
    // changes leaves no stale entries.
    for (int i = 0; i < count; ++i)
        popup->AddSubItem(Sub(bar, ID_LANGUAGE_FIRST + i, app.langs.GetLangName(i).c_str()));
}

void RefillRecentList(CMFCRibbonBarEx& bar, const std::vector<std::string>& recent,
                      std::vector<std::string>& paths) {
    CMFCRibbonBaseElement* button = bar.FindByID(ID_FILE_RECENT);
    if (!button) return;
    button->RemoveAllSubItems();
    paths.clear();
    // Ids come from paths.size(), not the loop index, so skipped files leave no gaps and paths[i]
    // always matches ID_RECENT_FIRST + i. With recent = {missing, b, c}, b gets ID_RECENT_FIRST
    // and c the next id, and paths becomes {b, c}.
    for (const std::string& path : recent) {
        // Stops once the next id would pass ID_RECENT_LAST; later entries are dropped, not
        // wrapped.
        if (ID_RECENT_FIRST + static_cast<int>(paths.size()) > ID_RECENT_LAST) break;
        // Paths that are not existing files are left out of the menu and of paths.
        if (!QFileInfo(Q(path)).isFile()) continue;
        const int id = ID_RECENT_FIRST + static_cast<int>(paths.size());
        paths.push_back(path);
        auto item = Sub(bar, id, QFileInfo(Q(path)).fileName().toUtf8().constData(), 24);
        item->SetToolTipText(Q(path));
        button->AddSubItem(std::move(item));
    }
}

// --- The boxes for the selection commands ----------------------------------------------------------

bool RibbonEdits::HasEdit(int id) const {
    // The dynamic_cast makes an id held by an element of another kind count as no box; FindByID
    // returns the first element with the id.
    return dynamic_cast<CMFCRibbonEditEx*>(bar_.FindByID(id)) != nullptr;
}

std::string RibbonEdits::EditText(int id) const {
    auto* e = dynamic_cast<CMFCRibbonEditEx*>(bar_.FindByID(id));
    return e ? e->GetEditText().toStdString() : std::string();
}

void RibbonEdits::SetEditText(int id, const std::string& text) {
    if (auto* e = dynamic_cast<CMFCRibbonEditEx*>(bar_.FindByID(id))) e->SetEditText(Q(text));
}

void RibbonEdits::SetUnitText(int id, const std::string& unit) {
    if (auto* e = dynamic_cast<CMFCRibbonEditEx*>(bar_.FindByID(id))) e->SetUnit(Q(unit));
}

std::optional<int> RibbonEdits::PaletteSelection() const {
    auto* g = dynamic_cast<CMFCRibbonGallery*>(bar_.FindByID(IDC_BTN_OBJECT_XY));
    // Empty when the palette is missing, so callers can tell that apart from item 0.
    return g ? std::optional<int>(g->GetSelectedItem()) : std::nullopt;
}

void RibbonEdits::ShowOrigin(int origin) {
    if (auto* g = dynamic_cast<CMFCRibbonGallery*>(bar_.FindByID(IDC_BTN_OBJECT_XY))) {
        g->SelectItem(origin);
        g->SetLargeImage(origin + 8);
    }
}

}  // namespace shell

// Filling the ribbon: the application button, the category's six panels with their buttons,
// lists, boxes and origin palette, the window buttons; the texts from the language's Main.ini;
// the recent documents and the language list.
#pragma once

#include <string>
#include <vector>

#include "shell/core/SelectionEdits.h"

namespace shell {

struct AppState;
class CMFCRibbonBarEx;

// Builds everything; false (and nothing built) when the window-button images are missing.
// origin: the object origin 0-8 the palette starts on.
bool BuildRibbon(CMFCRibbonBarEx& bar, const AppState& app, int origin);
// The texts of one element from section RIBBON (an empty key reads an empty text); a missing
// element is skipped.
void SetElementTexts(CMFCRibbonBarEx& bar, const AppState& app, int id, const char* textKey,
                     const char* tipKey, const char* descKey);
// The ribbon's part of the texts: every element whose command row names its texts, the advanced
// list's popups, the layout, and the language items' names.
void ApplyRibbonElementTexts(CMFCRibbonBarEx& bar, const AppState& app);
// The language popup holds one item per language (at most nine: 33119-33127).
void FillLanguageMenu(CMFCRibbonBarEx& bar, const AppState& app);
// The recent documents (existing files only) as items 2270 on; paths receives them in order.
void RefillRecentList(CMFCRibbonBarEx& bar, const std::vector<std::string>& recent,
                      std::vector<std::string>& paths);

// The ribbon's boxes and palette seen by the selection commands.
class RibbonEdits final : public IRibbonEdits {
public:
    explicit RibbonEdits(CMFCRibbonBarEx& bar) : bar_(bar) {}
    bool HasEdit(int id) const override;
    std::string EditText(int id) const override;
    void SetEditText(int id, const std::string& text) override;
    void SetUnitText(int id, const std::string& unit) override;
    std::optional<int> PaletteSelection() const override;
    void ShowOrigin(int origin) override;

private:
    CMFCRibbonBarEx& bar_;
};

}  // namespace shell

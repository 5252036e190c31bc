/*
 * Keeps the state shared across documents and forwards module calls to it. CPassBookApp loads the
 * library store at construction and tells the layer dialog, when one is set, about unit and
 * language changes. CPassBookModuleIns makes and deletes layer sets and passes each one the shared
 * state.
 */
#include "PassBookApp.h"

#include "common/LangText.h"

namespace passbook {

// folder_ is declared before store_ and shared_, so both are built from the already-moved path.
CPassBookApp::CPassBookApp(std::string programFolder)
    : folder_(std::move(programFolder)),
      store_(folder_),
      shared_(std::make_shared<SLayerShared>(folder_ + "old.lpl")) {
    store_.LoadAtStart();
}

void CPassBookApp::SetUnit(int metric) {
    unit_ = metric;
    // With no dialog registered, only the value changes.
    if (shared_->view) shared_->view->UnitChanged();
}

void CPassBookApp::SetLanguage(SLanguage* lang) {
    language_ = lang;
    SetLangFile(lang, "PassBook.ini");
    if (shared_->view) shared_->view->TextsChanged();
}

HWND CPassBookModuleIns::CreateLayerDialog(HWND parent, CPlantConfigApi* plantConfig) {
    app_.SetPlantConfig(plantConfig);
    // The PlantConfig interface is stored even when no dialog can be made.
    return layerDialog_ ? layerDialog_(parent) : nullptr;
}

void CPassBookModuleIns::SetLanguage(SLanguage* lang) {
    app_.SetLanguage(lang);
}

void CPassBookModuleIns::SetUnit(int metric) {
    app_.SetUnit(metric);
}

CPassBookApi* CPassBookModuleIns::NewPassBook(CPassBookOwner* owner) {
    return newSet_(app_.Shared(), owner);
}

int CPassBookModuleIns::DeletePassBook(CPassBookApi* book) {
    if (!book) return 0;
    // The set is freed here; a null book returns 0 and frees nothing.
    delete book;
    return 1;
}

void CPassBookModuleIns::MergeSetupLibrary() {
    app_.Store().MergeSetupLibrary();
}

}  // namespace passbook

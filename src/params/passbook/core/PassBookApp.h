// The plug-in's process-wide state and its module interface. Everything beyond the per-document
// layer sets is shared by all documents: the language, the unit, the PlantConfig interface, the
// parameter library with its files, the remembered layers and the one layer dialog.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "LayerSet.h"
#include "LibraryStore.h"
#include "interfaces/PassBookApi.h"

namespace passbook {

class CPassBookApp {
public:
    // programFolder ends with '/'. Reads "Data/vr.vrpl" and "Data/vr.tmp" (silently).
    explicit CPassBookApp(std::string programFolder);

    CLibraryStore& Store() { return store_; }
    const std::shared_ptr<SLayerShared>& Shared() const { return shared_; }
    int Unit() const { return unit_; }
    void SetUnit(int metric);
    SLanguage* Language() const { return language_; }
    void SetLanguage(SLanguage* lang);
    CPlantConfigApi* PlantConfig() const { return plantConfig_; }
    void SetPlantConfig(CPlantConfigApi* p) { plantConfig_ = p; }
    // The layer dialog, while it exists (set by the dialog).
    void SetView(ILayerView* view) { shared_->view = view; }
    ILayerView* View() const { return shared_->view; }

private:
    std::string folder_;
    CLibraryStore store_;
    std::shared_ptr<SLayerShared> shared_;
    int unit_ = 1;
    SLanguage* language_ = nullptr;
    CPlantConfigApi* plantConfig_ = nullptr;
};

// The module interface; it holds no data of its own. The layer sets it makes come from
// newSet, which gives them their way to walk a shape list.
class CPassBookModuleIns : public CPassBookModuleApi {
public:
    using NewSetFn = std::function<CLayerSet*(std::shared_ptr<SLayerShared>, CPassBookOwner*)>;
    // The layer dialog for a parent window: made on the first call, the same one afterwards;
    // null where no window can be made.
    using LayerDialogFn = std::function<HWND(HWND parent)>;
    CPassBookModuleIns(CPassBookApp& app, NewSetFn newSet, LayerDialogFn layerDialog = {})
        : app_(app), newSet_(std::move(newSet)), layerDialog_(std::move(layerDialog)) {}

    // Stores plantConfig and returns the layer dialog (null without a way to make one).
    HWND CreateLayerDialog(HWND parent, CPlantConfigApi* plantConfig) override;
    void SetLanguage(SLanguage* lang) override;
    void SetUnit(int metric) override;
    CPassBookApi* NewPassBook(CPassBookOwner* owner) override;
    int DeletePassBook(CPassBookApi* book) override;
    void MergeSetupLibrary() override;

private:
    CPassBookApp& app_;
    NewSetFn newSet_;
    LayerDialogFn layerDialog_;
};

}  // namespace passbook

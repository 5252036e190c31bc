// The windows behind the plug-in's password gate: the password dialog and the factory dialog,
// each run modally.
#pragma once

#include "params/plantconfig/core/PlantConfigApp.h"

namespace plantconfig {

class CQtPlantConfigUi final : public IPlantConfigUi {
public:
    explicit CQtPlantConfigUi(CPlantConfigApp& app) : app_(app) {}
    bool AskPassword(const std::string& expected) override;
    void RunFactoryDialog(SFactoryParam& held) override;

private:
    CPlantConfigApp& app_;
};

}  // namespace plantconfig

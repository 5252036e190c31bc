// PlantConfig.so loaded the way the canvas loads it.
#include <gtest/gtest.h>

#include "common/PluginLoader.h"
#include "interfaces/PlantConfigApi.h"
#include "platform/Files.h"
#include "support/FakeController.h"
#include "support/TestSupport.h"

TEST(PlantConfigPlugin, LoadsReadsTheRecordFileAndReachesTheDriver) {
    vltest::ProgramFolder folder;
    ASSERT_TRUE(vl::EnsureFolder(folder / "Data"));
    ASSERT_TRUE(vl::WriteFileAtomic(folder / "Data/FactoryParam.ini",
                                    "[FACTORY_PARAM]\nFILE_FLAG=__FACTORY_PARAM__\n"
                                    "[FACTORY_PARAM_LASER]\nLASER_COUNT=2\n"
                                    "[FACTORY_PARAM_MOTOR]\nMOTOR_SIZE_1=700\n"));
    auto* plant = LoadInterfaceAs<CPlantConfigApi>("PlantConfig.dll", true);
    ASSERT_NE(plant, nullptr);
    EXPECT_EQ(plant->GetLaserCount(), 2);
    SFactoryParam f;
    EXPECT_EQ(plant->GetFactoryParam(&f), 0);
    EXPECT_EQ(f.motor[0].MOTOR_SIZE, 700.0);
    EXPECT_EQ(f.motor[1].MOTOR_SIZE, 900.0);
    EXPECT_EQ(plant->ReadFromDevice(), 1005);
    vltest::FakeController ctrl;
    ctrl.stored.motor[0].MOTOR_SIZE = 650.0;
    EXPECT_EQ(plant->SetDevice(&ctrl, nullptr, nullptr), 0);
    EXPECT_EQ(plant->ReadFromDevice(), 0);
    plant->GetFactoryParam(&f);
    EXPECT_EQ(f.motor[0].MOTOR_SIZE, 650.0);
    EXPECT_EQ(plant->ShowFactoryDialog(nullptr, nullptr), FACTORY_DLG_NO_LANG);
    plant->SetDevice(nullptr, nullptr, nullptr);
    UnloadInterface(plant);
}

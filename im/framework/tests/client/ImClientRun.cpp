#include "ImClientRun.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/IMManager.h"
#include "app/IMPushManager.h"
#include "app/LumoraIM.h"
#include "qeltest/QelTest.h"

namespace imtest {

void CopyResources(const std::function<std::string(const std::string&)>& hostPath)
{
    for (const auto& entry : std::filesystem::directory_iterator(IM_RES_DIR)) {
        if (!entry.is_regular_file()) continue;
        std::filesystem::copy_file(entry.path(), hostPath("Res/" + entry.path().filename().string()),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    IMManager::ResetForTests();
}

void RunClient(const BuildProfile& build, RequestControllerFactory factory, const std::function<void()>& body)
{
    SelectImBuild(build, factory);
    EXPECT_EQ(E_SUCCESS, qeltest::RunOnMainLoop(&LumoraIM::CreateInstance, [&] {
        body();
        IMManager::ForgetScreensForTests();
    }));
    IMManager::ResetForTests();
    IMPushManager::DestroyInstance();
}

void EndClients()
{
    IMPushManager::DestroyInstance();
    SelectImBuild(kYahooBuild, nullptr);
}

}  // namespace imtest

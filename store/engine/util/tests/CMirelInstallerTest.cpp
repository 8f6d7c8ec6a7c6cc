#include <utility>
#include <vector>

#include "UtilTestRoot.h"

#include "util/CMirelInstaller.h"

#include "Qel/App/AppManager.h"

namespace {

class StatusRecorder : public IMirelInstallStatucCb {
public:
    void OnInstallStatus(int status, int value) override { calls.emplace_back(status, value); }
    std::vector<std::pair<int, int>> calls;
};

}  // namespace

class InstallerTest : public UtilTestRoot {};

TEST_F(InstallerTest, ConstructNeedsACallback)
{
    CMirelInstaller installer;
    EXPECT_EQ(installer.Construct(nullptr), E_FAILURE);
    EXPECT_GE(CountInLog("[Mirel][Util]Installation callback failed"), 1);
    StatusRecorder recorder;
    EXPECT_EQ(installer.Construct(&recorder), E_SUCCESS);
}

TEST_F(InstallerTest, PackageEventsBecomeStatusCalls)
{
    StatusRecorder recorder;
    CMirelInstaller installer;
    ASSERT_EQ(installer.Construct(&recorder), E_SUCCESS);
    Qel::App::AppId id("abc");
    installer.OnPackageInstalling(id, Qel::App::PACKAGE_TYPE_APP, 1, 40);
    installer.OnPackageInstallCompleted(id, Qel::App::PACKAGE_TYPE_APP, Qel::App::PACKAGE_ERROR_NONE);
    installer.OnPackageInstallCompleted(5);
    std::vector<std::pair<int, int>> expected = {{0, 40}, {1, 100}, {2, 5}};
    EXPECT_EQ(recorder.calls, expected);
}

TEST_F(InstallerTest, InstallFailsAndLaunchStartsTheApplication)
{
    StatusRecorder recorder;
    CMirelInstaller installer;
    ASSERT_EQ(installer.Construct(&recorder), E_SUCCESS);
    MIString path("/Home/App/x.pkg");
    EXPECT_EQ(installer.Install(path), E_FAILURE);
    EXPECT_GE(CountInLog("[CMirelInstaller::Install]appPath = /Home/App/x.pkg"), 1);

    MIString id("k2p9wq7z1r");
    EXPECT_EQ(installer.Launch(id), E_SUCCESS);
    auto launches = Qel::App::AppManager::GetInstance()->GetLaunches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(Narrow(launches[0].appId), "k2p9wq7z1r");

    MIString unchanged("keep");
    installer.GetLastInstalledAppId(unchanged);
    EXPECT_EQ(Narrow(unchanged), "keep");
}

// The device profile file: defaults, hand edits, in-process changes and observers.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Host/HostEnvironment.h"
#include "qeltest/QelTest.h"

using Qel::Host::ControlChannel;
using Qel::Host::DeviceProfile;

namespace {

class DeviceProfileTest : public qeltest::HostRootTest {};

TEST_F(DeviceProfileTest, FirstUseWritesTheDefaults) {
    EXPECT_EQ(DeviceProfile::Get("sim.mcc"), "310");
    std::string file = ReadFile("device-profile.ini");
    EXPECT_NE(file.find("[sim]\n"), std::string::npos);
    EXPECT_NE(file.find("mcc=310\n"), std::string::npos);
    // Each profile gets its own secret for the authorization value.
    EXPECT_GE(DeviceProfile::Get("server.auth_secret").size(), 32u);
    std::string unknown = "x";
    EXPECT_FALSE(DeviceProfile::Get("sim.no_such_key", unknown));
    EXPECT_EQ(unknown, "");
}

TEST_F(DeviceProfileTest, EachNewProfileGetsASecretOfItsOwn) {
    auto isSecret = [](const std::string& text) {
        return text.size() == 48 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
    };
    const std::string first = DeviceProfile::Get("server.auth_secret");
    EXPECT_TRUE(isSecret(first)) << first;
    EXPECT_NE(ReadFile("device-profile.ini").find("auth_secret=" + first + "\n"), std::string::npos);
    ASSERT_EQ(Qel::Host::SetHostRoot(HostPath("second")), E_SUCCESS);
    const std::string second = DeviceProfile::Get("server.auth_secret");
    ASSERT_EQ(Qel::Host::SetHostRoot(Root()), E_SUCCESS);
    EXPECT_TRUE(isSecret(second)) << second;
    EXPECT_NE(second, first);
    EXPECT_EQ(DeviceProfile::Get("server.auth_secret"), first);
}

TEST_F(DeviceProfileTest, SetWritesTheFileAndTellsObservers) {
    std::vector<std::string> seen;
    int id = DeviceProfile::AddObserver([&](const std::string& key) { seen.push_back(key); });
    ASSERT_EQ(DeviceProfile::Set("battery.level", "42"), E_SUCCESS);
    ASSERT_EQ(DeviceProfile::Set("battery.level", "42"), E_SUCCESS);   // no change, no event
    ASSERT_EQ(DeviceProfile::Set("custom.note", "a = b"), E_SUCCESS);
    DeviceProfile::RemoveObserver(id);
    DeviceProfile::Set("battery.level", "43");
    EXPECT_EQ(seen, (std::vector<std::string>{"battery.level", "custom.note"}));
    std::string file = ReadFile("device-profile.ini");
    EXPECT_NE(file.find("level=43\n"), std::string::npos);
    EXPECT_NE(file.find("[custom]\nnote=a = b\n"), std::string::npos);
    EXPECT_EQ(DeviceProfile::GetInteger("battery.level"), 43);
}

TEST_F(DeviceProfileTest, RefusesKeysAndValuesThatWouldBreakTheFile) {
    const std::pair<std::string, std::string> bad[] = {
        {"nosection", "v"}, {".key", "v"}, {"sim.", "v"}, {"sim.a=b", "v"}, {"sim.mcc", "1\n[x]"}, {"a[b].c", "v"},
    };
    for (const auto& [key, value] : bad) EXPECT_EQ(DeviceProfile::Set(key, value), E_INVALID_ARG) << key;
    EXPECT_EQ(DeviceProfile::Get("sim.mcc"), "310");
}

TEST_F(DeviceProfileTest, HandEditsArriveWithReload) {
    DeviceProfile::Get("sim.mcc");   // writes the file
    std::vector<std::string> seen;
    int id = DeviceProfile::AddObserver([&](const std::string& key) { seen.push_back(key); });
    std::string file = ReadFile("device-profile.ini");
    file.replace(file.find("mcc=310"), 7, "mcc=450");
    WriteFile("device-profile.ini", file + "\n[extra]\nflag = yes\n");
    EXPECT_EQ(ControlChannel::Dispatch("profile reload"), "ok");
    DeviceProfile::RemoveObserver(id);
    EXPECT_EQ(DeviceProfile::Get("sim.mcc"), "450");
    EXPECT_TRUE(DeviceProfile::GetBool("extra.flag"));
    EXPECT_EQ(seen, (std::vector<std::string>{"sim.mcc", "extra.flag"}));
}

TEST_F(DeviceProfileTest, ReloadOfAMissingFileKeepsTheValues) {
    DeviceProfile::Set("sim.mcc", "234");
    std::remove(HostPath("device-profile.ini").c_str());
    EXPECT_EQ(DeviceProfile::Reload(), E_FILE_NOT_FOUND);
    EXPECT_EQ(DeviceProfile::Get("sim.mcc"), "234");
}

TEST_F(DeviceProfileTest, ControlCommandReadsAndSetsButHidesSecrets) {
    EXPECT_EQ(ControlChannel::Dispatch("profile set account.password hunter2"), "ok");
    EXPECT_EQ(ControlChannel::Dispatch("profile get account.password"), "ok ********");
    EXPECT_EQ(ControlChannel::Dispatch("profile get server.auth_secret"), "ok ********");
    EXPECT_EQ(ControlChannel::Dispatch("profile get device.model_name"), "ok QH-E1000");
    EXPECT_EQ(ControlChannel::Dispatch("profile get nope.nope"), "error unknown key nope.nope");
    EXPECT_EQ(ControlChannel::Dispatch("profile set broken value").compare(0, 5, "error"), 0);
}

}  // namespace

// System, setting and run-time values, battery, power and accessories.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/System/Battery.h"
#include "Qel/System/DeviceManager.h"
#include "Qel/System/IChargingEventListener.h"
#include "Qel/System/ISettingEventListener.h"
#include "Qel/System/PowerManager.h"
#include "Qel/System/RuntimeInfo.h"
#include "Qel/System/SettingInfo.h"
#include "Qel/System/SystemInfo.h"
#include "Qel/System/SystemTime.h"
#include "Qel/System/Vibrator.h"
#include "qeltest/QelTest.h"

using namespace Qel::Base;
using namespace Qel::System;
using Qel::Host::ControlChannel;
using Qel::Host::DeviceProfile;

namespace {

class SystemInfoTest : public qeltest::HostRootTest {};

TEST_F(SystemInfoTest, SystemValuesComeFromTheProfile) {
    struct Case {
        const char* key;
        const char* expected;
    };
    const Case cases[] = {{"ModelName", "QH-E1000"}, {"IMEI", "356938035643809"}, {"XHWLM", "E1000XXKL1XAA"},
                          {"NorwendAppsAppId", ""}};
    for (const auto& c : cases) {
        String value("x");
        EXPECT_EQ(SystemInfo::GetValue(String(c.key), value), E_SUCCESS) << c.key;
        EXPECT_EQ(value, String(c.expected)) << c.key;
    }
    int number = -1;
    EXPECT_EQ(SystemInfo::GetValue(String("VStoreClientType"), number), E_SUCCESS);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(SystemInfo::GetValue(String("ModelName"), number), E_INVALID_FORMAT);
    String value;
    EXPECT_EQ(SystemInfo::GetValue(String("NoSuchKey"), value), E_OBJ_NOT_FOUND);
    ASSERT_EQ(DeviceProfile::Set("device.model_name", "VK-T4120"), E_SUCCESS);
    EXPECT_EQ(SystemInfo::GetValue(String("ModelName"), value), E_SUCCESS);
    EXPECT_EQ(value, String("VK-T4120"));
    EXPECT_EQ(SystemInfo::GetImei(value), E_SUCCESS);
    EXPECT_EQ(value, String("356938035643809"));
}

TEST_F(SystemInfoTest, SettingsReadAsTextBoolAndInteger) {
    bool flag = true;
    EXPECT_EQ(SettingInfo::GetValue(String("FlightModeEnabled"), flag), E_SUCCESS);
    EXPECT_FALSE(flag);
    int volume = 0;
    EXPECT_EQ(SettingInfo::GetValue(String("MediaSoundVolume"), volume), E_SUCCESS);
    EXPECT_EQ(volume, 10);
    EXPECT_EQ(SettingInfo::GetValue(String("Language"), flag), E_INVALID_FORMAT);
    String text;
    EXPECT_EQ(SettingInfo::GetValue(String("Bogus"), text), E_OBJ_NOT_FOUND);
    EXPECT_EQ(SettingInfo::SetAppInstallLocation(1), E_SUCCESS);
    EXPECT_EQ(SettingInfo::GetValue(String("AppInstallLocation"), text), E_SUCCESS);
    EXPECT_EQ(text, String("External"));
    EXPECT_EQ(SettingInfo::SetAppInstallLocation(2), E_INVALID_ARG);

    EXPECT_EQ(SettingInfo::SetVolume(String("MediaSoundVolume"), 15), E_SUCCESS);
    EXPECT_EQ(SettingInfo::SetVolume(String("MediaSoundVolume"), 16), E_OUT_OF_RANGE);
    EXPECT_EQ(SettingInfo::SetVolume(String("RingtoneVolume"), 3), E_OBJ_NOT_FOUND);
    EXPECT_EQ(SettingInfo::GetValue(String("MediaSoundVolume"), volume), E_SUCCESS);
    EXPECT_EQ(volume, 15);

    // "TimeFormat" reads as a boolean: true for the 24-hour clock.
    EXPECT_EQ(SettingInfo::GetValue(String("TimeFormat"), flag), E_SUCCESS);
    EXPECT_FALSE(flag);
    ASSERT_EQ(DeviceProfile::Set("settings.TimeFormat", "24"), E_SUCCESS);
    EXPECT_EQ(SettingInfo::GetValue(String("TimeFormat"), flag), E_SUCCESS);
    EXPECT_TRUE(flag);
    EXPECT_EQ(SettingInfo::GetValue(String("TimeFormat"), text), E_SUCCESS);
    EXPECT_EQ(text, String("24"));
    EXPECT_EQ(SettingInfo::GetValue(String("24HourFormatSelected"), flag), E_SUCCESS);
    EXPECT_FALSE(flag);   // "24" is no boolean for other settings
    EXPECT_EQ(SettingInfo::GetValue(String("SilentMode"), flag), E_SUCCESS);
    EXPECT_FALSE(flag);
}

struct SettingRecorder : ISettingEventListener {
    std::vector<std::string> keys;
    void OnSettingChanged(String& key) override { keys.push_back(key.ToUtf8()); }
};

TEST_F(SystemInfoTest, ProfileChangesReachTheSettingListener) {
    SettingRecorder recorder;
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                  SettingInfo::SetSettingEventListener(&recorder);
                  ASSERT_EQ(DeviceProfile::Set("settings.FlightModeEnabled", "true"), E_SUCCESS);
                  ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.keys.size() == 1; }));
                  bool on = false;
                  EXPECT_EQ(SettingInfo::GetValue(String("FlightModeEnabled"), on), E_SUCCESS);
                  EXPECT_TRUE(on);

                  EXPECT_EQ(ControlChannel::Dispatch("setting DataRoamingEnabled true"), "ok");
                  EXPECT_EQ(ControlChannel::Dispatch("setting NotASetting 1"), "error unknown setting NotASetting");
                  ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.keys.size() == 2; }));
                  DeviceProfile::Set("battery.level", "12");   // not a setting
                  qeltest::RunLoopFor(std::chrono::milliseconds(20));
                  SettingInfo::SetSettingEventListener(nullptr);
              }),
              E_SUCCESS);
    EXPECT_EQ(recorder.keys, (std::vector<std::string>{"FlightModeEnabled", "DataRoamingEnabled"}));
}

// The listener that removes itself on its first change.
struct OneShotSettingListener : ISettingEventListener {
    int calls = 0;
    void OnSettingChanged(String&) override {
        ++calls;
        SettingInfo::RemoveSettingEventListener(*this);
    }
};

TEST_F(SystemInfoTest, SettingChangesReachEveryListener) {
    SettingRecorder set, first, second;
    OneShotSettingListener oneShot;
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                  SettingInfo::SetSettingEventListener(&set);
                  ASSERT_EQ(SettingInfo::AddSettingEventListener(first), E_SUCCESS);
                  ASSERT_EQ(SettingInfo::AddSettingEventListener(oneShot), E_SUCCESS);
                  ASSERT_EQ(SettingInfo::AddSettingEventListener(second), E_SUCCESS);
                  EXPECT_EQ(SettingInfo::AddSettingEventListener(second), E_OBJ_ALREADY_EXIST);
                  EXPECT_EQ(ControlChannel::Dispatch("setting SilentMode true"), "ok");
                  ASSERT_TRUE(qeltest::RunLoopUntil([&] { return second.keys.size() == 1; }));
                  bool silent = false;
                  EXPECT_EQ(SettingInfo::GetValue(String("SilentMode"), silent), E_SUCCESS);
                  EXPECT_TRUE(silent);

                  ASSERT_EQ(SettingInfo::RemoveSettingEventListener(first), E_SUCCESS);
                  EXPECT_EQ(SettingInfo::RemoveSettingEventListener(first), E_OBJ_NOT_FOUND);
                  ASSERT_EQ(DeviceProfile::Set("settings.TimeFormat", "24"), E_SUCCESS);
                  ASSERT_TRUE(qeltest::RunLoopUntil([&] { return second.keys.size() == 2; }));
                  SettingInfo::SetSettingEventListener(nullptr);
                  SettingInfo::RemoveSettingEventListener(second);
              }),
              E_SUCCESS);
    EXPECT_EQ(set.keys, (std::vector<std::string>{"SilentMode", "TimeFormat"}));
    EXPECT_EQ(first.keys, (std::vector<std::string>{"SilentMode"}));
    EXPECT_EQ(second.keys, (std::vector<std::string>{"SilentMode", "TimeFormat"}));
    EXPECT_EQ(oneShot.calls, 1);
}

TEST_F(SystemInfoTest, RuntimeValuesMeasureTheHost) {
    long long bytes = 0;
    EXPECT_EQ(RuntimeInfo::GetValue(String("AvailableInternalStorage"), bytes), E_SUCCESS);
    EXPECT_GT(bytes, 0);
    ASSERT_EQ(DeviceProfile::Set("storage.media_free", "1048575"), E_SUCCESS);
    EXPECT_EQ(RuntimeInfo::GetValue(String("AvailableMediaStorage"), bytes), E_SUCCESS);
    EXPECT_EQ(bytes, 1048575);
    EXPECT_EQ(RuntimeInfo::GetValue(String("AllocatedMemory"), bytes), E_SUCCESS);
    EXPECT_GT(bytes, 0);
    EXPECT_EQ(RuntimeInfo::GetValue(String("AvailableMemory"), bytes), E_SUCCESS);
    EXPECT_GT(bytes, 0);
    long long largest = 0;
    EXPECT_EQ(RuntimeInfo::GetValue(String("MaxAllocatableMemory"), largest), E_SUCCESS);
    EXPECT_GT(largest, 0);
    bool charging = true;
    EXPECT_EQ(RuntimeInfo::GetValue(String("IsCharging"), charging), E_SUCCESS);
    EXPECT_FALSE(charging);
    int level = -1;
    EXPECT_EQ(RuntimeInfo::GetValue(String("LevelofDebugging4Qel"), level), E_SUCCESS);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(RuntimeInfo::GetValue(String("Nothing"), bytes), E_OBJ_NOT_FOUND);
}

TEST_F(SystemInfoTest, BatteryLevelsAndUnreadableLevel) {
    const std::pair<const char*, Qel::App::BatteryLevel> levels[] = {
        {"100", Qel::App::BATTERY_FULL}, {"40", Qel::App::BATTERY_HIGH},     {"15", Qel::App::BATTERY_LOW},
        {"5", Qel::App::BATTERY_CRITICAL}, {"4", Qel::App::BATTERY_EMPTY}, {"lots", Qel::App::BATTERY_HIGH},
    };
    for (const auto& [text, level] : levels) {
        DeviceProfile::Set("battery.level", text);
        EXPECT_EQ(Battery::GetCurrentLevel(), level) << text;
    }
    int percent = 0;
    Battery::GetCurrentLevelInPercentage(percent);
    EXPECT_EQ(percent, 50);   // "lots" is no level
}

struct ChargingRecorder : IChargingEventListener {
    std::vector<bool> states;
    void OnChargingStateChanged(bool charging) override { states.push_back(charging); }
};

TEST_F(SystemInfoTest, BatteryCommandReachesTheChargingListener) {
    ChargingRecorder recorder;
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                  PowerManager::SetChargingEventListener(&recorder);
                  EXPECT_EQ(ControlChannel::Dispatch("battery 3 charging"), "ok");
                  EXPECT_EQ(ControlChannel::Dispatch("battery 101"), "error usage: battery <level 0-100> [charging]");
                  ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !recorder.states.empty(); }));
                  PowerManager::SetChargingEventListener(nullptr);
              }),
              E_SUCCESS);
    EXPECT_EQ(recorder.states, std::vector<bool>{true});
    EXPECT_EQ(Battery::GetCurrentLevel(), Qel::App::BATTERY_EMPTY);
    bool charging = false;
    Battery::IsCharging(charging);
    EXPECT_TRUE(charging);
}

TEST_F(SystemInfoTest, LocalTimeFollowsTheSystemZone) {
    ASSERT_EQ(DeviceProfile::Set("settings.TimeZone", "Asia/Seoul"), E_SUCCESS);
    DateTime utc, wall;
    {
        qeltest::ManualClock clock;   // both reads at one moment
        ASSERT_EQ(SystemTime::GetCurrentTime(UTC_TIME, utc), E_SUCCESS);
        ASSERT_EQ(SystemTime::GetCurrentTime(WALL_TIME, wall), E_SUCCESS);
    }
    EXPECT_EQ(utc.GetMillisecond(), 0);
    EXPECT_EQ(wall.GetTicks() - utc.GetTicks(), 9 * 3600000LL);
    EXPECT_EQ(SystemTime::GetCurrentTime(static_cast<TimeMode>(3), wall), E_INVALID_ARG);
    long long first = 0, second = 0;
    SystemTime::GetTicks(first);
    SystemTime::GetTicks(second);
    EXPECT_LE(first, second);
}

struct AccessoryRecorder : IDeviceEventListener {
    std::vector<std::string> events;
    void OnDeviceStateChanged(DeviceType type, const String& state) override {
        events.push_back(std::to_string(type) + ":" + state.ToUtf8());
    }
};

TEST_F(SystemInfoTest, AccessoryEventsReachListenersOfTheirType) {
    AccessoryRecorder headset, bluetooth;
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                  ASSERT_EQ(DeviceManager::AddDeviceEventListener(DEVICE_TYPE_WIRED_HEADSET, headset), E_SUCCESS);
                  EXPECT_EQ(DeviceManager::AddDeviceEventListener(DEVICE_TYPE_WIRED_HEADSET, headset), E_OBJ_ALREADY_EXIST);
                  DeviceManager::AddDeviceEventListener(DEVICE_TYPE_BLUETOOTH_HEADSET, bluetooth);
                  EXPECT_EQ(ControlChannel::Dispatch("device 4 Removed"), "ok");
                  EXPECT_EQ(ControlChannel::Dispatch("device 9 Removed"), "error usage: device <type 0-5> <state>");
                  ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !headset.events.empty(); }));
                  DeviceManager::RemoveAllDeviceEventListeners();
              }),
              E_SUCCESS);
    EXPECT_EQ(headset.events, std::vector<std::string>{"4:Removed"});
    EXPECT_TRUE(bluetooth.events.empty());
}

TEST_F(SystemInfoTest, VibratorAndPowerSwitchesAreRecorded) {
    Vibrator::ClearRecords();
    Vibrator vibrator;
    EXPECT_EQ(vibrator.Start(100), E_INVALID_STATE);
    ASSERT_EQ(vibrator.Construct(), E_SUCCESS);
    EXPECT_EQ(vibrator.Start(300, 80), E_SUCCESS);
    EXPECT_EQ(vibrator.Start(0), E_INVALID_ARG);
    auto records = Vibrator::GetRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].milliseconds, 300);
    EXPECT_EQ(records[0].level, 80);
    Vibrator::ClearRecords();

    PowerManager::KeepCpuAwake();
    EXPECT_TRUE(PowerManager::IsCpuKeptAwake());
    PowerManager::RestoreCpuSleep();
    EXPECT_FALSE(PowerManager::IsCpuKeptAwake());
}

}  // namespace

namespace {

// Records the device events the application class receives.
class DeviceEventApp : public qeltest::TestApplication {
public:
    static Qel::App::Application* CreateInstance() { return new DeviceEventApp(); }
    void OnBatteryLevelChanged(Qel::App::BatteryLevel level) override { levels.push_back(level); }
    void OnScreenOn() override { screen.push_back("on"); }
    void OnScreenOff() override { screen.push_back("off"); }
    static std::vector<Qel::App::BatteryLevel> levels;
    static std::vector<std::string> screen;
};
std::vector<Qel::App::BatteryLevel> DeviceEventApp::levels;
std::vector<std::string> DeviceEventApp::screen;

TEST_F(SystemInfoTest, BatteryAndScreenChangesReachTheApplication) {
    DeviceEventApp::levels.clear();
    DeviceEventApp::screen.clear();
    DeviceProfile::Set("battery.level", "85");   // a known coarse level to start from
    EXPECT_EQ(qeltest::RunOnMainLoop(DeviceEventApp::CreateInstance,
                                     [&] {
                                         EXPECT_EQ(ControlChannel::Dispatch("battery 20"), "ok");   // high -> low
                                         EXPECT_EQ(ControlChannel::Dispatch("battery 30"), "ok");   // still low
                                         EXPECT_EQ(ControlChannel::Dispatch("battery 2"), "ok");    // empty
                                         DeviceProfile::Set("screen.on", "false");
                                         ASSERT_TRUE(qeltest::RunLoopUntil([&] {
                                             return DeviceEventApp::levels.size() == 2 && !DeviceEventApp::screen.empty();
                                         }));
                                         qeltest::RunLoopFor(std::chrono::milliseconds(20));
                                     }),
              E_SUCCESS);
    EXPECT_EQ(DeviceEventApp::levels,
              (std::vector<Qel::App::BatteryLevel>{Qel::App::BATTERY_LOW, Qel::App::BATTERY_EMPTY}));
    EXPECT_EQ(DeviceEventApp::screen, std::vector<std::string>{"off"});
}

}  // namespace

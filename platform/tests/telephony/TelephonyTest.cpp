// SIM, call state and network status from the device profile.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Telephony/CallManager.h"
#include "Qel/Telephony/NetworkManager.h"
#include "Qel/Telephony/SimInfo.h"
#include "qeltest/QelTest.h"

using namespace Qel::Base;
using namespace Qel::Telephony;
using Qel::Host::ControlChannel;
using Qel::Host::DeviceProfile;

namespace {

class TelephonyTest : public qeltest::HostRootTest {};

TEST_F(TelephonyTest, SimValuesWhenASimIsInserted) {
    SimInfo sim;
    ASSERT_EQ(sim.Construct(), E_SUCCESS);
    EXPECT_EQ(sim.Construct(), E_INVALID_STATE);
    EXPECT_EQ(sim.GetMcc(), 310);
    EXPECT_EQ(sim.GetMnc(), 260);
    String text;
    EXPECT_EQ(sim.GetImsi(text), E_SUCCESS);
    EXPECT_EQ(text, String("310260000000001"));
    EXPECT_EQ(sim.GetIccId(text), E_SUCCESS);
    EXPECT_EQ(text, String("8901260000000000001"));
    DeviceProfile::Set("sim.mcc", "450");
    EXPECT_EQ(sim.GetMcc(), 450);
}

TEST_F(TelephonyTest, WithoutASimConstructFailsAndNothingIsRead) {
    ASSERT_EQ(DeviceProfile::Set("sim.present", "false"), E_SUCCESS);
    SimInfo sim;
    EXPECT_EQ(sim.Construct(), E_RESOURCE_UNAVAILABLE);
    EXPECT_FALSE(sim.IsAvailable());
    EXPECT_EQ(sim.GetMcc(), -1);
    String imsi("x");
    EXPECT_EQ(sim.GetImsi(imsi), E_INVALID_STATE);
    EXPECT_EQ(imsi, String("x"));
}

struct CallRecorder : ITelephonyCallEventListener {
    std::vector<CallStatus> statuses;
    std::vector<std::string> numbers;
    void OnTelephonyCallStatusChangedN(CallStatus status, CallInfo* pCallInfo) override {
        std::unique_ptr<CallInfo> info(pCallInfo);
        statuses.push_back(status);
        numbers.push_back(info->GetNumber().ToUtf8());
    }
};

TEST_F(TelephonyTest, CallStateChangesReachTheListener) {
    CallRecorder recorder;
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                  CallManager calls;
                  ASSERT_EQ(calls.Construct(recorder), E_SUCCESS);
                  EXPECT_EQ(calls.GetCurrentCallStatus(), CALL_STATUS_IDLE);
                  EXPECT_EQ(calls.GetCurrentCallType(), TYPE_VOICE_CALL);
                  EXPECT_EQ(ControlChannel::Dispatch("call communicating video +15550009"), "ok");
                  EXPECT_EQ(ControlChannel::Dispatch("call shouting").compare(0, 11, "error usage"), 0);
                  ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !recorder.statuses.empty(); }));
                  EXPECT_EQ(calls.GetCurrentCallType(), TYPE_VIDEO_CALL);
                  EXPECT_EQ(ControlChannel::Dispatch("call idle"), "ok");
                  ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.statuses.size() == 2; }));
              }),
              E_SUCCESS);
    EXPECT_EQ(recorder.statuses, (std::vector<CallStatus>{CALL_STATUS_COMMUNICATING, CALL_STATUS_IDLE}));
    EXPECT_EQ(recorder.numbers[0], "+15550009");
}

struct NetworkRecorder : ITelephonyNetworkEventListener {
    std::vector<NetworkStatus> seen;
    void OnTelephonyNetworkStatusChanged(const NetworkStatus& status) override { seen.push_back(status); }
};

TEST_F(TelephonyTest, NetworkStatusChangesReachTheListener) {
    NetworkRecorder recorder;
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                  NetworkManager network;
                  NetworkStatus status;
                  EXPECT_EQ(network.GetNetworkStatus(status), E_INVALID_STATE);
                  ASSERT_EQ(network.Construct(recorder), E_SUCCESS);
                  ASSERT_EQ(network.GetNetworkStatus(status), E_SUCCESS);
                  EXPECT_TRUE(status.IsDataServiceAvailable());
                  EXPECT_FALSE(status.IsRoaming());
                  DeviceProfile::Set("network.roaming", "true");
                  ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !recorder.seen.empty(); }));
              }),
              E_SUCCESS);
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_TRUE(recorder.seen[0].IsRoaming());
    EXPECT_TRUE(recorder.seen[0].IsCallServiceAvailable());
}

}  // namespace

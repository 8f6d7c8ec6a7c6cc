#pragma once
// A fresh host root with a shipped settings file, so the utility singleton
// and its settings object start as on a handset; the singleton is removed
// after each test. The download agent link of an engine made meanwhile
// takes a free port and sends to a port held here that nobody answers from
// (never the handset's ports, which another test may hold); a test of the
// link names its own.

#include <string>

#include "agent/CMirelNetBdConnection.h"
#include "agent/MirelAgentWire.h"
#include "config/CMirelConfiguration.h"
#include "util/CMirelUtil.h"

#include "qeltest/Loopback.h"
#include "qeltest/QelTest.h"

// The shipped settings with test overrides of the handset's values, so the
// request header is the same on every host.
inline const char kShippedSettings[] =
    "[MirelConfigSection]\n"
    "MirelC7=/Home/Doc/\n"
    "MirelC10=450\n"
    "MirelC11=05\n"
    "MirelC12=SHW-M250S\n"
    "MirelC13=KOR\n"
    "MirelC14=3.0.12\n"
    "MirelC15=2.0.1\n"
    "MirelC32=0\n"
    "MirelC43=0\n";

class MirelRequestFixture : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        qeltest::HostRootTest::SetUp();
        WriteFile("Res/MirelConfig.ini", kShippedSettings);
        CMirelNetBdConnection::SetDefaultPorts(0, silentAgent_.Port());
    }

    void TearDown() override {
        CMirelNetBdConnection::SetDefaultPorts(MirelAgentWire::CLIENT_PORT, MirelAgentWire::AGENT_PORT);
        CMirelUtil::RemoveInstance();
        qeltest::HostRootTest::TearDown();
    }

    CMirelConfiguration& Config() {
        CMirelUtil* util = CMirelUtil::GetInstance();
        EXPECT_NE(util, nullptr);
        return *util->Config();
    }

private:
    qeltest::HeldUdpPort silentAgent_;
};

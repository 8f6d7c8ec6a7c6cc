#pragma once
// The application with its screens (PelagoUiTest) and a content-service
// emulator of the test's own, whose request-signing secret the process
// takes for the test's length.

#include <memory>

#include "Qel/Net/NetConnectionHost.h"
#include "app/tests/ContentServiceEmulator.h"
#include "tests/PelagoUiTestSupport.h"

class PelagoServiceUiTest : public PelagoUiTest {
protected:
    void SetUp() override
    {
        PelagoUiTest::SetUp();
        Qel::Net::NetConnectionHost::SetServerAuthSecret(ContentServiceEmulator::kSecret);
        service = std::make_unique<ContentServiceEmulator>(Root());
        ASSERT_GT(service->Port(), 0);
    }
    // The secret is the process's: the tests after these run without it.
    void TearDown() override
    {
        Qel::Net::NetConnectionHost::SetServerAuthSecret("");
        PelagoUiTest::TearDown();
    }
    std::unique_ptr<ContentServiceEmulator> service;
};

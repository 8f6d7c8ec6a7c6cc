#pragma once
// A test in a host root of its own with the data manager made in it, and
// destroyed before the root goes.

#include <gtest/gtest.h>

#include "data/DataManager.h"
#include "qeltest/QelTest.h"

namespace sonaratest {

class DataManagerRootTest : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        HostRootTest::SetUp();
        ASSERT_TRUE(DataManager::Create());
    }
    void TearDown() override {
        DataManager::Destroy();
        HostRootTest::TearDown();
    }
};

}  // namespace sonaratest

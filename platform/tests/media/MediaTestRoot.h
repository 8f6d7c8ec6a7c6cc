#pragma once
// A temporary host root for the image tests: the picture fixtures are copied
// into "/Home/images/" and the folder is removed afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Qel/Base/String.h"
#include "Qel/Host/HostEnvironment.h"

namespace MediaTest {

inline std::filesystem::path FixtureDir() {
    return std::filesystem::path(__FILE__).parent_path() / "../../../testing/fixtures/platform/images";
}

class HostRoot : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qel-media-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        root_ = pattern;
        ASSERT_EQ(E_SUCCESS, Qel::Host::SetHostRoot(root_.string()));
        std::filesystem::create_directories(root_ / "Home/images");
        for (const auto& entry : std::filesystem::directory_iterator(FixtureDir())) {
            std::filesystem::copy_file(entry.path(), root_ / "Home/images" / entry.path().filename());
        }
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    std::filesystem::path HostPath(const char* relative) const { return root_ / relative; }

    std::filesystem::path root_;
};

}  // namespace MediaTest

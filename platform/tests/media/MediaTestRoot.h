#pragma once
// A temporary host root for the image tests (qeltest::HostRootTest) with the
// picture fixtures copied into "/Home/images/".

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "qeltest/QelTest.h"
#include "qeltest/SourceRoot.h"

namespace MediaTest {

inline std::filesystem::path FixtureDir() {
    return std::filesystem::path(QEL_SOURCE_ROOT) / "testing/fixtures/platform/images";
}

class HostRoot : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        HostRootTest::SetUp();
        std::filesystem::path images = std::filesystem::path(Root()) / "Home/images";
        std::filesystem::create_directories(images);
        for (const auto& entry : std::filesystem::directory_iterator(FixtureDir())) {
            std::filesystem::copy_file(entry.path(), images / entry.path().filename());
        }
    }
};

}  // namespace MediaTest

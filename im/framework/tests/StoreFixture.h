#pragma once
// A fresh host root with the stores of one build, and the outside checks:
// sqlite3 for the files, python3 for the protected columns.

#include <gtest/gtest.h>

#include <string>

#include "build/BuildProfile.h"
#include "qeltest/QelTest.h"

class StoreTest : public qeltest::HostRootTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Creates (or re-creates, as after a restart) every model of the build.
    void OpenStores(const BuildProfile& build = kYahooBuild);
    void CloseStores();
    // The host path of a virtual "/Home/..." file.
    std::string HomeFile(const char* virtualPath) const;
    // sqlite3 run on the store file; its output without the last line break.
    std::string Sql(const char* virtualPath, const std::string& sql) const;
};

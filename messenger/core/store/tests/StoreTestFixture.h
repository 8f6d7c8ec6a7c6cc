#pragma once
// A fresh host root with the test key; the database is closed afterwards.

#include <algorithm>
#include <string>

#include "DbAdapter.h"
#include "DbManager.h"
#include "SMSConst.h"
#include "SingleTone.h"
#include "qeltest/QelTest.h"
#include "qeltest/Sqlcipher.h"
#include "StoreKeyAccess.h"

// The test key of the server's data, the built-in key of earlier stores.
inline constexpr const char* kTestKey = "ParloTestKey0001";
inline constexpr const char* kTestKeyHex = "5061726c6f546573744b657930303031";

class StoreTest : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        HostRootTest::SetUp();
        ASSERT_TRUE(SMSConst::SetSecretKeyHex(kTestKeyHex));
    }
    void TearDown() override {
        SingleTone::DestroyInstance();
        DbAdapter().DBDestruct();
        SMSConst::ResetSecretKey();
        HostRootTest::TearDown();
    }
    std::string DbPath() const { return HostPath("Home/qmr.db"); }
    // The number of BUDDY columns, as the outside tool sees them.
    std::string BuddyColumnsOutside() const {
        std::string rows = Outside("PRAGMA table_info(BUDDY);");
        return rows.empty() ? "" : std::to_string(std::count(rows.begin(), rows.end(), '\n') + 1);
    }
    // Runs SQL on the file with the outside tool and the given key (the
    // store's own by default).
    std::string Outside(const std::string& sql, const std::string& key = "") const {
        return qeltest::SqlcipherOutside(DbPath(), key.empty() ? parlotest::StoreKeyBytes() : key, sql);
    }
};

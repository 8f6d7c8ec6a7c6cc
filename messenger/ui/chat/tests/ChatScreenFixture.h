#pragma once
// A fresh host root with the messenger's resources and the test database
// key; Run gives the body the application's main loop with the store held
// by the singleton (or none, to try the screens without a store).

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "DbAdapter.h"
#include "DbManager.h"
#include "Qel/Io/DbEnumerator.h"
#include "SMSConst.h"
#include "SingleTone.h"
#include "StringTable.h"
#include "qeltest/QelTest.h"

namespace chatscreen {

class ChatScreenTest : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        HostRootTest::SetUp();
        ASSERT_TRUE(SMSConst::SetSecretKeyHex("5061726c6f546573744b657930303031"));
        qeltest::RunShell("mkdir -p '" + Root() + "/Res' && cp -r " PARLO_RES_DIR "/. '" + Root() + "/Res/'");
    }
    void TearDown() override {
        SingleTone::DeleteSelf();
        DbAdapter().DBDestruct();
        SMSConst::ResetSecretKey();
        StringTable::ms_this.Clear();
        HostRootTest::TearDown();
    }
    void Run(bool withStore, const std::function<void(DbManager*)>& body) {
        ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                      DbManager* db = nullptr;
                      if (withStore) {
                          db = new DbManager();
                          ASSERT_EQ(db->Construct(), E_SUCCESS);
                          SingleTone::GetInstance()->__pDbManager = db;
                      }
                      body(db);
                      SingleTone::DeleteSelf();
                  }),
                  E_SUCCESS);
    }
    // The rows of a query, columns joined by "|", rows ended by " ".
    static std::string Query(DbManager& db, const std::string& sql) {
        std::unique_ptr<Qel::Io::DbEnumerator> rows(db.ExecuteSqlWithQuery(Qel::Base::String(sql.c_str())));
        std::string out;
        while (rows && rows->MoveNext() == E_SUCCESS) {
            for (int column = 0; column < rows->GetColumnCount(); ++column) {
                Qel::Base::String value;
                rows->GetStringAt(column, value);
                out += (column ? "|" : "") + value.ToUtf8();
            }
            out += " ";
        }
        return out;
    }
};

}  // namespace chatscreen

#pragma once
// The REST emulator and the form manager (VerifyTestFixture) with the
// database key of the tests, for the inbox and push tests; Seen() gathers
// what the emulator recorded.

#include <functional>
#include <string>

#include "DbAdapter.h"
#include "InitConst.h"
#include "QMRSystemUtil.h"
#include "VerifyTestFixture.h"

namespace chattest {

class ServerCallTest : public parlotest::VerifyTestFixture {
protected:
    void SetUp() override {
        VerifyTestFixture::SetUp();
        ASSERT_TRUE(SMSConst::SetSecretKeyHex("5061726c6f546573744b657930303031"));
        InitConst::MSISDN = "491700000001";
        InitConst::IS_BACKGROUND = false;
    }
    void TearDown() override {
        DbAdapter().DBDestruct();
        SMSConst::ResetSecretKey();
        InitConst::MSISDN = Qel::Base::String();
        InitConst::IS_BACKGROUND = false;
        VerifyTestFixture::TearDown();
    }
    // Runs the body on the main loop with the form manager in the frame and
    // the server-call queue open.
    void OnServerLoop(const std::function<void()>& body) {
        OnMainLoop(false, [&] {
            SingleTone::GetInstance()->StartQueue();
            body();
            WaitForServerCalls();
        });
    }
    // Waits until every requester of a server call is gone (requesters that
    // end themselves, such as a read confirmation after its reply).
    static void WaitForServerCalls() {
        EXPECT_TRUE(qeltest::RunLoopUntil([] { return QMRSystemUtil::GetHttpCallbackCount() == 0; }));
    }
    // Every request the emulator recorded so far, as its JSON text.
    const std::string& Seen() {
        seen_ += emulator_->Requests();
        return seen_;
    }
    std::string seen_;
};

}  // namespace chattest

#pragma once
// Client of the SMS-verification service: fetches the service token once
// per process (kept until the code form clears it), then asks the service
// to text the code to the typed number. Reports the end to the code form,
// when it is still there; a failure's box opens once the form heard the end
// (its busy popup gone), and only while the form waits for it.

#include "IHttpCallBack.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// What the code form hears: 1 the code was sent, 0 it was not.
class ISMSTokenListener {
public:
    virtual ~ISMSTokenListener() = default;
    virtual void OnEndSMS(int result) = 0;
};

class SMSTokenSend : public IHttpCallBack {
public:
    static constexpr long ID_TOKEN = 1, ID_SEND = 2;
    // The service's access key: a setting, sent only as a header, never logged.
    static Qel::Base::String ACCESS_KEY;
    static Qel::Base::String pToken;

    void SendSMS(ISMSTokenListener* codeForm, const Qel::Base::String& code);
    void Gettoken();
    void OnReceiveNetN(long requestId, ResultBean* bean) override;
    void CompleteSendSMS(ResultBean* bean);
    void MissionComplete(ResultBean* bean);
    void NetworkFault();
    // The code form is going away or stopped waiting: later answers are
    // not reported to it.
    void RemoveDelegate() { codeForm_ = nullptr; }

private:
    void Deliver();
    void Finish(int result);
    // Ends the request as failed, then shows the box with the text.
    void FailWith(const char* textId);
    static Qel::Base::Collection::HashMap* Headers(bool tokenRequest);

    Qel::Base::String code_;
    ISMSTokenListener* codeForm_ = nullptr;
};

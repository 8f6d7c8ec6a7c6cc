#pragma once
// The store update check: offers a newer client, asks the store's
// upgrade-check service whether this handset may have it, and when the
// store answers result 2 starts the store on the messenger's product page
// and ends the messenger. One platform HTTP session of its own, on the main
// thread. When it was asked while the ordinary queue is still closed (an
// offer of the start-up chains) it opens the queue again whenever it does
// not end in the store.

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Base/String.h"
#include "Qel/Net/Http/HttpSession.h"
#include "Qel/Net/Http/IHttpTransactionEventListener.h"

class StubUpdate : public Qel::Net::Http::IHttpTransactionEventListener,
                   public Qel::Base::Runtime::ITimerEventListener {
public:
    using String = Qel::Base::String;
    enum MessageType { MESSAGE_INFO = 0, MESSAGE_END = 1 };

    static const String PRODUCT_ID;
    // The upgrade-check endpoint: a deployment setting (scheme, host, path).
    static String UPGRADE_CHECK_URL;

    StubUpdate() = default;
    ~StubUpdate() override;

    // 1 when the user accepted and the check was started, 0 otherwise (a
    // declined critical update also ends the application).
    int ShowUpdatePopup(int critical);
    void UpdateVersion();
    result MakeReqeustForUpgradeCheck(String& url);
    result SendHttpRequest(String& url);
    void ShowMessageBox(String text, MessageType type);
    result CheckResultCode(String& reply);
    result LaunchRnQ(String& productId);

    void OnTransactionReadyToRead(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction& t, int) override;
    void OnTransactionAborted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction& t, result r) override;
    void OnTransactionReadyToWrite(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int) override {}
    void OnTransactionHeaderCompleted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int,
                                      bool) override {}
    void OnTransactionCompleted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction& t) override;
    void OnTransactionCertVerificationRequiredN(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&,
                                                String* cert) override {
        delete cert;
    }

    // The store did not answer whole within the reply time (an answer that
    // trickles in too): the check ends as unanswered.
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

    // The store's answer as plain text search: the digit after the first
    // "<resultCode>" at or after the product id; -1 when either is missing.
    static int FindResultCode(const String& reply);

private:
    // The check is over without the store: reopen the queue it held.
    void Done();
    // A check the store did not answer: said with the server's no-answer
    // (or the network's) text, then Done.
    void Unanswered(result r);

    Qel::Net::Http::HttpSession* session = nullptr;
    Qel::Net::Http::HttpTransaction* transaction_ = nullptr;
    Qel::Base::Runtime::Timer deadline_;
    std::string received_;
    bool launched_ = false;
    bool holdsQueue_ = false;
};

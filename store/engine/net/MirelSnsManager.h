#pragma once
// A store screen's access to Facebook and Twitter through the platform's
// social-network gateway and authenticator: signed-in status, sign-in, a
// status-text post and forgetting the stored sign-ins. A thin asynchronous
// wrapper: every accepted request is answered later through the observer
// given at creation (may be null: answers are then logged and dropped).
// Created and deleted by its user (a form, the view manager); owns the
// platform objects. Main thread; answers arrive on the main loop.

#include <memory>

#include "MirelTypes.h"
#include "net/ISnsManagerObserver.h"

#include "Qel/Social/Services/ISnsAuthenticatorListener.h"
#include "Qel/Social/Services/ISnsGatewayListener.h"
#include "Qel/Social/Services/ISnsPeopleListener.h"
#include "Qel/Social/Services/SnsAuthResult.h"
#include "Qel/Social/Services/SnsAuthenticator.h"
#include "Qel/Social/Services/SnsGateway.h"

class MirelSnsManager : public Qel::Social::Services::ISnsGatewayListener,
                        public Qel::Social::Services::ISnsAuthenticatorListener,
                        public Qel::Social::Services::ISnsPeopleListener {
public:
    explicit MirelSnsManager(ISnsManagerObserver* observer);
    ~MirelSnsManager() override;
    MirelSnsManager(const MirelSnsManager&) = delete;
    MirelSnsManager& operator=(const MirelSnsManager&) = delete;

    MIResult Construct();
    MIResult IsLoggedIn(SnsProviderID provider);
    MIResult Authenticate(SnsProviderID provider);
    MIResult UpdateStatusText(SnsProviderID provider, const MIString& text);
    MIResult AddAuthResult(SnsProviderID provider, Qel::Social::Services::SnsAuthResult& authResult);
    MIResult RemoveAuthResult();
    MIResult RemoveAuthResult(MIString provider);
    MIResult ClearCookie();

    static MIString GetSnsServiceProviderStringFromID(SnsProviderID provider);
    static SnsProviderID GetSnsServiceProviderIDFromString(MIString provider);

    void OnSnsLoggedInStatusReceived(Qel::Base::RequestId reqId, MIString& providerText, bool isLoggedIn, result r,
                                     const MIString& errorCode, const MIString& errorMsg) override;
    void OnSnsAuthenticated(Qel::Social::Services::SnsAuthResult* authResult, result r, const MIString& errorCode,
                            const MIString& errorMsg) override;
    void OnMySnsStatusTextUpdated(Qel::Base::RequestId reqId, MIString& statusText, result r,
                                  const MIString& errorCode, const MIString& errorMsg) override;
    void OnMySnsBuddiesReceivedN(Qel::Base::RequestId reqId, Qel::Base::Collection::IList* buddies, bool morePages,
                                 const Qel::Social::Services::SnsPagingParam& pagingParam, result r,
                                 const MIString& errorCode, const MIString& errorMsg) override;
    void OnSnsStatusTextReceived(Qel::Base::RequestId reqId, MIString& statusText, result r,
                                 const MIString& errorCode, const MIString& errorMsg) override;
    void OnSnsProfileReceived(Qel::Base::RequestId reqId, Qel::Social::Services::SnsProfile* profile, result r,
                              const MIString& errorCode, const MIString& errorMsg) override;

private:
    std::unique_ptr<Qel::Social::Services::SnsAuthenticator> authenticator_;
    std::unique_ptr<Qel::Social::Services::SnsGateway> gateway_;
    ISnsManagerObserver* observer_ = nullptr;
};

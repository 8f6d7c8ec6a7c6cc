#pragma once
// The social-network gateway of this host: an in-process stand-in for the
// handset's Facebook and Twitter service. Which providers are signed in is
// kept in "<host root>/sns-accounts.ini" (one "provider=user id" line per
// signed-in provider, mode 0600; no token is kept there); status texts
// posted are appended to "<host root>/sns-posts.log" as "provider<TAB>text"
// lines, line breaks and backslashes escaped, published posts to
// "<host root>/sns-published.jsonl" as one JSON object per line. The
// accounts that LogIn accepts and the friends GetBuddies lists come from
// the social fixture (SocialFixture.h). Providers: "facebook" and
// "twitter" (case-sensitive); others are E_INVALID_ARG.
//
// Asynchronous requests answer a moment later on the loop of the thread
// that made them (no answer after the gateway is deleted). Tests script the
// host: SetSignedIn signs a provider in or out, FailNextRequest makes the
// next request of any gateway or authenticator fail with a given result
// (an asynchronous request then reports it in its answer, a synchronous one
// returns it). Created, used and deleted on one thread.

#include <memory>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Base/Types.h"
#include "Qel/Social/Services/ISnsActivityListener.h"
#include "Qel/Social/Services/ISnsContentListener.h"
#include "Qel/Social/Services/ISnsGatewayListener.h"
#include "Qel/Social/Services/ISnsPeopleListener.h"
#include "Qel/Social/Services/ISnsPostListener.h"
#include "Qel/Social/Services/SnsAuthResult.h"
#include "Qel/Social/Services/SnsPagingParam.h"
#include "Qel/Social/Services/SnsPostInfo.h"

namespace Qel { namespace Social { namespace Services {

constexpr const char* FACEBOOK_NAME = "facebook";
constexpr const char* TWITTER_NAME = "twitter";

class SnsGateway : public Base::Object {
public:
    SnsGateway() = default;
    ~SnsGateway() override;
    SnsGateway(const SnsGateway&) = delete;
    SnsGateway& operator=(const SnsGateway&) = delete;

    // Null listeners are allowed except the gateway listener. E_INVALID_STATE
    // when already constructed.
    result Construct(ISnsGatewayListener& gatewayListener, ISnsContentListener* contentListener,
                     ISnsPeopleListener* peopleListener, ISnsActivityListener* activityListener,
                     ISnsPostListener* postListener = nullptr);

    // Answered by OnSnsLoggedInStatusReceived; reqId is set on success.
    // E_INVALID_STATE before Construct or without a loop on this thread.
    result IsLoggedIn(const Base::String& providerText, Base::RequestId& reqId);
    // Posts text as the user's status; answered by OnMySnsStatusTextUpdated,
    // with E_INVALID_STATE (0xA0000786) when the provider is not signed in.
    // An empty text is E_INVALID_ARG.
    result UpdateMyStatusText(const Base::String& providerText, const Base::String& text, Base::RequestId& reqId);

    // Stores a sign-in for the provider (E_INVALID_ARG when the token key is empty).
    result AddAuthResult(const Base::String& providerText, const SnsAuthResult& authResult);
    // Forgets the provider's sign-in; success when none was stored.
    result RemoveAuthResult(const Base::String& providerText);
    // The same as RemoveAuthResult on this host.
    result LogOut(const Base::String& providerText);

    // Signs in with a login and password and waits for the outcome: made
    // to be called from a worker thread (needs no loop). The password is
    // checked against the salted hash of the fixture's account and is never
    // kept or logged. E_INVALID_ARG for an empty login or password,
    // E_AUTHENTICATION for a wrong pair or a provider without an account,
    // E_IO for a fixture that cannot be read, E_INVALID_STATE before
    // Construct, or the scripted failure.
    result LogIn(const Base::String& providerText, const Base::String& login, const Base::String& password);
    // One page of the signed-in user's friends on the provider, answered by
    // the people listener's OnMySnsBuddiesReceivedN (E_INVALID_STATE in the
    // answer when the provider is not signed in). E_INVALID_STATE without a
    // people listener.
    result GetBuddies(const Base::String& providerText, const SnsPagingParam& pagingParam, Base::RequestId& reqId);
    // Publishes a post, answered by the post listener's OnSnsPostPublished
    // with the new post's id (E_INVALID_STATE in the answer when the
    // provider is not signed in). E_INVALID_ARG for an empty post,
    // E_INVALID_STATE without a post listener.
    result PublishPost(const Base::String& providerText, const SnsPostInfo& post, Base::RequestId& reqId);

    // Host: sign a provider in (with a generated user id) or out.
    static result SetSignedIn(const Base::String& providerText, bool signedIn);
    static bool IsSignedIn(const Base::String& providerText);
    // Host: the next request of any gateway or authenticator fails with r
    // (for example 0xA0000786, 0xA0000516, 0xA0000B56, 0xA0000A29); E_SUCCESS
    // clears a scripted failure.
    static void FailNextRequest(result r);
    // Host: every answer of the social services (gateway, authenticator,
    // buddy, profile and privacy services) comes that many milliseconds
    // later, on the host clock, as over a slow network; 0 answers at once.
    static void SetAnswerDelay(int milliseconds);

private:
    ISnsGatewayListener* gatewayListener_ = nullptr;
    ISnsPeopleListener* peopleListener_ = nullptr;
    ISnsPostListener* postListener_ = nullptr;
    std::shared_ptr<bool> alive_;
};

}}}  // namespace Qel::Social::Services

#include "net/MirelSnsManager.h"

#include <new>

#include "net/MirelSnsCredentials.h"
#include "util/MirelLog.h"

#include "Qel/Io/Directory.h"

using Qel::Social::Services::SnsAuthResult;
using Qel::Social::Services::SnsAuthenticator;
using Qel::Social::Services::SnsGateway;

namespace {

const char* const kFacebook = "facebook";
const char* const kTwitter = "twitter";
const char* const kCookieFolder = "/Home/_WebPrivateData/Cookie";

}  // namespace

MirelSnsManager::MirelSnsManager(ISnsManagerObserver* observer) : observer_(observer) {}

MirelSnsManager::~MirelSnsManager() = default;

MIResult MirelSnsManager::Construct() {
    authenticator_.reset(new (std::nothrow) SnsAuthenticator());
    if (!authenticator_) {
        MIREL_LOG("[MIREL][SNS]SnsAuthenticator not created");
        return E_FAILURE;
    }
    MIResult r = authenticator_->Construct(*this);
    if (r != E_SUCCESS) {
        MIREL_LOG("[MIREL][SNS]SnsAuthenticator::Construct failed: %s", GetErrorMessage(r));
        return r;
    }
    gateway_.reset(new (std::nothrow) SnsGateway());
    if (!gateway_) {
        MIREL_LOG("[MIREL][SNS]SnsGateway not created");
        return E_FAILURE;
    }
    r = gateway_->Construct(*this, nullptr, this, nullptr);
    if (r != E_SUCCESS) MIREL_LOG("[MIREL][SNS]SnsGateway::Construct failed: %s", GetErrorMessage(r));
    return r;
}

MIResult MirelSnsManager::IsLoggedIn(SnsProviderID provider) {
    MIString providerText = GetSnsServiceProviderStringFromID(provider);
    if (providerText.IsEmpty()) {
        MIREL_LOG("[MIREL][SNS]IsLoggedIn: unknown provider %d", static_cast<int>(provider));
        return E_FAILURE;
    }
    if (!gateway_) {
        MIREL_LOG("[MIREL][SNS]IsLoggedIn: no gateway");
        return E_FAILURE;
    }
    Qel::Base::RequestId reqId = 0;
    MIResult r = gateway_->IsLoggedIn(providerText, reqId);
    if (r != E_SUCCESS) MIREL_LOG("[MIREL][SNS]SnsGateway::IsLoggedIn failed: %s", GetErrorMessage(r));
    return r;
}

MIResult MirelSnsManager::Authenticate(SnsProviderID provider) {
    MIResult r = ClearCookie();
    if (r != E_SUCCESS) {
        MIREL_LOG("[MIREL][SNS]ClearCookie failed: %s", GetErrorMessage(r));
        return r;
    }
    if (!authenticator_) {
        MIREL_LOG("[MIREL][SNS]Authenticate: no authenticator");
        return E_FAILURE;
    }
    MirelSnsCredentials credentials;
    credentials.Load();
    MIString providerText = GetSnsServiceProviderStringFromID(provider);
    if (providerText.IsEmpty())
        MIREL_LOG("[MIREL][SNS]Authenticate: unknown provider %d", static_cast<int>(provider));
    // Unknown providers reach the authenticator with empty texts, which refuses them.
    r = authenticator_->Authenticate(providerText, credentials.GetConsumerKey(provider),
                                     credentials.GetConsumerSecret(provider));
    if (r != E_SUCCESS) MIREL_LOG("[MIREL][SNS]SnsAuthenticator::Authenticate failed: %s", GetErrorMessage(r));
    return r;
}

MIResult MirelSnsManager::UpdateStatusText(SnsProviderID provider, const MIString& text) {
    if (!gateway_) {
        MIREL_LOG("[MIREL][SNS]UpdateStatusText: no gateway");
        return E_FAILURE;
    }
    MIString providerText = GetSnsServiceProviderStringFromID(provider);
    if (providerText.IsEmpty()) {
        MIREL_LOG("[MIREL][SNS]UpdateStatusText: unknown provider %d", static_cast<int>(provider));
        return E_FAILURE;
    }
    if (text.IsEmpty()) {
        MIREL_LOG("[MIREL][SNS]UpdateStatusText: empty status text");
        return E_FAILURE;
    }
    Qel::Base::RequestId reqId = 0;
    MIResult r = gateway_->UpdateMyStatusText(providerText, text, reqId);
    if (r != E_SUCCESS) MIREL_LOG("[MIREL][SNS]SnsGateway::UpdateMyStatusText failed: %s", GetErrorMessage(r));
    return r;
}

MIResult MirelSnsManager::AddAuthResult(SnsProviderID provider, SnsAuthResult& authResult) {
    if (!gateway_) {
        MIREL_LOG("[MIREL][SNS]AddAuthResult: no gateway");
        return E_FAILURE;
    }
    if (authResult.GetTokenKey().IsEmpty()) {
        MIREL_LOG("[MIREL][SNS]AddAuthResult: empty token key");
        return E_FAILURE;
    }
    MIString providerText = GetSnsServiceProviderStringFromID(provider);
    if (providerText.IsEmpty()) return E_FAILURE;
    MIResult r = gateway_->AddAuthResult(providerText, authResult);
    if (r != E_SUCCESS) MIREL_LOG("[MIREL][SNS]SnsGateway::AddAuthResult failed: %s", GetErrorMessage(r));
    return r;
}

MIResult MirelSnsManager::RemoveAuthResult() {
    ClearCookie();
    MIResult r = RemoveAuthResult(MIString(kFacebook));
    if (r != E_SUCCESS) return r;   // Twitter stays as it was
    return RemoveAuthResult(MIString(kTwitter));
}

MIResult MirelSnsManager::RemoveAuthResult(MIString provider) {
    if (!gateway_) {
        MIREL_LOG("[MIREL][SNS]RemoveAuthResult: no gateway");
        return E_FAILURE;
    }
    MIResult r = gateway_->RemoveAuthResult(provider);
    if (r != E_SUCCESS)
        MIREL_LOG("[MIREL][SNS]SnsGateway::RemoveAuthResult(%ls) failed: %s", provider.GetPointer(), GetErrorMessage(r));
    return r;
}

MIResult MirelSnsManager::ClearCookie() {
    MIResult r = Qel::Io::Directory::Remove(kCookieFolder, true);
    // No folder: no cookies to clear.
    if (r != E_SUCCESS && r != E_FILE_NOT_FOUND) MIREL_LOG("[MIREL][SNS]Cookie folder not removed: %s", GetErrorMessage(r));
    return E_SUCCESS;
}

MIString MirelSnsManager::GetSnsServiceProviderStringFromID(SnsProviderID provider) {
    if (provider == SNS_PROVIDER_FACEBOOK) return MIString(kFacebook);
    if (provider == SNS_PROVIDER_TWITTER) return MIString(kTwitter);
    MIREL_LOG("[MIREL][SNS]Unknown provider id %d", static_cast<int>(provider));
    return MIString();
}

SnsProviderID MirelSnsManager::GetSnsServiceProviderIDFromString(MIString provider) {
    if (provider == MIString(kFacebook)) return SNS_PROVIDER_FACEBOOK;
    if (provider == MIString(kTwitter)) return SNS_PROVIDER_TWITTER;
    MIREL_LOG("[MIREL][SNS]Unknown provider text \"%ls\"", provider.GetPointer());
    return SNS_PROVIDER_UNKNOWN;
}

void MirelSnsManager::OnSnsLoggedInStatusReceived(Qel::Base::RequestId reqId, MIString& providerText,
                                                  bool isLoggedIn, result r, const MIString& errorCode,
                                                  const MIString& errorMsg) {
    if (observer_ == nullptr) {
        MIREL_LOG("[MIREL][SNS]Signed-in status dropped: no observer");
        return;
    }
    observer_->NotifySnsManagerLoggedInStatus(r, isLoggedIn, GetSnsServiceProviderIDFromString(providerText));
}

void MirelSnsManager::OnSnsAuthenticated(SnsAuthResult* authResult, result r, const MIString& errorCode,
                                         const MIString& errorMsg) {
    SnsProviderID provider =
        authResult != nullptr ? GetSnsServiceProviderIDFromString(authResult->GetServiceProvider()) : SNS_PROVIDER_UNKNOWN;
    if (authResult == nullptr || authResult->GetTokenKey().IsEmpty()) {
        MIREL_LOG("[MIREL][SNS]Sign-in failed: %s [%ls]", GetErrorMessage(r), errorMsg.GetPointer());
        if (observer_ == nullptr) {
            MIREL_LOG("[MIREL][SNS]Sign-in answer dropped: no observer");
            return;
        }
        observer_->NotifySnsManagerAuthenticated(r, false, provider);
        return;
    }
    if (!gateway_) {
        MIREL_LOG("[MIREL][SNS]Sign-in result not kept: no gateway");
        return;
    }
    MIResult added = gateway_->AddAuthResult(authResult->GetServiceProvider(), *authResult);
    if (added != E_SUCCESS) MIREL_LOG("[MIREL][SNS]SnsGateway::AddAuthResult failed: %s", GetErrorMessage(added));
    if (observer_ == nullptr) {
        MIREL_LOG("[MIREL][SNS]Sign-in answer dropped: no observer");
        return;
    }
    observer_->NotifySnsManagerAuthenticated(added, true, provider);
}

void MirelSnsManager::OnMySnsStatusTextUpdated(Qel::Base::RequestId reqId, MIString& statusText, result r,
                                               const MIString& errorCode, const MIString& errorMsg) {
    if (observer_ == nullptr) {
        MIREL_LOG("[MIREL][SNS]Status-text answer dropped: no observer");
        return;
    }
    observer_->NotifySnsManagerUpdateStatusText(r);
}

void MirelSnsManager::OnMySnsBuddiesReceivedN(Qel::Base::RequestId reqId, Qel::Base::Collection::IList* buddies,
                                              bool morePages, const Qel::Social::Services::SnsPagingParam& pagingParam,
                                              result r, const MIString& errorCode, const MIString& errorMsg) {
    // Not asked for by the store: the default deletes the list.
    ISnsPeopleListener::OnMySnsBuddiesReceivedN(reqId, buddies, morePages, pagingParam, r, errorCode, errorMsg);
}

void MirelSnsManager::OnSnsStatusTextReceived(Qel::Base::RequestId reqId, MIString& statusText, result r,
                                              const MIString& errorCode, const MIString& errorMsg) {}

void MirelSnsManager::OnSnsProfileReceived(Qel::Base::RequestId reqId, Qel::Social::Services::SnsProfile* profile,
                                           result r, const MIString& errorCode, const MIString& errorMsg) {}

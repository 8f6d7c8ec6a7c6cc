#include "oauth/SignedRequest.h"

#include "data/DataManager.h"
#include "oauth/OAuth.h"
#include "request/ServiceSettings.h"

using Qel::Base::String;

namespace {

// Splits a signed URL into the address and the form body of a POST.
bool SplitSignedUrl(const String& signedUrl, String& url, String& body) {
    const std::u16string& text = signedUrl.ToStdString();
    size_t mark = text.find(u'?');
    if (mark == std::u16string::npos || mark == 0 || mark + 1 == text.size()) return false;
    url = String(text.substr(0, mark).c_str());
    body = String(text.substr(mark + 1).c_str());
    return true;
}

}  // namespace

String SignedAccountUrl(const String& method, const String& pathAndQuery, SignedRequest::Token token) {
    String url = String(u"https://") + ServiceSettings::GetApiHost() + pathAndQuery;
    DataManager& d = *DataManager::ms_this;
    switch (token) {
    case SignedRequest::Token::Access:
        return OAuth::MakeOAuthSignitureURL(method, url, d.GetOauthAccessToken(), d.GetOauthAccessTokenSecret());
    case SignedRequest::Token::Request:
        return OAuth::MakeOAuthSignitureURL(method, url, d.GetOauthRequestToken(), d.GetOauthRequestTokenSecret());
    case SignedRequest::Token::None: break;
    }
    return OAuth::MakeOAuthSignitureURL(method, url, String(), String());
}

SignedRequest::SignedRequest(const RequestData& data, BaseRequestManager* manager, RequestType type)
    : XmlRequest(data, manager, type) {
    oneTime_ = true;   // a nonce the catalogue refuses the second time
}

bool SignedRequest::SendSigned(const char16_t* method, const String& pathAndQuery, Token token, const char* what) {
    method_ = String(method);
    pathAndQuery_ = pathAndQuery;
    token_ = token;
    if (!Sign()) {
        Fail(REQUEST_ERROR_GENERAL);   // reported and removed, so the slot is freed
        return false;
    }
    String url = url_;
    return Send(url, what);
}

bool SignedRequest::SignAttempt() { return Sign(); }

bool SignedRequest::Sign() {
    String signedUrl = SignedAccountUrl(method_, pathAndQuery_, token_);
    if (method_ != String(u"POST")) {
        url_ = signedUrl;
        return !url_.IsEmpty();
    }
    return SplitSignedUrl(signedUrl, url_, postData_);
}

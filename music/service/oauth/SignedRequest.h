#pragma once
// The frame of the signed calls on the account host (the three token steps,
// the locker, the purchases, the cards and the sign-up): the call is kept as
// its method, path and query and the token it is signed with, and every
// attempt is signed afresh, with a new nonce and time stamp. The catalogue
// refuses a nonce it has seen, so an attempt that repeated the first one's
// URL would be refused whenever the first had reached it. A POST carries the
// signed query as its form body. Main thread only.

#include "Qel/Base/String.h"
#include "request/XmlRequest.h"

class SignedRequest : public XmlRequest {
public:
    // The token a call is signed with: none (the request token's own call,
    // the sign-up), the request token (its authorisation and exchange) or
    // the access token (everything of the signed-in user).
    enum class Token { None, Request, Access };

    SignedRequest(const RequestData& data, BaseRequestManager* manager, RequestType type);

protected:
    // Signs the call ("GET" or "POST", a path and query on the account
    // host) and sends it; what names it in the log.
    bool SendSigned(const char16_t* method, const Qel::Base::String& pathAndQuery, Token token, const char* what);
    bool SignAttempt() override;

private:
    bool Sign();

    Qel::Base::String method_;
    Qel::Base::String pathAndQuery_;
    Token token_ = Token::None;
};

// The signed URL of a call on the account host, signed now.
Qel::Base::String SignedAccountUrl(const Qel::Base::String& method, const Qel::Base::String& pathAndQuery,
                                   SignedRequest::Token token);

#pragma once
// The three steps of the OAuth sign-in: a request token (with the server's
// clock from the reply's "Date"), its authorisation with the user's name and
// password, and its exchange for the access token. Tokens go to the data
// manager; the signed URLs stay in the request objects.

#include <string>

#include "Qel/Base/DateTime.h"
#include "oauth/SignedRequest.h"

class OauthRequestToken : public SignedRequest {
public:
    OauthRequestToken(const RequestData& data, BaseRequestManager* manager);
    bool Request() override;
    void OnTransactionHeaderCompleted(Qel::Net::Http::HttpSession& session,
                                      Qel::Net::Http::HttpTransaction& transaction, int headerLen,
                                      bool authRequired) override;

protected:
    bool RequestCompleted(Qel::Base::ByteBuffer* body) override;
};

class OauthAuthenticatingRequest : public SignedRequest {
public:
    OauthAuthenticatingRequest(const RequestData& data, BaseRequestManager* manager);
    bool Request() override;

protected:
    bool RequestCompleted(Qel::Base::ByteBuffer* body) override;
    void RequestErrorOccurred() override;
};

class OauthAccessToken : public SignedRequest {
public:
    OauthAccessToken(const RequestData& data, BaseRequestManager* manager);
    bool Request() override;

protected:
    bool RequestCompleted(Qel::Base::ByteBuffer* body) override;
};

// Reads an HTTP "Date" value ("Mon, 28 Dec 2026 00:41:48 GMT"): split at
// spaces, commas and colons, parts 1 to 6 are day, month abbreviation, year,
// hour, minute and second. False, leaving the value, when it does not read.
bool ParseServerDate(const std::string& text, Qel::Base::DateTime& value);

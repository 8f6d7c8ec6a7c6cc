#include "oauth/OauthTokenRequests.h"

#include <cstring>
#include <memory>
#include <vector>

#include "Qel/Base/Collection/IEnumerator.h"
#include "data/DataManager.h"
#include "oauth/OAuth.h"
#include "request/ServiceSettings.h"
#include "util/Log.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;

#define LOG(type, ...) SONARA_LOG(type, "OAuth", __VA_ARGS__)

namespace {

DataManager& Data() { return *DataManager::ms_this; }

bool ParseNumber(const std::string& text, int& value) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::stoi(text);
    return true;
}

// Stores the two token texts of a reply's token element through the setters.
bool StoreTokens(const TiXmlElement* root, const char* element, void (DataManager::*setToken)(const String&),
                 void (DataManager::*setSecret)(const String&)) {
    const TiXmlElement* tokens = root->FirstChildElement(element);
    if (!tokens) return true;
    if (xmlreply::Has(tokens, "oauth_token")) (Data().*setToken)(xmlreply::Text(tokens, "oauth_token"));
    if (xmlreply::Has(tokens, "oauth_token_secret")) (Data().*setSecret)(xmlreply::Text(tokens, "oauth_token_secret"));
    return true;
}

}  // namespace

bool ParseServerDate(const std::string& text, Qel::Base::DateTime& value) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text + " ") {
        if (c == ' ' || c == ',' || c == ':') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (parts.size() <= 6) return false;
    static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    std::string month = parts[2];
    for (char& c : month) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    int monthNo = 0;
    for (int m = 0; m < 12; ++m) {
        if (month == kMonths[m]) monthNo = m + 1;
    }
    int day, year, hour, minute, second;
    if (!monthNo || !ParseNumber(parts[1], day) || !ParseNumber(parts[3], year) || !ParseNumber(parts[4], hour) ||
        !ParseNumber(parts[5], minute) || !ParseNumber(parts[6], second))
        return false;
    Qel::Base::DateTime parsed;
    if (parsed.SetValue(year, monthNo, day, hour, minute, second) != E_SUCCESS) return false;
    value = parsed;
    return true;
}

// --- request token ------------------------------------------------------------------

OauthRequestToken::OauthRequestToken(const RequestData& data, BaseRequestManager* manager)
    : SignedRequest(data, manager, REQUEST_TYPE_OAUTH_REQUEST_TOKEN) {}

bool OauthRequestToken::Request() {
    requestType_ = REQUEST_TYPE_OAUTH_REQUEST_TOKEN;
    Data().SetSigninServerTime(Qel::Base::DateTime::GetMinValue());
    return SendSigned(u"GET", String(u"/1.2/oauth/requesttoken"), Token::None, "Request token");
}

void OauthRequestToken::OnTransactionHeaderCompleted(Qel::Net::Http::HttpSession& session,
                                                     Qel::Net::Http::HttpTransaction& transaction, int headerLen,
                                                     bool authRequired) {
    Qel::Net::Http::HttpResponse* response = transaction.GetResponse();
    if (finished_ || !response || response->GetHttpStatusCode() != 200)
        return SignedRequest::OnTransactionHeaderCompleted(session, transaction, headerLen, authRequired);
    received_ = total_ = 0;
    std::unique_ptr<Qel::Base::Collection::IEnumerator> dates(
        response->GetHeader()->GetFieldValuesN(String(u"Date")));
    if (dates && dates->MoveNext() == E_SUCCESS) {
        const auto* date = dynamic_cast<const String*>(dates->GetCurrent());
        Qel::Base::DateTime serverTime;
        if (date && ParseServerDate(date->ToUtf8(), serverTime)) Data().SetSigninServerTime(serverTime);
    }
    AcceptHeader();
}

bool OauthRequestToken::RequestCompleted(ByteBuffer* body) {
    TiXmlDocument document;
    const TiXmlElement* root = ParseReply(body, document);
    if (!root) return false;
    StoreTokens(root, "oauth_request_token", &DataManager::SetOauthRequestToken,
                &DataManager::SetOauthRequestTokenSecret);
    return ReportCompleted();
}

// --- authorisation ----------------------------------------------------------------------

OauthAuthenticatingRequest::OauthAuthenticatingRequest(const RequestData& data, BaseRequestManager* manager)
    : SignedRequest(data, manager, REQUEST_TYPE_OAUTH_AUTHENTICATING) {}

bool OauthAuthenticatingRequest::Request() {
    requestType_ = REQUEST_TYPE_OAUTH_AUTHENTICATING;
    DataManager& d = Data();
    // Each value is put in encoded, in one pass, so a user name or password
    // holding a placeholder word cannot reach another field.
    String query = String(u"/1.2/oauth/requestToken/authorise?oauth_token=T_OAUTH_TOKEN&password=") +
                   OAuth::UrlEncode(d.GetLoginPassword()) + String(u"&token=") +
                   OAuth::UrlEncodeEx(d.GetOauthRequestToken()) + String(u"&username=") +
                   OAuth::UrlEncode(d.GetLoginId());
    return SendSigned(u"GET", query, Token::Request, "Authorise request token");
}

bool OauthAuthenticatingRequest::RequestCompleted(ByteBuffer* body) {
    LOG(LOG_TYPE_DETAIL, "RequestCompleted !!");
    if (!body || !body->GetPointer()) {
        requestError_ = REQUEST_ERROR_BAD_REPLY;
        return false;
    }
    return ReportCompleted();
}

void OauthAuthenticatingRequest::RequestErrorOccurred() {
    LOG(LOG_TYPE_DETAIL, "RequestErrorOccurred !!");
    ReportError();
}

// --- access token -------------------------------------------------------------------------

OauthAccessToken::OauthAccessToken(const RequestData& data, BaseRequestManager* manager)
    : SignedRequest(data, manager, REQUEST_TYPE_OAUTH_ACCESS_TOKEN) {}

bool OauthAccessToken::Request() {
    requestType_ = REQUEST_TYPE_OAUTH_ACCESS_TOKEN;
    return SendSigned(u"GET", String(u"/1.2/oauth/accesstoken"), Token::Request, "Access token");
}

bool OauthAccessToken::RequestCompleted(ByteBuffer* body) {
    LOG(LOG_TYPE_DETAIL, "RequestCompleted !!");
    TiXmlDocument document;
    const TiXmlElement* root = ParseReply(body, document);
    if (!root) return false;
    StoreTokens(root, "oauth_access_token", &DataManager::SetOauthAccessToken,
                &DataManager::SetOauthAccessTokenSecret);
    return ReportCompleted();
}

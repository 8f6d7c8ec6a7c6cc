#include "commands/ListCommands.h"

#include "YahooRequestController.h"
#include "json/JSONObject.h"
#include "seam/ResponseDelegates.h"
#include "store/Contact.h"
#include "store/DataAccess.h"
#include "threads/YahooNotification.h"
#include "transport/HttpConnectionHelper.h"
#include "transport/YahooIMClientProperties.h"
#include "transport/YahooTransportProperties.h"

namespace {
void Close(std::unique_ptr<HttpConnection>& connection)
{
    if (connection) connection->close();
    connection.reset();
}

bool Ready(YahooRequestController* yahoo)
{
    return yahoo != nullptr && yahoo->getTransportProperties() != nullptr &&
           yahoo->getYahooIMClientProperties() != nullptr && yahoo->GetResponseDelegate() != nullptr &&
           yahoo->GetContactDAO() != nullptr;
}

// The user's path on the ignore list; the id is encoded so that it stays
// one path segment (valid ids are unchanged).
bool UserPath(const IMString& user, IMString& path)
{
    IMString encoded;
    if (!HttpConnectionHelper::Encode(user, encoded)) return false;
    path = IMString("/v1/ignorelist/yahoo/");
    path.Append(encoded);
    return true;
}
}  // namespace

void ListFetchCommand::FetchList(const char* path, const char* name, unsigned long* result)
{
    YahooRequestController* yahoo = Yahoo();
    if (!Ready(yahoo)) {
        *result = kFailure;
        return;
    }
    long long mark = yahoo->ReadBackMark();
    std::unique_ptr<HttpConnection> connection =
        Exchange(yahoo->getTransportProperties()->getYahooServer(), IMString(path), IMString(),
                 HttpConnectionHelper::GET_STRING, nullptr, true, result);
    if (!connection) return;
    verifyHttpOk(connection.get(), result);
    if (*result == 0) {
        IMString body = connection->getResponseMessage(result);
        if (*result == 0) {
            auto* notification = new YahooNotification();
            notification->setNotificationName(new IMString(name));
            notification->setJSONObject(new JSONObject(body));
            notification->setSignInStatus(true);
            notification->setReadMark(mark);
            yahoo->addToResponseQueue(notification);
        }
    }
    Close(connection);
}

RefreshIgnoreListCommand* RefreshIgnoreListCommand::ReadBack()
{
    auto* command = new RefreshIgnoreListCommand();
    command->MakeReadBack(YahooRequestController::kIgnoreListRead);
    return command;
}

void RefreshIgnoreListCommand::executeCommand(unsigned long* result)
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr || yahoo->GetResponseDelegate() == nullptr || yahoo->GetContactDAO() == nullptr) {
        *result = kFailure;
        return;
    }
    if (ReadBackOf() != 0 && !ReadBackStillWanted()) return;
    refreshIgnoreList(result);
    if (*result == kRenewed) {
        auto* again = new RefreshIgnoreListCommand();
        again->setRequestController(yahoo);
        again->CarryAttemptsFrom(*this);
        if (ReadBackOf() != 0) again->MakeReadBack(ReadBackOf());
        yahoo->addToFrontOfCommandQueue(again);
    }
}

void RefreshIgnoreListCommand::refreshIgnoreList(unsigned long* result)
{
    FetchList("/v1/ignorelist", "IgnoreListHandler", result);
    YahooRequestController* yahoo = Yahoo();
    if (*result == 0 || !Ready(yahoo)) return;
    // An expired session is fetched again at once: no failure to report.
    if (*result == kRenewed) return;
    if (ReadBackOf() != 0) {
        ReadBackAgain(new RefreshIgnoreListCommand());
        return;
    }
    yahoo->GetResponseDelegate()->OnIgnoreListRefreshFailed(nullptr, *result == kConnectionFailure ? 1 : 22);
}

void RefreshInvisibleToListCommand::executeCommand(unsigned long* result)
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr || yahoo->getYahooIMClientProperties() == nullptr) {
        *result = kFailure;
        return;
    }
    yahoo->getYahooIMClientProperties()->setHasInvisibleList(false);
    refreshInvisibleToList(result);
}

void RefreshInvisibleToListCommand::refreshInvisibleToList(unsigned long* result)
{
    FetchList("/v1/stealth/invisiblelist", "InvisibleToListHandler", result);
    YahooRequestController* yahoo = Yahoo();
    if (*result == 0 || !Ready(yahoo)) return;
    yahoo->GetResponseDelegate()->OnListsRefreshedFailed(nullptr, *result == kConnectionFailure ? 1 : 22);
}

std::unique_ptr<HttpConnection> IgnoreListUserCommand::UserExchange(const IMString& method, const IMString* body,
                                                                    unsigned long* result)
{
    *result = kFailure;
    YahooRequestController* yahoo = Yahoo();
    IMString path;
    if (!userName_ || userName_->IsEmpty() || yahoo == nullptr || yahoo->getTransportProperties() == nullptr ||
        yahoo->GetResponseDelegate() == nullptr || yahoo->GetContactDAO() == nullptr || !UserPath(*userName_, path))
        return nullptr;
    std::unique_ptr<HttpConnection> connection =
        Exchange(yahoo->getTransportProperties()->getYahooServer(), path, IMString(), method, body, body == nullptr,
                 result);
    if (connection) verifyHttpOk(connection.get(), result);
    return connection;
}

bool IgnoreListUserCommand::EndedOtherwise(unsigned long result, bool block)
{
    YahooRequestController* yahoo = Yahoo();
    if (result == kRenewed) {
        // The service refused it for the expired session: it goes again.
        yahoo->addToFrontOfCommandQueue(this);
        return true;
    }
    int outcome = ChangeOutcome(result);
    if (outcome == 0) return false;
    ResponseDelegate* delegate = yahoo->GetResponseDelegate();
    if (block) delegate->OnAddToIgnoreListFailed(userName_.get(), nullptr, outcome);
    else delegate->OnRemoveFromIgnoreListFailed(userName_.get(), nullptr, outcome);
    // It may have been made: the list is read back (never the change sent
    // again), so that the screens show what the service holds.
    if (outcome == kMayHaveArrived) yahoo->ChangeNotKnown(YahooRequestController::kIgnoreListRead, *userName_);
    return true;
}

bool IgnoreListUserCommand::WaitsForIgnoreList(bool block)
{
    if (!userName_ || userName_->IsEmpty()) return false;
    auto holds = [&] {
        ContactDAO* contacts = Yahoo()->GetContactDAO();
        if (contacts == nullptr) return false;
        IMString id = *userName_;
        id.ToLowerCase();
        std::unique_ptr<Contact> stored(contacts->GetContactById(id));
        return (stored && stored->GetIsBlocked()) == block;
    };
    return WaitsForReadBack(YahooRequestController::kIgnoreListRead, *userName_, holds,
                            [&] { EndedOtherwise(kConnectionFailure, block); });
}

void IgnoreUserCommand::ignoreUser(unsigned long* result)
{
    if (WaitsForIgnoreList(true)) return;
    IMString body = EmptyObject();
    std::unique_ptr<HttpConnection> connection = UserExchange(HttpConnectionHelper::PUT_STRING, &body, result);
    if (!connection && *result != kConnectionFailure) return;
    Close(connection);
    if (EndedOtherwise(*result, true)) return;
    YahooRequestController* yahoo = Yahoo();
    ContactDAO* contacts = yahoo->GetContactDAO();
    if (Contact* contact = contacts->GetContactById(*userName_)) {
        contact->SetIsBlocked(true);
        contacts->SaveOrUpdate(contact);
        yahoo->GetResponseDelegate()->OnContactUpdated(contact);
    }
    yahoo->ReadBack(YahooRequestController::kIgnoreListRead);
}

void UnignoreUserCommand::UnignoreUser(unsigned long* result)
{
    if (WaitsForIgnoreList(false)) return;
    std::unique_ptr<HttpConnection> connection = UserExchange(HttpConnectionHelper::DELETE_STRING, nullptr, result);
    if (!connection && *result != kConnectionFailure) return;
    unsigned long r = kFailure;
    int status = connection ? connection->getResponseCode(&r) : 0;
    Close(connection);
    // Removed, or the service never had the user: gone all the same.
    if (r == 0 && ((status >= 200 && status < 300) || status == 404)) *result = 0;
    if (EndedOtherwise(*result, false)) return;
    YahooRequestController* yahoo = Yahoo();
    // The local record goes only once the server removed the user (or never
    // had them).
    if (Contact* contact = yahoo->GetContactDAO()->GetContactById(*userName_))
        yahoo->GetResponseDelegate()->OnContactDeletedFromServer(contact, nullptr);
    if (status == HttpConnection::HTTP_OK) yahoo->ReadBack(YahooRequestController::kIgnoreListRead);
}

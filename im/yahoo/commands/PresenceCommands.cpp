#include "commands/PresenceCommands.h"

#include "YahooRequestController.h"
#include "json/JSONObject.h"
#include "json/JSONWriter.h"
#include "seam/ResponseDelegates.h"
#include "transport/HttpConnectionHelper.h"
#include "transport/YahooTransportProperties.h"

IMString SetPresenceCommand::Body() const
{
    StringWriter out;
    JSONWriter writer(out);
    writer.Object()->Key(IMString("presenceState"));
    if (presence_->GetInvisible()) {
        writer.Value(-1);
    } else {
        writer.Value(presence_->GetPresenceStatus());
        IMString message(presence_->GetCustomStatusMessage());
        if (!message.IsEmpty()) writer.Key(IMString("presenceMessage"))->Value(message);
    }
    writer.endObject();
    return out.toString();
}

void SetPresenceCommand::setPresence(unsigned long* result)
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr || yahoo->getTransportProperties() == nullptr) return;
    ResponseDelegate* delegate = yahoo->GetResponseDelegate();
    if (delegate == nullptr) {
        *result = kFailure;
        return;
    }
    if (!presence_) return;
    IMString body = Body();
    std::unique_ptr<HttpConnection> connection =
        Exchange(yahoo->getTransportProperties()->getYahooServer(), IMString("/v1/presence"),
                 IMString("&_method=put"), HttpConnectionHelper::POST_STRING, &body, false, result);
    if (!connection && *result != kConnectionFailure) return;
    if (connection) {
        verifyHttpOk(connection.get(), result);
        connection->close();
    }
    if (*result == kRenewed) {
        yahoo->addToFrontOfCommandQueue(this);   // refused for the expired session: again
        return;
    }
    if (int outcome = ChangeOutcome(*result)) {
        delegate->OnClientPresenceUpdateFailed(presence_.get(), nullptr, outcome);
        // It may have been changed: the presence is read again (never the
        // change sent again), so that it shows what the service holds.
        if (outcome == kMayHaveArrived) yahoo->ReadBack(YahooRequestController::kPresenceRead);
        return;
    }
    PresenceStatus copy(*presence_);
    delegate->OnClientPresenceUpdated(copy);
    yahoo->getTransportProperties()->SetSelfPresence(&copy);
}

bool GetPresenceCommand::Parse(const IMString& body, PresenceStatus& presence)
{
    JSONObject answer(body);
    unsigned long r = 0;
    IMString key("presenceState");
    int state = answer.getInt(&key, &r);
    if (r != 0) return false;
    // As the status rows send it: invisible is -1, busy is do-not-disturb.
    presence = PresenceStatus(state);
    presence.SetInvisible(state == -1);
    presence.SetDoNotDisturb(state == 2);
    if (IMString* message = answer.optString("presenceMessage")) presence.SetCustomStatusMessage(*message);
    return true;
}

GetPresenceCommand::GetPresenceCommand() { MakeReadBack(YahooRequestController::kPresenceRead); }

void GetPresenceCommand::executeCommand(unsigned long* result)
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr || yahoo->getTransportProperties() == nullptr || yahoo->GetResponseDelegate() == nullptr) return;
    if (!ReadBackStillWanted()) return;
    long long mark = yahoo->ReadBackMark();
    IMString body = EmptyObject();
    std::unique_ptr<HttpConnection> connection =
        Exchange(yahoo->getTransportProperties()->getYahooServer(), IMString("/v1/presence"), IMString(),
                 HttpConnectionHelper::GET_STRING, &body, false, result);
    if (!connection && *result != kConnectionFailure) return;
    IMString answer;
    if (connection) {
        verifyHttpOk(connection.get(), result);
        if (*result == 0) answer = connection->getResponseMessage(result);
        connection->close();
    }
    PresenceStatus presence;
    // An answer that does not parse whole, or lacks the presence, is none:
    // asked again, at once after a renewal, else at the read-back pace.
    if (*result != 0 || !Parse(answer, presence)) {
        ReadBackAgain(new GetPresenceCommand());
        return;
    }
    yahoo->ReadBackRead(YahooRequestController::kPresenceRead, mark);
    yahoo->GetResponseDelegate()->OnClientPresenceUpdated(presence);
    yahoo->getTransportProperties()->SetSelfPresence(&presence);
}

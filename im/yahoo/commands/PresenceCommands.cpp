#include "commands/PresenceCommands.h"

#include "YahooRequestController.h"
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
    if (!connection) return;
    verifyHttpOk(connection.get(), result);
    connection->close();
    if (*result != 0) {
        delegate->OnClientPresenceUpdateFailed(presence_.get(), nullptr, -1);
        return;
    }
    PresenceStatus copy(*presence_);
    delegate->OnClientPresenceUpdated(copy);
    yahoo->getTransportProperties()->SetSelfPresence(&copy);
}

void GetPresenceCommand::executeCommand(unsigned long* result)
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr || yahoo->getTransportProperties() == nullptr) return;
    IMString body = EmptyObject();
    std::unique_ptr<HttpConnection> connection =
        Exchange(yahoo->getTransportProperties()->getYahooServer(), IMString("/v1/presence"), IMString(),
                 HttpConnectionHelper::GET_STRING, &body, false, result);
    if (!connection) return;
    verifyHttpOk(connection.get(), result);
    connection->close();
}

#include "commands/OfflineNotificationRegisterCommand.h"

#include "Qel/App/Application.h"
#include "YahooRequestController.h"
#include "json/JSONWriter.h"
#include "transport/HttpConnectionHelper.h"
#include "transport/YahooSettings.h"
#include "transport/YahooTransportProperties.h"

IMString OfflineNotificationRegisterCommand::Body(const IMString& appId) const
{
    YahooTransportProperties* props = Yahoo()->getTransportProperties();
    IMString sid = props->getsessionId();
    IMString env("env=");
    env.Append(sid);
    StringWriter out;
    JSONWriter writer(out);
    writer.Object();
    writer.Key(IMString("o"))->Value(env);
    writer.Key(IMString("mpns-env"))->Value(IMString("lumora-prod"));
    writer.Key(IMString("deviceToken"))->Value(token_);
    writer.Key(IMString("crumb"))->Value(props->getcrumb());
    writer.Key(IMString("sid"))->Value(sid);
    writer.Key(IMString("cookies"))->Value(props->getCookies());
    writer.Key(IMString("lang"))->Value(IMString("en_US"));
    writer.Key(IMString("appId"))->Value(appId);
    writer.Key(IMString("yserver"))->Value(props->getYahooServer());
    writer.endObject();
    return out.toString();
}

bool OfflineNotificationRegisterCommand::PortalFailed(HttpConnection* connection)
{
    unsigned long r = 0;
    int status = connection->getResponseCode(&r);
    return r == 0 && status >= 500 && status <= 599;
}

void OfflineNotificationRegisterCommand::executeCommand(unsigned long* error)
{
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    IMString appId = app != nullptr ? IMString(app->GetAppId()) : IMString();
    if (appId.IsEmpty() || token_.IsEmpty()) return;
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr || yahoo->getTransportProperties() == nullptr || yahoo->GetResponseDelegate() == nullptr ||
        yahoo->GetMessageDAO() == nullptr) {
        *error = kFailure;
        return;
    }
    if (!yahoo->PushRegistrationCurrent(generation_)) return;   // replaced, or the session ended
    YahooTransportProperties* props = yahoo->getTransportProperties();
    IMString url = props->getNotificationServer();
    if (url.IsEmpty()) return;
    url.Append("/mpns/yim/register?.rand=");
    url.Append(HttpConnectionHelper::Ticks());
    IMString body = Body(appId);
    std::unique_ptr<HttpConnection> connection = HttpConnectionHelper::Request(
        url, HttpConnectionHelper::POST_STRING, HttpConnectionHelper::StandardHeaders(props->getCookies(), true), &body,
        YahooSettings::Get().bodyCap, error, YahooSettings::Get().pictureIdleTimeoutMs);
    if (!connection) return;
    connection->submitRequest(error);
    bool neverLeft = *error != 0, unanswered = neverLeft;
    if (!neverLeft) {
        verifyHttpOk(connection.get(), error);
        unanswered = *error == kConnectionFailure || (*error != 0 && PortalFailed(connection.get()));
        neverLeft = *error == kConnectionFailure && !MayHaveReachedServer();
    }
    connection->close();
    // Every list refresh registers the device token again, so one the
    // portal may have read (reset, unanswered, cut, a 5xx) is as safe to
    // send again as one that never reached it.
    if (unanswered) yahoo->PushRegistrationMissed(*this, neverLeft);
    else yahoo->PushRegistrationEnded();
}

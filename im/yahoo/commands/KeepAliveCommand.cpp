#include "commands/KeepAliveCommand.h"

#include "YahooRequestController.h"
#include "transport/HttpConnectionHelper.h"
#include "transport/YahooTransportProperties.h"

void KeepAliveCommand::doKeepAlive(unsigned long* err)
{
    YahooRequestController* yahoo = Yahoo();
    YahooTransportProperties* props = yahoo != nullptr ? yahoo->getTransportProperties() : nullptr;
    if (props == nullptr || props->getsessionId().IsEmpty()) return;
    std::unique_ptr<HttpConnection> connection =
        Exchange(props->getmessengerServer(), IMString("/v1/session/keepalive"),
                 IMString("&notifyServerToken=1&_method=put"), HttpConnectionHelper::POST_STRING, nullptr, false, err);
    if (!connection) return;
    verifyHttpOk(connection.get(), err);
    if (*err == 0) {
        unsigned long r = 0;
        IMString cookie = getImCookies(connection.get(), &r);
        if (r == 0 && !cookie.IsEmpty()) props->setNotificationCookie(cookie);
    }
    connection->close();
}

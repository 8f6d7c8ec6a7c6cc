#pragma once
// Handlers of the session: the sign-in outcome (with the own-picture check)
// and the server's disconnect.

#include "handlers/NotificationHandler.h"

class SignInHandler : public NotificationHandler {
public:
    void handle(YahooNotification* notification) override;
    void handleSignInSuccess(YahooNotification* notification);
    void handleSignInFailure(YahooNotification* notification);
    void handleRejoinSuccess(YahooNotification* notification);
    void buildFetchIconForSelfCommand(IMString primaryLoginId, JSONObject* payload);
};

class DisconnectHandler : public NotificationHandler {
public:
    void handle(YahooNotification* notification) override;
};

#pragma once
// Handlers of buddies' presence: a status change, a log-off and a buddy
// request (or the answer to one of ours).

#include "handlers/NotificationHandler.h"

class BuddyStatusHandler : public NotificationHandler {
public:
    void handle(YahooNotification* notification) override;
};

class BuddyLoggedOffHandler : public NotificationHandler {
public:
    void handle(YahooNotification* notification) override;
};

class BuddyAuthorizeHandler : public NotificationHandler {
public:
    void handle(YahooNotification* notification) override;
};

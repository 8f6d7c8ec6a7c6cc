#pragma once
// Handlers of the ignore list and the invisible-to list replies; the
// invisible list completes the list refresh when the contact list is in.

#include "handlers/NotificationHandler.h"

class IgnoreListHandler : public NotificationHandler {
public:
    void handle(YahooNotification* notification) override;
};

class InvisibleToListHandler : public NotificationHandler {
public:
    void handle(YahooNotification* notification) override;
    void callRefreshListDelegateIfComplete();
};

#pragma once
// Handlers that keep buddies' pictures current: several buddies' details at
// once, a changed picture and changed picture settings. They decide whether
// a download is needed; the downloads are the picture commands'.

#include "handlers/NotificationHandler.h"

class BuddyInfoHandler : public NotificationHandler {
public:
    void handle(YahooNotification* notification) override;
};

class DisplayImageChangedHandler : public NotificationHandler {
public:
    void handle(YahooNotification* notification) override;
};

class DisplayImagePrefsHandler : public NotificationHandler {
public:
    void handle(YahooNotification* notification) override;
};

// Fetches a contact's picture at once on the response thread.
void FetchContactIconNow(YahooRequestController* controller, ContactDAO* contacts, const IMString& sender);

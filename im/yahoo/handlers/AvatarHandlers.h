#pragma once
// Handlers that keep buddies' pictures current: several buddies' details at
// once, a changed picture and changed picture settings. They decide whether
// a download is needed (the stamp a notice gives is not the one stored) and
// store that stamp marked as wanted; the downloads are the picture
// commands', which store the stamp with the picture, so a download that
// never came stays wanted (asked for again at the next sign-in).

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

// The pictures that notices asked for since the last one (a channel
// answer's, handed at its end by the channel; others', queued after them by
// the first: YahooRequestController::WantPicture) are marked wanted in one
// write and fetched on the picture queue.
class WantedPicturesHandler : public NotificationHandler {
public:
    void handle(YahooNotification* notification) override;
};

// The notice asks for a contact's picture of the stamp (see WantPicture).
void FetchContactIconNow(YahooRequestController* controller, YahooNotification* notice, const IMString& sender,
                         const IMString& stamp);

#pragma once
// Handlers of the ignore list and the invisible-to list replies; the
// invisible list completes the list refresh when the contact list is in.

#include "handlers/NotificationHandler.h"

class JSONArray;

// Marks each listed user blocked (or invisible), making contacts for users
// who are not stored yet.
struct NotificationHandlerLists {
    static void MarkEach(NotificationHandler& handler, const HandlerContext& context, JSONArray* list,
                         const char* member, bool blocked);
    // Unblocks every contact marked blocked whom the list does not hold.
    static void UnblockUnlisted(const HandlerContext& context, JSONArray* list, const char* member);
};

class IgnoreListHandler : public NotificationHandler {
public:
    void handle(YahooNotification* notification) override;
};

class InvisibleToListHandler : public NotificationHandler {
public:
    void handle(YahooNotification* notification) override;
    void callRefreshListDelegateIfComplete();
};

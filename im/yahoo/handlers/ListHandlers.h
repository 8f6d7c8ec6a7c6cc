#pragma once
// Handlers of the ignore list and the invisible-to list replies; the
// invisible list completes the list refresh when the contact list is in.
// Each list's changes are stored in one transaction.

#include <memory>
#include <vector>

#include "handlers/NotificationHandler.h"

class JSONArray;

struct NotificationHandlerLists {
    typedef std::vector<std::unique_ptr<Contact>> Changed;
    // Marks each listed user blocked (or invisible), making contacts for
    // users who are not stored yet; the contacts join changed.
    static void MarkEach(NotificationHandler& handler, const HandlerContext& context, JSONArray* list,
                         const char* member, bool blocked, Changed& changed);
    // Unblocks every contact marked blocked whom the list does not hold (a
    // buddy joins changed; a user kept only as blocked is reported gone).
    static void UnblockUnlisted(const HandlerContext& context, JSONArray* list, const char* member, Changed& changed);
    // Stores the changed contacts in one transaction and reports each.
    static void SaveAndReport(const HandlerContext& context, Changed& changed);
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

#pragma once
// Fetches the buddy list (groups, presence, pending authorisations) into
// the contact and group models, streaming the answer through the splitter,
// then queues the invisible-list fetch; the refresh completes when both
// lists are in. A pending refresh only announces that all presence is in.

#include "commands/BaseCommand.h"

class JSONObject;

class RefreshListCommand : public BaseCommand {
public:
    static const IMString INCLUDE_FIELD;
    static const IMString EXCLUDE_FIELD;

    void SetPendingRefresh(bool pending) { pendingRefresh_ = pending; }
    void executeCommand(unsigned long* error) override;
    void refreshContactList(unsigned long* error);
    void processJsonContact(JSONObject* contact, unsigned long* error);
    void callRefreshListDelegateIfComplete();

private:
    // One failure report for the refresh (1 transport, 22 answer).
    void Failed(int code);

    bool pendingRefresh_ = false;
    bool reported_ = false;
};

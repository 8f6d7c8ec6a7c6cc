#pragma once
// Fetches the buddy list (groups, presence, pending authorisations) into
// the contact and group models, streaming the answer through the splitter
// and storing what it brought in one transaction a store once it is read,
// then queues the invisible-list fetch; the refresh completes when both
// lists are in. A buddy a whole list no longer holds goes. A pending
// refresh only announces that all presence is in.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "commands/BaseCommand.h"
#include "store/Contact.h"
#include "store/Group.h"

class JSONObject;

class RefreshListCommand : public BaseCommand {
public:
    static const IMString INCLUDE_FIELD;
    static const IMString EXCLUDE_FIELD;

    // A read-back of the list (YahooRequestController::ReadBack): a refresh
    // whose failures are not reported, asked again until the list is read.
    static RefreshListCommand* ReadBack();
    void SetPendingRefresh(bool pending) { pendingRefresh_ = pending; }
    void executeCommand(unsigned long* error) override;
    void refreshContactList(unsigned long* error);
    void processJsonContact(JSONObject* contact, unsigned long* error);
    void callRefreshListDelegateIfComplete();

private:
    // One failure report for the refresh (1 transport, 22 answer).
    void Failed(int code);
    // The group of the list by its lower-cased id: one the list made or
    // changed already, else the stored one, else a new one.
    Group* ListGroup(const IMString& id, const IMString& name);
    // Stores the contacts and groups read so far (a transaction each) and
    // reports each contact.
    void StoreList();
    // After a whole list: each stored buddy it does not hold is reported
    // deleted from the server.
    void DropUnlisted();

    std::vector<std::unique_ptr<Contact>> contacts_;
    std::vector<std::unique_ptr<Group>> groups_;
    // The ids the list held (lower-cased); whether one came without its id.
    std::set<std::string> listed_;
    bool unlisted_ = false;

    bool pendingRefresh_ = false;
    bool reported_ = false;
    bool read_ = false;   // the list came whole
};

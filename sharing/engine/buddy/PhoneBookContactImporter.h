#pragma once
// Reads the phone's address book into user entries for friend
// recommendation, in blocks of 20 contacts. The entries are read once per
// run: after the first successful read every request answers at once with
// the same entries. Reports to the form shown: 9803 in progress, 9804
// done, 9805 the address book could not be opened. Main thread only.

#include <memory>
#include <vector>

#include "Qel/Base/Result.h"
#include "buddy/UserInfo.h"

namespace Qel { namespace Base { namespace Collection { class IList; } } }

class PhoneBookContactImporter {
public:
    using Entries = std::vector<std::unique_ptr<UserInfo>>;

    bool IsProgressingContactBuddyList() const { return inProgress_; }
    bool IsDirtyContactBuddyList() const { return dirty_; }
    const Entries& GetContactBuddyList() const { return entries_; }
    result RequestContactBuddyList();

private:
    // One block: entries numbered 1.. within the block.
    void ImportContacts(const Qel::Base::Collection::IList& contacts);

    Entries entries_;
    bool inProgress_ = false;
    bool dirty_ = true;
};

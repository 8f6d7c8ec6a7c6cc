#pragma once
// Reads the recommendation reply: every "//buddyListRes/buddyList/buddyInfo"
// element becomes a recommended user (userID, userName, isAppUser, index,
// loginID). Users marked as not using the application ("n" in any case)
// and entries whose index is not a number are left out. The document is
// parsed without network, entities or DTDs (a document with one is refused).

#include <libxml/tree.h>

#include <memory>
#include <vector>

#include "Qel/Base/String.h"
#include "buddy/BuddyX.h"

class BuddyListXmlPageParser {
public:
    using String = Qel::Base::String;

    BuddyListXmlPageParser();
    virtual ~BuddyListXmlPageParser() = default;

    // True with the users, false with an error text and no users.
    bool GetBuddyXList(const String& replyText, UserSource source, std::vector<std::unique_ptr<BuddyX>>& result,
                       String& errorText);
    // A new user from one buddyInfo element, or none.
    static BuddyX* GetBuddyX(xmlNodePtr node, UserSource source);
};

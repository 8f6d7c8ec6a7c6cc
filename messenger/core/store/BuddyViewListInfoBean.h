#pragma once
// One line of the grouped buddy list: a buddy line or a group line. The
// line owns the bean it carries.

#include "Qel/Base/Object.h"

class BuddyListInfoBean;
class GroupIndexInfoBean;

class BuddyViewListInfoBean : public Qel::Base::Object {
public:
    BuddyViewListInfoBean() = default;
    ~BuddyViewListInfoBean() override;
    BuddyViewListInfoBean(const BuddyViewListInfoBean&) = delete;
    BuddyViewListInfoBean& operator=(const BuddyViewListInfoBean&) = delete;

    bool isGroupIndex = false;
    BuddyListInfoBean* buddyInfo = nullptr;        // owned; a buddy line
    GroupIndexInfoBean* groupIndexInfo = nullptr;  // owned; a group line
};

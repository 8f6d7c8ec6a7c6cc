/*
 * Deletes the carried bean where both types are complete; deleting the null one does nothing.
 */
#include "BuddyViewListInfoBean.h"

#include "BuddyListInfoBean.h"
#include "GroupInfoBeans.h"

BuddyViewListInfoBean::~BuddyViewListInfoBean() {
    delete buddyInfo;
    delete groupIndexInfo;
}

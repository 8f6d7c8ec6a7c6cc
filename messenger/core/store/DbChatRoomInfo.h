#pragma once
// A room's summary together with its callable members (friends whose phone
// number is known or shown).

#include "Qel/Base/String.h"

class ChatRoomInfoBean;
class DbManager;

class DbChatRoomInfo {
public:
    explicit DbChatRoomInfo(DbManager* dbManager) : dbManager(dbManager) {}
    virtual ~DbChatRoomInfo();
    DbChatRoomInfo(const DbChatRoomInfo&) = delete;
    DbChatRoomInfo& operator=(const DbChatRoomInfo&) = delete;

    // Reads the summary of the room; false when it could not be read (the
    // earlier callable list stays).
    bool DoProcessing(int chatNO);
    // Held by this object; null before the first DoProcessing.
    ChatRoomInfoBean* GetChatRoomInfo() { return roomInfo; }
    Qel::Base::String GetCallableBuddyNOList() const { return callableList; }
    int GetCallableBuddyCount() const;
    // Whole pieces of the list are compared: 1 is not callable in "12,31".
    bool IsCallable(const Qel::Base::String& buddyNO) const;
    bool IsCallable(int buddyNO) const;

private:
    DbManager* dbManager;
    ChatRoomInfoBean* roomInfo = nullptr;
    Qel::Base::String callableList;
};

#pragma once
// The IM service's own records: a buddy of the roster with what the phone
// keeps about it besides the server's fields (last message, unread count,
// save-thread flag, avatar file, the presence of each signed-in resource),
// and the IM login record. Views over shared records; main thread only.

#include "JexArrayMap.h"
#include "JexInstantMessaging.h"

constexpr int32_t JEX_KEY_IM_LAST_MESSAGE = 0x10741F;
constexpr int32_t JEX_KEY_IM_UNREAD_COUNT = 0x107420;
constexpr int32_t JEX_KEY_IM_SAVE_THREAD = 0x107427;
constexpr int32_t JEX_KEY_IM_PRESENCE_MAP = 0x107428;
constexpr int32_t JEX_KEY_IM_AVATAR_HASH = 0x107429;
constexpr int32_t JEX_KEY_IM_AVATAR_PATH = 0x10742C;
constexpr int32_t JEX_KEY_IM_USER_ID = 0x107406;
constexpr int32_t JEX_KEY_IM_PRESENCE_TYPE = 0x107409;
constexpr int32_t JEX_KEY_IM_STATUS_TEXT = 0x10740A;
constexpr int32_t JEX_KEY_IM_TIMESTAMP = 0x107408;
constexpr int32_t JEX_KEY_IM_RESOURCE = 0x10741C;
constexpr int32_t JEX_KEY_IM_FROM_SUBSCRIPTION = 0x10740B;
constexpr int32_t JEX_KEY_IM_TO_SUBSCRIPTION = 0x10740C;

// Subscription states of a buddy, both directions.
constexpr uint8_t JEX_IM_SUBSCRIPTION_NONE = 0;
constexpr uint8_t JEX_IM_SUBSCRIPTION_SUBSCRIBED = 1;
constexpr uint8_t JEX_IM_SUBSCRIPTION_BLOCKED = 2;
constexpr uint8_t JEX_IM_SUBSCRIPTION_INVITED = 3;
constexpr uint8_t JEX_IM_PRESENCE_OFFLINE = 7;

// The null string (a default string is an empty text, not null).
inline JexString JexIMNullString() { return JexString(JexObject()); }

class JexClientRosterEntry : public JexRosterEntry {
 public:
  JexClientRosterEntry() {}
  explicit JexClientRosterEntry(const JexObject& other) : JexRosterEntry(other) {}

  JEX_RECORD_OBJECT(LastMessage, JexInstantMessage, JEX_KEY_IM_LAST_MESSAGE)
  int32_t getUnreadMessageCount() const { return getInt(JEX_KEY_IM_UNREAD_COUNT, 0); }
  void setUnreadMessageCount(int32_t count) { putInt(JEX_KEY_IM_UNREAD_COUNT, count); }
  bool hasUnreadMessageCount() const { return containsKey(JEX_KEY_IM_UNREAD_COUNT); }
  bool getSaveThreadFlag() const { return getBoolean(JEX_KEY_IM_SAVE_THREAD, false); }
  void setSaveThreadFlag(bool flag) { putBoolean(JEX_KEY_IM_SAVE_THREAD, flag); }
  bool hasSaveThreadFlag() const { return containsKey(JEX_KEY_IM_SAVE_THREAD); }
  JEX_RECORD_STRING(AvatarFilePath, JEX_KEY_IM_AVATAR_PATH)

  // A copy of every key for local applications (values shared), without
  // the presence map and the avatar hash.
  JexClientRosterEntry cloneForIPC() const;

  // One presence report of the buddy (stamped now when it has no time):
  // kept per resource, the entry showing the chosen one.
  void updatePresence(JexPresenceUpdateRequest report);
  // Shows the best resource: types other than 2 and 5 win over 2 and 5,
  // then the latest report; ties keep the earlier resource.
  void choosePresence();
  // True when any presence value was there.
  bool clearPresence();
};

class JexIMLoginInfo : public JexIntArrayMap {
 public:
  JexIMLoginInfo() {}
  explicit JexIMLoginInfo(const JexObject& other) : JexIntArrayMap(other) {}
  JEX_RECORD_FLAG(AutoLoginFlag, getAutoLoginFlag, 0x107423)
  JEX_RECORD_FLAG(SavePasswordFlag, getSavePasswordFlag, 0x107424)
  JEX_RECORD_STRING(Password, 0x107425)
};

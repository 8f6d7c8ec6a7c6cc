#pragma once
// The records of instant messaging between the phone and the server's IM
// gateway (content id 0x11B): roster entries, messages, presence and roster
// updates, operation-mode changes, gateway status, personal info and
// avatars, their responses, and the log texts of the stored enumerations.

#include <cstdint>

#include "JexBlob.h"
#include "JexDateTime.h"
#include "JexError.h"
#include "JexIntArrayMap.h"
#include "JexObjectList.h"
#include "JexRecordAccessors.h"
#include "JexString.h"

constexpr uint16_t JEX_IM_CONTENT_ID = 0x11B;
constexpr int32_t JEX_KEY_IM_ERROR = 0x107411;

// Relay commands of the instant-messaging content.
enum JexIMCommand : uint16_t {
  JEX_IM_OPERATION_MODE_CHANGE_REQUEST = 8,
  JEX_IM_OPERATION_MODE_CHANGE_RESPONSE = 9,
  JEX_IM_GATEWAY_STATUS_NOTIFICATION = 10,
  JEX_IM_PRESENCE_UPDATE_REQUEST = 11,
  JEX_IM_PRESENCE_UPDATE_RESPONSE = 12,
  JEX_IM_INSTANT_MESSAGE_REQUEST = 13,
  JEX_IM_INSTANT_MESSAGE_RESPONSE = 14,
  JEX_IM_ROSTER_UPDATE_REQUEST = 15,
  JEX_IM_ROSTER_UPDATE_RESPONSE = 16,
  JEX_IM_AVATAR_DATA_REQUEST = 17,
  JEX_IM_AVATAR_DATA_RESPONSE = 18,
  JEX_IM_PERSONAL_INFO_UPDATE = 19,
  JEX_IM_PERSONAL_INFO_RESPONSE = 20,
};

class JexExternalInviteEntry : public JexIntArrayMap {
 public:
  JexExternalInviteEntry() {}
  explicit JexExternalInviteEntry(const JexObject& other) : JexIntArrayMap(other) {}
  JEX_RECORD_OBJECT(PhoneList, JexObjectList, 0x107431)
  JEX_RECORD_OBJECT(EmailList, JexObjectList, 0x107432)
};

class JexRosterEntry : public JexIntArrayMap {
 public:
  JexRosterEntry() {}
  explicit JexRosterEntry(const JexObject& other) : JexIntArrayMap(other) {}
  JEX_RECORD_STRING(UserId, 0x107406)
  JEX_RECORD_STRING(Nickname, 0x107407)
  JEX_RECORD_OBJECT(Timestamp, JexDateTime, 0x107408)
  JEX_RECORD_NUMBER(PresenceType, 0x107409, 0)
  JEX_RECORD_STRING(StatusText, 0x10740A)
  JEX_RECORD_NUMBER(FromSubscriptionStatus, 0x10740B, 0)
  JEX_RECORD_NUMBER(ToSubscriptionStatus, 0x10740C, 0)
  JEX_RECORD_OBJECT(Groups, JexObjectList, 0x10740D)
  JEX_RECORD_FLAG(DeleteRequest, isDeleteRequest, 0x107405)
  JEX_RECORD_OBJECT(ExternalInviteEntry, JexExternalInviteEntry, 0x107430)
  JexString getAvatarHash() const { return getString(0x107429); }
  // A null hash removes the key.
  void setAvatarHash(const JexString& hash);
  bool hasAvatarHash() const { return containsKey(0x107429); }
};

class JexInstantMessage : public JexIntArrayMap {
 public:
  JexInstantMessage() {}
  explicit JexInstantMessage(const JexObject& other) : JexIntArrayMap(other) {}
  JEX_RECORD_NUMBER(InstantMessageType, 0x107414, 0)
  JEX_RECORD_STRING(FromUserId, 0x107415)
  JEX_RECORD_STRING(FromResource, 0x10741D)
  JEX_RECORD_STRING(ToUserId, 0x107416)
  JEX_RECORD_STRING(ToResource, 0x10741E)
  JEX_RECORD_OBJECT(Timestamp, JexDateTime, 0x107408)
  JEX_RECORD_OBJECT(ServerTimestamp, JexDateTime, 0x10742C)
  JEX_RECORD_STRING(ThreadId, 0x107417)
  JEX_RECORD_STRING(ContentType, 0x107418)
  JEX_RECORD_STRING(Subject, 0x107419)
  JEX_RECORD_STRING(Body, 0x10741A)
};

// The request form of a message.
class JexInstantMessageRequest : public JexInstantMessage {
 public:
  JexInstantMessageRequest() {}
  explicit JexInstantMessageRequest(const JexObject& other) : JexInstantMessage(other) {}
};

class JexPresenceUpdateRequest : public JexIntArrayMap {
 public:
  JexPresenceUpdateRequest() {}
  explicit JexPresenceUpdateRequest(const JexObject& other) : JexIntArrayMap(other) {}
  JEX_RECORD_STRING(UserId, 0x107406)
  JEX_RECORD_STRING(Resource, 0x10741C)
  JEX_RECORD_OBJECT(Timestamp, JexDateTime, 0x107408)
  JEX_RECORD_NUMBER(PresenceType, 0x107409, 0)
  JEX_RECORD_STRING(StatusText, 0x10740A)
  JexString getAvatarHash() const { return getString(0x107429); }
  bool hasAvatarHash() const { return containsKey(0x107429); }
};

class JexRosterUpdateRequest : public JexIntArrayMap {
 public:
  JexRosterUpdateRequest() {}
  explicit JexRosterUpdateRequest(const JexObject& other) : JexIntArrayMap(other) {}
  JEX_RECORD_FLAG(Complete, isComplete, 0x10740F)
  JEX_RECORD_OBJECT(Roster, JexObjectList, 0x10741B)
};

class JexIMOperationModeChangeRequest : public JexIntArrayMap {
 public:
  JexIMOperationModeChangeRequest() {}
  explicit JexIMOperationModeChangeRequest(const JexObject& other) : JexIntArrayMap(other) {}
  JEX_RECORD_NUMBER(OperationMode, 0x107413, 0)
  JEX_RECORD_FLAG(StateReset, isStateReset, 0x10742D)
  JEX_RECORD_STRING(ServiceVersion, 0x10742F)
};

class JexGatewayStatusNotification : public JexIntArrayMap {
 public:
  JexGatewayStatusNotification() {}
  explicit JexGatewayStatusNotification(const JexObject& other) : JexIntArrayMap(other) {}
  JEX_RECORD_NUMBER(GatewayStatus, 0x107412, 0)
  JEX_RECORD_OBJECT(Error, JexError, JEX_KEY_IM_ERROR)
};

class JexPersonalInfoUpdateRequest : public JexIntArrayMap {
 public:
  JexPersonalInfoUpdateRequest() {}
  explicit JexPersonalInfoUpdateRequest(const JexObject& other) : JexIntArrayMap(other) {}
  JEX_RECORD_OBJECT(OwnerRoster, JexRosterEntry, 0x10742E)
  JEX_RECORD_OBJECT(OwnerAvatarData, JexBlob, 0x10742B)
  JEX_RECORD_OBJECT(OwnerAvatarContentType, JexString, 0x10742A)
};

class JexAvatarDataRequest : public JexIntArrayMap {
 public:
  JexAvatarDataRequest() {}
  explicit JexAvatarDataRequest(const JexObject& other) : JexIntArrayMap(other) {}
  JEX_RECORD_STRING(UserId, 0x107406)
};

class JexAvatarDataResponse : public JexIntArrayMap {
 public:
  JexAvatarDataResponse() {}
  explicit JexAvatarDataResponse(const JexObject& other) : JexIntArrayMap(other) {}
  JEX_RECORD_OBJECT(Error, JexError, JEX_KEY_IM_ERROR)
  JEX_RECORD_STRING(UserId, 0x107406)
  JEX_RECORD_STRING(AvatarHash, 0x107429)
  JEX_RECORD_STRING(ImageType, 0x10742A)
  JexBlob getImageData() const { return getBlob(0x10742B); }
  JexResult setImageData(const JexBlob& data) {
    put(0x10742B, data);
    return JEX_S_OK;
  }
  bool hasImageData() const { return containsKey(0x10742B); }
};

class JexSubscribeNetworkChangeRequest : public JexIntArrayMap {
 public:
  JexSubscribeNetworkChangeRequest() {}
  explicit JexSubscribeNetworkChangeRequest(const JexObject& other) : JexIntArrayMap(other) {}
  JEX_RECORD_OBJECT(PhoneList, JexObjectList, 0x107435)
  JEX_RECORD_OBJECT(UserId, JexString, 0x107406)
};

// The answer to a request: only an error, set when the request failed.
class JexIMResponse : public JexIntArrayMap {
 public:
  JexIMResponse() {}
  explicit JexIMResponse(const JexObject& other) : JexIntArrayMap(other) {}
  JexError getError() const { return JexIntArrayMap::getError(JEX_KEY_IM_ERROR); }
  JexResult setError(const JexError& error) {
    put(JEX_KEY_IM_ERROR, error);
    return JEX_S_OK;
  }
  bool hasError() const { return containsKey(JEX_KEY_IM_ERROR); }
};
using JexPresenceUpdateResponse = JexIMResponse;
using JexInstantMessageResponse = JexIMResponse;
using JexRosterUpdateResponse = JexIMResponse;
using JexPersonalInfoUpdateResponse = JexIMResponse;
using JexIMOperationModeChangeResponse = JexIMResponse;

// Log texts of the enumerations, the value in parentheses.
JexString JexGatewayStatusText(uint8_t status);
JexString JexIMOperationModeText(uint8_t mode);
JexString JexOperationModeChangeReasonText(uint8_t reason);

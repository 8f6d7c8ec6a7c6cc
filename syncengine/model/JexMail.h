#pragma once
// A mail message, a typed view of a sync item's data: its fields and
// address lists, the schema, the rule by which a server update is applied
// (partial bodies spliced, recipients updated by address id, attachments by
// file name and size), a size estimate and a short text for logs. Beside it
// the mail content description and the mail change merger.

#include <cstdint>

#include "JexAppointment.h"
#include "JexBlob.h"
#include "JexDateTime.h"
#include "JexLogChangeMerger.h"
#include "JexMailAddress.h"
#include "JexNumbers.h"
#include "JexObjectList.h"
#include "JexRecordAccessors.h"
#include "JexSyncItem.h"

constexpr int32_t JEX_KEY_MAIL_SUBJECT = 0x101801;
constexpr int32_t JEX_KEY_MAIL_BODY = 0x101802;
constexpr int32_t JEX_KEY_MAIL_DELIVERY_TIME = 0x101803;
constexpr int32_t JEX_KEY_MAIL_UNREAD = 0x101804;
constexpr int32_t JEX_KEY_MAIL_SENDER = 0x101805;
constexpr int32_t JEX_KEY_MAIL_RECIPIENT_TO = 0x101806;
constexpr int32_t JEX_KEY_MAIL_RECIPIENT_CC = 0x101807;
constexpr int32_t JEX_KEY_MAIL_RECIPIENT_BCC = 0x101808;
constexpr int32_t JEX_KEY_MAIL_CONTENT_TYPE = 0x10180A;
constexpr int32_t JEX_KEY_MAIL_SENT_TIME = 0x10180B;
constexpr int32_t JEX_KEY_MAIL_IMPORTANCE = 0x10180C;
constexpr int32_t JEX_KEY_MAIL_ORIGINAL_MSG_ID = 0x10180D;
constexpr int32_t JEX_KEY_MAIL_RECIPIENT_INFO_TO = 0x10180E;
constexpr int32_t JEX_KEY_MAIL_RECIPIENT_INFO_CC = 0x10180F;
constexpr int32_t JEX_KEY_MAIL_RECIPIENT_INFO_BCC = 0x101810;
constexpr int32_t JEX_KEY_MAIL_BODY_INFO = 0x101811;
constexpr int32_t JEX_KEY_MAIL_ORIGINAL_MSG_ACTION = 0x101812;
constexpr int32_t JEX_KEY_MAIL_BODY_STREAM = 0x101813;
constexpr int32_t JEX_KEY_MAIL_MEETING_DATA = 0x101819;
constexpr int32_t JEX_KEY_MAIL_BODY_STREAM_ENCODING = 0x10181A;
constexpr int32_t JEX_KEY_MAIL_MESSAGE_TYPE = 0x10181B;
constexpr int32_t JEX_KEY_MAIL_AVAILABLE_CONTENT_TYPES = 0x10181C;
constexpr int32_t JEX_KEY_MAIL_RECIPIENT_INFO_ALL = 0x10181D;
constexpr int32_t JEX_KEY_MAIL_FOLLOW_UP_STATUS = 0x10181E;
constexpr int32_t JEX_KEY_MAIL_READ_RECEIPT_PENDING = 0x10181F;
constexpr int32_t JEX_KEY_MAIL_OMIT_READ_RECEIPT = 0x101820;
constexpr int32_t JEX_KEY_MAIL_REPLY_TO_LIST = 0x101821;
constexpr int32_t JEX_KEY_MAIL_SOURCE_MSG_ID = 0x101823;
constexpr int32_t JEX_KEY_MAIL_ORIGINAL_BODY_ACTION = 0x101827;
constexpr int32_t JEX_KEY_MAIL_SIZE = 0x101829;
constexpr int32_t JEX_KEY_MAIL_UNIQUE_MESSAGE_ID = 0x10182A;
constexpr int32_t JEX_KEY_MAIL_INTERNET_MESSAGE_ID = 0x10182F;
constexpr int32_t JEX_KEY_MAIL_IN_REPLY_TO = 0x101830;
constexpr int32_t JEX_KEY_MAIL_REFERENCES = 0x101831;
constexpr int32_t JEX_KEY_MAIL_CONVERSATION_ID = 0x101832;

// 0 To, 1 Cc, 2 Bcc (any other value: To).
using JexMessageRecipientType = uint8_t;

class JexMail : public JexSyncItemData {
 public:
  JexMail() {}
  explicit JexMail(const JexObject& other) : JexSyncItemData(other) {}

  JEX_RECORD_OBJECT(Subject, JexString, JEX_KEY_MAIL_SUBJECT)
  JEX_RECORD_OBJECT(Body, JexString, JEX_KEY_MAIL_BODY)
  JEX_RECORD_OBJECT(DeliveryTime, JexDateTime, JEX_KEY_MAIL_DELIVERY_TIME)
  JEX_RECORD_FLAG(Unread, getUnread, JEX_KEY_MAIL_UNREAD)
  JEX_RECORD_OBJECT(Sender, JexMailAddress, JEX_KEY_MAIL_SENDER)
  JEX_RECORD_OBJECT(ContentType, JexString, JEX_KEY_MAIL_CONTENT_TYPE)
  JEX_RECORD_OBJECT(SentTime, JexDateTime, JEX_KEY_MAIL_SENT_TIME)
  JEX_RECORD_SHORT_NUMBER(Importance, JEX_KEY_MAIL_IMPORTANCE, 5)
  JEX_RECORD_OBJECT(BodyInfo, JexPartialSyncDataInfo, JEX_KEY_MAIL_BODY_INFO)
  JEX_RECORD_NUMBER(OriginalMessageAction, JEX_KEY_MAIL_ORIGINAL_MSG_ACTION, 0)
  JEX_RECORD_OBJECT(MeetingData, JexAppointment, JEX_KEY_MAIL_MEETING_DATA)
  JEX_RECORD_SHORT_NUMBER(MessageType, JEX_KEY_MAIL_MESSAGE_TYPE, 0)
  JEX_RECORD_NUMBER(FollowUpStatus, JEX_KEY_MAIL_FOLLOW_UP_STATUS, 0)
  JEX_RECORD_FLAG(ReadReceiptPending, isReadReceiptPending, JEX_KEY_MAIL_READ_RECEIPT_PENDING)
  JEX_RECORD_FLAG(OmitReadReceipt, omitReadReceipt, JEX_KEY_MAIL_OMIT_READ_RECEIPT)
  JEX_RECORD_NUMBER(OriginalBodyAction, JEX_KEY_MAIL_ORIGINAL_BODY_ACTION, 0)
  JEX_RECORD_OBJECT(UniqueMessageId, JexBlob, JEX_KEY_MAIL_UNIQUE_MESSAGE_ID)
  JEX_RECORD_OBJECT(InternetMessageId, JexString, JEX_KEY_MAIL_INTERNET_MESSAGE_ID)
  JEX_RECORD_OBJECT(InReplyTo, JexString, JEX_KEY_MAIL_IN_REPLY_TO)
  JEX_RECORD_OBJECT(References, JexObjectList, JEX_KEY_MAIL_REFERENCES)

  int32_t getOriginalMessageId() const { return getInt(JEX_KEY_MAIL_ORIGINAL_MSG_ID, 0); }
  JexResult setOriginalMessageId(int32_t id) { return storeInt(JEX_KEY_MAIL_ORIGINAL_MSG_ID, id); }
  bool hasOriginalMessageId() const { return containsKey(JEX_KEY_MAIL_ORIGINAL_MSG_ID); }
  int32_t getSourceMessageId() const { return getInt(JEX_KEY_MAIL_SOURCE_MSG_ID, 0); }
  JexResult setSourceMessageId(int32_t id) { return storeInt(JEX_KEY_MAIL_SOURCE_MSG_ID, id); }
  bool hasSourceMessageId() const { return containsKey(JEX_KEY_MAIL_SOURCE_MSG_ID); }
  int32_t getSize() const { return getInt(JEX_KEY_MAIL_SIZE, -1); }
  JexResult setSize(int32_t size) { return storeInt(JEX_KEY_MAIL_SIZE, size); }
  bool hasSize() const { return containsKey(JEX_KEY_MAIL_SIZE); }
  int32_t getBodyStreamEncoding() const { return getInt(JEX_KEY_MAIL_BODY_STREAM_ENCODING, 2); }
  JexResult setBodyStreamEncoding(int32_t encoding) { return storeInt(JEX_KEY_MAIL_BODY_STREAM_ENCODING, encoding); }
  bool hasBodyStreamEncoding() const { return containsKey(JEX_KEY_MAIL_BODY_STREAM_ENCODING); }
  int64_t getConversationId() const { return getLong(JEX_KEY_MAIL_CONVERSATION_ID, 0); }
  JexResult setConversationId(int64_t id);
  bool hasConversationId() const { return containsKey(JEX_KEY_MAIL_CONVERSATION_ID); }
  // An in-process handle of a stream holding the body.
  JexInputStream* getBodyStream() const;
  JexResult setBodyStream(JexInputStream* stream);
  bool hasBodyStream() const { return containsKey(JEX_KEY_MAIL_BODY_STREAM); }
  static bool isHighImportance(uint8_t importance) { return importance > 5; }
  static bool isLowImportance(uint8_t importance) { return importance < 5; }
  bool isHighImportance() const { return isHighImportance(getImportance()); }
  bool isLowImportance() const { return isLowImportance(getImportance()); }

  // Recipients of a type (0 To, 1 Cc, 2 Bcc).
  JexResult addRecipient(JexMessageRecipientType type, const JexMailAddress& address, int32_t position = -1);
  // Updates the recipient with the address's id (0 or more) in place, else
  // appends the address.
  JexResult updateRecipient(JexMessageRecipientType type, const JexMailAddress& address);
  JexObjectList getRecipientList(JexMessageRecipientType type) const;
  JexMailAddress getRecipient(JexMessageRecipientType type, uint32_t index) const;
  uint32_t getRecipientCount(JexMessageRecipientType type) const;
  bool hasRecipients() const;
  bool hasRecipient(JexMessageRecipientType type, const JexString& address) const;
  bool hasRecipient(const JexString& address) const;
  JexResult setRecipientInfo(JexMessageRecipientType type, const JexPartialSyncListInfo& info);
  JexPartialSyncListInfo getRecipientInfo(JexMessageRecipientType type) const;
  JexResult setRecipientInfo(const JexPartialSyncListInfo& info);
  JexPartialSyncListInfo getRecipientInfo() const;
  bool hasRecipientInfo() const;
  // Cuts a typed list ("Name" <a@b>, c@d; ...) into recipients of the type.
  JexResult addRecipientsFromString(JexMessageRecipientType type, const JexString& text);

  JexResult addReplyToAddress(const JexMailAddress& address);
  JexResult setReplyTo(const JexMailAddress& address);
  JexMailAddress getReplyToAddress(uint32_t index) const;
  JexMailAddress getReplyTo() const { return getReplyToAddress(0); }
  // -1 without a reply-to list.
  uint32_t getReplyToAddressCount() const;
  bool hasReplyTo() const;
  bool hasReplyToAddresses() const { return containsKey(JEX_KEY_MAIL_REPLY_TO_LIST); }

  JexResult addAvailableContentType(const JexString& type);
  bool isContentTypeAvailable(const JexString& type) const;
  JexObjectList getAvailableContentTypes() const;
  bool hasAvailableContentTypes() const { return containsKey(JEX_KEY_MAIL_AVAILABLE_CONTENT_TYPES); }
  uint32_t getRefCount() const;
  JexString getNthReference(uint32_t n) const;

  JexResult applyAdds(const JexSyncItemData&) override { return JEX_S_OK; }
  // Applies a server update; a null value removes its key, a complete
  // update replaces the mail's own fields. Always 0.
  JexResult applyUpdates(const JexSyncItemData& update) override;
  JexResult applyDeletes(const JexSyncItemData&) override { return JEX_S_OK; }
  // Logs the first failing key on "appcommon.mail".
  bool isValidObject() const override;
  // Body, subject, attachments and recipients, in characters.
  int32_t getCalculatedMailSize() const;
  JexString toShortString() const override { return toShortString(8, 1); }
  JexString toShortString(uint32_t head, uint32_t tail) const;
  static JexString toShortString(const JexSyncItem& item, uint32_t head, uint32_t tail);
  JexString getNameForKey(int32_t key) const override;

 private:
  JexResult storeInt(int32_t key, int32_t value) {
    putInt(key, value);
    return JEX_S_OK;
  }
};

// The content of the mail service (content id 256): folders as folders,
// anything else as mails.
class JexSyncServiceMailInfo : public JexSyncServiceContentInfo {
 public:
  uint16_t getContentId() const override { return 256; }
  JexString toShortString(JexSyncItemData data, uint16_t dataType) const override;
  bool isObjectValid(JexSyncItemData data, uint16_t dataType) const override;
};

// The mail service's change merger.
class JexMailMerger : public JexLogChangeMerger {
 public:
  // A new item with the newer change's ids, counts and data type, the older
  // change's update type and the older data updated by the newer (a copy of
  // the newer data when the older has none). A newer change without data
  // leaves the older one.
  JexSyncItem doMerge(const JexSyncItem& older, const JexSyncItem& newer) override;
};

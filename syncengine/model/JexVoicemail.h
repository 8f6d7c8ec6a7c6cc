#pragma once
// A voicemail message, a typed view of a sync item's data: sender,
// recipients, receipt date, seen flag, a text body that can arrive in
// pieces and attachments. Beside it the voicemail content description
// (content id 281) and the voicemail change merger.

#include <cstdint>

#include "JexDateTime.h"
#include "JexLogChangeMerger.h"
#include "JexMailAddress.h"
#include "JexRecordAccessors.h"
#include "JexSyncItem.h"

constexpr int32_t JEX_KEY_VOICEMAIL_FROM = 0x106400;
constexpr int32_t JEX_KEY_VOICEMAIL_TO = 0x106401;
constexpr int32_t JEX_KEY_VOICEMAIL_DATE_RECEIVED = 0x106402;
constexpr int32_t JEX_KEY_VOICEMAIL_BODY = 0x106403;
constexpr int32_t JEX_KEY_VOICEMAIL_SEEN = 0x106408;
constexpr int32_t JEX_KEY_VOICEMAIL_BODY_INFO = 0x106409;
constexpr int32_t JEX_KEY_VOICEMAIL_ORIGINAL_MSG_ID = 0x10640B;
constexpr int32_t JEX_KEY_VOICEMAIL_ORIGINAL_MSG_ACTION = 0x10640C;

class JexVoicemail : public JexSyncItemData {
 public:
  JexVoicemail() {}
  explicit JexVoicemail(const JexObject& other) : JexSyncItemData(other) {}

  JEX_RECORD_OBJECT(From, JexMailAddress, JEX_KEY_VOICEMAIL_FROM)
  JEX_RECORD_OBJECT(Sender, JexMailAddress, JEX_KEY_VOICEMAIL_FROM)
  JEX_RECORD_OBJECT(DateReceived, JexDateTime, JEX_KEY_VOICEMAIL_DATE_RECEIVED)
  JEX_RECORD_OBJECT(DeliveryTime, JexDateTime, JEX_KEY_VOICEMAIL_DATE_RECEIVED)
  // Body and body information are reported present when they are held.
  JEX_RECORD_OBJECT(Body, JexString, JEX_KEY_VOICEMAIL_BODY)
  JEX_RECORD_OBJECT(BodyInfo, JexPartialSyncDataInfo, JEX_KEY_VOICEMAIL_BODY_INFO)
  JEX_RECORD_FLAG(Seen, getSeen, JEX_KEY_VOICEMAIL_SEEN)
  JEX_RECORD_NUMBER(OriginalMessageAction, JEX_KEY_VOICEMAIL_ORIGINAL_MSG_ACTION, 0)
  int32_t getOriginalMessageId() const { return getInt(JEX_KEY_VOICEMAIL_ORIGINAL_MSG_ID, 0); }
  JexResult setOriginalMessageId(long id);
  bool hasOriginalMessageId() const { return containsKey(JEX_KEY_VOICEMAIL_ORIGINAL_MSG_ID); }

  JexResult addRecipient(const JexMailAddress& address, int32_t position = -1);
  // Updates the recipient with the address's id (0 or more) in place, else
  // appends the address.
  JexResult updateRecipient(const JexMailAddress& address);
  JexMailAddress getRecipient(uint32_t index) const;
  uint32_t getRecipientCount() const;
  bool hasRecipients() const { return containsKey(JEX_KEY_VOICEMAIL_TO); }

  // "Not found" for an unknown attachment.
  JexResult setAttachmentDownloaded(const JexString& fileName, unsigned long size, bool downloaded);

  JexResult applyAdds(const JexSyncItemData&) override { return JEX_S_OK; }
  // Applies a server update; a null value removes its key, a complete
  // update replaces the message fields. Always 0.
  JexResult applyUpdates(const JexSyncItemData& update) override;
  JexResult applyDeletes(const JexSyncItemData&) override { return JEX_S_OK; }
  bool isValidObject() const override;
  JexString getNameForKey(int32_t key) const override;
};

class JexSyncServiceVoicemailInfo : public JexSyncServiceContentInfo {
 public:
  uint16_t getContentId() const override { return 281; }
  JexString toShortString(JexSyncItemData data, uint16_t dataType) const override;
  bool isObjectValid(JexSyncItemData data, uint16_t dataType) const override;
};

class JexVoicemailMerger : public JexLogChangeMerger {
 public:
  // A new item with the later change's ids, counts and data type, the
  // earlier change's update type and the earlier data updated by the later.
  JexSyncItem doMerge(const JexSyncItem& earlier, const JexSyncItem& later) override;
};

#pragma once
// The id of one mail body or attachment transfer as the data-transfer
// service keys it: the mail's sync id and the body's content type, or for
// an attachment its file name, sizes, content type and content URI. A
// record without a file name names a body.

#include <cstdint>

#include "JexIntArrayMap.h"
#include "JexMail.h"
#include "JexString.h"
#include "JexSyncItem.h"

class JexMailAttachmentDataTransferIdentifier : public JexIntArrayMap {
 public:
  JexMailAttachmentDataTransferIdentifier() {}
  explicit JexMailAttachmentDataTransferIdentifier(const JexObject& other) : JexIntArrayMap(other) {}

  bool isBodyRequest() const { return !containsKey(JEX_KEY_SYNC_FILENAME); }
  long getMailId() const { return getInt(JEX_KEY_SYNC_ID, 0); }
  void setMailId(long syncId) { putInt(JEX_KEY_SYNC_ID, static_cast<int32_t>(syncId)); }
  JexString getAttachmentName() const { return getString(JEX_KEY_SYNC_FILENAME); }
  long getAttachmentSize() const { return getInt(JEX_KEY_SYNC_PARTIAL_DATA_FULL_SIZE, 0); }
  long getApproximateAttachmentSize() const { return getInt(JEX_KEY_SYNC_PARTIAL_DATA_EST_SIZE, 0); }
  JexString getContentType() const { return getString(JEX_KEY_MAIL_CONTENT_TYPE); }
  void setContentType(const JexString& type) { put(JEX_KEY_MAIL_CONTENT_TYPE, type); }
};

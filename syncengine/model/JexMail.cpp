#include "JexMail.h"

#include <memory>
#include <string>

#include "JexConfidential.h"
#include "JexEmailAddressPart.h"
#include "JexLogger.h"
#include "JexMailAddressList.h"
#include "JexPartialData.h"
#include "JexSchemaCheck.h"
#include "JexSyncItemIdentifier.h"

namespace {
const char* const kLogger = "appcommon.mail";

int32_t recipientKey(JexMessageRecipientType type) {
  return type == 1 ? JEX_KEY_MAIL_RECIPIENT_CC : type == 2 ? JEX_KEY_MAIL_RECIPIENT_BCC : JEX_KEY_MAIL_RECIPIENT_TO;
}
int32_t recipientInfoKey(JexMessageRecipientType type) {
  return type == 1 ? JEX_KEY_MAIL_RECIPIENT_INFO_CC
                   : type == 2 ? JEX_KEY_MAIL_RECIPIENT_INFO_BCC : JEX_KEY_MAIL_RECIPIENT_INFO_TO;
}
JexObjectList listAt(const JexIntArrayMap& map, int32_t key) {
  JexObject value = map.get(key);
  return value.isNull() || value.getType() != JEX_TYPE_LIST ? JexObjectList(JexObject()) : JexObjectList(value);
}
JexObjectList storedList(JexIntArrayMap& map, int32_t key) {
  JexObjectList list = listAt(map, key);
  if (list.isNull()) {
    list = JexObjectList();
    map.put(key, list);
  }
  return list;
}

// The mail's own fields, which a complete update replaces.
bool replacedByCompleteUpdate(int32_t key) {
  return (key >= JEX_KEY_MAIL_SUBJECT && key <= JEX_KEY_MAIL_RECIPIENT_BCC) ||
         (key >= JEX_KEY_MAIL_CONTENT_TYPE && key <= 0x101817) ||
         (key >= JEX_KEY_MAIL_MEETING_DATA && key <= JEX_KEY_MAIL_RECIPIENT_INFO_ALL) ||
         key == JEX_KEY_MAIL_REPLY_TO_LIST || key == JEX_KEY_MAIL_READ_RECEIPT_PENDING ||
         key == JEX_KEY_MAIL_SOURCE_MSG_ID || key == JEX_KEY_MAIL_INTERNET_MESSAGE_ID ||
         key == JEX_KEY_MAIL_IN_REPLY_TO || key == JEX_KEY_MAIL_REFERENCES;
}
}  // namespace

JexResult JexMail::setConversationId(int64_t id) {
  putLong(JEX_KEY_MAIL_CONVERSATION_ID, id);
  return JEX_S_OK;
}

JexInputStream* JexMail::getBodyStream() const {
  return reinterpret_cast<JexInputStream*>(static_cast<intptr_t>(getLong(JEX_KEY_MAIL_BODY_STREAM, 0)));
}

JexResult JexMail::setBodyStream(JexInputStream* stream) {
  putLong(JEX_KEY_MAIL_BODY_STREAM, static_cast<int64_t>(reinterpret_cast<intptr_t>(stream)));
  return JEX_S_OK;
}

// ---- recipients ----

JexResult JexMail::addRecipient(JexMessageRecipientType type, const JexMailAddress& address, int32_t position) {
  return JexMailAddressList(*this, recipientKey(type)).add(address, position);
}

JexResult JexMail::updateRecipient(JexMessageRecipientType type, const JexMailAddress& address) {
  return JexMailAddressList(*this, recipientKey(type)).update(address);
}

JexObjectList JexMail::getRecipientList(JexMessageRecipientType type) const {
  JexObjectList list = listAt(*this, recipientKey(type));
  return list.isNull() ? JexObjectList() : list;
}

JexMailAddress JexMail::getRecipient(JexMessageRecipientType type, uint32_t index) const {
  return JexMailAddressList(const_cast<JexMail&>(*this), recipientKey(type)).at(index);
}

uint32_t JexMail::getRecipientCount(JexMessageRecipientType type) const {
  return JexMailAddressList(const_cast<JexMail&>(*this), recipientKey(type)).count();
}

bool JexMail::hasRecipients() const {
  return containsKey(JEX_KEY_MAIL_RECIPIENT_TO) || containsKey(JEX_KEY_MAIL_RECIPIENT_CC) ||
         containsKey(JEX_KEY_MAIL_RECIPIENT_BCC);
}

bool JexMail::hasRecipient(JexMessageRecipientType type, const JexString& address) const {
  if (address.isNull()) return false;
  for (uint32_t i = 0; i < getRecipientCount(type); ++i) {
    JexString stored = getRecipient(type, i).getAddress();
    if (!stored.isNull() && stored.equalsIgnoreCase(address)) return true;
  }
  return false;
}

bool JexMail::hasRecipient(const JexString& address) const {
  return hasRecipient(0, address) || hasRecipient(1, address) || hasRecipient(2, address);
}

JexResult JexMail::setRecipientInfo(JexMessageRecipientType type, const JexPartialSyncListInfo& info) {
  put(recipientInfoKey(type), info);
  return JEX_S_OK;
}
JexPartialSyncListInfo JexMail::getRecipientInfo(JexMessageRecipientType type) const {
  return JexPartialSyncListInfo(get(recipientInfoKey(type)));
}
JexResult JexMail::setRecipientInfo(const JexPartialSyncListInfo& info) {
  put(JEX_KEY_MAIL_RECIPIENT_INFO_ALL, info);
  return JEX_S_OK;
}
JexPartialSyncListInfo JexMail::getRecipientInfo() const {
  return JexPartialSyncListInfo(get(JEX_KEY_MAIL_RECIPIENT_INFO_ALL));
}
bool JexMail::hasRecipientInfo() const {
  return containsKey(JEX_KEY_MAIL_RECIPIENT_INFO_TO) || containsKey(JEX_KEY_MAIL_RECIPIENT_INFO_CC) ||
         containsKey(JEX_KEY_MAIL_RECIPIENT_INFO_BCC);
}

JexResult JexMail::addRecipientsFromString(JexMessageRecipientType type, const JexString& text) {
  if (text.isNull() || text.isEmpty()) return JEX_S_OK;
  JexObjectList list = listAt(*this, recipientKey(type));
  if (list.isNull()) list = JexObjectList();
  std::u16string source(text.c_str());
  JexEmailAddressPart rest(source.c_str());
  while (!rest.isEmpty()) {
    std::u16string name, address;
    JexEmailAddressPart entry = rest.splitAtDelimeter();
    while (!entry.isEmpty()) {
      JexEmailAddressPart section = entry.splitAtSectionBreak();
      if (section.isEmpty()) break;
      bool isAddress = section.isValidEmailAddress();
      std::unique_ptr<char16_t[]> clean(isAddress ? section.newSanitizedString(false, true, true)
                                                  : section.newSanitizedString(true, false, false));
      if (!clean) return JEX_E_OUT_OF_MEMORY;
      if (isAddress) {
        // A second address in one entry: the first joins the display name.
        if (!address.empty()) name += (name.empty() ? u"" : u" ") + address;
        address = clean.get();
      } else {
        if (!name.empty()) name += u' ';
        name += clean.get();
      }
    }
    if (!name.empty() || !address.empty())
      list.add(JexMailAddress(static_cast<int32_t>(list.getSize()), JexString(address.c_str()),
                              JexString(name.c_str()), 0));
  }
  put(recipientKey(type), list);
  return JEX_S_OK;
}

// ---- reply-to, content types, references ----

JexResult JexMail::addReplyToAddress(const JexMailAddress& address) {
  return storedList(*this, JEX_KEY_MAIL_REPLY_TO_LIST).add(address);
}

JexResult JexMail::setReplyTo(const JexMailAddress& address) {
  JexObjectList list = storedList(*this, JEX_KEY_MAIL_REPLY_TO_LIST);
  list.clear();
  return list.add(address);
}

JexMailAddress JexMail::getReplyToAddress(uint32_t index) const {
  JexObjectList list = listAt(*this, JEX_KEY_MAIL_REPLY_TO_LIST);
  return list.isNull() ? JexMailAddress(JexObject()) : JexMailAddress(list.getAt(index));
}

uint32_t JexMail::getReplyToAddressCount() const {
  JexObjectList list = listAt(*this, JEX_KEY_MAIL_REPLY_TO_LIST);
  return list.isNull() ? 0xFFFFFFFFu : list.getSize();
}

bool JexMail::hasReplyTo() const {
  JexObjectList list = listAt(*this, JEX_KEY_MAIL_REPLY_TO_LIST);
  return !list.isNull() && list.getSize() > 0;
}

JexResult JexMail::addAvailableContentType(const JexString& type) {
  return storedList(*this, JEX_KEY_MAIL_AVAILABLE_CONTENT_TYPES).add(type);
}

bool JexMail::isContentTypeAvailable(const JexString& type) const {
  JexObjectList list = listAt(*this, JEX_KEY_MAIL_AVAILABLE_CONTENT_TYPES);
  for (uint32_t i = 0; !list.isNull() && !type.isNull() && i < list.getSize(); ++i) {
    JexString stored(list.getAt(i));
    if (!stored.isNull() && stored.equalsIgnoreCase(type)) return true;
  }
  return false;
}

JexObjectList JexMail::getAvailableContentTypes() const { return listAt(*this, JEX_KEY_MAIL_AVAILABLE_CONTENT_TYPES); }

uint32_t JexMail::getRefCount() const {
  JexObjectList list = listAt(*this, JEX_KEY_MAIL_REFERENCES);
  return list.isNull() ? 0 : list.getSize();
}

JexString JexMail::getNthReference(uint32_t n) const {
  JexObjectList list = listAt(*this, JEX_KEY_MAIL_REFERENCES);
  return list.isNull() ? JexString(JexObject()) : JexString(list.getAt(n));
}

// ---- updates ----

JexResult JexMail::applyUpdates(const JexSyncItemData& data) {
  JexMail update(data);
  if (update.isNull() || isNull()) return JEX_S_OK;
  const bool complete = update.isCompleteObject();
  for (int32_t i = 0; i < update.JexIntArrayMap::getSize(); ++i) {
    int32_t key = update.getKeyAt(i);
    JexObject value = update.getAt(i);
    if (value.isNull()) {
      remove(key);
    } else if (key == JEX_KEY_MAIL_BODY_INFO) {
      // Travels with the body.
    } else if (key == JEX_KEY_MAIL_BODY) {
      JexApplyBodyUpdate(*this, update, JEX_KEY_MAIL_BODY, JEX_KEY_MAIL_BODY_INFO, kLogger,
                         "Updating existing mail body info with partial data.");
    } else if (key == JEX_KEY_SYNC_ATTACHMENT_LIST) {
      // Attachments are matched by file name and full size.
      JexMergeAttachments(*this, update);
    } else if ((key == JEX_KEY_MAIL_RECIPIENT_TO || key == JEX_KEY_MAIL_RECIPIENT_CC ||
                key == JEX_KEY_MAIL_RECIPIENT_BCC) &&
               !complete && value.getType() == JEX_TYPE_LIST) {
      JexMessageRecipientType type = key == JEX_KEY_MAIL_RECIPIENT_CC ? 1 : key == JEX_KEY_MAIL_RECIPIENT_BCC ? 2 : 0;
      JexObjectList list(value);
      for (uint32_t j = 0; j < list.getSize(); ++j)
        if (!list.getAt(j).isNull()) updateRecipient(type, JexMailAddress(list.getAt(j)));
    } else {
      put(key, value);
    }
  }
  if (complete) {
    for (int32_t key = JEX_KEY_MAIL_SUBJECT; key <= JEX_KEY_MAIL_REFERENCES; ++key)
      if (replacedByCompleteUpdate(key) && !update.containsKey(key)) remove(key);
  }
  return JEX_S_OK;
}

// ---- schema, size, text ----

bool JexMail::isValidObject() const {
  if (!JexSyncItemData::isValidObject()) return false;
  JexSchemaCheck check(*this, kLogger);
  JEX_CHECK_KEY(check, JEX_KEY_MAIL_SUBJECT, JEX_TYPE_STRING, isCompleteObject());
  JEX_CHECK_KEY(check, JEX_KEY_MAIL_MESSAGE_TYPE, JEX_TYPE_SHORT);
  JEX_CHECK_KEY(check, JEX_KEY_MAIL_BODY, JEX_TYPE_STRING);
  JEX_CHECK_KEY(check, JEX_KEY_MAIL_DELIVERY_TIME, JEX_TYPE_DATE_TIME);
  JEX_CHECK_KEY(check, JEX_KEY_MAIL_UNREAD, JEX_TYPE_BOOLEAN);
  JEX_CHECK_KEY(check, JEX_KEY_MAIL_SENDER, JEX_TYPE_INT_MAP);
  JEX_CHECK_KEY(check, JEX_KEY_MAIL_RECIPIENT_TO, JEX_TYPE_LIST);
  JEX_CHECK_KEY(check, JEX_KEY_MAIL_RECIPIENT_CC, JEX_TYPE_LIST);
  JEX_CHECK_KEY(check, JEX_KEY_MAIL_RECIPIENT_BCC, JEX_TYPE_LIST);
  JEX_CHECK_KEY(check, JEX_KEY_MAIL_CONTENT_TYPE, JEX_TYPE_STRING);
  JEX_CHECK_KEY(check, JEX_KEY_MAIL_AVAILABLE_CONTENT_TYPES, JEX_TYPE_LIST);
  JEX_CHECK_KEY(check, JEX_KEY_MAIL_SENT_TIME, JEX_TYPE_DATE_TIME);
  JEX_CHECK_KEY(check, JEX_KEY_MAIL_IMPORTANCE, JEX_TYPE_SHORT);
  check.key(JEX_KEY_MAIL_ORIGINAL_MSG_ID, "JEX_KEY_MAIL_ORIGINAL_MSG_ID", JEX_TYPE_INT);
  check.key(JEX_KEY_MAIL_SOURCE_MSG_ID, "JEX_KEY_MAIL_SOURCE_MSG_ID", JEX_TYPE_INT);
  JEX_CHECK_KEY(check, JEX_KEY_MAIL_RECIPIENT_INFO_TO, JEX_TYPE_INT_MAP);
  JEX_CHECK_KEY(check, JEX_KEY_MAIL_RECIPIENT_INFO_CC, JEX_TYPE_INT_MAP);
  JEX_CHECK_KEY(check, JEX_KEY_MAIL_RECIPIENT_INFO_BCC, JEX_TYPE_INT_MAP);
  JEX_CHECK_KEY(check, JEX_KEY_MAIL_BODY_INFO, JEX_TYPE_INT_MAP);
  check.key(JEX_KEY_MAIL_ORIGINAL_MSG_ACTION, "JEX_KEY_MAIL_ORIGINAL_MSG_ACTION", JEX_TYPE_INT);
  JEX_CHECK_KEY(check, JEX_KEY_MAIL_RECIPIENT_INFO_ALL, JEX_TYPE_INT_MAP);
  JEX_CHECK_KEY(check, JEX_KEY_MAIL_READ_RECEIPT_PENDING, JEX_TYPE_BOOLEAN);
  JEX_CHECK_KEY(check, JEX_KEY_MAIL_OMIT_READ_RECEIPT, JEX_TYPE_BOOLEAN);
  JEX_CHECK_KEY(check, JEX_KEY_MAIL_REPLY_TO_LIST, JEX_TYPE_LIST);
  JEX_CHECK_KEY(check, JEX_KEY_MAIL_INTERNET_MESSAGE_ID, JEX_TYPE_STRING);
  JEX_CHECK_KEY(check, JEX_KEY_MAIL_IN_REPLY_TO, JEX_TYPE_STRING);
  if (!check.ok()) return false;
  if (containsKey(JEX_KEY_MAIL_REFERENCES)) {
    JexObjectList references = listAt(*this, JEX_KEY_MAIL_REFERENCES);
    if (references.isNull()) {
      check.fail("The object '%s' is NULL or invalid type", "inetMsgIdList");
      return false;
    }
    for (uint32_t i = 0; i < references.getSize(); ++i) {
      JexObject element = references.getAt(i);
      if (element.isNull() || element.getType() != JEX_TYPE_STRING) {
        check.fail("The object '%s' is NULL or invalid type", "inetMsgIdList.getAt(i)");
        return false;
      }
    }
  }
  if (hasSender() && !getSender().isValidObject()) return false;
  for (JexMessageRecipientType type = 0; type < 3; ++type) {
    JexObjectList list = listAt(*this, recipientKey(type));
    for (uint32_t i = 0; !list.isNull() && i < list.getSize(); ++i) {
      JexObject element = list.getAt(i);
      if (element.isNull() || !element.isCompatibleType(JEX_TYPE_INT_MAP)) {
        check.fail("The object '%s' is NULL or invalid type", "recipientList.getAt(i)");
        return false;
      }
      if (!JexMailAddress(element).isValidObject()) return false;
    }
  }
  for (int32_t key : {JEX_KEY_MAIL_RECIPIENT_INFO_TO, JEX_KEY_MAIL_RECIPIENT_INFO_CC, JEX_KEY_MAIL_RECIPIENT_INFO_BCC,
                      JEX_KEY_MAIL_RECIPIENT_INFO_ALL})
    if (containsKey(key) && !JexPartialSyncListInfo(get(key)).isValidObject()) return false;
  return !hasBodyInfo() || getBodyInfo().isValidObject();
}

int32_t JexMail::getCalculatedMailSize() const {
  int64_t size = 0;
  JexString body = getBody(), subject = getSubject();
  if (!body.isNull()) size += body.getLength();
  if (!subject.isNull()) size += subject.getLength();
  JexObjectList attachments = getAttachmentList();
  for (uint32_t i = 0; !attachments.isNull() && i < attachments.getSize(); ++i)
    size += static_cast<uint32_t>(getAttachmentSize(JexSyncAttachment(attachments.getAt(i))));
  for (JexMessageRecipientType type = 0; type < 3; ++type) {
    for (uint32_t i = 0; i < getRecipientCount(type); ++i) {
      JexMailAddress address = getRecipient(type, i);
      if (address.isNull()) continue;
      if (!address.getAddress().isNull()) size += address.getAddress().getLength();
      if (!address.getDisplayName().isNull()) size += address.getDisplayName().getLength();
    }
  }
  return static_cast<int32_t>(size);
}

JexString JexMail::toShortString(uint32_t head, uint32_t tail) const {
  JexString subject = getSubject();
  if (!subject.isNull())
    return subject.getLength() > head + tail ? JexgetConfidentialEmailSubject(subject, head, tail) : subject;
  std::string parts;
  auto add = [&](const char* part) { parts += (parts.empty() ? "" : ", ") + std::string(part); };
  if (hasUnread()) add(getUnread() ? "unread" : "read");
  if (hasOriginalMessageAction() && getOriginalMessageAction() != 0) {
    uint8_t action = getOriginalMessageAction();
    add(action == 1 ? "replied to" : action == 2 ? "replied to all" : "forwarded");
  }
  if (hasFollowUpStatus()) {
    uint8_t status = getFollowUpStatus();
    add(status == 0 ? "no follow up" : status == 1 ? "follow up done" : status == 2 ? "follow up pending" : "");
  }
  std::string text = parts.empty() ? "(empty data)" : "(" + parts + ")";
  return JexString(text.c_str(), -1, JexStringEncoding::UTF8);
}

JexString JexMail::toShortString(const JexSyncItem& item, uint32_t head, uint32_t tail) {
  if (item.isNull() || item.getDataType() != JEX_SYNC_DATA_TYPE_ITEM) return JexString(JexObject());
  JexMail mail(item.getItemData());
  return mail.isNull() ? JexString(u"<null>") : mail.toShortString(head, tail);
}

JexString JexMail::getNameForKey(int32_t key) const {
  static const char16_t* const kNames[] = {u"subject", u"body", u"delivery_time", u"unread",
                                           u"sender",  u"to",   u"cc",            u"bcc"};
  if (key >= JEX_KEY_MAIL_SUBJECT && key <= JEX_KEY_MAIL_RECIPIENT_BCC) return JexString(kNames[key - JEX_KEY_MAIL_SUBJECT]);
  return JexString(JexObject());
}

JexString JexSyncServiceMailInfo::toShortString(JexSyncItemData data, uint16_t dataType) const {
  if (dataType == JEX_SYNC_DATA_TYPE_FOLDER) return JexFolder(data).toShortString();
  return JexMail(data).toShortString(8, 1);
}

bool JexSyncServiceMailInfo::isObjectValid(JexSyncItemData data, uint16_t dataType) const {
  if (dataType == JEX_SYNC_DATA_TYPE_FOLDER) return JexFolder(data).isValidObject();
  return JexMail(data).isValidObject();
}

JexSyncItem JexMailMerger::doMerge(const JexSyncItem& older, const JexSyncItem& newer) {
  if (newer.isNull() || newer.getItemData().isNull()) return older;
  if (older.isNull()) return newer;
  JexSyncItem merged(newer.getParentFolderId(), newer.getId(), newer.getLocalChangeCount(),
                     newer.getRemoteChangeCount(), newer.getDataType());
  merged.setUpdateType(older.getUpdateType());
  JexSyncItemData olderData = older.getItemData();
  if (newer.getDataType() == JEX_SYNC_DATA_TYPE_FOLDER) {
    if (olderData.isNull() || !olderData.isValidObject()) {
      JexLogger::getLogger("JexMailMerger")->warning("doMerge - oldItem is NULL - not expected NULL here !!!");
      return JexSyncItem(JexObject());
    }
    JexFolder folder(olderData.deepClone());
    folder.applyUpdates(JexFolder(newer.getItemData()));
    merged.setItemData(folder);
    return merged;
  }
  // An older change without data merges as a copy of the newer one.
  JexMail mail(olderData.isNull() ? newer.getItemData().deepClone() : olderData.deepClone());
  if (!olderData.isNull()) mail.applyUpdates(JexMail(newer.getItemData()));
  merged.setItemData(mail);
  return merged;
}

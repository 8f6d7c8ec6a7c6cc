// The "Mail" adapter's reading of one message, whole or with the links of
// its body marked, and what its data-change events carry of a message.

#include "JexClientContext.h"
#include "JexClientMailService.h"
#include "JexDeviceContactsAPI.h"
#include "JexDeviceIPCMailAdapter.h"
#include "JexDeviceMailAPI.h"
#include "JexLogger.h"
#include "JexTextViewParser.h"

namespace {
constexpr int32_t kKeyMarkupMessage = 0x107037;
constexpr int32_t kKeyMarkupLinks = 0x107038;
constexpr int32_t kKeyMarkupType = 0x107039;
constexpr int32_t kKeyMarkupOffset = 0x10703A;
constexpr int32_t kKeyMarkupLength = 0x10703B;
constexpr int32_t kKeyAttachmentData = 0x100C14;

JexError noSuchMessage() {
  return JexError(JEX_IPC_ERR_IPC, JEX_E_NOT_FOUND, JexString(u"the specified message does not exist"));
}

// Every CR LF pair, left to right, becomes the replacement.
JexString replaceCrLf(const JexString& text, const char16_t* replacement) {
  JexString out(u"");
  for (uint32_t i = 0; i < text.getLength(); ++i) {
    if (text.c_str()[i] == u'\r' && i + 1 < text.getLength() && text.c_str()[i + 1] == u'\n') {
      out.append(replacement);
      ++i;
    } else {
      out.append(text.c_str()[i]);
    }
  }
  return out;
}

// The markup type of a link kind of the parser; 0 for none.
int32_t markupTypeOf(uint8_t linkKind) {
  switch (linkKind) {
    case JEX_TEXT_VIEW_LINK_EMAIL:
      return 2;
    case JEX_TEXT_VIEW_LINK_URL:
      return 4;
    case JEX_TEXT_VIEW_LINK_PHONE:
      return 6;
    default:
      return 0;
  }
}
}  // namespace

JexError JexDeviceIPCMailAdapter::readMessage(const JexObjectList& params, JexClientSyncService*& service, JexMail& mail) {
  JexError e = openAccount(params, service);
  if (!isRealSuccess(e)) return e;
  JexSyncIdHolder message(stringToSyncId(service, JexString(params.getAt(2)), JEX_SYNC_DATA_TYPE_ITEM));
  if (!message) return noSuchMessage();
  JexSyncIdHolder folder;
  e = openFolder(service, params.getAt(1), folder);
  if (!isRealSuccess(e)) return e;
  const JexMail stored =
      JexMailGetMessage(service, message.get(), static_cast<JexSyncFolderIdentifier*>(folder.get()), params.getAt(3));
  mail = stored.isNull() ? stored : JexMail(stored.clone());
  if (mail.isNull()) return JexError::ok();
  mail.put(JEX_KEY_SYNC_ID, syncIdToString(message.get()));
  const int32_t original = mail.getInt(JEX_KEY_MAIL_ORIGINAL_MSG_ID, 0);
  if (original != 0) mail.put(JEX_KEY_MAIL_ORIGINAL_MSG_ID, syncIdToString(service, JEX_SYNC_DATA_TYPE_ITEM, original));
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleGetMessage(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexMail mail(JexObject{});
  JexError e = readMessage(params, service, mail);
  if (!isRealSuccess(e)) return e;
  if (mail.isNull()) {
    if (JexLogger* log = JexLogger::getLogger("IPC.Mail")) log->error("handleGetMessage - failed to load message from the store");
    return noSuchMessage();
  }
  cutMessageBody(mail, params.getAt(4));
  out = mail;
  return JexError::ok();
}

JexError JexDeviceIPCMailAdapter::handleGetMessageWithLinks(const JexObjectList& params, JexObject& out) {
  JexClientSyncService* service = nullptr;
  JexMail stored(JexObject{});
  JexError e = readMessage(params, service, stored);
  if (!isRealSuccess(e)) return e;
  if (stored.isNull()) return JexError(JEX_IPC_ERR_IPC, JEX_E_NOT_FOUND, JexString(u"failed to load message"));
  JexMail mail(JexObject{});
  checkEmailDisplayName(service, stored, mail);
  const JexString subject = mail.getSubject();
  mail.setSubject(subject.isNull() ? JexString(u"") : replaceCrLf(subject, u" "));
  if (mail.getBody().isNull()) mail.setBody(JexString(u""));
  cutMessageBody(mail, params.getAt(4));
  const JexString body = replaceCrLf(mail.getBody(), u"\r");
  mail.setBody(body);
  JexObjectList links;
  if (m_context) m_context->processMailBody(body, links);
  // A platform that marked the links itself has filled the list.
  if (links.getSize() == 0) {
    JexRichTextViewParser parser;
    if (params.getAt(5).getType() == JEX_TYPE_INT) parser.recognizerMask = static_cast<uint32_t>(params.getIntAt(5, 15));
    parser.tokenize(body.c_str(), body.getLength());
    for (uint32_t i = 0; i < parser.getObjectCount(); ++i) {
      const JexTextViewObject* object = parser.getObject(i);
      if (object->kind != JEX_TEXT_VIEW_RICH_TEXT) continue;
      const int32_t type = markupTypeOf(static_cast<const JexRichTextViewTextObject*>(object)->linkKind);
      if (type == 0) continue;
      JexIntArrayMap element;
      element.putInt(kKeyMarkupType, type);
      element.putInt(kKeyMarkupLength, static_cast<int32_t>(object->length));
      element.putInt(kKeyMarkupOffset, static_cast<int32_t>(object->start));
      links.add(element);
    }
  }
  JexIntArrayMap answer;
  answer.put(kKeyMarkupMessage, mail);
  answer.put(kKeyMarkupLinks, links);
  out = answer;
  return JexError::ok();
}

void JexDeviceIPCMailAdapter::cutMessageBody(JexIntArrayMap& record, const JexObject& length) {
  if (length.getType() != JEX_TYPE_INT || JexInteger(length).getValue() < 0) return;
  const JexObject body = record.get(JEX_KEY_MAIL_BODY);
  if (body.getType() != JEX_TYPE_STRING) return;
  const JexString text(body);
  uint32_t keep = static_cast<uint32_t>(JexInteger(length).getValue());
  if (text.getLength() <= keep) return;
  // A surrogate pair is never cut in two.
  if (keep > 0 && text.c_str()[keep - 1] >= 0xD800 && text.c_str()[keep - 1] <= 0xDBFF) --keep;
  record.put(JEX_KEY_MAIL_BODY, text.substring(0, keep));
}

JexString JexDeviceIPCMailAdapter::getLocalContactFromEmail(JexClientSyncService* service, const JexString& email) {
  JexClientService* book = JexContactsGetLocalAddressBookService(service ? service->getContext() : nullptr);
  if (!book || email.isNull()) return JexString(u"");
  const JexContact contact = JexContactsLookupContactByEmail(book, email);
  return contact.isNull() ? JexString(u"") : JexContactsGetContactDisplayName(contact);
}

JexResult JexDeviceIPCMailAdapter::checkEmailDisplayName(JexClientSyncService* service, const JexIntArrayMap& in,
                                                         JexMail& out) {
  JexMail mail(in.clone());
  auto complete = [&](JexMailAddress address) {
    if (address.isNull()) return;
    const JexString name = address.getDisplayName();
    if (!name.isNull() && name.getLength() > 0) return;
    const JexString found = getLocalContactFromEmail(service, address.getAddress());
    if (!found.isNull() && found.getLength() > 0) address.setDisplayName(found);
  };
  for (JexMessageRecipientType kind = 0; kind < 3; ++kind)
    for (uint32_t i = 0; i < mail.getRecipientCount(kind); ++i) complete(mail.getRecipient(kind, i));
  complete(mail.getSender());
  out = mail;
  return JEX_S_OK;
}

JexSyncItemData JexDeviceIPCMailAdapter::getDataStoreNotificationData(JexSyncOp, const JexSyncItemData& data) {
  JexSyncItemData shown(data.clone());
  shown.remove(JEX_KEY_MAIL_BODY);
  shown.remove(kKeyAttachmentData);
  return shown;
}

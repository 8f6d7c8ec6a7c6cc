// Mails: the schema, recipients and typed address lists, updates (complete,
// partial, recipients by id, body pieces, attachments), the size estimate,
// the short text, the wire form, the mail content and the mail merger.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JexMail.h"
#include "JexMemoryStreams.h"
#include "JexSyncItemIdentifier.h"

namespace {
std::u16string text(const JexString& s) { return s.isNull() ? u"<null>" : std::u16string(s.c_str()); }

JexMail complete(const char16_t* subject = u"Hello") {
  JexMail mail;
  mail.setSubject(JexString(subject));
  // Marking the mail complete makes the subject mandatory, which is why this helper sets one.
  mail.setCompleteObject();
  return mail;
}

// A mail with a body and an update carrying a piece of it.
std::u16string spliced(const char16_t* stored, int32_t startBytes, const char16_t* piece, int32_t fullBytes,
                       bool* infoLeft) {
  JexMail mail;
  mail.setBody(JexString(stored));
  JexMail update;
  update.setBody(JexString(piece));
  JexPartialSyncDataInfo info;
  // The offset is in bytes and a char16_t takes two of them, so 10 points at character 5.
  info.setStartPosition(startBytes);
  info.setFullSize(fullBytes);
  update.setBodyInfo(info);
  mail.applyUpdates(update);
  *infoLeft = mail.hasBodyInfo();
  return text(mail.getBody());
}
}  // namespace

TEST(Mail, Schema) {
  EXPECT_TRUE(complete().isValidObject());
  JexMail noSubject;
  noSubject.setCompleteObject();
  EXPECT_FALSE(noSubject.isValidObject());
  // The same mail without a subject becomes valid once it is marked partial, because an update may
  // leave fields out.
  noSubject.setPartialObject();
  EXPECT_TRUE(noSubject.isValidObject());
  JexMail badReference = complete();
  JexObjectList references;
  // The schema looks inside lists: an integer among the references fails, and so does a plain
  // string where a recipient record belongs.
  references.add(JexInteger(4));
  badReference.setReferences(references);
  EXPECT_FALSE(badReference.isValidObject());
  JexMail badRecipient = complete();
  JexObjectList to;
  to.add(JexString(u"a@x.org"));
  badRecipient.put(JEX_KEY_MAIL_RECIPIENT_TO, to);
  EXPECT_FALSE(badRecipient.isValidObject());
  JexMail badImportance = complete();
  badImportance.putInt(JEX_KEY_MAIL_IMPORTANCE, 5);
  EXPECT_FALSE(badImportance.isValidObject());
}

TEST(Mail, RecipientsAndAddressLists) {
  JexMail mail = complete();
  // The first argument picks the recipient list, and 1 and 2 below are others. The comma inside
  // the quotes does not split, so three entries come out. The quotes and angle brackets are gone
  // from the stored name and address.
  ASSERT_EQ(mail.addRecipientsFromString(0, JexString(u"\"Doe, John\" <john@x.org>, ann@y.org; Bob Smith <bob@z.org>")),
            JEX_S_OK);
  ASSERT_EQ(mail.getRecipientCount(0), 3u);
  EXPECT_EQ(text(mail.getRecipient(0, 0).getDisplayName()), u"Doe, John");
  EXPECT_EQ(text(mail.getRecipient(0, 0).getAddress()), u"john@x.org");
  EXPECT_EQ(text(mail.getRecipient(0, 1).getAddress()), u"ann@y.org");
  EXPECT_EQ(text(mail.getRecipient(0, 2).getDisplayName()), u"Bob Smith");
  // Parsed recipients are numbered by their place in the list, so the third has id 2.
  EXPECT_EQ(mail.getRecipient(0, 2).getAddressId(), 2);
  // Two addresses in one entry: the first joins the display name.
  mail.addRecipientsFromString(1, JexString(u"old@x.org new@x.org"));
  EXPECT_EQ(text(mail.getRecipient(1, 0).getDisplayName()), u"old@x.org");
  EXPECT_EQ(text(mail.getRecipient(1, 0).getAddress()), u"new@x.org");
  // Without a list number all that counts is the address, compared without regard to case; with
  // one, just that list is searched.
  EXPECT_TRUE(mail.hasRecipient(JexString(u"BOB@z.org")));
  EXPECT_FALSE(mail.hasRecipient(2, JexString(u"bob@z.org")));
  EXPECT_EQ(mail.getRecipientCount(2), 0u);
  // Unlike an absent recipient list, which counts 0, an absent reply-to list counts 0xFFFFFFFF,
  // which is -1 as unsigned. A loop bounded by this count must rule that value out first.
  EXPECT_EQ(mail.getReplyToAddressCount(), 0xFFFFFFFFu);
  mail.setReplyTo(JexMailAddress(-1, JexString(u"r@x.org"), JexString(), 0));
  EXPECT_EQ(mail.getReplyToAddressCount(), 1u);
  mail.addAvailableContentType(JexString(u"text/HTML"));
  EXPECT_TRUE(mail.isContentTypeAvailable(JexString(u"text/html")));
  EXPECT_TRUE(mail.isValidObject());
  // The sum is 69 characters: the subject, then the names and addresses of the recipients in both
  // lists. The reply-to address and the content type, set above, add nothing.
  EXPECT_EQ(mail.getCalculatedMailSize(), 5 + 9 + 10 + 9 + 9 + 9 + 9 + 9);
}

TEST(Mail, Updates) {
  JexMail stored = complete();
  stored.setUnread(true);
  stored.setSize(1234);
  stored.setConversationId(77);
  stored.addRecipient(1, JexMailAddress(0, JexString(u"a@x.org"), JexString(u"A"), 0));
  // A partial update keeps what it does not name; Cc updated by address id.
  JexMail partial;
  JexObjectList cc;
  // Id 0 matches the stored recipient, which takes the new name. Id -1 matches none, so the second
  // one is appended and the list grows to two.
  cc.add(JexMailAddress(0, JexString(u"a@x.org"), JexString(u"Ann"), 0));
  cc.add(JexMailAddress(-1, JexString(u"b@x.org"), JexString(u"B"), 0));
  partial.put(JEX_KEY_MAIL_RECIPIENT_CC, cc);
  stored.applyUpdates(partial);
  EXPECT_TRUE(stored.hasUnread());
  ASSERT_EQ(stored.getRecipientCount(1), 2u);
  EXPECT_EQ(text(stored.getRecipient(1, 0).getDisplayName()), u"Ann");
  // A complete one replaces the mail's own fields and keeps size and thread.
  stored.applyUpdates(complete(u"Re: Hello"));
  EXPECT_FALSE(stored.hasUnread());
  // The complete update names no recipients, so the stored ones go, as does the unread flag. Size
  // and conversation id survive although the update lacks them as well.
  EXPECT_FALSE(stored.hasRecipients());
  EXPECT_EQ(stored.getSize(), 1234);
  EXPECT_EQ(stored.getConversationId(), 77);
  // Body pieces: positions and sizes count bytes.
  bool infoLeft = true;
  // The stored 5 characters are 10 bytes, so the piece joins on exactly. The body then ends at
  // byte 20, the full size, and the body info is dropped as no longer needed.
  EXPECT_EQ(spliced(u"abcde", 10, u"fghij", 20, &infoLeft), u"abcdefghij");
  EXPECT_FALSE(infoLeft);
  // Here "ab" ends at byte 4 and the piece starts at byte 8, so two blanks fill the gap. The end,
  // byte 12, is short of 40, and the info stays to mark the body as partial. With a full size of
  // 12, as in the next call, it goes.
  EXPECT_EQ(spliced(u"ab", 8, u"ef", 40, &infoLeft), u"ab  ef");
  EXPECT_TRUE(infoLeft);
  EXPECT_EQ(spliced(u"ab", 8, u"ef", 12, &infoLeft), u"ab  ef");
  EXPECT_FALSE(infoLeft);
  // Byte 4 is character 2. The stored text is cut there before the piece is added, so "ef" is lost
  // too and not just the two characters that XY covers.
  EXPECT_EQ(spliced(u"abcdef", 4, u"XY", 40, &infoLeft), u"abXY");
  JexMail withBody;
  withBody.setBody(JexString(u"kept"));
  JexMail infoOnly;
  JexPartialSyncDataInfo info;
  // Info without a body must not touch the stored text, and it is not stored either, since it
  // would describe a piece that never came.
  info.setFullSize(100);
  infoOnly.setBodyInfo(info);
  withBody.applyUpdates(infoOnly);
  EXPECT_EQ(text(withBody.getBody()), u"kept");
  EXPECT_FALSE(withBody.hasBodyInfo());
  // Attachments are matched by file name and full size.
  JexMail withFile = complete();
  JexSyncAttachment first(JexString(u"a.txt"), 10, JexString(u"text/plain"));
  first.getDataInfo().setFullSize(10);
  withFile.addAttachment(first);
  JexMail attachmentUpdate;
  JexSyncAttachment newer(JexString(u"a.txt"), 10, JexString(u"text/plain"));
  // Name and full size equal those of the stored attachment, so this one takes its place: the
  // count stays 1 and the start position becomes 5.
  newer.getDataInfo().setFullSize(10);
  newer.getDataInfo().setStartPosition(5);
  attachmentUpdate.addAttachment(newer);
  withFile.applyUpdates(attachmentUpdate);
  ASSERT_EQ(withFile.getAttachmentList().getSize(), 1u);
  EXPECT_EQ(JexSyncAttachment(withFile.getAttachmentList().getAt(0)).getDataInfo().getStartPosition(), 5);
}

TEST(Mail, TextContentWireFormAndMerger) {
  JexMail unnamed;
  // With no subject the text holds just the flags in parentheses. A mail with no fields at all
  // reads "(empty data)" instead.
  unnamed.setUnread(true);
  unnamed.setOriginalMessageAction(3);
  EXPECT_EQ(text(unnamed.toShortString(8, 1)), u"(unread, forwarded)");
  EXPECT_EQ(text(JexMail().toShortString(8, 1)), u"(empty data)");
  EXPECT_EQ(text(complete(u"Hi").toShortString(8, 1)), u"Hi");
  EXPECT_EQ(text(complete().getNameForKey(JEX_KEY_MAIL_RECIPIENT_CC)), u"cc");
  JexSyncServiceMailInfo content;
  EXPECT_EQ(content.getContentId(), 256);
  JexFolder inbox;
  inbox.setFolderName(JexString(u"Inbox"));
  // The data type picks the schema to check against, so one content object validates folders as
  // well as mails.
  EXPECT_TRUE(content.isObjectValid(inbox, JEX_SYNC_DATA_TYPE_FOLDER));
  JexMail numbered = complete();
  // The mail is complete and has a subject, but an integer one, so it is the type that fails.
  numbered.put(JEX_KEY_MAIL_SUBJECT, JexInteger(1));
  EXPECT_FALSE(content.isObjectValid(numbered, JEX_SYNC_DATA_TYPE_ITEM));
  // The wire form round trips byte for byte.
  JexMail mail = complete();
  mail.addRecipient(0, JexMailAddress(0, JexString(u"a@x.org"), JexString(u"A"), 0));
  mail.setDeliveryTime(JexDateTime(1300000000000));
  JexDynamicBufferOutputStream out;
  ASSERT_EQ(mail.serializeAll(&out), JEX_S_OK);
  JexMemoryBufferInputStream in(out.getBuffer(), out.getCount());
  JexResult r = JEX_E_FAILED;
  JexMail back(JexObject::createFromStream(&in, &r));
  ASSERT_EQ(r, JEX_S_OK);
  // Writing the parsed mail again and comparing bytes covers every field and the key order,
  // without naming them one by one.
  JexDynamicBufferOutputStream again;
  back.serializeAll(&again);
  EXPECT_EQ(std::vector<uint8_t>(out.getBuffer(), out.getBuffer() + out.getCount()),
            std::vector<uint8_t>(again.getBuffer(), again.getBuffer() + again.getCount()));
  // Merging: older and newer changes of one mail.
  JexMailMerger merger;
  JexSyncItem older(5000, 9, 1, 1, JEX_SYNC_DATA_TYPE_ITEM);
  older.setUpdateType(JEX_SYNC_OP_UPDATE);
  older.setItemData(mail);
  JexSyncItem newer(5000, 9, 2, 1, JEX_SYNC_DATA_TYPE_ITEM);
  newer.setUpdateType(JEX_SYNC_OP_UPDATE);
  // This change carries nothing but the flag, so the subject in the merged item can come only from
  // the older one.
  JexMail flag;
  flag.setUnread(false);
  newer.setItemData(flag);
  JexSyncItem merged = merger.doMerge(older, newer);
  EXPECT_EQ(text(JexMail(merged.getItemData()).getSubject()), u"Hello");
  // hasUnread() asks whether the field is present, not whether it is true: the value set here was
  // false.
  EXPECT_TRUE(JexMail(merged.getItemData()).hasUnread());
  EXPECT_EQ(merged.getLocalChangeCount(), 2);
  EXPECT_FALSE(JexMail(older.getItemData()).hasUnread());  // the older is untouched
  // When the older item has no data, the result takes the newer item's data but keeps the older
  // update type, here a delete.
  JexSyncItem withoutData(5000, 9, 1, 1, JEX_SYNC_DATA_TYPE_ITEM);
  withoutData.setUpdateType(JEX_SYNC_OP_DELETE);
  JexSyncItem copy = merger.doMerge(withoutData, newer);
  EXPECT_EQ(copy.getUpdateType(), JEX_SYNC_OP_DELETE);
  EXPECT_TRUE(JexMail(copy.getItemData()).hasUnread());
}

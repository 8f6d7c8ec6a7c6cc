// Voicemail records: key names, updates (recipients by id, complete and
// partial, body pieces now that body and body information report their
// presence), the schema, attachments marked downloaded, the content and the
// merger.

#include <gtest/gtest.h>

#include <string>

#include "JexSyncItemIdentifier.h"
#include "JexVoicemail.h"

namespace {
// Makes a null string visible, so that it cannot be taken for an empty one in a comparison.
std::u16string text(const JexString& s) { return s.isNull() ? u"<null>" : std::u16string(s.c_str()); }
}  // namespace

TEST(Voicemail, UpdatesAndNames) {
  JexVoicemail stored;
  EXPECT_EQ(text(stored.getNameForKey(JEX_KEY_VOICEMAIL_TO)), u"to");
  EXPECT_EQ(text(stored.getNameForKey(0x10640A)), u"<null>");
  stored.setSeen(true);
  stored.setOriginalMessageId(12);
  stored.setOriginalMessageAction(2);
  stored.addRecipient(JexMailAddress(0, JexString(u"a@x.org"), JexString(u"A"), 0));
  stored.setBody(JexString(u"abcde"));
  EXPECT_TRUE(stored.hasBody());
  JexVoicemail partial;
  JexObjectList to;
  // Has the id 0 of the stored recipient, so it replaces that entry and the name A becomes Ann.
  // The next one, with id -1, matches nothing and is added, which makes two.
  to.add(JexMailAddress(0, JexString(u"a@x.org"), JexString(u"Ann"), 0));
  to.add(JexMailAddress(-1, JexString(u"b@x.org"), JexString(u"B"), 0));
  partial.put(JEX_KEY_VOICEMAIL_TO, to);
  partial.setBody(JexString(u"fghij"));
  JexPartialSyncDataInfo info;
  // Positions count bytes, two per character: the stored "abcde" fills 0 to 10 and this piece goes
  // on from there. Its five characters bring the body to the full size of 20, so the body is whole
  // and the body information is dropped.
  info.setStartPosition(10);
  info.setFullSize(20);
  partial.setBodyInfo(info);
  stored.applyUpdates(partial);
  ASSERT_EQ(stored.getRecipientCount(), 2u);
  EXPECT_EQ(text(stored.getRecipient(0).getDisplayName()), u"Ann");
  EXPECT_TRUE(stored.getSeen());
  EXPECT_EQ(text(stored.getBody()), u"abcdefghij");
  EXPECT_FALSE(stored.hasBodyInfo());
  JexVoicemail complete;
  // A complete object replaces: fields it lacks, such as the seen mark and the recipients,
  // disappear. The original message's id and action are the exception and survive.
  complete.setCompleteObject();
  complete.setBody(JexString(u"new"));
  stored.applyUpdates(complete);
  EXPECT_FALSE(stored.hasSeen());
  EXPECT_FALSE(stored.hasRecipients());
  EXPECT_EQ(stored.getOriginalMessageId(), 12);
  EXPECT_EQ(stored.getOriginalMessageAction(), 2);
  EXPECT_EQ(text(stored.getBody()), u"new");
}

TEST(Voicemail, SchemaAttachmentsContentAndMerger) {
  JexVoicemail message;
  EXPECT_TRUE(message.isValidObject());
  // The key is known but the value has the wrong type, a string; that alone makes the record
  // invalid.
  message.put(JEX_KEY_SYNC_ATTACHMENT_DATA_INFO, JexString(u"info"));
  EXPECT_FALSE(message.isValidObject());
  JexVoicemail withFile;
  withFile.addAttachment(JexString(u"greeting.amr"), 300, JexString(u"audio/amr"));
  EXPECT_EQ(withFile.setAttachmentDownloaded(JexString(u"other.amr"), 300, true), JEX_E_NOT_FOUND);
  ASSERT_EQ(withFile.setAttachmentDownloaded(JexString(u"greeting.amr"), 300, true), JEX_S_OK);
  // Read again from the list, which shows that the mark was stored there and not just on a
  // temporary copy.
  EXPECT_TRUE(JexSyncAttachment(withFile.getAttachmentList().getAt(0)).isDownloaded());
  JexSyncServiceVoicemailInfo content;
  EXPECT_EQ(content.getContentId(), 281);
  // The message still holds the wrong value from above.
  EXPECT_FALSE(content.isObjectValid(message, JEX_SYNC_DATA_TYPE_ITEM));
  JexVoicemailMerger merger;
  JexVoicemail unseen;
  unseen.setSeen(false);
  JexSyncItem earlier(7, 70, 1, 1, JEX_SYNC_DATA_TYPE_ITEM);
  earlier.setUpdateType(JEX_SYNC_OP_UPDATE);
  earlier.setItemData(unseen);
  JexVoicemail seen;
  seen.setSeen(true);
  JexSyncItem later(7, 70, 2, 3, JEX_SYNC_DATA_TYPE_ITEM);
  later.setUpdateType(JEX_SYNC_OP_ADD);
  later.setItemData(seen);
  // The data and change count come from the later item, but the earlier update type is kept: an
  // update followed by an add remains an update.
  JexSyncItem merged = merger.doMerge(earlier, later);
  EXPECT_TRUE(JexVoicemail(merged.getItemData()).getSeen());
  EXPECT_EQ(merged.getUpdateType(), JEX_SYNC_OP_UPDATE);
  EXPECT_EQ(merged.getRemoteChangeCount(), 3);
  // The earlier item must keep its own data; merging in place would have turned this to true.
  EXPECT_FALSE(JexVoicemail(earlier.getItemData()).getSeen());
}

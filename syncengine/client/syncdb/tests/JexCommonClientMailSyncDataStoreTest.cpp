// The mail data store: the relay's answers to mail sent from the Outbox
// (queued, consumed, other successes, lasting and passing failures), the
// uploads before an item is sent, final deletions and a purged folder.

#include "JexCommonClientMailSyncDataStore.h"
#include "JexMemoryStreams.h"
#include "JexSyncDbTestSupport.h"

using namespace syncdbtest;

namespace {
// Milliseconds in a day; here it only serves as a valid delivery time.
constexpr int64_t kDay = 86400000;

// Stands in for the uploader that the data store calls while it reads an item. It records what it
// was given and answers with a result the test can change.
class RecordingUploader : public JexMailUploader {
 public:
  JexResult uploadAttachment(JexSyncItemIdentifier*, const JexSyncAttachment& attachment, JexObject) override {
    // Recorded before the result is returned, so an upload that is made to fail still leaves its
    // trace.
    attachments.push_back(Narrow(attachment.getFileName()));
    return result;
  }
  JexResult uploadBody(JexSyncItemIdentifier*, const JexString& mimeType) override {
    bodies.push_back(Narrow(mimeType));
    return result;
  }
  std::vector<std::string> attachments, bodies;
  // Answer to both kinds of upload. Set it to an error to make the next read of an item fail.
  JexResult result = JEX_S_OK;
};

class JexCommonClientMailSyncDataStoreTest : public MailDbTest {
 protected:
  // Plays the relay's answer for one item. Nonzero means that the answer settles the matter; zero
  // means that the item is still waiting and stays where it is.
  int Answer(long folder, int64_t id, JexResult result) {
    JexCommonClientSyncFolderIdentifier f(folder);
    JexCommonClientSyncItemIdentifier item(id);
    JexSyncItem syncItem;
    return dataStore->itemDataDeliveryNotification(&f, &item, syncItem, result);
  }
  // The folder of each stored mail in the order the rows were added, read from the file and not
  // through the database object. An empty table gives group_concat nothing to join, so the result
  // is a bare line end.
  std::string Folders() {
    return Sqlite("maildb", "SELECT group_concat(f) FROM (SELECT key_1079496 AS f FROM maildb_table0 ORDER BY x)");
  }
};
}  // namespace

// Walks one mail from waiting to consumed, then repeats the sending with the sent-items folder not
// synchronised. In the folder numbers checked here 2 is the Outbox and 5 the sent items.
TEST_F(JexCommonClientMailSyncDataStoreTest, AnswersToSentMail) {
  dataStore->setFolderSynchronized(JEX_MAIL_FOLDER_SENT, true);
  const int64_t id = Add(JEX_MAIL_FOLDER_OUTBOX, Mail(u"out", u"me@example.org", kDay));
  // Adding the mail was itself reported to the handler. Clearing makes the later check for silence
  // speak only of the relay's answers.
  handler.changes.clear();
  EXPECT_FALSE(Answer(JEX_MAIL_FOLDER_OUTBOX, id, JEX_S_QUEUED));
  EXPECT_EQ(Folders(), "2\n");
  EXPECT_FALSE(Answer(JEX_MAIL_FOLDER_OUTBOX, id, 0xC0050007u));
  EXPECT_EQ(Folders(), "2\n");
  // Consumed with a synchronised sent-items folder: gone at once, not
  // soft-deleted, not echoed.
  dataStore->setFolderSynchronized(JEX_MAIL_FOLDER_OUTBOX, true);
  // The Outbox has to be synchronised for this check to mean anything, because a folder that is
  // not synchronised takes no soft deletes in any case.
  EXPECT_TRUE(Answer(JEX_MAIL_FOLDER_OUTBOX, id, JEX_S_CONSUMED));
  EXPECT_EQ(Folders(), "\n");
  EXPECT_TRUE(handler.changes.empty());
  EXPECT_TRUE(db->tasks.empty());
  // Soft deletion and the reporting of changes are held back only while the answer is handled.
  // Both must be on again afterwards, or later deletions by the user would be final and go
  // unreported.
  EXPECT_TRUE(db->isSoftDeleteEnabled());
  EXPECT_TRUE(dataStore->isReflectingChanges());

  // Without a synchronised sent-items folder the message moves there.
  dataStore->setFolderSynchronized(JEX_MAIL_FOLDER_SENT, false);
  struct Case {
    JexResult result;
    // The copy flag decides between the two outcomes: with it the mail moves to folder 5, without
    // it the mail is removed. A plain JEX_S_OK is treated like JEX_S_CONSUMED.
    bool copyToSent;
    const char* folders;
  } cases[] = {{JEX_S_CONSUMED, true, "5\n"}, {JEX_S_OK, true, "5\n"}, {JEX_S_CONSUMED, false, "\n"}};
  for (const Case& c : cases) {
    JexMail mail = Mail(u"again", u"me@example.org", kDay);
    JexSyncItemLocalData local;
    local.setCopyToSentFlag(c.copyToSent);
    mail.setLocalData(local);
    const int64_t sent = Add(JEX_MAIL_FOLDER_OUTBOX, mail);
    EXPECT_TRUE(Answer(JEX_MAIL_FOLDER_OUTBOX, sent, c.result));
    EXPECT_EQ(Folders(), c.folders) << c.result;
    // Empties the table directly so that the next case again sees only its own mail.
    Sqlite("maildb", "DELETE FROM maildb_table0");
  }
}

// After a lasting failure the user keeps the mail and learns of the problem: the original moves
// from the Outbox to Drafts and a new unread mail appears in the Inbox.
TEST_F(JexCommonClientMailSyncDataStoreTest, ALastingFailurePostsANoticeAndReturnsToDrafts) {
  JexMail mail = Mail(u"Plans", u"me@example.org", kDay);
  mail.setBody(JexString(u"the text"));
  const int64_t id = Add(JEX_MAIL_FOLDER_OUTBOX, mail);
  EXPECT_TRUE(Answer(JEX_MAIL_FOLDER_OUTBOX, id, JEX_E_FAILED));
  // The first row is the original, now in Drafts (4); the second is the notice in the Inbox (1),
  // which was added later and so has the higher row number.
  EXPECT_EQ(Sqlite("maildb", "SELECT key_1079496, key_1054724 FROM maildb_table0 ORDER BY x"), "4|1\n1|1\n");
  JexCommonClientSyncFolderIdentifier inbox(JEX_MAIL_FOLDER_INBOX);
  JexSyncItemIdentifierList notices = db->getItemList(&inbox);
  ASSERT_EQ(notices.getCount(), 1);
  JexSyncItemData data;
  // A null field template asks for the whole message, which is needed to see the body too.
  ASSERT_EQ(db->getItem(&inbox, notices.getAt(0), data, JexSyncItemData(JexObject())), JEX_S_OK);
  JexMail notice(data);
  EXPECT_EQ(notice.getImportance(), 7);
  EXPECT_TRUE(notice.getUnread());
  // The notice is addressed to the sender of the failed mail, that is to the user of this account.
  EXPECT_EQ(Narrow(notice.getRecipient(0, 0).getAddress()), "me@example.org");
  EXPECT_NE(Narrow(notice.getSubject()).find("Plans"), std::string::npos);
  // The original text follows the separator in the notice, so nothing the user wrote is lost even
  // if the draft is deleted.
  EXPECT_NE(Narrow(notice.getBody()).find("--------------------\n\nthe text"), std::string::npos);
  // An answer for mail outside the Outbox changes nothing.
  EXPECT_TRUE(Answer(JEX_MAIL_FOLDER_INBOX, 0x100002, JEX_E_FAILED));
  EXPECT_FALSE(Answer(JEX_MAIL_FOLDER_INBOX, 0x100002, JEX_E_TEMPORARY_FAILURE));
  EXPECT_EQ(db->getItemList(&inbox).getCount(), 1);
}

// Covers the border of the body upload and the part the folder plays. A body of 10000 characters
// stays in the item, one of 10001 is uploaded; attachments are uploaded from the Outbox but not
// from Drafts.
TEST_F(JexCommonClientMailSyncDataStoreTest, ItemsReadToBeSentUploadLongBodiesAndOutboxAttachments) {
  RecordingUploader uploader;
  // The data store calls the uploader through this pointer, so the object has to live as long as
  // items are being read.
  dataStore->setUploader(&uploader);
  struct Case {
    long folder;
    uint32_t bodyLength;
    bool attachment;
    size_t bodies, attachments;
    // Full size in bytes reported in place of an uploaded body, two per character: 10001
    // characters give 20002. The value -1 marks the cases where the body stays in the item.
    int32_t bodyInfo;
  } cases[] = {
      {JEX_MAIL_FOLDER_OUTBOX, 10001, false, 1, 0, 20002},
      {JEX_MAIL_FOLDER_OUTBOX, 10000, true, 0, 1, -1},
      {JEX_MAIL_FOLDER_DRAFTS, 10, true, 0, 0, -1},
  };
  for (const Case& c : cases) {
    // One uploader serves all cases, so its records must be emptied for the counts to belong to a
    // single case.
    uploader.bodies.clear();
    uploader.attachments.clear();
    JexMail mail = Mail(u"big", u"me@example.org", kDay);
    mail.setBody(JexString(std::u16string(c.bodyLength, u'x').c_str()));
    if (c.attachment) mail.addAttachment(JexSyncAttachment(JexString(u"a.pdf"), 10, JexString(u"application/pdf")));
    JexCommonClientSyncFolderIdentifier folder(c.folder);
    JexCommonClientSyncItemIdentifier item(Add(c.folder, mail));
    JexSyncItemData data;
    ASSERT_EQ(dataStore->getItem(&folder, &item, data, JexSyncItemData(JexObject())), JEX_S_OK);
    JexMail sent(data);
    EXPECT_EQ(uploader.bodies.size(), c.bodies);
    EXPECT_EQ(uploader.attachments.size(), c.attachments);
    if (c.bodyInfo > 0) {
      // An uploaded body is taken out of the item that is sent; only its size remains. Otherwise
      // the text would travel twice.
      EXPECT_EQ(sent.getBody().getLength(), 0u);
      EXPECT_EQ(sent.getBodyInfo().getFullSize(), c.bodyInfo);
    } else {
      EXPECT_EQ(sent.getBody().getLength(), c.bodyLength);
    }
  }
  // A failed upload fails the read, so the item is not sent.
  uploader.result = JEX_E_NO_CONNECTION;
  JexMail mail = Mail(u"big", u"me@example.org", kDay);
  // One character over the limit again, so that the uploader is really called and its error can
  // come through.
  mail.setBody(JexString(std::u16string(10001, u'y').c_str()));
  JexCommonClientSyncFolderIdentifier outbox(JEX_MAIL_FOLDER_OUTBOX);
  JexCommonClientSyncItemIdentifier item(Add(JEX_MAIL_FOLDER_OUTBOX, mail));
  JexSyncItemData data;
  EXPECT_EQ(dataStore->getItem(&outbox, &item, data, JexSyncItemData(JexObject())), JEX_E_NO_CONNECTION);
}

// Deletions that arrive through the data store must not pass through the deleted items, unlike
// those made on the database directly.
TEST_F(JexCommonClientMailSyncDataStoreTest, DeletionsThroughTheStoreAreFinalAndPurgesEmptyTheFolder) {
  // With the Inbox synchronised, a deletion on the database itself would be a soft one. The empty
  // table and task list therefore show that the data store goes another way.
  dataStore->setFolderSynchronized(JEX_MAIL_FOLDER_INBOX, true);
  JexCommonClientSyncFolderIdentifier inbox(JEX_MAIL_FOLDER_INBOX), deleted(JEX_MAIL_FOLDER_DELETED);
  JexCommonClientSyncItemIdentifier item(Add(JEX_MAIL_FOLDER_INBOX, Mail(u"x", u"a@b.c", kDay)));
  ASSERT_EQ(dataStore->deleteItem(&inbox, &item), JEX_S_OK);
  EXPECT_EQ(Folders(), "\n");
  EXPECT_TRUE(db->tasks.empty());
  EXPECT_TRUE(db->isSoftDeleteEnabled());

  for (int i = 0; i < 3; ++i) Add(JEX_MAIL_FOLDER_DELETED, Mail(u"trash", u"a@b.c", kDay));
  Add(JEX_MAIL_FOLDER_INBOX, Mail(u"kept", u"a@b.c", kDay));
  // Only a successful purge may empty the folder. After the failed one all three deleted mails and
  // the Inbox mail are still there.
  dataStore->remotePurgeFolderContentsCompleted(&deleted, JEX_E_FAILED);
  EXPECT_EQ(Folders(), "3,3,3,1\n");
  dataStore->remotePurgeFolderContentsCompleted(&deleted, JEX_S_OK);
  EXPECT_EQ(Folders(), "1\n");
  EXPECT_EQ(dataStore->getMinTimeBetweenMultipleUpdatesMs(), 100);

  // Bodies from the row.
  JexMail withBody = Mail(u"b", u"a@b.c", kDay);
  withBody.setBody(JexString(u"hey"));
  JexCommonClientSyncItemIdentifier bodied(Add(JEX_MAIL_FOLDER_INBOX, withBody));
  int32_t encoding = 0;
  long size = 0;
  ASSERT_EQ(dataStore->getBodyInfo(&inbox, &bodied, encoding, size), JEX_S_OK);
  // Sizes count bytes and not characters: "hey" has three characters at two bytes each.
  EXPECT_EQ(size, 6);
  JexBlob blob;
  long total = 0;
  // Starts at byte 2 of 6 and asks for more than is left, so the remaining 4 bytes come back with
  // JEX_S_OK.
  ASSERT_EQ(dataStore->getBodyData(&inbox, &bodied, JexString(u""), 2, 100, blob, total), JEX_S_OK);
  EXPECT_EQ(blob.getSize(), 4u);
  const char replacement[] = "new body";
  JexMemoryBufferInputStream stream(reinterpret_cast<const uint8_t*>(replacement), 8);
  ASSERT_EQ(dataStore->setBody(&inbox, &bodied, &stream, 1, 8, JexObject()), JEX_S_OK);
  ASSERT_EQ(dataStore->getBodyInfo(&inbox, &bodied, encoding, size), JEX_S_OK);
  // The eight one-byte characters of the stream are stored with two bytes each, hence 16.
  EXPECT_EQ(size, 16);
  // An id that was not handed out in this test.
  JexCommonClientSyncItemIdentifier missing(0x1FFFFF);
  EXPECT_EQ(dataStore->getBodyInfo(&inbox, &missing, encoding, size), JEX_E_NOT_FOUND);
}

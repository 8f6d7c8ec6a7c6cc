// The mail database over the engine's mail store on real files, checked
// with the sqlite3 tool: columns, rows of two accounts, messages added,
// read, moved, soft and hard deleted and pruned, folders, bodies and
// attachment files, keywords and conversations, and what the handlers hear.

#include <memory>

#include "JexMemoryStreams.h"
#include "JexSyncDbTestSupport.h"

using namespace syncdbtest;

namespace {
// Milliseconds in a day, used for delivery times and for the ages in the pruning test.
constexpr int64_t kDay = 86400000;

// Builds an address whose parts may be missing. A null argument leaves the key out, which is not
// the same as storing an empty text.
JexMailAddress Address(const char16_t* address, const char16_t* name) {
  JexMailAddress a;
  if (address) a.put(JEX_KEY_MAIL_ADDRESS, JexString(address));
  if (name) a.put(JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME, JexString(name));
  return a;
}

class JexCommonClientMailSyncDatabaseTest : public MailDbTest {
 protected:
  // Reads a message that must exist. The template names the wanted fields, and the default null
  // object asks for the whole message, still without the local keys. The check does not abort,
  // because a fatal assertion of the test framework cannot be used in a function that returns a
  // value.
  JexMail Read(long folder, int64_t id, const JexSyncItemData& fields = JexSyncItemData(JexObject())) {
    JexCommonClientSyncFolderIdentifier f(folder);
    JexCommonClientSyncItemIdentifier item(id);
    JexSyncItemData data;
    EXPECT_EQ(db->getItem(&f, &item, data, fields), JEX_S_OK);
    return JexMail(data);
  }
};
}  // namespace

// Pins the schema that opening the database creates. The column names come from the key paths,
// with the keys of a nested path joined by an underscore, so changing a key changes the file
// layout.
TEST_F(JexCommonClientMailSyncDatabaseTest, InitializeDeclaresTheIndexedColumnsAndCachedFields) {
  EXPECT_EQ(Sqlite("maildb", "SELECT name FROM pragma_table_info('maildb_table0') WHERE name LIKE 'key%' ORDER BY name"),
            "key_1054721\nkey_1054723\nkey_1054724\nkey_1054725_1054740\nkey_1054725_1054741\nkey_1054761\n"
            "key_1054770\nkey_1079496\nkey_1079497\nkey_1079499\nkey_1079500\n");
  EXPECT_EQ(Sqlite("folderdb", "SELECT jex_key_path, jex_type FROM folderdb_info0 ORDER BY jex_key_path"),
            "_1079496|3\n_1079497|3\n");
  EXPECT_TRUE(store->getMessageDb()->getFieldCache().isCachedField(JEX_KEY_MAIL_CONVERSATION_ID));
  EXPECT_TRUE(store->getMessageDb()->getFieldCache().isCachedField(JEX_KEY_MAIL_LOCAL_ACCOUNT_ID));
  // A second database over the same stores adds nothing twice.
  [[maybe_unused]] auto other = OtherAccountDb(2);
  // Equal to the number of columns listed above. A database for another account works on the same
  // table and must find the columns there instead of declaring them again.
  EXPECT_EQ(store->getMessageDb()->getIndexCount(), 11);

  // Without a mail store there is nothing to work on.
  TestMailDatabase orphan(context.get(), service.get(), nullptr);
  // The missing store is reported by initialize() and not by the constructor, so callers have to
  // check its result.
  EXPECT_EQ(orphan.initialize(JexString(u"")), JEX_E_INVALID_STATE);
}

// Follows one added mail into each place that has to know it: the row with its local keys, the
// conversation table, the keyword file and the handlers.
TEST_F(JexCommonClientMailSyncDatabaseTest, AddStoresTheLocalKeysAndTellsTheHandlers) {
  JexMail mail = Mail(u"Re: Meeting at 10:30", u"ann@example.org", 5 * kDay, true, u"Ann");
  mail.addRecipient(0, Address(u"bob@example.org", u"Bob"));
  // This recipient has no name and stands between two that do, so the stored text must keep its
  // entries apart even when one part is missing.
  mail.addRecipient(0, Address(u"cy@example.org", nullptr));
  mail.addRecipient(0, Address(u"dee@example.org", u"Dee"));
  mail.setInternetMessageId(JexString(u"<m1@example.org>"));
  const int64_t id = Add(JEX_MAIL_FOLDER_INBOX, mail);
  // Item ids start above the row numbers: row 1 has id 0x100001, which is 1048577 in the SQL
  // below.
  EXPECT_EQ(id, 0x100001);

  // Row, folder and account are all 1 here. The last column stays empty because the mail has no
  // recipients of that kind.
  EXPECT_EQ(Sqlite("maildb", "SELECT x, key_1079496, key_1079497, key_1054761 > 0, key_1079500 FROM maildb_table0"),
            "1|1|1|1|\n");
  // All three recipients share a single text column. It is compared through hex() so that
  // separators count exactly and do not get mixed up with the line ends of the tool's output.
  EXPECT_EQ(Sqlite("maildb", "SELECT hex(key_1079499) FROM maildb_table0"),
            "626F62406578616D706C652E6F72670A426F620A6379406578616D706C652E6F72670A0A646565406578616D706C652E6F7267"
            "0A446565\n");
  // The conversation of the message and its membership.
  EXPECT_EQ(Sqlite("maildb", "SELECT count(*) FROM maildb_table0 WHERE key_1054770 IS NOT NULL"), "1\n");
  EXPECT_EQ(Sqlite("maildb", "SELECT msg_id, acct_id, fld_id FROM conversation_message"),
            "1048577|1|1\n");
  // Punctuation separates words, so "10:30" becomes two keywords. Ordering by rowid gives the
  // order in which they were entered; the subject comes first, and the limit cuts off the words
  // that the addresses add after it.
  EXPECT_EQ(Sqlite("keyworddb", "SELECT k.keyword FROM keywords k JOIN messages m ON m.keyword_id = k.keyword_id "
                                "WHERE m.message_id = 1048577 ORDER BY m.rowid LIMIT 5"),
            "Re\nMeeting\nat\n10\n30\n");

  ASSERT_EQ(handler.changes.size(), 1u);
  EXPECT_EQ(handler.changes[0].kind, "item");
  EXPECT_EQ(handler.changes[0].folder, JEX_MAIL_FOLDER_INBOX);
  // What the handlers hear of an add: no recipient texts.
  JexMail told(handler.lastData);
  EXPECT_TRUE(told.isNull() || !told.containsKey(JEX_KEY_MAIL_LOCAL_TO_TEXT));

  // A message that brings its conversation keeps it.
  JexMail threaded = Mail(u"later", u"ann@example.org", 6 * kDay);
  // Set before adding, so the store must not replace it with a conversation it works out itself.
  threaded.setConversationId(777);
  const int64_t second = Add(JEX_MAIL_FOLDER_INBOX, threaded);
  EXPECT_EQ(Read(JEX_MAIL_FOLDER_INBOX, second).getConversationId(), 777);
}

// A received package's mails go into one transaction per store: the
// sqlite3 tool sees none of them, their conversations or their keywords
// until the batch is kept, and nothing of them when it is dropped.
TEST_F(JexCommonClientMailSyncDatabaseTest, ABatchOfMailsLandsWholeWhenKeptAndNotAtAllWhenDropped) {
  const char* counts = "SELECT (SELECT count(*) FROM maildb_table0) || ',' || (SELECT count(*) FROM conversation_message)";
  // The dropped batch has to run first: it leaves the tables empty, and the second round counts
  // from zero. In the other order the twenty kept mails would still be there when 0 is expected.
  for (bool keep : {false, true}) {
    ASSERT_EQ(db->beginBatch(), JEX_S_OK);
    for (int i = 0; i < 20; ++i) {
      // Times and message ids differ from mail to mail, so the twenty count as separate messages.
      JexMail mail = Mail(u"batch mail", u"ann@example.org", (10 + i) * kDay);
      JexString messageId;
      messageId.format(u"<b%d@example.org>", i);
      mail.setInternetMessageId(messageId);
      Add(JEX_MAIL_FOLDER_INBOX, mail);
    }
    // The tool opens the files on its own connection and therefore sees only what has been
    // committed.
    EXPECT_EQ(Sqlite("maildb", counts), "0,0\n");
    EXPECT_EQ(Sqlite("keyworddb", "SELECT count(*) FROM messages"), "0\n");
    // One call ends the transactions of the mail file and the keyword file together. If one were
    // kept and the other dropped, searches and listings would disagree.
    ASSERT_EQ(db->endBatch(keep), JEX_S_OK);
    EXPECT_EQ(Sqlite("maildb", counts), keep ? "20,20\n" : "0,0\n");
    // Every mail has the word "batch" once in its subject, so there is one keyword entry per mail.
    EXPECT_EQ(Sqlite("keyworddb", "SELECT count(*) FROM messages WHERE keyword_id IN "
                                  "(SELECT keyword_id FROM keywords WHERE keyword = 'batch')"),
              keep ? "20\n" : "0\n");
  }
}

// Checks two borders of a read: keys that serve only the local file stay inside it, and an item is
// visible only through its own account and its own folder.
TEST_F(JexCommonClientMailSyncDatabaseTest, ReadsLeaveOutLocalKeysAndOtherAccounts) {
  const int64_t id = Add(JEX_MAIL_FOLDER_INBOX, Mail(u"hello", u"a@b.c", kDay));
  JexMail fields;
  // The empty text is only a placeholder. The key's presence in the template is what asks for the
  // subject.
  fields.setSubject(JexString(u""));
  JexMail subjectOnly = Read(JEX_MAIL_FOLDER_INBOX, id, fields);
  EXPECT_EQ(Narrow(subjectOnly.getSubject()), "hello");
  for (int32_t key : {JEX_KEY_MAIL_LOCAL_PARENT_FOLDER_ID, JEX_KEY_MAIL_LOCAL_ACCOUNT_ID, JEX_KEY_MAIL_LOCAL_PREV_FOLDER_ID,
                      JEX_KEY_MAIL_LOCAL_TO_TEXT, JEX_KEY_MAIL_LOCAL_CC_TEXT})
    EXPECT_FALSE(subjectOnly.containsKey(key)) << key;
  EXPECT_FALSE(subjectOnly.containsKey(JEX_KEY_MAIL_DELIVERY_TIME));

  auto other = OtherAccountDb(2);
  JexCommonClientSyncFolderIdentifier inbox(JEX_MAIL_FOLDER_INBOX), drafts(JEX_MAIL_FOLDER_DRAFTS);
  JexCommonClientSyncItemIdentifier item(id);
  JexSyncItemData data;
  EXPECT_FALSE(other->hasItem(&inbox, &item));
  // The row exists in the shared table, but another account gets the same answer as for an id that
  // does not exist.
  EXPECT_EQ(other->getItem(&inbox, &item, data, JexSyncItemData(JexObject())), JEX_E_NOT_FOUND);
  // The folder is part of the lookup, so a right id with the wrong folder does not find the
  // message.
  EXPECT_FALSE(db->hasItem(&drafts, &item));
  EXPECT_TRUE(db->hasItem(&inbox, &item));
}

// One update changes the subject and moves the mail from the Inbox to folder 7; then a write that
// the file refuses must leave no sign of success.
TEST_F(JexCommonClientMailSyncDatabaseTest, UpdateMovesMergesAndReportsAFailedWrite) {
  const int64_t id = Add(JEX_MAIL_FOLDER_INBOX, Mail(u"old subject", u"a@b.c", kDay));
  handler.changes.clear();
  JexCommonClientSyncFolderIdentifier inbox(JEX_MAIL_FOLDER_INBOX), saved(7);
  JexCommonClientSyncItemIdentifier item(id);
  JexMail change;
  change.setSubject(JexString(u"fresh words"));
  Held<JexSyncItemChangeKey> key;
  // The first folder is where the item is now, the one after the change is where it goes. A null
  // there leaves the item in its folder.
  ASSERT_EQ(db->updateItem(&inbox, &item, change, &saved, nullptr, key.out()), JEX_S_OK);
  ASSERT_NE(key.p, nullptr);
  // Folder and subject are new while the delivery time is the old one: the change is merged into
  // the row and does not replace it.
  EXPECT_EQ(Sqlite("maildb", "SELECT key_1079496, key_1054721, key_1054723 FROM maildb_table0"),
            "7|fresh words|" + std::to_string(kDay) + "\n");
  EXPECT_EQ(Read(7, id).getLong(JEX_KEY_MAIL_LOCAL_PREV_FOLDER_ID, 0), 0);  // not asked for
  JexMail prev;
  // Local keys are returned when the template names them. A null value is enough to name one.
  prev.put(JEX_KEY_MAIL_LOCAL_PREV_FOLDER_ID, JexObject());
  EXPECT_EQ(Read(7, id, prev).getLong(JEX_KEY_MAIL_LOCAL_PREV_FOLDER_ID, 0), JEX_MAIL_FOLDER_INBOX);
  // The conversation table holds a folder of its own for each message, so a move has to be carried
  // over to it.
  EXPECT_EQ(Sqlite("maildb", "SELECT fld_id FROM conversation_message"), "7\n");
  // The keywords follow the subject.
  EXPECT_EQ(Sqlite("keyworddb", "SELECT group_concat(k.keyword) FROM keywords k JOIN messages m ON m.keyword_id = k.keyword_id"),
            "fresh,words,a,b,c\n");
  ASSERT_EQ(handler.changes.size(), 1u);
  EXPECT_EQ(handler.changes[0].kind, "item");
  // The handlers are told the folder the item is in after the move.
  EXPECT_EQ(handler.changes[0].folder, 7);
  // After the move the item can no longer be reached through the Inbox, even though its id is
  // unchanged.
  EXPECT_EQ(db->updateItem(&inbox, &item, change, nullptr, nullptr, nullptr), JEX_E_NOT_FOUND);

  // A write the file refuses is an error with no change key and no word to
  // the handlers.
  ASSERT_EQ(Sqlite("maildb", "CREATE TRIGGER no_update BEFORE UPDATE ON maildb_table0 "
                             "BEGIN SELECT RAISE(ABORT, 'full'); END"),
            "");
  handler.changes.clear();
  Held<JexSyncItemChangeKey> none;
  // The folder has to be the current one. With the Inbox the call would end in JEX_E_NOT_FOUND and
  // would not reach the refused write.
  EXPECT_EQ(db->updateItem(&saved, &item, change, nullptr, nullptr, none.out()), JEX_E_FAILED);
  EXPECT_EQ(none.p, nullptr);
  EXPECT_TRUE(handler.changes.empty());
}

// Deletion has two stages: the mail first moves to the deleted items and a delayed task is set,
// and the task's run then removes it for good. The last part covers the cases that skip the first
// stage.
TEST_F(JexCommonClientMailSyncDatabaseTest, SoftDeleteMovesToDeletedItemsThenDeletesFromTheFolder) {
  // Needed for the soft delete; without it the Inbox mail would be removed at once.
  dataStore->setFolderSynchronized(JEX_MAIL_FOLDER_INBOX, true);
  const int64_t id = Add(JEX_MAIL_FOLDER_INBOX, Mail(u"bye", u"a@b.c", kDay));
  handler.changes.clear();
  JexCommonClientSyncFolderIdentifier inbox(JEX_MAIL_FOLDER_INBOX);
  JexCommonClientSyncItemIdentifier item(id);
  ASSERT_EQ(db->deleteItem(&inbox, &item), JEX_S_OK);
  EXPECT_EQ(Sqlite("maildb", "SELECT key_1079496 FROM maildb_table0"), "3\n");
  // The move is not sent to the relay.
  EXPECT_TRUE(handler.changes.empty());
  ASSERT_EQ(db->tasks.size(), 1u);
  EXPECT_EQ(db->tasks[0].type, JEX_TASK_TYPE_MESSAGE_SOFT_DELETE);
  // In milliseconds, so the final deletion follows five minutes after the move.
  EXPECT_EQ(db->tasks[0].delayMs, 300000u);
  JexIntArrayMap taskData(db->tasks[0].data);
  EXPECT_EQ(taskData.getInt(0, 0), 1);
  // The id travels in the task as sixteen hexadecimal digits with leading zeros.
  EXPECT_EQ(Narrow(taskData.getString(1)), "0000000000100001");

  // The task's run deletes it from the Inbox, told as such.
  db->processDeletedMessage(&item);
  EXPECT_EQ(Sqlite("maildb", "SELECT count(*) FROM maildb_table0"), "0\n");
  ASSERT_EQ(handler.changes.size(), 1u);
  EXPECT_EQ(handler.changes[0].kind, "deleted");
  // The row lay in the deleted items by then, but the deletion is reported for the Inbox. The
  // handlers were not told of the move and still know the item there.
  EXPECT_EQ(handler.changes[0].folder, JEX_MAIL_FOLDER_INBOX);
  EXPECT_TRUE(db->isSoftDeleteEnabled());
  // Keywords and conversation entries go with the final deletion, so no search can lead to a row
  // that no longer exists.
  EXPECT_EQ(Sqlite("keyworddb", "SELECT count(*) FROM messages"), "0\n");
  EXPECT_EQ(Sqlite("maildb", "SELECT count(*) FROM conversation_message"), "0\n");

  // In deleted items, or in a folder that is not synchronised, deletion is
  // at once; a synchronised deleted-items folder takes no soft deletes.
  JexCommonClientSyncFolderIdentifier deleted(JEX_MAIL_FOLDER_DELETED), drafts(JEX_MAIL_FOLDER_DRAFTS);
  for (long folder : {JEX_MAIL_FOLDER_DELETED, JEX_MAIL_FOLDER_DRAFTS}) {
    JexCommonClientSyncFolderIdentifier f(folder);
    JexCommonClientSyncItemIdentifier again(Add(folder, Mail(u"x", u"a@b.c", kDay)));
    ASSERT_EQ(db->deleteItem(&f, &again), JEX_S_OK);
  }
  // Set only now, because the first part of the test depends on a deleted-items folder that is not
  // synchronised.
  dataStore->setFolderSynchronized(JEX_MAIL_FOLDER_DELETED, true);
  JexCommonClientSyncItemIdentifier third(Add(JEX_MAIL_FOLDER_INBOX, Mail(u"x", u"a@b.c", kDay)));
  ASSERT_EQ(db->deleteItem(&inbox, &third), JEX_S_OK);
  EXPECT_EQ(Sqlite("maildb", "SELECT count(*) FROM maildb_table0"), "0\n");
  // Still the one task from the first part: none of the three later deletions set another.
  EXPECT_EQ(db->tasks.size(), 1u);
  EXPECT_EQ(db->deleteItem(&inbox, &third), JEX_E_NOT_FOUND);
}

// Sets up one mail that is due and three that differ from it in a single respect: one is too
// young, one is a draft and one belongs to another account. Only the first may be removed.
TEST_F(JexCommonClientMailSyncDatabaseTest, PruningOldMailNeedsAPositiveAgeLimit) {
  clock->SetTicks(1000000);
  // Read after the clock has been set, and the ages of all four mails are counted back from it.
  const int64_t now = JexDateTime::now(false).getValue();
  const int64_t old = Add(JEX_MAIL_FOLDER_INBOX, Mail(u"old", u"a@b.c", now - 40 * kDay));
  Add(JEX_MAIL_FOLDER_INBOX, Mail(u"new", u"a@b.c", now - kDay));
  Add(JEX_MAIL_FOLDER_DRAFTS, Mail(u"old draft", u"a@b.c", now - 40 * kDay));
  auto other = OtherAccountDb(2);
  Add(*other, JEX_MAIL_FOLDER_INBOX, Mail(u"old of another", u"a@b.c", now - 40 * kDay));
  handler.changes.clear();
  struct Case {
    bool known;
    int32_t days;
  } nothing[] = {{false, 0}, {true, 0}, {true, -3}};
  for (const Case& c : nothing) {
    db->ageLimitKnown = c.known;
    db->ageLimitDays = c.days;
    EXPECT_EQ(db->pruneOldItems(), JEX_S_OK);
  }
  EXPECT_EQ(Sqlite("maildb", "SELECT count(*) FROM maildb_table0"), "4\n");
  db->ageLimitKnown = true;
  db->ageLimitDays = 30;
  // The call works in steps. JEX_S_NOT_FINISHED says that it should be called again, and JEX_S_OK
  // that nothing is left to prune.
  EXPECT_EQ(db->pruneOldItems(), JEX_S_NOT_FINISHED);
  EXPECT_EQ(db->pruneOldItems(), JEX_S_OK);
  EXPECT_EQ(Sqlite("maildb", "SELECT key_1054721 FROM maildb_table0 ORDER BY x"), "new\nold draft\nold of another\n");
  ASSERT_EQ(handler.changes.size(), 1u);
  // Pruning has a message of its own, so handlers can tell mail dropped for its age from mail the
  // user deleted.
  EXPECT_EQ(handler.changes[0].kind, "pruned");
  EXPECT_EQ(handler.changes[0].item, old);
  JexCommonClientSyncFolderIdentifier inbox(JEX_MAIL_FOLDER_INBOX);
  JexCommonClientSyncItemIdentifier gone(old);
  EXPECT_EQ(db->pruneItem(&inbox, &gone), JEX_E_NOT_FOUND);
}

// A trigger makes the file refuse to delete rows. Both ways of removal must then report an error,
// and the handlers must not hear of a removal that did not happen.
TEST_F(JexCommonClientMailSyncDatabaseTest, PruneReportsARowItCouldNotRemove) {
  const int64_t id = Add(JEX_MAIL_FOLDER_INBOX, Mail(u"kept", u"a@b.c", kDay));
  ASSERT_EQ(Sqlite("maildb", "CREATE TRIGGER keep BEFORE DELETE ON maildb_table0 BEGIN SELECT RAISE(ABORT, 'no'); END"),
            "");
  handler.changes.clear();
  JexCommonClientSyncFolderIdentifier inbox(JEX_MAIL_FOLDER_INBOX);
  JexCommonClientSyncItemIdentifier item(id);
  EXPECT_EQ(db->pruneItem(&inbox, &item), JEX_E_FAILED);
  // The Inbox is not synchronised in this test, so the deletion goes straight to the row and meets
  // the trigger instead of becoming a move.
  EXPECT_EQ(db->deleteItem(&inbox, &item), JEX_E_FAILED);
  EXPECT_TRUE(handler.changes.empty());
  EXPECT_TRUE(db->hasItem(&inbox, &item));
}

// Builds a folder with a sub-folder and mail of two accounts, then deletes the top folder. The
// deletion must reach down to the sub-folder, its messages, their keywords and body files, but not
// cross into the other account.
TEST_F(JexCommonClientMailSyncDatabaseTest, FoldersNestUpdateAndDeleteWithTheirMessages) {
  auto other = OtherAccountDb(2);
  Held<JexSyncFolderIdentifier> top, child, foreign;
  JexFolder named;
  named.setFolderName(JexString(u"Projects"));
  // A null parent makes a top-level folder. The handle receives the new identifier.
  ASSERT_EQ(db->addFolder(nullptr, named, top.out(), nullptr), JEX_S_OK);
  EXPECT_EQ(top.value(), 0x1001);
  JexFolder sub;
  sub.setFolderName(JexString(u"Old"));
  ASSERT_EQ(db->addFolder(top.p, sub, child.out(), nullptr), JEX_S_OK);
  // The second account uses the same parent id, so the lists below show whether folders are
  // separated by account and not only by parent.
  ASSERT_EQ(other->addFolder(top.p, sub, foreign.out(), nullptr), JEX_S_OK);
  EXPECT_EQ(Values(db->getFolderList(top.p)), (std::vector<int64_t>{child.value()}));
  EXPECT_EQ(Values(db->getFolderList(nullptr)), (std::vector<int64_t>{top.value()}));
  // Three folders were added, but this handler hears only of the two of its own account.
  EXPECT_EQ(handler.changes.size(), 2u);
  EXPECT_EQ(handler.changes[1].kind, "folder");
  // A new folder is reported with its parent as the folder, here the top one.
  EXPECT_EQ(handler.changes[1].folder, top.value());

  // An update keeps the keys it does not name.
  JexFolder renamed;
  renamed.setFolderName(JexString(u"Archive"));
  ASSERT_EQ(db->updateFolder(child.p, renamed, nullptr, nullptr, nullptr), JEX_S_OK);
  JexFolder read;
  ASSERT_EQ(db->getFolder(child.p, read, JexFolder()), JEX_S_OK);
  EXPECT_EQ(Narrow(read.getFolderName()), "Archive");
  // Account and parent are local keys that the update did not mention. If they were lost, the
  // folder would drop out of its account's tree.
  EXPECT_EQ(read.getInt(JEX_KEY_MAIL_LOCAL_ACCOUNT_ID, 0), 1);
  EXPECT_EQ(read.getLong(JEX_KEY_MAIL_LOCAL_PARENT_FOLDER_ID, 0), top.value());

  // Messages of both accounts under the sub-folder's id; one has a body file.
  const int64_t mine = Add(static_cast<long>(child.value()), Mail(u"mine", u"a@b.c", kDay));
  // Stored under the first account's sub-folder id on purpose: it must survive the deletion of
  // that folder, because rows are chosen by account too.
  Add(*other, static_cast<long>(child.value()), Mail(u"theirs", u"a@b.c", kDay));
  JexCommonClientSyncItemIdentifier mineId(mine);
  const char body[] = "a";
  JexMemoryBufferInputStream stream(reinterpret_cast<const uint8_t*>(body), 1);
  // Gives the mail a body file, so that the deletion has something outside the tables to clean up.
  ASSERT_EQ(db->setBody(child.p, &mineId, &stream, 1, 1, JexObject()), JEX_S_OK);
  handler.changes.clear();
  ASSERT_EQ(db->deleteFolder(top.p), JEX_S_OK);
  EXPECT_FALSE(db->hasFolder(top.p));
  EXPECT_FALSE(db->hasFolder(child.p));
  EXPECT_TRUE(other->hasFolder(foreign.p));
  EXPECT_EQ(Sqlite("maildb", "SELECT key_1054721 FROM maildb_table0"), "theirs\n");
  EXPECT_EQ(Sqlite("keyworddb", "SELECT count(*) FROM messages WHERE message_id = " + std::to_string(mine)), "0\n");
  // The file object is created on the heap and belongs to the caller, hence the unique_ptr.
  EXPECT_FALSE(std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(db->getBodyFilePath(&mineId).c_str()))->exists());
  // Each removed folder is told once.
  ASSERT_EQ(handler.changes.size(), 2u);
  EXPECT_EQ(handler.changes[0].kind, "folderDeleted");
  EXPECT_EQ(handler.changes[1].item, top.value());
}

// A reset clears the rows, folders, keywords and conversation entries of one account in files
// shared with another, so each table is checked for what is left.
TEST_F(JexCommonClientMailSyncDatabaseTest, ResetRemovesOnlyTheOwnAccountAndIsNotEchoed) {
  auto other = OtherAccountDb(2);
  Add(JEX_MAIL_FOLDER_INBOX, Mail(u"mine", u"a@b.c", kDay));
  Add(*other, JEX_MAIL_FOLDER_INBOX, Mail(u"theirs", u"a@b.c", kDay));
  Held<JexSyncFolderIdentifier> folder;
  ASSERT_EQ(db->addFolder(nullptr, JexFolder(), folder.out(), nullptr), JEX_S_OK);
  handler.changes.clear();
  ASSERT_EQ(db->resetData(), JEX_S_OK);
  EXPECT_EQ(Sqlite("maildb", "SELECT key_1054721 FROM maildb_table0"), "theirs\n");
  EXPECT_EQ(Sqlite("folderdb", "SELECT count(*) FROM folderdb_table0"), "0\n");
  EXPECT_EQ(Sqlite("keyworddb", "SELECT DISTINCT account_id FROM messages"), "2\n");
  EXPECT_EQ(Sqlite("maildb", "SELECT DISTINCT acct_id FROM conversation_message"), "2\n");
  // Nothing may reach the handlers, or the removal of local data could be passed on as deletions
  // by the user.
  EXPECT_TRUE(handler.changes.empty());
}

// Covers the two places a body can come from, a file of its own or the row, and reading in pieces
// from either.
TEST_F(JexCommonClientMailSyncDatabaseTest, BodyFilesAreNamedByTheWholeIdAndReadInPieces) {
  const int64_t id = Add(JEX_MAIL_FOLDER_INBOX, Mail(u"with body", u"a@b.c", kDay));
  JexCommonClientSyncFolderIdentifier inbox(JEX_MAIL_FOLDER_INBOX);
  JexCommonClientSyncItemIdentifier item(id);
  const char text[] = "abc";
  JexMemoryBufferInputStream stream(reinterpret_cast<const uint8_t*>(text), 3);
  ASSERT_EQ(db->setBody(&inbox, &item, &stream, 1, 3, JexObject()), JEX_S_OK);
  // The file name carries the complete item id in decimal, and the directory is that of account 1
  // and service 256.
  const std::string file = "Home/data/a1/s256/download/body/body_" + std::to_string(id);
  // Three characters are stored as six bytes. The explicit length is needed because the text
  // contains zero bytes, at which a plain literal would end.
  EXPECT_EQ(ReadFile(file), std::string("a\0b\0c\0", 6));
  EXPECT_EQ(Narrow(Read(JEX_MAIL_FOLDER_INBOX, id).getBody()), "abc");
  int32_t encoding = 0;
  long size = -1;
  ASSERT_EQ(db->getBodyInfo(&inbox, &item, encoding, size), JEX_S_OK);
  EXPECT_EQ(encoding, 2);
  struct Piece {
    long offset, length;
    JexResult result;
    uint32_t bytes;
  } pieces[] = {{0, 100, JEX_S_OK, 6}, {2, 2, JEX_S_OK, 2}, {4, 10, JEX_S_OK, 2}, {6, 4, JEX_S_OK, 0}};
  for (const Piece& p : pieces) {
    JexBlob blob;
    long total = 0;
    EXPECT_EQ(db->getBodyData(&inbox, &item, JexString(u"text/plain"), p.offset, p.length, blob, total), p.result);
    EXPECT_EQ(blob.getSize(), p.bytes) << p.offset;
    EXPECT_EQ(total, 6);
  }

  // Without a file the body of the row is served, never past its end.
  JexMail withBody = Mail(u"inline", u"a@b.c", kDay);
  withBody.setBody(JexString(u"xyz"));
  JexCommonClientSyncItemIdentifier inline_(Add(JEX_MAIL_FOLDER_INBOX, withBody));
  JexBlob blob;
  long total = 0;
  ASSERT_EQ(db->getBodyData(&inbox, &inline_, JexString(u""), 0, 100, blob, total), JEX_S_OK);
  EXPECT_EQ(total, 6);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(blob.getData()), blob.getSize()), std::string("x\0y\0z\0", 6));
  // An offset far past the six bytes gives an empty piece and not an error, just as it does at the
  // exact end of a file.
  ASSERT_EQ(db->getBodyData(&inbox, &inline_, JexString(u""), 50, 4, blob, total), JEX_S_OK);
  EXPECT_EQ(blob.getSize(), 0u);
  ASSERT_EQ(db->getBodyInfo(&inbox, &inline_, encoding, size), JEX_S_OK);
  EXPECT_EQ(size, 6);

  // A body that cannot be written leaves the old file and the row as they were.
  WriteFile(file + ".tmp/blocker", "x");
  const char other[] = "zz";
  JexMemoryBufferInputStream second(reinterpret_cast<const uint8_t*>(other), 2);
  // The blocker file makes a directory at the name with ".tmp" added, so a file of that name
  // cannot be written. The error has to show up before the existing body is touched.
  EXPECT_EQ(db->setBody(&inbox, &item, &second, 1, 2, JexObject()), JEX_E_FILE_ERROR);
  EXPECT_EQ(ReadFile(file), std::string("a\0b\0c\0", 6));
}

// Takes attachment files from naming through storing and reading to the loss of a file and the
// purge of an account.
TEST_F(JexCommonClientMailSyncDatabaseTest, AttachmentFilesAndTheirPurge) {
  JexMail mail = Mail(u"files", u"a@b.c", kDay);
  for (const char16_t* name : {u"report", u"pic.j/p..g"}) {
    JexSyncAttachment attachment(JexString(name), 3, JexString(u"application/octet-stream"));
    JexPartialSyncDataInfo info = attachment.getDataInfo();
    info.setEstimatedSize(3);
    mail.addAttachment(attachment);
  }
  mail.addAttachment(JexSyncAttachment(JexString(u"a.tar.gzipped-archive-of-everything"), 3, JexString(u"x")));
  const int64_t id = Add(JEX_MAIL_FOLDER_INBOX, mail);
  JexCommonClientSyncFolderIdentifier inbox(JEX_MAIL_FOLDER_INBOX);
  JexCommonClientSyncItemIdentifier item(id);
  const std::string dir = "Home/data/a1/s256/download/attachment/";
  // The file name is built from the account, the service, the id in sixteen hexadecimal digits and
  // the attachment's index in the mail.
  const std::string stem = "1_256_0000000000100001_";
  EXPECT_EQ(Narrow(db->getAttachmentFilePath(&inbox, &item, 0)), "/" + dir + stem + "0.");
  // The extension is what follows the last dot, without characters such as the hyphen and cut to
  // sixteen: "gzipped-archive-of-everything" becomes "gzippedarchiveof". A name with no extension
  // keeps the bare dot, as index 0 shows.
  EXPECT_EQ(Narrow(db->getAttachmentFilePath(&inbox, &item, 2)), "/" + dir + stem + "2.gzippedarchiveof");

  WriteFile("Home/incoming", "xyz");
  JexIntArrayMap context_;
  ASSERT_EQ(db->setAttachmentData(&inbox, &item, JexString(u"report"), 0, 3,
                                  JexAbstractFile::instantiate(u"/Home/incoming"), JexString(u""), context_),
            JEX_S_OK);
  EXPECT_EQ(ReadFile(dir + stem + "0."), "xyz");
  EXPECT_EQ(ReadFile("Home/incoming"), "");  // the given file is gone
  // The map is an output here: it tells the caller where the data ended up.
  EXPECT_EQ(Narrow(context_.getString(JEX_KEY_MAIL_ATTACHMENT_LOCAL_PATH)), "/" + dir + stem + "0.");
  // Read back from the database, because storing the data must also mark the attachment in the row
  // as downloaded.
  JexSyncAttachment stored(Read(JEX_MAIL_FOLDER_INBOX, id).getAttachmentList().getAt(0));
  EXPECT_TRUE(stored.isDownloaded());
  JexBlob blob;
  long total = 0;
  // Offset 1 with a length of 10 gives the two bytes that remain of "xyz".
  ASSERT_EQ(db->getAttachmentData(&inbox, &item, JexString(u"report"), 0, 3, 1, 10, blob, total), JEX_S_OK);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(blob.getData()), blob.getSize()), "yz");
  JexString type;
  long full = 0;
  ASSERT_EQ(db->getAttachmentInfo(&inbox, &item, JexString(u"report"), 0, 3, type, full), JEX_S_OK);
  EXPECT_EQ(full, 3);
  // The name is part of the lookup, so a matching index and size are not enough.
  EXPECT_EQ(db->getAttachmentInfo(&inbox, &item, JexString(u"nothing"), 0, 3, type, full), JEX_E_NOT_FOUND);

  // A file gone from under the row is dropped from it when read.
  std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(db->getAttachmentFilePath(&inbox, &item, 0).c_str()))
      ->deleteFile(false);
  // Without this correction the row would go on promising a file that can no longer be opened.
  EXPECT_FALSE(JexSyncAttachment(Read(JEX_MAIL_FOLDER_INBOX, id).getAttachmentList().getAt(0)).isDownloaded());

  // The purge takes this account's files of every service, not account 12's.
  WriteFile(dir + "1_258_x_0.vcf", "1");
  WriteFile(dir + "12_256_x_0.txt", "12");
  WriteFile(dir + "1", "no underscore");
  // Files are chosen by the account number together with the underscore after it. That spares
  // "12_256_x_0.txt" and the file named just "1", while "1_258_x_0.vcf" goes although its service
  // differs.
  ASSERT_EQ(db->purgeAttachments(), JEX_S_OK);
  EXPECT_FALSE(std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Home/data/a1/s256/download/attachment/1_258_x_0.vcf"))->exists());
  EXPECT_EQ(ReadFile(dir + "12_256_x_0.txt"), "12");
  EXPECT_EQ(ReadFile(dir + "1"), "no underscore");
}

// Opening a database over rows without a conversation must set a task that lists them; the
// conversations are then built one message at a time.
TEST_F(JexCommonClientMailSyncDatabaseTest, ConversationsAreBuiltForMessagesWithoutOne) {
  // Rows stored without a conversation (as before conversations existed).
  for (const char16_t* subject : {u"one", u"two"}) {
    JexMail mail = Mail(subject, u"a@b.c", kDay);
    // The rows go straight into the message table, past the mail database that normally fills in
    // folder and account, so both are set by hand.
    mail.putLong(JEX_KEY_MAIL_LOCAL_PARENT_FOLDER_ID, JEX_MAIL_FOLDER_INBOX);
    mail.putInt(JEX_KEY_MAIL_LOCAL_ACCOUNT_ID, 1);
    int64_t id = 0;
    ASSERT_TRUE(store->getMessageDb()->addRecord(id, mail));
  }
  // Opened only after the rows exist, since initialize() is what looks for them.
  TestMailDatabase fresh(context.get(), service.get(), store.get());
  ASSERT_EQ(fresh.initialize(JexString(u"")), JEX_S_OK);
  ASSERT_EQ(fresh.tasks.size(), 1u);
  EXPECT_EQ(fresh.tasks[0].type, JEX_TASK_TYPE_BUILD_MESSAGE_CONVERSATIONS);
  // Two seconds, so the work does not start at once with the opening of the database.
  EXPECT_EQ(fresh.tasks[0].delayMs, 2000u);
  JexObjectList items = JexIntArrayMap(fresh.tasks[0].data).getList(1);
  ASSERT_EQ(items.getSize(), 2u);
  // The second of the two rows. Both are handed over in one task, as sixteen hexadecimal digits
  // each.
  EXPECT_EQ(Narrow(JexString(items.getAt(1))), "0000000000100002");

  JexCommonClientSyncFolderIdentifier inbox(JEX_MAIL_FOLDER_INBOX), drafts(JEX_MAIL_FOLDER_DRAFTS);
  JexCommonClientSyncItemIdentifier first(0x100001);
  // The message is looked up in the folder given, so the wrong folder means not found, while a
  // null folder counts as a bad argument.
  EXPECT_EQ(fresh.buildMessageConversation(&drafts, &first), JEX_E_NOT_FOUND);
  EXPECT_EQ(fresh.buildMessageConversation(nullptr, &first), JEX_E_INVALID_PARAMETER);
  ASSERT_EQ(fresh.buildMessageConversation(&inbox, &first), JEX_S_OK);
  // The call may be repeated without harm: a message that already has a conversation is left
  // alone.
  EXPECT_EQ(fresh.buildMessageConversation(&inbox, &first), JEX_S_NOTHING_TO_DO);
  // Only the message asked for was given a conversation; the other waits for its own call.
  EXPECT_EQ(Sqlite("maildb", "SELECT x FROM maildb_table0 WHERE key_1054770 IS NOT NULL"), "1\n");
  EXPECT_EQ(Sqlite("maildb", "SELECT msg_id, fld_id FROM conversation_message"), "1048577|1\n");
  EXPECT_TRUE(handler.changes.empty());

  // Without conversation tables nothing is built.
  JexCommonClientMailStore plain(context.get(), false, false);
  ASSERT_EQ(plain.initialize(), JEX_S_OK);
  TestMailDatabase bare(context.get(), service.get(), &plain);
  ASSERT_EQ(bare.initialize(JexString(u"")), JEX_S_OK);
  // The second row still has no conversation, so the task is set even for a store without the
  // tables. It is the build itself that then finds nothing to do.
  ASSERT_EQ(bare.tasks.size(), 1u);
  JexCommonClientSyncItemIdentifier second(0x100002);
  EXPECT_EQ(bare.buildMessageConversation(&inbox, &second), JEX_S_NOTHING_TO_DO);
}

// Writes through the data store come from the relay, so reporting them to the handlers would send
// them back. The second half checks which delivery results reach the user as a notification.
TEST_F(JexCommonClientMailSyncDatabaseTest, DataStoreWritesAreNotEchoedAndLastingFailuresAreNotified) {
  JexCommonClientSyncFolderIdentifier inbox(JEX_MAIL_FOLDER_INBOX);
  Held<JexSyncItemIdentifier> pushed;
  ASSERT_EQ(dataStore->addItem(&inbox, Mail(u"pushed", u"a@b.c", kDay), pushed.out(), nullptr), JEX_S_OK);
  Held<JexSyncItemIdentifier> folder;
  ASSERT_EQ(dataStore->addFolder(nullptr, JexFolder(), folder.out(), nullptr), JEX_S_OK);
  ASSERT_EQ(dataStore->deleteItem(&inbox, pushed.p), JEX_S_OK);
  ASSERT_EQ(dataStore->deleteFolder(folder.p), JEX_S_OK);
  EXPECT_TRUE(handler.changes.empty());

  JexSyncItem syncItem;
  const size_t before = context->observer->notifications.size();
  struct Case {
    JexResult result;
    // With 1 the delivery is settled, with 0 it is still open. Success and a lasting failure are
    // both settled, and only the failure notifies.
    int done;
    bool notified;
  } cases[] = {{JEX_S_OK, 1, false},
               {JEX_E_NOT_READY, 0, false},
               {JEX_E_TEMPORARY_FAILURE, 0, false},
               {0xC0050001u, 0, false},
               {JEX_E_FAILED, 1, true}};
  for (const Case& c : cases) {
    // Counted anew for each case, so a notification is charged to the result that caused it.
    const size_t seen = context->observer->notifications.size();
    EXPECT_EQ(dataStore->issueItemDataDeliveryNotifications(&inbox, pushed.p, syncItem, c.result), c.done) << c.result;
    EXPECT_EQ(context->observer->notifications.size() - seen, c.notified ? 1u : 0u) << c.result;
  }
  EXPECT_EQ(context->observer->notifications.back(), 42u);
  EXPECT_EQ(context->observer->notifications.size() - before, 1u);
}

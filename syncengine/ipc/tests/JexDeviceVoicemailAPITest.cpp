// The voicemail device API on real stores: the voicemail service of an
// account keeps its messages in an SQLite message store, the phone's
// address book in the platform's native book, both under the test's host
// root. Folders and paths with the voicemail names, counts of unseen
// messages, changes, moves and deletions, and the caller named from the
// address book.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "JexCommonClientContactsSyncDataStore.h"
#include "JexCommonClientContactsSyncDatabase.h"
#include "JexContact.h"
#include "JexContactValues.h"
#include "JexDeviceContactsAPI.h"
#include "JexDeviceVoicemailAPI.h"
#include "JexDwmAddressBook.h"
#include "JexMailAddress.h"
#include "JexMailIPCTestSupport.h"
#include "Qel/Social/PimHost.h"

using namespace mailtest;

namespace {
constexpr uint16_t kVoicemail = 281;
constexpr uint16_t kAddressBook = 278;

// Keeps the low byte of each character, which is enough for the ASCII paths and phone numbers
// shown in traces.
std::string narrow(const char16_t* text) {
  std::string out;
  for (; *text; ++text) out += static_cast<char>(*text);
  return out;
}

int64_t valueOf(const JexSyncItemIdentifier* id) { return JexCommonClientSyncItemIdentifier::valueOf(id); }

// The engine side: voicemail kept in the engine's message store (the
// account has no mail service) and the phone's address book.
class VoicemailContext : public MailContext {
 public:
  // Shuts down here, while m_book and the override below still exist. In the base destructor the
  // members of this class would already be gone, and virtual calls would no longer reach it.
  ~VoicemailContext() override { uninitialize(); }

  // Chooses the stores by service id: the phone's address book, voicemail, and everything else by
  // the base class. The address book branch sets no info object, while the voicemail branch fills
  // both outputs.
  JexResult createSyncServiceStores(JexClientService* service, JexClientSyncDataStore** store,
                                    JexClientSyncServiceInfo** info) override {
    if (service->getServiceId() == kAddressBook) {
      // The context keeps the book because the database gets only a plain pointer to it. Starting
      // a second address book service would replace m_book and destroy the book that the first one
      // still uses.
      m_book = std::make_unique<JexDwmAddressBook>(this, nullptr);
      EXPECT_EQ(m_book->initialize(), JEX_S_OK);
      auto* database = new JexCommonClientContactsSyncDatabase(this, service, m_book.get());
      database->initialize(JexString(u""));
      auto* made = new JexCommonClientContactsSyncDataStore(database, service);
      // After adoptDatabase the data store is responsible for the database, so nothing here
      // deletes it.
      made->adoptDatabase();
      *store = made;
      return JEX_S_OK;
    }
    if (service->getServiceId() != kVoicemail) return MailContext::createSyncServiceStores(service, store, info);
    auto* database = new JexCommonClientMailSyncDatabase(this, service, mailStore());
    const JexResult r = database->initialize(JexString(u""));
    if (JexFailed(r)) {
      // No data store has adopted the database yet, so it must be deleted here. Both outputs stay
      // as the caller left them.
      delete database;
      return r;
    }
    auto* dataStore = new JexCommonClientMailSyncDataStore(database, service);
    dataStore->adoptDatabase();
    *store = dataStore;
    *info = new JexCommonClientSyncServiceInfo(dataStore, kVoicemail, this);
    return JEX_S_OK;
  }

 private:
  std::unique_ptr<JexDwmAddressBook> m_book;
};

// Adds nothing to the base adapter; it is there because startServers takes an adapter type, while
// these tests call the voicemail functions directly.
class NoAdapter : public JexDeviceIPCServerAdapter {
 public:
  explicit NoAdapter(JexClientContext* context) : JexDeviceIPCServerAdapter(context, JexString(u"None")) {}
};

// The body is the same for every message, so the move test can recognise the record by it. The
// name is what the message itself claims, which the caller test compares with the name found in
// the address book.
JexVoicemail voicemailFrom(const char16_t* number, const char16_t* name, int64_t time, bool seen) {
  JexVoicemail voicemail;
  JexMailAddress caller;
  caller.put(JEX_KEY_MAIL_ADDRESS, JexString(number));
  caller.put(JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME, JexString(name));
  voicemail.setFrom(caller);
  voicemail.setDateReceived(JexDateTime(time));
  voicemail.putBoolean(JEX_KEY_VOICEMAIL_SEEN, seen);
  voicemail.setBody(JexString(u"call me back"));
  return voicemail;
}

// A contact with a family name (none when null) and phone entries.
JexContact contactWith(const char16_t* name, std::initializer_list<std::pair<const char16_t*, const char16_t*>> phones) {
  JexContact contact;
  if (name) {
    // The family name goes into slot 0 of the structured name. With a null name the contact has no
    // name property at all, which differs from an empty one and gives the test a contact that
    // matches by number but cannot name the caller.
    JexIntArrayMap structured;
    structured.put(0, JexString(name));
    contact.forceDefaultValue(JEX_VCARD_NAME, structured);
  }
  // Phones are added in the order given. That order matters when two numbers of one contact match
  // the same caller.
  JexContactValueList list;
  for (const auto& [type, number] : phones) {
    JexContactParameterMap map;
    map.setParameter(JEX_CONTACT_PARAMETER_TYPE, JexContactParameter(JexString(type)));
    list.add(map, JexString(number));
  }
  contact.setValueList(JEX_VCARD_TEL, list);
  return contact;
}

class JexDeviceVoicemailAPITest : public MailIPCTest {
 protected:
  // The fixture's mailContext and the returned pointer are the same object, so the mail helpers
  // work on the context made here.
  ipctest::SocketContext* makeContext() override {
    auto* made = new VoicemailContext();
    mailContext = made;
    return made;
  }
  void TearDown() override {
    // The store behind the phone's book is reached through a static call and does not belong to
    // the context, so it is closed by hand, before the base tear-down.
    Qel::Social::PimHost::CloseStore();
    MailIPCTest::TearDown();
  }
  // The account's voicemail service (beside its mail) and the phone's book.
  JexClientSyncService* start() {
    // The servers come first, then the account with its voicemail service, then a second account
    // that carries the phone's address book. Every test calls this inside onLoop before it uses
    // voicemail or book.
    startServers<NoAdapter>();
    JexClientAccount* account =
        context->createAccount(JexString(u"corp"), 1, JexString(u"user"), JexString(u"ann@corp.example"), 4);
    account->setAccountStatus(JEX_ACCOUNT_STATUS_ACTIVE, 0);
    voicemail = startService(account, kVoicemail);
    // The address book hangs on a local account with the id 254, made by hand and added to the
    // context instead of going through createAccount.
    auto* local = new JexClientAccount(context.get(), 254);
    context->addAccount(local);
    book = startService(local, kAddressBook);
    return voicemail;
  }
  // The service is activated and enabled in the configuration before its object is made and
  // initialized. Keep that order: the initialization should find the service already enabled.
  JexClientSyncService* startService(JexClientAccount* account, uint16_t id) {
    context->getConfig()->activateService(account->getAccountId(), id);
    context->getConfig()->setServiceState(account->getAccountId(), id, JEX_SERVICE_ENABLED, 0);
    auto* service = new JexClientSyncService(account, id);
    account->addService(service);
    service->startLocalBlockingTask(JEX_TASK_SERVICE_INITIALIZE, JexShort(static_cast<int16_t>(id)));
    // Runs the initialization task to its end, so that callers get a service that is ready for
    // use.
    runTasks();
    EXPECT_TRUE(service->isInitialized());
    return service;
  }
  // The number is the fixed folder id, for example 1 for the inbox, 2 for the outbox and 3 for the
  // trash. The caller owns the identifier returned, and the tests put it into a JexSyncIdHolder.
  JexSyncFolderIdentifier* special(long n) { return JexVoicemailGetSpecialFolderIdentifier(voicemail, n); }
  // Returns the numeric id of the new message. With out given, the caller takes over the
  // identifier and must release it; without it, the identifier is released here after its value
  // has been read.
  int64_t add(JexSyncFolderIdentifier* folder, const JexVoicemail& message, JexSyncItemIdentifier** out = nullptr) {
    JexSyncItemIdentifier* id = nullptr;
    EXPECT_EQ(JexVoicemailCreateMessage(voicemail, folder, message, &id), JEX_S_OK);
    const int64_t value = valueOf(id);
    if (out) *out = id;
    else jexRelease(id);
    return value;
  }

  // Both are null until start() has run.
  JexClientSyncService* voicemail = nullptr;
  JexClientSyncService* book = nullptr;
};
}  // namespace

TEST_F(JexDeviceVoicemailAPITest, FoldersAndPathsUseTheVoicemailNames) {
  onLoop([&] {
    start();
    JexSyncFolderIdentifier* old = nullptr;
    // DeletedItems has no special meaning to voicemail, so an ordinary folder of that name can be
    // made. The null parent puts it at the top, where the path table finds it.
    ASSERT_EQ(JexVoicemailAddFolder(voicemail, JexString(u"DeletedItems"), nullptr, &old), JEX_S_OK);
    JexSyncIdHolder oldHeld(old);
    JexSyncIdHolder trash(special(3));
    JexSyncFolderIdentifier* kept = nullptr;
    ASSERT_EQ(JexVoicemailAddFolder(voicemail, JexString(u"Kept"), static_cast<JexSyncFolderIdentifier*>(trash.get()),
                                    &kept),
              JEX_S_OK);
    JexSyncIdHolder keptHeld(kept);
    EXPECT_TRUE(JexVoicemailGetFolder(voicemail, kept).getFolderName().equals(JexString(u"Kept")));
    EXPECT_EQ(JexVoicemailGetFolderList(voicemail, static_cast<JexSyncFolderIdentifier*>(trash.get())).getCount(), 1);

    // The folder column counts only in rows that succeed; -1 fills it in the others. The table
    // also shows that a doubled slash is an invalid path, while an empty path is merely not found.
    struct Row {
      const char16_t* path;
      JexResult result;
      int64_t folder;
    } rows[] = {
        {u"/", JEX_S_OK, 0},
        {u"/Inbox", JEX_S_OK, 1},
        {u"/Outbox", JEX_S_OK, 2},
        {u"/Trash", JEX_S_OK, 3},
        {u"/Drafts", JEX_S_OK, 4},
        {u"/Sent", JEX_S_OK, 5},
        {u"/Junk", JEX_S_OK, 6},
        // The mail names are plain folder names here.
        {u"/DeletedItems", JEX_S_OK, valueOf(old)},
        {u"/SentItems", JEX_E_NOT_FOUND, -1},
        {u"/Trash/Kept", JEX_S_OK, valueOf(kept)},
        {u"/Trash//Kept", JEX_E_INVALID_PARAMETER, -1},
        {u"", JEX_E_NOT_FOUND, -1},
    };
    for (const Row& row : rows) {
      SCOPED_TRACE(narrow(row.path));
      // A fresh null pointer for every row, so the check for failed lookups proves that no
      // identifier was handed out.
      JexSyncFolderIdentifier* out = nullptr;
      ASSERT_EQ(JexVoicemailGetFolderIdByPath(voicemail, JexString(row.path), &out), row.result);
      if (row.result != JEX_S_OK) {
        EXPECT_EQ(out, nullptr);
        continue;
      }
      JexSyncIdHolder found(out);
      EXPECT_EQ(valueOf(out), row.folder);
    }
    // The identifier survives the renaming: kept still names the folder afterwards, while its path
    // becomes /Trash/Saved.
    ASSERT_EQ(JexVoicemailRenameFolder(voicemail, kept, JexString(u"Saved")), JEX_S_OK);
    JexSyncFolderIdentifier* out = nullptr;
    ASSERT_EQ(JexVoicemailGetFolderIdByPath(voicemail, JexString(u"/Trash/Saved"), &out), JEX_S_OK);
    jexRelease(out);
    // Deleting by the same identifier empties the trash again, but the trash itself can still be
    // listed.
    ASSERT_EQ(JexVoicemailDeleteFolder(voicemail, kept), JEX_S_OK);
    EXPECT_EQ(JexVoicemailGetFolderList(voicemail, static_cast<JexSyncFolderIdentifier*>(trash.get())).getCount(), 0);
    // Without a service nothing is found and nothing made.
    EXPECT_EQ(JexVoicemailGetFolderList(nullptr, nullptr).getCount(), 0);
    // With no service the missing output pointer does no harm either, as the call ends with not
    // found.
    EXPECT_EQ(JexVoicemailAddFolder(nullptr, JexString(u"x"), nullptr, nullptr), JEX_E_NOT_FOUND);
    EXPECT_EQ(JexVoicemailGetFolderIdByPath(nullptr, JexString(u"/Inbox"), &out), JEX_E_NOT_FOUND);
  });
}

TEST_F(JexDeviceVoicemailAPITest, UnseenCountsChangesMovesAndDeletions) {
  onLoop([&] {
    start();
    JexSyncIdHolder inboxHeld(special(1)), outboxHeld(special(2)), trashHeld(special(3));
    auto* inbox = static_cast<JexSyncFolderIdentifier*>(inboxHeld.get());
    auto* outbox = static_cast<JexSyncFolderIdentifier*>(outboxHeld.get());
    auto* trash = static_cast<JexSyncFolderIdentifier*>(trashHeld.get());
    JexSyncItemIdentifier* first = nullptr;
    // Three messages, one of them already seen, give a count of 3 and an unread count of 2.
    add(inbox, voicemailFrom(u"5550001", u"", 1000, false), &first);
    JexSyncIdHolder firstHeld(first);
    add(inbox, voicemailFrom(u"5550002", u"", 2000, true));
    add(inbox, voicemailFrom(u"5550003", u"", 3000, false));
    EXPECT_EQ(JexVoicemailGetMessageCount(voicemail, inbox), 3);
    EXPECT_EQ(JexVoicemailGetUnreadCount(voicemail, inbox), 2);

    // The flag says unread while the message stores seen, so false here makes getSeen() true.
    // Setting it to true afterwards brings the unread count back from 1 to 2.
    ASSERT_EQ(JexVoicemailSetMessageUnread(voicemail, first, inbox, false), JEX_S_OK);
    EXPECT_EQ(JexVoicemailGetUnreadCount(voicemail, inbox), 1);
    EXPECT_TRUE(JexVoicemailGetMessage(voicemail, first, inbox, JexObject()).getSeen());
    ASSERT_EQ(JexVoicemailSetMessageUnread(voicemail, first, inbox, true), JEX_S_OK);
    EXPECT_EQ(JexVoicemailGetUnreadCount(voicemail, inbox), 2);

    // A move into the trash is a plain move of the stored record.
    JexSyncItemIdentifier* moved = nullptr;
    // The move hands out an identifier for the new place. From here on the message is addressed by
    // moved together with the trash, and the inbox falls from 3 to 2.
    ASSERT_EQ(JexVoicemailMoveMessage(voicemail, first, inbox, trash, &moved), JEX_S_OK);
    JexSyncIdHolder movedHeld(moved);
    EXPECT_EQ(JexVoicemailGetMessageCount(voicemail, inbox), 2);
    EXPECT_EQ(JexVoicemailGetMessageCount(voicemail, trash), 1);
    const JexVoicemail there = JexVoicemailGetMessage(voicemail, moved, trash, JexObject());
    // Ends the test body here if the message is missing, since the next line reads its body.
    ASSERT_FALSE(there.isNull());
    EXPECT_TRUE(there.getBody().equals(JexString(u"call me back")));

    // A message in the outbox goes at once.
    JexSyncItemIdentifier* queued = nullptr;
    add(outbox, voicemailFrom(u"5550004", u"", 4000, true), &queued);
    JexSyncIdHolder queuedHeld(queued);
    ASSERT_EQ(JexVoicemailDeleteMessage(voicemail, queued, outbox), JEX_S_OK);
    EXPECT_EQ(JexVoicemailGetMessageCount(voicemail, outbox), 0);
    ASSERT_EQ(JexVoicemailPruneMessage(voicemail, moved, trash), JEX_S_OK);
    // The trash held one message and one was pruned. Zero also shows that the message deleted from
    // the outbox did not pass through the trash, as it would still be lying here.
    EXPECT_EQ(JexVoicemailGetMessageCount(voicemail, trash), 0);
    EXPECT_TRUE(JexVoicemailGetMessage(voicemail, moved, trash, JexObject()).isNull());

    // Without a database.
    EXPECT_EQ(JexVoicemailMoveMessage(nullptr, first, inbox, trash, nullptr), JEX_E_NOT_FOUND);
    EXPECT_EQ(JexVoicemailDeleteMessage(nullptr, first, inbox), JEX_E_NOT_FOUND);
    EXPECT_TRUE(JexVoicemailGetMessage(nullptr, first, inbox, JexObject()).isNull());
    EXPECT_EQ(JexVoicemailGetUnreadCount(nullptr, inbox), 0);
  });
}

TEST_F(JexDeviceVoicemailAPITest, TheCallerIsNamedFromTheAddressBook) {
  onLoop([&] {
    start();
    // The trailing underscore keeps this table from hiding the fixture's book service, which the
    // loop below needs for creating the contacts.
    const struct {
      const char16_t* name;
      std::initializer_list<std::pair<const char16_t*, const char16_t*>> phones;
    } book_[] = {
        {u"Hana Cell", {{u"WORK", u"+44 20 0000 1111"}, {u"CELL", u"07700 900123"}}},
        // Only the last four characters count: HOME 555 4567 comes first.
        {u"Ivo Home", {{u"HOME", u"555 4567"}, {u"CELL", u"0123 4567"}}},
        {nullptr, {{u"CELL", u"07700 900999"}}},
        {u"Kit Short", {{u"FAX", u"12"}}},
        {u"Lou Pager", {{u"PAGER", u"0800 222333"}}},
    };
    for (const auto& entry : book_) {
      JexSyncItemIdentifier* id = nullptr;
      ASSERT_EQ(JexContactsCreateContact(book, contactWith(entry.name, entry.phones), &id), JEX_S_OK);
      jexRelease(id);
    }
    JexSyncIdHolder inboxHeld(special(1));
    auto* inbox = static_cast<JexSyncFolderIdentifier*>(inboxHeld.get());
    // The last four characters decide. "0123 4567" ends in 4567 like both of Ivo's numbers, and
    // HOME wins because it is listed first, although CELL matches in full. "12" is shorter than
    // four and still matches; its FAX type is reported as OTHER. The number ending in 0999 belongs
    // to the contact without a name, so the name as sent stays and the CELL type is not reported.
    // The last number matches nobody.
    const struct {
      const char16_t* number;
      const char16_t* name;  // the display name returned
      int32_t addressId;
    } rows[] = {
        {u"07700 900123", u"Hana Cell", JEX_VOICEMAIL_CALLER_CELL},
        {u"0123 4567", u"Ivo Home", JEX_VOICEMAIL_CALLER_HOME},
        {u"0800 222333", u"Lou Pager", JEX_VOICEMAIL_CALLER_PAGER},
        {u"12", u"Kit Short", JEX_VOICEMAIL_CALLER_OTHER},
        {u"07700 900999", u"as sent", JEX_VOICEMAIL_CALLER_OTHER},
        {u"09999 000000", u"as sent", JEX_VOICEMAIL_CALLER_OTHER},
    };
    for (const auto& row : rows) {
      SCOPED_TRACE(narrow(row.number));
      JexSyncItemIdentifier* id = nullptr;
      add(inbox, voicemailFrom(row.number, u"as sent", 5000, false), &id);
      JexSyncIdHolder held(id);
      // The lookup happens on reading: the message was stored with the name "as sent", and this
      // call puts in the contact's name and the kind of phone.
      const JexVoicemail read = JexVoicemailGetMessage(voicemail, id, inbox, JexObject());
      ASSERT_FALSE(read.isNull());
      EXPECT_EQ(read.getFrom().getAddressId(), row.addressId);
      EXPECT_TRUE(read.getFrom().getDisplayName().equals(JexString(row.name)));
      // The stored message is not changed by the lookup.
      JexVoicemail stored;
      // Reads the same message straight from the database, past the API call that fills in the
      // name.
      ASSERT_EQ(voicemail->getDataStore()->getDatabase()->getItem(inbox, id, stored, JexSyncItemData(JexObject())),
                JEX_S_OK);
      EXPECT_TRUE(stored.getFrom().getDisplayName().equals(JexString(u"as sent")));
    }
  });
}

// A voicemail service that offers no downloads answers them as unsupported;
// a message without attachments has no attachment to fetch.
TEST_F(JexDeviceVoicemailAPITest, DownloadsNeedAServiceThatOffersThem) {
  onLoop([&] {
    start();
    // The holder keeps the folder identifier alive until the end of the lambda; folder is just a
    // typed view of it.
    JexSyncIdHolder inbox(special(1));
    auto* folder = static_cast<JexSyncFolderIdentifier*>(inbox.get());
    JexSyncItemIdentifier* id = nullptr;
    add(folder, voicemailFrom(u"+4930123456", u"Ann", 1000, false), &id);
    EXPECT_EQ(JexVoicemailReadMore(voicemail, id, u""), JEX_E_UNSUPPORTED);
    EXPECT_EQ(JexVoicemailCancelDownloads(voicemail, id), JEX_E_UNSUPPORTED);
    // Index 0 would be the first attachment, and this message has none. The answer is not found,
    // which a caller can tell apart from the unsupported downloads above.
    EXPECT_EQ(JexVoicemailGetAttachment(voicemail, id, folder, 0, JexObject()), JEX_E_NOT_FOUND);
    // This identifier is in no holder, so it is released by hand. The checks before it are all
    // EXPECTs, which do not leave the lambda early; an ASSERT there would skip this line.
    jexRelease(id);
  });
}

// The handset context's sync stores: mail, calendar, an account's contacts,
// the phone's own contacts and the recent contacts each get their database
// (read back from its file with the sqlite3 tool, or from the platform's
// address book) and data store; the local account gets no send
// scheduler; a content without a database here gets nothing; a first sync
// onto an account's book that outlived the engine's data adds nothing twice.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "JexClientAccount.h"
#include "JexClientService.h"
#include "JexClientSyncServiceInfo.h"
#include "JexCommonClientContactsSyncDataStore.h"
#include "JexCommonClientMailStore.h"
#include "JexCommonClientSyncDatabase.h"
#include "JexClientSyncService.h"
#include "JexCommonClientMailSyncDatabase.h"
#include "JexCommonClientSyncIdentifiers.h"
#include "JexDwmAddressBook.h"
#include "JexDwmClientCalendarSyncDatabase.h"
#include "JexDwmClientPlatformContext.h"
#include "JexDwmDebugConfig.h"
#include "JexDwmLogging.h"
#include "JexEngineApi.h"
#include "JexMail.h"
#include "JexTestContext.h"
#include "Qel/Social/AddressbookManager.h"
#include "Qel/Social/Contact.h"
#include "Qel/Social/PimHost.h"
#include "qeltest/QelTest.h"

namespace {
struct Stores {
  std::unique_ptr<JexClientService> service;
  std::unique_ptr<JexClientSyncDataStore> store;
  std::unique_ptr<JexClientSyncServiceInfo> info;
  JexResult result = JEX_E_FAILED;
};

class JexDwmClientPlatformContextStoresTest : public qeltest::HostRootTest {
 protected:
  void TearDown() override {
    JexDwmLogging::destroyLogger();
    JexDwmDebugConfig::destroyDebugConfig();
    Qel::Social::PimHost::CloseStore();
    HostRootTest::TearDown();
  }
  void WithContext(const std::function<void(JexDwmClientPlatformContext*)>& body) {
    JexDwmDebugConfig::destroyDebugConfig();
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                JexClientContext* context = jextest::NewContext();
                ASSERT_NE(context, nullptr);
                ASSERT_EQ(JexOnAppStart(context), JEX_S_OK);
                body(static_cast<JexDwmClientPlatformContext*>(context));
                JexContextDestroy(context);
              }),
              E_SUCCESS);
  }
  static Stores make(JexDwmClientPlatformContext* context, JexClientAccount* account, uint16_t id) {
    Stores out;
    out.service = std::make_unique<JexClientService>(account, id);
    JexClientSyncDataStore* store = nullptr;
    JexClientSyncServiceInfo* info = nullptr;
    out.result = context->createSyncServiceStores(out.service.get(), &store, &info);
    out.store.reset(store);
    out.info.reset(info);
    return out;
  }
  // The sqlite3 tool's answer on a file of the engine (a virtual path).
  std::string Sqlite(const JexString& path, const std::string& query) {
    std::string relative;
    for (uint32_t i = 1; i < path.getLength(); ++i) relative += static_cast<char>(path.c_str()[i]);
    std::string out;
    if (FILE* pipe = popen(("sqlite3 '" + HostPath(relative) + "' \"" + query + "\" 2>&1").c_str(), "r")) {
      char buffer[256];
      for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
      pclose(pipe);
    }
    return out;
  }
};
}  // namespace

TEST_F(JexDwmClientPlatformContextStoresTest, EachSyncContentGetsItsDatabaseAndStore) {
  WithContext([&](JexDwmClientPlatformContext* context) {
    ASSERT_NE(nullptr, context->getMailStore());
    ASSERT_NE(nullptr, context->getAddressBook(nullptr));
    JexClientAccount* account = context->createAccount(JexString(u"corp"), 1, JexString(u"user"),
                                                       JexString(u"ann@corp.example"), 5);
    ASSERT_NE(nullptr, account);
    account->setAccountBrandId(JexString(u"corp"));
    // Contacts owned by an account are those of its active contacts service.
    account->addService(new JexClientService(account, JEX_CONTACTS_SERVICE_ID));
    auto* local = new JexClientAccount(context, JEX_LOCAL_ACCOUNT_ID);
    context->addAccount(local);

    // Mail: the database over the shared mail stores.
    Stores mail = make(context, account, 256);
    ASSERT_EQ(JEX_S_OK, mail.result);
    ASSERT_NE(nullptr, mail.info);
    auto* mailDb = dynamic_cast<JexCommonClientMailSyncDatabase*>(mail.store->getDatabase());
    ASSERT_NE(nullptr, mailDb);
    JexCommonClientSyncFolderIdentifier inbox(JEX_MAIL_FOLDER_INBOX);
    JexMail message;
    message.setSubject(JexString(u"Hello"));
    JexSyncItemIdentifier* id = nullptr;
    JexSyncItemChangeKey* key = nullptr;
    ASSERT_EQ(JEX_S_OK, mailDb->addItem(&inbox, message, &id, &key));
    if (id) id->release();
    if (key) key->release();
    const JexString maildb = context->getServiceDataFilePath(nullptr, 256, JexString(u"maildb"));
    EXPECT_EQ("1|Hello\n", Sqlite(maildb, "SELECT key_1079497, key_1054721 FROM maildb_table0"));

    // An account's contacts: a pushed contact lands in the account's own
    // native book, tagged with the account.
    Stores contacts = make(context, account, JEX_CONTACTS_SERVICE_ID);
    ASSERT_EQ(JEX_S_OK, contacts.result);
    ASSERT_NE(nullptr, dynamic_cast<JexCommonClientContactsSyncDataStore*>(contacts.store.get()));
    JexDeviceAddressBook* book = context->getAddressBook(account);
    ASSERT_NE(nullptr, book);
    EXPECT_NE(context->getAddressBook(local), book);
    EXPECT_EQ(book, context->getAddressBook(account));
    JexContact person;
    person.forceDefaultValue(JEX_VCARD_FORMATTED_NAME, JexString(u"Ann Lee"));
    JexSyncItemIdentifier* added = nullptr;
    ASSERT_EQ(JEX_S_OK, contacts.store->addItem(nullptr, person, &added, nullptr));
    const int64_t nativeId = static_cast<JexCommonClientSyncItemIdentifier*>(added)->getValue();
    added->release();
    JexObjectList ids;
    ASSERT_EQ(JEX_S_OK, book->getContactsList(ids));
    EXPECT_EQ(1, static_cast<int>(ids.getSize()));
    EXPECT_TRUE(book->hasContact(nativeId));
    EXPECT_EQ(1, book->getMetaDataStore()->getAccountTagMap(nativeId).getNumAccounts());

    // The phone's own book and the recent contacts of the local account:
    // no send scheduler.
    Stores own = make(context, local, 278);
    ASSERT_EQ(JEX_S_OK, own.result);
    EXPECT_EQ(nullptr, own.info);
    EXPECT_FALSE(own.store->getDatabase() == nullptr);
    Stores recent = make(context, local, 279);
    ASSERT_EQ(JEX_S_OK, recent.result);
    EXPECT_EQ(nullptr, recent.info);
    EXPECT_EQ(nullptr, recent.store->getService());
    const JexString rcdb = context->getServiceDataFilePath(local, 279, JexString(u"rcdb"));
    EXPECT_NE(std::string::npos, Sqlite(rcdb, ".tables").find("rcdb_table0"));

    // Calendar: the phone's calendars, the account's default one made.
    Stores calendar = make(context, account, 257);
    ASSERT_EQ(JEX_S_OK, calendar.result);
    EXPECT_NE(nullptr, calendar.info);
    EXPECT_NE(nullptr, dynamic_cast<JexDwmClientCalendarSyncDatabase*>(calendar.store->getDatabase()));
    EXPECT_EQ(qeltest::RunShell("sqlite3 '" + HostPath("pim.db") + "' 'select name from calendars where id>0'"),
              "ann@corp.example");

    // No database here: nothing is made.
    Stores other = make(context, account, 283);
    EXPECT_EQ(JEX_E_OUT_OF_MEMORY, other.result);
    EXPECT_EQ(nullptr, other.store);
    EXPECT_EQ(nullptr, other.info);
  });
}

// An engine that lost its data (its sync maps and the address book's
// tags) meets the account's book still holding the contacts of its first
// sync: the same contacts coming again are found there by name and updated
// in place, not added a second time; a new one is added.
TEST_F(JexDwmClientPlatformContextStoresTest, AFirstSyncOntoABookAlreadyHoldingTheAccountsItemsAddsNoneTwice) {
  int64_t leftover = -1;
  WithContext([&](JexDwmClientPlatformContext*) {
    Qel::Social::AddressbookManager books;
    ASSERT_EQ(books.Construct(), E_SUCCESS);
    const Qel::Social::AddressbookId id = books.CreateAddressbook(Qel::Base::String(u"corp"),
                                                                  Qel::Base::String(u"ann@corp.example"));
    ASSERT_GE(id, 0);
    Qel::Social::Contact ann;
    ann.SetValue(Qel::Social::CONTACT_PROPERTY_ID_FIRST_NAME, Qel::Base::String(u"Ann"));
    ann.SetValue(Qel::Social::CONTACT_PROPERTY_ID_LAST_NAME, Qel::Base::String(u"Lee"));
    ASSERT_EQ(Qel::Social::PimHost::AddContact(id, ann), E_SUCCESS);
    leftover = ann.GetRecordId();
  });
  // The engine's data is gone; the phone's book stays.
  ASSERT_EQ(qeltest::RunShell("rm -rf '" + HostPath("Home/data") + "' && echo gone"), "gone");
  WithContext([&](JexDwmClientPlatformContext* context) {
    JexClientAccount* account = context->createAccount(JexString(u"corp"), 1, JexString(u"user"),
                                                       JexString(u"ann@corp.example"), 5);
    ASSERT_NE(nullptr, account);
    account->setAccountBrandId(JexString(u"corp"));
    account->addService(new JexClientService(account, JEX_CONTACTS_SERVICE_ID));
    Stores contacts = make(context, account, JEX_CONTACTS_SERVICE_ID);
    ASSERT_EQ(JEX_S_OK, contacts.result);
    for (const char16_t* given : {u"Ann", u"Bob"}) {
      JexContact person;
      JexIntArrayMap name(2);
      name.put(0, JexString(given[0] == u'A' ? u"Lee" : u"Stone"));
      name.put(1, JexString(given));
      person.forceDefaultValue(JEX_VCARD_NAME, name);
      person.forceDefaultValue(JEX_VCARD_EMAIL, JexString(given[0] == u'A' ? u"ann.lee@corp.example" : u"bob@corp.example"));
      JexSyncItemIdentifier* added = nullptr;
      ASSERT_EQ(JEX_S_OK, contacts.store->addItem(nullptr, person, &added, nullptr));
      const int64_t nativeId = static_cast<JexCommonClientSyncItemIdentifier*>(added)->getValue();
      added->release();
      if (given[0] == u'A') EXPECT_EQ(nativeId, leftover);
    }
    EXPECT_EQ(qeltest::RunShell("sqlite3 '" + HostPath("pim.db") +
                                "' \"select first_name || ' ' || last_name from contacts where book_id > 0 order by id\""),
              "Ann Lee\nBob Stone");
    EXPECT_EQ(qeltest::RunShell("sqlite3 '" + HostPath("pim.db") + "' \"select email from emails where contact_id=" +
                                std::to_string(leftover) + "\""),
              "ann.lee@corp.example");
  });
}

TEST_F(JexDwmClientPlatformContextStoresTest, ClearingTheAttachmentCacheEmptiesEveryMailAccountsCache) {
  WithContext([&](JexDwmClientPlatformContext* context) {
    JexClientAccount* account = context->createAccount(JexString(u"corp"), 1, JexString(u"user"),
                                                       JexString(u"ann@corp.example"), 5);
    ASSERT_NE(nullptr, account);
    JexClientService* mail = nullptr;
    ASSERT_EQ(JEX_S_OK, account->createService(256, &mail));
    account->addService(mail);
    ASSERT_EQ(JEX_S_OK, account->initService(mail));
    auto* database = dynamic_cast<JexCommonClientSyncDatabase*>(
        static_cast<JexClientSyncService*>(mail)->getDataStore()->getDatabase());
    ASSERT_NE(nullptr, database);
    ASSERT_EQ(JEX_S_OK, database->createAttachmentDir());
    // One cached attachment of this account, one file of another.
    std::string folder;
    const JexString dir = database->getAttachmentDirPath();
    for (uint32_t i = 1; i < dir.getLength(); ++i) folder += static_cast<char>(dir.c_str()[i]);
    const std::string own = folder + "/" + std::to_string(account->getAccountId()) + "_7_0_report.pdf";
    const std::string other = folder + "/99_7_0_other.pdf";
    WriteFile(own, "pdf");
    WriteFile(other, "pdf");
    EXPECT_EQ(JEX_S_OK, context->clearAttachmentCache(false));
    EXPECT_NE(0, access(HostPath(own).c_str(), F_OK));
    EXPECT_EQ(0, access(HostPath(other).c_str(), F_OK));
  });
}

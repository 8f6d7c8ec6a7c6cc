/*
 * Builds a working mail database on real files and replaces the parts around it that would reach
 * outside, so that tests can drive it and look at the results. Mails go in through the database,
 * which schedules its tasks into a plain list, while the data store reports local changes to a
 * handler that writes them down. What was stored can be read back with the sqlite3 tool,
 * independently of the engine's own reading code. The fixture's objects refer to each other by raw
 * pointer, so they are built from the context outwards and taken down in reverse.
 */
#pragma once
// Shared pieces of the sync database tests: a content handler that records
// the local changes it is told, a mail database whose local tasks and age
// limit the test sets, and a fixture with a context, an account, its mail
// service, the engine's mail store on real files and the mail database
// with its data store.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "JexCommonClientMailSyncDataStore.h"
#include "JexClientService.h"
#include "JexClientTestContext.h"
#include "JexCommonClientMailStore.h"
#include "JexCommonClientMailSyncDatabase.h"
#include "JexCommonClientSyncIdentifiers.h"
#include "JexDateTime.h"
#include "JexMail.h"
#include "JexMailAddress.h"
#include "JexNumbers.h"
#include "JexSyncContentHandler.h"

namespace syncdbtest {

// For "folder", the folder field holds the parent and item the folder itself. For "folderDeleted"
// and "folderPruned", folder is 0 and item again names the folder.
struct LocalChange {
  std::string kind;  // "item", "deleted", "pruned", "folder", "folderDeleted", "folderPruned"
  int64_t folder;
  int64_t item;
};

class RecordingContentHandler : public JexSyncContentHandler {
 public:
  // Built with no data store, service info or log: the overrides below touch none of them, only
  // record and report success.
  RecordingContentHandler() : JexSyncContentHandler(JEX_SYNC_HANDLER_TYPE_DEVICE, nullptr, nullptr, nullptr, false) {}
  JexResult itemChanged(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, JexSyncItemChangeKey*,
                        JexSyncItemIdentifier*, const JexSyncItemData& data, unsigned long) override {
    changes.push_back({"item", value(folder), value(item)});
    // Overwritten by each item change, so it belongs to the latest "item" entry; deletions and
    // prunings leave it as it was.
    lastData = data;
    return JEX_S_OK;
  }
  JexResult itemDeleted(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) override {
    changes.push_back({"deleted", value(folder), value(item)});
    return JEX_S_OK;
  }
  JexResult itemPruned(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, int) override {
    changes.push_back({"pruned", value(folder), value(item)});
    return JEX_S_OK;
  }
  JexResult folderChanged(JexSyncFolderIdentifier* parent, JexSyncFolderIdentifier* folder, JexSyncItemChangeKey*,
                          JexSyncFolderIdentifier*, const JexFolder&) override {
    changes.push_back({"folder", value(parent), value(folder)});
    return JEX_S_OK;
  }
  JexResult folderDeleted(JexSyncFolderIdentifier* folder) override {
    changes.push_back({"folderDeleted", 0, value(folder)});
    return JEX_S_OK;
  }
  JexResult folderPruned(JexSyncFolderIdentifier* folder, int) override {
    changes.push_back({"folderPruned", 0, value(folder)});
    return JEX_S_OK;
  }
  static int64_t value(JexSyncItemIdentifier* id) { return JexCommonClientSyncItemIdentifier::valueOf(id); }

  std::vector<LocalChange> changes;
  JexSyncItemData lastData;
};

struct ScheduledTask {
  uint32_t type;
  JexObject data;
  uint32_t delayMs;
};

class TestMailDatabase : public JexCommonClientMailSyncDatabase {
 public:
  using JexCommonClientMailSyncDatabase::JexCommonClientMailSyncDatabase;
  // Nothing is run: a test reads the list and acts on the tasks itself. The data is cloned so that
  // the entry doesn't depend on the caller's object. Ids count up from 101, the first being 100
  // plus a list size of 1.
  uint32_t scheduleLocalTask(uint32_t type, const JexObject& data, uint32_t delayMs) override {
    tasks.push_back({type, data.clone(), delayMs});
    return 100 + static_cast<uint32_t>(tasks.size());
  }
  bool getMailAgeLimitDays(int32_t& days) override {
    // Until a test sets ageLimitKnown the limit counts as unknown, and days is left untouched.
    // That is different from a known limit of 0.
    if (!ageLimitKnown) return false;
    days = ageLimitDays;
    return true;
  }
  std::vector<ScheduledTask> tasks;
  bool ageLimitKnown = false;
  int32_t ageLimitDays = 0;
};

// A mail of a subject, a sender, a delivery time (ms) and unread flag.
inline JexMail Mail(const char16_t* subject, const char16_t* from, int64_t time, bool unread = true,
                    const char16_t* fromName = nullptr) {
  JexMail mail;
  mail.setSubject(JexString(subject));
  JexMailAddress sender;
  sender.put(JEX_KEY_MAIL_ADDRESS, JexString(from));
  // Without a name the key is left out entirely rather than stored empty.
  if (fromName) sender.put(JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME, JexString(fromName));
  mail.setSender(sender);
  mail.setDeliveryTime(JexDateTime(time));
  mail.setUnread(unread);
  return mail;
}

// Keeps the low byte of each UTF-16 unit, so it suits ASCII text only. A null string becomes an
// empty one.
inline std::string Narrow(const JexString& text) {
  std::string out;
  for (uint32_t i = 0; !text.isNull() && i < text.getLength(); ++i) out.push_back(static_cast<char>(text.c_str()[i]));
  return out;
}

// Holds an identifier handed out through an out-parameter.
template <class T>
struct Held {
  // Drops the reference the callee handed out. Use one holder for each call, as a second call
  // through out() would overwrite the pointer without releasing the first object.
  ~Held() { jexRelease(p); }
  T** out() { return &p; }
  int64_t value() const { return JexCommonClientSyncItemIdentifier::valueOf(p); }
  T* p = nullptr;
};

class MailDbTest : public clientcore::ClientCoreTest {
 protected:
  void SetUp() override {
    ClientCoreTest::SetUp();
    context = std::make_unique<clientcore::TestContext>();
    account = context->addTestAccount(1);
    service = std::make_unique<JexClientService>(account, 256);
    store = std::make_unique<JexCommonClientMailStore>(context.get(), true, true);
    // A failed ASSERT leaves SetUp early and the test body is skipped, but TearDown still runs,
    // with the later pointers null.
    ASSERT_EQ(store->initialize(), JEX_S_OK);
    db = std::make_unique<TestMailDatabase>(context.get(), service.get(), store.get());
    ASSERT_EQ(db->initialize(JexString(u"")), JEX_S_OK);
    dataStore = std::make_unique<JexCommonClientMailSyncDataStore>(db.get(), service.get());
    dataStore->setContentHandler(&handler);
  }
  void TearDown() override {
    // The data store goes first because it points at the database and the service; the databases,
    // second accounts included, go before the mail store and the context they share.
    dataStore.reset();
    others.clear();
    db.reset();
    store.reset();
    service.reset();
    context.reset();
    ClientCoreTest::TearDown();
  }
  // A second mail account's database over the same stores.
  // Owned by the fixture.
  TestMailDatabase* OtherAccountDb(uint8_t id) {
    otherService = std::make_unique<JexClientService>(context->addTestAccount(id), 256);
    // The vector owns the database, so the returned pointer is good until TearDown clears it.
    others.push_back(std::make_unique<TestMailDatabase>(context.get(), otherService.get(), store.get()));
    EXPECT_EQ(others.back()->initialize(JexString(u"")), JEX_S_OK);
    return others.back().get();
  }
  // Returns the new item's number; the identifier object itself is released when the holder goes
  // out of scope.
  int64_t Add(TestMailDatabase& to, long folder, const JexMail& mail) {
    JexCommonClientSyncFolderIdentifier f(folder);
    Held<JexSyncItemIdentifier> item;
    EXPECT_EQ(to.addItem(&f, mail, item.out(), nullptr), JEX_S_OK);
    return item.value();
  }
  int64_t Add(long folder, const JexMail& mail) { return Add(*db, folder, mail); }
  // Runs the query in a separate process. Columns are joined by "|" and each row ends in a
  // newline, so a count of three reads "3\n". The tool's error output is mixed in, which makes a
  // failed query show up in the comparison. The query stands in double quotes in a shell command,
  // so it must not contain double quotes, backticks or dollar signs.
  std::string Sqlite(const std::string& file, const std::string& query) {
    std::string command = "sqlite3 '" + HostPath("Home/data/a0/s256/" + file) + "' \"" + query + "\" 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[256];
      for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
      pclose(pipe);
    }
    return out;
  }
  // Keeps the list's order, so tests can check sorting as well as content.
  static std::vector<int64_t> Values(const JexSyncItemIdentifierList& ids) {
    std::vector<int64_t> out;
    for (int32_t i = 0; i < ids.getCount(); ++i) out.push_back(JexCommonClientSyncItemIdentifier::valueOf(ids.getAt(i)));
    return out;
  }

  std::unique_ptr<clientcore::TestContext> context;
  JexClientAccount* account = nullptr;
  std::unique_ptr<JexClientService> service, otherService;
  std::unique_ptr<JexCommonClientMailStore> store;
  std::unique_ptr<TestMailDatabase> db;
  std::vector<std::unique_ptr<TestMailDatabase>> others;
  std::unique_ptr<JexCommonClientMailSyncDataStore> dataStore;
  // The data store only points at this handler, and is gone by the end of TearDown, before the
  // members are destroyed.
  RecordingContentHandler handler;
};

}  // namespace syncdbtest

// The XML adapter on a started sync service: without an asynchronous XML
// server its registrations touch only the service's sync database, requests
// fail, and identifiers go to strings and back through the data store.

#include <gtest/gtest.h>

#include <memory>

#include "JexClientSyncServiceFixture.h"
#include "JexClientXMLAdapter.h"
#include "JexXMLElement.h"

using clientcore::NumberId;
using clientcore::SyncContext;
using clientcore::SyncServiceTest;

namespace {
class JexClientXMLAdapterTest : public SyncServiceTest {};

struct IdDeleter {
  void operator()(JexSyncItemIdentifier* id) const { id->release(); }
};
using IdPtr = std::unique_ptr<JexSyncItemIdentifier, IdDeleter>;

// How often the database names the handler.
int handlerCount(const JexClientSyncDatabase* database, const JexDataStoreNotificationHandler* handler) {
  int n = 0;
  for (uint32_t i = 0; i < database->getNotificationHandlerCount(); ++i)
    n += database->getNotificationHandler(i) == handler;
  return n;
}

int64_t valueOf(const IdPtr& id) { return static_cast<NumberId*>(id.get())->value(); }

TEST_F(JexClientXMLAdapterTest, SyncServiceRegistrationJoinsItsDatabaseOnly) {
  SyncContext context;
  JexClientXMLAdapter adapter(&context);
  ASSERT_EQ(JEX_S_OK, context.addExternalAdapter(256, &adapter));
  clientcore::TestSyncService* service = startService(context, 256);
  ASSERT_TRUE(service->isInitialized());

  // The started service registered: the adapter hears its database.
  EXPECT_EQ(1, handlerCount(context.lastStore, &adapter));
  EXPECT_TRUE(adapter.isRegisteredWith(context.lastStore));
  // Twice registered is still one handler; a request has nobody to answer.
  adapter.registerSyncServiceHandlers(service);
  EXPECT_EQ(1, handlerCount(context.lastStore, &adapter));
  const JexXMLElement request(JexString(u"cancel"));
  EXPECT_EQ(JEX_E_FAILED, adapter.requestReceived(1, 256, 95, nullptr, request));
  EXPECT_EQ(JEX_S_OK, adapter.eventReceived(1, 256, 95, request));

  // Unregistering (no transfer service here) leaves the database.
  service->unregisterAsyncHandlers();
  EXPECT_EQ(0, handlerCount(context.lastStore, &adapter));
  EXPECT_FALSE(adapter.isRegisteredWith(context.lastStore));

  // Null services and the server-side operations do nothing.
  adapter.registerSyncServiceHandlers(nullptr);
  adapter.unregisterSyncServiceHandlers(nullptr);
  adapter.registerServiceHandlers(nullptr);
  adapter.unregisterServiceHandlers(nullptr);
  adapter.registerServiceHandlers(service);
  adapter.registerAccountAsyncHandlers(account);
  adapter.registerGlobalAsyncHandlers();
  EXPECT_EQ(0, handlerCount(context.lastStore, &adapter));

  JexClientXMLAdapter* removed = nullptr;
  EXPECT_EQ(JEX_S_OK, context.removeExternalAdapter(256, &removed));
  EXPECT_EQ(&adapter, removed);
  context.removeClientObserver(&adapter);
}

TEST_F(JexClientXMLAdapterTest, IdentifiersToStringsAndBack) {
  SyncContext context;
  clientcore::TestSyncService* service = startService(context, 256);
  ASSERT_NE(nullptr, service->getDataStore());

  NumberId item(0x1234, JEX_SYNC_DATA_TYPE_ITEM);
  const JexString text = JexClientXMLAdapter::syncIdToString(&item);
  EXPECT_TRUE(text.equals(JexString(u"0000000000001234")));
  EXPECT_TRUE(JexClientXMLAdapter::syncIdToString(nullptr).isEmpty());

  IdPtr back(JexClientXMLAdapter::stringToSyncId(service, text, JEX_SYNC_DATA_TYPE_ITEM));
  ASSERT_NE(nullptr, back);
  EXPECT_EQ(JEX_SYNC_DATA_TYPE_ITEM, back->getDataType());
  EXPECT_EQ(0x1234, valueOf(back));

  // Folders: eight digits below 257 name a special folder; other texts are
  // a folder identifier's own form.
  struct Case {
    const char16_t* text;
    int64_t value;
  } folders[] = {{u"00000005", 5}, {u"00000100", 256}, {u"0000000000000101", 257}, {u"00000000000ABCDE", 0xABCDE}};
  for (const Case& c : folders) {
    IdPtr folder(JexClientXMLAdapter::stringToSyncId(service, JexString(c.text), JEX_SYNC_DATA_TYPE_FOLDER));
    ASSERT_NE(nullptr, folder) << "case " << (&c - folders);
    EXPECT_EQ(JEX_SYNC_DATA_TYPE_FOLDER, folder->getDataType());
    EXPECT_EQ(c.value, valueOf(folder));
  }

  // Null for an empty text, another type, a text that does not read as an
  // identifier (eight digits of 257 or more are too short for one), or no
  // service.
  const struct {
    const char16_t* text;
    uint16_t type;
  } refused[] = {{u"", JEX_SYNC_DATA_TYPE_ITEM}, {u"0000000000000001", 7}, {u"00000101", JEX_SYNC_DATA_TYPE_FOLDER},
                 {u"zz", JEX_SYNC_DATA_TYPE_ITEM}, {u"0000000x", JEX_SYNC_DATA_TYPE_FOLDER}};
  for (const auto& c : refused)
    EXPECT_EQ(nullptr, JexClientXMLAdapter::stringToSyncId(service, JexString(c.text), c.type)) << (&c - refused);
  EXPECT_EQ(nullptr, JexClientXMLAdapter::stringToSyncId(nullptr, text, JEX_SYNC_DATA_TYPE_ITEM));
}
}  // namespace

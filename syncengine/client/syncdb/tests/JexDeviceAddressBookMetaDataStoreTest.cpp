// The address book metadata: tag maps as values, several accounts and the
// local account 254 on one table, the earlier record form, account
// removal, and the file pair read back from outside in a fresh store.

#include "JexDeviceAddressBookMetaDataStore.h"
#include "JexSyncDbTestSupport.h"
#include "JexTransactionalStore.h"

using namespace syncdbtest;

namespace {
JexContactAccountTagMap Tags(std::initializer_list<uint8_t> accounts) {
  JexContactAccountTagMap map;
  for (uint8_t a : accounts) map.addAccount(a);
  return map;
}

std::vector<int> Bytes(const JexContactAccountTagMap& map) {
  std::vector<int> out;
  for (int32_t i = 0; i < map.getNumAccounts(); ++i) out.push_back(map.getAccountAt(i));
  return out;
}

class JexDeviceAddressBookMetaDataStoreTest : public clientcore::ClientCoreTest {
 protected:
  void SetUp() override {
    ClientCoreTest::SetUp();
    context = std::make_unique<clientcore::TestContext>();
  }
  void TearDown() override {
    context.reset();
    ClientCoreTest::TearDown();
  }
  std::unique_ptr<JexDeviceAddressBookMetaDataStore> Open() {
    auto store = std::make_unique<JexDeviceAddressBookMetaDataStore>(context.get());
    EXPECT_EQ(store->intialize(), JEX_S_OK);
    return store;
  }
  std::unique_ptr<clientcore::TestContext> context;
};
}  // namespace

TEST(JexContactAccountTagMap, BytesInOrderWithoutRepeats) {
  JexContactAccountTagMap map;
  EXPECT_FALSE(map.hasAnyAccount());
  EXPECT_EQ(map.getNumAccounts(), 0);
  map.addAccount(3);
  map.addAccount(7);
  map.addAccount(3);
  EXPECT_EQ(Bytes(map), (std::vector<int>{3, 7}));
  JexContactAccountTagMap shared(map);
  map.removeAccount(9);
  map.removeAccount(3);
  EXPECT_EQ(Bytes(map), (std::vector<int>{7}));
  // The other handle keeps the old bytes.
  EXPECT_EQ(Bytes(shared), (std::vector<int>{3, 7}));
  EXPECT_TRUE(Tags({254}).isLocalOnly());
  EXPECT_FALSE(Tags({254, 1}).isLocalOnly());
}

TEST_F(JexDeviceAddressBookMetaDataStoreTest, AccountsIncludingTheLocalOneAcrossARestart) {
  {
    auto store = Open();
    ASSERT_EQ(store->setAccountTagMap(100, Tags({1, 254})), JEX_S_OK);
    ASSERT_EQ(store->setAccountTagMap(200, Tags({2})), JEX_S_OK);
    ASSERT_EQ(store->setAccountTagMap(300, Tags({1, 2})), JEX_S_OK);
    // Neither an empty nor a local-only map keeps an entry.
    ASSERT_EQ(store->setAccountTagMap(400, Tags({254})), JEX_S_OK);
    ASSERT_EQ(store->setAccountTagMap(500, Tags({})), JEX_S_OK);
    EXPECT_EQ(store->getContactCount(), 3);
    JexObjectList ofOne;
    store->getContactsForAccount(1, ofOne);
    ASSERT_EQ(ofOne.getSize(), 2u);
    EXPECT_EQ(ofOne.getLongAt(0), 100);
    EXPECT_EQ(ofOne.getLongAt(1), 300);
    EXPECT_FALSE(store->getAccountTagMap(999).hasAnyAccount());
  }
  EXPECT_FALSE(ReadFile("Home/data/a0/ab_meta.bin").empty());
  auto again = Open();
  EXPECT_EQ(Bytes(again->getAccountTagMap(100)), (std::vector<int>{1, 254}));
  EXPECT_EQ(Bytes(again->getAccountTagMap(300)), (std::vector<int>{1, 2}));
  EXPECT_FALSE(again->getAccountTagMap(400).hasAnyAccount());

  // Account 1 goes: 100 keeps only the local account, so it goes too.
  again->removeAccountMetaData(1);
  auto third = Open();
  EXPECT_EQ(third->getContactCount(), 2);
  EXPECT_FALSE(third->getAccountTagMap(100).hasAnyAccount());
  EXPECT_EQ(Bytes(third->getAccountTagMap(300)), (std::vector<int>{2}));
  EXPECT_EQ(Bytes(third->getAccountTagMap(200)), (std::vector<int>{2}));
  ASSERT_EQ(third->removeContactMetaData(200), JEX_S_OK);
  EXPECT_EQ(Open()->getContactCount(), 1);
}

TEST_F(JexDeviceAddressBookMetaDataStoreTest, EarlierRecordsAreConvertedAndRewritten) {
  {
    // A table written by an earlier version: contact 42 as a record keyed
    // by the accounts 3 and 7.
    auto store = Open();
    IJexTransactionalStore* raw = nullptr;
    JexIntArrayMap old;
    old.putInt(3, 1);
    old.putInt(7, 1);
    JexArrayMap table;
    table.put(JexLong(42), old);
    ASSERT_EQ(createJexTransactionalStore(JexAbstractFile::instantiate(u"/Home/data/a0/ab_meta.bin"),
                                          JexAbstractFile::instantiate(u"/Home/data/a0/ab_meta.tmp"), &raw),
              JEX_S_OK);
    ASSERT_EQ(raw->put("tag_map", table), JEX_S_OK);
    ASSERT_EQ(raw->commit(), JEX_S_OK);
    destroyJexTransactionalStore(raw);
  }
  auto store = Open();
  EXPECT_EQ(Bytes(store->getAccountTagMap(42)), (std::vector<int>{3, 7}));
  // The file now holds the current form.
  IJexTransactionalStore* raw = nullptr;
  ASSERT_EQ(createJexTransactionalStore(JexAbstractFile::instantiate(u"/Home/data/a0/ab_meta.bin"),
                                        JexAbstractFile::instantiate(u"/Home/data/a0/ab_meta.tmp"), &raw),
            JEX_S_OK);
  JexArrayMap table(raw->get("tag_map"));
  EXPECT_EQ(table.get(JexLong(42)).getType(), JEX_TYPE_BLOB);
  destroyJexTransactionalStore(raw);
}

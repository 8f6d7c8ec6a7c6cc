// Account tag maps of native contacts: several accounts and the local one,
// removal of an account, the earlier stored form, and the store file.

#include <gtest/gtest.h>

#include <memory>

#include "JexClientTestContext.h"
#include "JexClientTxStore.h"
#include "JexDeviceAddressBookMetaDataStore.h"
#include "JexNumbers.h"

using clientcore::ClientCoreTest;
using clientcore::TestContext;

namespace {
std::string accounts(const JexContactAccountTagMap& map) {
  std::string out;
  for (int i = 0; i < map.getNumAccounts(); ++i) out += (i ? "," : "") + std::to_string(map.getAccountAt(i));
  return out;
}
JexContactAccountTagMap mapOf(std::initializer_list<unsigned char> ids) {
  JexContactAccountTagMap map;
  for (unsigned char id : ids) map.addAccount(id);
  return map;
}
}  // namespace

TEST(JexContactAccountTagMap, AddsOnceAndRemovesKeepingTheOrder) {
  JexContactAccountTagMap map;
  EXPECT_FALSE(map.hasAnyAccount());
  map.addAccount(3);
  const JexContactAccountTagMap shared = map;
  map.addAccount(7);
  map.addAccount(3);
  map.addAccount(5);
  EXPECT_EQ(accounts(map), "3,7,5");
  EXPECT_EQ(accounts(shared), "3");  // the old bytes stay with the other handle
  map.removeAccount(7);
  map.removeAccount(9);
  EXPECT_EQ(accounts(map), "3,5");
  EXPECT_TRUE(map.hasAccount(5));
  EXPECT_FALSE(map.hasAccount(7));
}

TEST_F(ClientCoreTest, AddressBookTagMapsAcrossAccountsSurviveAReopen) {
  TestContext context;
  {
    JexDeviceAddressBookMetaDataStore store(&context);
    ASSERT_EQ(store.intialize(), JEX_S_OK);
    ASSERT_EQ(store.setAccountTagMap(100, mapOf({1, 2})), JEX_S_OK);
    ASSERT_EQ(store.setAccountTagMap(101, mapOf({2})), JEX_S_OK);
    ASSERT_EQ(store.setAccountTagMap(102, mapOf({254, 1})), JEX_S_OK);
    // Empty and local-only maps are not kept.
    ASSERT_EQ(store.setAccountTagMap(103, mapOf({254})), JEX_S_OK);
    ASSERT_EQ(store.setAccountTagMap(101, JexContactAccountTagMap()), JEX_S_OK);
    EXPECT_EQ(store.getContactCount(), 2);
    JexObjectList owned;
    store.getContactsForAccount(1, owned);
    ASSERT_EQ(owned.getSize(), 2u);
    EXPECT_EQ(owned.getLongAt(0), 100);
    EXPECT_EQ(owned.getLongAt(1), 102);
  }
  JexDeviceAddressBookMetaDataStore reopened(&context);
  ASSERT_EQ(reopened.intialize(), JEX_S_OK);
  EXPECT_EQ(accounts(reopened.getAccountTagMap(100)), "1,2");
  EXPECT_EQ(accounts(reopened.getAccountTagMap(102)), "254,1");
  EXPECT_EQ(accounts(reopened.getAccountTagMap(101)), "");
  reopened.removeAccountMetaData(1);
  EXPECT_EQ(accounts(reopened.getAccountTagMap(100)), "2");
  EXPECT_EQ(reopened.getContactCount(), 1);  // 102 kept only the local mark
  ASSERT_EQ(reopened.removeContactMetaData(100), JEX_S_OK);
  EXPECT_EQ(reopened.getContactCount(), 0);
}

TEST_F(ClientCoreTest, AddressBookTagMapsOfTheEarlierFormAreConverted) {
  TestContext context;
  {
    JexResult result = JEX_S_OK;
    std::unique_ptr<JexClientTxStore> file(JexClientTxStore::open(
        JexString(u"/Home/data/a0/ab_meta.bin"), JexString(u"/Home/data/a0/ab_meta.tmp"), &result));
    ASSERT_NE(file, nullptr) << result;
    JexIntArrayMap old;
    old.put(2, JexObject());
    old.put(6, JexObject());
    JexArrayMap table;
    table.put(JexLong(500), old);
    ASSERT_EQ(file->put("tag_map", table), JEX_S_OK);
    ASSERT_EQ(file->commit(), JEX_S_OK);
  }
  JexDeviceAddressBookMetaDataStore store(&context);
  ASSERT_EQ(store.intialize(), JEX_S_OK);
  EXPECT_EQ(accounts(store.getAccountTagMap(500)), "2,6");
  JexDeviceAddressBookMetaDataStore reopened(&context);
  ASSERT_EQ(reopened.intialize(), JEX_S_OK);
  EXPECT_EQ(accounts(reopened.getAccountTagMap(500)), "2,6");
}

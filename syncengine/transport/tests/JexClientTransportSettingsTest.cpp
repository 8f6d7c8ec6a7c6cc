// Client transport settings and key storage: the key pair and the relay's
// information across restarts, with and without the device serial number,
// migration of unprotected values, and the endpoint lookup.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "JexClientFixture.h"
#include "JexNumbers.h"

using JexClientTransportSettingsTest = clienttest::ClientTest;
using clienttest::TestContext;

namespace {
// Checks what the transport settings keep on disk and what they bring back. Most tests simulate a
// restart: one context works in a block and is closed at its end, the configuration file is then
// read directly, and a new context opens the same folder. Key pairs are compared across contexts
// to tell a pair that was read back from one newly made. Searching the raw file for key bytes
// shows whether a secret was written in clear under whatever name. The last tests cover the lookup
// of endpoint information by host and the removal that a logout starts.
bool same(const JexBlob& a, const JexBlob& b) {
  return !a.isNull() && !b.isNull() && a.getSize() == b.getSize() && memcmp(a.getData(), b.getData(), a.getSize()) == 0;
}
bool present(const JexObject& value) { return !value.isNull(); }

// The profile and codecs are the same for every caller, so two results differ only in the key, and
// the key alone tells which information a lookup returned.
JexEndpointInfo relayInfo(const JexBlob& key) {
  return JexEndpointInfo(JexTransportProfile::createRelayProfile(JexString(u"2")), JexTransportProfile::getAllCodecs(),
                         key, JexBlob(), JexBlob());
}
// Makes a repeatable pattern: seed 7 gives 7, 10, 13 and so on, cut to a byte. Calling it again
// with the same seed gives the same bytes, so a test can search the file for a key it did not
// keep.
JexBlob bytes(uint8_t seed, uint32_t count = 16) {
  JexBlob b(count);
  for (uint32_t i = 0; i < count; ++i) b.getData()[i] = static_cast<uint8_t>(seed + i * 3);
  return b;
}
// Whether the bytes occur in the stored file.
bool fileHolds(const std::string& file, const JexBlob& blob) {
  // The size is passed along, so a zero byte inside the key does not cut the search short.
  return file.find(std::string(reinterpret_cast<const char*>(blob.getData()), blob.getSize())) != std::string::npos;
}
}  // namespace

TEST_F(JexClientTransportSettingsTest, KeysAreMadeOnceAndStoredEncrypted) {
  JexBlob publicKey, privateKey;
  {
    TestContext context;
    EXPECT_TRUE(context.settings()->ensureKeys());
    publicKey = context.settings()->getPublicKey();
    privateKey = context.settings()->getPrivateKey();
    ASSERT_EQ(publicKey.getSize(), 32u);
    ASSERT_EQ(privateKey.getSize(), 32u);
  }
  EXPECT_TRUE(present(stored(JEX_CFG_PUBLIC_KEY)));
  EXPECT_TRUE(present(stored(JEX_CFG_PRIVATE_KEY_ENCRYPTED)));
  EXPECT_FALSE(present(stored(JEX_CFG_PRIVATE_KEY)));
  // Checking the configuration's entries is not enough: this makes sure the private key's bytes
  // are nowhere in the file, whatever entry they might be under.
  EXPECT_FALSE(fileHolds(ReadFile("Home/data/a0/cfg.bin"), privateKey));
  struct stat info;
  ASSERT_EQ(stat(HostPath("Home/data/a0/cfg.bin").c_str(), &info), 0);
  // The mask keeps only the permission bits; 0600 lets the owner read and write and gives nobody
  // else access.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // After a restart the same pair is read back when first asked for, with
  // no registration (no ensureKeys) to load it.
  TestContext again;
  EXPECT_TRUE(same(again.settings()->getPublicKey(), publicKey));
  EXPECT_TRUE(same(again.settings()->getPrivateKey(), privateKey));
  // With a stored pair that can be read, ensureKeys has to keep it and not make a new one.
  again.settings()->ensureKeys();
  EXPECT_TRUE(same(again.settings()->getPublicKey(), publicKey));
  // resetKeys makes a new pair.
  again.settings()->resetKeys();
  EXPECT_FALSE(same(again.settings()->getPublicKey(), publicKey));
  EXPECT_EQ(again.settings()->getPrivateKey().getSize(), 32u);
}

// A change in the public key serves as the sign that the stored private key could not be read.
// After each change the variable takes the newest pair, so each step is compared with the one just
// before it.
TEST_F(JexClientTransportSettingsTest, TheStoreKeyFollowsTheDeviceValues) {
  JexBlob publicKey;
  {
    TestContext context(u"111111111111111");
    context.settings()->ensureKeys();
    publicKey = context.settings()->getPublicKey();
  }
  {
    // Another serial number derives another store key: the stored private
    // key cannot be read, so a new pair is made.
    TestContext other(u"222222222222222");
    other.settings()->ensureKeys();
    EXPECT_FALSE(same(other.settings()->getPublicKey(), publicKey));
    publicKey = other.settings()->getPublicKey();
  }
  {
    // Another master key with the same serial number likewise.
    uint8_t master[16];
    JexSecurityUtils::getRandomBytes(master, sizeof master);
    // This replaces the master key that SetUp installed, and it stays in force for the last
    // context too; TearDown clears it.
    JexSecurityUtils::setMasterKeySetting(relaytest::hex(master, sizeof master).c_str());
    TestContext context(u"222222222222222");
    context.settings()->ensureKeys();
    EXPECT_FALSE(same(context.settings()->getPublicKey(), publicKey));
    publicKey = context.settings()->getPublicKey();
  }
  // The same values again derive the same store key.
  TestContext same_values(u"222222222222222");
  same_values.settings()->ensureKeys();
  // Serial number and master key both match those of the previous block, so its pair is read back,
  // not made anew.
  EXPECT_TRUE(same(same_values.settings()->getPublicKey(), publicKey));
}

TEST_F(JexClientTransportSettingsTest, WithoutASerialNumberNothingSecretIsStored) {
  JexBlob publicKey;
  {
    TestContext context(u"");
    context.settings()->ensureKeys();
    publicKey = context.settings()->getPublicKey();
    const JexTransportAddress local(0x123, 0x4567, 0);
    JexEndpointInfo info = relayInfo(bytes(7));
    context.settings()->setRelayInfo(&local, &info);
  }
  // The public key is not a secret and is still written; only the private key and the relay
  // information are kept out.
  EXPECT_TRUE(present(stored(JEX_CFG_PUBLIC_KEY)));
  EXPECT_FALSE(present(stored(JEX_CFG_PRIVATE_KEY_ENCRYPTED)));
  EXPECT_FALSE(present(stored(JEX_CFG_PRIVATE_KEY)));
  EXPECT_FALSE(present(stored(JEX_CFG_RELAY_ENDPOINT_INFO_ENCRYPTED)));
  EXPECT_FALSE(present(stored(JEX_CFG_RELAY_ENDPOINT_INFO)));
  // Rebuilds the relay key from the same seed and looks for it in the raw file, so a copy under
  // some other entry would be found too.
  EXPECT_FALSE(fileHolds(ReadFile("Home/data/a0/cfg.bin"), bytes(7)));
  // Every start registers again: a new pair, no relay information.
  TestContext again(u"");
  // Loading has to cope with relay information that was never stored and leave it null.
  again.settings()->loadNetworkSettings();
  EXPECT_EQ(again.settings()->getRelayInfo(), nullptr);
  again.settings()->ensureKeys();
  EXPECT_FALSE(same(again.settings()->getPublicKey(), publicKey));
}

TEST_F(JexClientTransportSettingsTest, ASerialNumberThatVanishedDropsTheStoredKey) {
  {
    TestContext context;
    context.settings()->ensureKeys();
  }
  ASSERT_TRUE(present(stored(JEX_CFG_PRIVATE_KEY_ENCRYPTED)));
  TestContext again(u"");
  again.settings()->ensureKeys();
  EXPECT_EQ(again.settings()->getPrivateKey().getSize(), 32u);
  // The encrypted value could no longer be read, so it has to be gone from the file and not merely
  // ignored, while the new pair is usable in memory.
  EXPECT_FALSE(present(stored(JEX_CFG_PRIVATE_KEY_ENCRYPTED)));
}

TEST_F(JexClientTransportSettingsTest, UnprotectedValuesAreMigrated) {
  // These patterns do not form a real key pair. That is enough here, since the test only checks
  // that the bytes survive unchanged.
  const JexBlob clearPrivate = bytes(40, 32), clearPublic = bytes(90, 32), relayKey = bytes(9);
  {
    // Writes the file through a bare configuration, without a context, so that the values land in
    // the unprotected entries that a later start has to convert.
    JexClientConfig config{JexString(u"/Home/data")};
    config.setValue(JEX_CFG_PRIVATE_KEY, clearPrivate);
    config.setValue(JEX_CFG_PUBLIC_KEY, clearPublic);
    // The address is packed into one 64-bit number: the upper half holds the NOC id shifted by
    // eight with the instance in its low byte, the lower half the host. Here that is 0x12300 and
    // 0x4567, which the test reads back below as NOC id 0x123 and host 0x4567.
    config.setValue(JEX_CFG_LOCAL_ADDRESS, JexLong((int64_t{0x123 << 8 | 0} << 32) | 0x4567));
    JexEndpointInfo info = relayInfo(relayKey);
    config.setValue(JEX_CFG_RELAY_ENDPOINT_INFO, JexClientTransportSettings::getEndpointInfoObject(&info));
    ASSERT_EQ(config.commit(), JEX_S_OK);
  }
  {
    TestContext context;
    // The migration is spread over two calls: the relay information is checked after this one, the
    // key pair after ensureKeys.
    context.settings()->loadNetworkSettings();
    ASSERT_NE(context.settings()->getRelayInfo(), nullptr);
    EXPECT_TRUE(same(context.settings()->getRelayInfo()->getKey(), relayKey));
    EXPECT_EQ(context.settings()->getLocalAddress().getHostId(), 0x4567u);
    EXPECT_EQ(context.settings()->getLocalAddress().getNOCId(), 0x123u);
    context.settings()->ensureKeys();
    EXPECT_TRUE(same(context.settings()->getPrivateKey(), clearPrivate));
    EXPECT_TRUE(same(context.settings()->getPublicKey(), clearPublic));
  }
  // Each clear entry has to be replaced by its encrypted one. If both were kept, the secret would
  // still be readable in the file.
  EXPECT_FALSE(present(stored(JEX_CFG_PRIVATE_KEY)));
  EXPECT_TRUE(present(stored(JEX_CFG_PRIVATE_KEY_ENCRYPTED)));
  EXPECT_FALSE(present(stored(JEX_CFG_RELAY_ENDPOINT_INFO)));
  EXPECT_TRUE(present(stored(JEX_CFG_RELAY_ENDPOINT_INFO_ENCRYPTED)));
  const std::string file = ReadFile("Home/data/a0/cfg.bin");
  EXPECT_FALSE(fileHolds(file, clearPrivate));
  EXPECT_FALSE(fileHolds(file, relayKey));
  // Read back after the migration.
  TestContext again;
  // This start finds only the encrypted entries, so it proves that what the migration wrote can be
  // decrypted to the same bytes.
  again.settings()->loadNetworkSettings();
  again.settings()->ensureKeys();
  ASSERT_NE(again.settings()->getRelayInfo(), nullptr);
  EXPECT_TRUE(same(again.settings()->getRelayInfo()->getKey(), relayKey));
  EXPECT_TRUE(same(again.settings()->getPrivateKey(), clearPrivate));
}

TEST_F(JexClientTransportSettingsTest, RelayInformationAcrossARestart) {
  const JexBlob relayKey = bytes(3);
  const JexTransportAddress local(0xABC, 0x1234, 0);
  {
    TestContext context;
    JexEndpointInfo info = relayInfo(relayKey);
    context.settings()->setRelayInfo(&local, &info);
    EXPECT_EQ(context.observer->notifications, std::vector<uint32_t>{JEX_NOTIFICATION_RELAY_INFO_CHANGED});
    // A null address resets the local address but not the stored one.
    context.settings()->setRelayInfo(nullptr, &info);
    EXPECT_EQ(context.settings()->getLocalAddress().getNOCId(), 15u);
    EXPECT_EQ(context.settings()->getLocalAddress().getHostId(), 0u);
  }
  ASSERT_EQ(stored(JEX_CFG_LOCAL_ADDRESS).getType(), JEX_TYPE_LONG);
  EXPECT_FALSE(fileHolds(ReadFile("Home/data/a0/cfg.bin"), relayKey));
  TestContext again;
  // Creating a context does not load the relay information; it stays null until
  // loadNetworkSettings is called.
  EXPECT_EQ(again.settings()->getRelayInfo(), nullptr);
  again.settings()->loadNetworkSettings();
  // The address from the first setRelayInfo comes back, although the second call had reset the one
  // in memory to NOC 15 and host 0.
  EXPECT_TRUE(again.settings()->getLocalAddress().equals(&local));
  ASSERT_NE(again.settings()->getRelayInfo(), nullptr);
  EXPECT_TRUE(same(again.settings()->getRelayInfo()->getKey(), relayKey));
  EXPECT_EQ(again.settings()->getRelayInfo()->getCodecChain().getSize(), 4);
}

TEST_F(JexClientTransportSettingsTest, EndpointLookupByHostAndCounters) {
  TestContext context;
  const JexBlob relayKey = bytes(1), accountKey = bytes(2);
  JexEndpointInfo relay = relayInfo(relayKey);
  context.settings()->setRelayInfo(nullptr, &relay);
  JexClientAccount* account = context.addTestAccount(5);
  // The account's own information has to be found even while the account is being removed.
  account->setAccountStatus(JEX_ACCOUNT_STATUS_BEING_REMOVED, 0);
  JexEndpointInfo own = relayInfo(accountKey);
  account->setEndpointInfo(&own);
  struct Case {
    uint32_t host;
    uint8_t instance;
    const JexBlob* key;  // null: no information
    JexResult result;
  } cases[] = {{1, 5, &relayKey, JEX_S_OK},      {14, 5, &accountKey, JEX_S_OK}, {4, 5, &accountKey, JEX_S_OK},
               {9, 5, &accountKey, JEX_S_OK},    {15, 5, &accountKey, JEX_S_OK}, {0x40000000, 5, &accountKey, JEX_S_OK},
               {15, 6, nullptr, JEX_E_NOT_FOUND}, {13, 6, &relayKey, JEX_S_OK}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    const JexTransportAddress address(0xC00001, c.host, c.instance);
    JexResult result = JEX_S_OK;
    // The lookup returns an object that the caller has to delete, hence the unique_ptr.
    std::unique_ptr<JexEndpointInfo> info(context.settings()->getEndpointInfo(c.instance, &address, &result));
    EXPECT_EQ(result, c.result);
    if (!c.key) {
      EXPECT_EQ(info, nullptr);
    } else {
      ASSERT_NE(info, nullptr);
      EXPECT_TRUE(same(info->getKey(), *c.key));
    }
  }
  // Without an address the relay's information is returned, and the result pointer may be null.
  std::unique_ptr<JexEndpointInfo> none(context.settings()->getEndpointInfo(5, nullptr, nullptr));
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(same(none->getKey(), relayKey));
  // Packet ids wrap; hints are kept per host.
  context.settings()->setNextPacketId(65535);
  EXPECT_EQ(context.settings()->getNextPacketId(), 65535);
  EXPECT_EQ(context.settings()->getNextPacketId(), 0);
  // The first two addresses share host 7 but differ in NOC id and instance, so a hint set through
  // one is found through the other. The third has another host and gets 0, the value for a host
  // without a hint.
  const JexTransportAddress a(1, 7, 0), b(2, 7, 3), c(1, 8, 0);
  context.settings()->setRelayIdHint(&a, 9);
  EXPECT_EQ(context.settings()->getRelayIdHint(&b), 9);
  EXPECT_EQ(context.settings()->getRelayIdHint(&c), 0);
  // Sequence numbers start at 1 in both directions.
  EXPECT_EQ(context.settings()->getNextSendSequenceNumber(5, &a, 0x100), 1);
  EXPECT_EQ(context.settings()->getNextReceiveSequenceNumber(5, &c, 0x100), 1);
}

TEST_F(JexClientTransportSettingsTest, ALogoutStartsOneRemoval) {
  TestContext context;
  JexClientAccount* account = context.addTestAccount(4);
  // The destination's instance, 4, selects the account to remove. The second logout finds that
  // removal still unfinished and adds none.
  const JexTransportAddress source(0xC00001, 1, 0), destination(15, 0, 4);
  context.settings()->logout(&source, &destination);
  context.settings()->logout(&source, &destination);
  EXPECT_EQ(context.tasksOfType(JEX_TASK_REMOTE_ACCOUNT_REMOVAL), 1);
  const JexTransportAddress nobody(15, 0, 9);
  // No account has instance 9, so this logout is ignored and the count stays at 1.
  context.settings()->logout(&source, &nobody);
  EXPECT_EQ(context.tasksOfType(JEX_TASK_REMOTE_ACCOUNT_REMOVAL), 1);
  (void)account;
}

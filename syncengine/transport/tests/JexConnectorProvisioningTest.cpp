// The connector side of provisioning against the device side, each on its
// own multiplexer with the bytes carried between them: a device's login
// answered at once or later (the password reaching the connector's
// settings only), the notifications a connector sends a device, a key
// renewal that both sides put in force only after the validation, a
// renewal the device refuses, and the connector's directory exchange read
// by the relay emulator's oracle.

#include "JexConnectorProvisioningContentHandler.h"

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "JexClientProvisioningContentHandler.h"
#include "JexMultiplexerLink.h"
#include "JexTestSupport.h"

namespace {

using namespace muxlink;

const JexTransportAddress kConnector(15, 0x777, 0);
const JexTransportAddress kDevice(15, 0xABCDEF, 0);

// Settings with a real key pair and profile, recording the logins, logouts
// and relay information they are given.
class KeyedSettings : public TestSettings {
 public:
  explicit KeyedSettings(JexTransportAddress local) : TestSettings(local) {
    JexBlob pair[2];
    security.generateCurve25519KeyPair(pair);
    privateKey = pair[0];
    publicKey = pair[1];
    JexIntArrayMap p(2);
    p.putShort(1, 1);
    p.put(200, JexTransportProfile::getAllCodecs());
    profile = JexTransportProfile(p);
  }
  JexBlob getPublicKey() override { return publicKey; }
  JexBlob getPrivateKey() override { return privateKey; }
  JexError login(const JexTransportAddress*, const JexTransportAddress*, void* token, const JexString&, int16_t scope,
                 const JexString& userName, const JexString& password, const JexString&, int32_t, const JexString&,
                 const JexString&, const JexString&) override {
    logins.push_back(narrow(userName) + "/" + narrow(password) + "/" + std::to_string(scope));
    loginToken = token;
    return deferLogins ? JexError(0, 0x10002) : JexError();
  }
  void logout(const JexTransportAddress* source, const JexTransportAddress*) override {
    logouts.push_back(source->getHostId());
  }
  void setRelayInfo(const JexTransportAddress* address, const JexEndpointInfo*) override {
    relayInfoAddress = *address;
  }
  JexBlob keyFor(const JexTransportAddress& peer) const {
    auto it = endpoints.find(peer.getHostId());
    return it == endpoints.end() ? JexBlob() : it->second.getKey();
  }

  JexBlob publicKey, privateKey;
  std::vector<std::string> logins;
  std::vector<uint32_t> logouts;
  void* loginToken = nullptr;
  bool deferLogins = false;
  JexTransportAddress relayInfoAddress;
};

// One side's multiplexer; what it writes is read by the other side.
struct Side {
  explicit Side(const JexTransportAddress& local) : settings(local), mux(&output, &input, &settings) {}
  JexDynamicBufferOutputStream output;
  PipeInput input;
  KeyedSettings settings;
  JexTransportMultiplexer mux;
};

// Carries bytes both ways until neither side has anything to say.
void exchange(Side& a, Side& b) {
  for (int round = 0; round < 16; ++round) {
    bool moved = false;
    for (auto [from, to] : {std::pair<Side*, Side*>{&a, &b}, {&b, &a}}) {
      if (from->output.getCount() == 0) continue;
      to->input.append(std::vector<uint8_t>(from->output.getBuffer(), from->output.getBuffer() + from->output.getCount()));
      from->output.reset();
      while (to->mux.processInput(false) == JEX_S_OK) {
      }
      moved = true;
    }
    if (!moved) return;
  }
}

std::string codeOf(const JexError& error) { return error.isNull() ? "ok" : std::to_string(error.getCode()); }

class TestConnector : public JexConnectorProvisioningContentHandler {
 public:
  using JexConnectorProvisioningContentHandler::JexConnectorProvisioningContentHandler;
  void relayRegistrationCompleteCallback(const JexError&) override {}
  void relayRegistrationInvalidCallback(const JexError&) override {}
  void relayChallengeInvalidCallback(const JexError&) override {}
  void registerEndpointCallback(void*, const JexError&) override {}
  void getNackCodeDetailsCallback(void*, const JexError& e, long) override { note("nack-details " + codeOf(e)); }
  void registerConnectorCallback(void*, const JexError& e, long id, const JexString& url) override {
    note("register " + codeOf(e) + " " + std::to_string(id) + " " + narrow(url));
  }
  void unregisterConnectorCallback(void*, const JexError& e) override { note("unregister " + codeOf(e)); }
  void addStagedAccountCallback(void*, const JexError& e, const JexString&) override { note("add-staged " + codeOf(e)); }
  void updateAccountCallback(void*, const JexError& e) override { note("update-account " + codeOf(e)); }
  void deleteAccountCallback(void*, const JexError& e) override { note("delete-account " + codeOf(e)); }
  void deleteStagedAccountCallback(void*, const JexError& e) override { note("delete-staged " + codeOf(e)); }
  void updateStagedAccountCallback(void*, const JexError& e, const JexString&) override {
    note("update-staged " + codeOf(e));
  }
  void getConnectorSubscriptionInfoCallback(void*, const JexError& e, long v55, const JexDateTime&, long v75) override {
    note("subscription " + codeOf(e) + " " + std::to_string(v55) + " " + std::to_string(v75));
  }
  void recoverClientListCallback(void*, const JexError& e, JexObjectList, JexArrayMap) override {
    note("recover " + codeOf(e));
  }
  void renewEncryptionKeyCallback(void*, const JexError& e) override { note("renew " + codeOf(e)); }
  void fullDataRecoveryCallback(void*, const JexError& e) override { note("full-recovery " + codeOf(e)); }
  void updateConnectorSubscriptionNotification(const JexTransportPacketHeader*, void*, JexIntArrayMap&) override {}
  void updateConnectorInfoNotification(const JexTransportPacketHeader*, void*, JexIntArrayMap&) override {}
  void note(const std::string& what) { calls.push_back(what); }
  std::vector<std::string> calls;
};

class TestDevice : public JexClientProvisioningContentHandler {
 public:
  using JexClientProvisioningContentHandler::JexClientProvisioningContentHandler;
  void relayRegistrationCompleteCallback(const JexError&) override {}
  void relayRegistrationInvalidCallback(const JexError&) override {}
  void relayChallengeInvalidCallback(const JexError&) override {}
  void registerEndpointCallback(void*, const JexError&) override {}
  void getNackCodeDetailsCallback(void*, const JexError&, long) override {}
  void getAvailableConnectorsCallback(void*, const JexError&, const JexIntArrayMap&) override {}
  void getAddIspServerCallback(void*, const JexError&, const JexIntArrayMap&) override {}
  void validateURLCallback(void*, const JexError&, const JexString&) override {}
  void lookupServiceCallback(void*, const JexError&, const JexTransportAddress*, int) override {}
  void loginStatusCallback(void*, const JexTransportAddress*, const JexError& e, const JexObjectList& services,
                           const JexIntArrayMap&, bool exclusive, const JexObjectList&) override {
    calls.push_back("login " + codeOf(e) + " services=" + std::to_string(services.isNull() ? 0 : services.getSize()) +
                    " exclusive=" + std::to_string(exclusive));
  }
  void sendMarketingMailCallback(void*, const JexError&) override {}
  void getInstanceBrandSettingsCallback(void*, const JexError&, const JexIntArrayMap&) override {}
  JexResult reloginRequiredNotification(const JexTransportAddress*, const JexTransportAddress*, bool silent,
                                        JexError e) override {
    calls.push_back("relogin silent=" + std::to_string(silent) + " " + codeOf(e));
    return JEX_S_OK;
  }
  JexResult wipeDeviceNotification(const JexTransportAddress*, const JexTransportAddress*) override {
    calls.push_back("wipe");
    return JEX_S_OK;
  }
  JexResult fullDataRecoveryNotification(const JexTransportPacketHeader*, void*, JexIntArrayMap&) override {
    calls.push_back("full-recovery");
    return JEX_S_OK;
  }
  JexResult SetMSISDNNotification(JexIntArrayMap) override { return JEX_S_OK; }
  void FetchPasswordNotification(const JexTransportPacketHeader*, void*, JexIntArrayMap&) override {}
  std::vector<std::string> calls;
};

// A master key for this run, in place before the sides' security
// utilities read it.
struct MasterKeySetting {
  MasterKeySetting() {
    uint8_t master[16];
    JexSecurityUtils::getRandomBytes(master, sizeof master);
    JexSecurityUtils::setMasterKeySetting(hex(master, sizeof master).c_str());
  }
  ~MasterKeySetting() { JexSecurityUtils::setMasterKeySetting(nullptr); }
};

class ConnectorProvisioningTest : public testing::Test {
 protected:
  ConnectorProvisioningTest() {
    // Both ends start with an agreed key, as after an endpoint registration.
    JexBlob key(16);
    JexSecurityUtils::getRandomBytes(key.getData(), 16);
    connector.settings.endpoints.emplace(kDevice.getHostId(), endpoint(key, device.settings.publicKey));
    device.settings.endpoints.emplace(kConnector.getHostId(), endpoint(key, connector.settings.publicKey));
    oldKey = key;
  }
  static JexEndpointInfo endpoint(const JexBlob& key, const JexBlob& peerPublic) {
    return JexEndpointInfo(JexTransportProfile::createRelayProfile(JexString(u"1")),
                           JexTransportProfile::getAllCodecs(), key, peerPublic, JexBlob());
  }
  static bool same(const JexBlob& a, const JexBlob& b) {
    return a.getSize() == b.getSize() && std::equal(a.getData(), a.getData() + a.getSize(), b.getData());
  }
  void login() {
    const JexString none{JexObject()};
    ASSERT_EQ(deviceHandler.sendLogin(0, reinterpret_cast<void*>(7), &kConnector, none, 2, JexString(u"ann"),
                                      JexString(u"secret"), none, -1, -1, none, false, none, none, -1),
              JEX_S_OK);
    exchange(connector, device);
  }

  MasterKeySetting masterKey;
  Side connector{kConnector};
  Side device{kDevice};
  TestConnector connectorHandler{&connector.mux, &connector.settings, 15};
  TestDevice deviceHandler{&device.mux, &device.settings, 15};
  JexBlob oldKey;
};

TEST_F(ConnectorProvisioningTest, ALoginIsAnsweredAtOnceOrWhenTheConnectorCompletesIt) {
  login();
  EXPECT_EQ(connector.settings.logins, std::vector<std::string>{"ann/secret/2"});
  EXPECT_EQ(deviceHandler.calls, std::vector<std::string>{"login ok services=0 exclusive=0"});

  connector.settings.deferLogins = true;
  login();
  EXPECT_EQ(deviceHandler.calls.size(), 1u);  // not answered yet
  JexObjectList services;
  services.add(JexString(u"mail"));
  ASSERT_EQ(connectorHandler.loginComplete(connector.settings.loginToken, JexError(), services, true,
                                           JexIntArrayMap(1), JexObjectList()),
            JEX_S_OK);
  exchange(connector, device);
  ASSERT_EQ(deviceHandler.calls.size(), 2u);
  EXPECT_EQ(deviceHandler.calls[1], "login ok services=1 exclusive=1");
  // A token without a pending login sends nothing.
  EXPECT_EQ(connectorHandler.loginComplete(connector.settings.loginToken, JexError(), services, true,
                                           JexIntArrayMap(1), JexObjectList()),
            JEX_E_NOT_FOUND);
  EXPECT_EQ(connector.output.getCount(), 0u);
}

TEST_F(ConnectorProvisioningTest, NotificationsReachTheDeviceAndItsLogoutTheConnector) {
  ASSERT_EQ(connectorHandler.sendReloginRequired(0, nullptr, nullptr, &kDevice, true, JexError(510)), JEX_S_OK);
  ASSERT_EQ(connectorHandler.sendWipeDevice(0, nullptr, nullptr, &kDevice), JEX_S_OK);
  ASSERT_EQ(connectorHandler.sendFullDataRecovery(0, reinterpret_cast<void*>(3), &kDevice, 4), JEX_S_OK);
  exchange(connector, device);
  EXPECT_EQ(deviceHandler.calls, (std::vector<std::string>{"relogin silent=1 510", "wipe", "full-recovery"}));
  // Delivery of the recovery request is reported as its success.
  EXPECT_EQ(connectorHandler.calls, std::vector<std::string>{"full-recovery ok"});
  ASSERT_EQ(deviceHandler.sendLogout(0, nullptr, nullptr, &kConnector), JEX_S_OK);
  exchange(connector, device);
  EXPECT_EQ(connector.settings.logouts, std::vector<uint32_t>{kDevice.getHostId()});
}

TEST_F(ConnectorProvisioningTest, ARenewedKeyHoldsOnBothSidesOnlyAfterTheValidation) {
  ASSERT_EQ(connectorHandler.sendRenewEncryptionKey(0, reinterpret_cast<void*>(9), &kDevice), JEX_S_OK);
  // The renewal request and its answer: the old key is still in force.
  exchange(connector, device);
  EXPECT_EQ(connectorHandler.calls, std::vector<std::string>{"renew ok"});
  const JexBlob renewed = connector.settings.keyFor(kDevice);
  EXPECT_FALSE(same(renewed, oldKey));
  EXPECT_TRUE(same(renewed, device.settings.keyFor(kConnector)));
  // Traffic under the new key gets through.
  ASSERT_EQ(connectorHandler.sendWipeDevice(0, nullptr, nullptr, &kDevice), JEX_S_OK);
  exchange(connector, device);
  EXPECT_EQ(deviceHandler.calls, std::vector<std::string>{"wipe"});
}

TEST_F(ConnectorProvisioningTest, ARenewalFromAConnectorTheDeviceDoesNotKnowIsRefused) {
  device.settings.endpoints.clear();
  ASSERT_EQ(connectorHandler.sendRenewEncryptionKey(0, reinterpret_cast<void*>(9), &kDevice), JEX_S_OK);
  exchange(connector, device);
  EXPECT_EQ(connectorHandler.calls, std::vector<std::string>{"renew 315"});
  EXPECT_TRUE(same(connector.settings.keyFor(kDevice), oldKey));
  EXPECT_TRUE(device.settings.endpoints.empty());
}

// The directory exchange as the relay emulator reads and writes it: the
// registration request's record, and an answer that names a new local
// address, which re-stores the relay's information under it.
TEST(ConnectorDirectoryTest, RegistrationGoesToTheDirectoryAndItsAnswerCarriesTheConnectorId) {
  Link link;
  link.shareKey();
  KeyedSettings own(kLocal);
  TestConnector handler(&link.mux, &own, 15);
  const JexString none{JexObject()};
  ASSERT_EQ(handler.sendRegisterConnectorWithConnectorId(0, reinterpret_cast<void*>(5), 3, JexString(u"acme"), none,
                                                         JexString(u"ops@example.org"), none, none, none, none, none),
            JEX_S_OK);
  const std::vector<std::string> out = link.sent();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_NE(out[0].find("content=2 command=5 "), std::string::npos) << out[0];
  std::smatch id;
  ASSERT_TRUE(std::regex_search(out[0], id, std::regex(" id=([0-9]+) ")));
  JexIntArrayMap answer(2);
  answer.putInt(18, 4242);
  answer.put(24, JexString(u"https://connector.example.org"));
  JexDynamicBufferOutputStream body;
  answer.serializeAll(&body);
  const JexTransportAddress moved(kLocal.getNOCId(), 0x11111111, 0);
  const std::string packet = "{\"src\":[" + std::to_string((15u << 8)) + ",1],\"dst\":" + addr(moved) +
                             ",\"hint\":5,\"op\":\"data\",\"id\":" + std::string(id[1]) +
                             ",\"prio\":1,\"flags\":32,\"codecs\":[],\"content\":2,\"command\":6,\"object\":\"" +
                             hex(body.getBuffer(), body.getCount()) + "\"}";
  for (const std::vector<uint8_t>& bytes : link.encode({packet})) link.input.append(bytes);
  link.drain();
  EXPECT_EQ(handler.calls, std::vector<std::string>{"register ok 4242 https://connector.example.org"});
  EXPECT_TRUE(own.relayInfoAddress.equals(&moved));
}

}  // namespace

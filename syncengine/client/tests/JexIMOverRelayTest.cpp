// An IM session end to end: the relay emulator's IM gateway (a python peer
// written apart from the engine) over a live loopback link through the
// real multiplexer and codec chain. The user goes online; the gateway
// reports itself online, sends the roster, a buddy's presence with an
// avatar and a message twice; the phone fetches the avatar, keeps the
// message once and answers everything; a message goes back. After a
// restart the roster, the avatar and the thread are all there.

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "JexClientConnectionManager.h"
#include "JexClientInstantMessagingService.h"
#include "JexClientTestContext.h"
#include "JexClientTransportManager.h"
#include "JexCryptoTestSupport.h"
#include "JexEndpointInfo.h"
#include "JexRelayEmulator.h"
#include "JexSecurityUtils.h"
#include "JexTestTransportSettings.h"
#include "JexTransportMultiplexer.h"
#include "JexTransportProfile.h"

namespace {
// "<width>x<height>" of a whole, well-formed 8-bit RGB PNG file, or the fault.
std::string pngSize(const std::string& path) {
  const std::string script =
      "import struct,sys,zlib\n"
      "d=open(sys.argv[1],'rb').read()\n"
      "assert d[:8]==b'\\x89PNG\\r\\n\\x1a\\n','signature'\n"
      "at,chunks=8,{}\n"
      "while at<len(d):\n"
      "  n,=struct.unpack('>I',d[at:at+4]);kind=d[at+4:at+8];body=d[at+8:at+8+n]\n"
      "  assert struct.unpack('>I',d[at+8+n:at+12+n])[0]==zlib.crc32(kind+body)&0xFFFFFFFF,'crc'\n"
      "  chunks[kind]=chunks.get(kind,b'')+body;at+=12+n\n"
      "w,h,depth,color=struct.unpack('>IIBB',chunks[b'IHDR'][:10])\n"
      "assert (depth,color)==(8,2) and len(zlib.decompress(chunks[b'IDAT']))==h*(1+3*w),'pixels'\n"
      "print('%dx%d'%(w,h),end='')\n";
  return runCommand("/usr/bin/python3 -c \"$(cat <<'EOF'\n" + script + "EOF\n)\" '" + path + "' 2>&1");
}

const JexTransportAddress kDevice(0x123456, 0x9ABCDEF0, 0);
const JexTransportAddress kServer(0xC00001, 0x40000001, 0);

std::string words(const JexTransportAddress& a) {
  return "[" + std::to_string(a.getNOCIdInstanceId()) + "," + std::to_string(a.getHostId()) + "]";
}

class LinkedService : public JexClientInstantMessagingService {
 public:
  LinkedService(JexClientAccount* account, JexTransport* link) : JexClientInstantMessagingService(account), m_link(link) {}
  JexTransport* relayTransport() const override { return m_link; }

 private:
  JexTransport* m_link;
};

class JexIMOverRelayTest : public clientcore::ClientCoreTest {
 protected:
  void SetUp() override {
    ClientCoreTest::SetUp();
    ASSERT_TRUE(JexSecurityUtils::setMasterKeySetting("00112233445566778899aabbccddeeff"));
  }
  void TearDown() override {
    JexSecurityUtils::setMasterKeySetting(nullptr);
    ClientCoreTest::TearDown();
  }
};

}  // namespace

TEST_F(JexIMOverRelayTest, ASessionWithTheGatewayAndItsFilesAfterARestart) {
  clientcore::TestContext context;
  context.loadAccountInfo();
  JexBlob key(16);
  JexSecurityUtils::getRandomBytes(key.getData(), 16);
  JexEndpointInfo relayInfo(JexTransportProfile::createRelayProfile(JexString(u"1")),
                            JexTransportProfile::getAllCodecs(), key, JexBlob(), JexBlob());
  context.getTransportManager()->getTransportSettings()->setRelayInfo(&kServer, &relayInfo);
  ASSERT_TRUE(context.getTransportManager()->getTransportSettings()->hasStoreKey());
  JexClientAccount* account = context.createAccount(JexString(u"im"), 1, JexString(u"ann@example.org"), JexString(), 5);
  ASSERT_NE(account, nullptr);
  account->setEndpointAddress(&kServer);
  account->setAccountStatus(JEX_ACCOUNT_STATUS_ACTIVE, 0);
  account->setOnlineState(JEX_ONLINE_PUSH_WINDOW);
  context.getConnectionManager()->setState(JEX_CONN_STATE_CONNECTED);
  std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Home/data/a1"))->createDir();

  const std::string pushFile = HostPath("im.json");
  {
    std::ofstream out(pushFile);
    out << "{\"src\":" << words(kServer) << ",\"dst\":" << words(kDevice) << "}";
  }
  relaytest::RelayServer server("im", relaytest::hex(key.getData(), 16), "--push '" + pushFile + "'");
  ASSERT_TRUE(server.connected());
  relaytest::TestSettings settings{kDevice};
  settings.endpoints.emplace(kServer.getHostId(), JexEndpointInfo(JexTransportProfile::createRelayProfile(JexString(u"1")),
                                                                  JexTransportProfile::getAllCodecs(), key, JexBlob(),
                                                                  JexBlob()));
  JexTransportMultiplexer mux(&server.output, &server.input, &settings);
  auto service = std::make_unique<LinkedService>(account, &mux);
  mux.setDefaultContentHandler(service.get());
  auto pump = [&](const std::function<bool()>& done) {
    for (int guard = 0; guard < 2000 && !done(); ++guard) {
      advance(context, 0);
      const JexResult step = mux.processInput(false);
      if (JexFailed(step)) return false;
      if (step == JEX_S_NOTHING_TO_DO && !server.receive(100) && guard > 200) return false;
    }
    return done();
  };
  std::vector<std::string> seen;
  auto gatewaySaw = [&](const std::string& line) {
    for (std::string l = server.nextReceived(); !l.empty(); l = server.nextReceived()) {
      if (l.rfind("im in=", 0) == 0) seen.push_back(l);
      if (l == line) return true;
    }
    return false;
  };

  service->start();
  service->setOperationMode(JEX_IM_MODE_ONLINE, JEX_IM_REASON_UI);
  // The gateway's roster, presence, avatar and message arrive.
  ASSERT_TRUE(pump([&] {
    const JexClientRosterEntry bob = service->getRosterEntry(JexString(u"bob@example.org"), false);
    return !bob.isNull() && bob.getUnreadMessageCount() >= 1 && bob.hasAvatarFilePath();
  }));
  EXPECT_EQ(service->getGatewayStatus(), JEX_IM_GATEWAY_ONLINE);
  EXPECT_TRUE(gatewaySaw("im in=request command=8 mode=2 reset=0"));
  // The owner's presence (available, no text) goes with the mode change.
  EXPECT_TRUE(gatewaySaw("im in=request command=11 user=None presence=1 status=None"));
  EXPECT_TRUE(gatewaySaw("im in=ack command=0"));
  EXPECT_TRUE(gatewaySaw("im in=response command=16 error=0"));
  EXPECT_TRUE(gatewaySaw("im in=request command=17 user=bob@example.org"));
  // Both copies of the message are answered without an error.
  EXPECT_TRUE(gatewaySaw("im in=response command=14 error=0"));
  EXPECT_TRUE(gatewaySaw("im in=response command=14 error=0"));
  JexClientRosterEntry bob = service->getRosterEntry(JexString(u"bob@example.org"), false);
  EXPECT_EQ(bob.getUnreadMessageCount(), 1);
  EXPECT_EQ(bob.getPresenceType(), 1);
  // The avatar is the gateway's picture whole, read by a decoder of its own
  // (every chunk's CRC, the pixels inflated to 16 rows of 16).
  EXPECT_EQ(pngSize(HostPath("Home/data/a1/avatar_av1.png")), "16x16");

  // A message to bob goes out; the gateway's answer ends its task.
  JexInstantMessage hello;
  hello.setToUserId(JexString(u"bob@example.org"));
  hello.setBody(JexString(u"hi bob"));
  const uint32_t id = service->addLocalAsyncTask(JEX_TASK_IM_SEND_MESSAGE, hello, 0, false);
  ASSERT_TRUE(pump([&] { return context.observer->find(id) != nullptr; }));
  EXPECT_EQ(context.observer->find(id)->state, JEX_TASK_STATE_SUCCEEDED);
  EXPECT_TRUE(gatewaySaw("im in=request command=13 to=bob@example.org body=hi_bob"));

  // The roster is written 30 s after its last change; a restart finds it,
  // the avatar and both messages of the thread.
  advance(context, 30000);
  mux.setDefaultContentHandler(nullptr);
  service.reset();
  JexTransportMultiplexer quiet(&server.output, &server.input, &settings);
  service = std::make_unique<LinkedService>(account, &quiet);
  bob = service->getRosterEntry(JexString(u"bob@example.org"), false);
  ASSERT_FALSE(bob.isNull());
  EXPECT_TRUE(bob.getNickname().equals(JexString(u"Bob")));
  EXPECT_TRUE(bob.getAvatarFilePath().equals(JexString(u"/Home/data/a1/avatar_av1.png")));
  const JexObjectList thread = service->readThreadFromFile(bob.getUserId(), nullptr, nullptr, nullptr);
  ASSERT_FALSE(thread.isNull());
  ASSERT_EQ(thread.getSize(), 2u);
  EXPECT_TRUE(JexInstantMessage(thread.getAt(0)).getBody().equals(JexString(u"hello from bob")));
  EXPECT_TRUE(JexInstantMessage(thread.getAt(1)).getBody().equals(JexString(u"hi bob")));
}

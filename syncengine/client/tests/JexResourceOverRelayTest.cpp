// A resource fetched end to end: the relay emulator's resource server (a
// python peer written apart from the engine) over a live loopback link
// through the real multiplexer and codec chain, the answer reaching the
// account's resource service the way the engine routes it (by account and
// content id). The picture lands in the account's folder and is checked
// with the `file` tool; an unknown resource ends with the server's error
// and no file.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "JexClientConnectionManager.h"
#include "JexClientResourceService.h"
#include "JexClientTestContext.h"
#include "JexClientTransportContentHandler.h"
#include "JexClientTransportManager.h"
#include "JexEndpointInfo.h"
#include "JexRelayEmulator.h"
#include "JexSecurityUtils.h"
#include "JexTestTransportSettings.h"
#include "JexTransportMultiplexer.h"
#include "JexTransportProfile.h"

namespace {

const JexTransportAddress kDevice(0x123456, 0x9ABCDEF0, 0);
const JexTransportAddress kRelay(0xC00001, 0x40000001, 0);
constexpr uint32_t kResourceHost = 7;

class LinkedService : public JexClientResourceService {
 public:
  LinkedService(JexClientAccount* account, JexTransport* link) : JexClientResourceService(account), m_link(link) {}

 protected:
  JexTransport* relayTransport() const override { return m_link; }

 private:
  JexTransport* m_link;
};

struct Outcome {
  JexClientTaskState state;
  JexString path;
  JexError error;
};
std::vector<Outcome> g_outcomes;
void recordOutcome(JexClientTask* task) {
  g_outcomes.push_back({task->getTaskState(), JexString(task->getTaskResponseData()), task->getError()});
}

std::string fileType(const std::string& path) {
  std::string out;
  if (FILE* pipe = popen(("file -b '" + path + "'").c_str(), "r")) {
    char line[256];
    while (fgets(line, sizeof line, pipe)) out += line;
    pclose(pipe);
  }
  return out;
}

class JexResourceOverRelayTest : public clientcore::ClientCoreTest {
 protected:
  void SetUp() override {
    ClientCoreTest::SetUp();
    ASSERT_TRUE(JexSecurityUtils::setMasterKeySetting("00112233445566778899aabbccddeeff"));
    g_outcomes.clear();
  }
  void TearDown() override {
    JexSecurityUtils::setMasterKeySetting(nullptr);
    ClientCoreTest::TearDown();
  }
};

}  // namespace

TEST_F(JexResourceOverRelayTest, APictureFromTheResourceServerIsStoredForTheAccount) {
  clientcore::TestContext context;
  context.loadAccountInfo();
  JexBlob key(16);
  JexSecurityUtils::getRandomBytes(key.getData(), 16);
  const JexEndpointInfo info(JexTransportProfile::createRelayProfile(JexString(u"1")),
                             JexTransportProfile::getAllCodecs(), key, JexBlob(), JexBlob());
  JexClientAccount* account = context.createAccount(JexString(u"corp"), 1, JexString(u"ann@example.org"), JexString(), 5);
  ASSERT_NE(account, nullptr);
  account->setEndpointAddress(&kRelay);
  account->setAccountStatus(JEX_ACCOUNT_STATUS_ACTIVE, 0);
  context.getConnectionManager()->setState(JEX_CONN_STATE_CONNECTED);
  std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Home/data/a1"))->createDir();

  relaytest::RelayServer server("normal", relaytest::hex(key.getData(), 16));
  ASSERT_TRUE(server.connected());
  relaytest::TestSettings settings{kDevice};
  for (uint32_t host : {kRelay.getHostId(), kResourceHost}) settings.endpoints.emplace(host, info);
  JexTransportMultiplexer mux(&server.output, &server.input, &settings);
  auto* service = new LinkedService(account, &mux);
  ASSERT_EQ(service->initialize(), JEX_S_OK);
  account->addService(service);
  // Answers go to the account's service for their content, as the
  // engine's transport routes them.
  JexClientTransportContentHandler routing(context.getTransportManager());
  mux.setDefaultContentHandler(&routing);
  auto pump = [&](const std::function<bool()>& done) {
    for (int guard = 0; guard < 2000 && !done(); ++guard) {
      advance(context, 0);
      const JexResult step = mux.processInput(false);
      if (JexFailed(step)) return false;
      if (step == JEX_S_NOTHING_TO_DO && !server.receive(100) && guard > 200) return false;
    }
    return done();
  };
  auto serverSaw = [&](const std::string& line) {
    for (std::string l = server.nextReceived(); !l.empty(); l = server.nextReceived())
      if (l == line) return true;
    return false;
  };
  auto ask = [&](const char16_t* name) {
    JexObjectList types;
    types.add(JexString(u"%image%"));
    const uint32_t id = service->getInfo(JexString(name), JexString(u"default"), JexString(u"en_US"), types);
    service->getTask(id)->setCompletionHandler(recordOutcome);
    const size_t before = g_outcomes.size();
    return pump([&] { return g_outcomes.size() > before; });
  };

  ASSERT_TRUE(ask(u"splash"));
  EXPECT_TRUE(serverSaw("resource-get splash default en_US types=%image%"));
  EXPECT_EQ(g_outcomes[0].state, JEX_TASK_STATE_SUCCEEDED);
  EXPECT_TRUE(g_outcomes[0].error.isNull() || g_outcomes[0].error.getCode() == 0);
  EXPECT_EQ(std::u16string(g_outcomes[0].path.c_str()), u"/Home/data/a1/DID_IMAGE_splash.png");
  EXPECT_EQ(fileType(HostPath("Home/data/a1/DID_IMAGE_splash.png")).rfind("PNG image data, 2 x 2", 0), 0u);

  ASSERT_TRUE(ask(u"missing"));
  EXPECT_TRUE(serverSaw("resource-get missing default en_US types=%image%"));
  EXPECT_EQ(g_outcomes[1].state, JEX_TASK_STATE_SUCCEEDED);
  EXPECT_EQ(g_outcomes[1].error.getCode(), 404);
  EXPECT_TRUE(g_outcomes[1].path.isEmpty());
  EXPECT_NE(access(HostPath("Home/data/a1/DID_IMAGE_missing.png").c_str(), F_OK), 0);
  mux.setDefaultContentHandler(nullptr);
}

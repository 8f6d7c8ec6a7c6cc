// The provisioning handler's routing and helpers without a link: codec
// negotiation, profile protection, challenges from the wrong source or
// without a challenge, unreadable responses, and the reasons a failed relay
// registration gives the connect task.

#include "JexClientProvisioningHandler.h"

#include "JexClientFixture.h"
#include "JexMemoryStreams.h"
#include "JexNumbers.h"
#include "JexTransportPacketHeader.h"
#include "JexUnattendedDeliveryManager.h"

namespace {

using clienttest::ClientTest;
using clienttest::TestContext;

JexTransportProfile withCodecs(std::initializer_list<uint16_t> ids) {
  JexObjectList codecs;
  for (uint16_t id : ids) codecs.addShort(id);
  JexTransportProfile profile{JexIntArrayMap(2)};
  profile.put(200, codecs);
  return profile;
}

std::vector<int> idsOf(const JexObjectList& list) {
  std::vector<int> out;
  for (uint32_t i = 0; i < list.getSize(); ++i) out.push_back(static_cast<uint16_t>(list.getShortAt(i, 0)));
  return out;
}

// A serialised record in a memory stream.
struct Body {
  explicit Body(const JexIntArrayMap& record) {
    record.serializeAll(&out);
    in = std::make_unique<JexMemoryBufferInputStream>(out.getBuffer(), out.getCount());
  }
  JexDynamicBufferOutputStream out;
  std::unique_ptr<JexMemoryBufferInputStream> in;
};

class ProvisioningTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    context = std::make_unique<TestContext>();
    handler = context->getTransportManager()->getProvisioningHandler();
  }
  void TearDown() override {
    context.reset();
    ClientTest::TearDown();
  }
  JexTransportPacketHeader from(uint32_t hostWord) {
    return JexTransportPacketHeader(1, 0, 0, JexTransportAddress(15u << 8, hostWord), JexTransportAddress(15u << 8, 0), 0);
  }
  std::unique_ptr<TestContext> context;
  JexClientProvisioningHandler* handler = nullptr;
};

TEST_F(ProvisioningTest, CodecsAreNegotiatedOnePerClassInTheirOrder) {
  EXPECT_EQ(idsOf(JexProvisioningContentHandler::computeCodecIntersection(withCodecs({0x41, 0x40, 0x20, 0x61}),
                                                                          withCodecs({0x20, 0x40, 0x41, 0x61}))),
            (std::vector<int>{0x41, 0x20, 0x61}));
  EXPECT_TRUE(JexProvisioningContentHandler::computeCodecIntersection(withCodecs({}), withCodecs({0x20})).isEmpty());
  EXPECT_TRUE(
      JexProvisioningContentHandler::computeCodecIntersection(JexTransportProfile(), withCodecs({0x20})).isEmpty());
}

TEST_F(ProvisioningTest, ProfilesAreSealedUnderTheMasterKey) {
  JexTransportProfile profile = withCodecs({0x40});
  profile.putShort(1, 3);
  JexBlob sealed = handler->encodeAndEncryptProfile(profile);
  ASSERT_GT(sealed.getSize(), 32u);
  JexTransportProfile back = handler->decryptAndDecodeProfile(sealed);
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back.getShort(1, 0), 3);
  sealed.getData()[sealed.getSize() - 1] ^= 1;
  EXPECT_EQ(handler->decryptAndDecodeProfile(sealed).getSize(), 0);
  EXPECT_EQ(handler->decryptAndDecodeProfile(JexBlob()).getSize(), 0);
}

TEST_F(ProvisioningTest, ChallengesAreTakenOnlyFromTheDirectoryAndNeedTheirChallenge) {
  JexClientTaskProcessor* tasks = context->getTaskProcessor();
  tasks->addLocalAsyncTask(JEX_TASK_CONNECT, JexInteger(13), 60000, true);
  JexIntArrayMap record(1);
  record.put(2, JexBlob(16u));
  Body fromElsewhere(record);
  JexTransportPacketHeader stranger = from(5);
  EXPECT_EQ(handler->dataReceived(nullptr, &stranger, 1, 1, fromElsewhere.in.get()), 0x10001u);
  EXPECT_FALSE(tasks->getTaskByType(JEX_TASK_CONNECT, 0)->isDone());

  // From the directory but without the challenge (a malformed challenge,
  // error 102): the connect task fails and the link is tried again on its
  // back-off, the client not paused.
  Body empty{JexIntArrayMap(1)};
  JexTransportPacketHeader directory = from(1);
  EXPECT_EQ(handler->dataReceived(nullptr, &directory, 1, 1, empty.in.get()), JEX_S_OK);
  JexClientTask* task = tasks->getTaskByType(JEX_TASK_CONNECT, 0);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->getTaskState(), JEX_TASK_STATE_ERROR);
  EXPECT_EQ(JexInteger(task->getTaskResponseData()).getValue(), JEX_CONN_REASON_RELAY_FAILED);
  tasks->cancelAllTasks();
}

TEST_F(ProvisioningTest, AnUnreadableResponseChangesNothing) {
  JexClientTaskProcessor* tasks = context->getTaskProcessor();
  tasks->addLocalAsyncTask(JEX_TASK_CONNECT, JexInteger(13), 60000, true);
  const uint8_t garbage[] = {0x0b, 0, 0, 0, 9};
  JexMemoryBufferInputStream in(garbage, sizeof garbage);
  JexTransportPacketHeader directory = from(1);
  EXPECT_EQ(handler->responseReceived(nullptr, &directory, 1, 5, &in), JEX_S_OK);
  EXPECT_FALSE(tasks->getTaskByType(JEX_TASK_CONNECT, 0)->isDone());
  tasks->cancelAllTasks();
}

TEST_F(ProvisioningTest, APlainRegistrationDoesNotMoveAKnownEndpoint) {
  ASSERT_TRUE(context->settings()->ensureKeys());
  JexClientAccount* account = context->addTestAccount(1);
  const JexTransportAddress known(15, 0x777, 1);
  account->setEndpointAddress(&known);
  JexBlob keys[2];
  ASSERT_TRUE(context->settings()->getSecurityUtils()->generateCurve25519KeyPair(keys));
  JexIntArrayMap request(3);
  request.put(6, keys[1]);
  request.put(19, handler->encodeAndEncryptProfile(withCodecs({0x40})));
  // From another endpoint in the clear: refused; from the known one: taken.
  for (uint32_t host : {0x888u, 0x777u}) {
    SCOPED_TRACE(host);
    JexTransportPacketHeader header(1, 0, 0, JexTransportAddress(15, host, 1),
                                    JexTransportAddress(context->settings()->getLocalAddress(), 1), 0);
    handler->handleEndpointRegisterDiffieHellman(&header, nullptr, request);
    EXPECT_TRUE(account->getEndpointAddress()->equals(&known));
    EXPECT_EQ(account->getEndpointInfo() != nullptr, host == 0x777u);
  }
}

TEST_F(ProvisioningTest, ALogoutWithoutObserverGoesThroughUnattendedDelivery) {
  JexBlob storeKey(16);
  JexUnattendedDeliveryManager delivery(context->mux(), JexString(u"/Home/udm"), context->settings()->getSecurityUtils(),
                                        storeKey);
  ASSERT_EQ(delivery.initialize(), JEX_S_OK);
  handler->setUnattendedDeliveryManager(&delivery);
  const JexTransportAddress server(15, 0x777, 1);
  EXPECT_EQ(handler->sendLogout(1, nullptr, nullptr, &server), JEX_S_OK);
  EXPECT_TRUE(delivery.containsDelivery(1, &server, 4, 3));
  handler->setUnattendedDeliveryManager(nullptr);
}

TEST_F(ProvisioningTest, RelayFailureReasons) {
  EXPECT_EQ(JexClientProvisioningHandler::getRelayFailureReason(JexError()), JEX_CONN_REASON_RELAY_FAILED);
  // A malformed answer (102) and a refused or lost request (104, 105) are
  // tried again; the relay's own refusals (101 and the rest) pause.
  const std::pair<int32_t, uint8_t> rows[] = {
      {100, JEX_CONN_REASON_RELAY_FAILED},  {102, JEX_CONN_REASON_RELAY_FAILED},  {104, JEX_CONN_REASON_RELAY_FAILED},
      {105, JEX_CONN_REASON_RELAY_FAILED},  {106, JEX_CONN_REASON_RELAY_FAILED},  {101, JEX_CONN_REASON_RELAY_REFUSED},
      {103, JEX_CONN_REASON_RELAY_REFUSED}, {315, JEX_CONN_REASON_RELAY_REFUSED}, {508, JEX_CONN_REASON_RELAY_REFUSED},
      {600, JEX_CONN_REASON_RELAY_REFUSED},
  };
  for (const auto& [code, reason] : rows)
    EXPECT_EQ(JexClientProvisioningHandler::getRelayFailureReason(JexError(code, JEX_E_FAILED, JexString(u"x"))),
              reason)
        << code;
}

}  // namespace

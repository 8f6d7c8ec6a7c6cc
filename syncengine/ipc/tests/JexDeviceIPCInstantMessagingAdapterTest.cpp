// The "IM" adapter and the IM device API over real IM services (their
// encrypted roster and thread files in a temporary root). The independent
// python client calls every function of the adapter over the binary and
// XML ports with valid, missing and wrongly typed arguments, waits for the
// held answers of gateway requests (failed, succeeded, cancelled), and
// reads the IM events; an "IMTest" adapter of this test lets it run the
// engine's due tasks and play the IM gateway's side.

#include <memory>
#include <string>

#include "JexClientConnectionManager.h"
#include "JexClientInstantMessagingService.h"
#include "JexClientTransportManager.h"
#include "JexDeviceIPCInstantMessagingAdapter.h"
#include "JexDeviceIPCMessageMarkupElement.h"
#include "JexDeviceInstantMessagingAPI.h"
#include "JexEndpointInfo.h"
#include "JexIPCServerTestSupport.h"
#include "JexMemoryStreams.h"
#include "JexSecurityUtils.h"
#include "JexTransportProfile.h"

namespace {

std::u16string text(const JexString& value) { return value.isNull() ? u"(null)" : std::u16string(value.c_str()); }

const JexTransportAddress kEndpoint(0xC00001, 0x40000001, 0);

// Runs the context's tasks that are due now.
void runDueTasks(clientcore::TestContext& context) {
  for (int guard = 0; guard < 100000 && context.timer->getSize() > 0 && context.timer->dueIn() == 0; ++guard)
    context.timer->onTimer();
}

// Hands the record to the service as a request of the IM gateway.
void deliverRequest(JexClientInstantMessagingService* service, uint16_t type, const JexObject& value) {
  JexDynamicBufferOutputStream out;
  value.serializeAll(&out);
  JexMemoryBufferInputStream in(out.getBuffer(), out.getCount());
  static_cast<JexTransportContentHandler*>(service)->requestReceived(nullptr, nullptr, JEX_IM_CONTENT_ID, type, &in);
}

// The gateway's side and the task clock, for the python client.
class IMTestAdapter : public JexDeviceIPCServerAdapter {
 public:
  IMTestAdapter(clientcore::TestContext* context, JexClientInstantMessagingService* service)
      : JexDeviceIPCServerAdapter(context, JexString(u"IMTest")), m_test(context), m_service(service) {
    static const JexIPCFunctionDesc table[] = {
        {u"Run", 0, {}},
        {u"CancelLast", 1, {{JEX_TYPE_INT, 0}}},
        {u"Incoming", 2, {{JEX_TYPE_STRING, 0}, {JEX_TYPE_STRING, 0}}},
        {u"Gateway", 2, {{JEX_TYPE_INT, 0}, {JEX_TYPE_INT, 1}}},
        {u"Owner", 1, {{JEX_TYPE_STRING, 0}}},
        {u"Roster", 2, {{JEX_TYPE_STRING, 0}, {JEX_TYPE_STRING, 1}}},
        {u"Presence", 2, {{JEX_TYPE_STRING, 0}, {JEX_TYPE_INT, 0}}},
    };
    setFunctionTable(table, sizeof table / sizeof table[0]);
  }

 protected:
  JexError prvHandleRequest(const JexString& function, const JexObjectList& params, JexObject&) override {
    const std::u16string name(function.c_str());
    if (name == u"Run") {
      runDueTasks(*m_test);
    } else if (name == u"CancelLast") {
      JexClientTask* task = m_service->getTaskByType(static_cast<uint32_t>(params.getIntAt(0, 0)), JEX_TASK_STATE_ANY);
      if (!task) return JexError(JEX_IPC_ERR_FAILED, JEX_E_NOT_FOUND, JexString(u"no such task"));
      m_service->cancelTask(task->getTaskId());
      runDueTasks(*m_test);
    } else if (name == u"Incoming") {
      JexInstantMessageRequest message;
      message.setFromUserId(JexString(params.getAt(0)));
      message.setToUserId(JexString(u"ann"));
      message.setBody(JexString(params.getAt(1)));
      message.setInstantMessageType(1);
      deliverRequest(m_service, JEX_IM_INSTANT_MESSAGE_REQUEST, message);
    } else if (name == u"Gateway") {
      const uint8_t status = static_cast<uint8_t>(params.getIntAt(0, 0));
      m_service->setGatewayStatus(status);
      const JexObject code = params.getAt(1);
      m_service->emitGatewayStatusNotification(
          status, code.isNull() ? JexError() : JexError(JexInteger(code).getValue(), JEX_E_FAILED, JexString(u"gateway")));
    } else if (name == u"Owner") {
      JexRosterEntry owner;
      owner.setNickname(JexString(params.getAt(0)));
      m_service->emitOwnerInfoChangeNotification(owner);
    } else if (name == u"Roster") {
      JexRosterEntry buddy;
      buddy.setUserId(JexString(params.getAt(0)));
      if (!params.getAt(1).isNull()) buddy.setNickname(JexString(params.getAt(1)));
      buddy.setToSubscriptionStatus(JEX_IM_SUBSCRIPTION_SUBSCRIBED);
      buddy.setFromSubscriptionStatus(JEX_IM_SUBSCRIPTION_SUBSCRIBED);
      JexObjectList roster;
      roster.add(buddy);
      JexRosterUpdateRequest request;
      request.setComplete(false);
      request.setRoster(roster);
      deliverRequest(m_service, JEX_IM_ROSTER_UPDATE_REQUEST, request);
    } else if (name == u"Presence") {
      JexPresenceUpdateRequest presence;
      presence.setUserId(JexString(params.getAt(0)));
      presence.setPresenceType(static_cast<uint8_t>(params.getIntAt(1, 0)));
      deliverRequest(m_service, JEX_IM_PRESENCE_UPDATE_REQUEST, presence);
    }
    return JexError::ok();
  }

 private:
  clientcore::TestContext* m_test;
  JexClientInstantMessagingService* m_service;
};

class IMAdapterTest : public ipctest::IPCServerTest {
 protected:
  void SetUp() override {
    IPCServerTest::SetUp();
    // The deployment's secret, for this run only.
    ASSERT_TRUE(JexSecurityUtils::setMasterKeySetting("0f1e2d3c4b5a69788796a5b4c3d2e1f0"));
  }
  void TearDown() override {
    JexSecurityUtils::setMasterKeySetting(nullptr);
    IPCServerTest::TearDown();
  }

  // The engine with its IM adapter and four accounts: 1 and 2 IM accounts
  // with ready IM services, 3 an IM account without one, 4 an account of
  // another scope with an IM service.
  void startIMEngine() {
    startEngine();
    context->loadAccountInfo();
    JexBlob key(16);
    for (uint32_t i = 0; i < 16; ++i) key.getData()[i] = static_cast<uint8_t>(i + 1);
    JexEndpointInfo info(JexTransportProfile::createRelayProfile(JexString(u"2")), JexTransportProfile::getAllCodecs(),
                         key, JexBlob(), JexBlob());
    context->getTransportManager()->getTransportSettings()->setRelayInfo(&kEndpoint, &info);
    // The relay link is up, so gateway requests run at once.
    context->getConnectionManager()->setState(JEX_CONN_STATE_CONNECTED);
    im = addAccount(5, true);
    second = addAccount(5, true);
    addAccount(5, false);
    addAccount(1, true);
    runDueTasks(*context);
    // The gateway has not said it is there.
    im->setGatewayStatus(JEX_IM_GATEWAY_OFFLINE);
    adapter = new JexDeviceIPCInstantMessagingAdapter(context.get());
    dispatcher->addAdapter(adapter);
    dispatcher->addAdapter(new IMTestAdapter(context.get(), im));
  }

  JexClientInstantMessagingService* addAccount(uint16_t scope, bool withService) {
    const std::u16string name = u"user" + std::u16string(1, u'0' + ++accounts) + u"@example.org";
    JexClientAccount* account = context->createAccount(JexString(u"im"), scope, JexString(name.c_str()), JexString(), 5);
    EXPECT_NE(account, nullptr);
    if (!account) return nullptr;
    account->setEndpointAddress(&kEndpoint);
    account->setAccountStatus(JEX_ACCOUNT_STATUS_ACTIVE, 0);
    account->setOnlineState(JEX_ONLINE_PUSH_WINDOW);
    const std::u16string folder = u"/Home/data/a" + std::u16string(1, u'0' + account->getAccountId());
    std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(folder.c_str()))->createDir();
    if (!withService) return nullptr;
    auto* service = new JexClientInstantMessagingService(account);
    account->addService(service);
    service->setInitialized(true);
    service->start();
    return service;
  }

  int accounts = 0;
  JexClientInstantMessagingService* im = nullptr;
  JexClientInstantMessagingService* second = nullptr;
  JexDeviceIPCInstantMessagingAdapter* adapter = nullptr;
};

TEST_F(IMAdapterTest, EveryFunctionFromTheIndependentClient) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              startIMEngine();
              ASSERT_NE(im, nullptr);
              std::string output;
              EXPECT_EQ(runScenario("table", output, -1, "im_scenarios.py"), 0) << output;
              // The password set over IPC is kept (sealed), never answered.
              EXPECT_EQ(text(JexGetIMLoginInfo(im).getPassword()), u"pw-secret");
              stopEngine();
            }),
            E_SUCCESS);
}

TEST_F(IMAdapterTest, DeviceApiOverARealService) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              startIMEngine();
              ASSERT_NE(im, nullptr);
              // Three arguments: keys 0 and 1 only, the inactive presence stays.
              const uint32_t three = JexSendIMPresenceUpdate(im, 3, JexString(u"busy"));
              ASSERT_GE(three, 100u);
              const JexIntArrayMap request3(im->getTask(three)->getTaskRequestData());
              EXPECT_EQ(request3.getSize(), 2);
              runDueTasks(*context);
              EXPECT_EQ(JexGetIMPresence(im).getPresenceType(), 3);
              EXPECT_EQ(JexGetIMInactivePresence(im).getPresenceType(), 0);
              // Five: always four keys, a null inactive text included.
              const uint32_t five = JexSendIMPresenceUpdate(im, 1, JexString(u"here"), 4, JexString(JexObject()));
              const JexIntArrayMap request5(im->getTask(five)->getTaskRequestData());
              EXPECT_EQ(request5.getSize(), 4);
              EXPECT_TRUE(request5.containsKey(3) && request5.get(3).isNull());
              runDueTasks(*context);
              const JexRosterEntry inactive = JexGetIMInactivePresence(im);
              EXPECT_EQ(inactive.getPresenceType(), 4);
              EXPECT_TRUE(inactive.getStatusText().isNull());
              // The presence reader holds only the two keys, no user id.
              const JexRosterEntry own = JexGetIMPresence(im);
              EXPECT_EQ(own.getSize(), 2);
              EXPECT_FALSE(own.hasUserId());
              EXPECT_EQ(JexGetOwnerRosterInfo(im).getSize(), 2);
              // A message while the gateway is offline still gets a task,
              // which fails with 6014.
              im->setGatewayStatus(JEX_IM_GATEWAY_OFFLINE);
              EXPECT_EQ(JexGetGatewayStatus(im), JEX_IM_GATEWAY_OFFLINE);
              JexInstantMessage message;
              message.setToUserId(JexString(u"bob@example.org"));
              message.setBody(JexString(u"hello"));
              const uint32_t sent = JexSendInstantMessage(im, message);
              ASSERT_GE(sent, 100u);
              runDueTasks(*context);
              const clientcore::FinishedTask* done = context->observer->find(sent);
              ASSERT_NE(done, nullptr);
              EXPECT_EQ(done->state, JEX_TASK_STATE_FAILED);
              EXPECT_EQ(done->errorCode, 6014);
              // The mode changes before the call returns.
              JexSetIMOperationMode(im, JEX_IM_MODE_ONLINE, JEX_IM_REASON_UI);
              EXPECT_EQ(JexGetIMOperationMode(im), JEX_IM_MODE_ONLINE);
              EXPECT_EQ(JexGetIMUnreadMessageCount(second), 0);
              // Threads come from the service's encrypted files.
              JexObjectList one;
              one.add(message);
              im->writeMessagesToThreadFile(one, JexString(u"bob@example.org"), true);
              const JexObjectList thread = JexGetInstantMessageThread(im, JexString(u"bob@example.org"));
              ASSERT_FALSE(thread.isNull());
              EXPECT_EQ(thread.getSize(), 1u);
              JexClearIMThread(im, JexString(u"bob@example.org"));
              EXPECT_TRUE(JexGetInstantMessageThread(im, JexString(u"bob@example.org")).isNull());
              // No IM service: null or zero, nothing queued.
              EXPECT_EQ(JexSendInstantMessage(nullptr, message), 2u);
              EXPECT_EQ(JexModifyRosterEntry(nullptr, JexRosterEntry()), 2u);
              EXPECT_TRUE(JexGetIMRoster(nullptr).isNull());
              EXPECT_TRUE(JexGetIMPresence(nullptr).isNull());
              EXPECT_EQ(JexGetIMUnreadMessageCount(nullptr), 0);
              stopEngine();
            }),
            E_SUCCESS);
}

TEST(IMMessageFormatTest, ParagraphBreaksAndLinks) {
  JexDeviceIPCInstantMessagingAdapter adapter(nullptr);
  struct Case {
    const char16_t* body;
    const char16_t* formatted;
    int links;  // -1: no link list at all
    int type, offset, length;
  };
  const Case cases[] = {
      {u"a\r\n\r\nb", u"a\rb", 0, 0, 0, 0},
      {u"\r\n\r\n\r\n", u"\r\r\n", 0, 0, 0, 0},
      {u"x\r\n\r\nhttp://example.org/a b", u"x\rhttp://example.org/a b", 1, JEX_IPC_MARKUP_URL, 2, 20},
      {u"mail ann@example.org", u"mail ann@example.org", 1, JEX_IPC_MARKUP_EMAIL, 5, 15},
      {u"plain words", u"plain words", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    JexInstantMessage message;
    message.setBody(JexString(c.body));
    adapter.FormatMessage(message);
    EXPECT_EQ(text(message.getBody()), std::u16string(c.formatted));
    const JexObjectList links = message.getList(JEX_IPC_KEY_MARKUP_LINKLIST);
    ASSERT_FALSE(links.isNull());
    ASSERT_EQ(links.getSize(), static_cast<uint32_t>(c.links)) << std::string(c.body, c.body + 3);
    if (c.links) {
      const JexDeviceIPCMessageMarkupElement link(links.getAt(0));
      EXPECT_EQ(link.getMarkupType(), c.type);
      EXPECT_EQ(link.getOffset(), c.offset);
      EXPECT_EQ(link.getLength(), c.length);
    }
  }
  // A null body gets no link list; a null message stays null.
  JexInstantMessage bodiless;
  adapter.FormatMessage(bodiless);
  EXPECT_FALSE(bodiless.containsKey(JEX_IPC_KEY_MARKUP_LINKLIST));
  JexInstantMessage none{JexObject()};
  adapter.FormatMessage(none);
  EXPECT_TRUE(none.isNull());
}

}  // namespace

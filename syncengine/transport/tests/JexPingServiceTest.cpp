// The ping service against the relay emulator's ping role: a registration
// is stored only once the relay accepted it (the same service in other
// letter case stays one registration, an error record of code 0 is an
// acceptance), a redirect moves the ping account and registers again, a
// time-out, refusal or silence leaves nothing stored; a ping message
// reaches the local applications with only the packages of registered
// services and is acknowledged; an unregistration goes out only for a
// registration marked for removal.

#include "JexClientPingService.h"

#include "JexClientObserverManager.h"
#include "JexRelayProvisioningFixture.h"
#include "JexTestSupport.h"

namespace {

using namespace relayprov;

// The ping messages handed to the local applications (task 802).
class PingRecorder : public JexClientObserver {
 public:
  void handleTaskCompletion(JexClientTask* task) override {
    if (task->getTaskType() == JEX_TASK_PING_RECEIVED) messages.push_back(JexIntArrayMap(task->getTaskRequestData()));
  }
  std::vector<JexIntArrayMap> messages;
};

class PingServiceTest : public RelayProvisioningTest {
 protected:
  // The ping account, its relay endpoint and its active ping service.
  JexClientPingService* pingService(SocketContext& context) {
    JexClientAccount* account =
        context.createAccount(JexString(u""), JEX_ACCOUNT_SCOPE_PING, JexString(u""), JexString(u""), -1);
    EXPECT_TRUE(account && account->getAccountId() == JEX_ACCOUNT_ID_PING);
    if (!account) return nullptr;
    account->setEndpointAddress(&server);
    account->execActivateService(JEX_SERVICE_ID_PING);
    return dynamic_cast<JexClientPingService*>(account->getActiveServiceById(JEX_SERVICE_ID_PING));
  }
  // Runs a register (800) or unregister (801) task to its end.
  Outcome run(SocketContext& context, JexClientPingService* service, uint32_t type, const char16_t* description,
              const char16_t* key) {
    JexIntArrayMap request(4);
    request.put(20, JexString(description));
    request.put(15, JexString(key));
    request.put(88, JexString(u"third"));
    g_outcome = Outcome();
    const uint32_t id = service->addLocalAsyncTask(type, request, 0, true);
    JexClientTask* task = service->getTask(id);
    EXPECT_NE(task, nullptr);
    if (!task) return g_outcome;
    task->setCompletionHandler(recordOutcome);
    EXPECT_TRUE(pumpUntil(context, [] { return g_outcome.finished; }));
    return g_outcome;
  }
  static std::vector<std::string> packagesOf(const JexIntArrayMap& message) {
    std::vector<std::string> names;
    const JexObjectList list = message.getList(JEX_PING_PACKAGE_LIST);
    for (uint32_t i = 0; !list.isNull() && i < list.getSize(); ++i)
      names.push_back(narrow(JexIntArrayMap(list.getAt(i)).getString(JEX_PING_SERVICE_DESCRIPTION)));
    return names;
  }

  const JexTransportAddress server{15, 0x999, JEX_ACCOUNT_ID_PING};
};

TEST_F(PingServiceTest, RegistrationsAreStoredOnlyWhenTheRelayAcceptsThem) {
  auto relay = relayWithEndpoint("normal");
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              SocketContext context;
              connect(context, relay->IntField("port"));
              JexClientPingService* service = pingService(context);
              ASSERT_NE(service, nullptr);
              struct Case {
                const char16_t* description;
                const char16_t* key;
                JexClientTaskState state;
                uint32_t stored;
              };
              const Case cases[] = {
                  {u"news", u"k1", JEX_TASK_STATE_DONE, 1},
                  {u"NEWS", u"K1", JEX_TASK_STATE_DONE, 1},  // the same service
                  {u"zero", u"k2", JEX_TASK_STATE_DONE, 2},  // an error record of code 0
                  {u"timeout", u"k3", JEX_TASK_STATE_TIMED_OUT, 2},
                  {u"refused", u"k4", JEX_TASK_STATE_ERROR, 2},
                  {u"blank", u"", JEX_TASK_STATE_DONE, 2},  // accepted, but never stored
              };
              for (const Case& c : cases) {
                SCOPED_TRACE(narrow(JexString(c.description)));
                const Outcome outcome = run(context, service, JEX_TASK_PING_REGISTER, c.description, c.key);
                EXPECT_EQ(outcome.state, c.state);
                EXPECT_EQ(service->getPingRegisterListSize(), c.stored);
              }
              EXPECT_EQ(run(context, service, JEX_TASK_PING_REGISTER, u"refused", u"k4").code, 500);
              EXPECT_TRUE(sawEvent("ping-register news k1 252"));
              // A redirect moves the ping account to instance 5 of the
              // answering host and registers there.
              EXPECT_EQ(run(context, service, JEX_TASK_PING_REGISTER, u"redirect", u"k5").state, JEX_TASK_STATE_DONE);
              EXPECT_TRUE(sawEvent("ping-register redirect k5 252"));
              EXPECT_TRUE(sawEvent("ping-register redirect k5 5"));
              const JexTransportAddress moved(15, 0x999, 5);
              EXPECT_TRUE(service->getAccount()->getEndpointAddress()->equals(&moved));
              EXPECT_EQ(service->getPingRegisterListSize(), 3u);
              // Nowhere to send: the task fails at once.
              service->getAccount()->setEndpointAddress(nullptr);
              EXPECT_EQ(run(context, service, JEX_TASK_PING_REGISTER, u"late", u"k6").state, JEX_TASK_STATE_ERROR);
            }),
            E_SUCCESS);
}

TEST_F(PingServiceTest, PingsReachOnlyRegisteredServicesAndUnregisteringNeedsTheRemovalMark) {
  auto relay = relayWithEndpoint("normal");
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              SocketContext context;
              connect(context, relay->IntField("port"));
              PingRecorder recorder;
              ASSERT_NE(context.getObserverManager(), nullptr);
              context.getObserverManager()->addObserver(&recorder);
              JexClientPingService* service = pingService(context);
              ASSERT_NE(service, nullptr);
              ASSERT_EQ(run(context, service, JEX_TASK_PING_REGISTER, u"news", u"k1").state, JEX_TASK_STATE_DONE);
              // The relay pushes after a keep-alive; the unregistered
              // service's package is dropped, the message acknowledged.
              ASSERT_EQ(context.mux()->sendLinkKeepalive(), JEX_S_OK);
              ASSERT_TRUE(pumpUntil(context, [&] { return !recorder.messages.empty(); }));
              EXPECT_EQ(packagesOf(recorder.messages[0]), std::vector<std::string>{"news"});
              EXPECT_TRUE(sawEvent("ping-pushed 2"));
              ASSERT_TRUE(pumpUntil(context, [&] { return sawEvent("ping-acked"); }));
              // Not marked for removal: done, nothing sent, still stored.
              EXPECT_EQ(run(context, service, JEX_TASK_PING_UNREGISTER, u"news", u"k1").state, JEX_TASK_STATE_DONE);
              EXPECT_EQ(service->getPingRegisterListSize(), 1u);
              JexPingRegisterList list = service->getPingRegisterList();
              JexIntArrayMap(list.getAt(0)).putInt(JEX_PING_INFO_STATUS, JEX_PING_STATUS_REMOVING);
              ASSERT_TRUE(service->setPingRegisterList(list));
              EXPECT_EQ(run(context, service, JEX_TASK_PING_UNREGISTER, u"News", u"k1").state, JEX_TASK_STATE_DONE);
              EXPECT_EQ(service->getPingRegisterListSize(), 0u);
              EXPECT_TRUE(pumpUntil(context, [&] { return sawEvent("ping-unregister News k1"); }));
              context.getObserverManager()->removeObserver(&recorder);
            }),
            E_SUCCESS);
}

// A message for a service being removed, or for none at all, reaches no
// one; with nothing registered every package passes.
TEST(PingMessageFilter, KeepsOnlyPackagesOfRegisteredServices) {
  JexPingRegisterList list;
  list.addService(JexString(u"news"), JexString(u"k1"));
  list.addService(JexString(u"NEWS"), JexString(u"K1"));
  list.addService(JexString(u"mail"), JexString(u""));
  list.addService(JexString(u"old"), JexString(u"k2"));
  ASSERT_EQ(list.getSize(), 2u);
  JexIntArrayMap(list.getAt(1)).putInt(JEX_PING_INFO_STATUS, JEX_PING_STATUS_REMOVING);
  EXPECT_TRUE(list.isValideSnsAccount(JexString(u"News"), JexString(u"k1")));
  EXPECT_FALSE(list.isValideSnsAccount(JexString(u"old"), JexString(u"k2")));
  EXPECT_FALSE(list.isValideSnsAccount(JexString(u"nobody"), JexString(u"k9")));
  long index = 0;
  EXPECT_FALSE(list.getRegisterInfo(JexString(u"nobody"), JexString(u"k9"), &index).isValid());
  EXPECT_EQ(index, -1);
  list.RemoveService(JexString(u"OLD"), JexString(u"K2"));
  EXPECT_EQ(list.getSize(), 1u);
}

}  // namespace

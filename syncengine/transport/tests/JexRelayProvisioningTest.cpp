// Provisioning end to end against the relay emulator with an account
// endpoint behind it: the device registers with the endpoint and talks to
// it under the agreed key, registers again under that key, refuses a plain
// answer that names another long-term key, drops a late answer to an
// earlier attempt (the newest still completes), and answers an endpoint
// that registers with it (which then updates the device's copy of its
// profile under the new key and fetches the account's password, which only
// its own address gets). A connector's key renewal, in force only once
// validated. An account login and its status, billing with the device's
// own number, and an upgrade check.

#include "JexRelayProvisioningFixture.h"
#include "JexClientUpgradeHandler.h"

namespace {

using namespace relayprov;

TEST_F(RelayProvisioningTest, RegistersTalksAndRegistersAgainUnderTheAgreedKey) {
  auto relay = relayWithEndpoint("normal");
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              SocketContext context;
              connect(context, relay->IntField("port"));
              Outcome first = registerWithEndpoint(context);
              EXPECT_EQ(first.state, JEX_TASK_STATE_DONE);
              const JexBlob key = keyOf(context);
              ASSERT_EQ(key.getSize(), 16u);
              EXPECT_EQ(stored(context)->getPreviousKey().getSize(), 0u);
              EXPECT_EQ(stored(context)->getCodecChain().getSize(), 1u);
              EXPECT_TRUE(context.getAccountById(kAccount, true)->getEndpointAddress()->equals(&peer));
              EXPECT_TRUE(echoed(context));

              // The next attempt travels under the key in force and agrees a
              // new one; the device keeps no previous key.
              EXPECT_EQ(registerWithEndpoint(context).state, JEX_TASK_STATE_DONE);
              ASSERT_EQ(keyOf(context).getSize(), 16u);
              EXPECT_FALSE(same(keyOf(context), key));
              EXPECT_EQ(stored(context)->getPreviousKey().getSize(), 0u);
              EXPECT_TRUE(echoed(context));
            }),
            E_SUCCESS);
}

TEST_F(RelayProvisioningTest, APlainAnswerNamingAnotherKeyIsRefused) {
  auto relay = relayWithEndpoint("other-key");
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              SocketContext context;
              connect(context, relay->IntField("port"));
              // Nothing known yet: the first answer is taken.
              ASSERT_EQ(registerWithEndpoint(context).state, JEX_TASK_STATE_DONE);
              const JexBlob key = keyOf(context);
              // Then a plain answer with another long-term key: refused, and
              // the key in force stays.
              Outcome second = registerWithEndpoint(context);
              EXPECT_EQ(second.state, JEX_TASK_STATE_ERROR);
              EXPECT_EQ(second.code, 315);
              EXPECT_TRUE(same(keyOf(context), key));
            }),
            E_SUCCESS);
}

TEST_F(RelayProvisioningTest, ALateAnswerToAnEarlierAttemptIsDropped) {
  auto relay = relayWithEndpoint("stale");
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              SocketContext context;
              connect(context, relay->IntField("port"));
              // The first attempt goes unanswered for now.
              const uint32_t early =
                  context.getTaskProcessor()->addLocalAsyncTask(kRegistrationTask, JexObject(), 600000, false);
              ASSERT_EQ(provisioning(context)->sendRegisterEndpoint(kAccount, reinterpret_cast<void*>(uintptr_t{early}),
                                                                   &peer),
                        JEX_S_OK);
              // The second gets the first's answer first: dropped, and the
              // newest attempt keeps its key pair for its own answer.
              EXPECT_EQ(registerWithEndpoint(context).state, JEX_TASK_STATE_DONE);
              EXPECT_EQ(keyOf(context).getSize(), 16u);
              EXPECT_TRUE(echoed(context));
              JexClientTask* first = context.getTaskProcessor()->getTask(early);
              ASSERT_NE(first, nullptr);
              EXPECT_FALSE(first->isDone());
            }),
            E_SUCCESS);
}

TEST_F(RelayProvisioningTest, AnEndpointThatRegistersWithTheDeviceUpdatesItsProfileAndFetchesThePassword) {
  auto relay = relayWithEndpoint("initiate");
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              SocketContext context;
              account(context)->setInMemoryPassword(JexString(u"s3cret"));
              connect(context, relay->IntField("port"));
              // The endpoint registers as soon as the device is known to the
              // relay; its profile update arrives under the agreed key.
              ASSERT_TRUE(pumpUntil(context, [&] {
                const JexEndpointInfo* info = stored(context);
                return info && info->getProfile().getString(2, JexString()).equals(JexString(u"Renamed endpoint"));
              }));
              EXPECT_EQ(keyOf(context).getSize(), 16u);
              EXPECT_EQ(stored(context)->getPreviousKey().getSize(), 0u);
              EXPECT_TRUE(echoed(context));
              // The password goes to the account's own endpoint only: a
              // plain fetch from another address is refused by the link
              // (the account has a key), one under the key by the source.
              ASSERT_TRUE(pumpUntil(context, [&] { return sawEvent("password s3cret"); }));
              EXPECT_TRUE(sawEvent("nack 31"));
              EXPECT_TRUE(sawEvent("nack 11"));
            }),
            E_SUCCESS);
}

TEST_F(RelayProvisioningTest, ARenewedKeyHoldsOnlyOnceTheNonceComesBackUnderIt) {
  auto relay = relayWithEndpoint("renew");
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              SocketContext context;
              connect(context, relay->IntField("port"));
              // While the renewal waits, traffic under the old key is taken;
              // a nonce sealed under the old key is refused; the one under
              // the new key puts it in force, and traffic under it follows.
              ASSERT_TRUE(pumpUntil(context, [&] {
                const JexEndpointInfo* info = stored(context);
                return info && info->getProfile().getString(2, JexString()).equals(JexString(u"Renewed endpoint"));
              }));
              EXPECT_TRUE(sawEvent("validate-refused 101"));
              EXPECT_TRUE(sawEvent("renewed"));
              EXPECT_EQ(stored(context)->getPreviousKey().getSize(), 0u);
              EXPECT_TRUE(echoed(context));
            }),
            E_SUCCESS);
}

TEST_F(RelayProvisioningTest, BillingChargesTheDevicesOwnNumberAndNeverAnInventedOne) {
  auto relay = relayWithEndpoint("normal");
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              SocketContext context;
              connect(context, relay->IntField("port"));
              auto bill = [&] {
                g_outcome = Outcome();
                JexIntArrayMap request(3);
                request.putInt(1, 3);
                request.putShort(2, 5);
                request.put(3, JexString(u"song"));
                const uint32_t id =
                    context.getTaskProcessor()->addLocalAsyncTask(JEX_TASK_PROCESS_BILLING, request, 0, false);
                context.getTaskProcessor()->getTask(id)->setCompletionHandler(recordOutcome);
                EXPECT_TRUE(pumpUntil(context, [] { return g_outcome.finished; }));
                return g_outcome;
              };
              // No number known: nothing goes out and the task fails at once.
              EXPECT_EQ(bill().state, JEX_TASK_STATE_ERROR);
              JexIntArrayMap profile(context.getConfig()->getValue(JEX_CFG_DEVICE_PROFILE));
              profile.put(105, JexString(u"+15550100"));
              context.getConfig()->setValue(JEX_CFG_DEVICE_PROFILE, profile);
              EXPECT_EQ(bill().state, JEX_TASK_STATE_DONE);
              EXPECT_TRUE(sawEvent("billing 3 +15550100 song"));
              // The relay registration and the one purchase, besides what
              // the connect asked (brand settings, upgrades).
              const std::vector<std::string> seen = events();
              EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                                      [](const std::string& e) {
                                        return e.rfind("directory 33 ", 0) != 0 && e.rfind("upgrade-check ", 0) != 0;
                                      }),
                        2)
                  << testing::PrintToString(seen);
            }),
            E_SUCCESS);
}

TEST_F(RelayProvisioningTest, AnUpgradeCheckSendsTheRunningVersionAndFinishesWithTheAnswer) {
  auto relay = relayWithEndpoint("normal");
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              SocketContext context;
              connect(context, relay->IntField("port"));
              g_outcome = Outcome();
              const uint32_t id =
                  context.getTaskProcessor()->addLocalAsyncTask(JEX_TASK_CHECK_FOR_UPGRADES, JexBoolean(true), 0, false);
              context.getTaskProcessor()->getTask(id)->setCompletionHandler(recordOutcome);
              ASSERT_TRUE(pumpUntil(context, [] { return g_outcome.finished; }));
              EXPECT_EQ(g_outcome.state, JEX_TASK_STATE_DONE);
              EXPECT_TRUE(sawEvent("upgrade-check 3.0.7 silent=1"));
              // The answer is kept as the available upgrade, with the check's time.
              JexClientUpgradeHandler* upgrades = context.getTransportManager()->getUpgradeHandler();
              EXPECT_TRUE(upgrades->isUpgradeAvailable());
              EXPECT_FALSE(upgrades->getLastAvailableUpgradeCheckTime().isNull());
            }),
            E_SUCCESS);
}

TEST_F(RelayProvisioningTest, ALoginCarriesOnlyWhatIsGivenAndItsStatusCompletesTheTask) {
  auto relay = relayWithEndpoint("normal");
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              SocketContext context;
              connect(context, relay->IntField("port"));
              JexClientAccount* account = RelayProvisioningTest::account(context);
              g_outcome = Outcome();
              const uint32_t id = account->addLocalAsyncTask(302, JexObject(), 600000, false);
              account->getTask(id)->setCompletionHandler(recordOutcome);
              const JexTransportAddress server(15, 0x999, kAccount);
              const JexString none{JexObject()};
              auto* handler = context.getTransportManager()->getProvisioningHandler();
              ASSERT_EQ(handler->sendLogin(kAccount, reinterpret_cast<void*>(uintptr_t{id}), &server, none, 2,
                                           JexString(u"ann"), JexString(u"pw"), none, -1, -1, none, false, none,
                                           none, -1),
                        JEX_S_OK);
              ASSERT_TRUE(pumpUntil(context, [] { return g_outcome.finished; }));
              // User name, password, scope and the fixed marker, nothing else.
              EXPECT_TRUE(sawEvent("login a,f,14,101011"));
              EXPECT_EQ(g_outcome.state, JEX_TASK_STATE_DONE);
              EXPECT_TRUE(account->isAccountExclusive());
              ASSERT_NE(account->getEndpointAddress(), nullptr);
              EXPECT_TRUE(account->getEndpointAddress()->equals(&server));
              EXPECT_EQ(context.getConfig()->getAvailableRemoteServices(kAccount).getSize(), 2u);
            }),
            E_SUCCESS);
}

}  // namespace

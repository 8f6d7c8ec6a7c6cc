// The account settings mediator: per-service mediators and storage
// handlers, the outgoing queue (merging, retry, splitting), the settings
// file read back from outside, cut at every step and over a file-size
// limit, requests and responses from the server, and messages from foreign
// addresses.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "JexKillMatrix.h"
#include "JexNumbers.h"
#include "JexSettingsMediatorFixture.h"
#include "qeltest/QelTest.h"

namespace {
constexpr uint16_t kMail = 256;
constexpr uint16_t kCalendar = 257;
const JexSetting kMaxAge(kMail, 0, 1);
const JexSetting kSignature(kMail, 0, 6);
const JexSetting kLimit(kMail, 0, 2);
const JexSetting kRecipients(kMail, 0, 10);
const JexSetting kUnknown(kMail, 0, 99);

class SettingsMediator : public qeltest::HostRootTest {
 protected:
  void SetUp() override {
    qeltest::HostRootTest::SetUp();
    mail.values[MapStorageHandler::key(kMaxAge)] = {JexInteger(7), 0};
    mediator = makeMediator();
  }
  std::unique_ptr<TestSettingsMediator> makeMediator() {
    auto m = std::make_unique<TestSettingsMediator>();
    m->handlers[kMail] = &mail;
    m->setServiceSetupHandler(&setup);
    EXPECT_FALSE(JexFailed(m->initialize(JexString(kFile), &transport)));
    return m;
  }
  // A committed request changing the mail's maximum age.
  JexResult commitAge(int32_t days) {
    mediator->getSettingsMediator(kMail)->setValue(0, kMaxAge.property, JexInteger(days), false, false, false);
    return mediator->getSettingsMediator(kMail)->commit();
  }
  // The server's response to the request sent last, with the given values.
  JexResult answerLast(const std::vector<JexSettingValue>& values = {}) {
    JexAccountServiceMessage response(true);
    for (const auto& v : values) response.addSettingValue(v, v.value, v.flags);
    return deliver(*mediator, response, transport.requests.back().token);
  }
  // A new mediator over no settings file.
  void fresh() {
    mediator.reset();
    std::remove(HostPath("Home/settings_mediator.bin").c_str());
    std::remove(HostPath("Home/settings_mediator.bin_").c_str());
    transport.responses.clear();
    mediator = makeMediator();
  }
  std::string fileBytes() {
    std::ifstream in(HostPath("Home/settings_mediator.bin"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static constexpr const char16_t* kFile = u"/Home/settings_mediator.bin";
  RecordingTransport transport;
  MapStorageHandler mail{kMail};
  TableSetupHandler setup;
  std::unique_ptr<TestSettingsMediator> mediator;
};

int32_t intOf(const JexObject& value) { return value.isNull() ? -1 : JexInteger(value).getValue(); }
}  // namespace

TEST_F(SettingsMediator, ServiceMediatorsAndLocalValues) {
  EXPECT_EQ(mediator->getSettingsMediator(0), mediator->getGlobalSettingsMediator());
  EXPECT_EQ(mediator->getServiceMediatorCount(), 0u);
  JexSettingsMediator* calendar = mediator->getSettingsMediator(kCalendar);
  EXPECT_EQ(calendar->setLocalValue(0, 1, JexInteger(3), false), JEX_S_NOTHING_TO_DO);
  EXPECT_TRUE(calendar->getLocalValue(0, 1, nullptr).isNull());
  JexSettingsMediator* m = mediator->getSettingsMediator(kMail);
  EXPECT_EQ(mediator->getServiceMediatorCount(), 2u);
  // Stored locally: committed in the handler, nothing sent.
  mail.accepts[MapStorageHandler::key(kLimit)] = true;
  EXPECT_EQ(m->setLocalValue(0, kLimit.property, JexInteger(500), true), JEX_S_OK);
  EXPECT_EQ(mail.commits, 1);
  EXPECT_EQ(mail.values[MapStorageHandler::key(kLimit)].flags, JEX_SETTING_PASSED);
  EXPECT_TRUE(transport.requests.empty());
  // A later handler is asked first.
  MapStorageHandler overlay(kMail);
  overlay.values[MapStorageHandler::key(kMaxAge)] = {JexInteger(9), JEX_SETTING_REJECTED};
  m->addStorageHandler(&overlay);
  bool flag01 = false, fromStore = false;
  EXPECT_EQ(intOf(m->getLocalValue(0, kMaxAge.property, &flag01)), 9);
  EXPECT_TRUE(flag01);
  m->removeStorageHandler(&overlay);
  EXPECT_EQ(intOf(m->getLatestValue(0, kMaxAge.property, &fromStore, &flag01)), 7);
  EXPECT_TRUE(fromStore);
  // A queued value wins over the stored one; a rolled back one is gone.
  ASSERT_EQ(commitAge(30), JEX_S_OK);
  EXPECT_EQ(intOf(m->getLatestValue(0, kMaxAge.property, &fromStore, &flag01)), 30);
  EXPECT_FALSE(fromStore);
  m->setValue(0, kSignature.property, JexString(u"x"), false, false, false);
  EXPECT_EQ(m->rollBack(), JEX_S_OK);
  EXPECT_EQ(m->rollBack(), JEX_S_NOTHING_TO_DO);
  EXPECT_EQ(m->commit(), JEX_S_NOTHING_TO_DO);
  mediator.reset();
  EXPECT_EQ(mail.uninitialized, 1);
  EXPECT_EQ(transport.abandoned, 1);
}

TEST_F(SettingsMediator, QueueMergesOnlyBehindTheRequestInFlight) {
  ASSERT_EQ(commitAge(1), JEX_S_OK);
  ASSERT_EQ(transport.requests.size(), 1u);
  EXPECT_TRUE(mediator->isRequestPending());
  commitAge(2);  // appended: the first is in flight
  commitAge(3);  // merged into the second
  EXPECT_EQ(mediator->getQueuedRequestCount(), 2u);
  // Disabling behind an enabling request is appended, not merged.
  mediator->requestServiceStateChange(kCalendar, JEX_SERVICE_ENABLED);
  mediator->commit();
  mediator->requestServiceStateChange(kCalendar, JEX_SERVICE_DISABLED);
  mediator->commit();
  EXPECT_EQ(mediator->getQueuedRequestCount(), 3u);
  EXPECT_EQ(mediator->getPendingServiceStateChange(kCalendar), JEX_SERVICE_DISABLED);
  EXPECT_EQ(mediator->getLatestServiceState(kMail), JEX_SERVICE_INVALID);
  uint16_t flags = 0;
  EXPECT_EQ(intOf(mediator->getPendingValue(kMaxAge, flags)), 3);
  // Only one request goes out until its response: then the next at once.
  EXPECT_EQ(transport.requests.size(), 1u);
  ASSERT_EQ(answerLast(), JEX_S_OK);
  EXPECT_EQ(mediator->getQueuedRequestCount(), 2u);
  ASSERT_EQ(transport.requests.size(), 2u);
  EXPECT_EQ(intOf(readMessage(transport.requests[1].bytes, false).getSettingValue(kMaxAge)->value), 3);
}

TEST_F(SettingsMediator, SendFailuresRetrySplitOrWait) {
  commitAge(1);
  for (int i = 0; i < 3; ++i) {
    mediator->sendFailed(&kServer, transport.requests.back().token, 1);
    mediator->resumeSending();  // the owner's timer fires
  }
  EXPECT_EQ(mediator->delays, (std::vector<uint32_t>{2000, 4000, 8000}));
  answerLast();
  EXPECT_EQ(mediator->getRetryDelay(), 2000u);
  // Waiting reasons keep the request for the next trigger.
  commitAge(2);
  size_t sent = transport.requests.size();
  mediator->sendFailed(&kServer, transport.requests.back().token, 25);
  EXPECT_EQ(transport.requests.size(), sent);
  EXPECT_EQ(mediator->getQueuedRequestCount(), 1u);
  // Too large: halved, both halves sent in turn.
  mediator->resumeSending();
  mediator->sendTimedOut(&kServer, nullptr);  // sent again at once
  EXPECT_EQ(transport.requests.size(), sent + 2);
  for (uint32_t p = 10; p < 14; ++p)
    mediator->getSettingsMediator(kMail)->setValue(0, p, JexInteger(static_cast<int32_t>(p)), false, false, false);
  mediator->getSettingsMediator(kMail)->commit();  // behind the one in flight
  JexAccountServiceMessage* queued = mediator->getQueuedRequest(0);
  EXPECT_EQ(queued->getSettingValueCount(), 1u);
  EXPECT_EQ(mediator->getQueuedRequest(1)->getSettingValueCount(), 4u);
  answerLast();
  mediator->sendFailed(&kServer, transport.requests.back().token, 22);
  ASSERT_EQ(mediator->getQueuedRequestCount(), 2u);
  EXPECT_EQ(mediator->getQueuedRequest(0)->getSettingValueCount(), 2u);
  EXPECT_EQ(mediator->getQueuedRequest(1)->getSettingValueCount(), 2u);
  // A single value too large to send cannot be halved: it is dropped.
  answerLast();
  answerLast();
  commitAge(5);
  mediator->sendFailed(&kServer, transport.requests.back().token, 22);
  EXPECT_EQ(mediator->getQueuedRequestCount(), 0u);
}

TEST_F(SettingsMediator, SettingsFileHoldsTheQueueAndSurvivesRestarts) {
  transport.requests.clear();
  commitAge(1);
  commitAge(2);
  // Count, then each message as sent, nothing else.
  JexAccountServiceMessage first(false), second(false);
  first.addSettingValue(kMaxAge, JexInteger(1), 0);
  second.addSettingValue(kMaxAge, JexInteger(2), 0);
  std::vector<uint8_t> expected{0, 2};
  for (auto* m : {&first, &second}) {
    auto bytes = wireOf(*m);
    expected.insert(expected.end(), bytes.begin(), bytes.end());
  }
  EXPECT_EQ(fileBytes(), std::string(expected.begin(), expected.end()));
  // After a restart both are queued again (merged: nothing is in flight).
  mediator = makeMediator();
  EXPECT_EQ(mediator->getQueuedRequestCount(), 1u);
  EXPECT_EQ(transport.requests.size(), 2u);
  // A second message of another version: the first is kept, the files go.
  std::vector<uint8_t> damaged{0, 3};
  auto good = wireOf(first);
  damaged.insert(damaged.end(), good.begin(), good.end());
  damaged.insert(damaged.end(), good.begin(), good.end());
  damaged[2 + good.size()] = 1;
  mediator.reset();
  WriteFile("Home/settings_mediator.bin", std::string(damaged.begin(), damaged.end()));
  auto restored = std::make_unique<TestSettingsMediator>();
  restored->setServiceSetupHandler(&setup);
  EXPECT_EQ(restored->initialize(JexString(kFile), &transport), JEX_S_OK);  // the one restored is sent
  EXPECT_EQ(restored->getQueuedRequestCount(), 1u);
  EXPECT_FALSE(std::ifstream(HostPath("Home/settings_mediator.bin")).good());
  EXPECT_EQ(restored->restore(), JEX_S_OK);
}

TEST_F(SettingsMediator, StoringCutAtEveryStepKeepsAWholeQueue) {
  commitAge(1);
  mediator.reset();
  auto writePath = [&] {
    auto m = std::make_unique<TestSettingsMediator>();
    m->fileMaker = [](const JexString& path) { return new JexStepFile(path.c_str()); };
    m->initialize(JexString(kFile), &transport);
    m->getSettingsMediator(kMail)->setValue(0, kSignature.property, JexString(u"sig"), false, false, false);
    m->getSettingsMediator(kMail)->commit();
  };
  auto check = [&](int step) {
    SCOPED_TRACE(step);
    // The settings file alone holds a whole queue at every step: what lies
    // beside it is a store cut before its rename, never the only copy.
    ASSERT_TRUE(std::ifstream(HostPath("Home/settings_mediator.bin")).good());
    std::remove(HostPath("Home/settings_mediator.bin_").c_str());
    auto m = std::make_unique<TestSettingsMediator>();
    ASSERT_EQ(m->initialize(JexString(kFile), nullptr), JEX_E_INVALID_STATE);
    ASSERT_EQ(m->getQueuedRequestCount(), 1u);
    ASSERT_NE(m->getQueuedRequest(0)->getSettingValue(kMaxAge), nullptr);  // never lost
  };
  int steps = runKillMatrix(writePath, check);
  EXPECT_GE(steps, 3);
  // A full disk or a failing call at each step: the stored queue stays whole.
  for (int step = 1; step <= steps; ++step) {
    JexSteps::arm(step, JexSteps::kFail);
    writePath();
    JexSteps::arm(0, JexSteps::kNone);
    check(step);
  }
}

TEST_F(SettingsMediator, AStoreOverTheFileSizeLimitLeavesTheStoredQueueWhole) {
  // A storage that takes no more than a few bytes past the stored queue (the
  // process's file-size limit, as a full disk refuses a write): the new
  // queue cannot be written, the stored one stays as it was, nothing is left
  // beside it, and the request is still queued.
  commitAge(1);
  const std::string stored = fileBytes();
  ASSERT_FALSE(stored.empty());
  pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = stored.size() + 16;
    setrlimit(RLIMIT_FSIZE, &limit);
    transport.requests.clear();
    mediator->getSettingsMediator(kMail)->setValue(0, kSignature.property, JexString(std::u16string(2000, u's').c_str()),
                                                  false, false, false);
    mediator->getSettingsMediator(kMail)->commit();
    const bool queued = mediator->hasPendingValue(kSignature);
    _exit(queued ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(fileBytes(), stored);
  EXPECT_FALSE(std::ifstream(HostPath("Home/settings_mediator.bin_")).good());
  mediator = makeMediator();
  EXPECT_EQ(mediator->getQueuedRequestCount(), 1u);
  EXPECT_NE(mediator->getQueuedRequest(0)->getSettingValue(kMaxAge), nullptr);
  EXPECT_FALSE(mediator->hasPendingValue(kSignature));
}

TEST_F(SettingsMediator, RequestStatesResolveAgainstQueuedChanges) {
  struct Case {
    uint8_t queued, requested, resolved;
  } cases[] = {{0, 1, 0}, {1, 4, 4}, {2, 1, 2}, {1, 3, 3}, {4, 1, 4}};
  for (const Case& c : cases) {
    fresh();
    mediator->requestServiceStateChange(kCalendar, c.queued);
    mediator->commit();
    JexAccountServiceMessage request(false);
    request.addServiceState(kCalendar, c.requested);
    ASSERT_EQ(deliver(*mediator, request, const_cast<Case*>(&c)), JEX_S_OK);
    ASSERT_EQ(transport.responses.size(), 1u);
    EXPECT_EQ(transport.responses[0].token, &c);
    JexAccountServiceMessage response = readMessage(transport.responses[0].bytes, true);
    uint8_t answered = c.resolved == JEX_SERVICE_ERROR ? JEX_SERVICE_SEMI_ENABLED : c.resolved;
    EXPECT_EQ(response.getServiceState(0)->state, answered) << int(c.queued) << "/" << int(c.requested);
    EXPECT_EQ(setup.states[kCalendar], c.resolved);
  }
  // A failed state change is answered with the account's state; a newly
  // enabled service brings its whole configuration.
  setup.states.erase(kMail);
  fresh();
  JexAccountServiceMessage enable(false);
  enable.addServiceState(kMail, JEX_SERVICE_ENABLED);
  mail.limits[MapStorageHandler::key(kMaxAge)] = {JexInteger(1), JexInteger(90)};
  deliver(*mediator, enable, nullptr);
  JexAccountServiceMessage response = readMessage(transport.responses.back().bytes, true);
  ASSERT_NE(response.getSettingValue(kMaxAge), nullptr);
  EXPECT_EQ(intOf(response.getSettingValue(kMaxAge)->value), 7);
  EXPECT_EQ(response.getSettingLimitsCount(), 1u);
  setup.failSet = true;
  JexAccountServiceMessage pause(false);
  pause.addServiceState(kMail, JEX_SERVICE_PAUSED);
  deliver(*mediator, pause, nullptr);
  EXPECT_EQ(readMessage(transport.responses.back().bytes, true).getServiceState(0)->state, JEX_SERVICE_ENABLED);
  EXPECT_EQ(setup.packets, 7);
}

TEST_F(SettingsMediator, RequestValuesAreAnsweredWithFlags) {
  mail.values[MapStorageHandler::key(kRecipients)] = {JexInteger(50), 0};
  mail.accepts[MapStorageHandler::key(kLimit)] = true;
  mail.refuse[MapStorageHandler::key(kRecipients)] = JEX_E_VALUE_TOO_HIGH;
  mail.refuse[MapStorageHandler::key(kSignature)] = JEX_E_VALUE_TOO_HIGH;  // holds no value
  JexSetting lowOne(kMail, 0, 19), failing(kMail, 0, 21), missing(kMail, 0, 22);
  mail.refuse[MapStorageHandler::key(lowOne)] = JEX_E_VALUE_TOO_LOW;
  mail.refuse[MapStorageHandler::key(failing)] = JEX_E_FAILED;
  mail.refuse[MapStorageHandler::key(missing)] = JEX_E_NOT_FOUND;
  commitAge(30);  // a local change of the maximum age is queued
  struct Case {
    JexSetting setting;
    int32_t sent;
    uint16_t sentFlags;
    int32_t answered;
    uint16_t flags;
  } cases[] = {
      {kMaxAge, 14, 0, 7, 0x10},       // conflict: the stored value, not applied
      {kLimit, 800, 0, 800, 0x20},     // accepted
      {kRecipients, 99, 0, 50, 0x04},  // too high, the handler's value
      {kSignature, 99, 0, 99, 0x24},   // too high, nothing held
      {lowOne, 1, 0x80, 1, 0xA2},      // too low, confidential carried over
      {kUnknown, 5, 0, 5, 0x08},       // no handler knows it
      {failing, 5, 0, -1, 0x08},       // failed: the local value (none)
      {missing, 5, 0, 5, 0x08},        // not found: the server's value
  };
  JexAccountServiceMessage request(false);
  for (const Case& c : cases) request.addSettingValue(c.setting, JexInteger(c.sent), c.sentFlags);
  int setsBefore = mail.sets;
  ASSERT_EQ(deliver(*mediator, request, nullptr), JEX_S_OK);
  JexAccountServiceMessage response = readMessage(transport.responses.back().bytes, true);
  ASSERT_EQ(response.getSettingValueCount(), std::size(cases));
  for (const Case& c : cases) {
    const JexSettingValue* v = response.getSettingValue(c.setting);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(intOf(v->value), c.answered) << c.setting.property;
    EXPECT_EQ(v->flags, c.flags) << c.setting.property;
  }
  EXPECT_EQ(mail.sets - setsBefore, static_cast<int>(std::size(cases)) - 1);  // not for the conflict
  EXPECT_EQ(intOf(mail.values[MapStorageHandler::key(kLimit)].value), 800);
  EXPECT_EQ(mail.commits, 1);
}

TEST_F(SettingsMediator, ResponsesApplyTheServersWord) {
  mail.accepts[MapStorageHandler::key(kLimit)] = true;
  JexSettingsMediator* m = mediator->getSettingsMediator(kMail);
  m->setValue(0, kLimit.property, JexInteger(250), false, true, false);
  m->setValue(0, kMaxAge.property, JexInteger(3), false, false, false);
  m->commit();
  JexAccountServiceMessage response(true);
  response.addSettingValue(kLimit, JexObject(), 0);             // echo: the sent value applies
  response.addSettingValue(kMaxAge, JexInteger(14), 0x04);      // the server's correction
  response.addSettingLimits(kMaxAge, JexInteger(1), JexInteger(14));
  response.addServiceState(kMail, JEX_SERVICE_PAUSED);
  ASSERT_EQ(deliver(*mediator, response, transport.requests.back().token), JEX_S_OK);
  EXPECT_EQ(intOf(mail.values[MapStorageHandler::key(kLimit)].value), 250);
  EXPECT_EQ(mail.values[MapStorageHandler::key(kLimit)].flags, JEX_SETTING_PASSED | JEX_SETTING_ACCEPTED);
  EXPECT_EQ(intOf(mail.values[MapStorageHandler::key(kMaxAge)].value), 14);
  EXPECT_EQ(intOf(mail.remoteLimits[MapStorageHandler::key(kMaxAge)].second), 14);
  EXPECT_EQ(setup.states[kMail], JEX_SERVICE_PAUSED);
  EXPECT_EQ(mediator->getQueuedRequestCount(), 0u);
  EXPECT_FALSE(mediator->isRequestPending());
  EXPECT_EQ(fileBytes(), std::string("\0\0", 2));
  // A response to a request no longer queued still applies, removes nothing.
  commitAge(4);
  JexAccountServiceMessage stray(true);
  stray.addSettingValue(kMaxAge, JexInteger(21), 0x20);
  int unrelated = 0;
  deliver(*mediator, stray, &unrelated);
  EXPECT_EQ(intOf(mail.values[MapStorageHandler::key(kMaxAge)].value), 21);
  EXPECT_EQ(mediator->getQueuedRequestCount(), 1u);
  // An unreadable response frees the link for the next request.
  std::vector<uint8_t> bad{1};
  JexMemoryBufferInputStream in(bad.data(), 1);
  JexTransportPacketHeader header(1, 0, 26, kServer, JexTransportAddress(), 0);
  size_t sent = transport.requests.size();
  EXPECT_EQ(mediator->responseReceived(transport.requests.back().token, &header, 255, 0, &in),
            JEX_E_DESERIALIZE_FAILURE);
  EXPECT_EQ(transport.requests.size(), sent + 1);
  EXPECT_EQ(mediator->dataReceived(nullptr, &header, 255, 0, &in), JEX_E_UNSUPPORTED);
}

TEST_F(SettingsMediator, MessagesFromOtherAddressesAreRefused) {
  commitAge(5);
  JexTransportAddress stranger(0x99, 0x21, 1);
  JexAccountServiceMessage request(false);
  request.addSettingValue(kMaxAge, JexInteger(1), 0);
  request.addServiceState(kMail, JEX_SERVICE_DISABLED);
  EXPECT_EQ(deliver(*mediator, request, nullptr, stranger), JEX_E_ACCESS_DENIED);
  JexAccountServiceMessage response(true);
  response.addSettingValue(kMaxAge, JexInteger(1), 0x20);
  EXPECT_EQ(deliver(*mediator, response, transport.requests.back().token, stranger), JEX_E_ACCESS_DENIED);
  EXPECT_TRUE(transport.responses.empty());
  EXPECT_TRUE(setup.changes.empty());
  EXPECT_EQ(intOf(mail.values[MapStorageHandler::key(kMaxAge)].value), 7);
  EXPECT_EQ(mediator->getQueuedRequestCount(), 1u);
  EXPECT_TRUE(mediator->isRequestPending());
  // The same peer on another instance of the server is the peer.
  EXPECT_EQ(deliver(*mediator, response, transport.requests.back().token, JexTransportAddress(kServer, 7)), JEX_S_OK);
}

TEST(SettingsNames, ServicesAndProperties) {
  struct Case {
    uint16_t service;
    uint32_t property;
    const char* name;
  } cases[] = {
      {0, 24, "JEX_CLIENT_SETTING_PUSH_NIGHTS"},
      {256, 22, "JEX_MAIL_SETTING_NO_OF_MESSAGES"},
      {256, 20, "Unknown property in JEX_CONTENT_ID_MAIL service"},
      {285, 31, "JEX_DEVICE_MANAGEMENT_SETTING_SUPPORTED_PROPERTIES"},
      {283, 1, "JEX_IM_SETTING_ANNOUNCE_WHEN_I_JOIN"},
      {261, 1, "Unknown content type"},
  };
  for (const Case& c : cases) EXPECT_EQ(JexAccountSettingsMediator::GetSettingName(c.service, c.property), c.name);
  EXPECT_STREQ(JexAccountSettingsMediator::GetServiceName(288), "JEX_CONTENT_ID_HTTP_PUSH_CACHE");
  EXPECT_STREQ(JexAccountSettingsMediator::GetServiceName(262), "Unknown service");
}

// The resource service on real files: answers of the resource server as a
// table (file, path and error of the task), the question's fate without a
// link, after a delivery failure or a silent server, the clean-up of
// earlier files at set-up, and the writes under a failing disk and a kill.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "JexClientConnectionManager.h"
#include "JexClientResourceService.h"
#include "JexClientTestContext.h"
#include "JexClientTransportManager.h"
#include "JexMemoryStreams.h"
#include "JexTransportMultiplexer.h"

using namespace clientcore;

namespace {
struct Completed {
  uint32_t id;
  JexClientTaskState state;
  JexObject response;
  JexError error;
};
std::vector<Completed> g_completed;
void recordCompletion(JexClientTask* task) {
  g_completed.push_back({task->getTaskId(), task->getTaskState(), task->getTaskResponseData(), task->getError()});
}

// A service without a relay link.
class UnlinkedService : public JexClientResourceService {
 public:
  using JexClientResourceService::JexClientResourceService;

 protected:
  JexTransport* relayTransport() const override { return nullptr; }
};

JexBlob bytes(const std::string& text) {
  JexBlob blob(static_cast<uint32_t>(text.size()));
  std::copy(text.begin(), text.end(), blob.getData());
  return blob;
}

// An answer with one resource: base id, content type (null: none), data
// (null: none) and an error record when code is not 0.
JexResourceInfoResponse answerWith(const JexString& id, const char16_t* type, const JexObject& data, int32_t code = 0) {
  JexResourceObject resource;
  resource.setResourceBaseId(id);
  if (type) resource.put(0x69, JexString(type));
  if (!data.isNull()) resource.put(0x6C, data);
  if (code) resource.put(0, JexError(code, JexString(u"unknown resource")));
  JexResourceInfoResponse response;
  response.addResource(resource);
  return response;
}

class JexClientResourceServiceTest : public ClientCoreTest {
 protected:
  void SetUp() override {
    ClientCoreTest::SetUp();
    g_completed.clear();
    context = std::make_unique<TestContext>();
    account = context->createAccountWithEndpoint(4);
    ASSERT_NE(account, nullptr);
    account->setAccountStatus(JEX_ACCOUNT_STATUS_ACTIVE, 0);
    context->getConnectionManager()->setState(JEX_CONN_STATE_CONNECTED);
    // What the multiplexer sends lands in memory.
    context->getTransportManager()->getMultiplexer()->setStreams(&wire, &silence);
    folder = "Home/data/a" + std::to_string(account->getAccountId()) + "/";
  }
  void TearDown() override {
    context.reset();
    ClientCoreTest::TearDown();
  }
  template <class Service = JexClientResourceService>
  Service* startService() {
    auto* made = new Service(account);
    EXPECT_EQ(made->initialize(), JEX_S_OK);
    account->addService(made);
    return made;
  }
  // Asks for a resource and lets the task send its question.
  uint32_t ask(JexClientResourceService* service, const char16_t* id) {
    JexObjectList types;
    types.add(JexString(u"%image%"));
    const uint32_t task = service->getInfo(JexString(id), JexString(u"default"), JexString(u"en_US"), types);
    if (JexClientTask* t = service->getTask(task)) t->setCompletionHandler(recordCompletion);
    advance(*context, 0);
    return task;
  }
  JexResult answer(JexClientResourceService* service, uint32_t task, const JexObject& record, uint16_t type = 2) {
    JexDynamicBufferOutputStream out;
    record.serializeAll(&out);
    JexMemoryBufferInputStream in(out.getBuffer(), out.getCount());
    const JexResult r = service->getContentHandler()->responseReceived(
        reinterpret_cast<void*>(static_cast<uintptr_t>(task)), nullptr, 6, type, &in);
    advance(*context, 0);
    return r;
  }
  bool hostExists(const std::string& relative) const { return access(HostPath(relative).c_str(), F_OK) == 0; }
  std::vector<std::string> folderFiles() const {
    std::vector<std::string> names;
    const std::string command = "ls -A '" + HostPath(folder) + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    char line[512];
    while (pipe && fgets(line, sizeof line, pipe)) names.emplace_back(line, strcspn(line, "\n"));
    if (pipe) pclose(pipe);
    return names;
  }
  std::string hostPathOf(const JexString& enginePath) const {
    std::string narrow;
    for (const char16_t* c = enginePath.c_str(); *c; ++c) narrow += static_cast<char>(*c);
    return HostPath(narrow.substr(1));
  }

  JexDynamicBufferOutputStream wire;
  uint8_t nothing[1] = {0};
  JexMemoryBufferInputStream silence{nothing, 0u};
  std::unique_ptr<TestContext> context;
  JexClientAccount* account = nullptr;
  std::string folder;
};
}  // namespace

TEST_F(JexClientResourceServiceTest, AnswersAreStoredInTheAccountFolder) {
  JexClientResourceService* service = startService();
  EXPECT_TRUE(service->taskTypeRequiresConnection(800));
  EXPECT_TRUE(service->taskTypeRequiresConnection(801));
  ASSERT_NE(service->getServerAddress(), nullptr);
  EXPECT_EQ(service->getServerAddress()->getNOCId(), 15u);
  EXPECT_EQ(service->getServerAddress()->getHostId(), 7u);

  struct Case {
    const char* name;
    JexResourceInfoResponse response;
    const char* file;  // null: no file, empty path
    int32_t code;
    uint32_t result;
  };
  const JexBlob png = bytes("\x89PNG picture");
  const Case cases[] = {
      {"png", answerWith(u"splash", u"image/png", png), "DID_IMAGE_splash.png", 0, 0},
      {"jpeg", answerWith(u"logo", u"image/jpeg", png), "DID_IMAGE_logo.jpg", 0, 0},
      {"svg", answerWith(u"mark", u"image/svg", png), "DID_IMAGE_mark.svg", 0, 0},
      {"another type has no extension", answerWith(u"plain", u"image/tiff", png), "DID_IMAGE_plain", 0, 0},
      {"types compare case included", answerWith(u"upper", u"IMAGE/PNG", png), "DID_IMAGE_upper", 0, 0},
      // The server's id becomes a legal name directly in the folder.
      {"an id that climbs", answerWith(u"../../a0/cfg", u"image/gif", png), "DID_IMAGE_..2..2a02cfg.gif", 0, 0},
      {"an id with reserved characters", answerWith(u"a\\b:c*?", u"image/bmp", png), "DID_IMAGE_a1b3c45.bmp", 0, 0},
      {"no resource", JexResourceInfoResponse(), nullptr, 0, 0},
      {"the server's error", answerWith(u"gone", u"image/png", png, 404), nullptr, 404, 0},
      {"no data", answerWith(u"nodata", u"image/png", JexObject()), nullptr, 101, 0xC0080003u},
      {"empty data", answerWith(u"empty", u"image/png", JexBlob(0u)), nullptr, 100, 0xC0010004u},
      {"no content type", answerWith(u"notype", nullptr, png), nullptr, 100, 0xC0080001u},
  };
  for (const Case& c : cases) {
    g_completed.clear();
    const uint32_t id = ask(service, u"splash");
    ASSERT_NE(service->getTask(id), nullptr) << c.name;
    EXPECT_EQ(service->getTask(id)->getTaskState(), JEX_TASK_STATE_WAITING) << c.name;
    EXPECT_EQ(answer(service, id, c.response), JEX_S_OK) << c.name;
    ASSERT_EQ(g_completed.size(), 1u) << c.name;
    EXPECT_EQ(g_completed[0].state, JEX_TASK_STATE_SUCCEEDED) << c.name;
    const JexError& error = g_completed[0].error;
    EXPECT_EQ(error.isNull() ? 0 : error.getCode(), c.code) << c.name;
    if (c.result) EXPECT_EQ(static_cast<uint32_t>(error.getResult()), c.result) << c.name;
    const std::u16string path = JexString(g_completed[0].response).c_str();
    if (!c.file) {
      EXPECT_EQ(path, u"") << c.name;
      continue;
    }
    const std::string expected = "/" + folder + c.file;
    EXPECT_EQ(path, std::u16string(expected.begin(), expected.end())) << c.name;
    std::ifstream in(HostPath(folder + c.file), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "\x89PNG picture") << c.name;
  }
  EXPECT_GT(wire.getCount(), 0u);
  // Nothing but the resources landed in the folder, and no scratch file.
  for (const std::string& name : folderFiles()) {
    EXPECT_EQ(name.rfind("DID_IMAGE_", 0), 0u) << name;
    EXPECT_EQ(name.find(".part"), std::string::npos) << name;
  }
}

TEST_F(JexClientResourceServiceTest, QuestionsThatGetNoAnswer) {
  JexClientResourceService* service = startService();
  // The connect-only task ends at once (on a link that has not yet left a
  // question unanswered: one that has is probed first, see below).
  const uint32_t data = service->getData();
  service->getTask(data)->setCompletionHandler(recordCompletion);
  advance(*context, 0);
  ASSERT_EQ(g_completed.size(), 1u);
  EXPECT_EQ(g_completed[0].state, JEX_TASK_STATE_SUCCEEDED);
  g_completed.clear();

  // Another message type leaves the task waiting until its minute is up.
  const uint32_t silent = ask(service, u"late");
  EXPECT_EQ(answer(service, silent, answerWith(u"late", u"image/png", bytes("x")), 3), JEX_S_OK);
  EXPECT_TRUE(g_completed.empty());
  EXPECT_FALSE(hostExists(folder + "DID_IMAGE_late.png"));
  advance(*context, 59000);
  EXPECT_TRUE(g_completed.empty());
  advance(*context, 2000);
  ASSERT_EQ(g_completed.size(), 1u);
  EXPECT_NE(g_completed[0].state, JEX_TASK_STATE_SUCCEEDED);

  // Delivery failures end the question failed, without an error.
  for (bool timedOut : {false, true}) {
    g_completed.clear();
    const uint32_t id = ask(service, u"lost");
    void* token = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
    if (timedOut)
      service->getDeliveryObserver()->sendTimedOut(nullptr, token);
    else
      service->getDeliveryObserver()->sendFailed(nullptr, token, 3);
    advance(*context, 0);
    ASSERT_EQ(g_completed.size(), 1u) << timedOut;
    EXPECT_EQ(g_completed[0].state, JEX_TASK_STATE_FAILED) << timedOut;
    EXPECT_TRUE(g_completed[0].error.isNull()) << timedOut;
  }
  // A stray answer or report for no task changes nothing.
  g_completed.clear();
  EXPECT_EQ(answer(service, 9999, answerWith(u"stray", u"image/png", bytes("x"))), JEX_S_OK);
  service->getDeliveryObserver()->sendFailed(nullptr, nullptr, 3);
  EXPECT_TRUE(g_completed.empty());
  // A body that does not read is refused.
  uint8_t junk[] = {0xFF, 0x01};
  JexMemoryBufferInputStream in(junk, sizeof junk);
  EXPECT_TRUE(JexFailed(service->getContentHandler()->responseReceived(nullptr, nullptr, 6, 2, &in)));
  // The question that timed out had the link probed.
  EXPECT_GE(context->getConnectionManager()->getProbes(), 1);

  // A late report after the service went is ignored.
  g_completed.clear();
  const uint32_t orphan = ask(service, u"orphan");
  JexResourceTransportDeliveryObserver* observer = service->getDeliveryObserver();
  account->destroyService(service, false);
  observer->sendFailed(nullptr, reinterpret_cast<void*>(static_cast<uintptr_t>(orphan)), 3);
  observer->sendTimedOut(nullptr, reinterpret_cast<void*>(static_cast<uintptr_t>(orphan)));
}

TEST_F(JexClientResourceServiceTest, WithoutALinkTheQuestionFailsAtOnce) {
  auto* service = startService<UnlinkedService>();
  ask(service, u"splash");
  ASSERT_EQ(g_completed.size(), 1u);
  EXPECT_EQ(g_completed[0].state, JEX_TASK_STATE_FAILED);
  EXPECT_EQ(wire.getCount(), 0u);
}

TEST_F(JexClientResourceServiceTest, SetUpRemovesEarlierResourcesOnce) {
  for (const char* name : {"DID_IMAGE_old.png", "did_image_small", "Did_Image_mixed.gif", "DID_IMAGE_x.png.part",
                           "keep.txt", "avatar_DID_IMAGE_.png"})
    WriteFile(folder + name, "old");
  JexClientService* made = nullptr;
  ASSERT_EQ(account->createService(6, &made), JEX_S_OK);
  auto* service = dynamic_cast<JexClientResourceService*>(made);
  ASSERT_NE(service, nullptr);
  EXPECT_TRUE(service->isInitialized());
  std::vector<std::string> left = folderFiles();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"avatar_DID_IMAGE_.png", "keep.txt"}));
  // A second set-up neither cleans again nor makes another observer.
  JexResourceTransportDeliveryObserver* observer = service->getDeliveryObserver();
  WriteFile(folder + "DID_IMAGE_new.png", "new");
  EXPECT_EQ(service->initialize(), JEX_S_OK);
  EXPECT_EQ(service->getDeliveryObserver(), observer);
  EXPECT_TRUE(hostExists(folder + "DID_IMAGE_new.png"));
  delete service;
}

TEST_F(JexClientResourceServiceTest, AFailedWriteLeavesNoPartOfTheNewFile) {
  JexClientResourceService* service = startService();
  const JexString path = context->getDataFilePath(account, JexString(u"DID_IMAGE_splash.png"));
  const std::string earlier = "the earlier picture";
  WriteFile(folder + "DID_IMAGE_splash.png", earlier);
  const std::string later(64 * 1024, 'n');
  // A file size limit makes the write fail after 0, 1 KB, ... bytes.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  for (rlim_t cut : {rlim_t(0), rlim_t(1024), rlim_t(40000)}) {
    struct rlimit small = saved;
    small.rlim_cur = cut;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const JexResult r = service->saveResourceData(bytes(later), path);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_TRUE(JexFailed(r)) << cut;
    EXPECT_EQ(ReadFile(folder + "DID_IMAGE_splash.png"), earlier) << cut;
    EXPECT_FALSE(hostExists(folder + "DID_IMAGE_splash.png.part")) << cut;
  }
  // Through an answer: the task reports the file error and no path.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  const uint32_t id = ask(service, u"big");
  struct rlimit small = saved;
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  answer(service, id, answerWith(u"big", u"image/png", bytes(later)));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  ASSERT_EQ(g_completed.size(), 1u);
  EXPECT_EQ(g_completed[0].error.getCode(), 100);
  EXPECT_EQ(static_cast<uint32_t>(g_completed[0].error.getResult()), 0xC0080001u);
  EXPECT_TRUE(JexString(g_completed[0].response).isEmpty());
  EXPECT_FALSE(hostExists(folder + "DID_IMAGE_big.png"));
  EXPECT_FALSE(hostExists(folder + "DID_IMAGE_big.png.part"));
  // With room again the new picture replaces the earlier one whole.
  ASSERT_EQ(service->saveResourceData(bytes(later), path), JEX_S_OK);
  EXPECT_EQ(ReadFile(folder + "DID_IMAGE_splash.png"), later);
}

TEST_F(JexClientResourceServiceTest, AKilledWriterLeavesAWholeFileOrNone) {
  JexClientResourceService* service = startService();
  const JexString path = context->getDataFilePath(account, JexString(u"DID_IMAGE_splash.png"));
  constexpr size_t kSize = 4 * 1024 * 1024;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    // Each round writes the picture again, all its bytes the round's mark.
    for (int round = 0;; ++round) {
      if (JexFailed(service->saveResourceData(bytes(std::string(kSize, static_cast<char>('a' + round % 26))), path)))
        _exit(2);
      char tick = 1;
      if (write(ready[1], &tick, 1) != 1) _exit(3);
    }
  }
  close(ready[1]);
  char tick = 0;
  for (int n = 0; n < 3; ++n) ASSERT_EQ(read(ready[0], &tick, 1), 1);
  usleep(3000);
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(ready[0]);
  ASSERT_TRUE(WIFSIGNALED(status));
  // The picture is one round's whole, or (stopped between removing the
  // earlier one and renaming) not there.
  if (hostExists(folder + "DID_IMAGE_splash.png")) {
    const std::string content = ReadFile(folder + "DID_IMAGE_splash.png");
    ASSERT_EQ(content.size(), kSize);
    EXPECT_EQ(content.find_first_not_of(content[0]), std::string::npos);
  }
  // A scratch file the kill left is gone at the next start.
  JexClientService* next = nullptr;
  ASSERT_EQ(account->createService(6, &next), JEX_S_OK);
  EXPECT_TRUE(folderFiles().empty());
  delete next;
}

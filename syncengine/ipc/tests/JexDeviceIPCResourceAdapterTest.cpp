// The Resource adapter from the independent IPC client on both ports: the
// table of requests with valid, missing and wrongly typed arguments, the
// deferred answers once the resource service's question is answered, and
// two questions waiting at once. The test plays the resource server: it
// answers each question the services sent.

#include <string>
#include <vector>

#include "JexClientConnectionManager.h"
#include "JexClientResourceService.h"
#include "JexClientTransportManager.h"
#include "JexDeviceIPCResourceAdapter.h"
#include "JexIPCServerTestSupport.h"
#include "JexMemoryStreams.h"
#include "JexTransportMultiplexer.h"

namespace {

struct Question {
  uint8_t account;
  std::u16string name;
  std::vector<std::u16string> types;
};

class JexDeviceIPCResourceAdapterTest : public ipctest::IPCServerTest {
 protected:
  // The local account 254 and account 1 with resource services, account 2
  // without one.
  void startResources() {
    startEngine();
    dispatcher->addAdapter(new JexDeviceIPCResourceAdapter(context.get()));
    // The questions go out into memory; the test answers them.
    context->getTransportManager()->getMultiplexer()->setStreams(&wire, &silence);
    context->getConnectionManager()->setState(JEX_CONN_STATE_CONNECTED);
    for (uint8_t id : {uint8_t(254), uint8_t(1), uint8_t(2)}) {
      JexClientAccount* account = context->addTestAccount(id);
      if (id == 2) continue;
      auto* service = new JexClientResourceService(account);
      service->initialize();
      account->addService(service);
    }
  }

  // Answers every question waiting on a resource service.
  void answerQuestions() {
    for (uint8_t id : {uint8_t(254), uint8_t(1)}) {
      JexClientService* service = context->getAccountById(id, false)->getActiveServiceById(6);
      for (int32_t i = 0; i < service->getTaskCount(); ++i) {
        JexClientTask* task = service->getTaskAt(i);
        if (task->getTaskType() != JEX_TASK_RESOURCE_GET_INFO || task->getTaskState() != JEX_TASK_STATE_WAITING)
          continue;
        const JexResourceObject asked = JexResourceInfoRequest(task->getTaskRequestData()).getResource(0);
        Question question{id, asked.getResourceBaseId().c_str(), {}};
        for (uint32_t t = 0; t < asked.getContentTypeCount(); ++t) question.types.push_back(asked.getContentType(t).c_str());
        questions.push_back(question);
        JexResourceObject resource;
        resource.setResourceBaseId(asked.getResourceBaseId());
        resource.put(0x69, JexString(u"image/png"));
        JexBlob picture(4);
        resource.put(0x6C, picture);
        if (question.name == u"gone") resource.put(0, JexError(404, JexString(u"unknown resource")));
        JexResourceInfoResponse response;
        response.addResource(resource);
        JexDynamicBufferOutputStream out;
        response.serializeAll(&out);
        JexMemoryBufferInputStream in(out.getBuffer(), out.getCount());
        service->getContentHandler()->responseReceived(reinterpret_cast<void*>(static_cast<uintptr_t>(task->getTaskId())),
                                                       nullptr, 6, 2, &in);
      }
    }
  }

  int run(const char* scenario, std::string& output) {
    return runScenario(scenario, output, -1, "resource_scenarios.py", [&] {
      if (context->timer->getSize() > 0 && context->timer->dueIn() == 0) context->timer->onTimer();
      answerQuestions();
    });
  }

  std::vector<Question> questions;
  JexDynamicBufferOutputStream wire;
  uint8_t nothing[1] = {0};
  JexMemoryBufferInputStream silence{nothing, 0u};
};

TEST_F(JexDeviceIPCResourceAdapterTest, TableOfRequestsOnBothPorts) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              startResources();
              std::string output;
              EXPECT_EQ(run("table", output), 0) << output;
              // Every question went to the local account's service, with the
              // types the client gave, "%image%" for none and an empty list
              // as it came.
              ASSERT_EQ(questions.size(), 8u);
              for (const Question& q : questions) EXPECT_EQ(q.account, 254);
              using Types = std::vector<std::u16string>;
              EXPECT_EQ(questions[0].name, u"splash");
              EXPECT_EQ(questions[0].types, Types{u"image/png"});
              EXPECT_EQ(questions[1].types, Types{u"%image%"});
              EXPECT_EQ(questions[2].name, u"none");
              EXPECT_EQ(questions[2].types, Types{});
              stopEngine();
            }),
            E_SUCCESS);
}

TEST_F(JexDeviceIPCResourceAdapterTest, TwoQuestionsWaitAtOnce) {
  EXPECT_EQ(qeltest::RunOnMainLoop([&] {
              startResources();
              std::string output;
              EXPECT_EQ(run("waiting", output), 0) << output;
              stopEngine();
            }),
            E_SUCCESS);
}

}  // namespace

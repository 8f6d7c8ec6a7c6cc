#pragma once
// A live engine side for the IPC tests: a client context with real
// loopback sockets, the server manager with the binary, XML and packet
// observer servers on free ports, the dispatcher with the Event adapter and
// a "Test" adapter that raises events, holds answers, guards a function and
// answers at any length, and a runner of the independent python client's
// scenarios.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "JexAbstractFile.h"
#include "JexClientObserverManager.h"
#include "JexClientTestContext.h"
#include "JexDeviceIPCDeviceAdapter.h"
#include "JexDeviceIPCEventAdapter.h"
#include "JexDeviceIPCPacketObserverServer.h"
#include "JexDeviceIPCServer.h"
#include "JexDeviceIPCServerManager.h"
#include "JexDwmNetManager.h"
#include "JexNumbers.h"
#include "qeltest/QelTest.h"

namespace ipctest {

class SocketContext : public clientcore::TestContext {
 public:
  SocketContext() { m_netManager = new JexDwmNetManager(nullptr); }
};

class TestAdapter : public JexDeviceIPCServerAdapter {
 public:
  TestAdapter(JexClientContext* context, JexDeviceIPCEventAdapter* events)
      : JexDeviceIPCServerAdapter(context, JexString(u"Test")), m_events(events) {
    static const JexIPCFunctionDesc table[] = {
        {u"Ping", 0, {}},
        {u"Connect", 2, {{JEX_TYPE_INT, 0}, {JEX_TYPE_INT, 0}}},
        {u"Notify", 2, {{JEX_TYPE_INT, 0}, {JEX_IPC_ANY_TYPE, 1}}},
        {u"Hold", 1, {{JEX_TYPE_INT, 0}}},
        {u"Release", 2, {{JEX_TYPE_INT, 0}, {JEX_IPC_ANY_TYPE, 1}}},
        {u"Guarded", 0, {}},
        {u"Long", 1, {{JEX_TYPE_INT, 0}}},
        {u"NotifyMany", 3, {{JEX_TYPE_INT, 0}, {JEX_TYPE_INT, 0}, {JEX_IPC_ANY_TYPE, 1}}},
    };
    setFunctionTable(table, sizeof table / sizeof table[0]);
  }

 protected:
  JexError prvHandleRequest(const JexString& function, const JexObjectList& params, JexObject& out) override {
    const std::u16string name(function.c_str());
    if (name == u"Connect") {
      m_events->handleConnectionEvent(static_cast<uint8_t>(params.getIntAt(0, 0)), static_cast<uint8_t>(params.getIntAt(1, 0)));
    } else if (name == u"Notify") {
      m_context->getObserverManager()->handleClientNotification(static_cast<uint32_t>(params.getIntAt(0, 0)), params.getAt(1));
    } else if (name == u"NotifyMany") {
      // That many notifications in one turn of the loop, as a sync
      // package's changes go.
      for (int32_t i = 0; i < params.getIntAt(0, 0); ++i)
        m_context->getObserverManager()->handleClientNotification(static_cast<uint32_t>(params.getIntAt(1, 0)), params.getAt(2));
    } else if (name == u"Hold") {
      return createPendingTaskResponse(static_cast<uint32_t>(params.getIntAt(0, 0)), JexObject(), out);
    } else if (name == u"Release") {
      const uint32_t id = static_cast<uint32_t>(params.getIntAt(0, 0));
      if (!hasPendingTaskId(id)) return JexError(JEX_IPC_ERR_FAILED, JEX_E_NOT_FOUND, JexString(u"nothing held"));
      getServerManager()->updatePendingResponsePacket(id, JexError::ok(), params.getAt(1));
      removePendingTaskId(id);
    } else if (name == u"Guarded") {
      if (!isTrustedRequest()) return refusedToPeer();
    } else if (name == u"Long") {
      // An answer of that many characters.
      out = JexString(std::u16string(static_cast<size_t>(std::max(params.getIntAt(0, 0), 0)), u'a').c_str());
    }
    return JexError::ok();
  }

 private:
  JexDeviceIPCEventAdapter* m_events;
};

class IPCServerTest : public qeltest::HostRootTest {
 protected:
  void SetUp() override {
    HostRootTest::SetUp();
    std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Home/data"))->createDir();
  }

  // The context the engine side runs on.
  virtual SocketContext* makeContext() { return new SocketContext(); }

  // Makes the engine side inside the main loop.
  void startEngine() {
    context.reset(makeContext());
    manager.reset(new JexDeviceIPCServerManager(context.get()));
    context->setIPCServerManager(manager.get());
    manager->getPolicy().observerEnabled = true;
    manager->getPolicy().maxPacketBytes = 1 << 20;
    dispatcher.reset(new JexDeviceIPCDispatcher(context.get(), false));
    events = new JexDeviceIPCEventAdapter(context.get());
    dispatcher->addAdapter(events);
    dispatcher->addAdapter(new TestAdapter(context.get(), events));
    dispatcher->addAdapter(new JexDeviceIPCDeviceAdapter(context.get()));
    binary = new JexDeviceIPCBinaryObjectServer(context.get(), dispatcher.get(), 0);
    xml = new JexDeviceIPCXMLObjectServer(context.get(), dispatcher.get(), 0);
    observer = new JexDeviceIPCPacketObserverServer(context.get(), dispatcher.get(), 0);
    manager->addServer(binary);
    manager->addServer(xml);
    manager->addServer(observer);
    ASSERT_EQ(manager->startServers(JexString(u"127.0.0.1"), 0, JexString()), JEX_S_OK);
    ASSERT_TRUE(qeltest::RunLoopUntil([&] { return binary->isRunning() && xml->isRunning() && observer->isRunning(); }));
  }

  void stopEngine() {
    manager.reset();
    context->setIPCServerManager(nullptr);
    dispatcher.reset();
    context.reset();
  }

  // Runs a scenario of the python client while the loop turns; its output
  // and exit status. step, when given, runs between the loop's turns (to
  // answer the engine's tasks while the client waits).
  int runScenario(const std::string& name, std::string& output, int asUid = -1,
                  const std::string& script = "ipc_scenarios.py", const std::function<void()>& step = nullptr) {
    std::string command = std::string("/usr/bin/python3 ") + JEX_IPC_PEER;
    command.replace(command.rfind("ipc_client.py"), 13, script);
    command += " " + name + " " + std::to_string(binary->getListeningPort()) + " " + std::to_string(xml->getListeningPort()) + " " +
               std::to_string(observer->getListeningPort());
    if (asUid >= 0) command += " " + std::to_string(asUid);
    return runPeer(command, output, step);
  }

  // Runs a peer's command line while the loop turns; its output and exit
  // status.
  static int runPeer(std::string command, std::string& output, const std::function<void()>& step = nullptr) {
    command += " 2>&1";
    std::atomic<bool> done(false);
    int status = -1;
    std::thread runner([&] {
      FILE* pipe = popen(command.c_str(), "r");
      char buffer[512];
      while (pipe && fgets(buffer, sizeof buffer, pipe)) output += buffer;
      status = pipe ? pclose(pipe) : -1;
      done = true;
    });
    qeltest::RunLoopUntil(
        [&] {
          if (step) step();
          return done.load();
        },
        std::chrono::seconds(120));
    runner.join();
    return status;
  }

  // Declared so that a test ended early (before stopEngine) drops them as
  // stopEngine does: the manager and its connections before the dispatcher
  // they hand packets to, the context last.
  std::unique_ptr<SocketContext> context;
  std::unique_ptr<JexDeviceIPCDispatcher> dispatcher;
  std::unique_ptr<JexDeviceIPCServerManager> manager;
  JexDeviceIPCEventAdapter* events = nullptr;
  JexDeviceIPCServer* binary = nullptr;
  JexDeviceIPCServer* xml = nullptr;
  JexDeviceIPCServer* observer = nullptr;
};

}  // namespace ipctest

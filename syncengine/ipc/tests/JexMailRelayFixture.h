#pragma once
// The mail engine against the relay emulator: the live IPC servers and the
// real SQLite mail store of the mail IPC tests, an account whose mail
// service reaches the emulator over a real loopback connection made by the
// connection manager, and the emulator's sync server (pushing the test's
// mail) with its data-transfer role (serving bodies and attachments in
// chunks, writing uploads into a folder), its events in a file.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "JexClientConnectionManager.h"
#include "JexClientTransportManager.h"
#include "JexClientTransportSettings.h"
#include "JexDateTime.h"
#include "JexDeviceIPCMailAdapter.h"
#include "JexMailIPCTestSupport.h"
#include "JexSyncContentHandler.h"
#include "JexSyncMap.h"
#include "qeltest/PythonPeerProcess.h"

namespace mailrelay {

// The mail server's folders as the phone's special folders.
constexpr uint32_t kServerInbox = 5000;
constexpr uint32_t kServerOutbox = 5002;
constexpr uint32_t kServerDeleted = 5003;
constexpr uint32_t kServerDrafts = 5004;
constexpr uint32_t kServerSent = 5005;

inline std::string words(const JexTransportAddress& a) {
  return "[" + std::to_string(a.getNOCIdInstanceId()) + "," + std::to_string(a.getHostId()) + "]";
}

class MailRelayTest : public mailtest::MailIPCTest {
 protected:
  // The account's endpoint key of the mail IPC tests, also the relay's.
  static std::string keyHex() {
    std::string hex;
    static const char* digits = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
      hex += digits[(i + 5) >> 4];
      hex += digits[(i + 5) & 15];
    }
    return hex;
  }
  // The emulator with the packages to push (sync items, JSON) and the
  // data-transfer file's objects (an object with "cut_after" closes the
  // link once after that many of its chunks). connections: links it takes.
  void startRelay(const std::vector<std::string>& pushes, const std::string& objects, int connections = 1) {
    const JexTransportAddress server(0xC00001, 0x40000003, 0);
    const JexTransportAddress device(0x123456, 0x9ABCDEF0, 1);
    std::ofstream(HostPath("push.json")) << "{\"src\":" << words(server) << ",\"dst\":" << words(device)
                                         << ",\"packages\":[" << join(pushes) << "]}";
    std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Media"))->createDir();
    std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Media/Uploads"))->createDir();
    std::ofstream(HostPath("transfers.json")) << "{\"objects\":[" << objects << "],\"uploads\":\"" << HostPath("Media/Uploads")
                                              << "\"}";
    startRelayProcess("sync", {"--transfers", HostPath("transfers.json"), "--connections", std::to_string(connections)});
  }
  // The emulator in a mode, pushing from push.json, its events in a file.
  void startRelayProcess(const std::string& mode, const std::vector<std::string>& extra) {
    std::vector<std::string> args{JEX_RELAY_EMULATOR, "serve", "--peer", "--mode", mode, "--key", keyHex(),
                                  "--push", HostPath("push.json"), "--events", HostPath("relay-events.txt")};
    args.insert(args.end(), extra.begin(), extra.end());
    relay = std::make_unique<qeltest::PythonPeerProcess>(args);
    ASSERT_GT(relay->IntField("port"), 0);
  }
  // The relay's key for the relay's own contents.
  void setRelayKey(JexClientAccount* account) {
    const JexTransportAddress relayAddress(0xC00001, 1, 0);
    context->getTransportManager()->getTransportSettings()->setRelayInfo(&relayAddress, account->getEndpointInfo());
  }
  // The mail service of account 1 with the server's folders mapped, the
  // relay's key set, connected to the emulator.
  JexClientMailService* startMailOverRelay() {
    startServers<JexDeviceIPCMailAdapter>();
    JexClientMailService* mail = startMail();
    if (!mail) return nullptr;
    setRelayKey(mail->getAccount());
    JexSyncMap* map = mail->getSyncContentHandler()->getSyncMap();
    const std::pair<uint32_t, long> folders[] = {{kServerInbox, JEX_MAIL_FOLDER_INBOX},
                                                 {kServerOutbox, JEX_MAIL_FOLDER_OUTBOX},
                                                 {kServerDeleted, JEX_MAIL_FOLDER_DELETED},
                                                 {kServerDrafts, JEX_MAIL_FOLDER_DRAFTS},
                                                 {kServerSent, JEX_MAIL_FOLDER_SENT}};
    for (const auto& [serverId, special] : folders) {
      auto* folder = new JexCommonClientSyncFolderIdentifier(special);
      auto* key = new JexCommonClientSyncItemChangeKey(1);
      EXPECT_EQ(map->itemRemotelyAdded(0, serverId, folder, key, 1, 1, false), JEX_S_OK);
      key->release();
      folder->release();
    }
    connect();
    return mail;
  }
  // The connection manager's steps up to a connected link.
  void connect() {
    JexIntArrayMap profile(4);
    profile.putShort(1, 1);
    profile.put(200, JexTransportProfile::getAllCodecs());
    context->getConfig()->setValue(JEX_CFG_DEVICE_PROFILE, profile);
    JexClientConnectionManager* connection = context->getConnectionManager();
    connection->setConnectionInfo("127.0.0.1", static_cast<uint16_t>(relay->IntField("port")));
    connection->establishConnection(JEX_CONN_REASON_USER);
    ASSERT_TRUE(pumpUntil([&] { return connection->getState() == JEX_CONN_STATE_CONNECTED; }));
  }
  // Turns the loop and the engine's due tasks (answering a link request at
  // once) until done() holds.
  template <class Done>
  bool pumpUntil(Done done, int seconds = 60) {
    JexClientConnectionManager* connection = context->getConnectionManager();
    return qeltest::RunLoopUntil(
        [&] {
          runTasks();
          if (connection->getState() == JEX_CONN_STATE_LINK_PENDING) connection->onEstablishNetworkLinkComplete(JEX_S_OK);
          if (JexClientTask* connect = context->getTaskProcessor()->getTaskByType(JEX_TASK_CONNECT, 0))
            if (connection->getState() == JEX_CONN_STATE_SOCKET_CONNECTED)
              context->getTaskProcessor()->finishTask(connect, JEX_TASK_STATE_DONE, JexObject(), 0);
          return done();
        },
        std::chrono::seconds(seconds));
  }
  // The emulator's events so far.
  std::vector<std::string> events() const {
    std::vector<std::string> lines;
    std::ifstream in(HostPath("relay-events.txt"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool sawEvent(const std::string& prefix) const {
    const std::vector<std::string> seen = events();
    return std::any_of(seen.begin(), seen.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
  }
  // From now on the engine's clock moves only when the test moves it.
  void stopClock() {
    const int64_t now = JexDateTime::getTicks();
    clock = std::make_unique<qeltest::ManualClock>();
    clock->SetTicks(now);
  }
  void TearDown() override {
    clock.reset();
    if (HasFailure())
      for (const std::string& e : events()) std::printf("relay: %s\n", e.c_str());
    relay.reset();
    MailIPCTest::TearDown();
  }

  std::unique_ptr<qeltest::PythonPeerProcess> relay;
  std::unique_ptr<qeltest::ManualClock> clock;

 private:
  static std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "," : "") + parts[i];
    return out;
  }
};

}  // namespace mailrelay

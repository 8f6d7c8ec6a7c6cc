// Mail bodies and attachments end to end: the relay emulator (a python
// peer written apart from the engine) pushes a mail whose body came cut and
// whose attachment stayed on the server; the phone reads more of the body
// and downloads the attachment in chunks over a link the emulator cuts
// half-way, so that the transfer resumes on the next link; a mail written
// on the phone goes out with its long body and an attachment uploaded in
// chunks. Files are compared from outside with cmp.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include "JexAutomatedDataTransferServiceProvider.h"
#include "JexDeviceIPCMailAdapter.h"
#include "JexDeviceMailAPI.h"
#include "JexMailRelayFixture.h"

using namespace mailrelay;

namespace {

constexpr int kMailId = 0x10;
// Ten chunks of the transfer service's 32768 bytes, the last one short.
constexpr int kChunk = 32768;
constexpr int kAttachmentSize = 9 * kChunk + 1000;
// The emulator cuts the link when the seventh chunk is asked for: with four
// chunks in flight the first three were surely taken in.
constexpr int kCutChunk = 6;

// A file of pseudo-random bytes (the same for a seed).
std::string noise(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

std::string longBody() {
  std::string text;
  for (int i = 0; text.size() < 60000; ++i) text += "Line " + std::to_string(i) + " of the quarterly report.\r\n";
  return text;
}

bool sameFiles(const std::string& a, const std::string& b) {
  return std::system(("cmp -s '" + a + "' '" + b + "'").c_str()) == 0;
}

// The pushed mail: a cut body (the full size in its body info) and one
// attachment known by name, type and size.
std::string pushedMail() {
  return "{\"content\":256,\"type\":2,\"items\":[{\"id\":" + std::to_string(kMailId) +
         ",\"parent\":5000,\"op\":1,\"lc\":1,\"data\":{"
         "\"" + std::to_string(JEX_KEY_MAIL_SUBJECT) + "\":\"Quarterly report\","
         "\"" + std::to_string(JEX_KEY_MAIL_BODY) + "\":\"Line 0 of the\","
         "\"" + std::to_string(JEX_KEY_MAIL_BODY_INFO) + "\":[\"intmap\",[[" + std::to_string(0x100C32) + "," +
         std::to_string(longBody().size()) + "]]],"
         "\"" + std::to_string(JEX_KEY_SYNC_ATTACHMENT_LIST) + "\":[\"list\",[[\"intmap\",[[" +
         std::to_string(JEX_KEY_SYNC_FILENAME) + ",\"report.bin\"],[" + std::to_string(JEX_KEY_SYNC_CONTENT_TYPE) +
         ",\"application/x-report\"],[" + std::to_string(JEX_KEY_SYNC_ATTACHMENT_DATA_INFO) + ",[\"intmap\",[[" +
         std::to_string(0x100C32) + "," + std::to_string(kAttachmentSize) + "],[" + std::to_string(0x100C38) + "," +
         std::to_string(kAttachmentSize) + "]]]]]]]]}}]}";
}

// A short mail beside it.
std::string pushedLunch() {
  return "{\"content\":256,\"type\":2,\"items\":[{\"id\":17,\"parent\":5000,\"op\":1,\"lc\":1,\"data\":{\"" +
         std::to_string(JEX_KEY_MAIL_SUBJECT) + "\":\"Lunch\",\"" + std::to_string(JEX_KEY_MAIL_BODY) +
         "\":\"At noon?\"}}]}";
}

class JexMailTransfersOverRelayTest : public MailRelayTest {
 protected:
  // The server's copies; cut: the attachment's link is cut once.
  std::string serverObjects(bool cut = false) {
    WriteFile("server-report.bin", noise(kAttachmentSize, 7));
    WriteFile("server-body.txt", longBody());
    return "{\"sync_id\":" + std::to_string(kMailId) + ",\"name\":\"report.bin\",\"file\":\"" +
           HostPath("server-report.bin") + "\",\"type\":\"application/x-report\"" +
           (cut ? ",\"cut_at\":" + std::to_string(kCutChunk * kChunk) : "") + "},{\"sync_id\":" +
           std::to_string(kMailId) + ",\"body\":\"" + escaped(longBody()) + "\",\"encoding\":1}";
  }
  static std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
    return out;
  }
  // The pushed mail in the inbox, once it is there.
  JexSyncItemIdentifier* inboxMail(JexClientMailService* mail) {
    JexSyncIdHolder inbox(JexMailGetSpecialFolderIdentifier(mail, JEX_MAIL_FOLDER_INBOX));
    JexSyncItemIdentifierList ids = JexMailGetMessageList(mail, static_cast<JexSyncFolderIdentifier*>(inbox.get()), 0,
                                                          true, nullptr, 0, 0, nullptr);
    return ids.getCount() > 0 ? jexAddRef(ids.getAt(0)) : nullptr;
  }
  JexMail read(JexClientMailService* mail, JexSyncItemIdentifier* item, long special) {
    JexSyncIdHolder folder(JexMailGetSpecialFolderIdentifier(mail, special));
    return JexMailGetMessage(mail, item, static_cast<JexSyncFolderIdentifier*>(folder.get()), JexObject());
  }
  // The host path of the attachment's stored copy ("" while there is none).
  std::string storedAttachment(JexClientMailService* mail, JexSyncItemIdentifier* item) {
    const JexMail m = read(mail, item, JEX_MAIL_FOLDER_INBOX);
    if (m.isNull() || !m.containsKey(JEX_KEY_SYNC_ATTACHMENT_LIST)) return "";
    JexSyncAttachment attachment(m.getAttachmentList().getAt(0));
    const JexIntArrayMap info(attachment.getDataInfo());
    const JexString path = info.isNull() ? JexString() : JexString(info.get(JEX_KEY_MAIL_ATTACHMENT_LOCAL_PATH));
    if (path.isNull() || path.isEmpty()) return "";
    std::string utf8;
    for (uint32_t i = 0; i < path.getLength(); ++i) utf8 += static_cast<char>(path.c_str()[i]);
    return HostPath(utf8.substr(1));
  }
  // Chunk offsets the emulator was asked for after it cut the link.
  std::vector<std::string> chunksAfterTheCut() {
    std::vector<std::string> out;
    bool cut = false;
    for (const std::string& e : events()) {
      if (e == "transfer cut") cut = true;
      if (cut && e.rfind("transfer chunk 16/report.bin ", 0) == 0) out.push_back(e.substr(29));
    }
    return out;
  }
};

}  // namespace

TEST_F(JexMailTransfersOverRelayTest, ReadMoreAndAnAttachmentCutAndResumedThenAMailWithAnAttachmentGoesOut) {
  startRelay({pushedMail()}, serverObjects(true), 2);
  onLoop([&] {
    JexClientMailService* mail = startMailOverRelay();
    ASSERT_NE(mail, nullptr);
    JexSyncIdHolder item;
    ASSERT_TRUE(pumpUntil([&] {
      item.reset(inboxMail(mail));
      return item.get() != nullptr;
    }));
    EXPECT_TRUE(read(mail, item.get(), JEX_MAIL_FOLDER_INBOX).getBody().equals(JexString(u"Line 0 of the")));

    // Read more: the whole body comes in chunks and replaces the cut one.
    ASSERT_EQ(mail->downloadBody(item.get(), JexString(u"text/plain")), JEX_S_OK);
    const std::string text = longBody();
    const JexString full(text.data(), static_cast<int32_t>(text.size()), JexStringEncoding::UTF8);
    ASSERT_TRUE(pumpUntil([&] { return read(mail, item.get(), JEX_MAIL_FOLDER_INBOX).getBody().equals(full); }));
    EXPECT_TRUE(sawEvent("transfer chunk 16/body 32768 "));
    // The account's own transfers carried it, not the engine's.
    EXPECT_NE(mail->getAccount()->getAutomatedDataTransferProvider()->findAutomatedDataTransferService(256), nullptr);
    EXPECT_EQ(context->getTransportManager()->getAutomatedDataTransferProvider()->findAutomatedDataTransferService(256),
              nullptr);

    // The attachment: the emulator cuts the link half-way; the phone
    // connects again and fetches only what it still lacks.
    const JexMail pushed = read(mail, item.get(), JEX_MAIL_FOLDER_INBOX);
    ASSERT_EQ(mail->downloadAttachment(item.get(), JexSyncAttachment(pushed.getAttachmentList().getAt(0)), JexObject()),
              JEX_S_OK);
    JexClientConnectionManager* connection = context->getConnectionManager();
    ASSERT_TRUE(pumpUntil([&] { return sawEvent("transfer cut") && connection->getState() != JEX_CONN_STATE_CONNECTED; }));
    ASSERT_TRUE(pumpUntil([&] {
      if (connection->getState() == JEX_CONN_STATE_DISCONNECTED) connection->establishConnection(JEX_CONN_REASON_USER);
      return connection->getState() == JEX_CONN_STATE_CONNECTED;
    }));
    // The chunks asked for on the cut link never get an answer: they time
    // out after the transport's delivery time-out and are asked again.
    stopClock();
    clock->Advance(std::chrono::milliseconds(121000));
    ASSERT_TRUE(pumpUntil([&] { return !storedAttachment(mail, item.get()).empty(); }));
    EXPECT_TRUE(sameFiles(storedAttachment(mail, item.get()), HostPath("server-report.bin")));
    const std::vector<std::string> resumed = chunksAfterTheCut();
    ASSERT_FALSE(resumed.empty());
    for (const std::string& chunk : resumed)
      EXPECT_GE(std::stoi(chunk), (kCutChunk - 3) * kChunk) << "fetched again: " << chunk;

    // A mail written on the phone: its long body and its attachment go up
    // in chunks and land whole on the server.
    WriteFile("Media/plan.bin", noise(70000, 9));
    JexMail outgoing;
    outgoing.setSubject(JexString(u"Plan"));
    outgoing.setBody(full);
    outgoing.addRecipient(0, JexMailAddress(0, JexString(u"bob@corp.example"), JexString(u"Bob"), 0));
    JexSyncAttachment attachment;
    attachment.setFileName(JexString(u"plan.bin"));
    attachment.setContentType(JexString(u"application/octet-stream"));
    JexPartialSyncDataInfo size;
    size.setFullSize(70000);
    size.setEstimatedSize(70000);
    size.put(JEX_KEY_MAIL_ATTACHMENT_LOCAL_PATH, JexString(u"/Media/plan.bin"));
    attachment.setDataInfo(size);
    outgoing.addAttachment(attachment);
    JexSyncIdHolder outbox(JexMailGetSpecialFolderIdentifier(mail, JEX_MAIL_FOLDER_OUTBOX));
    ASSERT_EQ(JexMailCreateMessage(mail, static_cast<JexSyncFolderIdentifier*>(outbox.get()), outgoing, nullptr), JEX_S_OK);
    auto uploads = [&] {
      const std::vector<std::string> seen = events();
      return std::count_if(seen.begin(), seen.end(),
                           [](const std::string& e) { return e.rfind("transfer uploaded ", 0) == 0; });
    };
    ASSERT_TRUE(pumpUntil([&] { return uploads() == 2; }));
    std::string attachmentFile, bodyFile;
    for (const std::string& e : events()) {
      if (e.rfind("transfer uploaded ", 0) != 0) continue;
      const std::string name = e.substr(18, e.find(' ', 18) - 18);
      (name.find("-plan.bin") != std::string::npos ? attachmentFile : bodyFile) = name;
    }
    ASSERT_FALSE(attachmentFile.empty());
    EXPECT_TRUE(sameFiles(HostPath("Media/Uploads/" + attachmentFile), HostPath("Media/plan.bin")));
    // The body travels as UTF-16LE.
    const std::string uploadedBody = ReadFile("Media/Uploads/" + bodyFile);
    std::string expected;
    for (char c : longBody()) expected += std::string{c, '\0'};
    EXPECT_EQ(uploadedBody == expected, true) << bodyFile << " " << uploadedBody.size();
    // The server keeps the mail queued while its parts come: it waits in
    // the outbox.
    EXPECT_EQ(JexMailGetMessageCount(mail, static_cast<JexSyncFolderIdentifier*>(outbox.get())), 1);
    // Answers still on their way settle before the engine goes.
    pumpUntil([] { return false; }, 2);
  });
}

// The same mail from the independent client on the XML port: read, read
// more, its attachment saved where the client asks; a mail sent; another
// moved to a new folder; the first deleted, each reaching the server.
TEST_F(JexMailTransfersOverRelayTest, ReadSendMoveAndDeleteFromTheIPCClient) {
  startRelay({pushedMail(), pushedLunch()}, serverObjects());
  ::setenv("RELAY_EVENTS", HostPath("relay-events.txt").c_str(), 1);
  std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Media"))->createDir();
  onLoop([&] {
    ASSERT_NE(startMailOverRelay(), nullptr);
    std::string output;
    EXPECT_EQ(runScenario("mail_relay", output, -1, "mail_relay_scenarios.py", [&] { runTasks(); }), 0) << output;
  });
  ::unsetenv("RELAY_EVENTS");
  EXPECT_TRUE(sameFiles(HostPath("Media/report.bin"), HostPath("server-report.bin")));
}

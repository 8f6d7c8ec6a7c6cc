// Store-and-forward delivery through a multiplexer whose link the relay
// emulator's oracle reads and writes: a message survives a restart, goes out
// when due with its tries counted in its file, and its file goes with the
// relay's acknowledgement or a permanent NACK; temporary NACKs, time-outs and
// data from the peer set the retry delay; files from older layouts and
// half-written ones; a kill or a failed write at every step of persisting.

#include <dirent.h>

#include <regex>

#include "JexKillMatrix.h"
#include "JexMultiplexerLink.h"
#include "JexNumbers.h"
#include "JexUnattendedDeliveryManager.h"
#include "qeltest/QelTest.h"

using namespace muxlink;

namespace {

const char16_t kFolder[] = u"/Home/udm";

// The manager with every file it opens behind the step counter.
class SteppedManager : public JexUnattendedDeliveryManager {
 public:
  using JexUnattendedDeliveryManager::JexUnattendedDeliveryManager;

 protected:
  JexAbstractFile* newFile(const char16_t* path) override { return new JexStepFile(path); }
};

class UnattendedDeliveryTest : public qeltest::HostRootTest {
 protected:
  void SetUp() override {
    HostRootTest::SetUp();
    link.shareKey();
    JexSecurityUtils::getRandomBytes(storeKey.getData(), 16);
  }
  std::unique_ptr<JexUnattendedDeliveryManager> manager() {
    return std::make_unique<JexUnattendedDeliveryManager>(&link.mux, JexString(kFolder), &link.settings.security,
                                                          storeKey);
  }
  JexResult deliver(JexUnattendedDeliveryManager& m, const JexEndpointInfo* endpoint = nullptr) {
    JexObjectSerializer message(JexString(u"logout"));
    return m.deliverData(0, &kRelay, 4, 3, &message, false, false, 1, false, true, endpoint);
  }
  // The delivery files on disk, by their host names.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    if (DIR* dir = opendir(HostPath("Home/udm").c_str())) {
      while (dirent* entry = readdir(dir))
        if (std::string(entry->d_name).size() > 4 && std::string(entry->d_name).rfind(".udm") != std::string::npos)
          names.push_back(entry->d_name);
      closedir(dir);
    }
    return names;
  }
  std::string fileBytes(const std::string& name) const { return ReadFile("Home/udm/" + name); }
  static uint32_t word(const std::string& bytes, size_t at) {
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint8_t(bytes[at + 3]);
  }
  // Sends what is due and answers the one packet that went out.
  int sendOnce(JexUnattendedDeliveryManager& m) {
    m.sendPendingData();
    std::vector<std::string> out = link.sent();
    if (out.size() != 1) return -1;
    std::smatch id;
    if (!std::regex_search(out[0], id, std::regex(" id=([0-9]+) "))) return -1;
    return std::stoi(id[1]);
  }
  void answer(const std::string& fields) {
    for (const std::vector<uint8_t>& packet : link.encode({fromRelay(fields)})) link.input.append(packet);
    link.drain();
  }

  Link link;
  JexBlob storeKey{16};
};

TEST_F(UnattendedDeliveryTest, AMessageSurvivesARestartAndGoesWithTheAcknowledgement) {
  {
    auto first = manager();
    ASSERT_EQ(deliver(*first), JEX_S_OK);
  }
  ASSERT_EQ(files().size(), 1u);
  const std::string name = files()[0];
  EXPECT_EQ(word(fileBytes(name), 0), 2u);
  auto m = manager();
  ASSERT_EQ(m->initialize(), JEX_S_OK);
  EXPECT_EQ(m->initialize(), JEX_E_INVALID_STATE);
  ASSERT_EQ(m->getRecordCount(), 1u);
  EXPECT_TRUE(m->getRecord(0)->urgentTrigger);
  EXPECT_TRUE(m->containsDelivery(0, &kRelay, 4, 3));

  // Sent as it was handed over; the tries field of the file counts it.
  m->sendPendingData();
  std::vector<std::string> out = link.sent();
  ASSERT_EQ(out.size(), 1u);
  JexDynamicBufferOutputStream expected;
  JexString(u"logout").serializeAll(&expected);
  EXPECT_NE(out[0].find("content=4 command=3 object=" + hex(expected.getBuffer(), expected.getCount())),
            std::string::npos)
      << out[0];
  EXPECT_EQ(word(fileBytes(name), 4), 1u);
  // Nothing is due while the send is out.
  m->sendPendingData();
  EXPECT_TRUE(link.sent().empty());

  std::smatch id;
  ASSERT_TRUE(std::regex_search(out[0], id, std::regex(" id=([0-9]+) ")));
  answer("\"op\":\"ack\",\"ids\":[" + std::string(id[1]) + "]");
  EXPECT_EQ(m->getRecordCount(), 0u);
  EXPECT_TRUE(files().empty());
}

TEST_F(UnattendedDeliveryTest, OutcomesSetTheRetryOrSettleTheDelivery) {
  auto m = manager();
  ASSERT_EQ(m->initialize(), JEX_S_OK);
  ASSERT_EQ(deliver(*m), JEX_S_OK);
  // Destination host not connected: kept, retried after the delay.
  int id = sendOnce(*m);
  ASSERT_GT(id, 0);
  answer("\"op\":\"nack\",\"entries\":[[" + std::to_string(id) + "," + addr(kLocal) + ",16]]");
  ASSERT_EQ(m->getRecordCount(), 1u);
  EXPECT_EQ(m->getRecord(0)->delay, 180000u);
  EXPECT_FALSE(m->getRecord(0)->inFlight);
  m->sendPendingData();
  EXPECT_TRUE(link.sent().empty());
  // Data from the peer makes it due again.
  m->dataReceivedNotification(&kRelay);
  EXPECT_EQ(m->getRecord(0)->delay, 0u);
  // A time-out keeps it due.
  ASSERT_GT(sendOnce(*m), 0);
  link.mux.timeoutDeliveries(m.get());
  EXPECT_EQ(m->getRecord(0)->delay, 0u);
  EXPECT_FALSE(m->getRecord(0)->inFlight);
  // A permanent NACK gives up and deletes the file.
  id = sendOnce(*m);
  ASSERT_GT(id, 0);
  answer("\"op\":\"nack\",\"entries\":[[" + std::to_string(id) + "," + addr(kLocal) + ",18]]");
  EXPECT_EQ(m->getRecordCount(), 0u);
  EXPECT_TRUE(files().empty());
}

TEST_F(UnattendedDeliveryTest, RetryDelaysGrowEveryFiveTries) {
  const std::pair<uint32_t, uint32_t> rows[] = {{0, 180000}, {4, 180000}, {7, 180000}, {10, 360000}, {14, 360000},
                                                {15, 540000}, {100, 3600000}};
  for (const auto& [tries, delay] : rows) EXPECT_EQ(JexUnattendedDeliveryManager::deliveryDelay(tries), delay) << tries;
}

TEST_F(UnattendedDeliveryTest, OlderAndHalfWrittenFilesAtStart) {
  // A version-1 file (no urgent flag, endpoint flag at 25), written by hand,
  // and one that was never completed.
  std::string v1("\0\0\0\1\0\0\0\7\0", 9);
  for (uint32_t w : {kRelay.getNOCIdInstanceId(), kRelay.getHostId()})
    for (int shift = 24; shift >= 0; shift -= 8) v1 += char(w >> shift);
  v1 += std::string("\0\4\0\3\0\0\1\1\0", 9);
  v1 += std::string("\0\0\0\2", 4) + "hi";
  WriteFile("Home/udm/jex1.udm", v1);
  WriteFile("Home/udm/jex2.udm", std::string("\0\0\0\0\0\0\0\0", 8));
  auto m = manager();
  ASSERT_EQ(m->initialize(), JEX_S_OK);
  ASSERT_EQ(m->getRecordCount(), 1u);
  const JexDeliveryRecord* record = m->getRecord(0);
  EXPECT_EQ(record->tries, 7u);
  EXPECT_TRUE(record->trigger);
  EXPECT_FALSE(record->urgentTrigger);
  EXPECT_EQ(record->endpoint, nullptr);
  EXPECT_EQ(record->payloadLength, 2);
  EXPECT_EQ(files(), std::vector<std::string>{"jex1.udm"});
}

TEST_F(UnattendedDeliveryTest, AnEndpointKeyIsSealedAndItsPreviousKeyNotKept) {
  JexBlob key(16), previous(16);
  JexSecurityUtils::getRandomBytes(key.getData(), 16);
  JexSecurityUtils::getRandomBytes(previous.getData(), 16);
  JexEndpointInfo endpoint(JexTransportProfile::createRelayProfile(JexString(u"1")),
                           JexTransportProfile::getAllCodecs(), key, JexBlob(), previous);
  {
    auto first = manager();
    ASSERT_EQ(deliver(*first, &endpoint), JEX_S_OK);
  }
  ASSERT_EQ(files().size(), 1u);
  const std::string bytes = fileBytes(files()[0]);
  EXPECT_EQ(bytes.find(std::string(reinterpret_cast<const char*>(key.getData()), 16)), std::string::npos);
  auto m = manager();
  ASSERT_EQ(m->initialize(), JEX_S_OK);
  ASSERT_EQ(m->getRecordCount(), 1u);
  ASSERT_NE(m->getRecord(0)->endpoint, nullptr);
  const JexBlob back = m->getRecord(0)->endpoint->getKey();
  ASSERT_EQ(back.getSize(), 16u);
  EXPECT_TRUE(std::equal(back.getData(), back.getData() + 16, key.getData()));
  EXPECT_EQ(m->getRecord(0)->endpoint->getPreviousKey().getSize(), 0u);
}

TEST_F(UnattendedDeliveryTest, PersistingSurvivesAKillOrAFailedWriteAtEveryStep) {
  // After each stop a restart finds the message whole, or nothing at all.
  auto check = [&](int step) {
    auto m = manager();
    ASSERT_EQ(m->initialize(), JEX_S_OK) << step;
    EXPECT_EQ(m->getRecordCount(), files().size()) << step;
    for (size_t i = 0; i < m->getRecordCount(); ++i) EXPECT_EQ(m->getRecord(i)->commandId, 3) << step;
    for (const std::string& name : files()) {
      std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(
          JexString((std::string("/Home/udm/") + name).c_str(), -1, JexStringEncoding::ISO88591).c_str()))
          ->deleteFile(false);
    }
  };
  const int steps = runKillMatrix(
      [&] {
        SteppedManager m(&link.mux, JexString(kFolder), &link.settings.security, storeKey);
        deliver(m);
      },
      check);
  EXPECT_GT(steps, 2);
  for (int step = 1; step <= steps; ++step) {
    {
      SteppedManager m(&link.mux, JexString(kFolder), &link.settings.security, storeKey);
      JexSteps::arm(step, JexSteps::kFail);
      EXPECT_NE(deliver(m), JEX_S_OK) << step;
      JexSteps::arm(0, JexSteps::kNone);
    }
    check(step);
  }
}

}  // namespace

// The automated data-transfer service over the loopback link: a 10 MB
// download in 32 KB chunks whose answers overtake each other, carried on
// across a restart of the engine and checked by SHA-256 from outside;
// receptions refused when nobody listens or when they are too large;
// uploads to completion without leftover files; bounded retries; and the
// chunk search of a transfer record.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "JexAbstractFile.h"
#include "JexAutomatedDataTransferServiceImpl.h"
#include "JexAutomatedDataTransferServiceProvider.h"
#include "JexAutomatedDataTransferServiceTemporaryFileCreator.h"
#include "JexLoopTransport.h"
#include "JexNumbers.h"
#include "JexSimpleDataTransferServiceProvider.h"
#include "JexTimer.h"
#include "qeltest/QelTest.h"

namespace {
namespace fs = std::filesystem;
using ActiveTransfer = JexAutomatedDataTransferServiceImpl::ActiveTransfer;
constexpr uint16_t kContent = 256;

// The generator's sequence is fixed by the C++ standard, so a seed gives the same bytes on each
// run. Position-dependent content makes a chunk written at the wrong offset show up in the
// comparison.
std::vector<uint8_t> pattern(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  std::mt19937 random(seed);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// Uses the system's own tool, so the check does not depend on the code under test.
std::string sha256(const std::string& path) {
  FILE* pipe = popen(("sha256sum '" + path + "'").c_str(), "r");
  char line[128] = {};
  if (pipe) {
    if (!fgets(line, sizeof line, pipe)) line[0] = 0;
    pclose(pipe);
  }
  // The output line begins with the digest as 64 hex digits; the file name after it is cut off,
  // since the two files compared have different names.
  return std::string(line).substr(0, 64);
}

// The peer's side: serves object 1 and takes whatever is pushed to it.
class PeerStore : public JexDataTransferDataProvider, public JexDataTransferDataReceiver {
 public:
  explicit PeerStore(std::vector<uint8_t> object) : m_object(std::move(object)) {}
  JexResult getObjectInfo(const JexObject& id, long* total, JexObject* info) override {
    // An id other than 1 gets the "nothing to do" answer and leaves the outputs untouched.
    if (JexInteger(id).getValue() != 1) return JEX_S_NOTHING_TO_DO;
    *total = static_cast<long>(m_object.size());
    *info = JexString(u"object one");
    return JEX_S_OK;
  }
  JexResult getObjectData(const JexObject& id, long offset, long size, JexBlob* data, long* total, bool* last) override {
    if (JexInteger(id).getValue() != 1) return JEX_S_NOTHING_TO_DO;
    ++chunkRequests;
    // The last chunk is cut to what is left: for 100000 bytes, a request for 32768 at 98304 ends
    // at 100000, returns 1696 bytes and sets the last flag. The offset must lie within the object.
    size_t end = std::min(m_object.size(), static_cast<size_t>(offset + size));
    *data = JexBlob(m_object.data() + offset, static_cast<uint32_t>(end - offset));
    *total = static_cast<long>(m_object.size());
    *last = end == m_object.size();
    return JEX_S_OK;
  }
  JexString getObjectIdString(const JexObject&) override { return JexString(JexObject()); }
  JexResult releaseProviderResources(const JexObject&) override { return JEX_S_OK; }
  JexResult setObjectInfo(const JexObject&, long total, const JexObject&, bool* complete) override {
    // The buffer gets its full size at once, so chunks can be copied to their offsets in whatever
    // order they come. The info therefore has to arrive before the first chunk.
    received.assign(static_cast<size_t>(total), 0);
    *complete = false;
    return JEX_S_OK;
  }
  JexResult setObjectData(const JexObject&, long offset, const JexBlob& data, long, bool, bool* complete) override {
    std::copy(data.getData(), data.getData() + data.getSize(), received.begin() + offset);
    // Completion goes by the number of bytes received and not by the sender's last flag, so the
    // order of the chunks does not matter as long as each comes once.
    got += data.getSize();
    *complete = got == received.size();
    return JEX_S_OK;
  }
  JexResult releaseReceiverResources(const JexObject&) override { return JEX_S_OK; }

  std::vector<uint8_t> m_object;
  std::vector<uint8_t> received;
  size_t got = 0;
  int chunkRequests = 0;
};

// Records every event as one line.
class Events : public JexDataTransferReceptionObserver,
               public JexDataTransferTransmissionObserver,
               public JexDataTransferDownloadObserver,
               public JexDataTransferUploadObserver {
 public:
  void receptionStarted(const JexObject&, const JexObject&, long total, bool* cancel) override {
    add("started " + std::to_string(total));
    *cancel = refuse;
  }
  // Progress only overwrites a number and adds no line. The tests can then compare the whole list
  // of lines without depending on how many chunks were needed.
  void receptionProgressed(const JexObject&, const JexObject&, long received, long) override { progress = received; }
  void receptionCanceled(const JexObject&, const JexObject&) override { add("canceled"); }
  void receptionFinished(const JexObject&, const JexObject&) override { add("finished"); }
  void receptionFailed(const JexObject&, const JexObject&, const JexError& e) override { add("failed " + hex(e.getResult())); }
  void receptionStalled(const JexObject&, const JexObject&, JexResult r) override { add("stalled " + hex(r)); }
  void transmissionStarted(const JexObject&, const JexObject&, long total) override { add("sending " + std::to_string(total)); }
  void transmissionProgressed(const JexObject&, const JexObject&, long delivered, long) override { progress = delivered; }
  void transmissionCanceled(const JexObject&, const JexObject&) override { add("send canceled"); }
  void transmissionFinished(const JexObject&, const JexObject&) override { add("sent"); }
  void transmissionFailed(const JexObject&, const JexObject&, const JexError& e) override { add("send failed " + hex(e.getResult())); }
  void transmissionStalled(const JexObject&, const JexObject&, JexResult r) override { add("send stalled " + hex(r)); }
  // The peer's view of its own pushes.
  void infoDownloaded(const JexObject&, long, const JexObject&) override {}
  void infoDownloadFailed(const JexObject&, const JexError&) override {}
  void chunkDownloaded(const JexObject&, long, const JexBlob&, long, bool) override {}
  void chunkDownloadFailed(const JexObject&, long, long, const JexError&) override {}
  void downloadCanceled(const JexObject&) override {}
  void downloadCancelFailed(const JexObject&, const JexError&) override {}
  void infoUploaded(const JexObject&, bool) override { add("peer info accepted"); }
  void infoUploadFailed(const JexObject&, const JexError& e) override {
    // Gives the error code in decimal and the result as eight hex digits, for example "peer info
    // refused 100 c0010009".
    add("peer info refused " + std::to_string(e.getCode()) + " " + hex(e.getResult()));
  }
  void chunkUploaded(const JexObject&, long, long, bool) override {}
  void chunkUploadFailed(const JexObject&, long, long, const JexError& e) override {
    add("peer chunk refused " + std::to_string(e.getCode()) + " " + hex(e.getResult()));
  }
  void uploadCanceled(const JexObject&) override {}
  void uploadCancelFailed(const JexObject&, const JexError&) override {}

  std::vector<std::string> lines;
  long progress = 0;
  bool refuse = false;

 private:
  void add(const std::string& line) { lines.push_back(line); }
  static std::string hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
  }
};

// The handset's engine: a simple provider and an automated one on the
// handset end of the link; made anew for a restart.
struct Engine {
  Engine(Loop& loop, JexAutomatedDataTransferServiceTemporaryFileCreator* creator)
      : simple(&loop.handset, 3, kPeer), automated(&simple, creator) {
    // A new engine takes over the handset end of the link here; after a restart, packets would
    // otherwise still go to the destroyed one.
    loop.handset.handler = &simple;
    service = static_cast<JexAutomatedDataTransferServiceImpl*>(automated.getAutomatedDataTransferService(kContent));
    automated.setConnectionAvailable(true);
    automated.setEndpointAvailable(true);
  }
  // The order of these members matters: the automated provider is built on the simple one, so it
  // must be constructed after it and destroyed before it.
  JexSimpleDataTransferServiceProvider simple;
  JexAutomatedDataTransferServiceProvider automated;
  JexAutomatedDataTransferServiceImpl* service;
};

class AutomatedTransfer : public qeltest::HostRootTest {
 public:
  void SetUp() override {
    qeltest::HostRootTest::SetUp();
    fs::create_directories(HostPath("Home/transfers"));
    peerSide = std::make_unique<JexSimpleDataTransferServiceProvider>(&loop.peer, 1, kHandset);
    loop.peer.handler = peerSide.get();
    peerService = peerSide->getSimpleDataTransferService(kContent);
  }
  // The engine goes first, while the link, the creator and the event log it points to still exist.
  // Left to the member destructors, the log would be destroyed before the engine.
  void TearDown() override {
    engine.reset();
    peerSide.reset();
    qeltest::HostRootTest::TearDown();
  }
  // Also serves as the restart: the link, the file creator and the event log stay the same, so the
  // log runs on across both engines. The observers are added before activate(), so what is
  // reported from then on reaches the log.
  void start() {
    engine = std::make_unique<Engine>(loop, &creator);
    ASSERT_NE(engine->service, nullptr);
    engine->service->addReceptionObserver(&events);
    engine->service->addTransmissionObserver(&events);
    ASSERT_EQ(engine->service->activate(), JEX_S_OK);
  }
  size_t transferFiles() {
    size_t n = 0;
    // Finding the prefix at position 0 means the name starts with it. Record and data files both
    // count, so a download under way makes two and an upload one.
    for (auto& e : fs::directory_iterator(HostPath("Home/transfers"))) n += e.path().filename().string().rfind("adts", 0) == 0;
    return n;
  }

  Loop loop;
  JexAutomatedDataTransferServiceTemporaryFileCreator creator{u"/Home/transfers"};
  std::unique_ptr<JexSimpleDataTransferServiceProvider> peerSide;
  JexSimpleDataTransferService* peerService = nullptr;
  std::unique_ptr<Engine> engine;
  Events events;
};
}  // namespace

TEST_F(AutomatedTransfer, TenMegabytesInChunksOutOfOrderAcrossARestart) {
  // At 32768 bytes a chunk this is 320 chunks, enough for the limited pump below to stop in the
  // middle.
  constexpr size_t kSize = 10 * 1024 * 1024;
  PeerStore store(pattern(kSize, 11));
  peerService->addDataProvider(&store);
  start();
  ASSERT_EQ(engine->service->startDownload(JexInteger(1), JexString(u"local")), JEX_S_OK);
  EXPECT_EQ(engine->service->startDownload(JexInteger(1), JexString(u"local")), JEX_S_NOTHING_TO_DO);
  loop.pump(true, 60);  // part of the object, answers overtaking each other
  long received = 0, total = 0;
  ASSERT_EQ(engine->service->getDownloadStatus(JexInteger(1), nullptr, &received, &total), JEX_S_OK);
  EXPECT_EQ(total, static_cast<long>(kSize));
  // Both bounds are needed: they prove that the restart happens with some data present and some
  // still to be fetched.
  EXPECT_GT(received, 0);
  EXPECT_LT(received, static_cast<long>(kSize));
  // The engine stops with requests in flight; their answers are lost.
  engine.reset();
  loop.abandonHandset();
  start();
  // startDownload() is not called again; the new engine knows of the download only from the files
  // in the transfer directory.
  EXPECT_TRUE(engine->service->hasPendingDownloads());
  loop.pump(true);
  // The size is not known when a download starts, hence -1. The single "started" shows that
  // carrying on after the restart is not announced as a new reception.
  EXPECT_EQ(events.lines, (std::vector<std::string>{"started -1", "finished"}));
  EXPECT_EQ(events.progress, static_cast<long>(kSize));
  ASSERT_EQ(engine->service->getReceivedObjects().getSize(), 1u);
  JexObject metadata;
  long size = 0;
  ASSERT_EQ(engine->service->getReceivedData(JexInteger(1), nullptr, &metadata, nullptr, &size), JEX_S_OK);
  EXPECT_EQ(size, static_cast<long>(kSize));
  EXPECT_TRUE(JexString(metadata).equals(JexString(u"object one")));
  JexAbstractFile* file = nullptr;
  ASSERT_EQ(engine->service->consumeReceivedObject(JexInteger(1), &file), JEX_S_OK);
  ASSERT_NE(file, nullptr);
  std::string path;
  JexString full = file->getFullFileName();
  // Skips the leading slash, since HostPath() is given paths relative to its root. Narrowing each
  // character is enough because the path is plain ASCII.
  for (const char16_t* p = full.c_str() + 1; *p; ++p) path += static_cast<char>(*p);
  path = HostPath(path);
  // Consuming hands the file object to the caller, who deletes it; the file itself stays on disk
  // and is hashed below.
  delete file;
  // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
  // before it is hashed.
  std::ofstream(HostPath("expected.bin"), std::ios::binary).write(reinterpret_cast<const char*>(store.m_object.data()), kSize);
  EXPECT_EQ(sha256(path), sha256(HostPath("expected.bin")));
  EXPECT_EQ(transferFiles(), 1u);  // the consumed data file only
}

TEST_F(AutomatedTransfer, ReceptionsNeedAListenerAndRoom) {
  Events peerEvents;
  peerService->addUploadObserver(&peerEvents);
  // Set up by hand and not with start(), which would add the reception observer that the first
  // push must find missing.
  engine = std::make_unique<Engine>(loop, &creator);
  ASSERT_EQ(engine->service->activate(), JEX_S_OK);
  ASSERT_EQ(peerService->uploadInfo(JexInteger(5), 100, JexObject()), JEX_S_OK);  // nobody listens
  loop.pump();
  engine->service->addReceptionObserver(&events);
  // The limit is inclusive: 1001 bytes are refused here, while the object of exactly 1000 below is
  // accepted.
  engine->service->setMaxReceptionSize(1000);
  ASSERT_EQ(peerService->uploadInfo(JexInteger(6), 1001, JexObject()), JEX_S_OK);  // too large
  std::vector<uint8_t> bytes(600, 3);
  // No total is given, so the size has to follow from the chunk itself: 600 bytes at offset 600
  // end at 1200, which is over the limit.
  ASSERT_EQ(peerService->uploadChunk(JexInteger(7), 600, JexBlob(bytes.data(), 600), 0, false), JEX_S_OK);
  loop.pump();
  EXPECT_EQ(peerEvents.lines, (std::vector<std::string>{"peer info refused 100 c0010009", "peer info refused 100 c001000a",
                                                        "peer chunk refused 100 c001000a"}));
  // One that fits arrives in two pushes and waits to be taken.
  ASSERT_EQ(peerService->uploadInfo(JexInteger(8), 1000, JexString(u"pushed")), JEX_S_OK);
  // The second half is sent ahead of the first and marked as last while bytes 0 to 499 are still
  // missing. Its sender gets an error, yet the reception finishes once the first half is in.
  ASSERT_EQ(peerService->uploadChunk(JexInteger(8), 500, JexBlob(bytes.data(), 500), 1000, true), JEX_S_OK);
  ASSERT_EQ(peerService->uploadChunk(JexInteger(8), 0, JexBlob(bytes.data(), 500), 1000, false), JEX_S_OK);
  loop.pump();
  EXPECT_EQ(peerEvents.lines.size(), 5u);  // info accepted; the early "last" chunk: invalid state
  EXPECT_EQ(peerEvents.lines.back(), "peer chunk refused 100 c0010007");
  EXPECT_EQ(events.lines.back(), "finished");
  ASSERT_EQ(engine->service->getReceivedObjects().getSize(), 1u);
  // With no place to put the file object, the data is given up, and no file may be left at the
  // end.
  ASSERT_EQ(engine->service->consumeReceivedObject(JexInteger(8), nullptr), JEX_S_OK);
  engine.reset();  // files go with the freed record
  EXPECT_EQ(transferFiles(), 0u);
}

TEST_F(AutomatedTransfer, AnUploadLeavesNoFilesBehind) {
  PeerStore peer({});
  peerService->addDataReceiver(&peer);
  PeerStore local(pattern(100000, 12));
  start();
  engine->service->addDataProvider(&local);
  ASSERT_EQ(engine->service->startUpload(JexInteger(1), JexString(u"mail 9")), JEX_S_OK);
  EXPECT_EQ(transferFiles(), 1u);  // the record only: an upload keeps no data file
  loop.pump(true);
  // The sender knows the size from its provider at the start, so the line shows 100000 where a
  // download shows -1.
  EXPECT_EQ(events.lines, (std::vector<std::string>{"sending 100000", "sent"}));
  EXPECT_EQ(peer.received, local.m_object);
  EXPECT_FALSE(engine->service->hasPendingUploads());
  engine.reset();
  EXPECT_EQ(transferFiles(), 0u);
}

TEST_F(AutomatedTransfer, RetriesAreBoundedAndEndWithoutFiles) {
  PeerStore store(pattern(1000, 13));
  peerService->addDataProvider(&store);
  start();
  loop.handset.nackWith = 16;  // destination not connected: retried
  ASSERT_EQ(engine->service->startDownload(JexInteger(1), JexObject()), JEX_S_OK);
  // The first retry goes at once; later ones wait for the next event.
  for (int round = 0; round < 20 && engine->service->hasPendingDownloads(); ++round) {
    loop.pump();
    engine->automated.setConnectionAvailable(false);
    engine->automated.setConnectionAvailable(true);
  }
  loop.pump();
  EXPECT_EQ(events.lines.back(), "failed c005ff10");
  EXPECT_FALSE(engine->service->hasPendingDownloads());
  engine.reset();
  EXPECT_EQ(transferFiles(), 0u);
}

namespace {
// A timer queue on a clock the test moves.
class DrivenTimer : public JexTimer {
 public:
  JexResult startTimer(uint32_t) override { return JEX_S_OK; }
  void cancelTimer() override {}
  void advance(int64_t millis) {
    // The clock moves before the queue is run, so that entries due within the step are seen as
    // due.
    now += millis;
    onTimer();
  }
  int64_t now = 1700000000000;

 protected:
  int64_t nowMillis() override { return now; }
};
}  // namespace

TEST_F(AutomatedTransfer, RetriesPauseOnTheRetryTimer) {
  PeerStore store(pattern(1000, 15));
  peerService->addDataProvider(&store);
  start();
  DrivenTimer timer;
  engine->automated.setRetryTimer(&timer);
  loop.handset.nackWith = 16;
  ASSERT_EQ(engine->service->startDownload(JexInteger(1), JexObject()), JEX_S_OK);
  loop.pump();  // refused, retried at once, refused again: now it waits
  EXPECT_EQ(timer.getSize(), 1);
  int rounds = 0;
  while (engine->service->hasPendingDownloads() && rounds < 20) {
    // Each round compares the number of requests twice: pumping alone must not change it, and
    // moving the clock by a minute must raise it.
    int sent = loop.handset.requests;
    loop.pump();
    EXPECT_EQ(loop.handset.requests, sent);  // nothing moves before the timer
    timer.advance(60000);
    loop.pump();
    EXPECT_GT(loop.handset.requests, sent);
    ++rounds;
  }
  EXPECT_EQ(events.lines.back(), "failed c005ff10");
  // Stricter than the cap of the loop, which is there only to stop the test from running on.
  EXPECT_LE(rounds, 10);  // bounded
  // The timer is a local of this test, so the engine has to go before it does. It must also take
  // its own entries off the queue, which the next check shows.
  engine.reset();  // leaves nothing on the queue
  EXPECT_EQ(timer.getSize(), 0);
  EXPECT_EQ(transferFiles(), 0u);
}

TEST_F(AutomatedTransfer, TheNextChunkIsTheFirstRangeNeitherPresentNorAsked) {
  JexAutomatedDataTransferServiceTemporaryFileCreator names(u"/Home/transfers");
  JexString record, data;
  ASSERT_EQ(names.getTransferFilenames(record, data, JexObject(), 0), JEX_S_OK);
  ActiveTransfer t(record.c_str());
  ASSERT_EQ(t.initialize(kContent, ActiveTransfer::Download, JexInteger(1), JexObject(), data.c_str(), 0), JEX_S_OK);
  uint32_t offset = 0, length = 0;
  // Starts as true so that the check below proves the call wrote false: with the size unknown, no
  // chunk can be the last.
  bool last = true;
  ASSERT_TRUE(t.getNextChunk(32768, &offset, &length, &last));  // size unknown
  EXPECT_EQ(offset, 0u);
  EXPECT_EQ(length, 32768u);
  EXPECT_FALSE(last);
  std::vector<uint8_t> bytes(32768, 1);
  ASSERT_EQ(t.chunkReceived(0, JexBlob(bytes.data(), 32768), 0), JEX_S_OK);
  // This range was not asked for, yet it counts as present. It leaves a gap from 32768 to 65535,
  // which the next call has to find.
  ASSERT_EQ(t.chunkReceived(65536, JexBlob(bytes.data(), 32768), 0), JEX_S_OK);
  ASSERT_TRUE(t.getNextChunk(32768, &offset, &length, nullptr));
  EXPECT_EQ(offset, 32768u);
  EXPECT_EQ(length, 32768u);
  // 98304 is three times 32768: the first and third parts are present and the second is asked for,
  // so nothing is left to hand out.
  ASSERT_EQ(t.setTotalSize(98304), JEX_S_OK);
  EXPECT_FALSE(t.getNextChunk(32768, &offset, &length, nullptr));
  EXPECT_EQ(t.pendingChunkCount(), 1u);
  // Gives the range back, so it can be handed out again, here in two halves.
  t.cancelPendingChunk(32768, 32768);
  ASSERT_TRUE(t.getNextChunk(16384, &offset, &length, &last));
  EXPECT_EQ(length, 16384u);
  EXPECT_FALSE(last);
  ASSERT_TRUE(t.getNextChunk(16384, &offset, &length, &last));
  EXPECT_EQ(offset, 49152u);
  // The range ends at 65536, well before the total of 98304. It is still the last, because
  // everything after it is already present and nothing else remains to be asked for.
  EXPECT_TRUE(last);
}

TEST_F(AutomatedTransfer, PausedWaitingAndCancelledDownloads) {
  PeerStore store(pattern(1 << 20, 14));
  peerService->addDataProvider(&store);
  start();
  engine->automated.setConnectionAvailable(false);  // nothing can move
  ASSERT_EQ(engine->service->startDownload(JexInteger(1), JexObject()), JEX_S_OK);
  // The second download exists to be cancelled before any data has moved, which needs no word from
  // the peer.
  ASSERT_EQ(engine->service->startDownload(JexInteger(2), JexObject()), JEX_S_OK);
  EXPECT_TRUE(loop.packets.empty());
  EXPECT_EQ(engine->service->cancelDownload(JexInteger(2)), JEX_S_NOTHING_TO_DO);  // ended at once
  // The record and data file of object 1; those of object 2 went with its cancel.
  EXPECT_EQ(transferFiles(), 2u);
  EXPECT_EQ(engine->service->pauseDownload(JexInteger(1)), JEX_S_OK);
  EXPECT_EQ(engine->service->pauseDownload(JexInteger(1)), JEX_S_NOTHING_TO_DO);
  engine->automated.setConnectionAvailable(true);
  EXPECT_TRUE(loop.packets.empty());  // paused: asks nothing
  bool paused = false;
  long total = 0;
  ASSERT_EQ(engine->service->getDownloadStatus(JexInteger(1), &paused, nullptr, &total), JEX_S_OK);
  EXPECT_TRUE(paused);
  EXPECT_EQ(total, -1);
  // Starting a paused download again returns JEX_S_OK, unlike starting one that is already
  // running, and adds no further "started" line.
  ASSERT_EQ(engine->service->startDownload(JexInteger(1), JexObject()), JEX_S_OK);  // resumes
  // The small limit stops the pump long before the 1 MB object is complete, so the cancel meets a
  // transfer under way.
  loop.pump(false, 3);
  // Data has moved: the cancel goes to the peer and ends on its confirmation.
  ASSERT_EQ(engine->service->cancelDownload(JexInteger(1)), JEX_S_OK);
  EXPECT_EQ(engine->service->cancelDownload(JexInteger(1)), JEX_S_NOTHING_TO_DO);
  loop.pump();
  EXPECT_FALSE(engine->service->hasPendingDownloads());
  // The first "canceled" belongs to object 2 and came at once; the second belongs to object 1 and
  // came with the peer's answer.
  EXPECT_EQ(events.lines, (std::vector<std::string>{"started -1", "started -1", "canceled", "canceled"}));
  EXPECT_EQ(engine->service->getDownloadStatus(JexInteger(1), nullptr, nullptr, nullptr), JEX_E_NOT_FOUND);
  engine.reset();
  EXPECT_EQ(transferFiles(), 0u);
}

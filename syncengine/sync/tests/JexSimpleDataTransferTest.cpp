// The simple data-transfer protocol between two providers joined by a
// loopback link that carries every message as its serialised bytes: info
// and chunks both ways, providers and receivers in turn, refusals of
// strange requests, responses that do not fit their request, and delivery
// failures and time-outs.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "JexIntArrayMap.h"
#include "JexMemoryStreams.h"
#include "JexNumbers.h"
#include "JexSimpleDataTransferService.h"
#include "JexSimpleDataTransferServiceImpl.h"
#include "JexSimpleDataTransferServiceProvider.h"
#include "JexLoopTransport.h"
#include "JexTransportPacketHeader.h"

namespace {
// Sender address for an injected packet. The peer-side provider is built for kHandset, so a
// request from this address comes from somebody it does not serve.
const JexTransportAddress kStranger(0x12, 0x22, 1);

// Records every callback as one line.
class Recorder : public JexDataTransferDownloadObserver, public JexDataTransferUploadObserver {
 public:
  // Only the total is kept. The info object itself is dropped, so the tests here do not see what
  // it holds.
  void infoDownloaded(const JexObject&, long total, const JexObject&) override { add("info " + std::to_string(total)); }
  void infoDownloadFailed(const JexObject&, const JexError& e) override { fail("info failed", e); }
  void chunkDownloaded(const JexObject&, long offset, const JexBlob& data, long total, bool last) override {
    // The numbers are offset, size and total in that order: 36 bytes at offset 64 of 100 become
    // "chunk 64 36 100 last".
    add("chunk " + std::to_string(offset) + " " + std::to_string(data.getSize()) + " " + std::to_string(total) +
        (last ? " last" : ""));
    // Runs after the line is stored, so a hook that asks for the next chunk finds this one already
    // recorded. The test for an empty hook is needed because calling an empty std::function
    // throws.
    if (onChunk) onChunk();
  }
  void chunkDownloadFailed(const JexObject&, long offset, long size, const JexError& e) override {
    fail("chunk failed " + std::to_string(offset) + " " + std::to_string(size), e);
  }
  void downloadCanceled(const JexObject&) override { add("download canceled"); }
  void downloadCancelFailed(const JexObject&, const JexError& e) override { fail("download cancel failed", e); }
  void infoUploaded(const JexObject&, bool complete) override { add(std::string("info up") + (complete ? " complete" : "")); }
  void infoUploadFailed(const JexObject&, const JexError& e) override { fail("info up failed", e); }
  void chunkUploaded(const JexObject&, long offset, long size, bool complete) override {
    add("chunk up " + std::to_string(offset) + " " + std::to_string(size) + (complete ? " complete" : ""));
  }
  void chunkUploadFailed(const JexObject&, long offset, long size, const JexError& e) override {
    fail("chunk up failed " + std::to_string(offset) + " " + std::to_string(size), e);
  }
  void uploadCanceled(const JexObject&) override { add("upload canceled"); }
  void uploadCancelFailed(const JexObject&, const JexError& e) override { fail("upload cancel failed", e); }

  std::vector<std::string> lines;
  std::function<void()> onChunk;

 private:
  void add(const std::string& line) { lines.push_back(line); }
  void fail(const std::string& line, const JexError& e) {
    char text[64];
    // Code in decimal, result as eight hex digits. The longest text is 33 characters, which leaves
    // plenty of room in the buffer.
    std::snprintf(text, sizeof text, " code %d result %08x", e.getCode(), e.getResult());
    lines.push_back(line + text);
  }
};

// Serves objects 1 (100 bytes) and takes pushes of any object; other ids
// are not its own.
class Store : public JexDataTransferDataProvider, public JexDataTransferDataReceiver {
 public:
  JexResult getObjectInfo(const JexObject& id, long* total, JexObject* info) override {
    // Ownership is checked before failWith, so a failing store still answers "nothing to do" for
    // ids other than 1. With that answer the service goes on to its next provider, while an error
    // ends the search.
    if (!mine(id)) return JEX_S_NOTHING_TO_DO;
    if (failWith) return failWith;
    *total = totalSize;
    *info = JexString(u"info");
    return JEX_S_OK;
  }
  // The chunk is last when offset + size reaches totalSize: 64 + 36 = 100 is last, 0 + 25 is not.
  // Data is filler bytes of the size asked for, not cut at the total.
  JexResult getObjectData(const JexObject& id, long offset, long size, JexBlob* data, long* total, bool* last) override {
    if (!mine(id)) return JEX_S_NOTHING_TO_DO;
    // Each request leaves two entries, offset then size, so a test can compare them as one flat
    // list.
    asked.push_back(offset);
    asked.push_back(size);
    // A size below zero becomes an empty chunk. Cast to size_t unchecked, -1 would ask for an
    // enormous vector.
    std::vector<uint8_t> bytes(static_cast<size_t>(size > 0 ? size : 0), 0x5A);
    *data = JexBlob(bytes.data(), static_cast<uint32_t>(bytes.size()));
    *total = totalSize;
    *last = offset + size >= totalSize;
    return JEX_S_OK;
  }
  JexString getObjectIdString(const JexObject&) override { return JexString(u"1"); }
  JexResult releaseProviderResources(const JexObject& id) override { return mine(id) ? JEX_S_OK : JEX_S_NOTHING_TO_DO; }
  // Leaves complete false, which is why a pushed info is recorded as plain "info up". Completion
  // can only come from setObjectData, with the last chunk.
  JexResult setObjectInfo(const JexObject&, long total, const JexObject&, bool* complete) override {
    received += total;
    *complete = false;
    return JEX_S_OK;
  }
  JexResult setObjectData(const JexObject&, long, const JexBlob& data, long total, bool last, bool* complete) override {
    received += data.getSize();
    *complete = last && received >= total;
    return JEX_S_OK;
  }
  JexResult releaseReceiverResources(const JexObject&) override { return JEX_S_OK; }

  bool mine(const JexObject& id) const { return JexInteger(id).getValue() == 1; }
  long totalSize = 100;
  // Zero means no failure. Only getObjectInfo looks at it; chunk requests are served regardless.
  JexResult failWith = 0;
  long received = 0;
  std::vector<long> asked;
};

// The handset side asks and the peer side serves from the store. Calls only queue packets; a test
// moves them with loop.pump(), or clears them and plays the transport's part itself.
class DataTransfer : public ::testing::Test {
 protected:
  DataTransfer()
      : handsetSide(&loop.handset, 3, kPeer), peerSide(&loop.peer, 1, kHandset) {
    // The loop hands arriving packets to these handlers, so both must be set before the first
    // pump.
    loop.handset.handler = &handsetSide;
    loop.peer.handler = &peerSide;
    // Both ends must use the same content id, as it is what leads a request to its service. A
    // request for 301 finds none and is refused.
    service = handsetSide.getSimpleDataTransferService(300);
    remote = peerSide.getSimpleDataTransferService(300);
    // One recorder takes both kinds of callback, so lines shows downloads and uploads in one
    // common order.
    service->addDownloadObserver(&recorder);
    service->addUploadObserver(&recorder);
    remote->addDataProvider(&store);
    remote->addDataReceiver(&store);
  }
  // Gives the tests pendingRequests() and processResponse(), which they call on the implementation
  // class. The cast is unchecked and relies on the provider handing out that class.
  JexSimpleDataTransferServiceImpl* impl() { return static_cast<JexSimpleDataTransferServiceImpl*>(service); }

  // Declared ahead of the providers because they get pointers into it. Members are destroyed in
  // reverse order, so the loop outlives both of them.
  Loop loop;
  JexSimpleDataTransferServiceProvider handsetSide;
  JexSimpleDataTransferServiceProvider peerSide;
  // Obtained from the providers; the fixture itself never deletes them.
  JexSimpleDataTransferService* service;
  JexSimpleDataTransferService* remote;
  Recorder recorder;
  Store store;
};
}  // namespace

TEST_F(DataTransfer, DownloadsAndUploadsBothWays) {
  ASSERT_EQ(service->downloadInfo(JexInteger(1)), JEX_S_OK);
  ASSERT_EQ(service->downloadChunk(JexInteger(1), 64, 36), JEX_S_OK);
  ASSERT_EQ(service->cancelDownload(JexInteger(1)), JEX_S_OK);
  ASSERT_EQ(service->uploadInfo(JexInteger(2), 50, JexString(u"meta")), JEX_S_OK);
  std::vector<uint8_t> bytes(50, 1);
  ASSERT_EQ(service->uploadChunk(JexInteger(2), 0, JexBlob(bytes.data(), 50), 50, true), JEX_S_OK);
  ASSERT_EQ(service->cancelUpload(JexInteger(2)), JEX_S_OK);
  // Nothing has been pumped yet, so each of the six calls, the two cancels included, still waits
  // for its response.
  EXPECT_EQ(impl()->pendingRequests(), 6u);
  loop.pump();
  std::vector<std::string> expected = {"info 100",    "chunk 64 36 100 last", "download canceled",
                                       "info up",     "chunk up 0 50 complete", "upload canceled"};
  EXPECT_EQ(recorder.lines, expected);
  // One pair only: of the six requests just the chunk download reaches getObjectData.
  EXPECT_EQ(store.asked, (std::vector<long>{64, 36}));
  EXPECT_EQ(impl()->pendingRequests(), 0u);
  EXPECT_TRUE(loop.handset.nacks.empty());
  EXPECT_TRUE(loop.peer.nacks.empty());
}

TEST_F(DataTransfer, ProvidersAreAskedInTurn) {
  store.totalSize = -5;  // a negative total reads as 0
  ASSERT_EQ(service->downloadInfo(JexInteger(1)), JEX_S_OK);
  ASSERT_EQ(service->downloadInfo(JexInteger(7)), JEX_S_OK);  // nobody's
  loop.pump();
  ASSERT_EQ(recorder.lines.size(), 2u);
  EXPECT_EQ(recorder.lines[0], "info 0");
  // The store does not own object 7 and there is no other provider, so the search ends with its
  // "nothing to do" as the reported result.
  EXPECT_EQ(recorder.lines[1], "info failed code 100 result 00010001");
  Store failing;
  failing.failWith = JEX_E_FAILED;
  // Taking the store out and adding it again after the failing one puts it second. The failure
  // must then be reported although the store could have served object 1.
  remote->removeDataProvider(&store);
  remote->addDataProvider(&failing);
  remote->addDataProvider(&store);
  recorder.lines.clear();
  ASSERT_EQ(service->downloadInfo(JexInteger(1)), JEX_S_OK);
  loop.pump();
  EXPECT_EQ(recorder.lines, (std::vector<std::string>{"info failed code 100 result c0010004"}));
}

TEST_F(DataTransfer, StrangeRequestsAreRefused) {
  // A well-formed request for object 1. Each injection below spoils one thing about it or its
  // sender, except the one that lacks the content id altogether.
  JexIntArrayMap request;
  request.putShort(JEX_DT_CONTENT_ID, 300);
  request.put(JEX_DT_OBJECT_ID, JexInteger(1));
  loop.inject(&loop.peer, kStranger, JEX_DT_DOWNLOAD_INFO_REQUEST, request);  // not the peer
  loop.inject(&loop.peer, kHandset, 5, request);                              // a response id
  // Cloned so that 301 does not end up in the original, which is cloned again below and must still
  // carry 300.
  JexIntArrayMap unknown = request.deepClone();
  unknown.putShort(JEX_DT_CONTENT_ID, 301);  // no service there
  loop.inject(&loop.peer, kHandset, JEX_DT_DOWNLOAD_INFO_REQUEST, unknown);
  JexIntArrayMap noContent;
  loop.inject(&loop.peer, kHandset, JEX_DT_DOWNLOAD_INFO_REQUEST, noContent);
  JexIntArrayMap chunk = request.deepClone();  // without offset and size
  loop.inject(&loop.peer, kHandset, JEX_DT_DOWNLOAD_CHUNK_REQUEST, chunk);
  loop.pump();
  // Four refusals for five packets: the chunk request without offset and size is not refused but
  // passed on.
  EXPECT_EQ(loop.peer.nacks, (std::vector<uint8_t>{255, 255, 255, 255}));
  // The missing offset and size reach the provider as -1 each, the case for which getObjectData
  // guards its vector size.
  EXPECT_EQ(store.asked, (std::vector<long>{-1, -1}));
}

TEST_F(DataTransfer, AResponseOfAnotherCommandFailsItsRequest) {
  ASSERT_EQ(service->downloadChunk(JexInteger(1), 0, 10), JEX_S_OK);
  // Names the request just sent. It has to be read before another send replaces it.
  void* token = loop.handset.lastToken;
  loop.packets.clear();  // the peer never answers; a stray response comes instead
  JexIntArrayMap response;
  response.putShort(JEX_DT_CONTENT_ID, 300);
  response.putBoolean(JEX_DT_COMPLETE, true);
  // Response 14 does not fit a chunk download. The call returns the error and also settles the
  // request, telling the observer that it failed.
  EXPECT_EQ(impl()->processResponse(token, 14, response), JEX_E_INVALID_PARAMETER);
  // Offset 0 and size 10 come from the remembered request, since the response carries neither.
  EXPECT_EQ(recorder.lines, (std::vector<std::string>{"chunk failed 0 10 code 100 result c0010024"}));
  EXPECT_EQ(impl()->processResponse(token, 5, response), JEX_E_INVALID_PARAMETER);  // settled already
  EXPECT_EQ(impl()->pendingRequests(), 0u);
}

TEST_F(DataTransfer, DeliveryFailuresAndTimeOuts) {
  // An empty blob makes the size 0, so the failure line below reads "10 0".
  ASSERT_EQ(service->uploadChunk(JexInteger(2), 10, JexBlob(), 20, false), JEX_S_OK);
  void* chunk = loop.handset.lastToken;
  ASSERT_EQ(service->uploadInfo(JexInteger(2), 20, JexObject()), JEX_S_OK);
  void* info = loop.handset.lastToken;
  loop.packets.clear();
  // The transport's reason 0x12 comes back as the low byte of the result, c005ff12. Failed
  // deliveries are told apart from time-outs by code 104 against 105.
  loop.handset.lastObserver->sendFailed(&kPeer, chunk, 0x12);
  loop.handset.lastObserver->sendTimedOut(&kPeer, info);
  loop.handset.lastObserver->sendTimedOut(&kPeer, info);  // settled already: nothing
  EXPECT_EQ(recorder.lines, (std::vector<std::string>{"chunk up failed 10 0 code 104 result c005ff12",
                                                      "info up failed code 105 result c0050006"}));
  // A send refused at once is reported by the return value, and no pending entry may stay behind
  // for a response that cannot come.
  loop.handset.refuseNext = true;
  EXPECT_EQ(service->downloadInfo(JexInteger(1)), JEX_E_NO_CONNECTION);
  EXPECT_EQ(impl()->pendingRequests(), 0u);
}

TEST_F(DataTransfer, AnObserverMayAskAgainFromItsCallbackAndAReleasedServiceLivesOn) {
  int chunks = 0;
  // Asks for the next chunk while the service is still delivering this one. The counter goes up
  // first, so the offsets are 25, 50 and 75; the fourth callback makes it 4 and asks no more.
  recorder.onChunk = [&] {
    if (++chunks < 4) service->downloadChunk(JexInteger(1), chunks * 25, 25);
  };
  ASSERT_EQ(service->downloadChunk(JexInteger(1), 0, 25), JEX_S_OK);
  // A single pump has to carry the requests that are added while it runs.
  loop.pump();
  EXPECT_EQ(chunks, 4);
  EXPECT_EQ(recorder.lines.back(), "chunk 75 25 100 last");
  // A service whose provider is gone still settles what it sent.
  auto* provider = new JexSimpleDataTransferServiceProvider(&loop.handset, 3, kPeer);
  JexSimpleDataTransferService* orphan = provider->getSimpleDataTransferService(300);
  orphan->addDownloadObserver(&recorder);
  ASSERT_EQ(orphan->downloadInfo(JexInteger(1)), JEX_S_OK);
  // Token and observer are taken before the provider is deleted, as they are how the transport
  // would report back on this request.
  void* token = loop.handset.lastToken;
  JexTransportDeliveryObserver* observer = loop.handset.lastObserver;
  loop.packets.clear();
  // The pending request must keep the service alive past this point, or the time-out below would
  // reach a destroyed observer.
  delete provider;
  observer->sendTimedOut(&kPeer, token);
  EXPECT_EQ(recorder.lines.back(), "info failed code 105 result c0050006");
}

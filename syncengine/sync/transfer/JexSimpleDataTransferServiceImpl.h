#pragma once
// One simple data-transfer service per data-transfer content id: sends the
// six requests to the relay peer and settles each by its response, its
// delivery failure or its time-out, calling the observers; answers the
// peer's requests out of the registered providers and receivers. Each
// pending request holds a reference on the service, so a service released
// by its provider lives until its last request is settled. A response is
// taken only for the command its request expects; any other settles the
// request as failed.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "JexIntArrayMap.h"
#include "JexRefObject.h"
#include "JexSimpleDataTransferService.h"
#include "JexTransport.h"
#include "JexTransportAddress.h"

class JexSimpleDataTransferServiceImpl : public JexRefObject,
                                         public JexSimpleDataTransferService,
                                         public JexTransportDeliveryObserver {
 public:
  JexSimpleDataTransferServiceImpl(uint16_t contentId, JexTransport* transport, uint8_t instance,
                                   const JexTransportAddress& peer);

  JexResult downloadInfo(const JexObject& id) override;
  JexResult downloadChunk(const JexObject& id, long offset, long size) override;
  JexResult cancelDownload(const JexObject& id) override;
  JexResult uploadInfo(const JexObject& id, long totalSize, const JexObject& info) override;
  JexResult uploadChunk(const JexObject& id, long offset, const JexBlob& data, long totalSize, bool last) override;
  JexResult cancelUpload(const JexObject& id) override;
  JexResult addDownloadObserver(JexDataTransferDownloadObserver* o) override { return add(m_downloadObservers, o); }
  JexResult removeDownloadObserver(JexDataTransferDownloadObserver* o) override {
    return remove(m_downloadObservers, o);
  }
  JexResult addUploadObserver(JexDataTransferUploadObserver* o) override { return add(m_uploadObservers, o); }
  JexResult removeUploadObserver(JexDataTransferUploadObserver* o) override { return remove(m_uploadObservers, o); }
  JexResult addDataReceiver(JexDataTransferDataReceiver* r) override { return add(m_receivers, r); }
  JexResult removeDataReceiver(JexDataTransferDataReceiver* r) override { return remove(m_receivers, r); }
  JexResult addDataProvider(JexDataTransferDataProvider* p) override { return add(m_providers, p); }
  JexResult removeDataProvider(JexDataTransferDataProvider* p) override { return remove(m_providers, p); }

  void updateCompletePeerAddress(const JexTransportAddress& peer) { m_peer = peer; }
  // Answers a request of the peer; the answer goes to peer on instance.
  JexResult processRequest(const JexTransportAddress& peer, uint8_t instance, void* token, uint16_t command,
                           const JexIntArrayMap& request);
  JexResult processResponse(void* token, uint16_t command, const JexIntArrayMap& response);

  void sendSucceeded(const JexTransportAddress*, void*) override {}
  void sendFailed(const JexTransportAddress* peer, void* token, uint8_t reason) override;
  void sendTimedOut(const JexTransportAddress* peer, void* token) override;

  uint16_t getContentId() const { return m_contentId; }
  size_t pendingRequests() const { return m_pending.size(); }

 private:
  ~JexSimpleDataTransferServiceImpl() override;
  template <class T>
  static JexResult add(std::vector<T*>& list, T* item) {
    list.push_back(item);
    return JEX_S_OK;
  }
  template <class T>
  static JexResult remove(std::vector<T*>& list, T* item) {
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (*it != item) continue;
      list.erase(it);
      return JEX_S_OK;
    }
    return JEX_E_NOT_FOUND;
  }
  JexResult send(uint16_t command, JexIntArrayMap* record, const JexIntArrayMap& message, const char* what);
  // Takes the record out of the pending table; null when it is not there.
  std::unique_ptr<JexIntArrayMap> take(void* token, uint16_t* command);
  // The failure callback of the request command, for every observer.
  void reportFailure(uint16_t request, const JexIntArrayMap& record, const JexError& error);

  uint16_t m_contentId;
  JexTransport* m_transport;
  uint8_t m_instance;
  JexTransportAddress m_peer;
  std::vector<JexDataTransferDownloadObserver*> m_downloadObservers;
  std::vector<JexDataTransferUploadObserver*> m_uploadObservers;
  std::vector<JexDataTransferDataReceiver*> m_receivers;
  std::vector<JexDataTransferDataProvider*> m_providers;
  std::unordered_map<void*, std::pair<std::unique_ptr<JexIntArrayMap>, uint16_t>> m_pending;
};

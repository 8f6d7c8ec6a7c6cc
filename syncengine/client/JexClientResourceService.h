#pragma once
// The resource service of an account (service and content 6): asks the
// relay's resource server for one resource (in practice an image) and keeps
// it as "DID_IMAGE_<base id>[.ext]" directly in the account's data folder,
// where local applications pick it up by the path the task answers. Task
// 800 sends the question and waits up to 60 s for the answer; task 801
// only makes the engine connect. The server's id is made a legal file name
// and the path must stay in the account's folder; the file is written
// beside its place and renamed in once whole, so a stop or a failed write
// never leaves a cut file. Resource files of earlier runs are removed when
// the service is set up. Main thread; logs to "qxapi.resource".

#include <cstdint>

#include "JexBlob.h"
#include "JexClientService.h"
#include "JexError.h"
#include "JexResourceRecords.h"
#include "JexTransport.h"
#include "JexTransportAddress.h"

class JexClientResourceService;

constexpr uint16_t JEX_SERVICE_ID_RESOURCE = 6;
constexpr uint32_t JEX_TASK_RESOURCE_GET_INFO = 800;
constexpr uint32_t JEX_TASK_RESOURCE_GET_DATA = 801;

// Takes the server's answer to a question (message type 2); the token is
// the task id.
class JexClientResourceTransportContentHandler : public JexTransportContentHandler {
 public:
  explicit JexClientResourceTransportContentHandler(JexClientResourceService* service) : m_service(service) {}
  JexResult dataReceived(void*, const JexTransportPacketHeader*, uint16_t, uint16_t, JexInputStream*) override;
  JexResult requestReceived(void*, const JexTransportPacketHeader*, uint16_t, uint16_t, JexInputStream*) override;
  JexResult responseReceived(void* context, const JexTransportPacketHeader* header, uint16_t contentId,
                             uint16_t messageType, JexInputStream* body) override;

 private:
  JexClientResourceService* m_service;
};

// Ends a question task whose send failed or timed out. Owned by the client
// context; the service disables it when it goes.
class JexResourceTransportDeliveryObserver : public JexTransportDeliveryObserver {
 public:
  explicit JexResourceTransportDeliveryObserver(JexClientResourceService* service) : m_service(service) {}
  void sendSucceeded(const JexTransportAddress*, void*) override;
  void sendFailed(const JexTransportAddress*, void* context, uint8_t) override;
  void sendTimedOut(const JexTransportAddress*, void* context) override;
  void disable();

 private:
  void failTask(void* context, const char* what);

  JexClientResourceService* m_service;
};

class JexClientResourceService : public JexClientService {
 public:
  explicit JexClientResourceService(JexClientAccount* account);
  ~JexClientResourceService() override;

  bool taskTypeRequiresConnection(uint32_t type) const override;
  JexResult processTask(JexClientTask* task) override;
  // Once: the server address, the delivery observer and the removal of
  // earlier resource files; always 0.
  virtual JexResult initialize();

  // The question task for one resource (800); its id, or 1/2 when it could
  // not be queued.
  uint32_t getInfo(const JexString& baseId, const JexString& provisioningId, const JexString& localeId,
                   const JexObjectList& contentTypes);
  // The connect-only task (801).
  uint32_t getData();
  JexResult sendGetInfo(const JexResourceInfoRequest& request, void* context);

  // Stores the first resource of an answer: success with an empty path
  // when there is none, the resource's own error, or 100/101 with a file
  // result; path is set only when the file is in place.
  JexError resourceDownloaded(const JexResourceInfoResponse& response, JexString& path);
  // The resource's full path; empty without a content type or when the
  // name would leave the account's folder.
  JexString getFilePath(const JexResourceObject& resource);
  // Writes the bytes under a scratch name beside the path, then renames
  // it into place; on any failure the scratch file is removed and an
  // earlier file at the path stays as it was.
  JexResult saveResourceData(const JexBlob& data, const JexString& path);
  // Deletes every file of the account's folder whose name starts with
  // "DID_IMAGE_" (case ignored).
  void cleanDownloadedResource();

  const JexTransportAddress* getServerAddress() const { return m_serverAddress; }
  JexResourceTransportDeliveryObserver* getDeliveryObserver() const { return m_observer; }

 protected:
  // The relay link the questions go out on (the context's multiplexer).
  virtual JexTransport* relayTransport() const;

 private:
  JexString accountFolder();

  JexTransportAddress* m_serverAddress = nullptr;
  JexResourceTransportDeliveryObserver* m_observer = nullptr;
  bool m_ownsObserver = false;
};

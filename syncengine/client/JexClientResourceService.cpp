// The resource service: the question to the resource server, its answer
// stored as a file of the account's folder, and the clean-up of resource
// files at start.

#include "JexClientResourceService.h"

#include <memory>

#include "JexAbstractFile.h"
#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientTask.h"
#include "JexClientTransportManager.h"
#include "JexLogger.h"
#include "JexSerializable.h"
#include "JexStringUtils.h"
#include "JexTransportMultiplexer.h"

namespace {
constexpr uint32_t kServerNoc = 15;
constexpr uint32_t kServerHost = 7;
constexpr uint16_t kMessageRequest = 1;
constexpr uint16_t kMessageResponse = 2;
constexpr uint32_t kAnswerWaitMs = 60000;
constexpr int32_t kErrorClassFailed = 100;
constexpr int32_t kErrorClassIpc = 101;
constexpr int32_t kKeyContentType = 0x69;
constexpr int32_t kKeyData = 0x6C;
const char16_t* const kFilePrefix = u"DID_IMAGE_";
const char16_t* const kScratchSuffix = u".part";

JexLogger* resourceLog() { return JexLogger::getLogger("qxapi.resource"); }

using FilePtr = std::unique_ptr<JexAbstractFile>;

struct TypeExtension {
  const char16_t* type;
  const char16_t* extension;
};
// Compared exactly, case included; any other type gets no extension.
const TypeExtension kExtensions[] = {{u"image/jpeg", u".jpg"}, {u"image/png", u".png"}, {u"image/gif", u".gif"},
                                     {u"image/bmp", u".bmp"}, {u"image/svg", u".svg"}};

// A string of its own (handles share their text), NULs kept.
JexString fresh(const JexString& text) {
  return text.isNull() ? JexString(u"") : JexString(text.c_str(), static_cast<int32_t>(text.getLength()));
}

bool deleteIfThere(const JexString& path) {
  FilePtr file(JexAbstractFile::instantiate(path.c_str()));
  return !file || !file->exists() || file->deleteFile(false);
}

JexResult replaceWith(const JexString& scratch, const JexString& path) {
  FilePtr target(JexAbstractFile::instantiate(path.c_str()));
  if (!target) return JEX_E_OUT_OF_MEMORY;
  if (target->exists() && !target->deleteFile(false)) return JEX_E_FILE_ERROR;
  return target->rename(scratch.c_str(), path.c_str());
}
}  // namespace

JexResult JexClientResourceTransportContentHandler::dataReceived(void*, const JexTransportPacketHeader*, uint16_t,
                                                                 uint16_t, JexInputStream*) {
  if (JexLogger* log = resourceLog()) log->fineTrace("JexClientResourceTransportContentHandler::dataReceived");
  return JEX_S_OK;
}

JexResult JexClientResourceTransportContentHandler::requestReceived(void*, const JexTransportPacketHeader*, uint16_t,
                                                                    uint16_t, JexInputStream*) {
  if (JexLogger* log = resourceLog()) log->fineTrace("JexClientResourceTransportContentHandler::requestReceived");
  return JEX_S_OK;
}

JexResult JexClientResourceTransportContentHandler::responseReceived(void* context, const JexTransportPacketHeader*,
                                                                     uint16_t, uint16_t messageType,
                                                                     JexInputStream* body) {
  JexLogger* log = resourceLog();
  if (log) log->fineTrace("JexClientResourceTransportContentHandler::responseReceived");
  JexResult r = JEX_S_OK;
  const JexObject record = JexObject::createFromStream(body, &r);
  // A body that reads as something other than a record is no answer.
  if (JexSucceeded(r) && record.getType() != JEX_TYPE_INT_MAP) r = JEX_E_INVALID_DATA;
  if (JexFailed(r)) {
    if (log) log->error("Failed to deserialize content handler message");
    return r;
  }
  JexClientContext* engine = m_service->getContext();
  JexClientTask* task = engine ? engine->getTaskByToken(context) : nullptr;
  if (messageType != kMessageResponse) return JEX_S_OK;
  if (log) log->info("JexClientResourceTransportContentHandler::responseReceived %ws", record.toString().c_str());
  JexString path(u"");
  const JexError error = m_service->resourceDownloaded(JexResourceInfoResponse(record), path);
  if (task && !task->isDone()) m_service->finishTask(task, JEX_TASK_STATE_SUCCEEDED, path, error);
  return JEX_S_OK;
}

void JexResourceTransportDeliveryObserver::sendSucceeded(const JexTransportAddress*, void*) {
  if (JexLogger* log = resourceLog()) log->fineTrace("JexResourceTransportDeliveryObserver::sendSucceeded");
}

void JexResourceTransportDeliveryObserver::sendFailed(const JexTransportAddress*, void* context, uint8_t) {
  if (JexLogger* log = resourceLog()) log->fineTrace("JexResourceTransportDeliveryObserver::sendFailed");
  failTask(context, "sendFailed for task id=%ld type=%ld");
}

void JexResourceTransportDeliveryObserver::sendTimedOut(const JexTransportAddress*, void* context) {
  if (JexLogger* log = resourceLog()) log->fineTrace("JexResourceTransportDeliveryObserver::sendTimedOut");
  failTask(context, "sendTimedOut for task id=%ld type=%ld");
}

void JexResourceTransportDeliveryObserver::disable() {
  if (JexLogger* log = resourceLog()) log->fineTrace("JexResourceTransportDeliveryObserver::disable");
  m_service = nullptr;
}

void JexResourceTransportDeliveryObserver::failTask(void* context, const char* what) {
  JexClientContext* engine = m_service && context ? m_service->getContext() : nullptr;
  JexClientTask* task = engine ? engine->getTaskByToken(context) : nullptr;
  if (!task || task->isDone()) return;
  if (JexLogger* log = resourceLog())
    log->trace(what, static_cast<long>(task->getTaskId()), static_cast<long>(task->getTaskType()));
  if (task->getTaskType() == JEX_TASK_RESOURCE_GET_INFO && task->getProcessor())
    task->getProcessor()->finishTask(task, JEX_TASK_STATE_FAILED, JexObject(), JexError());
}

JexClientResourceService::JexClientResourceService(JexClientAccount* account)
    : JexClientService(account, JEX_SERVICE_ID_RESOURCE) {
  setContentHandler(new JexClientResourceTransportContentHandler(this));
}

JexClientResourceService::~JexClientResourceService() {
  delete m_serverAddress;
  // The context keeps the observer, which unanswered sends may still name.
  if (m_observer) m_observer->disable();
  if (m_ownsObserver) delete m_observer;
}

JexResult JexClientResourceService::initialize() {
  if (isInitialized()) return JEX_S_OK;
  m_serverAddress = new JexTransportAddress(kServerNoc, kServerHost, 0);
  m_observer = new JexResourceTransportDeliveryObserver(this);
  if (JexClientContext* context = getContext()) {
    context->manageDeliveryObserver(m_observer);
  } else {
    m_ownsObserver = true;
  }
  cleanDownloadedResource();
  setInitialized(true);
  return JEX_S_OK;
}

bool JexClientResourceService::taskTypeRequiresConnection(uint32_t type) const {
  return type == JEX_TASK_RESOURCE_GET_INFO || type == JEX_TASK_RESOURCE_GET_DATA ||
         JexClientService::taskTypeRequiresConnection(type);
}

uint32_t JexClientResourceService::getInfo(const JexString& baseId, const JexString& provisioningId,
                                           const JexString& localeId, const JexObjectList& contentTypes) {
  JexResourceObject resource;
  resource.setResourceBaseId(baseId);
  resource.setProvisioningId(provisioningId);
  resource.setLocaleId(localeId);
  resource.setContentTypeList(contentTypes);
  JexResourceInfoRequest request(1);
  request.setMaximumResponseDataSize(-1);
  request.addResource(resource);
  return addLocalAsyncTask(JEX_TASK_RESOURCE_GET_INFO, request, 0, true);
}

uint32_t JexClientResourceService::getData() { return addLocalAsyncTask(JEX_TASK_RESOURCE_GET_DATA, JexObject(), 0, true); }

JexResult JexClientResourceService::processTask(JexClientTask* task) {
  if (task->getTaskState() != JEX_TASK_STATE_NEW) return JexClientService::processTask(task);
  JexLogger* log = resourceLog();
  switch (task->getTaskType()) {
    case JEX_TASK_RESOURCE_GET_INFO: {
      if (log) log->debug("process JEX_TASK_RESOURCE_GET_INFO");
      void* token = reinterpret_cast<void*>(static_cast<uintptr_t>(task->getTaskId()));
      const JexResult r = sendGetInfo(JexResourceInfoRequest(task->getTaskRequestData()), token);
      if (JexFailed(r)) {
        if (log) log->warning("Error 0x%x encountered when sending resource get info", static_cast<unsigned>(r));
        task->updateTaskState(JEX_TASK_STATE_FAILED);
        taskFinished(task, true);
      } else {
        taskInProgress(task, kAnswerWaitMs, false);
      }
      return JEX_S_OK;
    }
    case JEX_TASK_RESOURCE_GET_DATA:
      sysTaskFinished(task, JEX_S_OK, true);
      return JEX_S_OK;
    default:
      return JexClientService::processTask(task);
  }
}

JexTransport* JexClientResourceService::relayTransport() const {
  const JexClientContext* context = getContext();
  JexClientTransportManager* manager = context ? context->getTransportManager() : nullptr;
  return manager ? manager->getMultiplexer() : nullptr;
}

JexResult JexClientResourceService::sendGetInfo(const JexResourceInfoRequest& request, void* context) {
  if (JexLogger* log = resourceLog()) log->info("JexClientResourceService::sendGetInfo %ws", request.toString().c_str());
  JexTransport* transport = relayTransport();
  JexClientAccount* account = getAccount();
  if (!transport || !account || !m_serverAddress) return JEX_E_FAILED;
  JexObjectSerializer payload(request);
  return transport->sendRequest(account->getAccountId(), m_serverAddress, JEX_SERVICE_ID_RESOURCE, kMessageRequest,
                                &payload, m_observer, context, false, 1, false, nullptr);
}

JexError JexClientResourceService::resourceDownloaded(const JexResourceInfoResponse& response, JexString& path) {
  path = JexString(u"");
  if (!response.hasResources() || response.getResourceCount() == 0) return JexError::ok();
  const JexResourceObject resource = response.getResource(0);
  if (resource.containsKey(0)) return JexError(resource.get(0));
  const JexString target = getFilePath(resource);
  if (!resource.containsKey(kKeyData)) return JexError(kErrorClassIpc, JEX_E_FILE_OR_DIRECTORY_NOT_FOUND);
  const JexObject value = resource.get(kKeyData);
  const JexBlob data = value.getType() == JEX_TYPE_BLOB ? JexBlob(value) : JexBlob();
  if (data.isNull() || data.getSize() == 0) return JexError(kErrorClassFailed, JEX_E_FAILED);
  if (JexFailed(saveResourceData(data, target))) return JexError(kErrorClassFailed, JEX_E_FILE_ERROR);
  path = target;
  return JexError::ok();
}

JexString JexClientResourceService::accountFolder() {
  JexClientContext* context = getContext();
  return context ? context->getDataFilePath(getAccount(), JexString(u"")) : JexString(u"");
}

JexString JexClientResourceService::getFilePath(const JexResourceObject& resource) {
  const JexObject typeValue = resource.get(kKeyContentType);
  JexClientContext* context = getContext();
  if (typeValue.getType() != JEX_TYPE_STRING || !context) return JexString(u"");
  const JexString type(typeValue);
  JexString name(kFilePrefix);
  name.append(fresh(resource.getResourceBaseId()));
  for (const TypeExtension& each : kExtensions)
    if (type.equals(JexString(each.type))) name.append(each.extension);
  JexmakeLegalFileName(name);
  // The legal name holds no separator: the path must name a file directly
  // in the account's folder.
  const JexString folder = accountFolder();
  const JexString path = context->getDataFilePath(getAccount(), name);
  if (folder.isEmpty() || !path.startsWith(folder) || path.getLength() != folder.getLength() + name.getLength())
    return JexString(u"");
  return path;
}

JexResult JexClientResourceService::saveResourceData(const JexBlob& data, const JexString& path) {
  if (path.isNull() || path.isEmpty()) return JEX_E_FILE_ERROR;
  JexString scratch = fresh(path);
  scratch.append(kScratchSuffix);
  deleteIfThere(scratch);
  FilePtr file(JexAbstractFile::instantiate(scratch.c_str()));
  if (!file) return JEX_E_FAILED;
  // A short write fails even when the platform reports no error.
  JexResult r = JEX_E_FILE_ERROR;
  if (!file->create(1, JexAbstractFile::kAccessWrite, 0)) {
    if (JexFailed(file->getLastErrorCode())) r = file->getLastErrorCode();
  } else {
    const int32_t size = static_cast<int32_t>(data.getSize());
    if (file->write(data.getData(), size) == size) r = file->flush();
    else if (JexFailed(file->getLastErrorCode())) r = file->getLastErrorCode();
    file->close();
    // The platform renames only onto a free name: the earlier file goes
    // once the new one is whole (a stop in between leaves only the scratch
    // file, which the next start removes).
    if (JexSucceeded(r)) r = replaceWith(scratch, path);
  }
  if (JexFailed(r)) {
    file->deleteFile(false);
    if (JexLogger* log = resourceLog()) log->error("Failed to write the resource file '%ws': 0x%x", path.c_str(), r);
  }
  return r;
}

void JexClientResourceService::cleanDownloadedResource() {
  FilePtr folder(JexAbstractFile::instantiate(accountFolder().c_str()));
  if (!folder || !folder->exists()) return;
  const JexString prefix(kFilePrefix);
  for (FilePtr child(folder->getFirstChildFile()); child; child.reset(folder->getNextChildFile())) {
    const JexString name = child->getFileName();
    if (child->isDirectory() || name.getLength() < prefix.getLength()) continue;
    if (name.substring(0, prefix.getLength()).equalsIgnoreCase(prefix)) child->deleteFile(false);
  }
}

// The relay side's state of one account.

#include "JexClientAccount.h"

#include <cstring>

#include "JexClientConfig.h"
#include "JexClientContext.h"
#include "JexNumbers.h"
#include "JexClientService.h"
#include "JexClientSettingsMediator.h"
#include "JexClientSyncDataStore.h"
#include "JexClientSyncService.h"
#include "JexClientSyncServiceInfo.h"
#include "JexTransportMultiplexer.h"
#include "JexAbstractFile.h"
#include "JexAutomatedDataTransferServiceProvider.h"
#include "JexAutomatedDataTransferServiceTemporaryFileCreator.h"
#include "JexSimpleDataTransferServiceProvider.h"
#include "JexIntArrayMap.h"
#include "JexClientTransportManager.h"
#include "JexClientTransportSettings.h"
#include "JexClientXMLAdapter.h"
#include "JexLogger.h"
#include "JexSecurityUtils.h"

// Holds what the engine knows of one account: its services, settings mediator, transfer providers,
// relay endpoint and password. The core services come up once both endpoint address and endpoint
// info are known and a multiplexer exists, so the two setters may be called in either order. Tasks
// enter through processTask, which branches on their state and passes new ones to startTask, which
// branches on their type. The stored password is encrypted under the endpoint's key, so replacing
// the endpoint info also means sealing the password again. Teardown runs from the users to what
// they use.
JexClientAccount::JexClientAccount(JexClientContext* context, uint8_t id) : m_context(context), m_id(id) {
  if (m_context && m_context->getSettings()) m_context->getSettings()->addSettingsObserver(this, m_id);
}

// Handlers and the settings observer go first, so neither can call into an account that is half
// taken down. The core services go last, so the getters for mediators and transfer services still
// answer while the services are being released.
JexClientAccount::~JexClientAccount() {
  unregisterAsyncHandlers();
  if (m_context && m_context->getSettings()) m_context->getSettings()->removeSettingsObserver(this);
  releaseAllTasks();
  m_recoveryData.reset();
  // Services go through their release (leaving their handlers) before the
  // stores they work on.
  while (!m_services.empty()) {
    // The service is taken out of the map before its release runs, so lookups no longer find it,
    // and the account's unique_ptr does not delete it as well.
    JexClientService* service = m_services.begin()->second.release();
    m_services.erase(m_services.begin());
    service->release(false);
  }
  for (auto& [id, stores] : m_syncStores) destroySyncServiceStores(stores);
  m_syncStores.clear();
  releaseCoreServices();
}

namespace {
// Content ids under which the account hooks its own handlers into the multiplexer. Registration
// and removal must use the same instance and content.
constexpr uint16_t kSettingsContent = 255;
constexpr uint16_t kDataTransferContent = 254;
constexpr uint32_t kNotificationServiceInitialised = 12;

// Gives null if any link of the chain is missing, so callers need a single check.
JexTransportMultiplexer* multiplexerOf(JexClientContext* context) {
  JexClientTransportManager* manager = context ? context->getTransportManager() : nullptr;
  return manager ? manager->getMultiplexer() : nullptr;
}
}  // namespace

// Types not listed here are decided by the base class.
bool JexClientAccount::taskTypeRequiresConnection(uint32_t type) const {
  switch (type) {
    case 301:
    case 302:
    case 304:
    case JEX_TASK_SETTINGS_RESUME_SENDING:
    case 311:
    case 315:
      return true;
    default:
      return JexClientTaskProcessor::taskTypeRequiresConnection(type);
  }
}

JexClientConfig* JexClientAccount::getGlobalConfig() const { return m_context ? m_context->getConfig() : nullptr; }

JexClientSettings* JexClientAccount::getGlobalSettings() const { return m_context ? m_context->getSettings() : nullptr; }

// Null until the mediator has been started, and again after releaseCoreServices.
JexSettingsMediator* JexClientAccount::getSettingsMediator(uint16_t serviceId) const {
  return m_settingsMediator ? m_settingsMediator->getSettingsMediator(serviceId) : nullptr;
}

JexSettingsMediator* JexClientAccount::getGlobalSettingsMediator() const {
  return m_settingsMediator ? m_settingsMediator->getGlobalSettingsMediator() : nullptr;
}

// Can be called again at any time: each part is created only if it is missing. If only the address
// is known, the call stops after registering the async handlers, and the later setEndpointInfo
// call completes the work.
void JexClientAccount::initializeCoreServices() {
  registerAsyncHandlers();
  if (!m_endpointInfo || !m_endpointAddress || !m_context) return;
  JexTransportMultiplexer* transport = multiplexerOf(m_context);
  if (!transport) return;
  if (!m_settingsMediator) startSettingsMediator(transport);
  if (!m_simpleTransferProvider) {
    m_simpleTransferProvider =
        std::make_unique<JexSimpleDataTransferServiceProvider>(transport, m_id, *m_endpointAddress);
    transport->setContentHandler(m_id, kDataTransferContent, m_simpleTransferProvider.get());
  }
  if (!m_automatedTransferProvider) {
    if (!m_temporaryFileCreator)
      m_temporaryFileCreator.reset(m_context->getAutomatedDataTransferTemporaryFileCreator(this));
    // The provider is given plain pointers to the simple provider and the file creator, so both
    // must outlive it; releaseCoreServices keeps to that order.
    m_automatedTransferProvider = std::make_unique<JexAutomatedDataTransferServiceProvider>(
        m_simpleTransferProvider.get(), m_temporaryFileCreator.get());
    m_automatedTransferProvider->setConnectionAvailable(true);
    // An endpoint already up does not report itself again.
    m_automatedTransferProvider->setEndpointAvailable(m_endpointStatus == JEX_ENDPOINT_UP);
  }
}

// Without global settings nothing is created, and m_settingsMediator stays null so that a later
// initializeCoreServices tries again.
void JexClientAccount::startSettingsMediator(JexTransportMultiplexer* transport) {
  if (!m_context->getSettings()) return;
  // The account's folder holds the mediator's queue and the transfers'
  // files; only the engine may read it.
  std::unique_ptr<JexAbstractFile> folder(
      JexAbstractFile::instantiate(m_context->getAccountDataFilePath(this, JexString()).c_str()));
  if (folder && !folder->exists()) folder->createDir();
  // Applied on each start and not just after creating the folder, so one that already existed is
  // restricted too.
  if (folder) folder->setOwnerOnly();
  m_settingsMediator = std::make_unique<JexClientSettingsMediator>(this, m_context->getSettings());
  // Set before initialize, so the handler is in place for anything initialize reports.
  m_settingsMediator->setServiceSetupHandler(this);
  JexResult r = m_settingsMediator->initialize(m_context->getDataFilePath(this, JexString(u"settings_mediator.bin")),
                                                transport);
  if (JexFailed(r))
    if (JexLogger* log = JexLogger::getLogger("qxapi"))
      log->error("settings mediator of account %d did not start (0x%x)", static_cast<int>(m_id), r);
  transport->setContentHandler(m_id, kSettingsContent, m_settingsMediator.get());
}

namespace {
// Takes the handler off the account's instance unless another one was
// registered there since.
void removeContentHandler(JexTransportMultiplexer* transport, uint8_t instance, uint16_t content,
                          JexTransportContentHandler* handler) {
  if (!transport || !handler) return;
  // Setting null is how the current handler is learned, since the call returns the previous one.
  // If that is a different handler, it is put back.
  JexTransportContentHandler* old = transport->setContentHandler(instance, content, nullptr);
  if (old && old != handler) transport->setContentHandler(instance, content, old);
}
}  // namespace

// Each handler leaves the multiplexer before its object is destroyed, or the multiplexer would
// keep a pointer to freed memory. Parts that were never created are skipped, so this also works on
// an account that did not get as far as starting them.
void JexClientAccount::releaseCoreServices() {
  JexTransportMultiplexer* transport = multiplexerOf(m_context);
  removeContentHandler(transport, m_id, kSettingsContent, m_settingsMediator.get());
  if (m_settingsMediator) m_settingsMediator->uninitialize();
  m_settingsMediator.reset();
  // The automated transfers work on the simple ones, which work on the
  // transport.
  m_automatedTransferProvider.reset();
  removeContentHandler(transport, m_id, kDataTransferContent, m_simpleTransferProvider.get());
  m_simpleTransferProvider.reset();
  m_temporaryFileCreator.reset();
}

JexAutomatedDataTransferService* JexClientAccount::getAutomatedDataTransferService(uint16_t serviceId) const {
  return m_automatedTransferProvider ? m_automatedTransferProvider->getAutomatedDataTransferService(serviceId) : nullptr;
}

// A missing adapter is no error: the result is JEX_S_OK either way.
JexResult JexClientAccount::registerAsyncHandlers() {
  if (JexClientXMLAdapter* adapter = m_context ? m_context->getExternalAdapter(0) : nullptr)
    adapter->registerAccountAsyncHandlers(this);
  return JEX_S_OK;
}

JexResult JexClientAccount::unregisterAsyncHandlers() {
  if (JexClientXMLAdapter* adapter = m_context ? m_context->getExternalAdapter(0) : nullptr)
    adapter->unregisterAccountAsyncHandlers(this);
  return JEX_S_OK;
}

// Without a context there is no shared counter, and the first id is returned.
uint32_t JexClientAccount::getNextTaskId() { return m_context ? m_context->getNextTaskId() : JEX_TASK_FIRST_ID; }

JexClientTaskProcessor* JexClientAccount::getParentProcessor() { return m_context; }

const JexClientTaskProcessor* JexClientAccount::getParentProcessor() const { return m_context; }

JexResult JexClientAccount::processTask(JexClientTask* task) {
  // The frame every processor shares: waiting without an answer counts as
  // success, a cancel request ends cancelled, final states complete.
  switch (task->getTaskState()) {
    case JEX_TASK_STATE_WAITING:
      task->updateTaskState(JEX_TASK_STATE_SUCCEEDED);
      taskFinished(task, true);
      break;
    // Finished directly, without the taskFailed call that a task arriving here already cancelled
    // goes through.
    case JEX_TASK_STATE_CANCEL_REQUESTED:
      task->updateTaskState(JEX_TASK_STATE_CANCELLED);
      taskFinished(task, true);
      break;
    case JEX_TASK_STATE_NEW:
      startTask(task);
      break;
    case JEX_TASK_STATE_NOT_PROCESSED:
      break;
    case JEX_TASK_STATE_SUCCEEDED:
      taskSucceeded(task);
      taskFinished(task, true);
      break;
    // Unlike the other final states, this branch does not call taskFinished itself.
    case JEX_TASK_STATE_TIMED_OUT:
      // Its own completion comes first for a status message.
      taskTimedOut(task);
      break;
    case JEX_TASK_STATE_CANCELLED:
    case JEX_TASK_STATE_FAILED:
      taskFailed(task);
      taskFinished(task, true);
      break;
    default:
      break;
  }
  return JEX_S_OK;
}

// Short jobs are finished on the spot through sysTaskFinished, longer ones are handed to their own
// start method. A type not listed is left untouched, its state unchanged.
void JexClientAccount::startTask(JexClientTask* task) {
  switch (task->getTaskType()) {
    case JEX_TASK_SETTINGS_RESUME_SENDING: {
      // settingsResumed is told the outcome in both cases, after the task has finished. Without a
      // mediator it gets this initial JEX_E_FAILED, while the task itself ends with
      // JEX_E_INVALID_STATE.
      JexResult r = JEX_E_FAILED;
      if (m_settingsMediator) {
        r = m_settingsMediator->resumeSending();
        sysTaskFinished(task, r, true);
      } else {
        sysTaskFinished(task, JEX_E_INVALID_STATE, true);
      }
      settingsResumed(r);
      break;
    }
    case JEX_TASK_FULL_DATA_RECOVERY:
      startFullDataRecovery(task);
      break;
    case JEX_TASK_SERVICE_INITIALIZED: {
      const JexObject data = task->getTaskRequestData();
      // The type is checked before converting; any other type reads as service 0.
      const int16_t service = data.getType() == JEX_TYPE_SHORT ? JexShort(data).getValue() : 0;
      task->setTaskResponseData(JexShort(m_id));
      sysTaskFinished(task, JEX_S_OK, true);
      // For an account on its way out the task still completes, but clients are not notified and
      // no reconnect is queued.
      if (m_status == JEX_ACCOUNT_STATUS_BEING_REMOVED) break;
      JexIntArrayMap note(2);
      note.put(0, JexInteger(m_id));
      note.put(1, JexShort(service));
      notifyClients(kNotificationServiceInitialised, note);
      queueServiceReconnect(static_cast<uint16_t>(service));
      break;
    }
    case JEX_TASK_DEACTIVATE_SERVICE: {
      // Key 0 carries the service id as a short, key 1 whether to remove it as a boolean. A
      // missing or mistyped value reads as service 0 or false.
      const JexIntArrayMap data(task->getTaskRequestData());
      const JexObject id = data.isNull() ? JexObject() : data.get(0);
      const JexObject remove = data.isNull() ? JexObject() : data.get(1);
      task->setTaskResponseData(JexShort(m_id));
      const JexResult r = execDeactivateService(
          static_cast<uint16_t>(id.getType() == JEX_TYPE_SHORT ? JexShort(id).getValue() : 0),
          remove.getType() == JEX_TYPE_BOOLEAN && JexBoolean(remove).getValue());
      // Nothing to do ends the task as cancelled, not as succeeded. A deactivation still under way
      // leaves the task open and asks the context for a callback. Any other result finishes the
      // task with that result.
      if (r == JEX_S_NOTHING_TO_DO) {
        task->updateTaskState(JEX_TASK_STATE_CANCELLED);
        taskFinished(task, true);
      } else if (r == JEX_S_NOT_FINISHED) {
        if (m_context) m_context->scheduleCallback(task, 250);
      } else {
        sysTaskFinished(task, r, true);
      }
      break;
    }
    case JEX_TASK_SERVICE_RECONNECT:
      serviceReconnect(task);
      break;
    case JEX_TASK_PING_CONNECTOR:
    case JEX_TASK_PING_CONNECTOR_CONNECTED:
      startStatusMessage(task);
      break;
    case JEX_TASK_SEND_ACCOUNT_PROFILE_UPDATE:
      startProfileUpdate(task);
      break;
    case JEX_TASK_ACCOUNT_STATUS_RECEIVED_BY_ACCOUNT:
      accountStatusReceived(task);
      break;
    case JEX_TASK_GET_NACK_DETAILS:
      startNackDetails(task);
      break;
    case JEX_TASK_REGISTER_WITH_CONNECTOR:
      startRegistration(task);
      break;
    case JEX_TASK_LOGIN:
      startLogin(task);
      break;
    case JEX_TASK_PUSH_WINDOW_REFRESH:
      refreshPushWindowTracking();
      sysTaskFinished(task, JEX_S_OK, true);
      break;
    case JEX_TASK_TRANSPORT_SILENCE_CHECK:
      checkTransportSilence(task);
      break;
    default:
      break;
  }
}

// The address is copied, so the caller keeps its own. Null clears the one in memory but leaves the
// stored value as it was.
void JexClientAccount::setEndpointAddress(const JexTransportAddress* address) {
  m_endpointAddress.reset(address ? new JexTransportAddress(*address) : nullptr);
  // Kept for the next start: the network and instance word high, the host
  // low.
  if (m_endpointAddress)
    storeValue(JEX_CFG_ACC_ENDPOINT_ADDRESS,
               JexLong(static_cast<int64_t>((static_cast<uint64_t>(m_endpointAddress->getNOCIdInstanceId()) << 32) |
                                            m_endpointAddress->getHostId())));
  // initializeCoreServices does not rebuild an existing mediator, so a changed address has to be
  // passed to it here.
  if (m_settingsMediator && m_endpointAddress) m_settingsMediator->setPeerAddress(*m_endpointAddress);
  initializeCoreServices();
}

void JexClientAccount::setEndpointInfo(const JexEndpointInfo* info) {
  // A password kept in the record is sealed again under the new key.
  const bool storedLocally = isPasswordLocallyStored();
  // Must be read while the old endpoint info is still in place: the stored blob opens only with
  // the old key, and after the swap the password could not be recovered from it.
  const JexString password = getPassword();
  m_endpointInfo.reset(info ? info->clone() : nullptr);
  // Kept for the next start with its keys sealed under the device's store
  // key; nothing is kept without one.
  if (JexClientTransportSettings* settings = transportSettings()) {
    const JexIntArrayMap record = settings->getProtectedEndpointInfoObject(m_endpointInfo.get());
    storeValue(JEX_CFG_ACC_ENDPOINT_INFO, record);
  }
  // Runs after the swap so that the new key is used. A password held only in memory is left alone,
  // as sealing it here would put it on disk.
  if (storedLocally) setPassword(password, true);
  initializeCoreServices();
}

// Fills the members directly and not through the setters, so nothing is written back and no core
// service is started. A value that is absent or of another type leaves the member as it is.
void JexClientAccount::loadEndpointFromConfig() {
  const JexObject address = storedValue(JEX_CFG_ACC_ENDPOINT_ADDRESS);
  if (address.getType() == JEX_TYPE_LONG) {
    // Unsigned, so the shift brings in zeros even when the top bit is set. A stored
    // 0x0000000500000007 splits into 5 for the network and instance word and 7 for the host.
    const uint64_t word = static_cast<uint64_t>(JexLong(address).getValue());
    m_endpointAddress = std::make_unique<JexTransportAddress>(static_cast<uint32_t>(word >> 32),
                                                              static_cast<uint32_t>(word));
  }
  const JexObject info = storedValue(JEX_CFG_ACC_ENDPOINT_INFO);
  JexClientTransportSettings* settings = transportSettings();
  // The account takes ownership of the loaded record. If the stored object yields none, the
  // present one is kept.
  if (info.getType() == JEX_TYPE_INT_MAP && settings)
    if (JexEndpointInfo* loaded = settings->createEndpointInfoFromProtectedObject(JexIntArrayMap(info)))
      m_endpointInfo.reset(loaded);
}

// The account keeps ownership; the pointer is good only while the service stays in the map.
JexClientService* JexClientAccount::getActiveServiceById(uint16_t serviceId) const {
  auto it = m_services.find(serviceId);
  return it == m_services.end() ? nullptr : it->second.get();
}

// Counts from 0 in the map's own order: with three services, 1 gives the second and 3 gives null.
// Adding or removing a service can shift the positions, so an index should not be kept.
JexClientService* JexClientAccount::getActiveServiceByIndex(uint32_t index) const {
  for (const auto& [id, service] : m_services)
    if (index-- == 0) return service.get();
  return nullptr;
}

JexClientTaskProcessor* JexClientAccount::getSubProcessor(uint32_t index) { return getActiveServiceByIndex(index); }

const JexClientTaskProcessor* JexClientAccount::getSubProcessor(uint32_t index) const {
  return getActiveServiceByIndex(index);
}

// Takes ownership of the service. One already held under the same id is deleted by the reset; null
// is ignored.
void JexClientAccount::addService(JexClientService* service) {
  if (service) m_services[service->getServiceId()].reset(service);
}

// Password storage: the password is encrypted under the key of the
// account's relay endpoint and, at rest, wrapped once more under the
// device's store key. Passwords outside ISO-8859-1 are kept as UTF-8
// behind a marker byte; bytes without it read as ISO-8859-1, and blobs
// without the wrap as they were, so older files still read.
namespace {
// Stands inside the encryption, as the first byte of the plain password bytes.
constexpr uint8_t kUtf8Marker = 0x00;
// Stands outside the encryption, as the first byte of the stored blob, so it can be checked before
// anything is decrypted.
constexpr uint8_t kWrapMarker = 0x57;

// Compares UTF-16 units: U+00E9 passes, U+20AC does not. An empty text passes.
bool isLatin1(const JexString& text) {
  for (uint32_t i = 0; i < text.getLength(); ++i)
    if (text.c_str()[i] > 0xFF) return false;
  return true;
}

// The marker takes one extra byte in front, so 5 marked bytes give a blob of 6.
JexBlob blobOf(const JexNarrowString& bytes, bool marked) {
  const uint32_t size = bytes.getLength() + (marked ? 1 : 0);
  JexBlob out(size);
  if (marked) out.getData()[0] = kUtf8Marker;
  if (bytes.getLength() > 0) std::memcpy(out.getData() + (marked ? 1 : 0), bytes.c_str(), bytes.getLength());
  return out;
}

// A password of U+00E9 becomes the single byte E9. One of U+20AC does not fit ISO-8859-1 and
// becomes 00 E2 82 AC. passwordFromBytes reverses both.
JexBlob passwordBytes(const JexString& password) {
  const bool latin = isLatin1(password);
  JexNarrowString bytes =
      password.getNonUnicodeChars(latin ? JexStringEncoding::ISO88591 : JexStringEncoding::UTF8, nullptr);
  return blobOf(bytes, !latin);
}

// No bytes give an empty string, not a null one.
JexString passwordFromBytes(const JexBlob& bytes) {
  if (bytes.isNull() || bytes.getSize() == 0) return JexString(u"");
  const char* data = reinterpret_cast<const char*>(bytes.getData());
  if (bytes.getData()[0] == kUtf8Marker)
    return JexString(data + 1, static_cast<int32_t>(bytes.getSize() - 1), JexStringEncoding::UTF8);
  return JexString(data, static_cast<int32_t>(bytes.getSize()), JexStringEncoding::ISO88591);
}

JexBlob withMarker(uint8_t marker, const JexBlob& body) {
  JexBlob out(body.getSize() + 1);
  out.getData()[0] = marker;
  if (body.getSize() > 0) std::memcpy(out.getData() + 1, body.getData(), body.getSize());
  return out;
}

JexLogger* accountLog() { return JexLogger::getLogger("qxapi"); }
}  // namespace

JexClientTransportSettings* JexClientAccount::transportSettings() const {
  JexClientTransportManager* transport = m_context ? m_context->getTransportManager() : nullptr;
  return transport ? transport->getTransportSettings() : nullptr;
}

// A null blob means there is no key, and callers have to test for it before encrypting or
// decrypting.
JexBlob JexClientAccount::getEncryptionKey() const {
  JexClientTransportSettings* settings = transportSettings();
  JexEndpointInfo* info = settings ? settings->getEndpointInfo(m_id, m_endpointAddress.get(), nullptr) : nullptr;
  if (!info) {
    if (JexLogger* log = accountLog()) log->warning("pEndpointInfo is null");
    return JexBlob(JexObject());
  }
  JexBlob key = info->getKey();
  // The record returned by getEndpointInfo belongs to this method, so the key is taken out first
  // and the record then freed.
  delete info;
  return key;
}

// The copy in memory is set first, so the password is usable in this session even if it cannot be
// stored. If a key, the security utilities or an encryption step is missing or fails, the method
// returns with the config untouched.
void JexClientAccount::setPassword(const JexString& password, bool storeLocally) {
  setInMemoryPassword(password);
  JexClientConfig* config = m_context ? m_context->getConfig() : nullptr;
  if (!config) return;
  if (!password.isNull() && storeLocally) {
    JexClientTransportSettings* settings = transportSettings();
    JexSecurityUtils* security = settings ? settings->getSecurityUtils() : nullptr;
    const JexBlob key = getEncryptionKey();
    if (!security || key.isNull() || key.getSize() == 0) return;
    JexBlob sealed = security->encryptAES(key, passwordBytes(password));
    if (sealed.isNull()) return;
    const JexBlob& storeKey = settings->getStoreKey();
    // Without a store key the blob is saved with the inner encryption only and without the marker,
    // a form getStoredPassword also reads.
    if (!storeKey.isNull() && storeKey.getSize() > 0) {
      JexBlob wrapped = security->encryptAES(storeKey, sealed);
      // If wrapping fails, nothing is saved, rather than falling back to the singly encrypted
      // blob.
      if (wrapped.isNull()) return;
      sealed = withMarker(kWrapMarker, wrapped);
    }
    config->setValue(m_id, JEX_CFG_ACC_PASSWORD, sealed);
  } else {
    // Reached for a null password or when storing is not wanted, so setPassword(p, false) also
    // erases a password stored earlier.
    config->setValue(m_id, JEX_CFG_ACC_PASSWORD, JexObject());
  }
  config->commit();
}

// Undoes the layers of setPassword from the outside in: the wrap under the store key, then the
// encryption under the endpoint key. Every failure on the way gives an empty string, so callers
// cannot tell an unreadable password from an absent one.
JexString JexClientAccount::getStoredPassword() const {
  JexClientConfig* config = m_context ? m_context->getConfig() : nullptr;
  JexObject stored = config ? config->getValue(m_id, JEX_CFG_ACC_PASSWORD) : JexObject();
  if (stored.getType() != JEX_TYPE_BLOB) return JexString(u"");
  JexClientTransportSettings* settings = transportSettings();
  JexSecurityUtils* security = settings ? settings->getSecurityUtils() : nullptr;
  const JexBlob key = getEncryptionKey();
  if (!security || key.isNull() || key.getSize() == 0) return JexString(u"");
  JexBlob sealed(stored);
  const JexBlob& storeKey = settings->getStoreKey();
  // Needs the marker, at least one byte after it and a store key. If the unwrapping gives null,
  // the blob goes on to the inner decryption whole, its first byte included.
  if (sealed.getSize() > 1 && sealed.getData()[0] == kWrapMarker && !storeKey.isNull() && storeKey.getSize() > 0) {
    JexBlob unwrapped = security->decryptAES(storeKey, JexBlob(sealed.getData() + 1, sealed.getSize() - 1));
    // A blob of an older file that happens to begin with the marker.
    if (!unwrapped.isNull()) sealed = unwrapped;
  }
  JexBlob plain = security->decryptAES(key, sealed);
  return plain.isNull() ? JexString(u"") : passwordFromBytes(plain);
}

// Decrypts the password instead of just looking for a value, so a blob that cannot be opened under
// the present key counts as not stored, and so does an empty password.
bool JexClientAccount::isPasswordLocallyStored() const {
  JexString stored = getStoredPassword();
  return !stored.isNull() && !stored.isEmpty();
}

// The copy in memory wins. If it is null or empty, the stored password is decrypted anew on each
// call, and the result is empty when there is none.
JexString JexClientAccount::getPassword() const {
  if (!m_inMemoryPassword.isNull() && !m_inMemoryPassword.isEmpty()) return m_inMemoryPassword;
  return getStoredPassword();
}

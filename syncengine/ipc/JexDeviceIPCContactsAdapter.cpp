// The Contacts adapter: its request table, dispatch, key mapping, and the
// requests on contacts, categories and features.

#include "JexDeviceIPCContactsAdapter.h"

#include <vector>

#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientSyncDataStore.h"
#include "JexClientSyncService.h"
#include "JexClientTask.h"
#include "JexContactCapabilities.h"
#include "JexDeviceContactsAPI.h"
#include "JexDeviceIPCContactsRemoteContactDetailsMgr.h"
#include "JexDeviceIPCContactsRemoteSearch.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexDeviceSettingsAPI.h"

namespace {
constexpr uint16_t kContactsService = 258;
constexpr uint16_t kContactSearchService = 261;
constexpr uint32_t kSearchTask = 800;
constexpr uint32_t kDetailsTask = 801;
constexpr uint32_t kProcessReceivedSyncPackageTask = 504;
constexpr uint32_t kManualSendReceiveTask = 505;
constexpr uint32_t kReloadPendingSetting = 4;
constexpr JexResult kDuplicateContact = 0xC001001Eu;

constexpr uint8_t S = JEX_TYPE_SHORT, T = JEX_TYPE_STRING, M = JEX_TYPE_INT_MAP, B = JEX_TYPE_BOOLEAN,
                  L = JEX_TYPE_LIST;

const JexIPCFunctionDesc g_contactsFunctionDefs[] = {
    {u"Reload", 1, {{S, 0}}},
    {u"GetUpdates", 1, {{S, 0}}},
    {u"CreateContact", 3, {{S, 0}, {M, 0}, {B, 1}}},
    {u"DeleteContact", 2, {{S, 0}, {T, 0}}},
    {u"UpdateContact", 3, {{S, 0}, {T, 0}, {M, 0}}},
    {u"GetContact", 3, {{S, 0}, {T, 0}, {M, 1}}},
    {u"GetCapabilities", 0, {}},
    // The second Short (last-name order) is optional.
    {u"GetContactList", 2, {{S, 0}, {S, 1}}},
    {u"GetContactSummaries", 3, {{S, 0}, {M, 1}, {L, 1}}},
    {u"LocalSearch", 4, {{S, 0}, {T, 0}, {S, 1}, {B, 1}}},
    {u"RemoteSearch", 2, {{S, 0}, {T, 0}}},
    {u"RemoteSearchAll", 2, {{T, 0}, {S, 1}}},
    {u"GetRemoteSearchAllContactSummaries", 2, {{M, 1}, {L, 1}}},
    {u"RefineRemoteSearchAllResults", 1, {{T, 0}}},
    {u"CancelRemoteSearchAll", 0, {}},
    {u"GetByPhoneNumber", 2, {{S, 0}, {T, 1}}},
    {u"GetRemoteContact", 3, {{S, 0}, {T, 0}, {M, 1}}},
    {u"AddRemoteContact", 3, {{S, 0}, {T, 0}, {B, 1}}},
    {u"GetCategoryList", 1, {{S, 0}}},
    {u"GetCategory", 3, {{S, 0}, {T, 0}, {M, 1}}},
    {u"GetCategorySummaries", 3, {{S, 0}, {M, 1}, {L, 1}}},
    {u"CreateCategory", 2, {{S, 0}, {M, 0}}},
    {u"DeleteCategory", 2, {{S, 0}, {T, 0}}},
    {u"UpdateCategory", 3, {{S, 0}, {T, 0}, {M, 0}}},
    {u"GetServerExtraFeatures", 1, {{S, 0}}},
    {u"SetClientExtraFeatures", 2, {{S, 0}, {L, 0}}},
};

// Record key -> IPC key; every other key passes unchanged.
const int32_t kKeyPairs[][2] = {
    {0, 0x102001},  {1, 0x102028},  {3, 0x102003},  {4, 0x102004},  {5, 0x102005},  {6, 0x102006},  {7, 0x102007},
    {8, 0x102010},  {9, 0x102009},  {10, 0x10200a}, {11, 0x10200b}, {12, 0x10200c}, {13, 0x10200d}, {14, 0x10200e},
    {15, 0x10200f}, {17, 0x102011}, {18, 0x102012}, {20, 0x102025}, {21, 0x102026}, {22, 0x102027},
};

int32_t partnerKey(int32_t key, bool toRecordKeys) {
  for (const auto& pair : kKeyPairs)
    if (pair[toRecordKeys ? 1 : 0] == key) return pair[toRecordKeys ? 0 : 1];
  return key;
}

JexError error(int32_t code, JexResult result, const char16_t* text) { return JexError(code, result, JexString(text)); }

JexError noService() { return error(JEX_IPC_ERR_NO_SERVICE, JEX_E_NOT_FOUND, u"no such account or service"); }

JexError unknownContact() { return error(JEX_IPC_ERR_IPC, JEX_E_NOT_FOUND, u"the specified contactId not exist"); }

JexObject arg(const JexObjectList& params, uint32_t index) {
  return index < params.getSize() ? params.getAt(index) : JexObject();
}

int16_t shortArg(const JexObjectList& params, uint32_t index) { return params.getShortAt(index, 0); }

JexLogger* adapterLog() { return JexLogger::getLogger("IPC.Contacts"); }

// Stores the contacts setting of the service's account and sends it to
// the server.
JexResult sendSetting(JexClientService* service, uint32_t property, const JexObject& value) {
  JexClientAccount* account = service->getAccount();
  if (!account) return JEX_E_NOT_FOUND;
  return JexSettingsSetValue(service->getContext(), account->getAccountId(), kContactsService, property, value, true);
}

// Releases an identifier at the end of a scope.
struct IdHolder {
  explicit IdHolder(JexSyncItemIdentifier* held = nullptr) : id(held) {}
  ~IdHolder() {
    if (id) id->release();
  }
  IdHolder(const IdHolder&) = delete;
  IdHolder& operator=(const IdHolder&) = delete;
  JexSyncItemIdentifier* id;
};
}  // namespace

const JexDeviceIPCContactsAdapter::Route JexDeviceIPCContactsAdapter::kRoutes[] = {
    {u"Reload", &JexDeviceIPCContactsAdapter::handleReload},
    {u"GetUpdates", &JexDeviceIPCContactsAdapter::handleGetUpdates},
    {u"CreateContact", &JexDeviceIPCContactsAdapter::handleCreateContact},
    {u"DeleteContact", &JexDeviceIPCContactsAdapter::handleDeleteContact},
    {u"UpdateContact", &JexDeviceIPCContactsAdapter::handleUpdateContact},
    {u"GetContact", &JexDeviceIPCContactsAdapter::handleGetContact},
    {u"GetCapabilities", &JexDeviceIPCContactsAdapter::handleGetCapabilities},
    {u"GetContactList", &JexDeviceIPCContactsAdapter::handleGetContactList},
    {u"GetContactSummaries", &JexDeviceIPCContactsAdapter::handleGetContactSummaries},
    {u"LocalSearch", &JexDeviceIPCContactsAdapter::handleLocalSearch},
    {u"RemoteSearch", &JexDeviceIPCContactsAdapter::handleRemoteSearch},
    {u"RemoteSearchAll", &JexDeviceIPCContactsAdapter::handleRemoteSearchAll},
    {u"GetRemoteSearchAllContactSummaries", &JexDeviceIPCContactsAdapter::handleGetRemoteSearchAllContactSummaries},
    {u"RefineRemoteSearchAllResults", &JexDeviceIPCContactsAdapter::handleRefineRemoteSearchAllResults},
    {u"CancelRemoteSearchAll", &JexDeviceIPCContactsAdapter::handleCancelRemoteSearchAll},
    {u"GetByPhoneNumber", &JexDeviceIPCContactsAdapter::handleGetByPhoneNumber},
    {u"GetRemoteContact", &JexDeviceIPCContactsAdapter::handleGetRemoteContact},
    {u"AddRemoteContact", &JexDeviceIPCContactsAdapter::handleAddRemoteContact},
    {u"GetCategoryList", &JexDeviceIPCContactsAdapter::handleGetCategoryList},
    {u"GetCategory", &JexDeviceIPCContactsAdapter::handleGetCategory},
    {u"GetCategorySummaries", &JexDeviceIPCContactsAdapter::handleGetCategorySummaries},
    {u"CreateCategory", &JexDeviceIPCContactsAdapter::handleCreateCategory},
    {u"DeleteCategory", &JexDeviceIPCContactsAdapter::handleDeleteCategory},
    {u"UpdateCategory", &JexDeviceIPCContactsAdapter::handleUpdateCategory},
    {u"GetServerExtraFeatures", &JexDeviceIPCContactsAdapter::handleGetServerExtraFeatures},
    {u"SetClientExtraFeatures", &JexDeviceIPCContactsAdapter::handleSetClientExtraFeatures},
};

JexDeviceIPCContactsAdapter::JexDeviceIPCContactsAdapter(JexClientContext* context)
    : JexDeviceIPCServerAdapter(context, JexString(u"Contacts")),
      m_details(std::make_unique<JexDeviceIPCContactsRemoteContactDetailsMgr>()) {
  setFunctionTable(g_contactsFunctionDefs, sizeof g_contactsFunctionDefs / sizeof g_contactsFunctionDefs[0]);
}

JexDeviceIPCContactsAdapter::~JexDeviceIPCContactsAdapter() {
  // The search leaves first, so that the completions of its cancelled
  // tasks find none.
  std::unique_ptr<JexDeviceIPCContactsRemoteSearchSearchTask> search = std::move(m_remoteSearch);
  if (search) search->stopSearch();
  search.reset();
  m_details.reset();
}

bool JexDeviceIPCContactsAdapter::isAdapterForContentId(uint16_t contentId) const {
  return contentId == kContactsService;
}

JexError JexDeviceIPCContactsAdapter::prvHandleRequest(const JexString& function, const JexObjectList& params,
                                                       JexObject& out) {
  const std::u16string name(function.c_str());
  for (const Route& route : kRoutes)
    if (name == route.name) return (this->*route.handler)(params, out);
  return JexDeviceIPCServerAdapter::prvHandleRequest(function, params, out);
}

void JexDeviceIPCContactsAdapter::handleTaskCompletion(JexClientTask* task) {
  if (!task) return;
  JexClientTaskProcessor* processor = task->getProcessor();
  auto* service = dynamic_cast<JexClientService*>(processor);
  const bool fromSearchService = service && service->getServiceId() == kContactSearchService;
  const uint32_t type = task->getTaskType();
  // A reload of the contacts service has the same type number as a
  // search: only the search service's tasks are searches.
  if (fromSearchService && type == kSearchTask) {
    if (m_remoteSearch && m_remoteSearch->getSearchedAccountDetailsByTask(task->getTaskId()))
      collectAllAccountsResult(task);
    else
      handleRemoteContactSearchTaskCompletion(task);
    return;
  }
  if (fromSearchService && type == kDetailsTask) {
    if (hasPendingTaskId(task->getTaskId())) handleRemoteContactGetDetailsTaskCompletion(task);
    return;
  }
  JexDeviceIPCServerAdapter::handleTaskCompletion(task);
}

JexClientService* JexDeviceIPCContactsAdapter::getContactsServiceFromSourceId(int16_t sourceId) const {
  if (sourceId == JEX_CONTACTS_SOURCE_LOCAL) return JexContactsGetLocalAddressBookService(m_context);
  if (sourceId == JEX_CONTACTS_SOURCE_RECENT) return JexContactsGetRecentContactsService(m_context);
  JexClientService* service = nullptr;
  isServiceReady(service, sourceId, kContactsService);
  if (service) return service;
  // A service whose data is not yet initialised is still handed out.
  JexClientAccount* account = m_context ? m_context->getAccountById(static_cast<uint8_t>(sourceId), false) : nullptr;
  return account ? account->getActiveServiceById(kContactsService) : nullptr;
}

JexIntArrayMap JexDeviceIPCContactsAdapter::mapContactKeys(const JexIntArrayMap& record, bool toRecordKeys) {
  if (record.isNull()) return JexIntArrayMap(JexObject());
  JexIntArrayMap out(record.getSize());
  for (int32_t i = 0; i < record.getSize(); ++i) out.put(partnerKey(record.getKeyAt(i), toRecordKeys), record.getAt(i));
  return out;
}

JexContact JexDeviceIPCContactsAdapter::applyFilterToContact(const JexContact& contact, const JexIntArrayMap& filter) {
  JexContact out;
  if (contact.isNull() || filter.isNull()) return out;
  for (int32_t i = 0; i < filter.getSize(); ++i) {
    const int32_t key = filter.getKeyAt(i);
    if (contact.containsKey(key)) out.put(key, contact.get(key));
  }
  return out;
}

JexSyncItemIdentifier* JexDeviceIPCContactsAdapter::parseId(JexClientService* service, const JexObject& text) {
  if (text.getType() != JEX_TYPE_STRING) return nullptr;
  return stringToSyncId(dynamic_cast<JexClientSyncService*>(service), JexString(text), JEX_SYNC_DATA_TYPE_ITEM);
}

// Reload, updates, capabilities and features.

JexError JexDeviceIPCContactsAdapter::handleReload(const JexObjectList& params, JexObject& out) {
  const int16_t account = shortArg(params, 0);
  JexClientService* service = nullptr;
  JexError ready = isServiceReady(service, account, kContactsService);
  if (!isRealSuccess(ready)) return ready;
  JexError enabled = isServiceInPossibleEnabledState(account, kContactsService);
  if (!isRealSuccess(enabled)) return enabled;
  if (service->getTaskByType(kProcessReceivedSyncPackageTask, JEX_TASK_STATE_NEW))
    return error(JEX_IPC_ERR_FAILED, JEX_E_BUSY,
                 u"can't process reload because an inbound sync packet is currently pending");
  sendSetting(service, kReloadPendingSetting, JexBoolean(true));
  return createPendingTaskResponse(JexContactsReload(service), JexObject(), out);
}

JexError JexDeviceIPCContactsAdapter::handleGetUpdates(const JexObjectList& params, JexObject& out) {
  JexClientService* service = nullptr;
  JexError ready = isServiceReady(service, shortArg(params, 0), kContactsService);
  if (!isRealSuccess(ready)) return ready;
  const JexClientTask* running = service->getTaskByType(kManualSendReceiveTask, JEX_TASK_STATE_ANY);
  if (running && !running->isDone()) {
    if (JexLogger* log = adapterLog()) log->info("GetUpdates already in progress so ignoring new request");
    return error(JEX_IPC_ERR_IPC, JEX_E_FAILED, u"GetUpdates already in progress so ignoring new request");
  }
  return createPendingTaskResponse(JexContactsGetUpdates(service), JexObject(), out);
}

JexError JexDeviceIPCContactsAdapter::handleGetCapabilities(const JexObjectList&, JexObject& out) {
  if (m_context) out = m_context->getContactCapabilities();
  return JexError::ok();
}

JexError JexDeviceIPCContactsAdapter::handleGetServerExtraFeatures(const JexObjectList& params, JexObject& out) {
  JexClientService* service = nullptr;
  JexError ready = isServiceReady(service, shortArg(params, 0), kContactsService);
  if (!isRealSuccess(ready)) return ready;
  JexObject features = JexObjectList();
  const JexResult result = JexSettingsGetValue(m_context, service->getAccount()->getAccountId(), kContactsService,
                                               JEX_CONTACT_SETTING_CONNECTOR_SUPPORTED_EXTRA_FEATURES, features);
  if (JexFailed(result)) return error(JEX_IPC_ERR_FAILED, result, u"failed to load feature list");
  out = features;
  return JexError::ok();
}

JexError JexDeviceIPCContactsAdapter::handleSetClientExtraFeatures(const JexObjectList& params, JexObject&) {
  JexClientService* service = nullptr;
  JexError ready = isServiceReady(service, shortArg(params, 0), kContactsService);
  if (!isRealSuccess(ready)) return ready;
  const JexResult result = sendSetting(service, JEX_CONTACT_SETTING_CLIENT_SUPPORTED_EXTRA_FEATURES, arg(params, 1));
  if (JexFailed(result)) return error(JEX_IPC_ERR_FAILED, result, u"failed to set feature list");
  return JexError::ok();
}

// Lists.

JexError JexDeviceIPCContactsAdapter::handleGetContactList(const JexObjectList& params, JexObject& out) {
  const int16_t source = shortArg(params, 0);
  JexClientService* service = getContactsServiceFromSourceId(source);
  if (!service) return noService();
  uint32_t sortKey = JEX_CONTACT_KEY_FIRST_NAME;
  bool ascending = true;
  if (source == JEX_CONTACTS_SOURCE_RECENT) {
    sortKey = JEX_CONTACT_KEY_RECENT_USE;
    ascending = false;
  } else if (shortArg(params, 1) != 0) {
    sortKey = JEX_CONTACT_KEY_LAST_NAME;
  }
  out = syncIdListToStringList(JexContactsGetContactList(service, sortKey, ascending, nullptr, 0, -1));
  return JexError::ok();
}

JexError JexDeviceIPCContactsAdapter::handleGetCategoryList(const JexObjectList& params, JexObject& out) {
  JexClientService* service = getContactsServiceFromSourceId(shortArg(params, 0));
  if (!service) return noService();
  out = syncIdListToStringList(JexContactsGetCategoryList(service));
  return JexError::ok();
}

JexError JexDeviceIPCContactsAdapter::handleGetByPhoneNumber(const JexObjectList& params, JexObject& out) {
  JexClientService* service = getContactsServiceFromSourceId(shortArg(params, 0));
  if (!service) return error(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"bad source id");
  out = syncIdListToStringList(JexContactsGetByPhoneNumber(service, JexString(arg(params, 1))));
  return JexError::ok();
}

// Single contacts and categories.

JexError JexDeviceIPCContactsAdapter::handleCreateContact(const JexObjectList& params, JexObject& out) {
  return createContact(shortArg(params, 0), JexIntArrayMap(arg(params, 1)), arg(params, 2), out);
}

JexError JexDeviceIPCContactsAdapter::createContact(int16_t source, const JexIntArrayMap& contact,
                                                    const JexObject& checkDuplicate, JexObject& out) {
  JexClientService* service = getContactsServiceFromSourceId(source);
  if (!service) return noService();
  const JexContact record(mapContactKeys(contact, true));
  if (checkDuplicate.getType() == JEX_TYPE_BOOLEAN && JexBoolean(checkDuplicate).getValue()) {
    JexSyncItemIdentifier* duplicate = nullptr;
    const JexResult found = JexContactsFindDuplicate(service, record, &duplicate);
    IdHolder held(duplicate);
    if (JexSucceeded(found) && duplicate)
      return error(JEX_IPC_ERR_IPC, kDuplicateContact, u"duplicate contact found");
  }
  JexSyncItemIdentifier* made = nullptr;
  const JexResult result = JexContactsCreateContact(service, record, &made);
  IdHolder held(made);
  if (JexFailed(result)) return error(JEX_IPC_ERR_IPC, result, u"failed to create contact");
  if (made) out = syncIdToString(made);
  return JexError::ok();
}

JexError JexDeviceIPCContactsAdapter::handleGetContact(const JexObjectList& params, JexObject& out) {
  return readOne(params, false, out);
}

JexError JexDeviceIPCContactsAdapter::handleGetCategory(const JexObjectList& params, JexObject& out) {
  return readOne(params, true, out);
}

JexError JexDeviceIPCContactsAdapter::readOne(const JexObjectList& params, bool category, JexObject& out) {
  JexClientService* service = getContactsServiceFromSourceId(shortArg(params, 0));
  if (!service) return noService();
  IdHolder id(parseId(service, arg(params, 1)));
  if (!id.id) return unknownContact();
  const JexObject fields = arg(params, 2);
  const JexObject wanted = fields.isNull() ? JexObject() : JexObject(mapContactKeys(JexIntArrayMap(fields), true));
  const JexContact record = category ? JexContactsGetCategory(service, id.id, wanted)
                                     : JexContactsGetContact(service, id.id, wanted);
  if (record.isNull())
    return error(JEX_IPC_ERR_IPC, JEX_E_NOT_FOUND, category ? u"failed to load category" : u"failed to load contact");
  JexIntArrayMap answer = mapContactKeys(record, false);
  answer.put(JEX_IPC_KEY_SYNC_ID, syncIdToString(id.id));
  out = answer;
  return JexError::ok();
}

JexError JexDeviceIPCContactsAdapter::handleUpdateContact(const JexObjectList& params, JexObject&) {
  return updateOne(params, false);
}

JexError JexDeviceIPCContactsAdapter::handleUpdateCategory(const JexObjectList& params, JexObject&) {
  return updateOne(params, true);
}

JexError JexDeviceIPCContactsAdapter::updateOne(const JexObjectList& params, bool category) {
  JexClientService* service = getContactsServiceFromSourceId(shortArg(params, 0));
  if (!service) return noService();
  const JexContact record(mapContactKeys(JexIntArrayMap(arg(params, 2)), true));
  IdHolder id(parseId(service, arg(params, 1)));
  if (!id.id)
    return category ? error(JEX_IPC_ERR_IPC, JEX_E_NOT_FOUND, u"the specified category not exist") : unknownContact();
  const JexResult result = category ? JexContactsUpdateCategory(service, id.id, record)
                                    : JexContactsUpdateContact(service, id.id, record);
  if (JexFailed(result)) return error(JEX_IPC_ERR_IPC, result, u"failed to update contact");
  return JexError::ok();
}

JexError JexDeviceIPCContactsAdapter::handleDeleteContact(const JexObjectList& params, JexObject&) {
  return deleteOne(params, false);
}

JexError JexDeviceIPCContactsAdapter::handleDeleteCategory(const JexObjectList& params, JexObject&) {
  return deleteOne(params, true);
}

JexError JexDeviceIPCContactsAdapter::deleteOne(const JexObjectList& params, bool category) {
  JexClientService* service = getContactsServiceFromSourceId(shortArg(params, 0));
  if (!service) return noService();
  IdHolder id(parseId(service, arg(params, 1)));
  if (!id.id) return unknownContact();
  const JexResult result =
      category ? JexContactsDeleteCategory(service, id.id) : JexContactsDeleteContact(service, id.id);
  if (result == JEX_E_NOT_FOUND) return unknownContact();
  if (JexFailed(result)) return error(JEX_IPC_ERR_IPC, result, u"failed to delete contact");
  return JexError::ok();
}

JexError JexDeviceIPCContactsAdapter::handleCreateCategory(const JexObjectList& params, JexObject& out) {
  JexClientService* service = getContactsServiceFromSourceId(shortArg(params, 0));
  if (!service) return noService();
  const JexContact record(mapContactKeys(JexIntArrayMap(arg(params, 1)), true));
  JexSyncItemIdentifier* made = nullptr;
  const JexResult result = JexContactsCreateCategory(service, record, &made);
  IdHolder held(made);
  if (JexFailed(result)) return error(JEX_IPC_ERR_IPC, result, u"failed to create category");
  if (made) out = syncIdToString(made);
  return JexError::ok();
}

// Summaries.

JexError JexDeviceIPCContactsAdapter::handleGetContactSummaries(const JexObjectList& params, JexObject& out) {
  return summaries(params, false, out);
}

JexError JexDeviceIPCContactsAdapter::handleGetCategorySummaries(const JexObjectList& params, JexObject& out) {
  return summaries(params, true, out);
}

JexError JexDeviceIPCContactsAdapter::summaries(const JexObjectList& params, bool category, JexObject& out) {
  const int16_t source = shortArg(params, 0);
  JexClientService* service = getContactsServiceFromSourceId(source);
  if (!service) return noService();
  const JexObject given = arg(params, 2);
  // owned holds the identifiers; order names them in answer order, a gap
  // (null) for a category id that does not resolve.
  JexSyncItemIdentifierList owned;
  std::vector<JexSyncItemIdentifier*> order;
  if (given.isNull()) {
    // Without ids: every contact, or every category (listing contacts
    // would read them as categories).
    if (category) owned = JexContactsGetCategoryList(service);
    else if (source == JEX_CONTACTS_SOURCE_RECENT)
      owned = JexContactsGetContactList(service, JEX_CONTACT_KEY_RECENT_USE, false, nullptr, 0, -1);
    else
      owned = JexContactsGetContactList(service, JEX_CONTACT_KEY_FIRST_NAME, true, nullptr, 0, -1);
    for (int32_t i = 0; i < owned.getCount(); ++i) order.push_back(owned.getAt(i));
  } else {
    const JexObjectList texts(given);
    for (uint32_t i = 0; i < texts.getSize(); ++i) {
      const JexObject element = texts.getAt(i);
      if (!category && element.getType() != JEX_TYPE_STRING)
        return error(JEX_IPC_ERR_IPC, JEX_E_INVALID_PARAMETER, u"id list must contain strings");
      IdHolder id(parseId(service, element));
      if (!id.id && !category) return unknownContact();
      if (id.id) owned.add(id.id);
      order.push_back(id.id ? owned.getAt(owned.getCount() - 1) : nullptr);
    }
  }
  const JexObject fields = arg(params, 1);
  // The fields are named in IPC keys, as for a single read.
  const JexObject wanted = fields.isNull() ? JexObject() : JexObject(mapContactKeys(JexIntArrayMap(fields), true));
  JexObjectList list;
  for (size_t i = 0; i < order.size(); ++i) {
    JexSyncItemIdentifier* id = order[i];
    const JexContact record = !id ? JexContact(JexObject())
                              : category ? JexContactsGetCategory(service, id, wanted)
                                         : JexContactsGetContact(service, id, wanted);
    if (!record.isNull()) {
      JexIntArrayMap answer = mapContactKeys(record, false);
      answer.put(JEX_IPC_KEY_SYNC_ID, syncIdToString(id));
      list.add(answer);
      continue;
    }
    if (given.isNull())
      return error(JEX_IPC_ERR_FAILED, JEX_E_OUT_OF_MEMORY,
                   category ? u"failed to load category - possibly due to lack of memory"
                            : u"failed to load contact - possibly due to lack of memory");
    if (JexLogger* log = adapterLog()) {
      const JexString text = JexObjectList(given).getAt(static_cast<uint32_t>(i)).toString();
      log->warning(category ? "failed to load category %ws" : "failed to load contact %ws", text.c_str());
    }
  }
  out = list;
  return JexError::ok();
}

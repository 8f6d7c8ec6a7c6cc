// Queuing directory searches and details fetches, and typed contact values.

#include "JexDeviceContactSearchAPI.h"

#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientService.h"
#include "JexClientTask.h"
#include "JexContactFieldMap.h"
#include "JexMutex.h"
#include "JexNumbers.h"

namespace {
// Turns directory searches and detail fetches into asynchronous tasks on a service, and appends
// typed values to contact value lists. Both requests need the service's context, hold its global
// lock while they queue, and return the task id without waiting for an answer. The list helpers
// all end in appendWithParameter, which decides whether a type entry is stored with the value.
constexpr uint32_t kSearchTask = 800;
constexpr uint32_t kDetailsTask = 801;
constexpr int32_t kDefaultResultFields[] = {0x102001, 0x102004, 0x102005};

uint32_t queue(JexClientService* service, uint32_t type, const JexObject& request) {
  return service->addLocalAsyncTask(type, request, 0, true);
}

void appendWithParameter(JexContactValueList& list, const JexObject& value, const JexContactParameter& parameter) {
  JexContactParameterMap parameters;
  // A null or empty parameter leaves the map without a type entry; the value is still added.
  if (!parameter.isNull() && parameter.getSize() > 0) parameters.setParameter(JEX_CONTACT_PARAMETER_TYPE, parameter);
  list.add(parameters, value);
}
}  // namespace

uint32_t JexContactSearchFindContact(JexClientService* service, const JexString& query, const JexContact& criteria,
                                     const JexIntArrayMap& fields) {
  JexClientContext* context = service ? service->getContext() : nullptr;
  if (!context) return JEX_TASK_ID_NOT_ADDED;
  // Held until return, so the connection check, the switch to manual mode and the queuing run
  // under one lock.
  JexLock lock(context->getGlobalLockPtr());
  JexClientConnectionManager* connection = context->getConnectionManager();
  if (connection && connection->getState() == JEX_CONN_STATE_DISCONNECTED && context->isConnectionRestricted())
    context->setManualSendReceive(true);
  // The caller's own map takes the defaults (it shares its record).
  JexIntArrayMap wanted = fields.isNull() ? JexIntArrayMap() : fields;
  if (wanted.getSize() == 0)
    for (int32_t key : kDefaultResultFields) wanted.put(key, JexInteger(0));
  // The task's payload is keyed by position: 0 the query, 1 the criteria, 2 the wanted fields. A
  // null query travels as empty text.
  JexIntArrayMap request;
  request.put(0, JexString(query.isNull() ? u"" : query.c_str()));
  request.put(1, criteria);
  request.put(2, wanted);
  return queue(service, kSearchTask, request);
}

uint32_t JexContactSearchGetDetails(JexClientService* service, const JexObjectList& ids) {
  JexClientContext* context = service ? service->getContext() : nullptr;
  if (!context) return JEX_TASK_ID_NOT_ADDED;
  JexLock lock(context->getGlobalLockPtr());
  // The id list is itself the payload, with no map around it.
  return queue(service, kDetailsTask, ids);
}

void addValueToContactListParam(JexContactValueList& list, const JexObject& value, const char16_t* type1,
                                const char16_t* type2) {
  JexContactParameter parameter;
  if (type1) {
    parameter.add(JexString(type1));
    if (type2) parameter.add(JexString(type2));
  }
  appendWithParameter(list, value, parameter);
}

void addValueToContactList(JexContactValueList& list, const JexObject& value) {
  addValueToContactListParam(list, value, nullptr, nullptr);
}

void addValueToContactList2(JexContactValueList& list, const JexObject& value, const JexContactFieldMapItem* item,
                            uint32_t field) {
  if (!item) return addValueToContactList(list, value);
  // Starts null; if it is still null or empty after getFieldParameters, appendWithParameter adds
  // the value untyped.
  JexContactParameter parameter(JexObject{});
  item->getFieldParameters(field, parameter);
  appendWithParameter(list, value, parameter);
}

#include "JexDeviceIPCResourceAdapter.h"

#include "JexDeviceResourceAPI.h"
#include "JexLogger.h"
#include "JexNumbers.h"

namespace {
constexpr JexIPCParamDesc S{JEX_TYPE_SHORT, 0};
constexpr JexIPCParamDesc T{JEX_TYPE_STRING, 0};
constexpr JexIPCParamDesc Lio{JEX_TYPE_LIST, 1};

const JexIPCFunctionDesc g_resourceFunctionDefs[] = {
    {u"GetInfo", 2, {T, Lio}},
    {u"GetData", 1, {S}},
};
constexpr int16_t kLocalAccount = 254;
constexpr uint16_t kResourceService = 6;

JexLogger* resourceLog() { return JexLogger::getLogger("qxapi.resource"); }
}  // namespace

JexDeviceIPCResourceAdapter::JexDeviceIPCResourceAdapter(JexClientContext* context)
    : JexDeviceIPCServerAdapter(context, JexString(u"Resource")) {
  setFunctionTable(g_resourceFunctionDefs, sizeof g_resourceFunctionDefs / sizeof g_resourceFunctionDefs[0]);
}

JexDeviceIPCResourceAdapter::~JexDeviceIPCResourceAdapter() = default;

JexError JexDeviceIPCResourceAdapter::prvHandleRequest(const JexString& function, const JexObjectList& params,
                                                       JexObject& result) {
  if (function.equals(JexString(u"GetInfo")))
    return handleGetInfo(JexString(params.getAt(0)), JexObjectList(params.getAt(1)), result);
  if (function.equals(JexString(u"GetData"))) return handleGetData(JexShort(params.getAt(0)), result);
  return JexDeviceIPCServerAdapter::prvHandleRequest(function, params, result);
}

JexError JexDeviceIPCResourceAdapter::handleGetInfo(const JexString& name, const JexObjectList& keys, JexObject& result) {
  JexClientService* service = nullptr;
  const JexError ready = isServiceReady(service, kLocalAccount, kResourceService);
  if (!isRealSuccess(ready)) return ready;
  JexObjectList types;
  if (keys.isNull()) {
    types.add(JexString(u"%image%"));
  } else {
    types = JexObjectList(keys.clone());
  }
  if (JexLogger* log = resourceLog()) log->debug("Resource.GetInfo %ws", name.c_str());
  const uint32_t id = JexResourceGetInfo(service, name, JexString(u"default"), JexString(u"en_US"), types);
  return createPendingTaskResponse(id, JexObject(), result);
}

JexError JexDeviceIPCResourceAdapter::handleGetData(const JexShort& accountId, JexObject& result) {
  JexClientService* service = nullptr;
  const JexError ready = isServiceReady(service, accountId.getValue(), kResourceService);
  if (!isRealSuccess(ready)) return ready;
  return createPendingTaskResponse(JexResourceGetData(service), JexObject(), result);
}

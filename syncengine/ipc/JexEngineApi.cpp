// The device API over the client context.

#include "JexEngineApi.h"

#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientTaskProcessor.h"
#include "JexClientTransportManager.h"
#include "JexClientTransportSettings.h"
#include "JexCommonClientPlatformContext.h"
#include "JexDeviceAccountAPI.h"
#include "JexDeviceClientSettingsAPI.h"
#include "JexDeviceConnectionAPI.h"
#include "JexLogger.h"
#include "JexMutex.h"
#include "JexNumbers.h"

namespace {
JexMutex* lockOf(JexClientContext* context) {
  auto* common = dynamic_cast<JexCommonClientPlatformContext*>(context);
  return common ? &common->getGlobalLock() : nullptr;
}

// Another relay knows nothing of this engine: every account and its data
// go, the link drops, the relay address, endpoint and transport keys are
// forgotten and the brand settings are fetched again.
void moveToAnotherRelay(JexClientContext* context) {
  JexObliterate(context);
  context->getConnectionManager()->terminateConnection(JEX_CONNECTION_REASON_API);
  JexClientTransportManager* transport = context->getTransportManager();
  JexClientTransportSettings* settings = transport ? transport->getTransportSettings() : nullptr;
  if (settings) {
    if (transport->getProvisioningHandler()) settings->setRelayInfo(nullptr, nullptr);
    settings->resetKeys();
  }
  if (JexClientConfig* config = context->getConfig()) {
    config->setValue(JEX_CFG_BRAND_UPDATE_REQUIRED, JexBoolean(true));
    config->commit();
  }
}
}  // namespace

JexClientContext* JexContextCreate(void* appData) {
  JexClientContext* context = JexClientContext::create(appData);
  if (!context) return nullptr;
  if (context->initialize() >= 0x40000000u) {
    JexContextDestroy(context);
    return nullptr;
  }
  return context;
}

void JexContextDestroy(JexClientContext* context) {
  if (!context) return;
  context->uninitialize();
  delete context;
}

JexResult JexOnAppStart(JexClientContext* context) {
  if (!context) return JEX_E_INVALID_PARAMETER;
  JexLock lock(lockOf(context));
  return JexOnAppResume(context);
}

JexResult JexOnAppStop(JexClientContext* context) {
  JexLock lock(lockOf(context));
  return JEX_S_OK;
}

JexTransportProfile JexGetDeviceProfileInfo(JexClientContext* context) {
  if (!context || !context->getConfig()) return JexTransportProfile(JexObject());
  return JexTransportProfile(context->getConfig()->getValue(JEX_CFG_DEVICE_PROFILE));
}

JexResult JexSetDeviceProfileInfo(JexClientContext* context, const JexTransportProfile& profile) {
  if (!context || !context->getConfig()) return JEX_E_INVALID_STATE;
  JexLock lock(lockOf(context));
  context->getConfig()->setValue(JEX_CFG_DEVICE_PROFILE, profile);
  context->setProfileUpdatePending(true, 0);
  return context->getConfig()->commit();
}

uint32_t JexSendPendingDeviceProfileInfoUpdates(JexClientContext* context) {
  if (!context) return JEX_TASK_ID_NOT_ADDED;
  JexLock lock(lockOf(context));
  return context->sendPendingProfileUpdates();
}

bool JexHasPendingDeviceProfileInfoUpdate(JexClientContext* context) {
  if (!context || !context->getConfig()) return false;
  JexObject pending = context->getConfig()->getValue(JEX_CFG_PENDING_PROFILE_UPDATE);
  return !pending.isNull() && JexBoolean(pending).getValue();
}

JexString JexConnectionGetRelayHost(JexClientContext* context) {
  if (!context || !context->getConnectionManager()) return JexString();
  return context->getConnectionManager()->getConnectionHost();
}

uint16_t JexConnectionGetRelayPort(JexClientContext* context) {
  if (!context || !context->getConnectionManager()) return 0;
  return context->getConnectionManager()->getConnectionPort();
}

JexResult JexConnectionSetRelayInfo(JexClientContext* context, const char* host, uint16_t port) {
  if (!context || !context->getConnectionManager()) return JEX_E_INVALID_STATE;
  JexLock lock(lockOf(context));
  return context->getConnectionManager()->setConnectionInfo(host, port);
}

JexResult JexConnectionSetRelayInfo(JexClientContext* context, const JexString& host, uint16_t port,
                                    const JexString& provisionId) {
  if (!context || !context->getConnectionManager()) return JEX_E_INVALID_STATE;
  JexLock lock(lockOf(context));
  JexClientConnectionManager* manager = context->getConnectionManager();
  const JexString current = manager->getConnectionHost();
  const JexString newHost = host.isNull() ? current : host;
  const uint16_t newPort = port == 0 ? manager->getConnectionPort() : port;
  const bool isSet = !newHost.isNull() && !newHost.isEmpty();
  if (isSet && !current.isNull() && !current.isEmpty() && !current.equals(newHost)) moveToAnotherRelay(context);
  JexResult result = JEX_S_OK;
  if (isSet) {
    JexNarrowString narrow = newHost.getNonUnicodeChars(JexStringEncoding::ISO88591, nullptr);
    result = JexConnectionSetRelayInfo(context, narrow.c_str(), newPort);
  }
  if (JexFailed(result) || provisionId.isNull() || provisionId.isEmpty()) return result;
  JexTransportProfile profile = JexGetDeviceProfileInfo(context);
  if (profile.isNull() || profile.getString(5, JexString()).equals(provisionId)) return result;
  profile.put(5, provisionId);
  return JexSetDeviceProfileInfo(context, profile);
}

uint32_t JexSetLogLevel(JexClientContext* context, uint32_t level) {
  JexLogger* root = JexLogger::getRootLogger();
  uint32_t previous = root ? root->getLevel() : 0;
  if (context) {
    JexLock lock(lockOf(context));
    context->setLogLevel(static_cast<int16_t>(level), false, false, 0);
  }
  return previous;
}

int JexConnectionProcessTriggerData(JexClientContext* context, const char16_t* text) {
  if (!context || !context->getConnectionManager() || !text) return 2;
  JexLock lock(lockOf(context));
  return JexSucceeded(context->getConnectionManager()->processTrigger(JexString(text))) ? 0 : 2;
}

JexIntArrayMap JexClientGetSupportedProperties(JexClientContext* context) {
  return context ? context->getSupportedProperties() : JexIntArrayMap(JexObject());
}

void JexClientSetSupportedProperties(JexClientContext* context, bool p8, bool p9, bool p10, bool p11, bool p13,
                                     bool p14) {
  if (context) context->setSupportedProperties(p8, p9, p10, p11, p13, p14);
}

void JexClientSetMinimalSupportedProperties(JexClientContext* context) {
  JexClientSetSupportedProperties(context, false, false, false, false, false, false);
}

#include "JexDeviceResourceAPI.h"

#include "JexClientContext.h"
#include "JexClientResourceService.h"
#include "JexClientTask.h"
#include "JexMutex.h"

namespace {
JexClientResourceService* resourcesOf(JexClientService* service) {
  return dynamic_cast<JexClientResourceService*>(service);
}

JexMutex* lockOf(JexClientService* service) {
  JexClientContext* context = service ? service->getContext() : nullptr;
  return context ? context->getGlobalLockPtr() : nullptr;
}
}  // namespace

uint32_t JexResourceGetInfo(JexClientService* service, const JexString& name, const JexString& variant,
                            const JexString& locale, const JexObjectList& keys) {
  JexClientResourceService* resources = resourcesOf(service);
  if (!resources) return JEX_TASK_ID_NOT_ADDED;
  JexLock lock(lockOf(service));
  return resources->getInfo(name, variant, locale, keys);
}

uint32_t JexResourceGetData(JexClientService* service) {
  JexClientResourceService* resources = resourcesOf(service);
  if (!resources) return JEX_TASK_ID_NOT_ADDED;
  JexLock lock(lockOf(service));
  return resources->getData();
}

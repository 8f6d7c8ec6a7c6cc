// The account's data initialisation: complete once every active service
// has finished its first sync.

#include "JexClientAccount.h"

#include "JexClientContext.h"
#include "JexClientService.h"
#include "JexNumbers.h"

namespace {
constexpr uint32_t kNotificationAllDataInitialized = 17;
}  // namespace

bool JexClientAccount::isAllDataIntializationComplete() const {
  for (const auto& [id, service] : m_services)
    if (!service->hasCompletedDataInitialization()) return false;
  return true;
}

void JexClientAccount::notifyCompletedDataInitialization() {
  if (!isAllDataIntializationComplete()) return;
  notifyClients(kNotificationAllDataInitialized, JexShort(m_id));
}

void JexClientAccount::restartDataInitialization() {
  for (const auto& [id, service] : m_services) service->restartDataInitialization();
}

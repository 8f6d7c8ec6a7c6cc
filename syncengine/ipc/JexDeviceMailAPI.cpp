// Mail folders and new messages through the mail service's data store.

#include "JexDeviceMailAPI.h"

#include "JexClientSyncDataStore.h"
#include "JexClientSyncService.h"
#include "JexError.h"
#include "JexLogger.h"

namespace {
JexClientSyncDataStore* dataStoreOf(JexClientService* service) {
  if (!service || service->getClientServiceType() != 1) return nullptr;
  return static_cast<JexClientSyncService*>(service)->getDataStore();
}
}  // namespace

JexSyncFolderIdentifier* JexMailGetSpecialFolderIdentifier(JexClientService* mailService, long number) {
  JexClientSyncDataStore* store = dataStoreOf(mailService);
  JexSyncFolderIdentifier* folder = nullptr;
  const JexResult r = store ? store->getSpecialFolderIdentifier(number, &folder) : JEX_E_UNSUPPORTED;
  if (JexFailed(r) || !folder) {
    if (JexLogger* log = JexLogger::getLogger("qxapi.mail"))
      log->warning("failed to get special folder for id %d. Err= %s", static_cast<int>(number),
                   getJexErrorString(r).c_str());
    return nullptr;
  }
  return folder;
}

JexResult JexMailCreateMessage(JexClientService* mailService, JexSyncFolderIdentifier* folder, const JexMail& mail,
                               JexSyncItemIdentifier** newId) {
  if (newId) *newId = nullptr;
  JexClientSyncDataStore* store = dataStoreOf(mailService);
  if (!store) return JEX_E_UNSUPPORTED;
  if (!folder || mail.isNull()) return JEX_E_INVALID_PARAMETER;
  // Straight to the database: the store hears the change and queues it for
  // the server, which its own writes (the engine's) would not.
  JexClientSyncDatabase* database = store->getDatabase();
  return database ? database->addItem(folder, mail, newId, nullptr) : JEX_E_UNSUPPORTED;
}

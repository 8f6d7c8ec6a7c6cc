#pragma once
// What the mail device API's files share: the ways from a mail service to
// its database, data store and sync map, handing identifiers out, and the
// trace and warning lines on "qxapi.mail" (a trace names an identifier by
// its hash code). Internal to the device API.

#include <cstddef>

#include "JexClientService.h"
#include "JexClientSyncDataStore.h"
#include "JexClientSyncService.h"
#include "JexLogger.h"
#include "JexResult.h"
#include "JexSyncItemIdentifier.h"
#include "JexSyncMap.h"

class JexCondition;
class JexFolder;
class JexSyncItemData;
class JexSyncItemIdentifierList;

namespace jexmailapi {

inline JexClientSyncService* syncServiceOf(JexClientService* service) {
  return service && service->getClientServiceType() == 1 ? static_cast<JexClientSyncService*>(service) : nullptr;
}

inline JexClientSyncDataStore* dataStoreOf(JexClientService* service) {
  JexClientSyncService* sync = syncServiceOf(service);
  return sync ? sync->getDataStore() : nullptr;
}

// The database behind the service's data store, or null.
inline JexClientSyncDatabase* getServiceDatabase(JexClientService* service) {
  JexClientSyncDataStore* store = dataStoreOf(service);
  return store ? store->getDatabase() : nullptr;
}

inline JexSyncMap* syncMapOf(JexClientService* service) {
  JexClientSyncService* sync = syncServiceOf(service);
  JexSyncContentHandler* handler = sync ? sync->getSyncContentHandler() : nullptr;
  return handler ? handler->getSyncMap() : nullptr;
}

inline JexLogger* mailLog() { return JexLogger::getLogger("qxapi.mail"); }

inline unsigned hashOf(const JexSyncItemIdentifier* id) { return id ? id->getHashCode() : 0; }

// A trace line with up to three identifier hashes (or numbers).
template <class... Values>
void trace(const char* format, Values... values) {
  if (JexLogger* log = mailLog()) log->trace(format, values...);
}

// A warning line naming the result's text.
inline void warn(const char* format, JexResult r) {
  if (JexLogger* log = mailLog()) log->warning(format, getJexErrorString(r).c_str());
}

// Gives the reference to the caller when asked, else back.
template <class T>
void handOut(T* object, T** out) {
  if (out) *out = object;
  else if (object) object->release();
}

// A special folder's name in a path and its number.
struct SpecialFolderName {
  const char16_t* name;
  long number;
};
using FolderGetter = JexFolder (*)(JexClientService*, JexSyncFolderIdentifier*);
using SpecialGetter = JexSyncFolderIdentifier* (*)(JexClientService*, long);

// The folder of a path such as "/Inbox/Work": the first component after the
// first "/" may be one of the special names, each further one a child's
// name (children read with getFolder). "Invalid parameter" for an empty
// component, "Not found" for a name without folder.
JexResult folderIdByPath(JexClientService* service, const JexString& path, JexSyncFolderIdentifier** out,
                         const SpecialFolderName* names, size_t count, FolderGetter getFolder,
                         SpecialGetter getSpecial);

// The bodies the mail and voicemail functions share; each logs its
// caller's trace line (with the identifiers' hashes) first.
JexSyncItemIdentifierList folderList(JexClientService* service, JexSyncFolderIdentifier* parent, const char* traceLine);
JexFolder folderRecord(JexClientService* service, JexSyncFolderIdentifier* folder, const char* traceLine);
JexResult addFolder(JexClientService* service, const JexString& name, JexSyncFolderIdentifier* parent,
                    JexSyncFolderIdentifier** newFolder, const char* traceLine);
JexResult moveFolder(JexClientService* service, const JexFolder& record, JexSyncFolderIdentifier* folder,
                     JexSyncFolderIdentifier* newParent, JexSyncFolderIdentifier** newFolder, const char* traceLine);
JexResult updateFolder(JexClientService* service, JexSyncFolderIdentifier* folder, const JexFolder& record,
                       const char* traceLine);
JexResult deleteFolder(JexClientService* service, JexSyncFolderIdentifier* folder, const char* traceLine);
// A new identifier of the special folder, or null (with a warning).
JexSyncFolderIdentifier* specialFolder(JexClientService* service, long number);
// A blocking task of the service under the context's global lock.
uint32_t startBlockingTask(JexClientService* service, uint32_t type);
uint32_t getUpdates(JexClientService* service);
JexSyncItemIdentifierList messageList(JexClientService* service, JexSyncFolderIdentifier* folder, uint32_t sortKey,
                                      bool ascending, const JexCondition* condition, uint32_t start, long maxCount,
                                      const char* traceLine);
long messageCount(JexClientService* service, JexSyncFolderIdentifier* folder, const char* traceLine);
// The record read with the template; null on failure.
JexSyncItemData readMessage(JexClientService* service, JexSyncItemIdentifier* message, JexSyncFolderIdentifier* folder,
                            const JexObject& fields, const char* traceLine);
JexResult createMessage(JexClientService* service, JexSyncFolderIdentifier* folder, const JexSyncItemData& record,
                        JexSyncItemIdentifier** newId, const char* traceLine);
JexResult updateMessage(JexClientService* service, JexSyncItemIdentifier* message, JexSyncFolderIdentifier* folder,
                        const JexSyncItemData& changes, const char* traceLine);

}  // namespace jexmailapi

#pragma once
// The details of the five remote contacts fetched last (newest first), so
// that asking again needs no server round trip, and what each running
// details task is to do with its answer. Main thread only.

#include <cstdint>

#include "JexBlob.h"
#include "JexContact.h"
#include "JexIntArrayMap.h"
#include "JexObjectList.h"

// Keys of a details task's pending record: what to answer (1 GetRemoteContact,
// 2 AddRemoteContact) and that request's optional parameter.
constexpr int32_t JEX_DETAILS_PENDING_MODE = 1;
constexpr int32_t JEX_DETAILS_PENDING_PARAMETER = 2;
constexpr int32_t JEX_DETAILS_MODE_GET = 1;
constexpr int32_t JEX_DETAILS_MODE_ADD = 2;

class JexDeviceIPCContactsRemoteContactDetailsMgr {
 public:
  static constexpr uint32_t kMaxCachedContacts = 5;

  // The cached contact with that server id, or a null contact.
  JexContact getContactDetail(const JexBlob& id) const;
  // Purges the contact's empty fields and caches it first.
  void addContactDetail(JexContact& contact);
  void addPendingData(uint32_t taskId, const JexIntArrayMap& record);
  // A null record when none.
  JexIntArrayMap getTaskPendingData(uint32_t taskId, bool remove);
  uint32_t getCachedCount() const { return m_cache.getSize(); }

 private:
  JexObjectList m_cache;
  JexIntArrayMap m_pending;
};

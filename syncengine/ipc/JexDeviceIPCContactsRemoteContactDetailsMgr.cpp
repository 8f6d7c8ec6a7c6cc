// The remote contact details cache and the pending details tasks.

#include "JexDeviceIPCContactsRemoteContactDetailsMgr.h"

#include "JexDeviceIPCContactsAdapter.h"
#include "JexDirectorySearch.h"

// Fetched contacts go in at the front and the lookup scans from there, so the newest copy of an id
// is found even if an older one is still cached. Entries without an id never match. Pending
// records are kept apart from the contacts, under their task id.
JexContact JexDeviceIPCContactsRemoteContactDetailsMgr::getContactDetail(const JexBlob& id) const {
  if (id.isNull()) return JexContact(JexObject());
  for (uint32_t i = 0; i < m_cache.getSize(); ++i) {
    const JexContactEx contact(m_cache.getAt(i));
    const JexBlob cached = contact.getContactId();
    if (!cached.isNull() && cached.equals(id)) return contact;
  }
  return JexContact(JexObject());
}

void JexDeviceIPCContactsRemoteContactDetailsMgr::addContactDetail(JexContact& contact) {
  JexDeviceIPCContactsAdapter::purgeEmptyFields(contact);
  m_cache.insertAt(0, contact);
  while (m_cache.getSize() > kMaxCachedContacts) m_cache.removeAt(m_cache.getSize() - 1);
}

void JexDeviceIPCContactsRemoteContactDetailsMgr::addPendingData(uint32_t taskId, const JexIntArrayMap& record) {
  m_pending.put(static_cast<int32_t>(taskId), record);
}

JexIntArrayMap JexDeviceIPCContactsRemoteContactDetailsMgr::getTaskPendingData(uint32_t taskId, bool remove) {
  const int32_t key = static_cast<int32_t>(taskId);
  // The record is taken before the removal, so a caller that asks for both still receives it.
  const JexIntArrayMap record(m_pending.get(key));
  if (remove) m_pending.remove(key);
  return record;
}

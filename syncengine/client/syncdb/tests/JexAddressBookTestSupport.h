#pragma once
// A native address book kept in memory (filtered lists unsupported, so the
// databases search in memory; its tags' writes refused on demand, as a
// full storage refuses them) and a listener that records what it hears.

#include <map>
#include <string>
#include <vector>

#include "JexDeviceAddressBook.h"
#include "JexSyncDbTestSupport.h"

namespace syncdbtest {
// The tags on the real file, each write refused while the flag is set.
class RefusingTagStore : public JexDeviceAddressBookMetaDataStore {
 public:
  RefusingTagStore(JexClientContext* context, const bool& refuse)
      : JexDeviceAddressBookMetaDataStore(context), m_refuse(refuse) {}
  JexResult setAccountTagMap(int64_t id, const JexContactAccountTagMap& map) override {
    return m_refuse ? JEX_E_DISK_FULL : JexDeviceAddressBookMetaDataStore::setAccountTagMap(id, map);
  }

 private:
  const bool& m_refuse;
};

class MemoryAddressBook : public JexDeviceAddressBook {
 public:
  using JexDeviceAddressBook::JexDeviceAddressBook;
  JexDeviceAddressBookMetaDataStore* createMetaDataStore() override {
    return new RefusingTagStore(m_context, tagsRefused);
  }
  JexContactCapabilities getContactsCapabilities() override { return JexContactCapabilities(); }
  JexResult addContact(const JexContact& contact, uint8_t, int64_t* newId) override {
    contacts[++last] = contact;
    if (newId) *newId = last;
    return JEX_S_OK;
  }
  JexResult updateContact(int64_t id, const JexContact& contact) override {
    contacts[id] = contact;
    return JEX_S_OK;
  }
  JexResult removeContact(int64_t id) override {
    if (!contacts.erase(id)) return JEX_E_INVALID_PARAMETER;
    return JexDeviceAddressBook::removeContact(id);
  }
  bool hasContact(int64_t id) override { return contacts.count(id) > 0; }
  JexResult getContact(int64_t id, const JexContact&, JexContact& out) override {
    if (!hasContact(id)) return JEX_E_NOT_FOUND;
    out = contacts[id];
    return JEX_S_OK;
  }
  JexResult getContactsList(JexObjectList& ids) override { return getContactsList(0, true, nullptr, 0, -1, ids); }
  // Filtered lists are left to the caller's own search.
  JexResult getContactsList(uint32_t, bool, const JexCondition* conditions, uint32_t, long, JexObjectList& ids) override {
    if (listFails) return JEX_E_FAILED;
    if (conditions) return JEX_E_UNSUPPORTED;
    for (auto& [id, contact] : contacts) ids.addLong(static_cast<uint64_t>(id));
    return JEX_S_OK;
  }
  std::map<int64_t, JexContact> contacts;
  int64_t last = 0;
  bool listFails = false;
  bool tagsRefused = false;
};

class RecordingListener : public JexDeviceAddressBookListener {
 public:
  void onContactAdded(int64_t id, const JexContact&) override { events.push_back("added " + std::to_string(id)); }
  void onContactUpdated(int64_t id, const JexContact&) override { events.push_back("updated " + std::to_string(id)); }
  void onContactRemoved(int64_t id) override { events.push_back("removed " + std::to_string(id)); }
  void onAllContactsUpdated() override { events.push_back("all updated"); }
  void onAllContactsRemoved(uint8_t account, bool) override { events.push_back("all removed " + std::to_string(account)); }
  std::vector<std::string> events;
};

}  // namespace syncdbtest

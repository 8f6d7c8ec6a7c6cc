#pragma once
// An owning list of item or folder identifiers: the list holds one reference
// on each member, taken when it is added and given back when it is removed,
// cleared or the list is destroyed. Copies share the members (each list holds
// its own reference). One thread.

#include "JexDynamicArray.h"
#include "JexSyncItemIdentifier.h"

class JexSyncItemIdentifierList {
 public:
  JexSyncItemIdentifierList() = default;
  JexSyncItemIdentifierList(const JexSyncItemIdentifierList& other);
  JexSyncItemIdentifierList& operator=(const JexSyncItemIdentifierList& other);
  ~JexSyncItemIdentifierList();

  // Appends the identifier with a reference of its own; false when it is
  // null or memory runs out (nothing is added then).
  bool add(JexSyncItemIdentifier* id);
  // Appends every member of the other list; false when memory ran out, with
  // the members added so far kept.
  bool addAll(const JexSyncItemIdentifierList& other);
  // Makes this list hold the other's members only.
  bool copy(const JexSyncItemIdentifierList& other);
  void clearItemIdList();

  int32_t getCount() const { return m_ids.getSize(); }
  // Borrowed; null out of range.
  JexSyncItemIdentifier* getAt(int32_t index) const { return m_ids.get(index); }

 private:
  JexDynamicArray<JexSyncItemIdentifier*> m_ids;
};

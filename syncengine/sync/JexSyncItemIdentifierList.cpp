/*
 * Keeps the reference counts in step with the array: a reference is taken after the array accepts
 * a member and released before the array forgets it.
 */
#include "JexSyncItemIdentifierList.h"

JexSyncItemIdentifierList::JexSyncItemIdentifierList(const JexSyncItemIdentifierList& other) { addAll(other); }

JexSyncItemIdentifierList& JexSyncItemIdentifierList::operator=(const JexSyncItemIdentifierList& other) {
  copy(other);
  return *this;
}

JexSyncItemIdentifierList::~JexSyncItemIdentifierList() { clearItemIdList(); }

bool JexSyncItemIdentifierList::add(JexSyncItemIdentifier* id) {
  if (!id || !m_ids.add(id)) return false;
  id->addRef();
  return true;
}

bool JexSyncItemIdentifierList::addAll(const JexSyncItemIdentifierList& other) {
  // Without a snapshot the loop would chase its own growing count and not end.
  if (&other == this) {
    const JexSyncItemIdentifierList snapshot(other);
    return addAll(snapshot);
  }
  if (!m_ids.ensureCapacity(getCount() + other.getCount())) return false;
  for (int32_t i = 0; i < other.getCount(); ++i)
    if (!add(other.getAt(i))) return false;
  return true;
}

bool JexSyncItemIdentifierList::copy(const JexSyncItemIdentifierList& other) {
  // Clearing first would empty the source as well, so copying onto itself must stop here.
  if (&other == this) return true;
  clearItemIdList();
  return addAll(other);
}

void JexSyncItemIdentifierList::clearItemIdList() {
  for (int32_t i = 0; i < getCount(); ++i) m_ids.get(i)->release();
  m_ids.clear();
}

#pragma once
// One entry of a sync map: the sync id known to phone and server, its
// parent folder, the native id in the phone's store, the change key as
// last synchronised, the change counters and the state flags. A map that
// keeps pending changes chains the states of local changes behind the
// entry (newest last) until the server acknowledges them. Reference
// counted; an entry owns its successor in the chain.

#include <cstdint>

#include "JexRefObject.h"
#include "JexResult.h"

class JexSyncItemChangeKey;
class JexSyncItemIdentifier;

enum JexSyncMapItemFlags : uint16_t {
  JEX_SYNC_MAP_ADDED = 0x01,
  JEX_SYNC_MAP_MODIFIED = 0x02,
  JEX_SYNC_MAP_DELETED = 0x04,
  JEX_SYNC_MAP_PRUNED = 0x10,
  JEX_SYNC_MAP_QUEUED = 0x20,
};

class JexSyncMapItem : public JexRefObject {
 public:
  // Takes a reference on the change key and on the native id when given.
  JexSyncMapItem(int32_t parentSyncId, int32_t syncId, JexSyncItemIdentifier* nativeId,
                 JexSyncItemChangeKey* changeKey, uint16_t dataType);
  ~JexSyncMapItem() override;

  int32_t getParentSyncId() const { return m_parent; }
  void setParentSyncId(int32_t parent) { m_parent = parent; }
  int32_t getSyncId() const { return m_syncId; }
  JexSyncItemIdentifier* getNativeId() const { return m_nativeId; }
  // On this entry and every entry of its chain (null allowed).
  void setNativeId(JexSyncItemIdentifier* id);
  uint16_t getDataType() const { return m_dataType; }
  uint16_t getLocalChangeCount() const { return m_localCount; }
  void setLocalChangeCount(uint16_t count) { m_localCount = count; }
  uint16_t getRemoteChangeCount() const { return m_remoteCount; }
  void setRemoteChangeCount(uint16_t count) { m_remoteCount = count; }
  JexSyncItemChangeKey* getChangeKey() const { return m_changeKey; }
  // This entry only; the key must not be null.
  void setChangeKey(JexSyncItemChangeKey* key);
  uint16_t getStateFlags() const { return m_flags; }
  void setStateFlags(uint16_t flags) { m_flags = flags; }
  void addStateFlags(uint16_t flags) { m_flags |= flags; }
  void removeStateFlags(uint16_t flags) { m_flags &= static_cast<uint16_t>(~flags); }

  // The newest version: the last of the chain, or the entry itself.
  const JexSyncMapItem* getLatestItem() const;
  JexSyncItemChangeKey* getLatestChangeKey() const { return getLatestItem()->m_changeKey; }
  bool isAdded() const { return getLatestItem()->m_flags & JEX_SYNC_MAP_ADDED; }
  bool isDeleted() const { return getLatestItem()->m_flags & JEX_SYNC_MAP_DELETED; }
  bool isPruned() const { return getLatestItem()->m_flags & JEX_SYNC_MAP_PRUNED; }
  bool isQueued() const { return getLatestItem()->m_flags & JEX_SYNC_MAP_QUEUED; }
  bool isRemoved() const { return isDeleted() || isPruned(); }

  JexSyncMapItem* getNextPendingChange() const { return m_next; }
  bool hasPendingChanges() const { return m_next != nullptr; }
  // Takes the caller's reference and appends at the end of the chain.
  void addPendingChange(JexSyncMapItem* change);
  // The server applied the local changes up to lc: the entry takes the
  // state of the last of them; later ones stay pending.
  JexResult pendingChangeComplete(uint16_t lc, uint16_t rc);
  // The local changes up to lc are dropped unapplied.
  JexResult removePendingChange(uint16_t lc, uint16_t rc);
  // 0x00010001 when there was no chain.
  JexResult removePendingChanges();

 private:
  // Checks the chain against lc and rc and drops the changes before the
  // last one up to lc, which it answers (detached from the chain).
  JexResult takeCompleted(uint16_t lc, uint16_t rc, JexSyncMapItem** last);

  int32_t m_parent;
  int32_t m_syncId;
  JexSyncItemIdentifier* m_nativeId;
  uint16_t m_dataType;
  uint16_t m_localCount = 0;
  uint16_t m_remoteCount = 0;
  JexSyncItemChangeKey* m_changeKey;
  uint16_t m_flags = 0;
  JexSyncMapItem* m_next = nullptr;
};

#pragma once
// The adds of the server whose store writes may land before the sync map
// holds them. A store that commits item by item (the phone's address book,
// its calendars) keeps the items of a package as it goes, while the map's
// entries for the package land in one journal commit at its end; an engine
// killed in between, or a map write the storage refuses, leaves items in
// the store that no entry names, and the server sends the package again.
// So the sync ids of a package's new adds are written here (aside and
// renamed, synced) before the package's first store write; an add that
// comes again while its id is still here may be in the store already, and
// the content handler looks there for the copy no map entry holds before it
// adds anything. Ids the map took since are dropped at the next write.
// Kept in the transactional file pair "<prefix>rcv_adds.bin" / ".tmp".

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

#include "JexResult.h"

class IJexTransactionalStore;
class JexAbstractFile;

class JexSyncMapReceivedAdds {
 public:
  // Takes both files.
  JexSyncMapReceivedAdds(JexAbstractFile* data, JexAbstractFile* temp);
  ~JexSyncMapReceivedAdds();
  JexSyncMapReceivedAdds(const JexSyncMapReceivedAdds&) = delete;
  JexSyncMapReceivedAdds& operator=(const JexSyncMapReceivedAdds&) = delete;

  // Opens the pair and reads the ids an earlier run left.
  JexResult initialize();
  // Before a package's store writes, with the ids of its adds that the map
  // does not hold: these join the ids still unmapped, and the list is
  // written when it changed. A failure leaves the list as it was, and then
  // nothing of the package may be stored.
  JexResult receiving(const std::vector<int32_t>& adds, const std::function<bool(int32_t)>& mapped);
  // The id was listed before the last receiving(): an earlier try of its
  // add may have stored it.
  bool mayBeStored(int32_t syncId) const { return m_earlier.count(syncId) > 0; }
  // Forgets every id (the map was reset).
  JexResult clear();
  size_t size() const { return m_ids.size(); }

 private:
  JexResult write(const std::vector<int32_t>& ids);

  JexAbstractFile* m_dataFile;
  JexAbstractFile* m_tempFile;
  IJexTransactionalStore* m_store = nullptr;
  std::vector<int32_t> m_ids;
  std::unordered_set<int32_t> m_earlier;
};

#pragma once
// A transactional store kept whole in one checked binary file (the primary)
// with a temporary file beside it. Every commit, the first one included,
// writes the temporary file (synced), verifies it and renames it over the
// primary in one step (the folder synced), so a stop at any point leaves
// either the old or the new content readable; opening finishes or discards
// an interrupted commit. A new store writes nothing until its first commit
// (no file is an empty store). A
// primary that cannot be read and has no valid temporary file is moved aside
// (name + ".bad"): the store starts empty and reports that its owner must
// fetch everything again (isFullRefreshRequired), instead of failing at
// every start. JexMemTransactionalStore offers the same without files.

#include <memory>

#include "JexArrayMap.h"
#include "JexStore.h"

class JexAbstractFile;

class JexTransactionalStore : public IJexTransactionalStore {
 public:
  // Takes ownership of both files; call open() (the factory does).
  JexTransactionalStore(JexAbstractFile* primary, JexAbstractFile* temporary);
  ~JexTransactionalStore() override;

  JexResult open() { return rollback(); }

  JexResult get(const char* key, JexOutputStream& out) override;
  JexObject get(const char* key) override;
  JexResult put(const char* key, JexInputStream& in) override;
  JexResult put(const char* key, const JexObject& value) override;
  JexResult remove(const char* key) override;
  JexResult commit() override;
  JexResult rollback() override;

  // True while a change waits for a commit (a commit then writes).
  bool hasChanges() const { return m_dirty; }
  // True after opening had to discard an unreadable primary.
  bool isFullRefreshRequired() const { return m_fullRefreshRequired; }

 private:
  JexResult readPrimary();
  JexResult moveAside(JexAbstractFile* file);
  JexResult renameTemporary();

  bool m_dirty = true;
  JexArrayMap m_map;
  std::unique_ptr<JexAbstractFile> m_primary;
  std::unique_ptr<JexAbstractFile> m_temporary;
  bool m_fullRefreshRequired = false;
};

class JexMemTransactionalStore : public IJexTransactionalStore {
 public:
  JexResult get(const char* key, JexOutputStream& out) override;
  JexObject get(const char* key) override;
  JexResult put(const char* key, JexInputStream& in) override;
  JexResult put(const char* key, const JexObject& value) override;
  JexResult remove(const char* key) override;
  JexResult commit() override;
  JexResult rollback() override;

 private:
  bool m_dirty = true;
  JexArrayMap m_puts;
  JexArrayMap m_removals;
  JexArrayMap m_committed;
};

JexResult createJexTransactionalStore(JexAbstractFile* primary, JexAbstractFile* temporary,
                                      IJexTransactionalStore** out);
JexResult createJexMemTransactionalStore(IJexTransactionalStore** out);
void destroyJexTransactionalStore(IJexTransactionalStore* store);

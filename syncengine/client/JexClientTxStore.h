#pragma once
// A transactional store of the client's own files (the configuration and
// the settings): the file store, kept owner-only after every write because
// it holds keys and account records. A primary file that could not be read
// at open is kept beside it as "<name>.corrupt"; keepAside copies the
// current primary there before a repair overwrites it. Made by the context's
// createTxStore; main thread only.

#include <memory>

#include "JexStore.h"
#include "JexString.h"

class JexTransactionalStore;

class JexClientTxStore : public IJexTransactionalStore {
 public:
  // Opens the store on the primary and scratch paths; null result on a
  // failure, which out receives.
  static JexClientTxStore* open(const JexString& primary, const JexString& scratch, JexResult* out);
  ~JexClientTxStore() override;

  JexResult get(const char* key, JexOutputStream& out) override;
  JexObject get(const char* key) override;
  JexResult put(const char* key, JexInputStream& in) override;
  JexResult put(const char* key, const JexObject& value) override;
  JexResult remove(const char* key) override;
  JexResult commit() override;
  JexResult rollback() override;

  // The primary could not be read at open and the store started empty.
  bool wasCorrupt() const { return m_wasCorrupt; }
  // Copies the committed file to "<name>.corrupt".
  JexResult keepAside();
  const JexString& getPrimaryPath() const { return m_primary; }

 private:
  JexClientTxStore(JexTransactionalStore* store, const JexString& primary);
  void protect();

  std::unique_ptr<JexTransactionalStore> m_store;
  JexString m_primary;
  bool m_wasCorrupt = false;
};

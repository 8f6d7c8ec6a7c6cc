#pragma once
// A transactional store of the client's own files (the configuration and
// the settings): the file store, kept owner-only after every write because
// it holds keys and account records. A primary file that could not be read
// at open is kept beside it as "<name>.corrupt"; keepAside copies the
// current primary there before a repair overwrites it. While commits are
// held (a start, whose many changes each asked for a commit), a commit only
// marks its store, and each marked store writes once when the last hold
// ends. Made by the context's createTxStore; main thread only.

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

  // Commits of every store wait from holdCommits() to the matching
  // releaseCommits(), which writes each store that asked (the first failure
  // is answered; the others still write).
  static void holdCommits();
  static JexResult releaseCommits();
  // Holds commits for its scope.
  class CommitHold {
   public:
    CommitHold() { holdCommits(); }
    ~CommitHold() { releaseCommits(); }
    CommitHold(const CommitHold&) = delete;
    CommitHold& operator=(const CommitHold&) = delete;
  };

  // The primary could not be read at open and the store started empty.
  bool wasCorrupt() const { return m_wasCorrupt; }
  // Copies the committed file to "<name>.corrupt".
  JexResult keepAside();
  const JexString& getPrimaryPath() const { return m_primary; }

 private:
  JexClientTxStore(JexTransactionalStore* store, const JexString& primary);
  void protect();

  JexResult commitNow();

  std::unique_ptr<JexTransactionalStore> m_store;
  JexString m_primary;
  bool m_wasCorrupt = false;
  // A commit asked for while commits were held.
  bool m_commitHeld = false;
};

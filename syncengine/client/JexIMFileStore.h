#pragma once
// Whole files written safely: the IM service's (roster and threads, encrypted
// with the installation's store key; avatar images plain) and other plain
// files of the engine (the brand settings).
// A write goes to "<path>.tmp", is flushed, becomes "<path>.new" (whole)
// and only then replaces the target, so a stop at any step leaves the old
// file or the whole new one (as ".new", which the next access puts in
// place); a ".tmp" is never trusted. A file that cannot be read is renamed
// aside by the caller, never deleted. Main thread only.

#include <cstdint>
#include <string>

#include "JexAbstractFile.h"
#include "JexBlob.h"
#include "JexResult.h"
#include "JexString.h"

class JexIMFileStore {
 public:
  virtual ~JexIMFileStore() {}

  // An empty key leaves the encrypted files unreadable and unwritable.
  void setKey(const JexBlob& key) { m_key = key; }
  bool hasKey() const { return m_key.getSize() == 16; }

  // The plain content; "File or directory not found" when there is none.
  JexResult read(const JexString& path, std::string& bytes);
  JexResult write(const JexString& path, const std::string& bytes);
  // Appending is a whole rewrite, so a failed append leaves the file as
  // it was.
  JexResult append(const JexString& path, const std::string& bytes);
  JexResult writePlain(const JexString& path, const uint8_t* bytes, uint32_t count);
  // Deletes the file and its scratch twins; true when nothing is left.
  bool remove(const JexString& path);
  // Renames the file to a free "<path>.bad<n>" name.
  void setAside(const JexString& path);
  bool exists(const JexString& path);
  // Puts a whole scratch file in place of a missing target.
  void recoverScratch(const JexString& path);

 protected:
  // The platform's file for the path (tests put a failing one here).
  virtual JexAbstractFile* instantiate(const JexString& path) { return JexAbstractFile::instantiate(path.c_str()); }

 private:
  JexResult writeFile(const JexString& path, const uint8_t* bytes, uint32_t count, bool encrypted);

  JexBlob m_key;
};

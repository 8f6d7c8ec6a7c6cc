#pragma once
// Whether the engine's stores have room to grow: a file as large as the
// largest file of the engine's data folder and 1 MiB more may be written
// there. Free space alone does not tell it (a limit on the size of a file
// refuses a store that grows while the storage shows room), so a probe
// file is written at that size, sparse (one byte at its end), and removed.
// Engine thread; the probe costs a folder walk and one small write, so it
// runs only while the engine waits for room.

#include "JexResult.h"
#include "JexString.h"

class JexDwmStorageRoom {
 public:
  explicit JexDwmStorageRoom(const JexString& dataFolder) : m_dataFolder(dataFolder) {}
  // 0 with room; 0xC0080005 ("Disk full") when the probe could not grow.
  JexResult check() const;

 private:
  JexString m_dataFolder;
};

#pragma once
// The engine's mutex. The engine runs all its work on the event-loop thread,
// so locking does nothing; the type exists so that code written for other
// ports keeps its locks.

#include <cstdint>

class JexMutex {
 public:
  explicit JexMutex(int32_t kind = 0) {}
  void lock() {}
  void unlock() {}
  bool tryLock() { return true; }
};

// Scoped guard: locks at construction and unlocks at destruction when it
// holds a mutex.
class JexLock {
 public:
  explicit JexLock(JexMutex* mutex) : m_mutex(mutex) {
    if (m_mutex) m_mutex->lock();
  }
  ~JexLock() {
    if (m_mutex) m_mutex->unlock();
  }
  JexLock(const JexLock&) = delete;
  JexLock& operator=(const JexLock&) = delete;

 private:
  JexMutex* m_mutex;
};

#pragma once
// The engine's one queue of deferred work, ordered by due time (UTC). It
// keeps exactly one platform timer armed for its earliest entry; at each
// expiry one due entry is taken out and its listener called with the
// entry's cookie. The platform port derives the concrete queue (arming and
// cancelling the platform timer, calling onTimer on expiry). The queue owns
// its entries, never their listeners. Runs on the engine's event-loop thread.
// The entries sit on a list in the order they run (due time, then the order
// they were added), with an ordered index of the due times, each to the
// last entry due then: adding an entry due no earlier than the last one
// goes straight behind it (a new index node only for a new due time), any
// other a descent of the index; taking out the first entry is constant work
// (an index node goes with the last entry of its due time). Entries due at
// the same time, as a burst added within one tick of the clock is, share
// one index node. Entries and index nodes come from the queue's own node
// pools, not one heap block each.

#include <cstdint>
#include <map>

#include "JexDateTime.h"
#include "JexMutex.h"
#include "JexString.h"
#include "JexPooled.h"
#include "JexTimerNodePool.h"

class JexTimerListener {
 public:
  virtual ~JexTimerListener() {}
  virtual void onTimer(void* cookie) = 0;
};

// One queue entry.
class JexTimerInfo {
 public:
  JEX_POOLED_ALLOCATION
  // The due time is kept as its UTC milliseconds, not as a date-time
  // object of its own.
  JexTimerInfo(int64_t whenUTC, JexTimerListener* listener, void* cookie, const JexString& comment)
      : m_when(whenUTC), m_listener(listener), m_cookie(cookie), m_comment(comment) {}
  void getWhenUTC(JexDateTime& when) const { when = JexDateTime(m_when); }
  void setWhenUTC(const JexDateTime& when) { m_when = when.getValue(); }
  void setWhenMillis(int64_t whenUTC) { m_when = whenUTC; }
  void getComment(JexString& comment) const { comment = m_comment; }
  int64_t getWhenMillis() const { return m_when; }
  JexTimerListener* getListener() const { return m_listener; }
  void* getCookie() const { return m_cookie; }
  const JexString& comment() const { return m_comment; }

 private:
  int64_t m_when;
  JexTimerListener* m_listener;
  void* m_cookie;
  JexString m_comment;
};

class JexTimer {
 public:
  JexTimer();
  virtual ~JexTimer();
  JexTimer(const JexTimer&) = delete;
  JexTimer& operator=(const JexTimer&) = delete;

  // Arms the platform timer once after millis, replacing an earlier arming.
  virtual JexResult startTimer(uint32_t millis) = 0;
  virtual void cancelTimer() = 0;

  // The platform's queue; supplied by the platform port.
  static JexTimer* newTimer();

  void enableDiagnostics(bool enable);
  JexResult add(const JexDateTime& whenUTC, JexTimerListener* listener, void* cookie, const JexString& comment);
  JexResult add(uint32_t delayMillis, JexTimerListener* listener, void* cookie, const JexString& comment);
  // The earliest entry with the cookie; JEX_E_NOT_FOUND when there is none.
  JexResult remove(void* cookie);
  // Moves the earliest entry with the cookie behind the entries due then;
  // JEX_E_NOT_FOUND when there is none, JEX_E_OUT_OF_MEMORY when the index
  // could not grow (the entry then stays due at its old time).
  JexResult reschedule(void* cookie, const JexDateTime& whenUTC);
  // Called by the platform subclass at each expiry.
  void onTimer();
  void dump(const JexString& operation);

  int32_t getSize() const { return m_size; }
  bool isArmed() const { return m_armed; }

 protected:
  // The current UTC time in milliseconds; the clock of the queue.
  virtual int64_t nowMillis();

 private:
  // Dumps the queue when the operation that made it ends.
  class JexTimerLogger {
   public:
    JexTimerLogger(JexTimer* timer, const char16_t* operation) : m_timer(timer), m_operation(operation) {}
    ~JexTimerLogger() {
      if (m_timer->m_diagnostics) m_timer->dump(JexString(m_operation));
    }

   private:
    JexTimer* m_timer;
    const char16_t* m_operation;
  };

  // One queued entry, on the queue's list in the order the entries run.
  struct Entry {
    Entry(int64_t whenUTC, JexTimerListener* listener, void* cookie, const JexString& comment)
        : info(whenUTC, listener, cookie, comment) {}
    JexTimerInfo info;
    Entry* previous = nullptr;
    Entry* next = nullptr;
  };
  // Each due time of the queue with the last entry due then.
  using LastDue = std::map<int64_t, Entry*, std::less<int64_t>, JexTimerNodeAllocator<std::pair<const int64_t, Entry*>>>;

  JexResult addAt(int64_t whenUTC, JexTimerListener* listener, void* cookie, const JexString& comment);
  // Puts an entry behind the entries due no later than it. Throws
  // std::bad_alloc, with nothing changed, when the index cannot grow.
  void link(Entry* entry);
  void unlink(Entry* entry);
  void destroy(Entry* entry);
  // The earliest entry with the cookie, or null.
  Entry* find(void* cookie) const;
  void scheduleNext();
  // Gives the node pools' spare blocks back once the queue is empty.
  void trimWhenEmpty();

  bool m_armed;
  bool m_executing;
  // Declared before the index, which gives its nodes back to them.
  JexTimerNodePool m_entryNodes;
  JexTimerNodePool m_indexNodes;
  LastDue m_lastDue;
  Entry* m_first = nullptr;
  Entry* m_last = nullptr;
  int32_t m_size = 0;
  JexMutex m_lock;
  bool m_diagnostics;
};

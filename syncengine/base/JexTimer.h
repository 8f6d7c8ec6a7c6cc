#pragma once
// The engine's one queue of deferred work, ordered by due time (UTC). It
// keeps exactly one platform timer armed for its earliest entry; at each
// expiry one due entry is taken out and its listener called with the
// entry's cookie. The platform port derives the concrete queue (arming and
// cancelling the platform timer, calling onTimer on expiry). The queue owns
// its entries, never their listeners. Runs on the engine's event-loop thread.
// The entries sit in an ordered tree keyed by due time, entries due at the
// same time in the order they were added: adding costs a descent of the
// tree (none for an entry due no earlier than the last one), taking out
// the first entry constant work. The tree's nodes come
// from the queue's own node pool, not one heap block each.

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
  JexResult reschedule(void* cookie, const JexDateTime& whenUTC);
  // Called by the platform subclass at each expiry.
  void onTimer();
  void dump(const JexString& operation);

  int32_t getSize() const { return static_cast<int32_t>(m_entries.size()); }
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

  using Entries = std::multimap<int64_t, JexTimerInfo, std::less<int64_t>,
                                JexTimerNodeAllocator<std::pair<const int64_t, JexTimerInfo>>>;

  JexResult addAt(int64_t whenUTC, JexTimerListener* listener, void* cookie, const JexString& comment);
  // Inserts behind the entries due at the same time; arms for a new first.
  void insert(Entries::node_type&& node);
  // The earliest entry with the cookie, or end().
  Entries::iterator find(void* cookie);
  void scheduleNext();
  // Gives the node pool's spare blocks back once the queue is empty.
  void trimWhenEmpty();

  bool m_armed;
  bool m_executing;
  // Declared before the tree, which gives its nodes back to it.
  JexTimerNodePool m_nodes;
  Entries m_entries;
  JexMutex m_lock;
  bool m_diagnostics;
};

#include "JexTimer.h"

#include <iterator>
#include <new>

#include "JexLogger.h"

namespace {
// The "util" logger, looked up once per thread and root logger instead of
// by name on every add, expiry and scheduling.
JexLogger* utilLogger() {
  thread_local uint32_t generation = 0;
  thread_local JexLogger* logger = nullptr;
  const uint32_t current = JexLogger::getRootGeneration();
  if (!logger || generation != current) {
    logger = JexLogger::getLogger("util");
    generation = current;
  }
  return logger;
}
}  // namespace

JexTimer::JexTimer()
    : m_armed(false), m_executing(false), m_lastDue(LastDue::allocator_type(&m_indexNodes)), m_diagnostics(false) {}

JexTimer::~JexTimer() {
  JexLock lock(&m_lock);
  m_armed = false;
  m_lastDue.clear();
  while (Entry* entry = m_first) {
    m_first = entry->next;
    destroy(entry);
  }
  m_last = nullptr;
  m_size = 0;
}

void JexTimer::trimWhenEmpty() {
  if (m_first) return;
  m_entryNodes.trim();
  m_indexNodes.trim();
}

void JexTimer::link(Entry* entry) {
  const int64_t when = entry->info.getWhenMillis();
  // The entry it goes behind; null for the front.
  Entry* after = nullptr;
  if (!m_last || m_last->info.getWhenMillis() <= when) {
    if (m_last && m_last->info.getWhenMillis() == when) std::prev(m_lastDue.end())->second = entry;
    else m_lastDue.emplace_hint(m_lastDue.end(), when, entry);
    after = m_last;
  } else {
    // The last entry is due later, so the index has a time no earlier.
    LastDue::iterator at = m_lastDue.lower_bound(when);
    if (at->first == when) {
      after = at->second;
      at->second = entry;
    } else {
      after = at == m_lastDue.begin() ? nullptr : std::prev(at)->second;
      m_lastDue.emplace_hint(at, when, entry);
    }
  }
  entry->previous = after;
  entry->next = after ? after->next : m_first;
  if (entry->next) entry->next->previous = entry;
  else m_last = entry;
  if (after) after->next = entry;
  else m_first = entry;
  ++m_size;
}

void JexTimer::unlink(Entry* entry) {
  const int64_t when = entry->info.getWhenMillis();
  LastDue::iterator at = entry == m_first ? m_lastDue.begin() : m_lastDue.find(when);
  if (at->second == entry) {
    if (entry->previous && entry->previous->info.getWhenMillis() == when) at->second = entry->previous;
    else m_lastDue.erase(at);
  }
  if (entry->previous) entry->previous->next = entry->next;
  else m_first = entry->next;
  if (entry->next) entry->next->previous = entry->previous;
  else m_last = entry->previous;
  entry->previous = entry->next = nullptr;
  --m_size;
}

void JexTimer::destroy(Entry* entry) {
  entry->~Entry();
  m_entryNodes.give(entry);
}

int64_t JexTimer::nowMillis() { return JexDateTime::nowMillis(false); }

void JexTimer::enableDiagnostics(bool enable) {
  if (JexLogger* log = utilLogger()) log->trace("JexTimer diagnostics enabled: %d", enable ? 1 : 0);
  m_diagnostics = enable;
}

JexResult JexTimer::add(const JexDateTime& whenUTC, JexTimerListener* listener, void* cookie, const JexString& comment) {
  return addAt(whenUTC.getValue(), listener, cookie, comment);
}

JexResult JexTimer::addAt(int64_t whenUTC, JexTimerListener* listener, void* cookie, const JexString& comment) {
  JexTimerLogger dumper(this, u"add");
  JexLock lock(&m_lock);
  JexLogger* log = utilLogger();
  if (log && log->isTraceEnabled())
    log->trace("JexTimer::add %ws to execute at %ws", comment.c_str(), JexDateTime(whenUTC).toString().c_str());
  Entry* entry = nullptr;
  try {
    entry = new (m_entryNodes.take(sizeof(Entry))) Entry(whenUTC, listener, cookie, comment);
    link(entry);
  } catch (const std::bad_alloc&) {
    if (entry) destroy(entry);
    return JEX_E_OUT_OF_MEMORY;
  }
  // Adding behind other entries leaves the platform timer alone.
  if (entry == m_first) scheduleNext();
  return JEX_S_OK;
}

JexResult JexTimer::add(uint32_t delayMillis, JexTimerListener* listener, void* cookie, const JexString& comment) {
  return addAt(nowMillis() + static_cast<int64_t>(delayMillis), listener, cookie, comment);
}

JexTimer::Entry* JexTimer::find(void* cookie) const {
  for (Entry* entry = m_first; entry; entry = entry->next)
    if (entry->info.getCookie() == cookie) return entry;
  return nullptr;
}

void JexTimer::scheduleNext() {
  JexLogger* log = utilLogger();
  if (m_executing) {
    if (log) log->fineTrace("scheduleNext defered until timer exec complete");
    return;
  }
  if (m_armed) {
    cancelTimer();
    m_armed = false;
  }
  if (!m_first) return;
  int64_t delay = m_first->info.getWhenMillis() - nowMillis();
  if (delay < 0) delay = 0;
  if (delay > 4294967295LL) delay = 4294967295LL;
  JexResult result = startTimer(static_cast<uint32_t>(delay));
  if (JexFailed(result)) {
    if (log) log->warning("JexTimer failed to start timer");
    return;
  }
  if (log && log->isTraceEnabled()) log->trace("JexTimer next in %d millis", static_cast<int32_t>(delay));
  m_armed = true;
}

void JexTimer::onTimer() {
  JexTimerListener* listener = nullptr;
  void* cookie = nullptr;
  {
    JexLock lock(&m_lock);
    m_armed = false;
    // An expiry ahead of the first entry's due time (a platform timer that
    // fires early, or a delay cut to the largest one it takes) runs nothing;
    // the timer is armed again for the rest of the wait.
    if (Entry* first = m_first; first && first->info.getWhenMillis() <= nowMillis()) {
      m_executing = true;
      // The entry is taken out before its listener runs, which may add,
      // cancel or reschedule entries.
      listener = first->info.getListener();
      cookie = first->info.getCookie();
      // In a long queue the entries to come are cold: while this listener
      // runs, the entry after the next and the next one's cookie (fetched
      // ahead at the last expiry, the next entry is at hand) are fetched.
      if (const Entry* next = first->next) {
        __builtin_prefetch(next->next);
        __builtin_prefetch(next->info.getCookie());
      }
      if (listener && m_diagnostics) {
        if (JexLogger* log = utilLogger()) log->trace("onTimer executing task %ws", first->info.comment().c_str());
      }
      unlink(first);
      destroy(first);
    }
  }
  if (listener) listener->onTimer(cookie);
  JexLock lock(&m_lock);
  m_executing = false;
  trimWhenEmpty();
  scheduleNext();
}

JexResult JexTimer::remove(void* cookie) {
  JexTimerLogger dumper(this, u"remove");
  JexLock lock(&m_lock);
  Entry* entry = find(cookie);
  if (!entry) return JEX_E_NOT_FOUND;
  const bool first = entry == m_first;
  unlink(entry);
  destroy(entry);
  trimWhenEmpty();
  if (first) scheduleNext();
  return JEX_S_OK;
}

JexResult JexTimer::reschedule(void* cookie, const JexDateTime& whenUTC) {
  JexTimerLogger dumper(this, u"reschedule");
  JexLock lock(&m_lock);
  Entry* entry = find(cookie);
  if (!entry) return JEX_E_NOT_FOUND;
  const bool first = entry == m_first;
  JexLogger* log = utilLogger();
  if (log && log->isTraceEnabled())
    log->trace("JexTimer::reschedule %ws for %ws", entry->info.comment().c_str(), whenUTC.toString().c_str());
  // The entry moves without being copied: taken off the list, given the
  // new time and put back behind the entries already due then.
  const int64_t old = entry->info.getWhenMillis();
  unlink(entry);
  entry->info.setWhenUTC(whenUTC);
  JexResult result = JEX_S_OK;
  try {
    link(entry);
  } catch (const std::bad_alloc&) {
    // Its old time is still in the index, or its node is free in the pool
    // for the time to come back: this link takes no memory.
    entry->info.setWhenMillis(old);
    link(entry);
    result = JEX_E_OUT_OF_MEMORY;
  }
  if (first || entry == m_first) scheduleNext();
  return result;
}

void JexTimer::dump(const JexString& operation) {
  if (!m_diagnostics) return;
  JexLogger* log = utilLogger();
  if (!log || !log->isTraceEnabled()) return;
  log->trace("JexTimer contents start @ %ws() -----------------------------------------------------------------------", operation.c_str());
  int32_t i = 0;
  for (const Entry* entry = m_first; entry; entry = entry->next) {
    log->trace("  %d: %ws  %ws", i++, JexDateTime(entry->info.getWhenMillis()).toString().c_str(),
               entry->info.comment().c_str());
  }
  log->trace("JexTimer contents end, queue size is %d -------------------------------------------------------------", getSize());
}

#include "JexTimer.h"

#include <new>
#include <tuple>
#include <utility>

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
    : m_armed(false), m_executing(false), m_entries(Entries::allocator_type(&m_nodes)), m_diagnostics(false) {}

JexTimer::~JexTimer() {
  JexLock lock(&m_lock);
  m_armed = false;
  m_entries.clear();
}

void JexTimer::trimWhenEmpty() {
  if (m_entries.empty()) m_nodes.trim();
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
  try {
    // The tree places a new key behind the equal ones already there; with
    // the end as hint, an entry due no earlier than the last one goes
    // straight behind it.
    Entries::iterator at = m_entries.emplace_hint(m_entries.end(), std::piecewise_construct, std::forward_as_tuple(whenUTC),
                                                  std::forward_as_tuple(whenUTC, listener, cookie, comment));
    // Adding behind other entries leaves the platform timer alone.
    if (at == m_entries.begin()) scheduleNext();
  } catch (const std::bad_alloc&) {
    return JEX_E_OUT_OF_MEMORY;
  }
  return JEX_S_OK;
}

JexResult JexTimer::add(uint32_t delayMillis, JexTimerListener* listener, void* cookie, const JexString& comment) {
  return addAt(nowMillis() + static_cast<int64_t>(delayMillis), listener, cookie, comment);
}

void JexTimer::insert(Entries::node_type&& node) {
  Entries::iterator at = m_entries.insert(m_entries.end(), std::move(node));
  if (at == m_entries.begin()) scheduleNext();
}

JexTimer::Entries::iterator JexTimer::find(void* cookie) {
  for (Entries::iterator it = m_entries.begin(); it != m_entries.end(); ++it) {
    if (it->second.getCookie() == cookie) return it;
  }
  return m_entries.end();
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
  if (m_entries.empty()) return;
  int64_t delay = m_entries.begin()->first - nowMillis();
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
    if (!m_entries.empty() && m_entries.begin()->first <= nowMillis()) {
      m_executing = true;
      // The entry is taken out before its listener runs, which may add,
      // cancel or reschedule entries.
      const JexTimerInfo& entry = m_entries.begin()->second;
      listener = entry.getListener();
      cookie = entry.getCookie();
      if (listener && m_diagnostics) {
        if (JexLogger* log = utilLogger()) log->trace("onTimer executing task %ws", entry.comment().c_str());
      }
      m_entries.erase(m_entries.begin());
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
  Entries::iterator it = find(cookie);
  if (it == m_entries.end()) return JEX_E_NOT_FOUND;
  const bool first = it == m_entries.begin();
  m_entries.erase(it);
  trimWhenEmpty();
  if (first) scheduleNext();
  return JEX_S_OK;
}

JexResult JexTimer::reschedule(void* cookie, const JexDateTime& whenUTC) {
  JexTimerLogger dumper(this, u"reschedule");
  JexLock lock(&m_lock);
  Entries::iterator it = find(cookie);
  if (it == m_entries.end()) return JEX_E_NOT_FOUND;
  const bool first = it == m_entries.begin();
  JexLogger* log = utilLogger();
  if (log && log->isTraceEnabled()) log->trace("JexTimer::reschedule %ws for %ws", it->second.comment().c_str(), whenUTC.toString().c_str());
  // The entry moves without being copied: its node is taken out, given the
  // new time and put back behind the entries already due then.
  Entries::node_type node = m_entries.extract(it);
  node.key() = whenUTC.getValue();
  node.mapped().setWhenUTC(whenUTC);
  insert(std::move(node));
  if (first) scheduleNext();
  return JEX_S_OK;
}

void JexTimer::dump(const JexString& operation) {
  if (!m_diagnostics) return;
  JexLogger* log = utilLogger();
  if (!log || !log->isTraceEnabled()) return;
  log->trace("JexTimer contents start @ %ws() -----------------------------------------------------------------------", operation.c_str());
  int32_t i = 0;
  for (const auto& [when, entry] : m_entries) {
    log->trace("  %d: %ws  %ws", i++, JexDateTime(when).toString().c_str(), entry.comment().c_str());
  }
  log->trace("JexTimer contents end, queue size is %d -------------------------------------------------------------", getSize());
}

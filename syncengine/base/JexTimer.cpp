#include "JexTimer.h"

#include <new>

#include "JexLogger.h"

namespace {
JexLogger* utilLogger() { return JexLogger::getLogger("util"); }
}  // namespace

JexTimer::JexTimer() : m_armed(false), m_executing(false), m_diagnostics(false) {}

JexTimer::~JexTimer() {
  JexLock lock(&m_lock);
  m_armed = false;
  for (int32_t i = 0; i < m_entries.getSize(); ++i) delete m_entries.get(i);
  m_entries.clear();
}

int64_t JexTimer::nowMillis() { return JexDateTime::now(false).getValue(); }

void JexTimer::enableDiagnostics(bool enable) {
  if (JexLogger* log = utilLogger()) log->trace("JexTimer diagnostics enabled: %d", enable ? 1 : 0);
  m_diagnostics = enable;
}

JexResult JexTimer::add(const JexDateTime& whenUTC, JexTimerListener* listener, void* cookie, const JexString& comment) {
  JexTimerLogger dumper(this, u"add");
  JexLock lock(&m_lock);
  JexLogger* log = utilLogger();
  if (log && log->isTraceEnabled()) log->trace("JexTimer::add %ws to execute at %ws", comment.c_str(), whenUTC.toString().c_str());
  JexTimerInfo* entry = new (std::nothrow) JexTimerInfo(whenUTC, listener, cookie, comment);
  if (!entry) return JEX_E_OUT_OF_MEMORY;
  JexResult result = add(entry);
  if (JexFailed(result)) delete entry;
  return result;
}

JexResult JexTimer::add(uint32_t delayMillis, JexTimerListener* listener, void* cookie, const JexString& comment) {
  return add(JexDateTime(nowMillis() + static_cast<int64_t>(delayMillis)), listener, cookie, comment);
}

JexResult JexTimer::add(JexTimerInfo* entry) {
  // The first entry due strictly later than the new one, found by halving
  // (the array is sorted); entries due at the same time keep their order.
  const int64_t when = entry->getWhenMillis();
  int32_t low = 0, high = m_entries.getSize();
  while (low < high) {
    int32_t middle = low + (high - low) / 2;
    if (m_entries.get(middle)->getWhenMillis() <= when) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (!m_entries.add(low, entry)) return JEX_E_OUT_OF_MEMORY;
  // Appending behind other entries leaves the platform timer alone.
  if (low == 0) scheduleNext();
  return JEX_S_OK;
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
  if (m_entries.getSize() == 0) return;
  int64_t delay = m_entries.get(0)->getWhenMillis() - nowMillis();
  if (delay < 0) delay = 0;
  if (delay > 4294967295LL) delay = 4294967295LL;
  JexResult result = startTimer(static_cast<uint32_t>(delay));
  if (JexFailed(result)) {
    if (log) log->warning("JexTimer failed to start timer");
    return;
  }
  if (log) log->trace("JexTimer next in %d millis", static_cast<int32_t>(delay));
  m_armed = true;
}

void JexTimer::onTimer() {
  JexTimerInfo* entry = nullptr;
  {
    JexLock lock(&m_lock);
    m_armed = false;
    // An expiry ahead of the first entry's due time (a platform timer that
    // fires early, or a delay cut to the largest one it takes) runs nothing;
    // the timer is armed again for the rest of the wait.
    if (m_entries.getSize() > 0 && m_entries.get(0)->getWhenMillis() <= nowMillis()) {
      m_executing = true;
      m_entries.remove(0, &entry);
    }
  }
  if (entry) {
    if (JexTimerListener* listener = entry->getListener()) {
      JexLogger* log = utilLogger();
      if (m_diagnostics && log) log->trace("onTimer executing task %ws", entry->comment().c_str());
      listener->onTimer(entry->getCookie());
    }
    delete entry;
  }
  JexLock lock(&m_lock);
  m_executing = false;
  scheduleNext();
}

JexResult JexTimer::remove(void* cookie) {
  JexTimerLogger dumper(this, u"remove");
  JexLock lock(&m_lock);
  for (int32_t i = 0; i < m_entries.getSize(); ++i) {
    if (m_entries.get(i)->getCookie() == cookie) {
      JexTimerInfo* entry = nullptr;
      m_entries.remove(i, &entry);
      delete entry;
      if (i == 0) scheduleNext();
      return JEX_S_OK;
    }
  }
  return JEX_E_NOT_FOUND;
}

JexResult JexTimer::reschedule(void* cookie, const JexDateTime& whenUTC) {
  JexTimerLogger dumper(this, u"reschedule");
  JexLock lock(&m_lock);
  for (int32_t i = 0; i < m_entries.getSize(); ++i) {
    JexTimerInfo* entry = m_entries.get(i);
    if (entry->getCookie() != cookie) continue;
    m_entries.remove(i);
    JexLogger* log = utilLogger();
    if (log && log->isTraceEnabled()) log->trace("JexTimer::reschedule %ws for %ws", entry->comment().c_str(), whenUTC.toString().c_str());
    entry->setWhenUTC(whenUTC);
    JexResult result = add(entry);
    if (JexFailed(result)) {
      delete entry;  // the array could not take it back
    }
    if (i == 0) scheduleNext();
    return result;
  }
  return JEX_E_NOT_FOUND;
}

void JexTimer::dump(const JexString& operation) {
  if (!m_diagnostics) return;
  JexLogger* log = utilLogger();
  if (!log || !log->isTraceEnabled()) return;
  log->trace("JexTimer contents start @ %ws() -----------------------------------------------------------------------", operation.c_str());
  for (int32_t i = 0; i < m_entries.getSize(); ++i) {
    JexTimerInfo* entry = m_entries.get(i);
    log->trace("  %d: %ws  %ws", i, entry->when().toString().c_str(), entry->comment().c_str());
  }
  log->trace("JexTimer contents end, queue size is %d -------------------------------------------------------------", m_entries.getSize());
}

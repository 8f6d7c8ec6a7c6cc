// The platform timer behind the engine's timer queue.

#include "JexDwmTimer.h"

#include <new>

#include "JexDwmValueConversions.h"
#include "JexLogger.h"
#include "Qel/System/SystemInfo.h"

namespace {
// Debug level: a pending queue starts and fires the timer every 50 ms.
void logDebug(const char* format, int a, int b = 0) {
  // Both numbers are passed on whatever the format holds, so a message with one %d or none simply
  // leaves the rest unused.
  JexLogger* logger = JexLogger::getLogger("util.dwm");
  if (logger && logger->isDebugEnabled()) logger->debug(format, a, b);
}
}  // namespace

JexTimer* JexTimer::newTimer() {
  JexDwmTimer* timer = new (std::nothrow) JexDwmTimer();
  if (!timer) return nullptr;
  // The constructor cannot report a failure, so the platform timer is constructed in this second
  // step; a timer that fails it is deleted here and the caller gets null, as when memory runs out.
  if (JexFailed(timer->initialize())) {
    delete timer;
    return nullptr;
  }
  return timer;
}

uint32_t JexDwmTimer::minimumDelayFor(const JexString& modelName) {
  return modelName.equalsIgnoreCase(JexString(u"VK-T4120")) ? 200 : 50;
}

// The 50 set first stays in force when the model name cannot be read.
JexDwmTimer::JexDwmTimer() : m_minimumDelay(50) {
  Qel::Base::String model;
  if (Qel::System::SystemInfo::GetValue(Qel::Base::String(u"ModelName"), model) == E_SUCCESS)
    m_minimumDelay = minimumDelayFor(qelStringToJexString(model));
}

JexDwmTimer::~JexDwmTimer() {}

JexResult JexDwmTimer::initialize() {
  result r = m_timer.Construct(*this, true);
  logDebug("Qel::Base::Runtime::Timer::Construct(*this, true) returns %d", static_cast<int>(r));
  return qelResultToJexResult(r);
}

JexResult JexDwmTimer::startTimer(uint32_t millis) {
  // With a minimum of 50, a request for 0 arms the timer for 50 and one for 120 keeps its 120;
  // with a minimum of 200 both become 200.
  uint32_t delay = millis > m_minimumDelay ? millis : m_minimumDelay;
  result r = m_timer.Start(static_cast<long>(delay));
  logDebug("Qel::Base::Runtime::Timer::Start(%d) returns %d", static_cast<int>(delay), static_cast<int>(r));
  return qelResultToJexResult(r);
}

void JexDwmTimer::cancelTimer() {
  // The caller gets no result, so a failed cancel shows only in the debug log.
  result r = m_timer.Cancel();
  logDebug("Qel::Base::Runtime::Timer::Cancel() returns %d", static_cast<int>(r));
}

void JexDwmTimer::OnTimerExpired(Qel::Base::Runtime::Timer& timer) {
  logDebug("Qel::Base::Runtime::ITimerEventListener::OnTimerExpired()", 0);
  onTimer();
}

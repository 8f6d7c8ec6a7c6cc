#pragma once
// The engine's one timer queue over one platform one-shot timer: arms it for
// the queue's earliest entry (never below a minimum delay) and hands its
// expiry to the queue. Made by JexTimer::newTimer and owned by the platform
// context; runs on the engine's event-loop thread.

#include "JexTimer.h"
#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"

class JexDwmTimer : public JexTimer, public Qel::Base::Runtime::ITimerEventListener {
 public:
  JexDwmTimer();
  ~JexDwmTimer() override;

  // Constructs the platform timer with this object as its listener.
  JexResult initialize();
  // The larger of millis and the minimum delay; replaces an earlier start.
  JexResult startTimer(uint32_t millis) override;
  void cancelTimer() override;
  void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

  uint32_t getMinimumDelay() const { return m_minimumDelay; }
  void setMinimumDelay(uint32_t millis) { m_minimumDelay = millis; }
  // The minimum delay for a handset model name.
  static uint32_t minimumDelayFor(const JexString& modelName);

 private:
  Qel::Base::Runtime::Timer m_timer;
  uint32_t m_minimumDelay;
};

#pragma once
// Counts the service's starts that did not survive: "/Home/watchdog.dat"
// holds "Count " and the number of consecutive starts that ended neither in
// a clean stop nor after 15 minutes of running, plus the current one. Its
// one-shot timer either delays a start (after three failed ones) or resets
// the count once the engine has run 15 minutes. Owned by the service; main
// thread only.

#include <memory>

#include "JexResult.h"
#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Io/File.h"

class jexclientengine;

class JexWatchDog : public Qel::Base::Runtime::ITimerEventListener {
 public:
  explicit JexWatchDog(jexclientengine* engine);
  ~JexWatchDog() override;

  // Opens (or creates, owner-only) the watchdog file and makes the timer.
  JexResult initialize();
  // 0 when the file cannot be read or holds no "Count".
  int getCount();
  // Rewrites the file with exactly "Count <n>".
  JexResult setCount(int count);
  // 0 runs the timer with 1 ms.
  JexResult setTimer(long ms);
  void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

  // The delay before the start that follows `count` earlier starts counted
  // in the file (count+1 > 3: 60000 ms doubled count+1-3 times, at most 24
  // hours); 0 when the engine starts at once.
  static long startDelayFor(int newCount);

 private:
  jexclientengine* m_engine;
  Qel::Io::File m_file;
  std::unique_ptr<Qel::Base::Runtime::Timer> m_timer;
};

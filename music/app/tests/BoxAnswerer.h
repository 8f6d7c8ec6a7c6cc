#pragma once
// Answers every modal message box that opens while it lives with the box's
// first button (OK) and keeps the texts it saw, in order; onOpen, when set,
// sees each box first. It looks every
// few milliseconds on the main loop, which message boxes keep running.

#include <functional>
#include <string>
#include <vector>

#include "Qel/Base/Runtime/Timer.h"

namespace sonaratest {

class BoxAnswerer : public Qel::Base::Runtime::ITimerEventListener {
public:
    BoxAnswerer();
    ~BoxAnswerer() override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

    std::vector<std::string> texts;
    // Called with each box open, before it is answered (a PNG of it, its report).
    std::function<void()> onOpen;

private:
    Qel::Base::Runtime::Timer timer_;
};

}  // namespace sonaratest

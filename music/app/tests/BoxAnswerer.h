#pragma once
// Answers every modal message box that opens while it lives with the box's
// first button (OK), or the back key, and keeps the texts it saw, in order;
// onOpen, when set, sees each box first. It looks every few milliseconds on
// the main loop, which message boxes keep running.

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
    // Answers with the back key instead, which closes a box as its Cancel
    // (or, without one, as its lone button) does.
    bool byBackKey = false;

private:
    Qel::Base::Runtime::Timer timer_;
};

}  // namespace sonaratest

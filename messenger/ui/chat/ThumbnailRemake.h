#pragma once
// The thumbnails of a room's sent pictures that the full storage did not
// take: the room tells the user once in the storage words (again only after
// they were made since), and they are made again while the room is open, after
// a back-off (2 s, doubled while the storage stays full, up to 64 s).
// Until then a picture's row shows the default picture. Main thread; the
// room owns it.

#include <functional>

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"

class ThumbnailRemake : public Qel::Base::Runtime::ITimerEventListener {
public:
    static constexpr long FIRST_WAIT_MS = 2000, LAST_WAIT_MS = 64000;

    // makeAgain makes the missing thumbnails: false when the storage still
    // refuses one.
    explicit ThumbnailRemake(std::function<bool()> makeAgain);
    // A thumbnail the full storage refused, made again later; true when the
    // user is to be told (the first refusal since the last were made).
    bool Refused();
    bool IsWaiting() const { return backOff_.IsRunning(); }
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

private:
    std::function<bool()> makeAgain_;
    Qel::Base::Runtime::Timer backOff_;
    long waitMs_ = FIRST_WAIT_MS;
    bool told_ = false;
};

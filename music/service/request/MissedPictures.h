#pragma once
// The pictures an outage made miss (no answer, a 5xx, a reset or a cut
// answer), kept with the screens that waited for them and asked again while
// one of those still waits for pictures: at once when the picture host
// answers another picture, else on the back-off (MissedFetchRetry). A
// picture is kept once however often it is missed, and goes when it is
// asked again, or asked anew by a screen. One the host refused (a 4xx, a
// reply too large, a redirect refused) or that does not decode is not kept,
// nor one without an address. Main thread.

#include <functional>
#include <vector>

#include "request/MissedFetchRetry.h"
#include "request/RequestData.h"

class BaseRequest;
class IRequestEventListener;

class MissedPictures {
public:
    // Still waiting: whether the listener still waits for pictures.
    using Ask = std::function<void(const RequestData& data)>;
    using Waiting = std::function<bool(const IRequestEventListener& listener)>;
    MissedPictures(Ask ask, Waiting waiting);

    // A picture's request ended by itself: kept when an outage made it miss;
    // when the host answered it, what was missed is asked now.
    void Ended(const BaseRequest& request);
    // The picture is asked anew by a screen: it is no longer kept.
    void AskedAnew(const RequestData& data);
    // The listener waits for pictures no more: what only it waited for goes.
    void Forget(const IRequestEventListener& listener);
    void Clear();
    int Count() const { return static_cast<int>(missed_.size()); }

private:
    struct Entry {
        RequestData data;
        std::vector<const IRequestEventListener*> waiting;
    };
    static bool Same(const RequestData& a, const RequestData& b);
    static bool IsOutage(const BaseRequest& request);
    void AskAll();

    Ask ask_;
    Waiting stillWaiting_;
    std::vector<Entry> missed_;
    MissedFetchRetry retry_{[this] { AskAll(); }};
};

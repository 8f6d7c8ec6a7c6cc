#pragma once
// The buddies' pictures nobody waits for: a sync's, and the picture of a
// buddy just added (the add is told at once, Fetch). Those not got (the
// server gave no answer: held, reset, a link refused; failed at the moment,
// a 5xx; or the store did not take the file) are asked again in the same
// run, on the background lane (no call of the user waits behind them), each
// once at a time: all of them as soon as a server answers a later call
// (SMSCallBack::OnNextAnswer; a 5xx alone does not wait for that, as the
// next answer may be the next 5xx), and one after a back-off (20 s,
// doubled while it gets no answer or a 5xx, up to 320 s), the others
// following once that one is answered. A picture the server refused
// (another status than 200 or a 5xx, a reply of another shape) is not
// asked again. Until its picture comes a buddy shows the default one.
//
// One object on the main thread, made by the first miss or fetch; it goes
// once nothing is missed or asked any more, or at the application's end.

#include <vector>

#include "IHttpCallBack.h"
#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Base/String.h"

class ResultBean;

class MissedPictures : public IHttpCallBack, public Qel::Base::Runtime::ITimerEventListener {
public:
    static constexpr long FIRST_WAIT_MS = 20000, LAST_WAIT_MS = 320000;
    static constexpr long EVENT_PICTURE = 60;

    // Asks the picture of a buddy just added on the background lane: stored
    // when it comes, else missed as above.
    static void Fetch(const Qel::Base::String& id);
    // A buddy picture's reply (the caller keeps the bean): the picture
    // stored under the buddy's id, or the buddy noted as missed or refused.
    // True when the picture was stored.
    static bool Take(ResultBean* reply);
    // After Take outside the object's own replies: it goes when nothing is
    // missed any more.
    static void Settle();
    // The buddy ids missed now (waiting or asked again).
    static std::vector<Qel::Base::String> Missed();
    // At the application's end: the object goes, nothing more is asked.
    static void DeleteSelf();

    ~MissedPictures() override;
    void OnReceiveNetN(long requestId, ResultBean* bean) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

private:
    MissedPictures();
    static MissedPictures* Instance();
    // Notes the id missed; an unanswered one waits for the next answer.
    void Miss(const Qel::Base::String& id, bool unanswered);
    void Forget(const Qel::Base::String& id);
    // Asks again for every missed picture not asked now.
    static void AskAllAgain();
    void Ask(const Qel::Base::String& id);
    bool Asked(const Qel::Base::String& id) const;
    void GoIfDone();

    static MissedPictures* s_instance;
    std::vector<Qel::Base::String> missed_, asked_;
    Qel::Base::Runtime::Timer backOff_;
    long waitMs_ = FIRST_WAIT_MS;
};

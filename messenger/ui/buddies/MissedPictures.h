#pragma once
// The buddies' pictures nobody waits for: a sync's, and the picture of a
// buddy just added (the add is told at once, Fetch). Those not got (the
// server gave no answer, failed at the moment, or the store did not take
// the file) are asked again in the same run on the background lane, as
// MissedFetches says (at the next answer of a server, and after its
// back-off); a picture the server refused is not asked again. Until its
// picture comes a buddy shows the default one.
//
// One object on the main thread, made by the first miss or fetch; it goes
// once nothing is missed or asked any more, or at the application's end.

#include <vector>

#include "IHttpCallBack.h"
#include "MissedFetches.h"
#include "Qel/Base/String.h"

class ResultBean;

class MissedPictures : public IHttpCallBack {
public:
    static constexpr long FIRST_WAIT_MS = MissedFetches::FIRST_WAIT_MS, LAST_WAIT_MS = MissedFetches::LAST_WAIT_MS;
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

private:
    MissedPictures();
    static MissedPictures* Instance();
    // Asks the picture on the background lane; false when no call could start.
    bool Ask(const Qel::Base::String& id);
    void GoIfDone();

    static MissedPictures* s_instance;
    MissedFetches fetches_;
};

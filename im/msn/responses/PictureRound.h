#pragma once
// The pictures that came on the long poll for the fetches of a round,
// stored together: once the picture thread has had no fetch queued or
// under way for a quarter of a second (the notices of a sign-in come in a
// few answers, each queuing its fetches), and at least once a second while
// the round goes on. The pictures go in one commit of the pictures' store
// and their contacts' flags in one of the contacts' store, where each
// picture and each flag took a commit of its own; then each is shown. A
// picture waiting here that the application never stores (killed
// meanwhile) keeps its old stamp in the store and is fetched again at the
// next notice. Response thread only.

#include <memory>
#include <vector>

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "responses/BaseResponse.h"
#include "runtime/IMString.h"
#include "store/Contact.h"
#include "store/ContactIcon.h"

class MsnIm;

class PictureRound : public Qel::Base::Runtime::ITimerEventListener {
public:
    explicit PictureRound(MsnIm& client) : client_(client) {}
    // A picture for its owner (the own one: own), and the owner's contact
    // with its flag set when the contact is stored; a picture of the same
    // owner waiting is replaced.
    void Add(std::unique_ptr<ContactIcon> icon, std::unique_ptr<Contact> contact, const IMString& owner, bool own);
    // The picture thread has no fetch left.
    void FetchesEnded();
    // Stores what waits and shows it.
    void Store();
    // The response thread ends: what waits is stored, the timer of this
    // thread goes.
    void End();
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

private:
    struct Picture {
        IMString owner;
        bool own = false;
        std::unique_ptr<ContactIcon> icon;
        std::unique_ptr<Contact> contact;
    };
    // On the application's clock (IMSystemTime::Ticks), as its timers.
    static constexpr long long kQuietMs = 250;
    static constexpr long long kStoredAtLeastEveryMs = 1000;

    // Stores what waits once it is due, else arms the timer for when it may be.
    void StoreWhenDue();
    bool FetchLeft();

    MsnIm& client_;
    std::vector<Picture> waiting_;
    long long firstWaiting_ = 0;
    long long lastChange_ = 0;   // the last picture, or the fetches' end
    std::unique_ptr<Qel::Base::Runtime::Timer> timer_;
};

// Put on the response thread when the picture thread has no fetch left
// (final: as the client ends, when the round is stored at once).
class PictureRoundEnd : public BaseResponse {
public:
    PictureRoundEnd(MsnIm* client, bool final) : BaseResponse(client), final_(final) {}
    result Respond() override;

private:
    bool final_;
};

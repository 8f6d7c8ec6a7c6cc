/*
 * Gathers fetched pictures and writes them to the stores in batches. Each arrival, the end of the
 * fetches and the timer lead to StoreWhenDue, which either stores now or arms the timer for the
 * remaining time. Two clocks decide: firstWaiting_ caps how long a batch may wait, and lastChange_
 * measures the quiet time once no fetch is left. Store empties the batch, saves it, and then tells
 * the delegate about each picture.
 */
#include "responses/PictureRound.h"

#include <algorithm>

#include "runtime/IMSystemTime.h"
#include "seam/ResponseDelegates.h"
#include "session/MsnIm.h"
#include "store/DataAccess.h"
#include "threads/PictureProcessor.h"

void PictureRound::Add(std::unique_ptr<ContactIcon> icon, std::unique_ptr<Contact> contact, const IMString& owner,
                       bool own)
{
    lastChange_ = IMSystemTime::Ticks();
    // Set only for the first picture of a batch, so later arrivals cannot push back the one-second
    // limit.
    if (waiting_.empty()) firstWaiting_ = lastChange_;
    auto same = std::find_if(waiting_.begin(), waiting_.end(),
                             [&](const Picture& picture) { return picture.owner.Equals(owner, false); });
    if (same != waiting_.end()) {
        same->icon = std::move(icon);
        // A replacement without a contact keeps the waiting one, so its flag is still saved.
        if (contact) same->contact = std::move(contact);
    } else {
        waiting_.push_back(Picture{owner, own, std::move(icon), std::move(contact)});
    }
    StoreWhenDue();
}

void PictureRound::FetchesEnded()
{
    lastChange_ = IMSystemTime::Ticks();
    StoreWhenDue();
}

void PictureRound::OnTimerExpired(Qel::Base::Runtime::Timer&) { StoreWhenDue(); }

// The pointer is fetched and used inside the monitor, so the processor cannot be taken away
// between the two steps.
bool PictureRound::FetchLeft()
{
    // The picture thread goes under the queue's monitor as the client ends.
    Qel::Base::Runtime::Monitor& monitor = client_.GetQueueMonitor();
    monitor.Enter();
    PictureProcessor* fetches = client_.GetPictureProcessor();
    const bool left = fetches != nullptr && fetches->HasFetchLeft();
    monitor.Exit();
    return left;
}

void PictureRound::StoreWhenDue()
{
    if (waiting_.empty()) return;
    const long long now = IMSystemTime::Ticks();
    long long due = firstWaiting_ + kStoredAtLeastEveryMs;
    // With the first picture at 0 and the last at 100, the batch is due at 350; with the last at
    // 900 it is due at 1000, as the cap comes before 1150. While fetches remain, only the cap
    // counts.
    if (!FetchLeft()) due = std::min(due, lastChange_ + kQuietMs);
    if (now >= due) {
        Store();
        return;
    }
    if (!timer_) {
        timer_ = std::make_unique<Qel::Base::Runtime::Timer>();
        if (IsFailed(timer_->Construct(*this))) {
            timer_.reset();
            Store();   // no timer on this thread: stored at once
            return;
        }
    }
    timer_->Start(static_cast<long>(std::max<long long>(1, due - now)));
}

void PictureRound::Store()
{
    if (timer_) timer_->Cancel();
    if (waiting_.empty()) return;
    // The batch is moved out before any store or delegate call, so a picture added during those
    // calls starts a new batch. The clear gives the moved-from vector a known state.
    std::vector<Picture> round = std::move(waiting_);
    waiting_.clear();
    ContactIconDAO* icons = client_.GetConIconDAO();
    ContactDAO* contacts = client_.GetConDAO();
    if (icons == nullptr || contacts == nullptr) return;
    std::vector<Contact*> flags;
    std::vector<ContactIcon*> pictures;
    for (Picture& picture : round) {
        if (picture.contact) flags.push_back(picture.contact.get());
        // These plain pointers stay valid because round owns the objects until the function ends.
        pictures.push_back(picture.icon.get());
    }
    if (!flags.empty()) contacts->SaveAll(flags);
    icons->SaveAll(pictures);
    ResponseDelegate* delegate = client_.GetDelegate();
    if (delegate == nullptr) return;
    for (Picture& picture : round) {
        if (picture.own) {
            delegate->OnMyIconChanged();
        } else if (Contact* named = contacts->GetContactByUsername(picture.owner)) {
            delegate->OnContactImageUpdated(named);
        }
    }
}

void PictureRound::End()
{
    // Store must precede the reset, as it still cancels the timer.
    Store();
    timer_.reset();
}

result PictureRoundEnd::Respond()
{
    PictureRound& round = client_->GetPictureRound();
    if (final_) round.End();
    else round.FetchesEnded();
    return E_SUCCESS;
}

/*
 * Tracks fetches in two key lists, asked_ for those now out and missed_ for those still to be had;
 * a key is in both during a repeat. Ask enters a key, Ended takes it out and files it by outcome,
 * and two triggers start repeats: the next answered call and the back-off timer. The public calls
 * that change the lists close with Settle, which alone starts or cancels the timer.
 */
#include "MissedFetches.h"

#include <algorithm>
#include <utility>

#include "QMRSystemUtil.h"
#include "Qel/Base/Result.h"
#include "SMSCallBack.h"

using Key = MissedFetches::Key;

namespace {

// Makes each wait name unique, as in "x 1" and "x 2", so objects of one purpose do not share a
// wait.
long g_serial = 0;

bool Contains(const std::vector<Key>& keys, const Key& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool Erase(std::vector<Key>& keys, const Key& key) {
    auto at = std::find(keys.begin(), keys.end(), key);
    if (at == keys.end()) return false;
    keys.erase(at);
    return true;
}

}  // namespace

bool MissedFetches::Answered(int status) {
    // Other results count as unanswered, including 777 for a request never submitted.
    return (status >= 100 && status <= 599) || status == static_cast<int>(E_INVALID_CONTENT) ||
           status == static_cast<int>(E_OUT_OF_RANGE);
}

MissedFetches::Outcome MissedFetches::OutcomeOf(int status) {
    if (!Answered(status)) return Outcome::UNANSWERED;
    if (status >= 500 && status <= 599) return Outcome::SERVER_FAILED;
    return Outcome::REFUSED;
}

MissedFetches::MissedFetches(const char* purpose, std::function<bool(const Key&)> ask)
    : wait_(std::string(purpose) + " " + std::to_string(++g_serial)),
      ask_(std::move(ask)),
      self_(std::make_shared<MissedFetches*>(this)) {}

MissedFetches::~MissedFetches() { SMSCallBack::OnNextAnswer(wait_.c_str(), nullptr); }

bool MissedFetches::Asked(const Key& key) const { return Contains(asked_, key); }

void MissedFetches::Fetch(const Key& key) {
    if (!Asked(key)) Ask(key);
    Settle();
}

void MissedFetches::Ask(const Key& key) {
    // Counted before it goes: an ask that fails at once ends it in the call.
    asked_.push_back(key);
    // A repeat that did not go out stays in missed_, so a later trigger can try it again.
    if (!ask_(key)) Erase(asked_, key);
}

void MissedFetches::Ended(const Key& key, Outcome outcome) {
    const bool ours = Erase(asked_, key);
    if (ours) {
        // The next back-off: longer while the server stays silent or failing.
        const bool failing = outcome == Outcome::UNANSWERED || outcome == Outcome::SERVER_FAILED;
        // 20000 grows to 40000, 80000, 160000 and 320000, then stays there; an outcome that is not
        // failing goes back to 20000.
        waitMs_ = failing ? std::min(waitMs_ * 2, LAST_WAIT_MS) : FIRST_WAIT_MS;
    }
    switch (outcome) {
    case Outcome::GOT:
    case Outcome::REFUSED:
        Erase(missed_, key);
        break;
    case Outcome::UNANSWERED: {
        if (!Contains(missed_, key)) missed_.push_back(key);
        std::weak_ptr<MissedFetches*> self = self_;
        SMSCallBack::OnNextAnswer(wait_.c_str(), [self] {
            if (auto alive = self.lock()) (*alive)->AskAllAgain();
        });
        QMRSystemUtil::WriteLog("[WARN] %s: %ls not answered, asked again", wait_.c_str(), key.GetPointer());
        break;
    }
    case Outcome::SERVER_FAILED:
    case Outcome::NOT_KEPT:
        // Not at the next answer: that may be the next 5xx.
        if (!Contains(missed_, key)) missed_.push_back(key);
        QMRSystemUtil::WriteLog("[WARN] %s: %ls failed, asked again after the back-off", wait_.c_str(),
                                key.GetPointer());
        break;
    }
    // A fetch asked from here got through, so the rest follow; a success asked by others starts
    // nothing.
    if (ours && outcome == Outcome::GOT) AskAllAgain();
    Settle();
}

void MissedFetches::Forget(const Key& key) {
    Erase(missed_, key);
    Erase(asked_, key);   // its end, should it come, is no longer counted
    Settle();
}

void MissedFetches::AskAllAgain() {
    // A copy, because an ask that ends within the call changes missed_; the test in the loop then
    // skips keys that have gone.
    const std::vector<Key> missed = missed_;
    for (const Key& key : missed)
        if (Contains(missed_, key) && !Asked(key)) Ask(key);
    Settle();
}

void MissedFetches::OnTimerExpired(Qel::Base::Runtime::Timer&) {
    for (const Key& key : missed_) {
        if (Asked(key)) continue;
        const Key next = key;   // an ask that fails at once changes the list
        Ask(next);              // the others follow once this one is got
        break;
    }
    Settle();
}

void MissedFetches::Settle() {
    if (missed_.empty()) {
        if (timerReady_) backOff_.Cancel();
        return;
    }
    // While a fetch is out no timer is started: its end comes through Ended, which settles again.
    if (!asked_.empty()) return;
    if (!timerReady_) timerReady_ = backOff_.Construct(*this) == E_SUCCESS;
    // A running timer keeps its old span; a new waitMs_ counts from the next start.
    if (timerReady_ && !backOff_.IsRunning()) backOff_.Start(waitMs_);
}

#pragma once
// One service event or command outcome on its way to the response thread:
// the name selects the handler, the JSON object is the payload. Owns its
// name, payload and presence. A channel entry carries its sequence and, when
// it brings messages, the run of entries its messages are stored with and
// (the run's last) the outcome of storing them, which the channel waits
// for: dropped unhandled, it counts as not stored.

#include <memory>
#include <utility>

#include "Qel/Base/Object.h"
#include "handlers/MessageRun.h"
#include "runtime/StoreOutcome.h"
#include "json/JSONObject.h"
#include "runtime/IMString.h"
#include "seam/PresenceStatus.h"

class YahooNotification : public Qel::Base::Object {
public:
    YahooNotification() = default;
    ~YahooNotification() override
    {
        if (run_) run_->Drop();
        if (outcome_) outcome_->Set(false);
    }

    void setNotificationName(IMString* name) { name_.reset(name); }
    void setJSONObject(JSONObject* object) { payload_.reset(object); }
    void setPresenceStatus(PresenceStatus* presence) { presence_.reset(presence); }
    void setSignInStatus(bool value) { signInStatus_ = value; }
    void setReJoinSuccess(bool value) { rejoinSuccess_ = value; }
    IMString* getNotificationName() const { return name_.get(); }
    JSONObject* getJSONObject() const { return payload_.get(); }
    PresenceStatus* getPresenceStatus() const { return presence_.get(); }
    bool getSignInStatus() const { return signInStatus_; }
    bool getReJoinSuccess() const { return rejoinSuccess_; }
    void setSequence(int sequence) { sequence_ = sequence; }
    int getSequence() const { return sequence_; }
    // The sequence the poll that brought the entry asked from.
    void setPolledFrom(int sequence) { polledFrom_ = sequence; }
    int getPolledFrom() const { return polledFrom_; }
    void setStoreOutcome(std::shared_ptr<StoreOutcome> outcome) { outcome_ = std::move(outcome); }
    // A list's answer: the read-back mark taken as its request went
    // (YahooRequestController::ReadBackMark).
    void setReadMark(long long mark) { readMark_ = mark; }
    long long getReadMark() const { return readMark_; }
    // The run its messages are stored with; last: the entry that ends it.
    void setMessageRun(std::shared_ptr<MessageRun> run, bool last)
    {
        run_ = std::move(run);
        endsRun_ = last;
    }
    // For its handler: the run (a run of its own when it has none) and
    // whether this entry ends it.
    std::shared_ptr<MessageRun> TakeMessageRun(bool& last)
    {
        last = !run_ || endsRun_;
        std::shared_ptr<MessageRun> run = run_ ? std::move(run_) : std::make_shared<MessageRun>();
        run_.reset();
        return run;
    }
    // The handler's word: what the entry brought is stored (or cannot be
    // used), or the store refused it. Only the first word counts.
    void setStored(bool stored)
    {
        if (outcome_) outcome_->Set(stored);
    }

private:
    bool signInStatus_ = false;
    bool rejoinSuccess_ = false;
    int sequence_ = -1;
    int polledFrom_ = 0;
    long long readMark_ = 0;
    std::shared_ptr<StoreOutcome> outcome_;
    std::shared_ptr<MessageRun> run_;
    bool endsRun_ = false;
    std::unique_ptr<IMString> name_;
    std::unique_ptr<JSONObject> payload_;
    std::unique_ptr<PresenceStatus> presence_;
};

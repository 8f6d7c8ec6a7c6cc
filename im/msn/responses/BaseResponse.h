#pragma once
// A gateway notification (or the sign-in / sign-out result) to apply on the
// response thread: its body split into records at 0x02, each of key=value
// fields. Respond runs once and the response is deleted afterwards.
// Actions handled here: 2004 signed out, 1001 service connected, 4034
// contacts whose presence is cleared; the subclasses handle the others.

#include <memory>
#include <utility>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "runtime/StoreOutcome.h"

class MsnIm;

class BaseResponse : public Qel::Base::Object {
public:
    explicit BaseResponse(MsnIm* client) : client_(client) {}
    ~BaseResponse() override
    {
        if (outcome_) outcome_->Set(false);   // dropped unhandled: not stored
    }
    virtual result Respond();
    virtual void SetAction(int action) { action_ = action; }
    virtual int GetAction() const { return action_; }
    // The long-poll thread waits for this word on a received message before
    // it acknowledges it; only the first word counts.
    void SetStoreOutcome(std::shared_ptr<StoreOutcome> outcome) { outcome_ = std::move(outcome); }
    void SetStored(bool stored)
    {
        if (outcome_) outcome_->Set(stored);
    }

    void SetText(const Qel::Base::String& text) { text_ = text; }
    const Qel::Base::String& GetText() const { return text_; }
    void InitRecord();
    bool HasMoreRecord() const;
    void GetNextRecord(Qel::Base::String& record);

    // The value of key in a record (empty when absent).
    static Qel::Base::String Value(Qel::Base::String& record, const char* key);
    static int IntValue(Qel::Base::String& record, const char* key, int defaultValue);
    static bool BoolValue(Qel::Base::String& record, const char* key, bool defaultValue);
    // A localised resource text.
    static Qel::Base::String Resource(const char* id);

protected:
    int recordStart_ = 0;
    int recordEnd_ = 0;
    int textLength_ = 0;
    Qel::Base::String text_;
    MsnIm* client_;
    int action_ = 0;
    std::shared_ptr<StoreOutcome> outcome_;
};

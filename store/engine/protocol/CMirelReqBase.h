#pragma once
// Root of every request the forms hand to the store engine: a store protocol
// request, an image fetch, an application download or a self-upgrade. It
// carries the transaction id that pairs a request with its completion.
// Created and destroyed by its sender; the engine reads it only during its
// call. Main thread.

#include "Qel/Base/Object.h"

class CMirelReqBase : public Qel::Base::Object {
public:
    CMirelReqBase();
    explicit CMirelReqBase(int transactionId);
    CMirelReqBase(CMirelReqBase& other);
    CMirelReqBase& operator=(const CMirelReqBase&) = delete;
    ~CMirelReqBase() override;

    void SetTransactionId(int transactionId) { transactionId_ = transactionId; }
    int GetTransactionId() const { return transactionId_; }

private:
    int transactionId_;
};

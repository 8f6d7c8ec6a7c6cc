#pragma once
// The self-upgrade of the store client and the download agent: the two
// package addresses and sizes. The engine copies what it needs during its
// call; the sender keeps the object. Main thread.

#include "protocol/CMirelReqBase.h"

#include "Qel/Base/String.h"

class CMirelReqUpgradeBase : public CMirelReqBase {
public:
    CMirelReqUpgradeBase();
    explicit CMirelReqUpgradeBase(int transactionId);
    CMirelReqUpgradeBase(CMirelReqUpgradeBase& other);
    ~CMirelReqUpgradeBase() override;

    void SetMirelUrl(Qel::Base::String& url) { mirelUrl_ = url; }
    void SetBdUrl(Qel::Base::String& url) { bdUrl_ = url; }
    void SetMirelSize(double size) { mirelSize_ = size; }
    void SetBdSize(double size) { bdSize_ = size; }
    Qel::Base::String GetMirelUrl() const { return mirelUrl_; }
    Qel::Base::String GetBdUrl() const { return bdUrl_; }
    double GetMirelSize() const { return mirelSize_; }
    double GetBdSize() const { return bdSize_; }

private:
    Qel::Base::String mirelUrl_;
    Qel::Base::String bdUrl_;
    double mirelSize_;
    double bdSize_;
};

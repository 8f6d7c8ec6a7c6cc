#pragma once
// The fault codes that the messenger's servers put into the body of a
// failed reply, with their message texts, and the scan that finds which
// codes a body carries. Built for one failed reply and dropped after it.

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

class SNetworkFaultCode : public Qel::Base::Object {
public:
    SNetworkFaultCode();
    ~SNetworkFaultCode() override;
    SNetworkFaultCode(const SNetworkFaultCode&) = delete;
    SNetworkFaultCode& operator=(const SNetworkFaultCode&) = delete;

    // Every known code found in the text, back to back in the table's
    // order; empty when it carries none.
    Qel::Base::String GetFaultCode(Qel::Base::String& text);
    int GetCount() const { return codes_.GetCount(); }

private:
    Qel::Base::Collection::HashMap codes_;
};

#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// The smart-recommendation switch ("enableSmart"); "gender" is 2 until set.
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlSmartEnable : public CMirelReqXmlBase {
public:
    CMirelReqXmlSmartEnable();
    CMirelReqXmlSmartEnable(CMirelReqXmlSmartEnable& other);
    ~CMirelReqXmlSmartEnable() override;

    void SetSmartEnable(bool value) { enable_ = value; }
    void SetGender(bool gender) { gender_ = gender ? 1 : 0; }
    bool GetGender() const { return gender_ != 0; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    bool enable_;
    int gender_;
};

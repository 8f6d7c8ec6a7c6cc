#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// The terms texts ("termInformation").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlTermInformation : public CMirelReqXmlBase {
public:
    CMirelReqXmlTermInformation();
    CMirelReqXmlTermInformation(CMirelReqXmlTermInformation& other);
    ~CMirelReqXmlTermInformation() override;


    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    std::uint8_t flag;
    std::uint8_t fileFlag;
};

#pragma once

#include <cstdint>

#include "protocol/CMirelReqSpecBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// The terms texts ("termInformation").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqSpecTermInformation : public CMirelReqSpecBase {
public:
    CMirelReqSpecTermInformation();
    CMirelReqSpecTermInformation(CMirelReqSpecTermInformation& other);
    ~CMirelReqSpecTermInformation() override;


    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    std::uint8_t flag;
    std::uint8_t fileFlag;
};

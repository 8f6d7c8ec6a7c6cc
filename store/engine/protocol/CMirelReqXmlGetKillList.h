#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// The applications to remove ("getKillList").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlGetKillList : public CMirelReqXmlBase {
public:
    CMirelReqXmlGetKillList();
    CMirelReqXmlGetKillList(CMirelReqXmlGetKillList& other);
    ~CMirelReqXmlGetKillList() override;

    Qel::Base::String GetImei() const { return imei; }
    Qel::Base::String GetPreloadApp() const { return preloadApp; }
    Qel::Base::String GetPostloadApp() const { return postloadApp; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    Qel::Base::String imei;
    Qel::Base::String preloadApp;
    Qel::Base::String postloadApp;
};

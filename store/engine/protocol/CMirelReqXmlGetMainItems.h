#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// The main-page items ("getMainItems").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlGetMainItems : public CMirelReqXmlBase {
public:
    CMirelReqXmlGetMainItems();
    CMirelReqXmlGetMainItems(CMirelReqXmlGetMainItems& other);
    ~CMirelReqXmlGetMainItems() override;

    Qel::Base::String GetImei() const { return imei; }
    Qel::Base::String GetPreloadApp() const { return preloadApp; }
    Qel::Base::String GetPostloadApp() const { return postloadApp; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    Qel::Base::String imei;
    int imgWidth;
    int imgHeight;
    int preloadCount;
    int postloadCount;
    Qel::Base::String preloadApp;
    Qel::Base::String postloadApp;
};

#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// The check for a newer store client ("checkAppUpgrade").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlCheckAppUpgrade : public CMirelReqXmlBase {
public:
    CMirelReqXmlCheckAppUpgrade();
    CMirelReqXmlCheckAppUpgrade(CMirelReqXmlCheckAppUpgrade& other);
    ~CMirelReqXmlCheckAppUpgrade() override;

    void SetImei(Qel::Base::String& value) { imei_ = value; }
    Qel::Base::String GetImei() const { return imei_; }
    void SetPreloadApp(Qel::Base::String& value) { preloadApp_ = value; }
    Qel::Base::String GetPreloadApp() const { return preloadApp_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String imei_;
    Qel::Base::String preloadApp_;
};

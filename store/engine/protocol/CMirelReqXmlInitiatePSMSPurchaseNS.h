#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// Start of a premium-SMS purchase ("InitiatePSMSPurchaseNS").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlInitiatePSMSPurchaseNS : public CMirelReqXmlBase {
public:
    CMirelReqXmlInitiatePSMSPurchaseNS();
    CMirelReqXmlInitiatePSMSPurchaseNS(CMirelReqXmlInitiatePSMSPurchaseNS& other);
    ~CMirelReqXmlInitiatePSMSPurchaseNS() override;

    void SetProductId(Qel::Base::String& value) { productId_ = value; }
    Qel::Base::String GetProductId() const { return productId_; }
    void SetImei(Qel::Base::String& value) { imei_ = value; }
    Qel::Base::String GetImei() const { return imei_; }
    void SetGuid(Qel::Base::String& value) { guid_ = value; }
    Qel::Base::String GetGuid() const { return guid_; }
    void SetMcc(Qel::Base::String& value) { mcc_ = value; }
    Qel::Base::String GetMcc() const { return mcc_; }
    void SetMnc(Qel::Base::String& value) { mnc_ = value; }
    Qel::Base::String GetMnc() const { return mnc_; }
    void SetReserved01(Qel::Base::String& value) { reserved01_ = value; }
    Qel::Base::String GetReserved01() const { return reserved01_; }
    void SetReserved02(Qel::Base::String& value) { reserved02_ = value; }
    Qel::Base::String GetReserved02() const { return reserved02_; }
    void SetReserved03(Qel::Base::String& value) { reserved03_ = value; }
    Qel::Base::String GetReserved03() const { return reserved03_; }
    void SetReserved04(Qel::Base::String& value) { reserved04_ = value; }
    Qel::Base::String GetReserved04() const { return reserved04_; }
    void SetReserved05(Qel::Base::String& value) { reserved05_ = value; }
    Qel::Base::String GetReserved05() const { return reserved05_; }
    void SetRentalTerm(Qel::Base::String& value) { rentalTerm_ = value; }
    Qel::Base::String GetRentalTerm() const { return rentalTerm_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String productId_;
    Qel::Base::String imei_;
    Qel::Base::String guid_;
    Qel::Base::String mcc_;
    Qel::Base::String mnc_;
    Qel::Base::String reserved01_;
    Qel::Base::String reserved02_;
    Qel::Base::String reserved03_;
    Qel::Base::String reserved04_;
    Qel::Base::String reserved05_;
    Qel::Base::String rentalTerm_;
};

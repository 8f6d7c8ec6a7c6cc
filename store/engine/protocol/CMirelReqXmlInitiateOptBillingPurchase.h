#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// Start of an operator-billing purchase ("InitiateOptBillingPurchase").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlInitiateOptBillingPurchase : public CMirelReqXmlBase {
public:
    CMirelReqXmlInitiateOptBillingPurchase();
    CMirelReqXmlInitiateOptBillingPurchase(CMirelReqXmlInitiateOptBillingPurchase& other);
    ~CMirelReqXmlInitiateOptBillingPurchase() override;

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
    void SetMsisdn(Qel::Base::String& value) { msisdn_ = value; }
    Qel::Base::String GetMsisdn() const { return msisdn_; }
    void SetImsi(Qel::Base::String& value) { imsi_ = value; }
    Qel::Base::String GetImsi() const { return imsi_; }
    Qel::Base::String GetReserved01() const { return reserved01; }
    Qel::Base::String GetReserved02() const { return reserved02; }
    Qel::Base::String GetReserved03() const { return reserved03; }
    Qel::Base::String GetReserved04() const { return reserved04; }
    void SetRentalTerm(Qel::Base::String& value) { rentalTerm_ = value; }
    Qel::Base::String GetRentalTerm() const { return rentalTerm_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    Qel::Base::String reserved01;
    Qel::Base::String reserved02;
    Qel::Base::String reserved03;
    Qel::Base::String reserved04;

protected:
    Qel::Base::String productId_;
    Qel::Base::String imei_;
    Qel::Base::String guid_;
    Qel::Base::String mcc_;
    Qel::Base::String mnc_;
    Qel::Base::String msisdn_;
    Qel::Base::String imsi_;
    Qel::Base::String rentalTerm_;
};

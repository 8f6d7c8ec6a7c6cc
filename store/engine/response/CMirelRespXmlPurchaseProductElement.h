#pragma once
// One bought product of a purchaseList or purchaseListEx reply: the order,
// price paid and date, version, flags, load type, GUID and sizes. It has no
// list price or date of its own.

#include "response/CMirelRespXmlProductElementBase.h"

class CMirelRespXmlPurchaseProductElement : public CMirelRespXmlProductElementBase {
public:
    CMirelRespXmlPurchaseProductElement() = default;
    CMirelRespXmlPurchaseProductElement(const CMirelRespXmlPurchaseProductElement& other) = default;
    ~CMirelRespXmlPurchaseProductElement() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetOrderId(const MIString& v) { orderId_ = v; }
    void SetOrdItemSeq(const MIString& v) { ordItemSeq_ = v; }
    void SetPurchasedPrice(const MIString& v) { purchasedPrice_ = v; }
    void SetPurchaseDate(const MIString& v) { purchaseDate_ = v; }
    void SetVersion(const MIString& v) { version_ = v; }
    void SetUpdateClsF(bool v) { updateClsF_ = v; }
    void SetBundle(bool v) { bundle_ = v; }
    void SetLoadType(int v) { loadType_ = v; }
    void SetGUID(const MIString& v) { gUID_ = v; }
    void SetContentSize(double v) { contentSize_ = v; }
    void SetInstallSize(double v) { installSize_ = v; }
    void SetTnbYn(bool v) { tnbYn_ = v; }
    void SetRentalYn(bool v) { rentalYn_ = v; }

    MIString GetOrderId() const { return orderId_; }
    MIString GetOrdItemSeq() const { return ordItemSeq_; }
    MIString GetPurchasedPrice() const { return purchasedPrice_; }
    MIString GetPurchaseDate() const { return purchaseDate_; }
    MIString GetVersion() const { return version_; }
    bool GetUpdateClsF() const { return updateClsF_; }
    bool GetBundle() const { return bundle_; }
    int GetLoadType() const { return loadType_; }
    MIString GetGUID() const { return gUID_; }
    double GetContentSize() const { return contentSize_; }
    double GetInstallSize() const { return installSize_; }
    bool GetTnbYn() const { return tnbYn_; }
    bool GetRentalYn() const { return rentalYn_; }

private:
    MIString orderId_;
    MIString ordItemSeq_;
    MIString purchasedPrice_;
    MIString purchaseDate_;
    MIString version_;
    bool updateClsF_ = false;
    bool bundle_ = false;
    int loadType_ = 2;
    MIString gUID_;
    double contentSize_ = 0.0;
    double installSize_ = 0.0;
    bool tnbYn_ = false;
    bool rentalYn_ = false;
};

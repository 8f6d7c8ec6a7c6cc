#pragma once
// One product of a catalogue product list: the base fields with price,
// discount price, date and the trial and rental flags.

#include "response/CMirelRespXmlProductElementBase.h"

class CMirelRespXmlProductElement : public CMirelRespXmlProductElementBase {
public:
    CMirelRespXmlProductElement() = default;
    CMirelRespXmlProductElement(const CMirelRespXmlProductElement& other) = default;
    ~CMirelRespXmlProductElement() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetPrice(const MIString& v) { price_ = v; }
    void SetDiscountPrice(const MIString& v) { discountPrice_ = v; }
    void SetDate(const MIString& v) { date_ = v; }
    void SetTnbYn(bool v) { tnbYn_ = v; }
    void SetRentalYn(bool v) { rentalYn_ = v; }

    MIString GetPrice() const { return price_; }
    MIString GetDiscountPrice() const { return discountPrice_; }
    MIString GetDate() const { return date_; }
    bool GetTnbYn() const { return tnbYn_; }
    bool GetRentalYn() const { return rentalYn_; }

private:
    MIString price_;
    MIString discountPrice_;
    MIString date_;
    bool tnbYn_ = false;
    bool rentalYn_ = false;
};

#pragma once
// The answer to countrySearch and countrySearchEx: the store server of the
// country, its code, the free-store flag, a description and the price format.
// Filled by the decoder on the main thread; the start-up form keeps a copy.

#include "response/CMirelRespXmlBase.h"

class CMirelRespXmlCountrySearch : public CMirelRespXmlBase {
public:
    CMirelRespXmlCountrySearch() = default;
    CMirelRespXmlCountrySearch(const CMirelRespXmlCountrySearch& other) = default;
    ~CMirelRespXmlCountrySearch() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetCountryUrl(const MIString& v) { countryUrl_ = v; }
    void SetCountryCode(const MIString& v) { countryCode_ = v; }
    void SetFreeStoreClsf(bool v) { freeStoreClsf_ = v; }
    void SetDescription(MIString v) { description_ = v; }
    void SetCurrencyUnitPrecedes(bool v) { currencyUnitPrecedes_ = v; }
    void SetCurrencyUnitHasPenny(bool v) { currencyUnitHasPenny_ = v; }
    void SetSnsVal(int v) { snsVal_ = v; }
    void SetCurrencyUnitDivision(bool v) { currencyUnitDivision_ = v; }

    MIString GetCountryUrl() const { return countryUrl_; }
    MIString GetCountryCode() const { return countryCode_; }
    bool GetFreeStoreClsf() const { return freeStoreClsf_; }
    MIString GetDescription() const { return description_; }
    bool GetCurrencyUnitPrecedes() const { return currencyUnitPrecedes_; }
    bool GetCurrencyUnitHasPenny() const { return currencyUnitHasPenny_; }
    int GetSnsVal() const { return snsVal_; }
    bool GetCurrencyUnitDivision() const { return currencyUnitDivision_; }

private:
    MIString countryUrl_;
    MIString countryCode_;
    bool freeStoreClsf_ = false;
    MIString description_;
    bool currencyUnitPrecedes_ = true;
    bool currencyUnitHasPenny_ = true;
    int snsVal_ = 7;
    bool currencyUnitDivision_ = false;
};

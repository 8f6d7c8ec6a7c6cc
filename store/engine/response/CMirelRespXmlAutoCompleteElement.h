#pragma once
// One suggestion of an autoCompleteSearch reply for the search field. Created
// and owned by its list response; main thread; copies are deep.

#include "MirelTypes.h"
#include "protocol/CMirelXmlAttrPicker.h"
#include "response/CMirelReplyList.h"

#include "Qel/Base/Object.h"

class CMirelRespXmlAutoCompleteElement : public Qel::Base::Object, public CMirelReplyListReader {
public:
    CMirelRespXmlAutoCompleteElement() = default;
    CMirelRespXmlAutoCompleteElement(const CMirelRespXmlAutoCompleteElement& other) = default;
    ~CMirelRespXmlAutoCompleteElement() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetFunctionId(EMirelXmlFunctionId id) { functionId_ = id; }
    EMirelXmlFunctionId GetFunctionId() const { return functionId_; }

    void SetKeyword(const MIString& v) { keyword_ = v; }
    void SetProductId(const MIString& v) { productId_ = v; }
    void SetCurrencyUnit(const MIString& v) { currencyUnit_ = v; }
    void SetPrice(const MIString& v) { price_ = v; }

    MIString GetKeyword() const { return keyword_; }
    MIString GetProductId() const { return productId_; }
    MIString GetCurrencyUnit() const { return currencyUnit_; }
    MIString GetPrice() const { return price_; }

private:
    MIString keyword_;
    MIString productId_;
    MIString currencyUnit_;
    MIString price_;
    EMirelXmlFunctionId functionId_ = EMirelXmlFunction_None;
};

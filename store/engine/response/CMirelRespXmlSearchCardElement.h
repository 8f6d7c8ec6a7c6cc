#pragma once
// One card company of a searchCard reply, offered for payment registration.
// Created and owned by its list response; main thread; copies are deep.

#include "MirelTypes.h"
#include "protocol/CMirelXmlAttrPicker.h"
#include "response/CMirelReplyList.h"

#include "Qel/Base/Object.h"

class CMirelRespXmlSearchCardElement : public Qel::Base::Object, public CMirelReplyListReader {
public:
    CMirelRespXmlSearchCardElement() = default;
    CMirelRespXmlSearchCardElement(const CMirelRespXmlSearchCardElement& other) = default;
    ~CMirelRespXmlSearchCardElement() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetFunctionId(EMirelXmlFunctionId id) { functionId_ = id; }
    EMirelXmlFunctionId GetFunctionId() const { return functionId_; }

    void SetCardCompany(const MIString& v) { cardCompany_ = v; }
    void SetCardCompanyCode(const MIString& v) { cardCompanyCode_ = v; }

    MIString GetCardCompany() const { return cardCompany_; }
    MIString GetCardCompanyCode() const { return cardCompanyCode_; }

private:
    MIString cardCompany_;
    MIString cardCompanyCode_;
    EMirelXmlFunctionId functionId_ = EMirelXmlFunction_None;
};

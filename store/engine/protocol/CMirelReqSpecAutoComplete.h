#pragma once
// Search completions for a typed keyword ("autoCompleteSearch").
// Passive holder of parameters; the sender owns it. Main thread.

#include <cstdint>

#include "protocol/CMirelReqSpecBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// Search completions for a typed keyword ("autoCompleteSearch").
class CMirelReqSpecAutoComplete : public CMirelReqSpecBase {
public:
    CMirelReqSpecAutoComplete();
    CMirelReqSpecAutoComplete(CMirelReqSpecAutoComplete& other);
    ~CMirelReqSpecAutoComplete() override;

    void SetKeyword(Qel::Base::String& value) { keyword_ = value; }
    Qel::Base::String GetKeyword() const { return keyword_; }
    void SetContentType(EMirelXmlContentTypeAttr value) { contentType_ = value; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String keyword_;

public:
    int keywordCount;

protected:
    EMirelXmlContentTypeAttr contentType_;
};

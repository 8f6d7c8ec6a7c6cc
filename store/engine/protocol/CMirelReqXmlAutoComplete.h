#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// Search completions for a typed keyword ("autoCompleteSearch").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlAutoComplete : public CMirelReqXmlBase {
public:
    CMirelReqXmlAutoComplete();
    CMirelReqXmlAutoComplete(CMirelReqXmlAutoComplete& other);
    ~CMirelReqXmlAutoComplete() override;

    void SetKeyword(Qel::Base::String& value) { keyword_ = value; }
    Qel::Base::String GetKeyword() const { return keyword_; }
    void SetContentType(EMirelXmlContentTypeAttr value) { contentType_ = value; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    int keywordCount;

protected:
    Qel::Base::String keyword_;
    EMirelXmlContentTypeAttr contentType_;
};

#include "response/CMirelRespXmlProductList.h"

CMirelRespXmlProductList::CMirelRespXmlProductList(const CMirelRespXmlSearchProductList& other) {
    CMirelRespXmlBase::operator=(other);
    CopyProductParts(other.GetList());
}

CMirelRespXmlProductList::CMirelRespXmlProductList(const CMirelRespXmlRecommendProductList& other) {
    CMirelRespXmlBase::operator=(other);
    CopyProductParts(other.GetList());
}

void CMirelRespXmlProductList::CopyProductParts(const Qel::Base::Collection::ArrayList* source) {
    if (source == nullptr) {
        return;
    }
    for (int i = 0; i < source->GetCount(); ++i) {
        const auto* element = dynamic_cast<const CMirelRespXmlProductElement*>(source->GetAt(i));
        if (element != nullptr) {
            list_->Add(new CMirelRespXmlProductElement(*element));
        }
    }
}

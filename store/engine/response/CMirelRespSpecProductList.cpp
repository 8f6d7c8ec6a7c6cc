#include "response/CMirelRespSpecProductList.h"

CMirelRespSpecProductList::CMirelRespSpecProductList(const CMirelRespSpecSearchProductList& other) {
    CMirelRespSpecBase::operator=(other);
    CopyProductParts(other.GetList());
}

CMirelRespSpecProductList::CMirelRespSpecProductList(const CMirelRespSpecRecommendProductList& other) {
    CMirelRespSpecBase::operator=(other);
    CopyProductParts(other.GetList());
}

void CMirelRespSpecProductList::CopyProductParts(const Qel::Base::Collection::ArrayList* source) {
    if (source == nullptr) {
        return;
    }
    for (int i = 0; i < source->GetCount(); ++i) {
        const auto* element = dynamic_cast<const CMirelRespSpecProductElement*>(source->GetAt(i));
        if (element != nullptr) {
            list_->Add(new CMirelRespSpecProductElement(*element));
        }
    }
}

#pragma once
// The list response of the catalogue product lists (category, new, free,
// paid, flexible, pre/post-load, featured, customers-bought, seller and
// product-set lists). The product-list forms keep the first page of every
// catalogue list as this class, so it can also be made from a search or
// recommendation list: each element is then copied as its product part.
// Created and filled by the decoder on the main thread; owns its elements;
// copies are deep.

#include "response/CMirelRespSpecListT.h"
#include "response/CMirelRespSpecProductElement.h"
#include "response/CMirelRespSpecRecommendProductList.h"
#include "response/CMirelRespSpecSearchProductList.h"

class CMirelRespSpecProductList : public CMirelRespSpecListT<CMirelRespSpecProductElement> {
public:
    CMirelRespSpecProductList() = default;
    CMirelRespSpecProductList(const CMirelRespSpecProductList& other) = default;
    explicit CMirelRespSpecProductList(const CMirelRespSpecSearchProductList& other);
    explicit CMirelRespSpecProductList(const CMirelRespSpecRecommendProductList& other);
    ~CMirelRespSpecProductList() override = default;

private:
    // Appends a product-element copy of every element of source.
    void CopyProductParts(const Qel::Base::Collection::ArrayList* source);
};

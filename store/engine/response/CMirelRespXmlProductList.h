#pragma once
// The list response of the catalogue product lists (category, new, free,
// paid, flexible, pre/post-load, featured, customers-bought, seller and
// product-set lists). The product-list forms keep the first page of every
// catalogue list as this class, so it can also be made from a search or
// recommendation list: each element is then copied as its product part.
// Created and filled by the decoder on the main thread; owns its elements;
// copies are deep.

#include "response/CMirelRespXmlListT.h"
#include "response/CMirelRespXmlProductElement.h"
#include "response/CMirelRespXmlRecommendProductList.h"
#include "response/CMirelRespXmlSearchProductList.h"

class CMirelRespXmlProductList : public CMirelRespXmlListT<CMirelRespXmlProductElement> {
public:
    CMirelRespXmlProductList() = default;
    CMirelRespXmlProductList(const CMirelRespXmlProductList& other) = default;
    explicit CMirelRespXmlProductList(const CMirelRespXmlSearchProductList& other);
    explicit CMirelRespXmlProductList(const CMirelRespXmlRecommendProductList& other);
    ~CMirelRespXmlProductList() override = default;

private:
    // Appends a product-element copy of every element of source.
    void CopyProductParts(const Qel::Base::Collection::ArrayList* source);
};

#pragma once
// The list response of bundleList replies: the products of a bundle. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespXmlListT.h"
#include "response/CMirelRespXmlBundleElement.h"

class CMirelRespXmlBundleList : public CMirelRespXmlListT<CMirelRespXmlBundleElement> {
public:
    CMirelRespXmlBundleList() = default;
    CMirelRespXmlBundleList(const CMirelRespXmlBundleList& other) = default;
    ~CMirelRespXmlBundleList() override = default;
};

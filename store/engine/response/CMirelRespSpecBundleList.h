#pragma once
// The list response of bundleList replies: the products of a bundle. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespSpecListT.h"
#include "response/CMirelRespSpecBundleElement.h"

class CMirelRespSpecBundleList : public CMirelRespSpecListT<CMirelRespSpecBundleElement> {
public:
    CMirelRespSpecBundleList() = default;
    CMirelRespSpecBundleList(const CMirelRespSpecBundleList& other) = default;
    ~CMirelRespSpecBundleList() override = default;
};

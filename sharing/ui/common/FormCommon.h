#pragma once
// A base of the settings-area forms: they keep their portrait layout, so a
// change of resolution or size needs nothing.

#include "Qel/Base/Result.h"

class FormCommon {
public:
    virtual ~FormCommon() = default;
    virtual result OnResolutionChanged() { return E_SUCCESS; }
    result ResizeForm() { return E_SUCCESS; }
};

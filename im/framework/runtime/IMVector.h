/*
 * Gives the platform's ArrayList shorter names and a bounds-checked read.
 */
#pragma once
// Growable array of objects; it does not delete its elements.

#include "Qel/Base/Collection/ArrayList.h"

class IMVector : public Qel::Base::Collection::ArrayList {
public:
    IMVector() { Construct(10); }
    ~IMVector() override = default;

    int size() const { return GetCount(); }
    result put(Qel::Base::Object* element) { return Add(element); }
    // With false the replaced element is not deleted, so its owner must still free it.
    result putAt(Qel::Base::Object* element, int index) { return SetAt(element, index, false); }
    result getAt(int index, Qel::Base::Object*& element)
    {
        // A bad index also clears element, so no old pointer is left in it.
        if (index < 0 || index >= GetCount()) {
            element = nullptr;
            return E_OUT_OF_RANGE;
        }
        element = GetAt(index);
        return E_SUCCESS;
    }
};

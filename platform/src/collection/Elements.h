#pragma once
// Small helpers over containers of Object pointers shared by the object
// collections.

#include "Qel/Base/Object.h"

namespace Qel { namespace Base { namespace Collection { namespace detail {

// Whether an element equals obj (by obj's Equals, as every lookup does).
template <typename Container>
bool ContainsEqual(const Container& items, const Object& obj) {
    for (Object* item : items) {
        if (obj.Equals(*item)) {
            return true;
        }
    }
    return false;
}

// Deletes every element. Called on elements already taken out of their
// container, so a destructor that looks at the container sees it settled.
template <typename Container>
void DeleteEach(const Container& removed) {
    for (Object* obj : removed) {
        delete obj;
    }
}

}}}}  // namespace Qel::Base::Collection::detail

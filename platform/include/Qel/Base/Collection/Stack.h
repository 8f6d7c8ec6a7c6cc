#pragma once
// Last-in first-out stack of Object pointers. The capacity given to
// Construct is only the initial room. Pop hands the element back to the
// caller. Made with ElementOwnership::Owned it deletes what it still holds
// when destroyed. Enumerates from the top. Owned by its creator; one
// thread at a time.

#include <vector>

#include "Qel/Base/Collection/ElementOwnership.h"
#include "Qel/Base/Collection/ICollection.h"

namespace Qel { namespace Base { namespace Collection {

class Stack : public ICollection {
public:
    explicit Stack(ElementOwnership ownership = ElementOwnership::NotOwned);
    ~Stack() override;
    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;

    result Construct(int capacity = 10);

    int GetCount() const override;
    IEnumerator* GetEnumeratorN() const override;

    // E_INVALID_ARG for null.
    result Push(Object* obj);
    // The top, taken off; null with E_OBJ_NOT_FOUND when empty.
    Object* Pop();
    // The top, left in place; null with E_OBJ_NOT_FOUND when empty.
    Object* Peek() const;
    bool Contains(const Object& obj) const;
    void RemoveAll(bool deleteObjects = false);

private:
    std::vector<Object*> items_;
    unsigned stamp_ = 0;
    ElementOwnership ownership_;
};

}}}  // namespace Qel::Base::Collection

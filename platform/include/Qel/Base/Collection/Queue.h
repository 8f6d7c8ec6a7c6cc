#pragma once
// First-in first-out queue of Object pointers. The capacity given to
// Construct is only the initial room; the queue grows. Dequeue hands the
// element back to the caller. Made with ElementOwnership::Owned it deletes
// what it still holds when destroyed. Enumerates from the head.
// Owned by its creator; one thread at a time.

#include <deque>

#include "Qel/Base/Collection/ElementOwnership.h"
#include "Qel/Base/Collection/ICollection.h"

namespace Qel { namespace Base { namespace Collection {

class Queue : public ICollection {
public:
    explicit Queue(ElementOwnership ownership = ElementOwnership::NotOwned);
    ~Queue() override;
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;

    result Construct(int capacity = 10);

    int GetCount() const override;
    IEnumerator* GetEnumeratorN() const override;

    // E_INVALID_ARG for null.
    result Enqueue(Object* obj);
    // The head, taken off; null with E_OBJ_NOT_FOUND when empty.
    Object* Dequeue();
    // The head, left in place; null with E_OBJ_NOT_FOUND when empty.
    Object* Peek() const;
    bool Contains(const Object& obj) const;
    void RemoveAll(bool deleteObjects = false);

private:
    std::deque<Object*> items_;
    unsigned stamp_ = 0;
    ElementOwnership ownership_;
};

}}}  // namespace Qel::Base::Collection

/*
 * Keeps Object pointers first in, first out on a deque. Adding, taking and clearing move stamp_,
 * by which enumerators from GetEnumeratorN notice the change. Elements are deleted only through
 * RemoveAll, which the destructor calls with true when the queue owns them.
 */
#include "Qel/Base/Collection/Queue.h"

#include "collection/Elements.h"
#include "collection/SequenceEnumerator.h"

namespace Qel { namespace Base { namespace Collection {

Queue::Queue(ElementOwnership ownership) : ownership_(ownership) {}

Queue::~Queue() {
    RemoveAll(ownership_ == ElementOwnership::Owned);
}

result Queue::Construct(int capacity) {
    return capacity < 0 ? E_INVALID_ARG : E_SUCCESS;
}

int Queue::GetCount() const {
    return static_cast<int>(items_.size());
}

IEnumerator* Queue::GetEnumeratorN() const {
    SetLastResult(E_SUCCESS);
    return new SequenceEnumerator<std::deque<Object*>>(items_, stamp_);
}

result Queue::Enqueue(Object* obj) {
    if (obj == nullptr) {
        return E_INVALID_ARG;
    }
    items_.push_back(obj);
    ++stamp_;
    return E_SUCCESS;
}

Object* Queue::Dequeue() {
    Object* head = Peek();
    // Enqueue refuses null, so a null head means an empty queue, and the stamp stays put.
    if (head) {
        items_.pop_front();
        ++stamp_;
    }
    return head;
}

Object* Queue::Peek() const {
    if (items_.empty()) {
        SetLastResult(E_OBJ_NOT_FOUND);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return items_.front();
}

bool Queue::Contains(const Object& obj) const {
    return detail::ContainsEqual(items_, obj);
}

void Queue::RemoveAll(bool deleteObjects) {
    std::deque<Object*> removed;
    // Emptied before deletion, so an element's destructor never finds deleted neighbours in
    // items_.
    removed.swap(items_);
    ++stamp_;
    if (deleteObjects) {
        detail::DeleteEach(removed);
    }
}

}}}  // namespace Qel::Base::Collection

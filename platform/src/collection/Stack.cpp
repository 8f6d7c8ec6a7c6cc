/*
 * Keeps Object pointers last in, first out, with the top at the back of a vector. A successful
 * Push or Pop and every RemoveAll move stamp_, which enumerators compare before they read. Pop
 * hands the pointer back without deleting it, whatever the ownership.
 */
#include "Qel/Base/Collection/Stack.h"

#include "collection/Elements.h"
#include "collection/SequenceEnumerator.h"

namespace Qel { namespace Base { namespace Collection {

Stack::Stack(ElementOwnership ownership) : ownership_(ownership) {}

Stack::~Stack() {
    RemoveAll(ownership_ == ElementOwnership::Owned);
}

result Stack::Construct(int capacity) {
    if (capacity < 0) {
        return E_INVALID_ARG;
    }
    // Only room is reserved; the count stays 0 and Push may grow beyond it.
    items_.reserve(static_cast<std::size_t>(capacity));
    return E_SUCCESS;
}

int Stack::GetCount() const {
    return static_cast<int>(items_.size());
}

IEnumerator* Stack::GetEnumeratorN() const {
    SetLastResult(E_SUCCESS);
    // With three elements, the reversed walk maps position 0 to items_[2], the top.
    return new SequenceEnumerator<std::vector<Object*>>(items_, stamp_, true);
}

result Stack::Push(Object* obj) {
    if (obj == nullptr) {
        return E_INVALID_ARG;
    }
    items_.push_back(obj);
    ++stamp_;
    return E_SUCCESS;
}

Object* Stack::Pop() {
    Object* top = Peek();
    if (top) {
        items_.pop_back();
        ++stamp_;
    }
    return top;
}

Object* Stack::Peek() const {
    if (items_.empty()) {
        SetLastResult(E_OBJ_NOT_FOUND);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return items_.back();
}

bool Stack::Contains(const Object& obj) const {
    return detail::ContainsEqual(items_, obj);
}

void Stack::RemoveAll(bool deleteObjects) {
    std::vector<Object*> removed;
    // The stack is already empty when the first element's destructor runs.
    removed.swap(items_);
    ++stamp_;
    if (deleteObjects) {
        detail::DeleteEach(removed);
    }
}

}}}  // namespace Qel::Base::Collection

/*
 * Implements an ordered list of object pointers on a vector, shared by ArrayList and LinkedList.
 * Single additions pass through InsertAt and removals through RemoveItems, so range checks and the
 * order of deletion sit in one place. Methods that alter the elements call Changed() afterwards,
 * and enumerators are created with stamp_ beside the items. Elements are never null, which lets
 * the searches dereference them unchecked. Ownership matters only in the destructor; elsewhere the
 * caller's flag decides deletion.
 */
#include "Qel/Base/Collection/ObjectListBase.h"

#include <algorithm>
#include <memory>

#include "collection/Elements.h"
#include "collection/SequenceEnumerator.h"
#include "Qel/Base/Collection/StableSort.h"

namespace Qel { namespace Base { namespace Collection {

ObjectListBase::ObjectListBase(ElementOwnership ownership) : ownership_(ownership) {}

ObjectListBase::~ObjectListBase() {
    RemoveAll(ownership_ == ElementOwnership::Owned);
}

result ObjectListBase::Construct(int capacity) {
    if (capacity < 0) {
        return E_INVALID_ARG;
    }
    items_.reserve(static_cast<std::size_t>(capacity));
    return E_SUCCESS;
}

int ObjectListBase::GetCount() const {
    return static_cast<int>(items_.size());
}

IEnumerator* ObjectListBase::GetEnumeratorN() const {
    SetLastResult(E_SUCCESS);
    return new SequenceEnumerator<std::vector<Object*>>(items_, stamp_);
}

result ObjectListBase::Add(Object* obj) {
    return InsertAt(obj, GetCount());
}

result ObjectListBase::AddItems(const ICollection& items) {
    if (&items == this) {
        // Doubling itself: copy first, the enumerator would see the growth.
        std::vector<Object*> copy(items_);
        // A vector must not be given iterators into itself to insert, so the range comes from the
        // copy: a, b becomes a, b, a, b.
        items_.insert(items_.end(), copy.begin(), copy.end());
        Changed();
        return E_SUCCESS;
    }
    std::unique_ptr<IEnumerator> walk(items.GetEnumeratorN());
    if (!walk) {
        return GetLastResult();
    }
    // The pointers are gathered before items_ grows, so this list stays unchanged during the walk.
    // Nulls are skipped to keep the rule that no element is null.
    std::vector<Object*> added;
    added.reserve(static_cast<std::size_t>(items.GetCount()));
    while (walk->MoveNext() == E_SUCCESS) {
        if (Object* obj = walk->GetCurrent()) {
            added.push_back(obj);
        }
    }
    items_.insert(items_.end(), added.begin(), added.end());
    Changed();
    return E_SUCCESS;
}

result ObjectListBase::InsertAt(Object* obj, int index) {
    if (obj == nullptr) {
        return E_INVALID_ARG;
    }
    // An index equal to the count is allowed and appends; Add relies on this.
    if (index < 0 || index > GetCount()) {
        return E_OUT_OF_RANGE;
    }
    items_.insert(items_.begin() + index, obj);
    Changed();
    return E_SUCCESS;
}

result ObjectListBase::SetAt(Object* obj, int index, bool deleteObject) {
    if (obj == nullptr) {
        return E_INVALID_ARG;
    }
    if (!IsIndex(index)) {
        return E_OUT_OF_RANGE;
    }
    Object* old = items_[index];
    items_[index] = obj;
    Changed();
    // The slot already holds the new object here, so the old one's destructor sees the finished
    // list. Putting the same object back must not delete it.
    if (deleteObject && old != obj) {
        delete old;
    }
    return E_SUCCESS;
}

Object* ObjectListBase::GetAt(int index) {
    if (!IsIndex(index)) {
        SetLastResult(E_OUT_OF_RANGE);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return items_[index];
}

const Object* ObjectListBase::GetAt(int index) const {
    return const_cast<ObjectListBase*>(this)->GetAt(index);
}

// The new list points to the same objects as this one; no element is copied. CreateEmptyN is what
// gives it the derived list's own kind.
IList* ObjectListBase::GetItemsN(int startIndex, int count) const {
    // Subtracting instead of adding startIndex and count avoids integer overflow. With 5 elements
    // and a start of 3, a count of 2 passes and 3 is refused; a start of 6 leaves -1, so even a
    // count of 0 fails.
    if (startIndex < 0 || count < 0 || count > GetCount() - startIndex) {
        SetLastResult(E_OUT_OF_RANGE);
        return nullptr;
    }
    ObjectListBase* part = CreateEmptyN();
    part->items_.assign(items_.begin() + startIndex, items_.begin() + startIndex + count);
    SetLastResult(E_SUCCESS);
    return part;
}

result ObjectListBase::RemoveAt(int index, bool deleteObject) {
    return RemoveItems(index, 1, deleteObject);
}

// Removes the first match only. obj may be the stored element itself, since it is not read again
// once the index is known.
result ObjectListBase::Remove(const Object& obj, bool deleteObject) {
    int index = -1;
    result r = IndexOf(obj, index);
    if (IsFailed(r)) {
        return r;
    }
    return RemoveAt(index, deleteObject);
}

result ObjectListBase::RemoveItems(int startIndex, int count, bool deleteObjects) {
    if (startIndex < 0 || count < 0 || count > GetCount() - startIndex) {
        return E_OUT_OF_RANGE;
    }
    if (!deleteObjects) {
        items_.erase(items_.begin() + startIndex, items_.begin() + startIndex + count);
        Changed();
        return E_SUCCESS;
    }
    // Take them out first: a deleted element's destructor may look at the list.
    std::vector<Object*> removed(items_.begin() + startIndex, items_.begin() + startIndex + count);
    items_.erase(items_.begin() + startIndex, items_.begin() + startIndex + count);
    Changed();
    detail::DeleteEach(removed);
    return E_SUCCESS;
}

void ObjectListBase::RemoveAll(bool deleteObjects) {
    RemoveItems(0, GetCount(), deleteObjects);
}

result ObjectListBase::IndexOf(const Object& obj, int& index) const {
    return IndexOf(obj, 0, index);
}

// Starting at the count is valid and finds nothing. index is written only on a match, so a failed
// search leaves the caller's value alone.
result ObjectListBase::IndexOf(const Object& obj, int startIndex, int& index) const {
    if (startIndex < 0 || startIndex > GetCount()) {
        return E_OUT_OF_RANGE;
    }
    for (int i = startIndex; i < GetCount(); ++i) {
        // The sought object's Equals makes the comparison, so its type decides what counts as
        // equal.
        if (obj.Equals(*items_[i])) {
            index = i;
            return E_SUCCESS;
        }
    }
    return E_OBJ_NOT_FOUND;
}

result ObjectListBase::LastIndexOf(const Object& obj, int& index) const {
    for (int i = GetCount() - 1; i >= 0; --i) {
        if (obj.Equals(*items_[i])) {
            index = i;
            return E_SUCCESS;
        }
    }
    return E_OBJ_NOT_FOUND;
}

bool ObjectListBase::Contains(const Object& obj) const {
    int index = 0;
    return IndexOf(obj, index) == E_SUCCESS;
}

result ObjectListBase::Sort(const IComparer& comparer) {
    // The lambda passes on the comparer's result as well as the order in cmp, so a failed
    // comparison can be reported through r. Changed() is called only when the sort succeeds.
    result r = detail::StableSort(items_, [&comparer](Object* a, Object* b, int& cmp) {
        return comparer.Compare(*a, *b, cmp);
    });
    if (r == E_SUCCESS) {
        Changed();
    }
    return r;
}

}}}  // namespace Qel::Base::Collection

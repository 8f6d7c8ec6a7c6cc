#pragma once
// The shared implementation of the template lists ArrayListT and
// LinkedListT: an indexed sequence of values of T (copies). A pointer T is
// never deleted by the list; its owner frees the pointees. Lookups use
// operator==. Every change moves a stamp forward so that older enumerators
// refuse to go on. Not synchronised.

#include <vector>

#include "Qel/Base/Collection/IListT.h"
#include "Qel/Base/Collection/SequenceEnumeratorT.h"
#include "Qel/Base/Collection/StableSort.h"

namespace Qel { namespace Base { namespace Collection {

template <typename T>
class ListBaseT : public IListT<T> {
public:
    ~ListBaseT() override = default;

    // Reserves room; E_INVALID_ARG for a negative capacity. The list also
    // works unconstructed.
    result Construct(int capacity = 10) {
        if (capacity < 0) {
            return E_INVALID_ARG;
        }
        items_.reserve(static_cast<std::size_t>(capacity));
        return E_SUCCESS;
    }

    int GetCount() const override { return static_cast<int>(items_.size()); }

    IEnumeratorT<T>* GetEnumeratorN() const override {
        SetLastResult(E_SUCCESS);
        return new SequenceEnumeratorT<T, std::vector<T>>(items_, stamp_);
    }

    result Add(const T& value) override { return InsertAt(value, GetCount()); }

    result AddItems(const ICollectionT<T>& items) {
        IEnumeratorT<T>* walk = items.GetEnumeratorN();
        if (!walk) {
            return GetLastResult();
        }
        std::vector<T> added;
        T value{};
        while (walk->MoveNext() == E_SUCCESS && walk->GetCurrent(value) == E_SUCCESS) {
            added.push_back(value);
        }
        delete walk;
        items_.insert(items_.end(), added.begin(), added.end());
        ++stamp_;
        return E_SUCCESS;
    }

    result InsertAt(const T& value, int index) override {
        if (index < 0 || index > GetCount()) {
            return E_OUT_OF_RANGE;
        }
        items_.insert(items_.begin() + index, value);
        ++stamp_;
        return E_SUCCESS;
    }

    result SetAt(const T& value, int index) override {
        if (!IsIndex(index)) {
            return E_OUT_OF_RANGE;
        }
        items_[index] = value;
        ++stamp_;
        return E_SUCCESS;
    }

    result GetAt(int index, T& value) const override {
        if (!IsIndex(index)) {
            return E_OUT_OF_RANGE;
        }
        value = items_[index];
        return E_SUCCESS;
    }

    result RemoveAt(int index) override { return RemoveItems(index, 1); }

    result RemoveItems(int startIndex, int count) {
        if (startIndex < 0 || count < 0 || count > GetCount() - startIndex) {
            return E_OUT_OF_RANGE;
        }
        items_.erase(items_.begin() + startIndex, items_.begin() + startIndex + count);
        ++stamp_;
        return E_SUCCESS;
    }

    result Remove(const T& value) override {
        int index = -1;
        result r = IndexOf(value, index);
        return IsFailed(r) ? r : RemoveAt(index);
    }

    void RemoveAll() override {
        items_.clear();
        ++stamp_;
    }

    result IndexOf(const T& value, int& index) const override { return IndexOf(value, 0, index); }

    result IndexOf(const T& value, int startIndex, int& index) const {
        if (startIndex < 0 || startIndex > GetCount()) {
            return E_OUT_OF_RANGE;
        }
        for (int i = startIndex; i < GetCount(); ++i) {
            if (items_[i] == value) {
                index = i;
                return E_SUCCESS;
            }
        }
        return E_OBJ_NOT_FOUND;
    }

    result LastIndexOf(const T& value, int& index) const {
        for (int i = GetCount() - 1; i >= 0; --i) {
            if (items_[i] == value) {
                index = i;
                return E_SUCCESS;
            }
        }
        return E_OBJ_NOT_FOUND;
    }

    bool Contains(const T& value) const override {
        int index = 0;
        return IndexOf(value, index) == E_SUCCESS;
    }

    result Sort(const IComparerT<T>& comparer) override {
        result r = detail::StableSort(items_, [&comparer](const T& a, const T& b, int& cmp) {
            return comparer.Compare(a, b, cmp);
        });
        if (r == E_SUCCESS) {
            ++stamp_;
        }
        return r;
    }

protected:
    ListBaseT() = default;
    ListBaseT(const ListBaseT&) = default;
    ListBaseT& operator=(const ListBaseT&) = default;

    std::vector<T> items_;
    unsigned stamp_ = 0;

private:
    bool IsIndex(int index) const { return index >= 0 && index < GetCount(); }
};

}}}  // namespace Qel::Base::Collection

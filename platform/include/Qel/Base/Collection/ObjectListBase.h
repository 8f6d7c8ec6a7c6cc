#pragma once
// The shared implementation of the object lists ArrayList and LinkedList:
// an indexed sequence of Object pointers. The list deletes an element only
// when a removing call asks for it, or at destruction when it was created
// with ElementOwnership::Owned. Every change moves a stamp forward, so that
// enumerators made before the change refuse to go on. Not synchronised.

#include <vector>

#include "Qel/Base/Collection/ElementOwnership.h"
#include "Qel/Base/Collection/IList.h"

namespace Qel { namespace Base { namespace Collection {

class ObjectListBase : public IList {
public:
    ~ObjectListBase() override;
    ObjectListBase(const ObjectListBase&) = delete;
    ObjectListBase& operator=(const ObjectListBase&) = delete;

    // Reserves room; E_INVALID_ARG for a negative capacity. The list also
    // works unconstructed, with a default capacity.
    result Construct(int capacity = 10);

    int GetCount() const override;
    IEnumerator* GetEnumeratorN() const override;

    result Add(Object* obj) override;
    result AddItems(const ICollection& items) override;
    result InsertAt(Object* obj, int index) override;
    result SetAt(Object* obj, int index, bool deleteObject = false) override;

    Object* GetAt(int index) override;
    const Object* GetAt(int index) const override;
    IList* GetItemsN(int startIndex, int count) const override;

    result RemoveAt(int index, bool deleteObject = false) override;
    result Remove(const Object& obj, bool deleteObject = false) override;
    result RemoveItems(int startIndex, int count, bool deleteObjects = false) override;
    void RemoveAll(bool deleteObjects = false) override;

    result IndexOf(const Object& obj, int& index) const override;
    result IndexOf(const Object& obj, int startIndex, int& index) const override;
    result LastIndexOf(const Object& obj, int& index) const override;
    bool Contains(const Object& obj) const override;
    result Sort(const IComparer& comparer) override;

protected:
    explicit ObjectListBase(ElementOwnership ownership);
    // A new, empty list of the same kind, not owning (for GetItemsN).
    virtual ObjectListBase* CreateEmptyN() const = 0;

private:
    bool IsIndex(int index) const { return index >= 0 && index < GetCount(); }
    void Changed() { ++stamp_; }

    std::vector<Object*> items_;
    unsigned stamp_ = 0;
    ElementOwnership ownership_;
};

}}}  // namespace Qel::Base::Collection

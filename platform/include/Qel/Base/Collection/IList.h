#pragma once
// An indexed list of objects (index base 0). Adding hands the pointer to the
// list; whether the list deletes it later is decided by the flag of the
// removing call and by the container's ownership at destruction. Lookups
// (IndexOf, Contains, Remove by object) compare with Object::Equals.
// Null elements are refused with E_INVALID_ARG. Not synchronised.

#include "Qel/Base/Collection/ICollection.h"
#include "Qel/Base/Collection/IComparer.h"

namespace Qel { namespace Base { namespace Collection {

class IList : public ICollection {
public:
    ~IList() override = default;

    virtual result Add(Object* obj) = 0;
    // Appends every element of the collection (borrowed: neither list gives
    // up anything, so at most one of them may own the shared elements).
    virtual result AddItems(const ICollection& items) = 0;
    virtual result InsertAt(Object* obj, int index) = 0;
    virtual result SetAt(Object* obj, int index, bool deleteObject = false) = 0;

    // The element, or null with E_OUT_OF_RANGE as last result.
    virtual Object* GetAt(int index) = 0;
    virtual const Object* GetAt(int index) const = 0;
    // A new list (not owning) of count elements from start, or null.
    virtual IList* GetItemsN(int startIndex, int count) const = 0;

    virtual result RemoveAt(int index, bool deleteObject = false) = 0;
    virtual result Remove(const Object& obj, bool deleteObject = false) = 0;
    virtual result RemoveItems(int startIndex, int count, bool deleteObjects = false) = 0;
    virtual void RemoveAll(bool deleteObjects = false) = 0;

    virtual result IndexOf(const Object& obj, int& index) const = 0;
    virtual result IndexOf(const Object& obj, int startIndex, int& index) const = 0;
    virtual result LastIndexOf(const Object& obj, int& index) const = 0;
    virtual bool Contains(const Object& obj) const = 0;
    virtual result Sort(const IComparer& comparer) = 0;
};

}}}  // namespace Qel::Base::Collection

/*
 * Maps object keys to object values by pointer, leaving storage and lookup to table_. Entries are
 * reached through nodes, which the enumerators, the value search and the key and value lists all
 * walk. Ownership set at construction decides only what the destructor deletes; the other removing
 * calls follow their own delete flag. Methods that return a pointer report their outcome through
 * SetLastResult.
 */
#include "Qel/Base/Collection/HashMap.h"

#include "Qel/Base/Collection/ArrayList.h"

namespace Qel { namespace Base { namespace Collection {

namespace {

// Walks a HashMap's entries; GetCurrent() gives the enumerator's own
// MapEntry, or only the value when made for GetEnumeratorN.
class HashMapEnumerator : public IMapEnumerator {
public:
    HashMapEnumerator(const HashMap::Table& table, bool valuesOnly) : cursor_(table), valuesOnly_(valuesOnly) {}

    result MoveNext() override { return cursor_.MoveNext(); }
    result Reset() override {
        cursor_.Reset();
        return E_SUCCESS;
    }
    // The entry returned belongs to the enumerator and is refilled by each call, so a caller must
    // not delete it or expect it to keep an earlier pair. It is mutable because this const method
    // fills it.
    Object* GetCurrent() const override {
        const HashMap::Table::Node* node = Current();
        if (!node) {
            return nullptr;
        }
        if (valuesOnly_) {
            return node->value;
        }
        entry_.Set(node->key, node->value);
        return &entry_;
    }
    Object* GetKey() const override {
        const HashMap::Table::Node* node = Current();
        return node ? node->key : nullptr;
    }
    Object* GetValue() const override {
        const HashMap::Table::Node* node = Current();
        return node ? node->value : nullptr;
    }

private:
    // All three getters come through here, so each one sets the last result: E_INVALID_OPERATION
    // when the cursor is on no node, which they answer with null.
    const HashMap::Table::Node* Current() const {
        const HashMap::Table::Node* node = cursor_.Current();
        SetLastResult(node ? E_SUCCESS : E_INVALID_OPERATION);
        return node;
    }

    HashMap::Table::Cursor cursor_;
    bool valuesOnly_;
    mutable MapEntry entry_;
};

}  // namespace

HashMap::HashMap(ElementOwnership ownership) : ownership_(ownership) {}

HashMap::~HashMap() {
    RemoveAll(ownership_ == ElementOwnership::Owned);
}

result HashMap::Construct(int capacity, float loadFactor) {
    return table_.Configure(capacity, loadFactor);
}

int HashMap::GetCount() const {
    return table_.GetCount();
}

IEnumerator* HashMap::GetEnumeratorN() const {
    SetLastResult(E_SUCCESS);
    return new HashMapEnumerator(table_, true);
}

// Null is refused for both parts because lookups such as ContainsValue dereference what is stored,
// and a null from GetValue has to mean that the key was not found.
result HashMap::Add(Object* key, Object* value) {
    if (key == nullptr || value == nullptr) {
        return E_INVALID_ARG;
    }
    return table_.Insert(key, value);
}

Object* HashMap::GetValue(const Object& key) {
    Table::Node* node = table_.Find(const_cast<Object*>(&key));
    SetLastResult(node ? E_SUCCESS : E_OBJ_NOT_FOUND);
    return node ? node->value : nullptr;
}

const Object* HashMap::GetValue(const Object& key) const {
    return const_cast<HashMap*>(this)->GetValue(key);
}

// Changes the value of an existing key only; a missing key gives E_OBJ_NOT_FOUND and adds nothing.
result HashMap::SetValue(const Object& key, Object* value, bool deleteObject) {
    if (value == nullptr) {
        return E_INVALID_ARG;
    }
    Table::Node* node = table_.Find(const_cast<Object*>(&key));
    if (!node) {
        return E_OBJ_NOT_FOUND;
    }
    Object* old = node->value;
    table_.Replace(node, value);
    // The old value is deleted after the node holds the new one, so its destructor does not find
    // it in the map. Setting the same object again must not delete it, as the map still points to
    // it.
    if (deleteObject && old != value) {
        delete old;
    }
    return E_SUCCESS;
}

result HashMap::Remove(const Object& key, bool deleteObjects) {
    Object* oldKey = nullptr;
    Object* oldValue = nullptr;
    // Extract takes the entry out and hands back both pointers, so nothing is deleted while still
    // in the table.
    if (!table_.Extract(const_cast<Object*>(&key), oldKey, oldValue)) {
        return E_OBJ_NOT_FOUND;
    }
    if (deleteObjects) {
        // The argument may be the stored key itself; it is not used after this.
        if (oldValue != oldKey) {
            delete oldValue;
        }
        delete oldKey;
    }
    return E_SUCCESS;
}

void HashMap::RemoveAll(bool deleteObjects) {
    table_.Clear([deleteObjects](Object*& key, Object*& value) {
        if (deleteObjects) {
            if (value != key) {
                delete value;
            }
            delete key;
        }
    });
}

bool HashMap::ContainsKey(const Object& key) const {
    return table_.Find(const_cast<Object*>(&key)) != nullptr;
}

result HashMap::ContainsKey(const Object& key, bool& found) const {
    found = ContainsKey(key);
    return E_SUCCESS;
}

// Compares values one by one through the value's own Equals, so the cost grows with the number of
// entries, unlike a lookup by key.
bool HashMap::ContainsValue(const Object& value) const {
    for (const Table::Node* node = table_.First(); node; node = node->next) {
        if (value.Equals(*node->value)) {
            return true;
        }
    }
    return false;
}

IList* HashMap::GetKeysN() const {
    return CollectN(&Table::Node::key);
}

IList* HashMap::GetValuesN() const {
    return CollectN(&Table::Node::value);
}

// The member pointer picks which half of each node is gathered, so keys and values share one loop
// and come out in the same order. The list holds the map's own objects, not copies.
IList* HashMap::CollectN(Object* Table::Node::*part) const {
    auto* parts = new ArrayList();
    parts->Construct(GetCount());
    for (const Table::Node* node = table_.First(); node; node = node->next) {
        parts->Add(node->*part);
    }
    SetLastResult(E_SUCCESS);
    return parts;
}

IMapEnumerator* HashMap::GetMapEnumeratorN() const {
    SetLastResult(E_SUCCESS);
    return new HashMapEnumerator(table_, false);
}

}}}  // namespace Qel::Base::Collection

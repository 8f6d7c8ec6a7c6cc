#include "runtime/IMHashMap.h"

IMHashMap::~IMHashMap() { clear(); }

Qel::Base::Object* IMHashMap::get(IMString* key)
{
    if (key == nullptr) return nullptr;
    return GetValue(*key);
}

bool IMHashMap::ContainsKey(IMString* key) const
{
    if (key == nullptr) return false;
    bool found = false;
    if (IsFailed(HashMap::ContainsKey(*key, found))) return false;
    return found;
}

result IMHashMap::add(IMString* key, Qel::Base::Object* value)
{
    if (key == nullptr) return E_INVALID_ARG;
    // One look-up for a new key: the insert itself finds a present one.
    result added = Add(key, value);
    if (added != E_OBJ_ALREADY_EXIST) return added;
    result r = SetValue(*key, value, true);
    delete key;   // the stored key stays; the one passed in is not taken
    return r;
}

result IMHashMap::put(IMString* key, Qel::Base::Object* value, IMBoolean deleteOld)
{
    if (!ContainsKey(key)) return E_OBJ_NOT_FOUND;
    return SetValue(*key, value, deleteOld.ToBool());
}

void IMHashMap::clear() { RemoveAll(true); }

IMHashMapEnumerator* IMHashMap::keys() const { return new IMHashMapEnumerator(GetMapEnumeratorN()); }

IMHashMapEnumerator::~IMHashMapEnumerator() { delete enumerator_; }

bool IMHashMapEnumerator::moveToNextElement()
{
    if (enumerator_ == nullptr) return next_ < keys_.size() && ++next_ > 0;
    return !IsFailed(enumerator_->MoveNext());
}

IMString* IMHashMapEnumerator::getCurrentKey()
{
    if (enumerator_ == nullptr) return next_ > 0 ? keys_[next_ - 1] : nullptr;
    return dynamic_cast<IMString*>(enumerator_->GetKey());
}

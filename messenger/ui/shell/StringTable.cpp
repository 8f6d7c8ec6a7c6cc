#include "StringTable.h"

StringTable StringTable::ms_this;

Qel::Base::String StringTable::GetString(Qel::Base::String id) const {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = texts_.find(id);
    return it == texts_.end() ? Qel::Base::String() : it->second;
}

void StringTable::SetString(const Qel::Base::String& id, const Qel::Base::String& text) {
    std::lock_guard<std::mutex> guard(lock_);
    texts_[id] = text;
}

void StringTable::Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    texts_.clear();
}

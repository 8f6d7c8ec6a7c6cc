#pragma once
// The two kinds of ordered list behind the catalogue screens: a list that
// owns its records, and a list of ids naming records of an id-keyed map,
// with the "totalItems" count of the last page received. Both refuse a null
// record and an empty id, append without looking for duplicates, and give
// null or an empty id outside their range.

#include <map>
#include <memory>
#include <vector>

#include "Qel/Base/String.h"

template <typename Record> using RecordMap = std::map<Qel::Base::String, std::unique_ptr<Record>>;

template <typename Record> class OwnedRecordList {
public:
    bool Add(Record* record) {
        if (!record || record->m_strID.IsEmpty()) return false;
        items_.emplace_back(record);
        return true;
    }
    bool Remove(const Qel::Base::String& id) {
        for (auto it = items_.begin(); it != items_.end(); ++it) {
            if ((*it)->m_strID == id) {
                items_.erase(it);
                return true;
            }
        }
        return false;
    }
    bool RemoveAt(int index) {
        if (!InRange(index)) return false;
        items_.erase(items_.begin() + index);
        return true;
    }
    void Clear() { items_.clear(); }
    Record* Get(int index) const { return InRange(index) ? items_[index].get() : nullptr; }
    Qel::Base::String GetID(int index) const { return InRange(index) ? items_[index]->m_strID : Qel::Base::String(); }
    int Count() const { return static_cast<int>(items_.size()); }

private:
    bool InRange(int index) const { return index >= 0 && index < Count(); }
    std::vector<std::unique_ptr<Record>> items_;
};

class IdList {
public:
    bool Add(const Qel::Base::String& id) {
        if (id.IsEmpty()) return false;
        ids_.push_back(id);
        return true;
    }
    bool Remove(const Qel::Base::String& id) {
        for (auto it = ids_.begin(); it != ids_.end(); ++it) {
            if (*it == id) {
                ids_.erase(it);
                return true;
            }
        }
        return false;
    }
    bool RemoveAt(int index) {
        if (!InRange(index)) return false;
        ids_.erase(ids_.begin() + index);
        return true;
    }
    void Clear(bool resetTotal) {
        ids_.clear();
        if (resetTotal) total = 0;
    }
    bool Contains(const Qel::Base::String& id) const {
        for (const Qel::Base::String& each : ids_) {
            if (each == id) return true;
        }
        return false;
    }
    Qel::Base::String GetID(int index) const { return InRange(index) ? ids_[index] : Qel::Base::String(); }
    template <typename Record> Record* Get(int index, const RecordMap<Record>& records) const {
        if (!InRange(index)) return nullptr;
        auto it = records.find(ids_[index]);
        return it == records.end() ? nullptr : it->second.get();
    }
    int Count() const { return static_cast<int>(ids_.size()); }

    int total = 0;

private:
    bool InRange(int index) const { return index >= 0 && index < Count(); }
    std::vector<Qel::Base::String> ids_;
};

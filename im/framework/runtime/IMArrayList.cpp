#include "runtime/IMArrayList.h"

result IMArrayList::Construct(int capacity)
{
    if (capacity < 0) return E_INVALID_ARG;
    entries_.reserve(static_cast<size_t>(capacity));
    return E_SUCCESS;
}

result IMArrayList::Add(Qel::Base::String& code, EmotIconImage& image)
{
    lastAdded_ = new KeyValue(code, image);
    entries_.push_back(lastAdded_);
    return E_SUCCESS;
}

Qel::Base::String* IMArrayList::GetKey(int index)
{
    if (index < 0 || index >= GetCount()) return nullptr;
    return &entries_[static_cast<size_t>(index)]->GetKey();
}

EmotIconImage* IMArrayList::GetValue(int index)
{
    if (index < 0 || index >= GetCount()) return nullptr;
    return &entries_[static_cast<size_t>(index)]->GetImage();
}

void IMArrayList::RemoveAll(bool deleteEntries)
{
    if (deleteEntries) {
        for (KeyValue* entry : entries_) delete entry;
    }
    entries_.clear();
    lastAdded_ = nullptr;
}
